// Restore: a backup gives back exactly its rows, every unfit candidate is refused and changes
// nothing, and the Utilities window's "Back Up Season..." and "Restore Season..." do it.
#include "BackupFixture.h"
#include "TestFixture.h"
#include "Ui.h"

#include "booth/PlacingsForm.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "export/UtilitiesWindow.h"
#include "report/ReportConnection.h"
#include "roster/RiderForm.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace BackupFixture;

namespace {

// QVERIFY in a void helper returns from the helper only, so after a failure here the calling test
// still runs on. Truncate lets the same call create a file or replace a longer one whole. The data
// is on disk at return, because the QFile closes when it leaves scope.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Runs statements on a file of its own connection, closed afterwards.
void onFile(const QString& path, const QStringList& statements) {
    {
        // The inner block makes the handle go out of scope before removeDatabase() below. Qt
        // complains about a connection still in use if a handle is alive when its name is removed.
        // The name also keeps this connection apart from the season's.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "candidate");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // The connection is passed explicitly: the Db::exec calls in this file that leave it out
        // act on the season. The statements run in order and the first failing one stops the rest.
        for (const QString& sql : statements)
            QVERIFY2(Db::exec(sql, {}, db).ok, qPrintable(sql));
        // For a file switched to write-ahead mode, closing its last connection folds the log back
        // into the file and removes the side files. The header still names the mode, so the
        // candidate stays a single file.
        db.close();
    }
    QSqlDatabase::removeDatabase("candidate");
}

// The file passes the quick check and fails the full one.
bool staleIndexPassesTheQuickCheck(const QString& path) {
    // Both start false, so a file that cannot be opened gives false and fails the caller's check.
    bool quick = false, full = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "candidate");
        db.setDatabaseName(path);
        if (db.open()) {
            const auto says = [&db](const QString& pragma) {
                QSqlQuery q(db);
                return q.exec(pragma) && q.next() ? q.value(0).toString() : QString();
            };
            quick = says("PRAGMA quick_check") == "ok";
            full = says("PRAGMA integrity_check") == "ok";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("candidate");
    return quick && !full;
}

// SeasonBackup::list() puts the newest first, so first() is the newest and last() the oldest. No
// backups gives an empty path.
QString newestBackup(const QString& appFolder) {
    const auto all = SeasonBackup::list(SeasonBackup::folder(appFolder));
    return all.isEmpty() ? QString() : all.first().path;
}

// The season changed after its backup: a team more, a rider less, other placings.
void changeSeason() {
    // Each statement alters a different table, so a partial restore shows up in the dump. After
    // seed(5, 3) the counts go from 5 teams and 15 riders to 6 and 14, while the 8 placings keep
    // their number and lose only their points.
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Late', 'D')").ok);
    QVERIFY(Db::exec("DELETE FROM TblPerson WHERE RiderNumber = '104'").ok);
    QVERIFY(Db::exec("UPDATE TblPlacing SET Points = 0").ok);
}

} // namespace

// Qt Test runs the private slots as tests, and one with a matching _data slot once for each of its
// rows. Each test builds its own TestFixture and Seams before it touches the season, so none
// relies on rows left by another.
class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void restoreGivesBackExactlyItsRows();
    void theOldestOfTwentyBackupsCanBeRestored();
    void backupWithoutTheTrailIsRestoredAndGivenIt();
    void unfitCandidatesAreRefused_data();
    void unfitCandidatesAreRefused();
    void backUpSeasonWritesTheChosenFile();
    void backUpSeasonNeverWritesOverTheSeason_data();
    void backUpSeasonNeverWritesOverTheSeason();
    void restoreSeasonListsAndRestoresABackup();
    void restoreSeasonRefusesAnotherFileAndChangesNothing();
    void restoreClosesTheOpenFormsOnlyAfterAsking_data();
    void restoreClosesTheOpenFormsOnlyAfterAsking();
};

// Compares whole dumps: one taken right after the backup, one after the changes. The season must
// equal the first after the restore, and the safety copy must equal the second.
void TestBackupRestore::restoreGivesBackExactlyItsRows() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(5, 3, &why), qPrintable(why));
    {
        const SeasonBackup::Taken taken =
            SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(fx.folder()));
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
    }
    const QString backup = newestBackup(fx.folder());
    // Nothing is written between the backup and this dump, so it stands for the backup's content.
    const QStringList saved = dump(Db::main());
    changeSeason();
    const QStringList changed = dump(Db::main());
    // The reporting connection reads the changed season first. Its later answer of 5 then shows
    // that it does not go on serving what it saw before the restore.
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblTeam", {},
                                ReportConnection::instance().database())
                 .toInt(),
             6);

    const SeasonRestore::Restored restored = SeasonRestore::restoreInto(
        Db::main(), fx.databasePath(), backup, SeasonBackup::folder(fx.folder()));
    QVERIFY2(restored.ok(), qPrintable(restored.message()));
    const QString safety = restored.safetyCopy;
    // This test calls restoreInto() without the window, so it points the reporting connection at
    // the season file itself. The window test below gets the same result without this call.
    ReportConnection::instance().setDataSource(fx.databasePath());
    QCOMPARE(dump(Db::main()), saved);
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblTeam", {},
                                ReportConnection::instance().database())
                 .toInt(),
             5);
    // The auto-numbering comes back too: the next team is the sixth, not the seventh.
    QCOMPARE(
        Db::insert("INSERT INTO TblTeam (TeamName, Division) VALUES ('New', 'A')", {}).insertedId(),
        6);
    // The restored season must not come out in write-ahead mode, which inspect() refuses in a
    // candidate.
    QCOMPARE(TestFixture::value("PRAGMA journal_mode").toString(), QString("delete"));
    QVERIFY(safety != backup);
    // The safety copy holds the season as it was just before the restore. The team 'New' was added
    // after it, so it is in neither this file nor the backup.
    QCOMPARE(dumpFile(safety), changed);
    QCOMPARE(dumpFile(backup), saved);
}

// The folder is already full when the restore adds its safety copy, so the limit on kept backups
// presses on the very file being restored. Removing the oldest before reading it would lose the
// source.
void TestBackupRestore::theOldestOfTwentyBackupsCanBeRestored() {
    TestFixture fx;
    Seams seams;
    const QString folder = SeasonBackup::folder(fx.folder());
    QStringList rows;
    for (int i = 0; i < SeasonBackup::Kept; ++i) {
        // Backup names carry the time to the second, so each turn moves the clock on by one to
        // give a new name and a clear order. The lambda copies i, since the source stays set after
        // the loop variable is gone.
        Clock::setSource([i] { return fixedTime().addSecs(i); });
        QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES (?, 'A')",
                         {QString("Team %1").arg(i)})
                    .ok);
        {
            const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
            QVERIFY2(taken.ok(), qPrintable(taken.message()));
        }
        // Backup 0 holds one team, backup 1 two, and so on, so only a restore of the first one can
        // match these rows.
        if (i == 0)
            rows = dump(Db::main());
    }
    const QString oldest = SeasonBackup::list(folder).last().path;
    // The loop's last time is Kept - 1 seconds after fixedTime(). At 100 seconds the safety copy
    // is the newest as long as Kept is no more than 100.
    Clock::setSource([] { return fixedTime().addSecs(100); });
    const SeasonRestore::Restored restored =
        SeasonRestore::restoreInto(Db::main(), fx.databasePath(), oldest, folder);
    QVERIFY2(restored.ok(), qPrintable(restored.message()));
    QCOMPARE(dump(Db::main()), rows);
    // The safety copy joined the twenty; the oldest went only after it was restored.
    QCOMPARE(SeasonBackup::list(folder).size(), SeasonBackup::Kept);
    QVERIFY(!QFileInfo::exists(oldest));
}

// A backup made before the program kept a trail of the placings.
void TestBackupRestore::backupWithoutTheTrailIsRestoredAndGivenIt() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(5, 3, &why), qPrintable(why));
    {
        const SeasonBackup::Taken taken =
            SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(fx.folder()));
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
    }
    const QString backup = newestBackup(fx.folder());
    // The table is dropped from the backup itself, and the season keeps its own.
    onFile(backup, {"DROP TABLE TblPlacingChange"});
    const QStringList saved = dumpFile(backup);
    // dumpFile() writes an "unreadable" line for a table it cannot read. Finding it proves that
    // the drop worked, and the line is needed again for the comparison at the end.
    QVERIFY(saved.join('\n').contains("TblPlacingChange|unreadable"));
    changeSeason();
    // A trail row in the season makes the empty trail after the restore mean something: without
    // it, rows left behind from the replaced season would go unnoticed.
    QVERIFY(Db::exec("INSERT INTO TblPlacingChange (Week, Ring, ClassNumber, Place, Action) "
                     "VALUES (1, 1, 1, 1, 'save')")
                .ok);

    // A missing trail is accepted, unlike a missing TblPlacing, which unfitCandidatesAreRefused()
    // expects to be refused.
    QVERIFY(SeasonRestore::inspect(backup, fx.databasePath()).ok());
    const SeasonRestore::Restored done = SeasonRestore::restoreInto(
        Db::main(), fx.databasePath(), backup, SeasonBackup::folder(fx.folder()));
    QVERIFY2(done.ok(), qPrintable(done.message()));
    QStringList restored = dump(Db::main());
    // This rules out both trail rows and the "unreadable" line. The count below needs it, because
    // an empty result would also turn into 0.
    QVERIFY(!restored.join('\n').contains("TblPlacingChange|"));
    QCOMPARE(Db::read("SELECT count(*) FROM TblPlacingChange").rows.value(0).value(0).toInt(), 0);
    // The trail table is the one allowed difference: it exists now, so its "unreadable" line is
    // gone. Putting the line back lets everything else be compared exactly, and sorting both lists
    // makes its position irrelevant.
    restored << saved.filter("TblPlacingChange|unreadable");
    restored.sort();
    QStringList expected = saved;
    expected.sort();
    QCOMPARE(restored, expected);
}

// The kind selects how the test builds its candidate, and why is a part of the expected refusal,
// matched with contains(). The write-ahead row can therefore stop in the middle of the sentence.
void TestBackupRestore::unfitCandidatesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("text file") << "text"
                               << "is not a season file: it is not a database.";
    QTest::newRow("another program's file") << "other"
                                            << "is not a season file: it has no table TblClass.";
    QTest::newRow("season file missing a table")
        << "no table"
        << "is not a season file: it has no table TblPlacing.";
    QTest::newRow("season file missing a column")
        << "no column"
        << "is not a season file: its table TblTeam has no column Division.";
    QTest::newRow("write-ahead file") << "wal"
                                      << "is kept in write-ahead mode";
    QTest::newRow("damaged file") << "damaged"
                                  << "is damaged.";
    // Found by the full check only: the quick one does not read the index against its table.
    QTest::newRow("index that no longer matches its table") << "stale index"
                                                            << "is damaged.";
    QTest::newRow("no file") << "missing"
                             << "does not exist.";
    QTest::newRow("the season file") << "season"
                                     << "is the season file itself.";
    QTest::newRow("the season file by a link") << "link"
                                               << "is the season file itself.";
}

// Builds one unfit candidate, records the season and the candidate's folder, then tries both
// inspect() and restoreInto(). Both must refuse with the same text and leave everything recorded
// as it was.
void TestBackupRestore::unfitCandidatesAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    TestFixture fx;
    Seams seams;
    QString failed;
    QVERIFY2(seed(3, 3, &failed), qPrintable(failed));
    // The candidate gets a folder away from the season, so the file listing below shows any side
    // file that opening it might leave.
    QTemporaryDir other;
    const QString candidate = QDir(other.path()).filePath("candidate.mdb");
    const QString season = fx.databasePath();
    if (kind == "text") {
        writeFile(candidate, "Team,Division\nOakwood,B\n");
    } else if (kind == "other") {
        // A sound SQLite database, so it gets past the check that stops the text file and is
        // refused for its tables.
        onFile(candidate, {"CREATE TABLE Customers (Id INTEGER, Name TEXT)",
                           "INSERT INTO Customers VALUES (1, 'Ann')"});
    } else if (kind == "no table" || kind == "no column" || kind == "wal" || kind == "damaged" ||
               kind == "stale index") {
        // copy() returns an empty string on success. These five kinds start as a true copy of the
        // season and get one flaw each, so the refusal can come only from that flaw.
        QCOMPARE(SeasonBackup::copy(Db::main(), candidate), QString());
        if (kind == "no table")
            onFile(candidate, {"DROP TABLE TblPlacing"});
        if (kind == "no column")
            onFile(candidate, {"DROP TABLE TblTeam", "CREATE TABLE TblTeam (TeamCode INTEGER, "
                                                     "TeamName TEXT)"});
        // The journal mode is stored in the file, so it outlasts the connection that set it. The
        // DELETE makes a real write in that mode.
        if (kind == "wal")
            onFile(candidate, {"PRAGMA journal_mode = WAL", "DELETE FROM TblPlacing"});
        if (kind == "stale index") {
            // The index is built from team names, then its stored definition is changed to
            // Division. The next connection reads the new definition over the old entries, so
            // index and table disagree. SQLite refuses updates to sqlite_master unless
            // writable_schema is on.
            onFile(candidate,
                   {"CREATE INDEX TeamByName ON TblTeam (TeamName)", "PRAGMA writable_schema = ON",
                    "UPDATE sqlite_master SET sql = 'CREATE INDEX TeamByName ON "
                    "TblTeam (Division)' WHERE name = 'TeamByName'",
                    "PRAGMA writable_schema = OFF"});
            // Guards the case itself: if the quick check found this fault too, the row would no
            // longer prove that inspect() runs the full one.
            QVERIFY(staleIndexPassesTheQuickCheck(candidate));
        }
        if (kind == "damaged") {
            // Overwrites the last 4096 bytes and keeps the length: in a file of 40960 bytes these
            // are offsets 36864 to 40959. The start of the file stays intact, so it still opens as
            // a database. The file must be at least 4096 bytes long.
            QByteArray data = bytes(candidate);
            for (int i = 0; i < 4096; ++i)
                data[data.size() - 4096 + i] = char(0xff);
            writeFile(candidate, data);
        }
    }
    // The kinds season, link and missing do not use candidate.mdb. Nothing is ever created at
    // gone.mdb.
    const QString path = kind == "season"    ? season
                         : kind == "link"    ? QDir(other.path()).filePath("season-link.mdb")
                         : kind == "missing" ? QDir(other.path()).filePath("gone.mdb")
                                             : candidate;
    if (kind == "link")
        QVERIFY(QFile::link(season, path));
    // Recorded after the candidate and the link are made and before the first inspect(), so a
    // change by either call below is noticed.
    const QStringList rows = dump(Db::main());
    const QStringList candidates = filesIn(other.path());
    const QByteArray candidateBytes = bytes(candidate);

    const SeasonRestore::Candidate c = SeasonRestore::inspect(path, season);
    QVERIFY(!c.ok());
    // The message names the path as it was given, in the platform's separators. For the link that
    // is the link's own path, not the season file it leads to.
    QVERIFY2(c.refusal.startsWith(QString("The file %1 ").arg(QDir::toNativeSeparators(path))),
             qPrintable(c.refusal));
    QVERIFY2(c.refusal.contains(why), qPrintable(c.refusal));
    // restoreInto() is called even though inspect() has refused: it must hold by itself, for a
    // caller that did not ask first.
    const SeasonRestore::Restored refused =
        SeasonRestore::restoreInto(Db::main(), season, path, SeasonBackup::folder(fx.folder()));
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), c.refusal);
    // Nothing changed: not the season, not its backups, not the candidate or its folder.
    QCOMPARE(dump(Db::main()), rows);
    // The backup folder was never created, so the refusal came before the safety copy was taken.
    QVERIFY(!QFileInfo::exists(SeasonBackup::folder(fx.folder())));
    QCOMPARE(filesIn(other.path()), candidates);
    QCOMPARE(bytes(candidate), candidateBytes);
}

void TestBackupRestore::backUpSeasonWritesTheChosenFile() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(4, 2, &why), qPrintable(why));
    // The target already holds text that is no database, so the dump compared at the end can come
    // only from a full replacement.
    const QString target = fx.path("copies/Season copy.mdb");
    QVERIFY(QDir().mkpath(fx.path("copies")));
    writeFile(target, "an older copy the user agreed to replace");
    QStringList asked;
    // Takes the place of the file dialog and records each caption, so the test can tell that the
    // user was asked exactly once. The lambda refers to asked and target, which must live until
    // the last click.
    FileChooser::setChooser([&](const FileChooser::Request& request) {
        asked << request.caption;
        return target;
    });
    auto* screen = new UtilitiesWindow;
    screen->show();
    auto* button = Ui::child<QPushButton>(screen, "CmdBackUpSeason");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Back Up Season..."));
    // A button placed outside the window would still answer click(), so its position is checked
    // separately.
    QVERIFY(screen->rect().contains(button->geometry()));
    button->click();
    QCOMPARE(asked, QStringList{"Back Up Season"});
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The season was backed up to " +
                                      QDir::toNativeSeparators(target) + "."});
    // The file is read back through its own dump rather than trusting the message box. No ".part"
    // file may remain beside it once the backup is complete.
    QCOMPARE(dumpFile(target), dump(Db::main()));
    QVERIFY(!QFileInfo::exists(target + ".part"));
}

// SQLite looks for a rollback journal beside the database, under the same name with "-journal"
// added. A backup written there would take the journal's place, so that name is refused like the
// season's own.
void TestBackupRestore::backUpSeasonNeverWritesOverTheSeason_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("the season file") << "ZELAZorozovod2006.mdb";
    QTest::newRow("its journal") << "ZELAZorozovod2006.mdb-journal";
}

void TestBackupRestore::backUpSeasonNeverWritesOverTheSeason() {
    QFETCH(QString, name);
    TestFixture fx;
    Seams seams;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    const QString target = fx.path(name);
    FileChooser::setChooser([&](const FileChooser::Request&) { return target; });
    // The listing from before the click catches a target or a partial file left in the season's
    // folder by the refused backup.
    const QStringList files = filesIn(fx.folder());
    auto* screen = new UtilitiesWindow;
    screen->show();
    QVERIFY(Ui::click(screen, "CmdBackUpSeason"));
    // Both rows expect the same text: it names the season file even when the journal was the
    // chosen target.
    QCOMPARE(Ui::boxes(),
             QStringList{"Hoofline|The backup could not be written.\nThe backup cannot be written "
                         "over the season file " +
                         QDir::toNativeSeparators(fx.databasePath()) + " or its journal."});
    QCOMPARE(filesIn(fx.folder()), files);
    QCOMPARE(TestFixture::value("SELECT TeamName FROM TblTeam").toString(), QString("Oakwood"));
}

// Walks through the whole window path: two real backups an hour apart and one unreadable file are
// listed, then a restore is tried with nothing chosen, with the answer no and with the answer yes.
void TestBackupRestore::restoreSeasonListsAndRestoresABackup() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(5, 3, &why), qPrintable(why));
    const QString folder = SeasonBackup::folder(fx.folder());
    // The trail's times are stored in UTC and listed in the station's time.
    const auto trailRow = [](const QDateTime& local, int ring, int classNumber) {
        TestFixture::exec("INSERT INTO TblPlacingChange (ChangedAt, Week, Ring, ClassNumber, "
                          "Place, RiderBefore, RiderAfter, Action, Station) VALUES (?, 1, ?, ?, "
                          "1, NULL, '100', 'save', 'OFFICE-1')",
                          {local.toUTC().toString(Qt::ISODate), ring, classNumber});
    };
    // A change on the day before the backup, so its row must show the date with the time. The
    // later backup's last change is from its own day and shows the time alone.
    trailRow(QDateTime(QDate(2026, 12, 17), QTime(16, 40)), 1, 1);
    {
        const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
    }
    const QStringList saved = dump(Db::main());
    // The first backup was taken at 09:30:12. Adding 3600 seconds puts the second at 10:30:12, so
    // the two get different names and a known order.
    Clock::setSource([] { return fixedTime().addSecs(3600); });
    changeSeason();
    // The newest row by its number, though an older one carries a later time.
    trailRow(QDateTime(QDate(2026, 12, 18), QTime(10, 5)), 2, 7);
    trailRow(QDateTime(QDate(2026, 12, 18), QTime(10, 25)), 1, 3);
    // The row of class 7 was inserted before that of class 3, so this update is what gives it the
    // higher number. The list must then show 10:05 and not 10:25.
    TestFixture::exec("UPDATE TblPlacingChange SET ChangeNumber = 9 WHERE ClassNumber = 7");
    {
        const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
    }
    // A properly named file one minute older than the first backup, with content that is no
    // database. It must be listed last, as "cannot be read", and not be dropped or spoil the other
    // rows.
    writeFile(QDir(folder).filePath(SeasonBackup::fileName(fixedTime().addSecs(-60))), "junk");

    auto* screen = new UtilitiesWindow;
    screen->show();
    QCOMPARE(screen->teamCount(), 6);
    auto* button = Ui::child<QPushButton>(screen, "CmdRestoreSeason");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Restore Season..."));
    // The list is modal, yet click() returns while it is open, which is what lets the test go on
    // to drive it.
    button->click();
    QWidget* list = Ui::window("FrmRestoreList");
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("Restore Season"));
    QVERIFY(list->isModal());
    auto* backups = Ui::child<QListWidget>(list, "LbBackups");
    QVERIFY(backups);
    QCOMPARE(Ui::items(backups),
             (QStringList{"Dec 18 10:30 - last placing change 10:05, class 7 ring 2    6 "
                          "teams, 14 riders, 8 placings",
                          "Dec 18 09:30 - last placing change Dec 17 16:40, class 1 ring 1    "
                          "5 teams, 15 riders, 8 placings",
                          "Dec 18 09:29    cannot be read"}));
    // Every row is shown whole, its counts too.
    QVERIFY2(backups->viewport()->width() >= backups->sizeHintForColumn(0),
             qPrintable(QString("%1 < %2")
                            .arg(backups->viewport()->width())
                            .arg(backups->sizeHintForColumn(0))));

    // Nothing chosen: told, and nothing happens.
    QVERIFY(Ui::click(list, "CmdRestore"));
    // Ui::boxes() gives the boxes shown since it was last read: this one is not counted again in
    // the size of 1 checked after the next click.
    QCOMPARE(Ui::boxes(),
             QStringList{"Hoofline|Choose a backup from the list, or another file, first."});
    // Row 1 is the 09:30 backup, taken before changeSeason(), so its content equals the dump in
    // saved.
    QVERIFY(Ui::choose(backups, 1));
    // No to the question: nothing is restored and nothing is backed up.
    Messages::queueAnswers({false});
    // The answer must be queued before the click, since the question comes up during it. The one
    // box is that question; a second would mean the restore had gone on.
    QVERIFY(Ui::click(list, "CmdRestore"));
    QCOMPARE(Ui::boxes().size(), 1);
    QVERIFY(Ui::window("FrmRestoreList"));
    QCOMPARE(screen->teamCount(), 6);
    // Two backups taken by the test and the junk file, which list() counts as well. A safety copy
    // would make it four.
    QCOMPARE(SeasonBackup::list(folder).size(), 3);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(list, "CmdRestore"));
    // The name comes from the clock at the first backup, 09:30:12 on Dec 18, 2026.
    const QString backup = QDir(folder).filePath("ZELAZorozovod2006-2026-12-18-093012.mdb");
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 2);
    // The question gives the counts of both seasons, so the user can see what is lost and what
    // comes back: 6 teams and 14 riders against 5 and 15.
    QCOMPARE(boxes[0], "Confirm Cancel|This will replace the current season (6 teams, 14 riders, "
                       "8 placings) with the season in " +
                           QDir::toNativeSeparators(backup) +
                           " (5 teams, 15 riders, 8 placings). The current season is backed up "
                           "first. Are you sure you want to continue?");
    QCOMPARE(boxes[1],
             "Hoofline|The season was restored from " + QDir::toNativeSeparators(backup) + ".");
    Ui::settle();
    QVERIFY(!Ui::window("FrmRestoreList"));
    QCOMPARE(dump(Db::main()), saved);
    // The screen's list was read again, and the reporting connection sees the restored rows.
    QCOMPARE(screen->teamCount(), 5);
    QCOMPARE(Ui::child<QLabel>(screen, "LblTeamArray_1")->text(), QString("Team 1 (A)"));
    // Label 6 belonged to the team 'Late'. It must be gone, not just left with its old text.
    QVERIFY(!Ui::get<QLabel>(screen, "LblTeamArray_6"));
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblTeam", {},
                                ReportConnection::instance().database())
                 .toInt(),
             5);
    // The season as it was before is the newest backup now.
    QCOMPARE(SeasonBackup::list(folder).size(), 4);
}

void TestBackupRestore::restoreSeasonRefusesAnotherFileAndChangesNothing() {
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(2, 2, &why), qPrintable(why));
    const QStringList rows = dump(Db::main());
    const QString notes = fx.path("notes.mdb");
    writeFile(notes, "just notes");
    FileChooser::setChooser([&](const FileChooser::Request&) { return notes; });
    auto* screen = new UtilitiesWindow;
    screen->show();
    QVERIFY(Ui::click(screen, "CmdRestoreSeason"));
    QWidget* list = Ui::window("FrmRestoreList");
    QVERIFY(list);
    // No backup has been taken in this fixture, so the list is empty. Another file can still be
    // chosen without a selected row.
    QVERIFY(Ui::items(Ui::child<QListWidget>(list, "LbBackups")).isEmpty());
    QVERIFY(Ui::click(list, "CmdOtherFile"));
    // The refusal is the same sentence that inspect() gives for a text file, followed by a line
    // saying that nothing was changed.
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The file " + QDir::toNativeSeparators(notes) +
                                      " is not a season file: it is not a database.\nNothing was "
                                      "changed."});
    // The list stays open after a refusal, so the user can choose something else. Cancel then
    // closes it.
    QVERIFY(Ui::window("FrmRestoreList"));
    QVERIFY(Ui::click(list, "CmdCancel"));
    Ui::settle();
    QVERIFY(!Ui::window("FrmRestoreList"));
    QCOMPARE(dump(Db::main()), rows);
    // Neither opening the list nor the refused file may create the backup folder.
    QVERIFY(!QFileInfo::exists(SeasonBackup::folder(fx.folder())));
}

// The column is the answer to the first question, the one about closing the forms.
void TestBackupRestore::restoreClosesTheOpenFormsOnlyAfterAsking_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("closed, then restored") << true;
    QTest::newRow("kept open: nothing restored") << false;
}

// An open placings form read its rows before the restore; its Submit afterwards would write
// them over the restored placings. So it closes first, after asking, or nothing is restored.
void TestBackupRestore::restoreClosesTheOpenFormsOnlyAfterAsking() {
    QFETCH(bool, close);
    TestFixture fx;
    Seams seams;
    QString why;
    QVERIFY2(seed(5, 3, &why), qPrintable(why));
    const QString folder = SeasonBackup::folder(fx.folder());
    {
        const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
        QVERIFY2(taken.ok(), qPrintable(taken.message()));
    }
    const QStringList saved = dump(Db::main());
    Clock::setSource([] { return fixedTime().addSecs(3600); });
    changeSeason();
    const QStringList changed = dump(Db::main());

    // The form is opened after changeSeason(), so it holds the rows that the restore will replace.
    // QPointer turns null when the form is deleted, which is how the end of the test tells deleted
    // from merely hidden.
    QPointer<PlacingsForm> placings = new PlacingsForm({.meet = 1, .ring = 1, .classNumber = 1});
    placings->show();
    // Rider 103 is still in the season at this point, whereas changeSeason() has deleted 104.
    const RiderForm::Stored stored = RiderForm::read("103");
    QVERIFY(stored.ok() && stored.rider);
    QPointer<RiderForm> rider = RiderForm::open(*stored.rider);
    rider->show();
    auto* screen = new UtilitiesWindow;
    screen->show();
    QVERIFY(Ui::click(screen, "CmdRestoreSeason"));
    QWidget* list = Ui::window("FrmRestoreList");
    QVERIFY(list);
    QVERIFY(Ui::choose(Ui::child<QListWidget>(list, "LbBackups"), 0));
    // The first answer is for closing the forms, the second for replacing the season. With close
    // false the second question is never reached, as the single box checked below shows.
    Messages::queueAnswers({close, true});
    QVERIFY(Ui::click(list, "CmdRestore"));
    const QStringList boxes = Ui::boxes();
    QVERIFY(!boxes.isEmpty());
    // The question names each form with its own class or rider, so the user knows which unsaved
    // work would be lost.
    QCOMPARE(boxes[0], QString("Confirm Cancel|These windows hold rows read from the season and "
                               "must close before the season is restored. What is chosen or "
                               "typed in them and not saved will be lost:\n\n"
                               "- Class Placings: the places chosen for class 1 in ring 1 at "
                               "meet 1\n- Rider Edit Form: the changes to rider 103\n\n"
                               "Close them and go on?"));
    Ui::settle();
    // After a no, both forms and the list stay open and the season keeps its changed rows, so the
    // user can save first and try again.
    if (!close) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY(placings && placings->isVisible());
        QVERIFY(rider && rider->isVisible());
        QVERIFY(Ui::window("FrmRestoreList"));
        QCOMPARE(dump(Db::main()), changed);
        return;
    }
    // In order: the question about the forms, the question about replacing the season, and the
    // report. Asking about the forms first means that a no there ends it before anything is
    // replaced.
    QCOMPARE(boxes.size(), 3);
    QVERIFY(boxes[1].startsWith("Confirm Cancel|This will replace the current season"));
    QVERIFY(boxes[2].startsWith("Hoofline|The season was restored from "));
    QVERIFY(!placings);
    QVERIFY(!rider);
    QCOMPARE(dump(Db::main()), saved);
}

QTEST_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
