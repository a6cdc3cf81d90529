#include "ExportFixture.h"

#include "app/Globals.h"
#include "data/Cls_Db_Manager.h"
#include "export/ExportListLayout.h"
#include "export/ExportPath.h"
#include "export/ExportWriter.h"

#include <QDir>
#include <QSqlDatabase>
#include <QtTest>

namespace {

using ExportWriter::Status;

// The rows of a table of the export file in the order they were written.
QStringList written(const QString& file, const QString& table, const QString& columns) {
    return ExportFixture::sqlite(file,
                                 QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table));
}

const QString TeamColumns = "TeamCode, TeamName, Division";
const QString CoachColumns = "FirstName, LastName, Position, TeamCode, CoachCode";
const QString RiderColumns = "FirstName, LastName, TeamCode, RiderNumber";

ExportWriter::Outcome writeAsked(const QString& path, const QList<int>& teams, bool answer,
                                 int* asked) {
    return ExportWriter::write(path, teams, [answer, asked] {
        ++*asked;
        return answer;
    });
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    // The export file
    void emptyExportHasTheThreeTablesOnly();
    void exportFileRefuses_data();
    void exportFileRefuses();
    void teamsGoInListOrderWithTheirCoachesAndRiders();
    void teamWithoutCoachesOrRidersGoesAlone();
    void existingFileIsReplacedOnlyWhenAllowed_data();
    void existingFileIsReplacedOnlyWhenAllowed();
    void targetThatCannotBeWritten_data();
    void targetThatCannotBeWritten();
    void refusedRowLeavesNoFileBehind();
    void fileNameKeepsToTheChosenFolder_data();
    void fileNameKeepsToTheChosenFolder();

    // The list layout
    void listLayout_data();
    void listLayout();
};

// --- the export file ---

void TestExport::emptyExportHasTheThreeTablesOnly() {
    ExportFixture fx;
    fx.addTeams(2);
    const ExportWriter::Outcome out = ExportWriter::write(fx.exportPath(), {}, {});
    QCOMPARE(out.status, Status::Written);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});

    const QString file = fx.exportPath();
    QCOMPARE(ExportFixture::sqlite(file, "PRAGMA integrity_check"), QStringList{"ok"});
    QCOMPARE(ExportFixture::sqlite(file, "SELECT type || ' ' || name FROM sqlite_master "
                                         "WHERE type <> 'index' ORDER BY rowid"),
             QStringList({"table TblCoach", "table TblPerson", "table TblTeam"}));
    // name, declared type, not null, part of the key
    const QString columns = "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                            "FROM pragma_table_info('%1') ORDER BY cid";
    QCOMPARE(ExportFixture::sqlite(file, columns.arg("TblCoach")),
             QStringList({"FirstName VARCHAR(50) 0 0", "LastName VARCHAR(50) 0 0",
                          "Position VARCHAR(50) 0 0", "TeamCode INT 0 0", "CoachCode INT 1 1"}));
    QCOMPARE(ExportFixture::sqlite(file, columns.arg("TblPerson")),
             QStringList({"FirstName VARCHAR(50) 0 0", "LastName VARCHAR(50) 0 0",
                          "TeamCode INT 0 0", "RiderNumber VARCHAR(3) 1 1"}));
    QCOMPARE(
        ExportFixture::sqlite(file, columns.arg("TblTeam")),
        QStringList({"TeamCode INT 1 1", "TeamName VARCHAR(50) 0 0", "Division VARCHAR(1) 0 0"}));
    QCOMPARE(ExportFixture::sqlite(file, "SELECT (SELECT count(*) FROM TblCoach) || ' ' || "
                                         "(SELECT count(*) FROM TblPerson) || ' ' || "
                                         "(SELECT count(*) FROM TblTeam)"),
             QStringList{"0 0 0"});
    // Another program reads the file without the season's name collation.
    QVERIFY(!ExportFixture::sqlite(file, "SELECT group_concat(sql) FROM sqlite_master")
                 .join(' ')
                 .contains("COLLATE"));
}

void TestExport::exportFileRefuses_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");
    QTest::newRow("whole team") << "INSERT INTO TblTeam VALUES (5, 'Oakwood', 'B')" << false;
    QTest::newRow("team without code")
        << "INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')" << true;
    QTest::newRow("coach without code")
        << "INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) "
           "VALUES ('Ann', 'Lee', 'Head Coach', 5)"
        << true;
    QTest::newRow("rider without number")
        << "INSERT INTO TblPerson (FirstName, LastName, TeamCode) VALUES ('Ann', 'Lee', 5)" << true;
    QTest::newRow("empty team name") << "INSERT INTO TblTeam VALUES (5, '', 'B')" << true;
    QTest::newRow("two-letter division")
        << "INSERT INTO TblTeam VALUES (5, 'Oakwood', 'BB')" << true;
    QTest::newRow("four-character rider")
        << "INSERT INTO TblPerson VALUES ('Ann', 'Lee', 5, '1234')" << true;
    QTest::newRow("code as text") << "INSERT INTO TblTeam VALUES ('five', 'Oakwood', 'B')" << true;
    QTest::newRow("code beyond 32 bits")
        << "INSERT INTO TblTeam VALUES (2147483648, 'Oakwood', 'B')" << true;
    QTest::newRow("same coach twice") << "INSERT INTO TblCoach VALUES ('A', 'B', 'C', 1, 9); "
                                         "INSERT INTO TblCoach VALUES ('D', 'E', 'F', 1, 9)"
                                      << true;
    QTest::newRow("unknown fields left empty")
        << "INSERT INTO TblCoach (CoachCode) VALUES (9)" << false;
}

void TestExport::exportFileRefuses() {
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    ExportFixture fx;
    QCOMPARE(ExportWriter::write(fx.exportPath(), {}, {}).status, Status::Written);
    const QStringList out = ExportFixture::sqlite(fx.exportPath(), statement);
    QCOMPARE(!out.isEmpty() && out.first().startsWith("error:"), refused);
}

void TestExport::teamsGoInListOrderWithTheirCoachesAndRiders() {
    ExportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    const int gone = fx.addTeam("Gone", "A");
    const int birch = fx.addTeam("Birch Hill", "A");
    const int other = fx.addTeam("Other", "C");
    RosterFixture::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {gone});
    // Coach codes interleave between the teams; within a team they go by code.
    const int c1 = fx.addCoach(oakwood, "Olga", "Vance", "Head Coach");
    const int c2 = fx.addCoach(birch, "Bea", "Stone", "Head Coach");
    const int c3 = fx.addCoach(oakwood, "Otto", "Reed", "Assistant Coach");
    fx.addCoach(other, "Xena", "Other", "Head Coach");
    RosterFixture::exec("UPDATE TblCoach SET Address = 'Elm 4', Email = 'o@v.example' "
                        "WHERE CoachCode = ?",
                        {c1});
    fx.addRider("9", "Nina", "Nine", oakwood);
    fx.addRider("10", "Tom", "Ten", oakwood);
    fx.addRider("B1", "Bo", "Birch", birch);
    fx.addRider("X", "Xavier", "Other", other);
    const QStringList connections = QSqlDatabase::connectionNames();

    // The list shows Birch Hill (A) before Oakwood (B).
    QCOMPARE(ExportWriter::write(fx.exportPath(), {birch, oakwood}, {}).status, Status::Written);

    const QString file = fx.exportPath();
    const QString b = QString::number(birch), o = QString::number(oakwood);
    QCOMPARE(written(file, "TblTeam", TeamColumns),
             QStringList({b + "|Birch Hill|A", o + "|Oakwood|B"}));
    QCOMPARE(written(file, "TblCoach", CoachColumns),
             QStringList({QString("Bea|Stone|Head Coach|%1|%2").arg(b).arg(c2),
                          QString("Olga|Vance|Head Coach|%1|%2").arg(o).arg(c1),
                          QString("Otto|Reed|Assistant Coach|%1|%2").arg(o).arg(c3)}));
    // Rider numbers in exact text order: "10" before "9".
    QCOMPARE(
        written(file, "TblPerson", RiderColumns),
        QStringList({"Bo|Birch|" + b + "|B1", "Tom|Ten|" + o + "|10", "Nina|Nine|" + o + "|9"}));
    // Written on a connection of its own, which is gone; the season's file is as it was.
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblTeam"), 3);
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblCoach WHERE Address = 'Elm 4'"), 1);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
}

void TestExport::teamWithoutCoachesOrRidersGoesAlone() {
    ExportFixture fx;
    const int lonely = fx.addTeam("Lonely Acres", "D");
    const int busy = fx.addTeam("Busy", "A");
    fx.addCoach(busy, "Ann", "Lee", "Head Coach");
    fx.addRider("1", "Ben", "Cole", busy);
    QCOMPARE(ExportWriter::write(fx.exportPath(), {lonely}, {}).status, Status::Written);
    QCOMPARE(written(fx.exportPath(), "TblTeam", TeamColumns),
             QStringList{QString::number(lonely) + "|Lonely Acres|D"});
    QCOMPARE(written(fx.exportPath(), "TblCoach", CoachColumns), QStringList());
    QCOMPARE(written(fx.exportPath(), "TblPerson", RiderColumns), QStringList());
}

void TestExport::existingFileIsReplacedOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the old file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestExport::existingFileIsReplacedOnlyWhenAllowed() {
    QFETCH(bool, answer);
    ExportFixture fx;
    const int team = fx.addTeam("Oakwood", "B");
    QCOMPARE(ExportWriter::write(fx.exportPath(), {}, {}).status, Status::Written);
    const QByteArray old = ExportFixture::bytes(fx.exportPath());

    int asked = 0;
    const ExportWriter::Outcome out = writeAsked(fx.exportPath(), {team}, answer, &asked);
    QCOMPARE(asked, 1);
    QCOMPARE(out.status, answer ? Status::Written : Status::Declined);
    QCOMPARE(out.error, QString());
    if (answer)
        QCOMPARE(written(fx.exportPath(), "TblTeam", "TeamName"), QStringList{"Oakwood"});
    else
        QCOMPARE(ExportFixture::bytes(fx.exportPath()), old);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
}

void TestExport::targetThatCannotBeWritten_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder stands at the file's path") << "folder at path"
                                                        << "A folder stands";
    QTest::newRow("the chosen folder is a file") << "folder is a file"
                                                 << "cannot be written";
    QTest::newRow("the chosen folder is gone") << "folder missing"
                                               << "cannot be written";
}

void TestExport::targetThatCannotBeWritten() {
    QFETCH(QString, setUp);
    QFETCH(QString, reason);
    ExportFixture fx;
    const int team = fx.addTeam("Oakwood", "B");
    QString folder = fx.exportFolder();
    if (setUp == "folder at path") {
        QVERIFY(QDir().mkpath(QDir(fx.exportPath()).filePath("inside")));
    } else if (setUp == "folder is a file") {
        folder = fx.path("plain-file");
        QVERIFY(ExportFixture::writeFile(folder, "not a folder"));
    } else {
        folder = fx.path("no-such-folder");
    }
    const QStringList before = ExportFixture::filesIn(fx.folder());

    int asked = 0;
    const QString path = ExportPath::inFolder(folder, Global::DistrictNum);
    const ExportWriter::Outcome out = writeAsked(path, {team}, true, &asked);
    QCOMPARE(out.status, Status::Failed);
    QVERIFY2(out.error.contains(reason), qPrintable(out.error));
    QCOMPARE(asked, 0); // a folder is never offered for overwriting
    QCOMPARE(ExportFixture::filesIn(fx.folder()), before);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()),
             setUp == "folder at path" ? QStringList{"District7-2006.mdb"} : QStringList());
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblTeam"), 1);
}

void TestExport::refusedRowLeavesNoFileBehind() {
    ExportFixture fx;
    QVERIFY(ExportFixture::writeFile(fx.exportPath(), "the old export"));
    {
        Cls_Db_Manager manager;
        QVERIFY(manager.Build_Export_Database(fx.exportPath(), [] { return true; }));
        QVERIFY(manager.Open_DB_Connection(fx.exportPath()));
        QVERIFY(manager.Export_Team(1, "Oakwood", "B"));
        QVERIFY(manager.Export_Person("Ann", "Lee", 1, "12"));
        // The same rider number twice, as a damaged season could hold it.
        QVERIFY(!manager.Export_Person("Ben", "Cole", 1, "12"));
        QVERIFY2(manager.lastError().contains("UNIQUE"), qPrintable(manager.lastError()));
        QVERIFY(!manager.Close_DB_Connection());
    }
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
    QCOMPARE(ExportFixture::bytes(fx.exportPath()), QByteArray("the old export"));

    // A manager that goes before it closes the file leaves nothing either.
    QFile::remove(fx.exportPath());
    {
        Cls_Db_Manager manager;
        QVERIFY(manager.Build_Export_Database(fx.exportPath(), {}));
        QVERIFY(manager.Open_DB_Connection(fx.exportPath()));
        QVERIFY(manager.Export_Team(1, "Oakwood", "B"));
        // Only the temporary file and its journal while it is written: nothing looks whole.
        const QStringList during = ExportFixture::filesIn(fx.exportFolder());
        QVERIFY(!during.isEmpty());
        for (const QString& name : during)
            QVERIFY2(name.startsWith("District7-2006.mdb.") && name.contains(".part"),
                     qPrintable(name));
    }
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList());
}

void TestExport::fileNameKeepsToTheChosenFolder_data() {
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "7"
                           << "District7-2006.mdb";
    QTest::newRow("letters and spaces") << "North 3"
                                        << "DistrictNorth 3-2006.mdb";
    QTest::newRow("climbing out") << "../x/.."
                                  << "District__x__-2006.mdb";
    QTest::newRow("backslashes") << "..\\..\\up"
                                 << "District____up-2006.mdb";
    QTest::newRow("characters a name cannot hold") << "a:*?\"<>|b"
                                                   << "Districta_______b-2006.mdb";
    QTest::newRow("control character") << QString("7\n") << "District7_-2006.mdb";
    QTest::newRow("dots alone") << "..."
                                << "District_.-2006.mdb";
    QTest::newRow("empty") << ""
                           << "District-2006.mdb";
}

void TestExport::fileNameKeepsToTheChosenFolder() {
    QFETCH(QString, district);
    QFETCH(QString, name);
    QCOMPARE(ExportPath::fileName(district), name);
    QCOMPARE(ExportPath::inFolder("/", district), "/" + name);
    const QString path = ExportPath::inFolder("/tmp/exports", district);
    QCOMPARE(QFileInfo(path).absolutePath(), QString("/tmp/exports"));
}

// --- the list layout ---

void TestExport::listLayout_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("no teams") << 0 << 0 << 0 << false << 1 << 0;
    QTest::newRow("five teams") << 5 << 0 << 0 << false << 1 << 5;
    QTest::newRow("ten teams fit") << 10 << 0 << 0 << false << 1 << 10;
    QTest::newRow("eleven scroll") << 11 << 0 << 1 << true << 1 << 10;
    QTest::newRow("twelve at the top") << 12 << 0 << 2 << true << 1 << 10;
    QTest::newRow("twelve scrolled by 2") << 12 << 2 << 2 << true << 3 << 12;
    QTest::newRow("300 scrolled by 145") << 300 << 145 << 290 << true << 146 << 155;
    QTest::newRow("300 at the end") << 300 << 290 << 290 << true << 291 << 300;
}

void TestExport::listLayout() {
    QFETCH(int, teams);
    QFETCH(int, scroll);
    QFETCH(int, maximum);
    QFETCH(bool, enabled);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(ExportListLayout::scrollMaximum(teams), maximum);
    QCOMPARE(ExportListLayout::scrollEnabled(teams), enabled);
    QCOMPARE(ExportListLayout::firstVisible(teams, scroll), first);
    QCOMPARE(ExportListLayout::lastVisible(teams, scroll), last);

    const QList<ExportListLayout::Row> rows = ExportListLayout::rows(teams, scroll);
    QCOMPARE(rows.size(), teams);
    int top = 1300;
    for (int i = 1; i <= teams; ++i) {
        const ExportListLayout::Row& row = rows[i - 1];
        QCOMPARE(row.visible, i >= first && i <= last);
        if (row.visible) {
            QCOMPARE(row.top, top);
            top += 400;
        }
        QCOMPARE(ExportListLayout::row(teams, scroll, i).top, row.top);
    }
    QCOMPARE(top, 1300 + 400 * std::max(0, last - first + 1));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
