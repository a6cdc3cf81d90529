// Real processes on real files: a group save killed at points inside it, and a backup that
// runs out of disk space. A kill ends the process but lets the operating system write what it
// was handed; it does not model a power loss, in which the disk itself loses writes.
#include "AppFixture.h"
#include "BackupFixture.h"
#include "TestFixture.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "booth/ClassPlacings.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/SeasonBackup.h"
#include "data/SeasonCheck.h"
#include "data/SeasonRestore.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"

#include "CompositionRoot.h"
#include "StewardClient.h"
#include "data/Stations.h"
#include "web/Pairing.h"
#include "web/ResultsServer.h"
#include "web/StewardDesk.h"
#include "web/StewardPages.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace BackupFixture;

namespace {

struct Run {
    bool killed = false;
    int exitCode = -1;
    QString output;
};

Run runHelper(const QStringList& task) {
    QProcess p;
    p.setProgram(RELIABILITY_HELPER);
    p.start();
    Run run;
    if (!p.waitForStarted(10000))
        return run;
    p.write((task.join("\n") + "\n").toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    run.killed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    if (run.output.isEmpty())
        run.output = QString::fromUtf8(p.readAllStandardError());
    return run;
}

void endRun(TestFixture& fx) {
    TestFixture::closeAllWindows();
    ReportConnection::instance().setDataSource(QString());
    fx.closeMainDb();
}

void seasonOf(TestFixture& fx, int teams) {
    QString why;
    QVERIFY2(seed(teams, 6, &why), qPrintable(why));
    fx.storeSettings("7", "3");
    endRun(fx);
}

} // namespace

class TestReliability : public QObject {
    Q_OBJECT
private slots:
    void killedAfterAPhoneSaveTheResendIsAlreadyReceived();
    void killedGroupSaveLeavesOldOrNewRows_data();
    void killedGroupSaveLeavesOldOrNewRows();
    void twoProgramsNeverMixASaveAndAnUndo_data();
    void twoProgramsNeverMixASaveAndAnUndo();
    void killedRestoreLeavesTheOldSeason_data();
    void killedRestoreLeavesTheOldSeason();
    void killedBackupLeavesNoCopyUnderAFinalName();
    void candidateWithAnUnfinishedSaveIsRefusedUntouched();
    void fullDiskDuringBackupLeavesNoHalfCopy_data();
    void fullDiskDuringBackupLeavesNoHalfCopy();
    void fullDiskWhileASpreadsheetIsWrittenKeepsTheOldFile_data();
    void fullDiskWhileASpreadsheetIsWrittenKeepsTheOldFile();
};

void TestReliability::killedAfterAPhoneSaveTheResendIsAlreadyReceived() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(40, 6, &why), qPrintable(why));
    const QByteArray token = StewardSecret::newToken();
    int station = 0;
    QVERIFY(Stations::pair("Ring 1 steward", Stations::tokenHash(token), &station).ok);
    QCOMPARE(station, 1);
    fx.storeSettings("7", "3");
    endRun(fx);

    // The phone's save commits and the program dies before the phone is answered.
    const Run killed = runHelper({fx.databasePath(), "phone", "-1"});
    QVERIFY2(killed.killed, qPrintable(killed.output));
    fx.openMainDb();
    const auto steps = [] {
        return TestFixture::value(
                   "SELECT count(DISTINCT ChangedAt || Action) FROM "
                   "TblPlacingChange WHERE Week = 1 AND Ring = 1 AND ClassNumber = 1")
            .toInt();
    };
    QCOMPARE(steps(), 1);
    // Everything but the station's last-seen time, which the resend moves on.
    const auto season = [] {
        QStringList rows = dump(Db::main());
        rows.removeIf([](const QString& row) { return row.startsWith("TblStation|"); });
        return rows;
    };
    const QStringList saved = season();

    // The phone sends the same form again to the program started anew.
    CompositionRoot::registerStewardDesk();
    StewardDesk desk;
    desk.setAccepting(true);
    desk.setMeet(1);
    ResultsServer server;
    server.setSteward(desk.post());
    QVERIFY(server.start(0, {HostAddress::fromString("127.0.0.1")}).isEmpty());
    StewardClient phone(server.port());
    QHash<QString, QString> form{{StewardPages::Field::Submission, "phone-1"},
                                 {"meet", "1"},
                                 {"ring", "1"},
                                 {"class", "1"},
                                 {"basis", "0"}};
    form["token"] = QString::fromLatin1(StewardSecret::formToken(token, "phone-1\n1\n1\n1\n0"));
    QStringList places;
    for (int i = 0; i < 6; ++i)
        places << QString::number(105 - i);
    const StewardClient::Reply reply = phone.post(
        "/steward/send", StewardClient::formBody(form, places), StewardClient::cookieFor(token));
    QCOMPARE(reply.status, 200);
    QVERIFY2(reply.text().contains("Already received. Class 1, ring 1: sent at "),
             qPrintable(reply.text()));
    QVERIFY(reply.text().contains("Class 1, ring 1: sent at "));
    server.stop();
    QCOMPARE(steps(), 1);
    QCOMPARE(season(), saved);
    QCOMPARE(TestFixture::value("SELECT ClassesSent FROM TblStation").toInt(), 1);
}

void TestReliability::killedGroupSaveLeavesOldOrNewRows_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("killAt");
    QTest::addColumn<bool>("held");
    // Rings: 1 delete and 40 inserts; entries: 12 deletes and 32 inserts; placings: 1 and 8
    // with 8 trail rows; undo: the same; check: 8 trail rows.
    const QList<std::pair<const char*, QList<int>>> points = {{"rings", {1, 20, 41, -1}},
                                                              {"entries", {1, 12, 30, 44, -1}},
                                                              {"placings", {1, 5, 9, 12, 17, -1}},
                                                              {"undo", {1, 9, 10, 17, -1}},
                                                              {"check", {1, 4, 8, -1}}};
    for (const auto& [save, at] : points)
        for (int k : at)
            QTest::newRow(qPrintable(QString("%1, %2").arg(save).arg(
                k == -1 ? QString("after the commit") : QString("statement %1").arg(k))))
                << QString(save) << k << false;
    // Killed before the engine wrote any page into the file: the journal was never finished.
    QTest::newRow("placings, statement 5, pages still in memory") << "placings" << 5 << true;
    QTest::newRow("rings, statement 41, pages still in memory") << "rings" << 41 << true;
    QTest::newRow("undo, statement 17, pages still in memory") << "undo" << 17 << true;
}

void TestReliability::killedGroupSaveLeavesOldOrNewRows() {
    QFETCH(QString, save);
    QFETCH(int, killAt);
    QFETCH(bool, held);
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(40, 6, &why), qPrintable(why));
    if (save == "undo" || save == "check") {
        // A save of team 1's riders 105 to 100 to undo or to check against the card.
        ClassPlacings::Picks picks;
        for (int i = 0; i < 6; ++i)
            picks[i] = QString::number(105 - i);
        QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 1}, picks).ok);
    }
    fx.storeSettings("7", "3");
    endRun(fx);
    const QString season = fx.databasePath();
    const QString journal = season + "-journal";
    const QStringList oldRows = dumpFile(season);

    // The same save run to its end on a copy gives the new rows.
    QTemporaryDir other;
    const QString reference = QDir(other.path()).filePath("ZELAZorozovod2006.mdb");
    QVERIFY(QFile::copy(season, reference));
    const Run whole = runHelper({reference, save, "0"});
    QCOMPARE(whole.output.trimmed(), QString("saved"));
    const QStringList newRows = dumpFile(reference);
    QVERIFY(newRows != oldRows);

    const QByteArray before = bytes(season);
    const Run killed = runHelper({season, save, QString::number(killAt) + (held ? " held" : "")});
    QVERIFY2(killed.killed, qPrintable(killed.output));
    const bool committed = killAt == -1;
    // Killed inside the transaction, the journal is still there: the kill came mid-save.
    QCOMPARE(QFileInfo(journal).size() > 0, !committed);
    if (held) {
        // The file was never touched; the journal's header was never completed, so the engine
        // takes it for no journal at all and leaves it until the next write replaces it.
        QCOMPARE(bytes(season), before);
        QCOMPARE(bytes(journal).left(8), QByteArray(8, '\0'));
    } else if (!committed) {
        QVERIFY(bytes(season) != before);
    }

    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(Messages::takeRecords().isEmpty());
    QCOMPARE(QFileInfo::exists(journal), held);
    QVERIFY(SeasonCheck::integrityCheck(Db::main()).sound());
    QCOMPARE(dump(Db::main()), committed ? newRows : oldRows);
    if (held) {
        // The next save goes through as usual and the journal goes with its commit.
        QVERIFY(Db::exec("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (1, 3, 1)").ok);
        QVERIFY(!QFileInfo::exists(journal));
    }
}

void TestReliability::twoProgramsNeverMixASaveAndAnUndo_data() {
    QTest::addColumn<QString>("here");
    QTest::addColumn<QString>("there");
    QTest::newRow("a save waits for an undo") << "undo"
                                              << "placings";
    QTest::newRow("an undo waits for a save") << "placings"
                                              << "undo";
}

// Another program on the same file writes while this one is inside its transaction: the other
// waits, then reads what this one wrote, so each trail row starts where the one before ended.
void TestReliability::twoProgramsNeverMixASaveAndAnUndo() {
    QFETCH(QString, here);
    QFETCH(QString, there);
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(40, 6, &why), qPrintable(why));
    ClassPlacings::Picks first;
    for (int i = 0; i < 6; ++i)
        first[i] = QString::number(105 - i);
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 1}, first).ok);

    QProcess other;
    bool waited = false;
    Db::setAfterGroupStep([&](int run, bool committed) {
        if (run != 1 || committed)
            return;
        other.setProgram(RELIABILITY_HELPER);
        other.start();
        other.waitForStarted(10000);
        other.write((QStringList({fx.databasePath(), there, "0"}).join("\n") + "\n").toUtf8());
        other.closeWriteChannel();
        // Held by this transaction's lock, the other program cannot have written anything.
        waited = !other.waitForFinished(1500);
    });
    if (here == "undo") {
        const ClassPlacings::UndoPlan plan =
            ClassPlacings::planUndo({.meet = 1, .ring = 1, .classNumber = 1});
        QCOMPARE(
            ClassPlacings::undo({.meet = 1, .ring = 1, .classNumber = 1}, plan.lastNumber).done,
            ClassPlacings::UndoDone::PutBack);
    } else {
        ClassPlacings::Picks second;
        second[0] = "100";
        QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 1}, second).ok);
    }
    Db::setAfterGroupStep({});
    QVERIFY(waited);
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QString("saved"));

    // Place by place, every row starts from the rider the row before left, and the last
    // row ends at the stored placing.
    const Db::Read trail = Db::read("SELECT Place, RiderBefore, RiderAfter, Action FROM "
                                    "TblPlacingChange WHERE Week = 1 AND Ring = 1 AND "
                                    "ClassNumber = 1 ORDER BY ChangeNumber");
    QVERIFY(trail.ok());
    QHash<int, QString> now;
    for (int place = 1; place <= 8; ++place)
        now[place] = QString::number(99 + place); // as seeded
    QStringList actions;
    for (const Db::Row& r : trail.rows) {
        QCOMPARE(r.text("RiderBefore"), now[r.toInt("Place")]);
        now[r.toInt("Place")] = r.text("RiderAfter");
        if (actions.isEmpty() || actions.last() != r.text("Action"))
            actions << r.text("Action");
    }
    // Runs of one action: this program's save and the first save run together.
    QCOMPARE(actions, here == "undo" ? QStringList({"save", "undo", "save"})
                                     : QStringList({"save", "undo"}));
    const PlacingTrail::Placed placed =
        PlacingTrail::readPlaced({.meet = 1, .ring = 1, .classNumber = 1});
    QVERIFY(placed.ok());
    const PlacingTrail::Riders& stored = placed.riders;
    for (int place = 1; place <= 8; ++place)
        QCOMPARE(stored[place - 1], now[place]);
    // The other program's undo took back this one's save, not the one before it.
    if (there == "undo")
        QCOMPARE(stored, first);
}

void TestReliability::killedRestoreLeavesTheOldSeason_data() {
    QTest::addColumn<int>("killAfter");
    QTest::newRow("after the first step") << 1;
    QTest::newRow("after the second step") << 2;
}

void TestReliability::killedRestoreLeavesTheOldSeason() {
    QFETCH(int, killAfter);
    TestFixture fx;
    Seams seams;
    // The file restored from: a larger season, many steps long.
    QTemporaryDir other;
    const QString candidate = QDir(other.path()).filePath("larger.mdb");
    QString why;
    QVERIFY2(seed(100, 8, &why), qPrintable(why));
    QCOMPARE(SeasonBackup::copy(Db::main(), candidate), QString());
    QVERIFY(QFileInfo(candidate).size() > (killAfter + 1) * SeasonBackup::PagesPerStep * 4096);
    QVERIFY(Db::exec("DELETE FROM TblTeam WHERE TeamCode > 20").ok);
    QVERIFY(Db::exec("DELETE FROM TblEntry WHERE ClassNumber = 2").ok);
    fx.storeSettings("7", "3");
    endRun(fx);
    const QString season = fx.databasePath();
    const QStringList oldRows = dumpFile(season);

    const Run killed = runHelper({season, "restore", QString::number(killAfter), candidate});
    QVERIFY2(killed.killed, qPrintable(killed.output));
    QVERIFY(QFileInfo(season + "-journal").size() > 0);

    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(Messages::takeRecords().isEmpty());
    QVERIFY(!QFileInfo::exists(season + "-journal"));
    QVERIFY(SeasonCheck::integrityCheck(Db::main()).sound());
    QCOMPARE(dump(Db::main()), oldRows);
}

void TestReliability::killedBackupLeavesNoCopyUnderAFinalName() {
    TestFixture fx;
    Seams seams;
    seasonOf(fx, 60);
    const QString season = fx.databasePath();
    const QStringList rows = dumpFile(season);
    const QByteArray before = bytes(season);
    const Run killed = runHelper({season, "backup-kill", "2"});
    QVERIFY2(killed.killed, qPrintable(killed.output));
    QCOMPARE(bytes(season), before);
    // The half copy lies under its temporary name only, which no start or rotation takes
    // for a backup.
    const QStringList left = backupNames(fx.folder());
    QVERIFY(!left.isEmpty());
    for (const QString& name : left)
        QVERIFY2(name.endsWith(".mdb.part") || name.endsWith(".mdb.part-journal"),
                 qPrintable(name));
    QVERIFY(SeasonBackup::list(SeasonBackup::folder(fx.folder())).isEmpty());

    QCOMPARE(Startup::run(fx.folder(), QSize(1280, 1024)), Startup::Outcome::MainWindowShown);
    QVERIFY(Messages::takeRecords().isEmpty());
    const QList<SeasonBackup::Entry> made = SeasonBackup::list(SeasonBackup::folder(fx.folder()));
    QCOMPARE(made.size(), 1);
    QCOMPARE(dumpFile(made[0].path), rows);
}

void TestReliability::candidateWithAnUnfinishedSaveIsRefusedUntouched() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(40, 6, &why), qPrintable(why));
    QTemporaryDir other;
    const QString candidate = QDir(other.path()).filePath("copy.mdb");
    QCOMPARE(SeasonBackup::copy(Db::main(), candidate), QString());
    // A save killed inside another copy leaves it with a journal still to roll back.
    const Run killed = runHelper({candidate, "rings", "20"});
    QVERIFY2(killed.killed, qPrintable(killed.output));
    const QByteArray file = bytes(candidate);
    const QByteArray journal = bytes(candidate + "-journal");
    QVERIFY(!journal.isEmpty());
    const QStringList rows = dump(Db::main());

    const SeasonRestore::Candidate c = SeasonRestore::inspect(candidate, fx.databasePath());
    QVERIFY(!c.ok());
    QCOMPARE(c.refusal, QString("The file %1 has the journal of an unfinished save beside it; it "
                                "cannot be restored as it stands.")
                            .arg(QDir::toNativeSeparators(candidate)));
    QVERIFY(!SeasonRestore::summarize(candidate).ok());
    // Opened read-only, the engine rolled nothing back inside the user's file.
    QCOMPARE(bytes(candidate), file);
    QCOMPARE(bytes(candidate + "-journal"), journal);
    QCOMPARE(dump(Db::main()), rows);
}

void TestReliability::fullDiskDuringBackupLeavesNoHalfCopy_data() {
    QTest::addColumn<QString>("task");
    QTest::newRow("backup on its own") << "backup";
    QTest::newRow("backup at start") << "start";
}

void TestReliability::fullDiskDuringBackupLeavesNoHalfCopy() {
    QFETCH(QString, task);
    TestFixture fx;
    Seams seams;
    seasonOf(fx, 60);
    const QString season = fx.databasePath();
    const QByteArray before = bytes(season);
    QVERIFY(before.size() > 64 * 1024);
    const Run run = runHelper({season, task, QString::number(before.size() / 2)});
    QVERIFY2(!run.killed, qPrintable(run.output));
    if (task == "backup") {
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.output.startsWith("failed: "), qPrintable(run.output));
    } else {
        // Told once, and start-up went on to the main window.
        QVERIFY2(run.output.startsWith(
                     QString("outcome %1\n").arg(int(Startup::Outcome::MainWindowShown))),
                 qPrintable(run.output));
        QCOMPARE(run.output.count("\nbox "), 1);
        QVERIFY2(run.output.contains("\nbox Hoofline|The season could not be backed up.\\n"),
                 qPrintable(run.output));
    }
    QCOMPARE(bytes(season), before);
    QVERIFY(!QFileInfo::exists(season + "-journal"));
    QCOMPARE(backupNames(fx.folder()), QStringList());
    QVERIFY(SeasonBackup::list(SeasonBackup::folder(fx.folder())).isEmpty());
}

void TestReliability::fullDiskWhileASpreadsheetIsWrittenKeepsTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << "Overall Standings.xlsx";
    QTest::newRow("csv") << "Overall Standings.csv";
}

// The spreadsheet library writes the whole file when the workbook is closed: the disk fills
// there, well after every cell was taken.
void TestReliability::fullDiskWhileASpreadsheetIsWrittenKeepsTheOldFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const Run whole = runHelper({path, "spreadsheet", QString::number(1 << 30)});
    QVERIFY2(whole.output.startsWith("saved"), qPrintable(whole.output));
    const QByteArray before = bytes(path);
    QVERIFY(before.size() > 128 * 1024);
    // An older file of other bytes, then a write that runs out of room half way.
    QVERIFY(QFile::remove(path));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write(QByteArray(1000, 'x')) == 1000);
    }
    const Run run = runHelper({path, "spreadsheet", QString::number(before.size() / 2)});
    QVERIFY2(!run.killed, qPrintable(run.output));
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.output.startsWith("failed: "), qPrintable(run.output));
    QCOMPARE(bytes(path), QByteArray(1000, 'x'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});
}

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
