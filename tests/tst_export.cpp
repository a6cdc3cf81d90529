/*
 * Runs the team export at three levels: the writer that puts teams, coaches and riders into a
 * separate SQLite file, the layout arithmetic of the scrolling team list, and the window that lets
 * a user tick teams and choose a folder. The writer tests call ExportWriter or DatabaseBuilder
 * directly and read the result back through ExportFixture. The screen tests click real widgets,
 * with folder and yes/no answers set before the click that asks for them, because the question
 * comes up while that click is handled. After a click they check the file, the message boxes, and
 * whether the window went or stayed. The last part opens the screen from the main window and
 * follows control back to it.
 */
#include "AppFixture.h"
#include "ExportFixture.h"
#include "Ui.h"

#include "app/MainWindow.h"
#include "data/DatabaseBuilder.h"
#include "data/Globals.h"
#include "data/Twips.h"
#include "export/ExportListLayout.h"
#include "export/ExportPath.h"
#include "export/ExportWriter.h"
#include "export/UtilitiesWindow.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QtTest>

namespace {

using ExportWriter::Status;

// The rows of a table of the export file in the order they were written.
QStringList written(const QString& file, const QString& table, const QString& columns) {
    // Sorting by rowid gives insertion order because the keys are declared INT or VARCHAR and not
    // INTEGER, so SQLite keeps a rowid apart from the key. Were TeamCode an alias of the rowid,
    // this would sort by code and hide a wrong writing order. Each row comes back as one string
    // with its columns joined by "|".
    return ExportFixture::sqlite(file,
                                 QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table));
}

// These lists fix the order of the fields in the strings that the tests compare, such as
// "5|Oakwood|B" for a team. Changing an order here means changing the expected strings as well.
const QString TeamColumns = "TeamCode, TeamName, Division";
const QString CoachColumns = "FirstName, LastName, Position, TeamCode, CoachCode";
const QString RiderColumns = "FirstName, LastName, TeamCode, RiderNumber";

// Writes an export and counts through the pointer how often the writer asks to overwrite. The
// caller sets the counter to 0 first and keeps it alive for the call; the answer given is the same
// every time.
ExportWriter::Outcome writeAsked(const QString& path, const QList<int>& teams, bool answer,
                                 int* asked) {
    return ExportWriter::write(path, teams, [answer, asked] {
        ++*asked;
        return answer;
    });
}

// The index is the team's list number, counted from 1 and not changed by scrolling. Index 0
// belongs to the hidden design template, so loops over teams start at 1.
QLabel* teamLabel(QWidget* screen, int i) {
    return Ui::get<QLabel>(screen, QString("LblTeamArray_%1").arg(i));
}
QCheckBox* teamTick(QWidget* screen, int i) {
    return Ui::get<QCheckBox>(screen, QString("CbArray_%1").arg(i));
}
QScrollBar* scrollBar(QWidget* screen) {
    return Ui::get<QScrollBar>(screen, "TeamScroll");
}

// The list numbers of the rows shown, top to bottom.
QList<int> shownRows(UtilitiesWindow* screen) {
    // A row counts as shown only when its label and its tick box are both visible, so a row with
    // just one of them drops out and the comparison in the test fails.
    QList<int> shown;
    for (int i = 1; i <= screen->teamCount(); ++i)
        if (teamLabel(screen, i)->isVisible() && teamTick(screen, i)->isVisible())
            shown << i;
    // The loop collects by list number, which would look right even if the rows were drawn in the
    // wrong places. Sorting by the labels' y position makes the result the order seen on screen.
    std::sort(shown.begin(), shown.end(), [screen](int a, int b) {
        return teamLabel(screen, a)->y() < teamLabel(screen, b)->y();
    });
    return shown;
}

// Ticks as the user does, with a click on the box.
bool tick(QWidget* screen, int i) {
    // The result is the state after the click, not whether the click worked: a box that was
    // already ticked is cleared and gives false. A box scrolled out of view is not clicked and
    // gives false too, so a test must scroll to a row before ticking it.
    QCheckBox* box = teamTick(screen, i);
    if (!box || !box->isVisible())
        return false;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    return box->isChecked();
}

// Moves the scroll bar as a click on its arrow does, n steps down (negative: up).
void scrollBy(QWidget* screen, int steps) {
    // Each pass is one single step, and the bar holds its value within its range, so asking for
    // more steps than remain stops at the end. A count of 0 does nothing.
    for (int i = 0; i < std::abs(steps); ++i)
        scrollBar(screen)->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                   : QAbstractSlider::SliderSingleStepSub);
}

// Title and text are joined by "|" into one string. The text must match the message word for word,
// as the tests compare it whole.
const QString OverwriteBox = "File Overwrite Warning|A export file already exists at that "
                             "location. Would you like to overwrite it?";
const QString CancelBox = "Confirm Cancel|The teams ticked for export will not be exported. Are "
                          "you sure you want to cancel?";

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. Tests that touch files or windows build
// their own fixture as a local object, so the order of the slots carries no meaning.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void longTeamNamesKeepTheirEnds();
    void smallWheelStepsAddUpToARow();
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
    void folderChooserAsksAsTold();

    // The list layout
    void listLayout_data();
    void listLayout();

    // The screen
    void listsTeamsInDivisionAndNameOrder();
    void teamNamesShowAsTyped();
    void twelveTeamsScrolledByTwo();
    void tickSurvivesScrolling();
    void wheelAndKeysReachEveryTeam();
    void exportWritesTickedTeamsAndCloses();
    void noTeamTickedStillWritesTheFile();
    void cancelledFolderChoiceWritesNothing();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void districtWithPathCharactersStaysInFolder();
    void unwritableTargetIsTold();
    void noTeamsDisablesExport();
    void failedReadIsTold();
    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void everyWayOfClosingReturnsOnce_data();
    void everyWayOfClosingReturnsOnce();

    // From the main window
    void utilitiesLinkOpensTheExportAndGetsTheMainWindowBack();
};

// --- the export file ---

void TestExport::emptyExportHasTheThreeTablesOnly() {
    ExportFixture fx;
    fx.addTeams(2);
    // No file stands at the path yet, so there is nothing to ask and the question callback may be
    // empty. An empty team list is a valid request and still gives a complete file.
    const ExportWriter::Outcome out = ExportWriter::write(fx.exportPath(), {}, {});
    QCOMPARE(out.status, Status::Written);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});

    const QString file = fx.exportPath();
    QCOMPARE(ExportFixture::sqlite(file, "PRAGMA integrity_check"), QStringList{"ok"});
    // Indexes are left out because SQLite adds its own for keys that are not INTEGER PRIMARY KEY.
    // A view, a trigger or a fourth table would still show up and fail the comparison.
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
    // The statements themselves, as every export file has held them: other programs read the
    // file, so its tables stay exactly as they were.
    QCOMPARE(
        ExportFixture::sqlite(file, "SELECT sql FROM sqlite_master WHERE type = 'table' "
                                    "ORDER BY rowid"),
        QStringList(
            {"CREATE TABLE \"TblCoach\" (\"FirstName\" VARCHAR(50) CHECK (\"FirstName\" IS NULL OR "
             "(typeof(\"FirstName\") = 'text' AND length(\"FirstName\") BETWEEN 1 AND 50)), "
             "\"LastName\" VARCHAR(50) CHECK (\"LastName\" IS NULL OR (typeof(\"LastName\") = "
             "'text' AND length(\"LastName\") BETWEEN 1 AND 50)), "
             "\"Position\" VARCHAR(50) CHECK (\"Position\" IS NULL OR (typeof(\"Position\") = "
             "'text' AND length(\"Position\") BETWEEN 1 AND 50)), "
             "\"TeamCode\" INT CHECK (\"TeamCode\" IS NULL OR (typeof(\"TeamCode\") = 'integer' "
             "AND \"TeamCode\" BETWEEN -2147483648 AND 2147483647)), "
             "\"CoachCode\" INT NOT NULL CONSTRAINT \"PrimaryKey\" PRIMARY KEY CHECK "
             "(\"CoachCode\" IS NULL OR (typeof(\"CoachCode\") = 'integer' AND \"CoachCode\" "
             "BETWEEN -2147483648 AND 2147483647)))",
             "CREATE TABLE \"TblPerson\" (\"FirstName\" VARCHAR(50) CHECK (\"FirstName\" IS NULL "
             "OR (typeof(\"FirstName\") = 'text' AND length(\"FirstName\") BETWEEN 1 AND 50)), "
             "\"LastName\" VARCHAR(50) CHECK (\"LastName\" IS NULL OR (typeof(\"LastName\") = "
             "'text' AND length(\"LastName\") BETWEEN 1 AND 50)), "
             "\"TeamCode\" INT CHECK (\"TeamCode\" IS NULL OR (typeof(\"TeamCode\") = 'integer' "
             "AND \"TeamCode\" BETWEEN -2147483648 AND 2147483647)), "
             "\"RiderNumber\" VARCHAR(3) NOT NULL CONSTRAINT \"PrimaryKey\" PRIMARY KEY CHECK "
             "(\"RiderNumber\" IS NULL OR (typeof(\"RiderNumber\") = 'text' AND "
             "length(\"RiderNumber\") BETWEEN 1 AND 3)))",
             "CREATE TABLE \"TblTeam\" (\"TeamCode\" INT NOT NULL CONSTRAINT \"PrimaryKey\" "
             "PRIMARY KEY CHECK (\"TeamCode\" IS NULL OR (typeof(\"TeamCode\") = 'integer' AND "
             "\"TeamCode\" BETWEEN -2147483648 AND 2147483647)), "
             "\"TeamName\" VARCHAR(50) CHECK (\"TeamName\" IS NULL OR (typeof(\"TeamName\") = "
             "'text' AND length(\"TeamName\") BETWEEN 1 AND 50)), "
             "\"Division\" VARCHAR(1) CHECK (\"Division\" IS NULL OR (typeof(\"Division\") = "
             "'text' AND length(\"Division\") BETWEEN 1 AND 1)))"}));
    // The three counts are joined into one row, so "0 0 0" shows at once that a file without teams
    // holds no coaches or riders either.
    QCOMPARE(ExportFixture::sqlite(file, "SELECT (SELECT count(*) FROM TblCoach) || ' ' || "
                                         "(SELECT count(*) FROM TblPerson) || ' ' || "
                                         "(SELECT count(*) FROM TblTeam)"),
             QStringList{"0 0 0"});
    // Another program reads the file without the season's name collation.
    QVERIFY(!ExportFixture::sqlite(file, "SELECT group_concat(sql) FROM sqlite_master")
                 .join(' ')
                 .contains("COLLATE"));
}

// Each row is run against a freshly written, empty export file. The limits have to sit in the
// tables as constraints, because SQLite itself does not enforce a declared length such as
// VARCHAR(50) and would store text in an INT column.
void TestExport::exportFileRefuses_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");
    QTest::newRow("whole team") << "INSERT INTO TblTeam VALUES (5, 'Oakwood', 'B')" << false;
    // The missing code becomes NULL, which the CHECK lets through by its "IS NULL OR" part. NOT
    // NULL is what refuses the row: SQLite accepts NULL in a primary key that is not INTEGER
    // unless the column forbids it.
    QTest::newRow("team without code")
        << "INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')" << true;
    QTest::newRow("coach without code")
        << "INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) "
           "VALUES ('Ann', 'Lee', 'Head Coach', 5)"
        << true;
    QTest::newRow("rider without number")
        << "INSERT INTO TblPerson (FirstName, LastName, TeamCode) VALUES ('Ann', 'Lee', 5)" << true;
    // An empty string is not NULL, so it reaches the length test and fails it: 0 is not between 1
    // and 50. An unknown name must be left NULL.
    QTest::newRow("empty team name") << "INSERT INTO TblTeam VALUES (5, '', 'B')" << true;
    QTest::newRow("two-letter division")
        << "INSERT INTO TblTeam VALUES (5, 'Oakwood', 'BB')" << true;
    QTest::newRow("four-character rider")
        << "INSERT INTO TblPerson VALUES ('Ann', 'Lee', 5, '1234')" << true;
    // SQLite cannot turn 'five' into a number for the INT column and would keep it as text, so the
    // typeof test is what refuses it.
    QTest::newRow("code as text") << "INSERT INTO TblTeam VALUES ('five', 'Oakwood', 'B')" << true;
    // 2147483648 is one more than the largest 32-bit signed value. SQLite integers hold 64 bits,
    // so only the BETWEEN limit stops it.
    QTest::newRow("code beyond 32 bits")
        << "INSERT INTO TblTeam VALUES (2147483648, 'Oakwood', 'B')" << true;
    // The two coaches differ in every field but the code 9, so the refusal of the second can come
    // only from the key.
    QTest::newRow("same coach twice") << "INSERT INTO TblCoach VALUES ('A', 'B', 'C', 1, 9); "
                                         "INSERT INTO TblCoach VALUES ('D', 'E', 'F', 1, 9)"
                                      << true;
    // NULL passes the checks of the other columns, so a coach needs nothing but a code.
    QTest::newRow("unknown fields left empty")
        << "INSERT INTO TblCoach (CoachCode) VALUES (9)" << false;
}

void TestExport::exportFileRefuses() {
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    ExportFixture fx;
    QCOMPARE(ExportWriter::write(fx.exportPath(), {}, {}).status, Status::Written);
    // An accepted INSERT prints nothing and leaves the list empty, while a refused one gives a
    // line that starts with "error:". The emptiness test below must come first, since taking the
    // first entry of an empty list is not allowed.
    const QStringList out = ExportFixture::sqlite(fx.exportPath(), statement);
    QCOMPARE(!out.isEmpty() && out.first().startsWith("error:"), refused);
}

void TestExport::teamsGoInListOrderWithTheirCoachesAndRiders() {
    ExportFixture fx;
    // Oakwood is added before Birch Hill but is expected after it in the file. An export that
    // followed the order of adding instead of the list it was given would fail.
    const int oakwood = fx.addTeam("Oakwood", "B");
    const int gone = fx.addTeam("Gone", "A");
    const int birch = fx.addTeam("Birch Hill", "A");
    const int other = fx.addTeam("Other", "C");
    // Removing a team between the others leaves a gap in the table, so a team's code cannot be
    // mistaken for its place among the remaining rows.
    RosterFixture::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {gone});
    // Coach codes interleave between the teams; within a team they go by code.
    const int c1 = fx.addCoach(oakwood, "Olga", "Vance", "Head Coach");
    const int c2 = fx.addCoach(birch, "Bea", "Stone", "Head Coach");
    const int c3 = fx.addCoach(oakwood, "Otto", "Reed", "Assistant Coach");
    fx.addCoach(other, "Xena", "Other", "Head Coach");
    // The season keeps more about a coach than the export has columns for. The address is given
    // here so that the end of the test can check it is still in the season's table after the
    // write.
    RosterFixture::exec("UPDATE TblCoach SET Address = 'Elm 4', Email = 'o@v.example' "
                        "WHERE CoachCode = ?",
                        {c1});
    // Rider "9" goes in before "10", so neither the order of adding nor the order by number gives
    // the expected result. The rider and the coach of the team called Other must not appear in the
    // file at all, as that team is not in the list.
    fx.addRider("9", "Nina", "Nine", oakwood);
    fx.addRider("10", "Tom", "Ten", oakwood);
    fx.addRider("B1", "Bo", "Birch", birch);
    fx.addRider("X", "Xavier", "Other", other);
    // Noted before the write, so that a database connection left open by the writer shows up as an
    // extra name in the comparison below.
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
    // Four teams were added and one deleted, so 3 shows that exporting two of them took nothing
    // out of the season.
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblTeam"), 3);
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblCoach WHERE Address = 'Elm 4'"), 1);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
}

void TestExport::teamWithoutCoachesOrRidersGoesAlone() {
    ExportFixture fx;
    const int lonely = fx.addTeam("Lonely Acres", "D");
    // The second team has a coach and a rider but is not exported. Without it, empty coach and
    // rider tables would prove nothing about the choice by team.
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
    // The first file is a real export with no teams in it, so the presence of Oakwood afterwards
    // tells a replaced file from the old one.
    QCOMPARE(ExportWriter::write(fx.exportPath(), {}, {}).status, Status::Written);
    const QByteArray old = ExportFixture::bytes(fx.exportPath());

    int asked = 0;
    const ExportWriter::Outcome out = writeAsked(fx.exportPath(), {team}, answer, &asked);
    // Exactly one question is expected, whichever way it is answered.
    QCOMPARE(asked, 1);
    QCOMPARE(out.status, answer ? Status::Written : Status::Declined);
    // A "No" is reported through the status alone; the error text stays empty, so callers can tell
    // a refusal by the user from a failed write.
    QCOMPARE(out.error, QString());
    if (answer)
        QCOMPARE(written(fx.exportPath(), "TblTeam", "TeamName"), QStringList{"Oakwood"});
    else
        QCOMPARE(ExportFixture::bytes(fx.exportPath()), old);
    // Only the export's own name may remain in the folder, which also shows that no temporary file
    // outlives either answer.
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
}

// The first column selects the obstacle that the test builds, and the second is a fragment that
// the error text must contain. The set-up words must match those compared in the test: any other
// word falls through to the branch for a missing folder.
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
        // Creating the inner folder creates the one at the export's path too, and leaves it not
        // empty, so it cannot simply be removed as an empty folder could.
        QVERIFY(QDir().mkpath(QDir(fx.exportPath()).filePath("inside")));
    } else if (setUp == "folder is a file") {
        folder = fx.path("plain-file");
        QVERIFY(ExportFixture::writeFile(folder, "not a folder"));
    } else {
        folder = fx.path("no-such-folder");
    }
    // Listed after the obstacle is in place, so the comparison below shows only what the failed
    // write itself added or removed.
    const QStringList before = ExportFixture::filesIn(fx.folder());

    int asked = 0;
    const QString path = ExportPath::inFolder(folder, Global::districtNumber);
    // The answer is ready as "Yes", so the failure cannot be put down to a refused overwrite.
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
        // The builder is driven by hand here, in the order it needs: build the file, begin the
        // export, add rows, finish. The braces matter as well, since the folder is examined only
        // after the builder has been destroyed.
        DatabaseBuilder builder;
        QVERIFY(builder.buildExportDatabase(fx.exportPath(), [] { return true; }));
        QVERIFY(builder.beginExport(fx.exportPath()));
        QVERIFY(builder.exportTeam(1, "Oakwood", "B"));
        QVERIFY(builder.exportPerson("Ann", "Lee", 1, "12"));
        // The same rider number twice, as a damaged season could hold it.
        QVERIFY(!builder.exportPerson("Ben", "Cole", 1, "12"));
        QVERIFY2(builder.lastError().contains("UNIQUE"), qPrintable(builder.lastError()));
        // One refused row spoils the whole export. The rows accepted before it are not kept,
        // because a file lacking a rider would look complete to whoever reads it.
        QVERIFY(!builder.finishExport());
    }
    // The temporary file is gone and the old export has its former bytes, although overwriting had
    // been allowed. Permission alone does not touch the old file; only a successful finish
    // replaces it.
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
    QCOMPARE(ExportFixture::bytes(fx.exportPath()), QByteArray("the old export"));

    // A builder that goes before it closes the file leaves nothing either.
    QFile::remove(fx.exportPath());
    {
        DatabaseBuilder builder;
        QVERIFY(builder.buildExportDatabase(fx.exportPath(), {}));
        QVERIFY(builder.beginExport(fx.exportPath()));
        QVERIFY(builder.exportTeam(1, "Oakwood", "B"));
        // Only the temporary file and its journal while it is written: nothing looks whole.
        const QStringList during = ExportFixture::filesIn(fx.exportFolder());
        // An empty list would let the loop below pass without checking a single name.
        QVERIFY(!during.isEmpty());
        // The test looks for ".part" inside the name and not at its end, because SQLite names a
        // journal by adding a suffix to the name of the database file.
        for (const QString& name : during)
            QVERIFY2(name.startsWith("District7-2006.mdb.") && name.contains(".part"),
                     qPrintable(name));
    }
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList());
}

// Each row pairs a district with the file name it must give. Unwanted characters are replaced and
// not dropped, and ordinary letters, digits and spaces stay as they are.
void TestExport::fileNameKeepsToTheChosenFolder_data() {
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "7"
                           << "District7-2006.mdb";
    QTest::newRow("letters and spaces") << "North 3"
                                        << "DistrictNorth 3-2006.mdb";
    // A pair of dots becomes one underscore and so does each slash. "../x/.." therefore turns into
    // "_", "_", "x", "_", "_", which reads "__x__".
    QTest::newRow("climbing out") << "../x/.."
                                  << "District__x__-2006.mdb";
    // Backslashes are replaced on every platform, also where they are legal in a name. Two pairs
    // of dots and two backslashes give the four underscores before "up".
    QTest::newRow("backslashes") << "..\\..\\up"
                                 << "District____up-2006.mdb";
    // The seven characters between "a" and "b" each give one underscore, so the length of the name
    // is kept.
    QTest::newRow("characters a name cannot hold") << "a:*?\"<>|b"
                                                   << "Districta_______b-2006.mdb";
    QTest::newRow("control character") << QString("7\n") << "District7_-2006.mdb";
    // The first two dots form a pair and become one underscore; the third has no partner and
    // stays, giving "_.".
    QTest::newRow("dots alone") << "..."
                                << "District_.-2006.mdb";
    QTest::newRow("empty") << ""
                           << "District-2006.mdb";
}

void TestExport::fileNameKeepsToTheChosenFolder() {
    QFETCH(QString, district);
    QFETCH(QString, name);
    QCOMPARE(ExportPath::fileName(district), name);
    // The root folder already ends in a slash, and joining must not add a second one.
    QCOMPARE(ExportPath::inFolder("/", district), "/" + name);
    const QString path = ExportPath::inFolder("/tmp/exports", district);
    // Taking the folder back out of the finished path gives the chosen folder only if no separator
    // from the district survived in the name.
    QCOMPARE(QFileInfo(path).absolutePath(), QString("/tmp/exports"));
}

void TestExport::folderChooserAsksAsTold() {
    ExportFixture fx;
    QWidget owner;
    // The fixture answers in place of the folder dialog and records each request, so both the
    // result and the title and owner passed on can be checked.
    fx.answerFolder(fx.exportFolder());
    QCOMPARE(FileChooser::folder(&owner, "Where to?"), fx.exportFolder());
    QCOMPARE(fx.chooserCalls.size(), 1);
    QCOMPARE(fx.chooserCalls[0].title, QString("Where to?"));
    QCOMPARE(fx.chooserCalls[0].owner, &owner);
    // The folder is handed on as its full path, whatever the chooser gave.
    fx.answerFolder(QDir(fx.exportFolder()).filePath("sub/.."));
    QCOMPARE(FileChooser::folder(nullptr, QString()), fx.exportFolder());
    QCOMPARE(fx.chooserCalls[1].owner, nullptr);
    // An empty answer means the user cancelled. It has to stay empty: made into a full path, it
    // would become the current directory and the export would go there.
    fx.answerFolder(QString());
    QCOMPARE(FileChooser::folder(&owner, QString()), QString()); // cancelled
}

// --- the list layout ---

void TestExport::listLayout_data() {
    // Ten rows fit on the screen. The maximum is the number of teams less ten but at least 0, the
    // first row shown is the scroll value plus one, and the last is nine further on or the last
    // team if that comes sooner. For 300 teams scrolled by 145 that gives 290, 146 and 155.
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // With no teams the range is empty, written as first 1 and last 0. Its length, last - first +
    // 1, is then 0, and no loop over it runs.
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

    const QList<ExportListLayout::RowPlace> rows = ExportListLayout::rows(teams, scroll);
    QCOMPARE(rows.size(), teams);
    // Positions are in twips. The first row shown sits at 1300 and each further one 400 lower,
    // wherever in the list the showing starts.
    int top = 1300;
    for (int i = 1; i <= teams; ++i) {
        const ExportListLayout::RowPlace& row = rows[i - 1];
        QCOMPARE(row.visible, i >= first && i <= last);
        // Only shown rows move the expected position on. A hidden row that used up space would
        // push the first shown row down, away from 1300.
        if (row.visible) {
            QCOMPARE(row.top, top);
            top += 400;
        }
        // The lookup of a single row must agree with the full list, for hidden rows too.
        QCOMPARE(ExportListLayout::row(teams, scroll, i).top, row.top);
    }
    // Checks that the right number of rows was shown: ten rows end at 1300 + 4000 = 5300, and an
    // empty list leaves the value at 1300.
    QCOMPARE(top, 1300 + 400 * std::max(0, last - first + 1));
}

// --- the screen ---

void TestExport::listsTeamsInDivisionAndNameOrder() {
    ExportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    // The small initial is deliberate. By plain character codes "birch hill" would come after
    // "Cedar", so its first place shows that the list sorts without regard to case.
    const int birch = fx.addTeam("birch hill", "A");
    const int aspen = fx.addTeam("Aspen", "B");
    const int cedar = fx.addTeam("Cedar", "A");
    UtilitiesWindow* screen = fx.openUtilities();
    QCOMPARE(screen->windowTitle(), QString("Data Export Utility"));
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Data Export Utility"));
    QCOMPARE(screen->teamCount(), 4);
    const QStringList captions = {"birch hill (A)", "Cedar (A)", "Aspen (B)", "Oakwood (B)"};
    const QList<int> codes = {birch, cedar, aspen, oakwood};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(teamLabel(screen, i)->text(), captions[i - 1]);
        // The tag ties a tick box to its team by code. The list place cannot serve for that, since
        // the codes follow the order of adding and the places follow division and name.
        QCOMPARE(teamTick(screen, i)->property("tag").toString(), QString::number(codes[i - 1]));
        QVERIFY(!teamTick(screen, i)->isChecked());
        QCOMPARE(teamLabel(screen, i)->buddy(), teamTick(screen, i));
    }
    QCOMPARE(shownRows(screen), QList<int>({1, 2, 3, 4}));
    QVERIFY(!scrollBar(screen)->isEnabled());
    QVERIFY(Ui::get<QPushButton>(screen, "CmdExport")->isEnabled());
    // The design templates stay hidden.
    QVERIFY(!teamLabel(screen, 0)->isVisible());
    QVERIFY(!teamTick(screen, 0)->isVisible());
}

void TestExport::teamNamesShowAsTyped() {
    ExportFixture fx;
    // A name that looks like markup is still a name: its brackets show, nothing is styled.
    fx.addTeam("<b>Oak</b> & <i>Elm</i>", "B");
    UtilitiesWindow* screen = fx.openUtilities();
    QLabel* label = teamLabel(screen, 1);
    const QString caption = "<b>Oak</b> & <i>Elm</i> (B)";
    // The accessible name is read out and not drawn, so it carries the plain caption with a single
    // "&".
    QCOMPARE(teamTick(screen, 1)->accessibleName(), caption);
    // The label's "&" is doubled so its buddy takes no shortcut from it; all of it is drawn.
    QCOMPARE(label->text(), QString("<b>Oak</b> && <i>Elm</i> (B)"));
    // Drawn as rich text, the tags would vanish and the label would need less room than the full
    // caption. A wide enough size hint therefore shows that every character is drawn.
    QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(caption),
             "the name is drawn as rich text or loses its \"&\"");
}

void TestExport::twelveTeamsScrolledByTwo() {
    ExportFixture fx;
    fx.addTeams(12);
    UtilitiesWindow* screen = fx.openUtilities();
    QScrollBar* bar = scrollBar(screen);
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->minimum(), 0);
    // Twelve teams with room for ten leave two steps to scroll.
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(shownRows(screen), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    scrollBy(screen, 2);
    QCOMPARE(bar->value(), 2);
    QCOMPARE(shownRows(screen), QList<int>({3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int i = 3; i <= 12; ++i) {
        // With the list scrolled by 2, team 3 takes the first place at 1300 and team 12 the last
        // at 1300 + 400 * 9 = 4900. The sum is made in twips and then converted, so rounding to
        // pixels does not add up from row to row.
        const int top = 1300 + 400 * (i - 3);
        // The numbers are padded to two digits, so that sorting by name puts "Team 02" before
        // "Team 10" and the list number equals the number in the name.
        QCOMPARE(teamLabel(screen, i)->text(), QString("Team %1 (A)").arg(i, 2, 10, QChar('0')));
        QCOMPARE(teamLabel(screen, i)->pos(), QPoint(Twips::toPixels(2000), Twips::toPixels(top)));
        // The tick box sits 50 twips above the top of its label in each row.
        QCOMPARE(teamTick(screen, i)->pos(),
                 QPoint(Twips::toPixels(6300), Twips::toPixels(top - 50)));
    }

    scrollBy(screen, -1);
    QCOMPARE(shownRows(screen), QList<int>({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(teamLabel(screen, 2)->y(), Twips::toPixels(1300));
}

void TestExport::tickSurvivesScrolling() {
    ExportFixture fx;
    const QList<int> codes = fx.addTeams(12);
    UtilitiesWindow* screen = fx.openUtilities();
    // Teams 1 and 12 are never on screen together: one is ticked before the scrolling and the
    // other after it, so each is hidden while the other is shown.
    QVERIFY(tick(screen, 1));
    scrollBy(screen, 2);
    QVERIFY(!teamTick(screen, 1)->isVisible());
    QVERIFY(tick(screen, 12));
    scrollBy(screen, -2);
    QVERIFY(teamTick(screen, 1)->isVisible());
    QVERIFY(teamTick(screen, 1)->isChecked());
    QVERIFY(!teamTick(screen, 12)->isVisible());
    QVERIFY(teamTick(screen, 12)->isChecked());

    // The list is back at the top when Export is clicked, so team 12 is ticked but hidden. It must
    // be exported all the same.
    fx.answerFolder(fx.exportFolder());
    QVERIFY(Ui::click(screen, "CmdExport"));
    // List numbers start at 1 but the codes list at 0, so teams 1 and 12 are codes[0] and
    // codes[11].
    QCOMPARE(written(fx.exportPath(), "TblTeam", "TeamCode, TeamName"),
             QStringList({QString::number(codes[0]) + "|Team 01",
                          QString::number(codes[11]) + "|Team 12"}));
}

void TestExport::wheelAndKeysReachEveryTeam() {
    ExportFixture fx;
    fx.addTeams(12);
    UtilitiesWindow* screen = fx.openUtilities();
    // Keyboard focus exists only in an active window. Without the wait, the application's focus
    // widget could still be null when the Tab keys are sent.
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));

    // The wheel over a team scrolls the list, not only over the bar.
    QLabel* label = teamLabel(screen, 5);
    const QPoint at = label->geometry().center();
    // A vertical angle of -120 is one notch of an ordinary mouse wheel towards the user, which
    // must move the list by one row.
    QWheelEvent wheel(at, screen->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Labels leave the wheel to the window; a sent event is not passed up, so it goes to the
    // window at the label's place.
    QApplication::sendEvent(screen, &wheel);
    QCOMPARE(scrollBar(screen)->value(), 1);
    QCOMPARE(shownRows(screen).first(), 2);

    // Tab goes down the shown ticks, then to the bar, Export and Cancel.
    teamTick(screen, 2)->setFocus();
    for (int i = 3; i <= 11; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), teamTick(screen, i));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scrollBar(screen));
    // The key takes the bar from 1 to 2, its maximum, and so brings team 12 into view. The last
    // step of the test depends on this, because a hidden box cannot be given the focus.
    QTest::keyClick(scrollBar(screen), Qt::Key_Down);
    QCOMPARE(shownRows(screen).last(), 12);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("CmdExport"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("CmdCancel"));
    // Space ticks the team in focus.
    teamTick(screen, 12)->setFocus();
    QTest::keyClick(teamTick(screen, 12), Qt::Key_Space);
    QVERIFY(teamTick(screen, 12)->isChecked());
}

void TestExport::exportWritesTickedTeamsAndCloses() {
    ExportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    const int birch = fx.addTeam("Birch Hill", "A");
    // Cedar stays unticked and must be missing from the file.
    fx.addTeam("Cedar", "C");
    const int coach = fx.addCoach(oakwood, "Olga", "Vance", "Head Coach");
    fx.addRider("12", "Ann", "Lee", birch);
    // The QPointer turns null when the window is deleted. A plain pointer would dangle, and the
    // test could not ask whether the screen is gone.
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    QVERIFY(tick(screen, 1)); // Birch Hill (A)
    QVERIFY(tick(screen, 2)); // Oakwood (B)
    fx.answerFolder(fx.exportFolder());
    QVERIFY(Ui::click(screen, "CmdExport"));

    QCOMPARE(fx.chooserCalls.size(), 1);
    // The screen passes no title of its own, but names itself as the owner of the chooser.
    QCOMPARE(fx.chooserCalls[0].title, QString());
    QCOMPARE(fx.chooserCalls[0].owner, screen.data());
    const QString b = QString::number(birch), o = QString::number(oakwood);
    QCOMPARE(written(fx.exportPath(), "TblTeam", TeamColumns),
             QStringList({b + "|Birch Hill|A", o + "|Oakwood|B"}));
    QCOMPARE(written(fx.exportPath(), "TblCoach", CoachColumns),
             QStringList{QString("Olga|Vance|Head Coach|%1|%2").arg(o).arg(coach)});
    QCOMPARE(written(fx.exportPath(), "TblPerson", RiderColumns),
             QStringList{"Ann|Lee|" + b + "|12"});
    // A finished export says nothing and closes the screen.
    QCOMPARE(Ui::boxes(), QStringList());
    // The window is checked only after the events have settled, not straight after the click.
    Ui::settle();
    QVERIFY(!screen);
    // Comparing the whole list checks two things: that control returns once only, and that it
    // returns with the meet kept.
    QCOMPARE(fx.returns, QList<Activities::Return>{Activities::Return::KeepMeet});
}

void TestExport::noTeamTickedStillWritesTheFile() {
    ExportFixture fx;
    fx.addTeams(3);
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    fx.answerFolder(fx.exportFolder());
    QVERIFY(Ui::click(screen, "CmdExport"));
    // Nothing ticked is not an error: the file is written with its three tables and no rows, and
    // the screen closes as after any finished export.
    QCOMPARE(ExportFixture::sqlite(fx.exportPath(), "SELECT name FROM sqlite_master "
                                                    "WHERE type = 'table' ORDER BY rowid"),
             QStringList({"TblCoach", "TblPerson", "TblTeam"}));
    QCOMPARE(ExportFixture::sqlite(fx.exportPath(), "SELECT count(*) FROM TblTeam"),
             QStringList{"0"});
    Ui::settle();
    QVERIFY(!screen);
}

void TestExport::cancelledFolderChoiceWritesNothing() {
    ExportFixture fx;
    fx.addTeams(2);
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    QVERIFY(tick(screen, 1));
    QVERIFY(Ui::click(screen, "CmdExport")); // the chooser answers "cancelled"
    QCOMPARE(fx.chooserCalls.size(), 1);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList());
    Ui::settle();
    // The pointer is tested first, so that a screen closed by mistake fails the check and does not
    // crash the test.
    QVERIFY(screen && screen->isVisible());
    QVERIFY(teamTick(screen, 1)->isChecked());
    // No return is reported while the screen is still open.
    QCOMPARE(fx.returns, QList<Activities::Return>());
}

void TestExport::overwriteQuestion_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestExport::overwriteQuestion() {
    QFETCH(bool, answer);
    ExportFixture fx;
    fx.addTeam("Oakwood", "B");
    // The old file is plain text and not a database. The question depends on a file being there,
    // not on what it holds, and "Yes" must replace even this one.
    QVERIFY(ExportFixture::writeFile(fx.exportPath(), "last week's export"));
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    QVERIFY(tick(screen, 1));
    fx.answerFolder(fx.exportFolder());
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(screen, "CmdExport"));

    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title + "|" + boxes[0].text, OverwriteBox);
    QCOMPARE(boxes[0].icon, Messages::Icon::None);
    QVERIFY(boxes[0].yesNo);
    Ui::settle();
    if (answer) {
        QCOMPARE(written(fx.exportPath(), "TblTeam", "TeamName"), QStringList{"Oakwood"});
        QVERIFY(!screen);
    } else {
        QCOMPARE(ExportFixture::bytes(fx.exportPath()), QByteArray("last week's export"));
        QVERIFY(screen && screen->isVisible());
    }
    // Holds for both answers: the folder ends up with one file under the export's name and no
    // leftovers.
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
}

void TestExport::districtWithPathCharactersStaysInFolder() {
    ExportFixture fx;
    fx.addTeam("Oakwood", "B");
    // The district is changed before the screen opens. Used unchanged in a path, this value would
    // lead out of the chosen folder.
    Global::districtNumber = "../x/..";
    // Lists the folder around the export folder, where a path that climbed out would leave its
    // file.
    const QStringList around = ExportFixture::filesIn(fx.folder());
    UtilitiesWindow* screen = fx.openUtilities();
    fx.answerFolder(fx.exportFolder());
    QVERIFY(Ui::click(screen, "CmdExport"));
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District__x__-2006.mdb"});
    QCOMPARE(ExportFixture::filesIn(fx.folder()), around);
}

void TestExport::unwritableTargetIsTold() {
    ExportFixture fx;
    fx.addTeam("Oakwood", "B");
    // Puts a folder where the file has to go.
    QVERIFY(QDir().mkpath(fx.exportPath()));
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    QVERIFY(tick(screen, 1));
    fx.answerFolder(fx.exportFolder());
    QVERIFY(Ui::click(screen, "CmdExport"));
    // The list holds the failure message alone, so no overwrite question was asked before it,
    // although something does stand at that path.
    QCOMPARE(Ui::boxes(), QStringList{QString("Hoofline|The export file could not be written.\n"
                                              "A folder stands where the file %1 must be.")
                                          .arg(QDir::toNativeSeparators(fx.exportPath()))});
    Ui::settle();
    // After a failure the screen stays open, so the user can choose another folder.
    QVERIFY(screen && screen->isVisible());
    QVERIFY(QFileInfo(fx.exportPath()).isDir());
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList{"District7-2006.mdb"});
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblTeam"), 1);
}

void TestExport::noTeamsDisablesExport() {
    ExportFixture fx;
    UtilitiesWindow* screen = fx.openUtilities();
    QCOMPARE(screen->teamCount(), 0);
    QVERIFY(!Ui::get<QPushButton>(screen, "CmdExport")->isEnabled());
    QVERIFY(!scrollBar(screen)->isEnabled());
    // The click on the disabled button must report false, and the folder chooser must not have
    // been called.
    QVERIFY(!Ui::click(screen, "CmdExport"));
    QCOMPARE(fx.chooserCalls.size(), 0);
}

void TestExport::failedReadIsTold() {
    ExportFixture fx;
    fx.addTeam("Oakwood", "B");
    // Renaming the table makes the query for the teams fail. It has to happen before the screen
    // opens, as the teams are read then.
    RosterFixture::exec("ALTER TABLE TblTeam RENAME TO TblTeamGone");
    UtilitiesWindow* screen = fx.openUtilities();
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    // Only the beginning is compared, since the reason after the line break is not fixed by this
    // test.
    QVERIFY2(boxes[0].startsWith("Hoofline|The teams could not be read.\n"), qPrintable(boxes[0]));
    QVERIFY(!Ui::get<QPushButton>(screen, "CmdExport")->isEnabled());
}

void TestExport::cancelAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("ticked"); // a team ticked for export: else nothing to lose
    QTest::newRow("No stays") << false << true;
    QTest::newRow("Yes closes") << true << true;
    // The answer in this row is "No", which would keep the screen open if the question came. That
    // it closes all the same shows that nothing was asked.
    QTest::newRow("nothing ticked: closes unasked") << false << false;
}

void TestExport::cancelAsksFirst() {
    QFETCH(bool, answer);
    QFETCH(bool, ticked);
    ExportFixture fx;
    fx.addTeams(2);
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    // Ticked and cleared again: nothing is ticked.
    QVERIFY(tick(screen, 2));
    // The second click clears the box, so the helper returns false and the negated check passes.
    // What counts is what is ticked at the moment of cancelling, not that something once was.
    if (!ticked)
        QVERIFY(!tick(screen, 2));
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(screen, "CmdCancel"));
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), ticked ? 1 : 0);
    if (ticked) {
        QCOMPARE(boxes[0].title + "|" + boxes[0].text, CancelBox);
        QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    }
    Ui::settle();
    // The screen survives in one case only: a team is ticked and the answer is "No".
    QCOMPARE(bool(screen), ticked && !answer);
    if (screen)
        QVERIFY(teamTick(screen, 2)->isChecked());
    QCOMPARE(fx.chooserCalls.size(), 0);
    QCOMPARE(ExportFixture::filesIn(fx.exportFolder()), QStringList());
}

void TestExport::everyWayOfClosingReturnsOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Export") << "export";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
}

// Export, Cancel and the close box take different paths out of the window, yet each must report
// back exactly once. A second report or none would make the list at the end differ.
void TestExport::everyWayOfClosingReturnsOnce() {
    QFETCH(QString, how);
    ExportFixture fx;
    fx.addTeam("Oakwood", "B");
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    fx.answerFolder(fx.exportFolder());
    if (how == "export") {
        QVERIFY(Ui::click(screen, "CmdExport"));
    } else if (how == "cancel") {
        Messages::queueAnswers({true});
        // A tick is needed to bring up the question; with nothing ticked, Cancel would close
        // without asking.
        QVERIFY(tick(screen, 1));
        QVERIFY(Ui::click(screen, "CmdCancel"));
        QCOMPARE(Ui::boxes(), QStringList{CancelBox});
    } else {
        // Nothing is ticked on this path, so the window may close at once, and close() returns
        // true only if the close was accepted.
        QVERIFY(screen->close());
    }
    Ui::settle();
    QVERIFY(!screen);
    QCOMPARE(fx.returns, QList<Activities::Return>{Activities::Return::KeepMeet});
}

// --- from the main window ---

void TestExport::utilitiesLinkOpensTheExportAndGetsTheMainWindowBack() {
    // The whole application runs here, so the way through the menu, the main window's state and
    // the export are tested together.
    AppFixture fx;
    const QString folder = fx.path("exports");
    QVERIFY(QDir().mkpath(folder));
    // The folder is captured by value because the chooser is kept and called later, from within
    // the Export click.
    FileChooser::setChooser([folder](const FileChooser::Request&) { return folder; });
    // The number of teams plus one is a free code as long as the codes already there run from 1
    // without gaps.
    const int team = RosterFixture::count("SELECT count(*) FROM TblTeam") + 1;
    RosterFixture::exec("INSERT INTO TblTeam (TeamCode, TeamName, Division) VALUES (?, ?, ?)",
                        {team, "Oakwood", "B"});
    fx.chooseMeet(2);
    fx.clickMenu(1);
    // An activity is opened first, so that the test can see it closed when the export screen
    // opens.
    fx.clickActivity(1);
    QCOMPARE(fx.main->currentActivity(), 1);

    auto* link = fx.main->findChild<QLabel*>("LblUtilities");
    QTest::mouseClick(link, Qt::LeftButton);
    // The cast gives null if the window found is of another class, and the check below then stops
    // the test before the pointer is used.
    QPointer<UtilitiesWindow> screen = qobject_cast<UtilitiesWindow*>(Ui::window("FrmDataExport"));
    QVERIFY(screen);
    QVERIFY(!screen->parentWidget());
    QCOMPARE(fx.main->currentActivity(), 0); // opening it closed the open activity
    QCOMPARE(AppFixture::unloaded(), QList<int>{1});
    // While the export is open the main window takes no input, and the export screen itself does.
    QVERIFY(!fx.main->isEnabled());
    QVERIFY(screen->isEnabled());

    QVERIFY(tick(screen, 1));
    QVERIFY(Ui::click(screen, "CmdExport"));
    Ui::settle();
    QVERIFY(!screen);
    // The main window must be enabled again as well as visible; one that was only shown would
    // ignore each click.
    QVERIFY(fx.main->isEnabled());
    QVERIFY(fx.main->isVisible());
    QCOMPARE(fx.main->currentMeet(), 2); // the chosen meet stays
    QCOMPARE(fx.main->currentActivity(), 0);
    QCOMPARE(AppFixture::shownColour(link), QColor(192, 192, 192));
    QCOMPARE(ExportFixture::sqlite(QDir(folder).filePath("District7-2006.mdb"),
                                   "SELECT TeamCode || '|' || TeamName FROM TblTeam"),
             QStringList{QString::number(team) + "|Oakwood"});
}

void TestExport::longTeamNamesKeepTheirEnds() {
    ExportFixture fx;
    // Both names share this long beginning, so cutting them off at the end would leave two rows
    // that look the same. The ends have to stay readable for the user to tell the teams apart.
    const QString name = "Saint Bartholomew's Equestrian Academy ";
    fx.addTeam(name + "North & Co", "A");
    fx.addTeam(name + "South", "A");
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    // The helper returns a description of what is wrong, and an empty string means that nothing
    // is. This first name also holds an "&", which must survive the shortening like the rest of
    // the ending.
    QCOMPARE(Ui::elisionFault(teamLabel(screen, 1), name + "North & Co (A)", "North & Co (A)"),
             QString());
    QCOMPARE(Ui::elisionFault(teamLabel(screen, 2), name + "South (A)", "South (A)"), QString());
    delete screen;
}

// Each small step of a touchpad moved a whole row: it adds up to one instead.
void TestExport::smallWheelStepsAddUpToARow() {
    ExportFixture fx;
    fx.addTeams(14);
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    const QPoint over = teamLabel(screen, 2)->geometry().center();
    // Fourteen steps of -8 make -112, just short of the 120 that move one row, so the list must
    // not move yet.
    Ui::wheel(screen, over, -8, 14);
    QCOMPARE(scrollBar(screen)->value(), 0);
    // The fifteenth step brings the sum to exactly -120 and moves one row, which shows that the
    // earlier steps were kept and not thrown away.
    Ui::wheel(screen, over, -8);
    QCOMPARE(scrollBar(screen)->value(), 1);
    // Two full notches move two rows, from 1 to 3. Fourteen teams allow scrolling up to 4, so the
    // 3 is not merely the end of the bar.
    Ui::wheel(screen, over, -120, 2);
    QCOMPARE(scrollBar(screen)->value(), 3);
    delete screen;
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
