// Automatic backups at start: the online copy, its name, when none is made, rotation, a failed
// backup, a backup beside a reading connection, and the journal settings left as SQLite's.
#include "AppFixture.h"
#include "BackupFixture.h"
#include "TestFixture.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace BackupFixture;

namespace {

const QString FirstName = QStringLiteral("ZELAZorozovod2006-2026-12-18-093012.mdb");

// Ends the run as closing the program does, so the next start finds the file closed.
void endRun(TestFixture& fx) {
    TestFixture::closeAllWindows();
    ReportConnection::instance().setDataSource(QString());
    fx.closeMainDb();
}

Startup::Outcome start(TestFixture& fx) {
    endRun(fx);
    return Startup::run(fx.folder(), QSize(1280, 1024));
}

void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void startCopiesTheSeasonIntoBackups();
    void noBackupOfAFileMadeAtThisStart();
    void unchangedSeasonIsNotCopiedAgain();
    void takenNameGetsASuffixAndIsNeverOverwritten();
    void rotationKeepsTheNewestTwentyOfThePatternOnly();
    void failedBackupIsToldOnceAndStartGoesOn_data();
    void failedBackupIsToldOnceAndStartGoesOn();
    void backupBesideAReadingConnectionIsComplete();
    void bothConnectionsKeepTheEngineDefaults();
};

void TestBackup::startCopiesTheSeasonIntoBackups() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(4, 3, &why), qPrintable(why));
    const QStringList rows = dump(Db::main());
    fx.storeSettings("7", "3");
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), QStringList{FirstName});
    const QString copy = QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName);
    QCOMPARE(dumpFile(copy), rows);
    // The copy carries the season's time, so an unchanged season is recognised without opening it.
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(fx.databasePath()).lastModified());
    QCOMPARE(QFileInfo(copy).size(), QFileInfo(fx.databasePath()).size());
    QVERIFY(SeasonRestore::inspect(copy, fx.databasePath()).ok());
}

void TestBackup::noBackupOfAFileMadeAtThisStart() {
    TestFixture fx(false);
    Seams seams;
    fx.storeSettings("7", "3");
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(QFileInfo(fx.databasePath()).isFile());
    QVERIFY(!QFileInfo::exists(SeasonBackup::folder(fx.folder())));
}

void TestBackup::unchangedSeasonIsNotCopiedAgain() {
    TestFixture fx;
    Seams seams;
    fx.storeSettings("7", "3");
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), QStringList{FirstName});

    // A change makes the next start copy again; the clock still says the same second.
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    const QString second = "ZELAZorozovod2006-2026-12-18-093012-1.mdb";
    QCOMPARE(backupNames(fx.folder()), (QStringList{second, FirstName}));
    // Unchanged since the newest backup, though not since the oldest: no third copy.
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), (QStringList{second, FirstName}));
    endRun(fx);
    QVERIFY(dumpFile(QDir(SeasonBackup::folder(fx.folder())).filePath(second))
                .contains("TblTeam|1|Oakwood|B"));
    QVERIFY(!dumpFile(QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName))
                 .contains("TblTeam|1|Oakwood|B"));
}

void TestBackup::takenNameGetsASuffixAndIsNeverOverwritten() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    QVERIFY(QDir().mkpath(folder));
    touch(QDir(folder).filePath(FirstName), "someone's own file");
    touch(QDir(folder).filePath("ZELAZorozovod2006-2026-12-18-093012-1.mdb"), "another");
    QString made;
    QCOMPARE(SeasonBackup::takeNew(Db::main(), folder, &made), QString());
    QCOMPARE(QFileInfo(made).fileName(), QString("ZELAZorozovod2006-2026-12-18-093012-2.mdb"));
    QCOMPARE(bytes(QDir(folder).filePath(FirstName)), QByteArray("someone's own file"));
    QCOMPARE(bytes(QDir(folder).filePath("ZELAZorozovod2006-2026-12-18-093012-1.mdb")),
             QByteArray("another"));
    QCOMPARE(SeasonBackup::copy(Db::main(), QDir(folder).filePath(FirstName)),
             QString("The file %1 already exists.")
                 .arg(QDir::toNativeSeparators(QDir(folder).filePath(FirstName))));
    QCOMPARE(bytes(QDir(folder).filePath(FirstName)), QByteArray("someone's own file"));
}

void TestBackup::rotationKeepsTheNewestTwentyOfThePatternOnly() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    QVERIFY(QDir().mkpath(folder));
    // 24 older backups whose file times run against the times in their names.
    QStringList older;
    for (int day = 1; day <= 24; ++day) {
        const QString name =
            SeasonBackup::fileName(QDateTime(QDate(2026, 11, day), QTime(8, 0, 0)), day == 24);
        const QString path = QDir(folder).filePath(name);
        touch(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 30 - day), QTime(8, 0)),
                              QFileDevice::FileModificationTime));
        older << name;
    }
    const QStringList others = {"ZELAZorozovod2006-damaged-2026-01-01-000000.mdb",
                                "ZELAZorozovod2006-2026-01-01-000000.mdb.part",
                                "ZELAZorozovod2006-2026-13-01-000000.mdb",
                                "ZELAZorozovod2006-2026-01-01-000000 copy.mdb",
                                "zelazorozovod2006-2026-01-01-000000.mdb",
                                "notes.txt"};
    for (const QString& name : others)
        touch(QDir(folder).filePath(name));

    QString made;
    QCOMPARE(SeasonBackup::takeNew(Db::main(), folder, &made), QString());
    QStringList expected = others;
    expected << FirstName << older.mid(5);
    expected.sort();
    QCOMPARE(backupNames(fx.folder()), expected);
}

void TestBackup::failedBackupIsToldOnceAndStartGoesOn_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a file where the folder must be") << "file";
    QTest::newRow("a link to a folder that cannot be made") << "link";
}

void TestBackup::failedBackupIsToldOnceAndStartGoesOn() {
    QFETCH(QString, obstacle);
    TestFixture fx;
    Seams seams;
    fx.storeSettings("7", "3");
    const QString folder = SeasonBackup::folder(fx.folder());
    if (obstacle == "file") {
        touch(folder, "not a folder");
    } else {
        touch(fx.path("plain"));
        QVERIFY(QFile::link(fx.path("plain/Backups"), folder));
    }
    endRun(fx);
    const QByteArray before = bytes(fx.databasePath());
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QVERIFY2(boxes[0].text.startsWith("The season could not be backed up.\n"),
             qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    QVERIFY(AppFixture::startedMain() && AppFixture::startedMain()->isVisible());
    endRun(fx);
    QCOMPARE(bytes(fx.databasePath()), before);
}

void TestBackup::backupBesideAReadingConnectionIsComplete() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(30, 8, &why), qPrintable(why));
    const QStringList rows = dump(Db::main());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "reader");
        other.setConnectOptions("QSQLITE_OPEN_READONLY");
        other.setDatabaseName(fx.databasePath());
        QVERIFY(other.open());
        // A read left in the middle holds its shared lock while the copy is made.
        QSqlQuery reading(other);
        reading.setForwardOnly(true);
        QVERIFY(reading.exec("SELECT * FROM TblEntry"));
        QVERIFY(reading.next());
        QString made;
        QCOMPARE(SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(fx.folder()), &made),
                 QString());
        QVERIFY(reading.next());
        reading.finish();
        QCOMPARE(dumpFile(made), rows);
        QVERIFY(SeasonRestore::inspect(made, fx.databasePath()).ok());
        other.close();
    }
    QSqlDatabase::removeDatabase("reader");
}

void TestBackup::bothConnectionsKeepTheEngineDefaults() {
    TestFixture fx;
    Seams seams;
    fx.storeSettings("7", "3");
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    {
        const QSqlDatabase reporting = ReportConnection::instance().database();
        QVERIFY(reporting.isOpen());
        for (const QSqlDatabase& db : {Db::main(), reporting}) {
            QCOMPARE(TestFixture::value("PRAGMA journal_mode", {}, db).toString(),
                     QString("delete"));
            QCOMPARE(TestFixture::value("PRAGMA synchronous", {}, db).toInt(), 2); // FULL
        }
    }
    endRun(fx);
    // Versions 1 and 1 in the header: the rollback journal, never write-ahead.
    const QByteArray header = bytes(fx.databasePath()).left(100);
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    QVERIFY(!QFileInfo::exists(fx.databasePath() + "-wal"));
    const QString copy = QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName);
    QCOMPARE(int(bytes(copy)[18]), 1);
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
