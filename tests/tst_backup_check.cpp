// The check at start: a damaged season file is never written to; the user restores it from a
// backup, which moves the damaged file aside and rebuilds the season, or the program ends.
#include "AppFixture.h"
#include "BackupFixture.h"
#include "LargeSeason.h"
#include "TestFixture.h"
#include "Ui.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "data/SeasonCheck.h"
#include "data/SeasonRestore.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"
#include "ui/RestoreListWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

using namespace BackupFixture;

namespace {

// This stamp and the one in AsideName are the same moment, 2026-12-18 09:30:12, so the tests that
// compare these names need a clock that stands still at that time.
const QString BackupName = QStringLiteral("ZELAZorozovod2006-2026-12-18-093012.mdb");
const QString AsideName = QStringLiteral("ZELAZorozovod2006-damaged-2026-12-18-093012.mdb");

// Leaves the season file closed, so that a test can overwrite it or let Startup::run open it anew.
// The windows go first, so that none is left to use the connection closed last.
void endRun(TestFixture& fx) {
    TestFixture::closeAllWindows();
    ReportConnection::instance().setDataSource(QString());
    fx.closeMainDb();
}

// A season of 30 teams started once, so a backup of it exists; closed afterwards.
void seasonWithBackup(TestFixture& fx) {
    QString why;
    // A check that fails in a helper returns from the helper alone: the test is marked as failed
    // but goes on with its own next line.
    QVERIFY2(seed(30, 8, &why), qPrintable(why));
    fx.storeSettings("7", "3");
    endRun(fx);
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    endRun(fx);
    // Exactly one backup exists from here on, so a test that finds this same list at its end has
    // shown that its own start added none.
    QCOMPARE(backupNames(fx.folder()), QStringList{BackupName});
}

// Damages the closed file at path as the named kind of damage.
void damage(const QString& path, const QString& kind) {
    QByteArray data = bytes(path);
    // More than 32768 bytes, that is over eight pages of 4096, keeps the kinds apart: the last
    // page is never the schema page, and half the file is still more than four pages.
    QVERIFY(data.size() > 8 * 4096);
    if (kind == "text") {
        // 37 characters 200 times make 7400 bytes of plain text, so the header string by which
        // SQLite knows its files is gone from the start.
        data = QByteArray("Season notes: not a database at all.\n").repeated(200);
    } else if (kind == "schema page") {
        // The first 100 bytes are SQLite's file header and stay as they were, so the file still
        // passes for a database. The garbage starts where the tree of the schema table begins.
        for (int i = 100; i < 4096; ++i)
            data[i] = char(0x5a);
    } else if (kind == "table page") {
        // The last full page holds rows of a table; garbage there breaks its tree.
        const int page = int(data.size() / 4096) - 1;
        // A file of 40960 bytes has ten pages, so page is 9 and bytes 36864 to 40959 are
        // overwritten. The first byte of the page, at i = 0, becomes 0xff, which is no page type
        // of SQLite.
        for (int i = 0; i < 4096; ++i)
            data[page * 4096 + i] = char(i % 7 == 0 ? 0xff : 0x0d);
    } else if (kind == "cut short") {
        // The header and the first pages stay whole, but the trees still point to pages that are
        // now past the end of the file.
        data.truncate(data.size() / 2);
    }
    QFile f(path);
    // Truncating matters for the kinds that give fewer bytes than before; otherwise the old tail
    // would stay behind the new content.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), qint64(data.size()));
}

// The largest season started once, so a backup of it exists; closed afterwards.
void largestSeasonWithBackup(TestFixture& fx) {
    QVERIFY(LargeSeason::seed());
    fx.storeSettings("7", "3");
    endRun(fx);
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    endRun(fx);
    QCOMPARE(backupNames(fx.folder()), QStringList{BackupName});
}

// What the main window shows while start-up checks the season, seen from inside the wait.
bool hasTrailTable(const QString& season) {
    bool has = false;
    {
        // The block ends the life of db before removeDatabase is called, because Qt warns of a
        // connection still in use while a QSqlDatabase object refers to it. Opened read-only, this
        // look cannot itself change the file whose state the test is about to judge.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.setDatabaseName(season);
        has = db.open() && !Db::read("SELECT name FROM sqlite_master WHERE name = "
                                     "'TblPlacingChange'",
                                     {}, db)
                                .rows.isEmpty();
    }
    QSqlDatabase::removeDatabase("look");
    return has;
}

// The starting values are the opposite of what the tests expect, so a look that was never taken
// fails their checks instead of passing them by chance. A test calls lookSoon before Startup::run
// and reads the fields after it returns.
struct SeenWhileChecking {
    bool seen = false;
    QString note;
    bool enabled = true;
    bool closed = true;
    bool trailTable = true;
    bool seasonOpen = true;
    QObject alive; // a look not taken by the end of the test is dropped with it
    // Looks at the first chance the window thread has once start-up is waiting for the check;
    // reads the season file through a connection of its own.
    void lookSoon(const QString& season) {
        // A timer of zero fires when events are next handled, which has to happen inside
        // Startup::run for the look to be of use. It fires once: if no main window is visible at
        // that moment, seen stays false.
        QTimer::singleShot(0, &alive, [this, season] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<MainWindow*>(w); main && main->isVisible()) {
                    seen = true;
                    auto* label = main->findChild<QLabel*>("LblChecking");
                    // A hidden label counts as no note, so comparing the text also proves that the
                    // user could see it.
                    note = label && label->isVisible() ? label->text() : QString();
                    enabled = main->isEnabled();
                    // close() returns whether the window accepted being closed, so false means it
                    // refused. The enabled state is read before this attempt, the database after
                    // it.
                    closed = main->close();
                    // Asks whether a connection of this name is registered, without opening one.
                    seasonOpen = QSqlDatabase::contains(Db::MainConnection);
                    trailTable = hasTrailTable(season);
                }
        });
    }
};

// The kinds are the strings that damage() compares with, and serve as row names too. A kind
// spelled differently here would match no branch there, and the file would be written back
// unchanged.
void damageKinds() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"text", "schema page", "table page", "cut short"})
        QTest::newRow(kind) << QString(kind);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to get the rows
// for the test of the same name. The tests share no fields: each builds its own folder and season,
// so they do not depend on their order.
class TestBackupCheck : public QObject {
    Q_OBJECT
private slots:
    void damageIsFound_data() { damageKinds(); }
    void damageIsFound();
    void declinedRestoreWritesNothing_data();
    void declinedRestoreWritesNothing();
    void damagedSeasonIsRebuiltFromTheChosenBackup_data() { damageKinds(); }
    void damagedSeasonIsRebuiltFromTheChosenBackup();
    void refusedCandidateLeavesTheDamagedFileInPlace();
    void theListAtStartNamesTheChosenBackup();
    void missingTableIsNoDamage();
    void theJournalGoesAsideWithTheFile();
    void damagedLargestSeasonIsToldBeforeAnyWrite();
    void largestSeasonIsWrittenOnlyOnceChecked();
};

// The check of the largest season runs while the window comes up: a damaged file is still
// told before anything is written, and the window takes nothing meanwhile.
void TestBackupCheck::damagedLargestSeasonIsToldBeforeAnyWrite() {
    TestFixture fx;
    Seams seams;
    largestSeasonWithBackup(fx);
    // The header and the schema page stay whole here, so the damage shows only when the pages
    // behind them are read.
    damage(fx.databasePath(), "table page");
    const QByteArray damaged = bytes(fx.databasePath());
    // Both snapshots are taken after the damage, so a difference found at the end comes from the
    // start alone.
    const QStringList files = filesIn(fx.folder());
    SeenWhileChecking seen;
    seen.lookSoon(fx.databasePath());
    // The answer No has to be queued before the run, because the question is asked inside it.
    Messages::queueAnswers({false});
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::DamagedDeclined);
    // Checked first, since the fields below say something about the window only if the look was
    // taken.
    QVERIFY(seen.seen);
    QCOMPARE(seen.note, QString("Checking the season..."));
    QVERIFY(!seen.enabled);
    QVERIFY(!seen.closed);
    QVERIFY(!seen.seasonOpen);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(
        boxes[0].text.startsWith(QString("The season file %1 is damaged and will not be used.\n")
                                     .arg(QDir::toNativeSeparators(fx.databasePath()))),
        qPrintable(boxes[0].text));
    // After the refusal neither the connection nor a window may be left, although the main window
    // was already visible during the check.
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(bytes(fx.databasePath()), damaged);
    QCOMPARE(filesIn(fx.folder()), files);
    QCOMPARE(backupNames(fx.folder()), QStringList{BackupName});
}

// A sound largest season from before the trail of placing changes: the table is added, and the
// changed file backed up, only once the check has passed; the window is usable from then on.
void TestBackupCheck::largestSeasonIsWrittenOnlyOnceChecked() {
    TestFixture fx;
    Seams seams;
    largestSeasonWithBackup(fx);
    QVERIFY(openDatabaseFile(fx.databasePath(), Db::MainConnection).isEmpty());
    // Dropping the table makes the file differ from its backup and gives the start something to
    // write, so the moment of that write can be observed.
    QVERIFY(Db::exec("DROP TABLE TblPlacingChange").ok);
    fx.closeMainDb();
    SeenWhileChecking seen;
    seen.lookSoon(fx.databasePath());
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(seen.seen);
    QCOMPARE(seen.note, QString("Checking the season..."));
    QVERIFY(!seen.enabled);
    QVERIFY(!seen.closed);
    // The table is still missing during the check and is found again after the run, so it was
    // added in between.
    QVERIFY(!seen.trailTable);
    // Opened for writing only once checked and the window is up.
    QVERIFY(!seen.seasonOpen);
    QCOMPARE(Messages::takeRecords().size(), 0);
    MainWindow* main = AppFixture::startedMain();
    QVERIFY(main && main->isVisible() && main->isEnabled());
    QVERIFY(!main->findChild<QLabel*>("LblChecking")->isVisible());
    QVERIFY(
        !Db::read("SELECT name FROM sqlite_master WHERE name = 'TblPlacingChange'").rows.isEmpty());
    // One backup is from the first start, the other from this one, taken because the season had
    // changed.
    QCOMPARE(backupNames(fx.folder()).size(), 2);
    endRun(fx);
}

void TestBackupCheck::damageIsFound() {
    QFETCH(QString, kind);
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(30, 8, &why), qPrintable(why));
    // The season is found sound both through the open connection and as a closed file before it is
    // damaged, so the later verdict can come only from the damage.
    QVERIFY(SeasonCheck::quickCheck(Db::main()).sound());
    fx.closeMainDb();
    QVERIFY(SeasonCheck::inspectFile(fx.databasePath()).sound());
    damage(fx.databasePath(), kind);
    const QByteArray damaged = bytes(fx.databasePath());
    const SeasonCheck::Verdict v = SeasonCheck::inspectFile(fx.databasePath());
    QVERIFY2(v.damaged(), qPrintable(v.detail));
    QVERIFY(!v.detail.isEmpty());
    // Inspecting a damaged file must leave its bytes alone.
    QCOMPARE(bytes(fx.databasePath()), damaged);
}

// The column yes is the answer to the question whether to restore. With false the list is never
// reached; with true it is shown and the chooser returns no name. Both ways must end alike.
void TestBackupCheck::declinedRestoreWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("yes");
    QTest::newRow("text, No") << "text" << false;
    QTest::newRow("table page, No") << "table page" << false;
    QTest::newRow("schema page, nothing chosen") << "schema page" << true;
    QTest::newRow("cut short, nothing chosen") << "cut short" << true;
}

void TestBackupCheck::declinedRestoreWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(bool, yes);
    TestFixture fx;
    Seams seams;
    seasonWithBackup(fx);
    damage(fx.databasePath(), kind);
    const QByteArray damaged = bytes(fx.databasePath());
    const QStringList files = filesIn(fx.folder());
    int listShown = 0;
    // Stands in for the list window, so no window waits for a user, and counts how often the start
    // asks for a backup.
    Startup::setRestoreChooser([&](const QString& appFolder, const QString& seasonPath) {
        ++listShown;
        // QCOMPARE leaves its function with a plain return, which does not compile in a lambda
        // that returns a QString. The inner lambda returns nothing, so the checks can stand there.
        [&] {
            QCOMPARE(appFolder, fx.folder());
            QCOMPARE(seasonPath, fx.databasePath());
        }();
        // An empty name means that nothing was chosen, and the start then ends as DamagedDeclined,
        // just as after No.
        return QString();
    });
    Messages::queueAnswers({yes});
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::DamagedDeclined);
    QCOMPARE(listShown, yes ? 1 : 0);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    // One box in both cases: leaving the list without a choice brings no further message.
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].yesNo);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    const QString opening = QString("The season file %1 is damaged and will not be used.\n")
                                .arg(QDir::toNativeSeparators(fx.databasePath()));
    QVERIFY2(boxes[0].text.startsWith(opening), qPrintable(boxes[0].text));
    // The start and the end of the text are fixed, while the detail between them is left open
    // because it differs with the kind of damage.
    QVERIFY(boxes[0].text.endsWith("\n\nDo you want to restore the season from a backup?"));
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(bytes(fx.databasePath()), damaged);
    QCOMPARE(filesIn(fx.folder()), files);
    QCOMPARE(backupNames(fx.folder()), QStringList{BackupName});
}

void TestBackupCheck::damagedSeasonIsRebuiltFromTheChosenBackup() {
    QFETCH(QString, kind);
    TestFixture fx;
    Seams seams;
    seasonWithBackup(fx);
    // Read while the file is still sound; the rebuilt season must give the same rows.
    const QStringList rows = dumpFile(fx.databasePath());
    damage(fx.databasePath(), kind);
    const QByteArray damaged = bytes(fx.databasePath());
    const QString backup = QDir(SeasonBackup::folder(fx.folder())).filePath(BackupName);
    Startup::setRestoreChooser([&](const QString&, const QString&) { return backup; });
    Messages::queueAnswers({true});
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    // First the question, then the report of what was restored and where the damaged file went.
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0].yesNo);
    const QString aside = fx.path(AsideName);
    QCOMPARE(boxes[1].text,
             QString("The season was restored from %1.\nThe damaged file was kept "
                     "as %2.")
                 .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(aside)));
    QCOMPARE(boxes[1].icon, Messages::Icon::Information);
    QVERIFY(AppFixture::startedMain() && AppFixture::startedMain()->isVisible());
    QCOMPARE(dump(Db::main()), rows);
    QCOMPARE(ReportConnection::instance().dataSource(), fx.databasePath());
    // The season is closed before the folder is listed, so that no journal of an open connection
    // can be taken for a leftover.
    endRun(fx);
    QCOMPARE(bytes(aside), damaged);
    // The rebuilt file is a copy of a backup: no new backup of it, and no temporary file left.
    QCOMPARE(backupNames(fx.folder()), QStringList{BackupName});
    for (const QString& name : filesIn(fx.folder()))
        QVERIFY2(!name.endsWith(".part") && !name.endsWith("-journal"), qPrintable(name));
    // Rotation never takes the damaged file, wherever it lies.
    SeasonBackup::rotate(fx.folder());
    // Exists still after a rotation, which the backups folder alone is meant to feel.
    QVERIFY(QFileInfo::exists(aside));
}

void TestBackupCheck::refusedCandidateLeavesTheDamagedFileInPlace() {
    TestFixture fx;
    Seams seams;
    seasonWithBackup(fx);
    damage(fx.databasePath(), "table page");
    const QByteArray damaged = bytes(fx.databasePath());
    const QString notes = fx.path("notes.mdb");
    {
        // The block closes the file, so its text is on disk before the start reads it. It is
        // written before the folder is listed, so notes.mdb belongs to both lists.
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some notes\n");
    }
    const QStringList files = filesIn(fx.folder());
    Startup::setRestoreChooser([&](const QString&, const QString&) { return notes; });
    Messages::queueAnswers({true});
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::DamagedDeclined);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].icon, Messages::Icon::Critical);
    QVERIFY2(boxes[1].text.startsWith(
                 QString("The season could not be restored.\nThe file %1 is not a season file")
                     .arg(QDir::toNativeSeparators(notes))),
             qPrintable(boxes[1].text));
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    // The candidate is refused before the damaged file is moved: it keeps its name and bytes, and
    // no file has been added beside it.
    QCOMPARE(bytes(fx.databasePath()), damaged);
    QCOMPARE(filesIn(fx.folder()), files);
}

void TestBackupCheck::theListAtStartNamesTheChosenBackup() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
    QVERIFY2(taken.ok(), qPrintable(taken.message()));
    // 60 seconds after 09:30:12 is 09:31:12, so this file counts as newer than the real backup and
    // stands above it in the list.
    const QString junk = QDir(folder).filePath(SeasonBackup::fileName(fixedTime().addSecs(60)));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a copy someone made by hand");
    }
    fx.closeMainDb();
    // The timer is set before chooseAtStart because that call returns only when the list is done;
    // the steps run while it waits.
    QStringList shown;
    // The list waits for the user: the steps are taken once it is on the screen.
    QTimer::singleShot(0, [&] {
        QWidget* list = Ui::window("FrmRestoreList");
        auto* backups = list ? Ui::child<QListWidget>(list, "LbBackups") : nullptr;
        if (!backups)
            return;
        shown = Ui::items(backups);
        // Row 0 is the unreadable file. Its refusal must leave the list open, because the same
        // window is then used to choose row 1, the real backup.
        Ui::choose(backups, 0);
        Ui::click(list, "CmdRestore");
        Ui::choose(backups, 1);
        Ui::click(list, "CmdRestore");
    });
    const QString chosen = RestoreListWindow::chooseAtStart(fx.folder(), fx.databasePath());
    QCOMPARE(shown, (QStringList{"Dec 18 09:31    cannot be read",
                                 "Dec 18 09:30 - no placing changes    0 teams, 0 riders, 0 "
                                 "placings"}));
    QCOMPARE(chosen, QDir(folder).filePath(BackupName));
    // One box for the two tries: the refused file is named, and the good choice brings no message.
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The file " + QDir::toNativeSeparators(junk) +
                                      " is not a season file: it is not a database.\nNothing "
                                      "was changed."});
    Ui::settle();
    QVERIFY(!Ui::window("FrmRestoreList"));

    // Cancel names none.
    QTimer::singleShot(0, [] {
        if (QWidget* list = Ui::window("FrmRestoreList"))
            Ui::click(list, "CmdCancel");
    });
    // Two empty QStrings compare as equal, so this asks for an empty name.
    QCOMPARE(RestoreListWindow::chooseAtStart(fx.folder(), fx.databasePath()), QString());
}

void TestBackupCheck::missingTableIsNoDamage() {
    TestFixture fx;
    Seams seams;
    // The file remains a well-formed database without this table, so the check of its pages has
    // nothing to report.
    QVERIFY(Db::exec("DROP TABLE TblRing").ok);
    fx.storeSettings("7", "3");
    endRun(fx);
    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(Messages::takeRecords().isEmpty());
    // The read still fails after the start, so the missing table was neither reported nor made
    // anew.
    QVERIFY(!Db::read("SELECT * FROM TblRing").ok());
}

void TestBackupCheck::theJournalGoesAsideWithTheFile() {
    QTemporaryDir dir;
    Seams seams;
    const QString season = QDir(dir.path()).filePath("ZELAZorozovod2006.mdb");
    // No database is needed, as the files are only moved. Each holds its own original path as
    // text, so its content tells which of the two it was.
    for (const QString& name : {season, season + "-journal"}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    const SeasonRestore::MovedAside moved = SeasonRestore::moveAside(season);
    QVERIFY2(moved.ok(), qPrintable(moved.message()));
    const QString aside = moved.aside;
    QCOMPARE(aside, QDir(dir.path()).filePath(AsideName));
    // SQLite finds a journal by the name of its database with -journal added, so the journal has
    // to take the new name too. The full list also shows that the old names are gone.
    QCOMPARE(filesIn(dir.path()), (QStringList{AsideName, AsideName + "-journal"}));
    QCOMPARE(bytes(aside + "-journal"), (season + "-journal").toUtf8());
    // Put back when no season could be rebuilt, both return to the names the engine pairs.
    const Db::Result putBack = SeasonRestore::putBack(aside, season);
    QVERIFY2(putBack.ok, qPrintable(putBack.message()));
    QCOMPARE(filesIn(dir.path()),
             (QStringList{"ZELAZorozovod2006.mdb", "ZELAZorozovod2006.mdb-journal"}));
    // The season file has its own path as content again, so the two files were not exchanged on
    // the way.
    QCOMPARE(bytes(season), season.toUtf8());
}

// Supplies main() with an application object and runs the class. The moc file is included below
// because a class with Q_OBJECT in a source file needs its generated code in that same file.
QTEST_MAIN(TestBackupCheck)
#include "tst_backup_check.moc"
