// Automatic backups at start: the online copy, its name, when none is made, rotation, a failed
// backup, a backup beside a reading connection, and the journal settings left as SQLite's.
#include "AppFixture.h"
#include "BackupFixture.h"
#include "TestFixture.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "booth/ClassPlacings.h"
#include "booth/EntrySave.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "report/ReportConnection.h"
#include "roster/RosterImport.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace BackupFixture;

namespace {

// The name for a backup made at 09:30:12 on 18 December 2026, the time the tests' clock shows
// until a test sets another.
const QString FirstName = QStringLiteral("ZELAZorozovod2006-2026-12-18-093012.mdb");

// Ends the run as closing the program does, so the next start finds the file closed.
void endRun(TestFixture& fx) {
    // The reporting connection is a second one on the same file, so closing the main one alone
    // would leave the season open.
    TestFixture::closeAllWindows();
    ReportConnection::instance().setDataSource(QString());
    fx.closeMainDb();
}

// Ends the previous run first, so it can be called again and again, and also straight after a
// fixture that has its database open.
Startup::Outcome start(TestFixture& fx) {
    endRun(fx);
    return Startup::run(fx.folder(), QSize(1280, 1024));
}

// The default content is no database at all, which is enough where a backup is judged by its name
// alone. An existing file is replaced.
void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Every test works in its own TestFixture folder and keeps a Seams object alive beside it, so
// nothing is carried from one slot to the next in members.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void startCopiesTheSeasonIntoBackups();
    void firstStartCopiesTheNewSeason();
    void unchangedSeasonIsNotCopiedAgain();
    void takenNameGetsASuffixAndIsNeverOverwritten();
    void rotationKeepsTheNewestTwentyAndEachEarlierDaysNewest();
    void failedBackupIsToldOnceAndStartGoesOn_data();
    void failedBackupIsToldOnceAndStartGoesOn();
    void backupBesideAReadingConnectionIsComplete();
    void workIsCopiedEveryFifteenMinutes_data();
    void workIsCopiedEveryFifteenMinutes();
    void failedCopyAfterWorkIsToldOnceUntilOneSucceeds();
    void bothConnectionsKeepTheEngineDefaults();
};

void TestBackup::startCopiesTheSeasonIntoBackups() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(4, 3, &why), qPrintable(why));
    // Read from the open season before the start, so the copy is compared with what was there and
    // not with what the start may have made of it.
    const QStringList rows = dump(Db::main());
    // Without stored settings the start would stop at the settings screen instead of reaching the
    // main window.
    fx.storeSettings("7", "3");
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), QStringList{FirstName});
    const QString copy = QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName);
    QCOMPARE(dumpFile(copy), rows);
    // The copy carries the season's time, so an unchanged season is recognised without opening it.
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(fx.databasePath()).lastModified());
    QCOMPARE(QFileInfo(copy).size(), QFileInfo(fx.databasePath()).size());
    // A backup is of use only if the restore accepts it, so the copy is put through the restore's
    // own inspection.
    QVERIFY(SeasonRestore::inspect(copy, fx.databasePath()).ok());
}

// The fixture is built without a season, so the start has to create the database and then copy it.
void TestBackup::firstStartCopiesTheNewSeason() {
    TestFixture fx(false);
    Seams seams;
    fx.storeSettings("7", "3");
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(QFileInfo(fx.databasePath()).isFile());
    // The first day has its copy from the start, before any work is done.
    QCOMPARE(backupNames(fx.folder()), QStringList{FirstName});
    endRun(fx);
    const QStringList season = dumpFile(fx.databasePath());
    // Two empty dumps would be equal as well, so the season has to hold something for the next
    // comparison to mean anything.
    QVERIFY(!season.isEmpty());
    QCOMPARE(dumpFile(QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName)), season);
}

// Whether a copy is due is decided against the newest backup: three starts in a row leave one
// file.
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
    // The suffixed name comes first because the list is in name order and a hyphen sorts before a
    // full stop.
    QCOMPARE(backupNames(fx.folder()), (QStringList{second, FirstName}));
    // Unchanged since the newest backup, though not since the oldest: no third copy.
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), (QStringList{second, FirstName}));
    endRun(fx);
    QVERIFY(dumpFile(QDir(SeasonBackup::folder(fx.folder())).filePath(second))
                .contains("TblTeam|1|Oakwood|B"));
    // The older copy must still lack the team, which shows that the change went into a new file
    // and not into the existing one.
    QVERIFY(!dumpFile(QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName))
                 .contains("TblTeam|1|Oakwood|B"));
}

// With the plain name and suffix 1 both taken, takeNew() has to go on to 2. The contents of the
// two files are compared to prove that neither was opened for writing.
void TestBackup::takenNameGetsASuffixAndIsNeverOverwritten() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    QVERIFY(QDir().mkpath(folder));
    touch(QDir(folder).filePath(FirstName), "someone's own file");
    touch(QDir(folder).filePath("ZELAZorozovod2006-2026-12-18-093012-1.mdb"), "another");
    const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
    QVERIFY2(taken.ok(), qPrintable(taken.message()));
    const QString made = taken.made;
    QCOMPARE(QFileInfo(made).fileName(), QString("ZELAZorozovod2006-2026-12-18-093012-2.mdb"));
    QCOMPARE(bytes(QDir(folder).filePath(FirstName)), QByteArray("someone's own file"));
    QCOMPARE(bytes(QDir(folder).filePath("ZELAZorozovod2006-2026-12-18-093012-1.mdb")),
             QByteArray("another"));
    // Given an exact target, copy() does not look for a free name: it refuses and returns the
    // reason as text.
    QCOMPARE(SeasonBackup::copy(Db::main(), QDir(folder).filePath(FirstName)),
             QString("The file %1 already exists.")
                 .arg(QDir::toNativeSeparators(QDir(folder).filePath(FirstName))));
    QCOMPARE(bytes(QDir(folder).filePath(FirstName)), QByteArray("someone's own file"));
}

void TestBackup::rotationKeepsTheNewestTwentyAndEachEarlierDaysNewest() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    QVERIFY(QDir().mkpath(folder));
    // Older backups whose file times run against the times in their names: two on each of two
    // earlier days, then 22 of today (the clock says Dec 18, 09:30:12), one with a suffix.
    QList<QDateTime> times = {QDateTime(QDate(2026, 11, 3), QTime(8, 0)),
                              QDateTime(QDate(2026, 11, 3), QTime(19, 0)),
                              QDateTime(QDate(2026, 12, 17), QTime(8, 0)),
                              QDateTime(QDate(2026, 12, 17), QTime(23, 59, 59))};
    // Today's 22 run from 00:00 to 00:21, all earlier than the backup the test is about to make.
    for (int i = 0; i < 22; ++i)
        times << QDateTime(QDate(2026, 12, 18), QTime(0, 0)).addSecs(60 * i);
    QStringList older;
    for (int i = 0; i < times.size(); ++i) {
        // The second argument is the suffix: it is 1 for the last name, the one of 00:21, and 0
        // for the others, which get none.
        const QString name = SeasonBackup::fileName(times[i], i == times.size() - 1);
        const QString path = QDir(folder).filePath(name);
        touch(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // File times go back a minute with every name, so the newest name has the oldest file
        // time. A rotation that went by file time would keep the wrong ones. The file has to be
        // open for its time to be set.
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 30), QTime(8, 0)).addSecs(-60 * i),
                              QFileDevice::FileModificationTime));
        older << name;
    }
    // Names that only resemble a backup: an extra word, another ending, a month 13, a copy mark,
    // lower case. The rotation must leave them alone, even though their dates would make them the
    // oldest.
    const QStringList others = {"ZELAZorozovod2006-damaged-2026-01-01-000000.mdb",
                                "ZELAZorozovod2006-2026-01-01-000000.mdb.part",
                                "ZELAZorozovod2006-2026-13-01-000000.mdb",
                                "ZELAZorozovod2006-2026-01-01-000000 copy.mdb",
                                "zelazorozovod2006-2026-01-01-000000.mdb",
                                "notes.txt"};
    for (const QString& name : others)
        touch(QDir(folder).filePath(name));

    const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
    QVERIFY2(taken.ok(), qPrintable(taken.message()));
    const QString made = taken.made;
    // The newest twenty: the new one and 19 of today's; of each earlier day its newest.
    QStringList expected = others;
    // Of the 26 older names, 0 to 3 belong to the earlier days and 4 to 25 to today. mid(7) leaves
    // 19, which with the new one makes twenty, so 4, 5 and 6 go. Names 1 and 3 stay as the newest
    // of their days, while 0 and 2 go.
    expected << FirstName << older.mid(7) << older[1] << older[3];
    expected.sort();
    QCOMPARE(backupNames(fx.folder()), expected);
}

void TestBackup::failedBackupIsToldOnceAndStartGoesOn_data() {
    QTest::addColumn<QString>("obstacle");
    // Both rows keep the backup folder from being made: in the first the name is taken by a file,
    // in the second by a link that leads nowhere.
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
        // "plain" is a file, so nothing can exist below it: the link's target is missing and
        // cannot be created either.
        QVERIFY(QFile::link(fx.path("plain/Backups"), folder));
    }
    // The season is closed before its bytes are read, here and again at the end, so both readings
    // see the file at rest.
    endRun(fx);
    const QByteArray before = bytes(fx.databasePath());
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    // Only the first line is fixed; what follows it depends on the obstacle.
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
        // Forward only, so that rows are not cached and the statement really stays in the middle
        // of the table.
        reading.setForwardOnly(true);
        QVERIFY(reading.exec("SELECT * FROM TblEntry"));
        QVERIFY(reading.next());
        const SeasonBackup::Taken taken =
            SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(fx.folder()));
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
        const QString made = taken.made;
        // The reader has to be able to go on after the copy, so neither side may have disturbed
        // the other.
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
    // Closed first, so that the header is read from a file no connection is still working on.
    endRun(fx);
    // Versions 1 and 1 in the header: the rollback journal, never write-ahead.
    const QByteArray header = bytes(fx.databasePath()).left(100);
    // Bytes 18 and 19 are the write and read versions of the file format; 2 in either would mean
    // write-ahead logging.
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    QVERIFY(!QFileInfo::exists(fx.databasePath() + "-wal"));
    const QString copy = QDir(SeasonBackup::folder(fx.folder())).filePath(FirstName);
    QCOMPARE(int(bytes(copy)[18]), 1);
}

namespace {

// One kind of work that ends in a save point; `step` 0, 1, 2 each write something new.
using Work = std::function<bool(int step)>;

// Places another rider first at each step, 100, 101 and 102, so no save repeats the one before. It
// uses class 2 because class 1 has the seeded placings and class 3 the saves meant for undo.
bool placingsSave(int step) {
    ClassPlacings::Picks picks;
    picks[0] = QString::number(100 + step);
    return ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 2}, picks).ok;
}

// The step is not needed: the same card is checked each time, and the check itself has to leave a
// mark in the season, as the test demands that the dumps differ.
bool cardCheck(int) {
    // The seeded placings of class 1 in ring 1, as the card has them.
    ClassPlacings::Picks picks;
    // Riders 100 to 107 in order; they have to agree with the seeded placings for the result to be
    // Checked.
    for (int i = 0; i < 8; ++i)
        picks[i] = QString::number(100 + i);
    return ClassPlacings::checkCard({.meet = 1, .ring = 1, .classNumber = 1}, picks).done ==
           ClassPlacings::CheckDone::Checked;
}

// Each call takes back one of the three saves the test made in class 3, so three steps use them
// up. With nothing left, plan.any is false and the work counts as failed.
bool undo(int) {
    const ClassPlacings::UndoPlan plan =
        ClassPlacings::planUndo({.meet = 1, .ring = 1, .classNumber = 3});
    return plan.ok() && plan.any &&
           ClassPlacings::undo({.meet = 1, .ring = 1, .classNumber = 3}, plan.lastNumber).done ==
               ClassPlacings::UndoDone::PutBack;
}

// Takes a fresh class at each step, 4, 5 and 6, since closing is tried on one that has not been
// closed yet.
bool notHeld(int step) {
    // A class entered in ring 1 and never ridden, closed as not held.
    TestFixture::addEntry("100", 4 + step, 1);
    return ClassPlacings::closeNotHeld({.meet = 1, .ring = 1, .classNumber = 4 + step}).done ==
           ClassPlacings::NotHeldDone::Closed;
}

// Ticks a different class for the same rider at each step, 4, 5 and 6, so every save changes the
// entries.
bool entriesSave(int step) {
    EntryRow row;
    row.riderNumber = "100";
    row.ticked[4 + step] = true;
    return EntrySave::save(1, {row}).saved();
}

// Brings in one new rider per step, 300 to 302. Asking for exactly one added row keeps an import
// that finds nothing new from passing as work.
bool import(int step) {
    const RosterImport::Plan plan =
        RosterImport::plan("Team,Division,Rider Number,First Name,Last Name\r\nTeam 1,A," +
                           QByteArray::number(300 + step) + ",Ann,Lee\r\n");
    return plan.ok() && plan.added.size() == 1 && RosterImport::apply(plan).ok;
}

// Minutes counted from the fixed time; a negative number gives an earlier time, so minute(-60) is
// one hour before.
QDateTime minute(int m) {
    return fixedTime().addSecs(60 * m);
}

bool redo(int step) {
    // The undo is made in the hour before, whose copy exists, so only the redo can copy.
    Clock::setSource([] { return minute(-60); });
    const bool undone = undo(0);
    // Puts the clock back to the time of this step, because the undo above moved it. The step is
    // captured by value, since the clock source stays set after this function has returned.
    Clock::setSource([step] { return minute(10 * step); });
    const ClassPlacings::UndoPlan plan =
        ClassPlacings::planRedo({.meet = 1, .ring = 1, .classNumber = 3});
    return undone && plan.ok() && plan.any &&
           ClassPlacings::redo({.meet = 1, .ring = 1, .classNumber = 3}, plan.lastNumber).done ==
               ClassPlacings::UndoDone::PutBack;
}

} // namespace

// Each kind of work goes through the same test, so a new one that ends in a save point needs only
// a function and a row here. The Work(...) wrapping gives the value the declared type of the
// column instead of a plain function pointer.
void TestBackup::workIsCopiedEveryFifteenMinutes_data() {
    QTest::addColumn<Work>("work");
    QTest::newRow("placings save") << Work(placingsSave);
    QTest::newRow("card check") << Work(cardCheck);
    QTest::newRow("undo") << Work(undo);
    QTest::newRow("redo") << Work(redo);
    QTest::newRow("not held") << Work(notHeld);
    QTest::newRow("entries save") << Work(entriesSave);
    QTest::newRow("roster import") << Work(import);
}

// Works at minutes 0, 10 and 20. The first step is an hour after the last copy and makes one, the
// second is only 10 minutes on and makes none, the third is 20 minutes after the last copy and
// makes one again.
void TestBackup::workIsCopiedEveryFifteenMinutes() {
    QFETCH(Work, work);
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(1, 8, &why), qPrintable(why));
    const QString folder = SeasonBackup::folder(fx.folder());
    QVERIFY(QDir().mkpath(folder));
    // Two backups of an earlier day and 19 of this morning: the rotation has work to do.
    const QString lastOfYesterday =
        SeasonBackup::fileName(QDateTime(QDate(2026, 12, 17), QTime(17, 0)));
    touch(
        QDir(folder).filePath(SeasonBackup::fileName(QDateTime(QDate(2026, 12, 17), QTime(8, 0)))));
    touch(QDir(folder).filePath(lastOfYesterday));
    QStringList morning;
    // Named 06:00 to 06:18, all earlier than the copies the test will cause.
    for (int i = 0; i < 19; ++i) {
        morning << SeasonBackup::fileName(QDateTime(QDate(2026, 12, 18), QTime(6, i)));
        touch(QDir(folder).filePath(morning.last()));
    }
    // An hour before: three saves for the undo to take back, copied once.
    Clock::setSource([] { return minute(-60); });
    for (int step = 0; step < 3; ++step) {
        ClassPlacings::Picks picks;
        picks[0] = QString::number(101 + step);
        // All three saves fall in the same minute, so the first makes the copy and the other two
        // come too soon for another.
        QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 3}, picks).ok);
    }
    QStringList seasonAt;
    for (int step = 0; step < 3; ++step) {
        // Set before the work runs, because the copy is made and named during the save.
        Clock::setSource([step] { return minute(10 * step); });
        QVERIFY(work(step));
        seasonAt << dump(Db::main()).join("\n");
    }
    QStringList expected = {SeasonBackup::fileName(minute(20)), SeasonBackup::fileName(minute(0)),
                            SeasonBackup::fileName(minute(-60))};
    // Today has 19 morning backups and 3 new ones, 22 in all. Keeping twenty drops 06:00 and
    // 06:01, hence mid(2). Of the day before only the 17:00 one stays.
    expected << morning.mid(2) << lastOfYesterday;
    expected.sort();
    QCOMPARE(backupNames(fx.folder()), expected);
    // Each copy holds the season as its save left it.
    QCOMPARE(dumpFile(QDir(folder).filePath(SeasonBackup::fileName(minute(0)))).join("\n"),
             seasonAt[0]);
    QCOMPARE(dumpFile(QDir(folder).filePath(SeasonBackup::fileName(minute(20)))).join("\n"),
             seasonAt[2]);
    // If two steps left the same season, the comparisons above could not tell which step a copy
    // was taken from.
    QVERIFY(seasonAt[1] != seasonAt[0] && seasonAt[2] != seasonAt[1]);
    QCOMPARE(Messages::takeRecords().size(), 0);
}

// Steps 20 minutes apart make a copy due at every save, so each save either copies or fails to.
void TestBackup::failedCopyAfterWorkIsToldOnceUntilOneSucceeds() {
    TestFixture fx;
    Seams seams;
    fx.storeSettings("7", "3");
    QCOMPARE(start(fx), Startup::Outcome::MainWindowShown);
    QCOMPARE(backupNames(fx.folder()), QStringList{FirstName});
    const QString folder = SeasonBackup::folder(fx.folder());
    const QString aside = fx.path("Backups aside");
    // The real folder is moved away and a file put in its place, so copying fails while the
    // earlier backup is kept for later.
    QVERIFY(QDir().rename(folder, aside));
    touch(folder, "not a folder");
    const auto saveAt = [](int m, const QString& rider) {
        Clock::setSource([m] { return minute(m); });
        ClassPlacings::Picks picks;
        picks[0] = rider;
        return ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 2}, picks).ok;
    };
    QVERIFY(saveAt(20, "100"));
    const QList<Messages::Record> told = Messages::takeRecords();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.startsWith("The season could not be backed up.\n"),
             qPrintable(told[0].text));
    QCOMPARE(told[0].icon, Messages::Icon::Exclamation);
    // The save itself stands; the next failure is not told again.
    QCOMPARE(
        TestFixture::value("SELECT RiderNumber FROM TblPlacing WHERE ClassNumber = 2").toString(),
        QString("100"));
    QVERIFY(saveAt(40, "101"));
    QCOMPARE(Messages::takeRecords().size(), 0);
    // Once a copy succeeds, a later failure is told again.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(aside, folder));
    QVERIFY(saveAt(60, "102"));
    QCOMPARE(Messages::takeRecords().size(), 0);
    // Two names only: the failed attempts at minutes 20 and 40 left no file behind and were not
    // made up for later.
    QCOMPARE(backupNames(fx.folder()),
             (QStringList{FirstName, SeasonBackup::fileName(minute(60))}));
    QVERIFY(QDir().rename(folder, aside));
    touch(folder, "not a folder");
    QVERIFY(saveAt(80, "103"));
    // The success at minute 60 ended the silence, so this failure counts as a new one and is told.
    QCOMPARE(Messages::takeRecords().size(), 1);
}

// Supplies main() with an application object, which the windows opened by the starts need.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
