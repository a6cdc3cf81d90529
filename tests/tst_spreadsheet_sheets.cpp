/*
 * Follows the tables of the report sheets into spreadsheet files, both directly and through the
 * preview window. everyTableSheetReadsBack() builds each sheet from one seeded database, compares
 * its table with the printed document, then writes XLSX and CSV and reads both back. The other
 * tests work on a preview and its save buttons, with callbacks in FileChooser and ReportPreview
 * taking the place of the file dialog and the error message. A ResultsFixture has to exist before
 * seed() runs, since seed() adds its teams, riders and placings through it.
 */
#include "DocumentText.h"
#include "ResultsFixture.h"
#include "SpreadsheetFile.h"
#include "TestFixture.h"
#include "Ui.h"

#include "data/Db.h"
#include "report/ReportPreview.h"
#include "report/SpreadsheetWriter.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "roster/CoachListSheet.h"
#include "roster/RiderListSheet.h"
#include "ui/FileChooser.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Serves as a team name. The leading = makes CSV put an apostrophe in front, while XLSX must keep
// the text as it is.
const QString Formula = "=HYPERLINK(\"x\")";

// Three teams, one of them named like a formula and one without riders; riders "010" and
// "10" that must stay apart; placings over two meets.
void seed() {
    const int formula = ResultsFixture::addTeam(Formula, "A");
    const int oakwood = ResultsFixture::addTeam("Oakwood", "B");
    ResultsFixture::addTeam("Birch", "B");
    ResultsFixture::addRider("010", "Ann", "Müller", oakwood);
    ResultsFixture::addRider("10", "Bob", "Lee", oakwood);
    ResultsFixture::addRider("9", "Cy", "Day", formula);
    // Primary is an SQL keyword, so the column name has to be quoted.
    ResultsFixture::exec("INSERT INTO TblCoach (FirstName, LastName, Address, City, Zip, "
                         "\"Primary\", Secondary, Email, Position, TeamCode) VALUES ('Dana', "
                         "'Fox', '', '', '', '', '', '', 'Head Coach', ?)",
                         {oakwood});
    // These four placings give the points expected further down. Oakwood gets 8 + 7 = 15 at meet 1
    // and 8 at meet 2, in total 23; the formula team gets 6 for its third place at meet 2; Birch
    // gets nothing. Changing one of them changes the rows of three sheets.
    ResultsFixture::place("010", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
    ResultsFixture::place("10", {.meet = 1, .ring = 1, .classNumber = 1}, 2);
    ResultsFixture::place("9", {.meet = 2, .ring = 1, .classNumber = 2}, 3);
    ResultsFixture::place("010", {.meet = 2, .ring = 1, .classNumber = 2}, 1);
}

// The names are those used in the data rows. A name not listed falls through to the overall
// standings, so a misspelt one shows up as a wrong title or file name and not as an error.
std::unique_ptr<Report::Sheet> sheetNamed(const QString& name) {
    if (name == "coach list")
        return std::make_unique<CoachListSheet>();
    if (name == "rider list")
        return std::make_unique<RiderListSheet>();
    if (name == "separated rider list")
        return std::make_unique<RiderListSheet>(RiderListSheet::Kind::Separated);
    if (name == "meet standings")
        return std::make_unique<TeamStandingsSheet>(1);
    if (name == "meet 2 standings")
        return std::make_unique<TeamStandingsSheet>(2);
    if (name == "rider results")
        return std::make_unique<RiderResultsSheet>();
    return std::make_unique<OverallStandingsSheet>();
}

// Asks the database, so it can't be used in a _data method, which runs before the test body has
// made its fixture.
QString className(int k) {
    return TestFixture::value("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {k})
        .toString();
}

// A meet standings line: division, team, then per class places and points, then the total.
QStringList standingsLine(const QString& division, const QString& team,
                          const QHash<int, QStringList>& classes, const QString& total) {
    QStringList line{division, team};
    // A class missing from the hash adds two empty fields, so a line has 2 + 17 * 2 + 1 = 37
    // fields whatever was placed. With {1, {"1,2", "15"}} fields 2 and 3 are filled and the other
    // 32 class fields stay empty.
    for (int k = 1; k <= 17; ++k)
        line << classes.value(k, {"", ""});
    return line << total;
}

// Empty cells are skipped so that the result can be compared with the texts really printed: in the
// coach list, column 3 gives "Dana" alone and not three entries. Rows too short for the column
// count as empty.
QStringList columnOf(const QVector<QStringList>& rows, int c) {
    QStringList out;
    for (const QStringList& r : rows)
        if (!r.value(c).isEmpty())
            out << r.value(c);
    return out;
}

// XLSX cell type of each column of a line: s text, n number, - empty.
QString types(const QVector<SpreadsheetFile::Cell>& cells, int columns) {
    QString out;
    for (int c = 0; c < columns; ++c) {
        // Past the end of a short line value() gives a default cell, which counts as empty, so the
        // result has one letter for each column asked for.
        const SpreadsheetFile::Cell cell = cells.value(c);
        out += cell.value.isEmpty() ? QChar('-') : cell.type == "n" ? QChar('n') : QChar('s');
    }
    return out;
}

// Gives the same letters as types(), but from the table before it is written, so one expected
// string checks both the sheet and the file.
QString typesOf(const Report::TableRow& row) {
    QString out;
    for (const Report::Cell& c : row)
        out += c.isEmpty() ? QChar('-') : c.kind() == Report::Cell::Kind::Number ? 'n' : 's';
    return out;
}

} // namespace

class TestSpreadsheetSheets : public QObject {
    Q_OBJECT
private slots:
    void everyTableSheetReadsBack_data();
    void everyTableSheetReadsBack();
    void previewSavesTheTable_data();
    void previewSavesTheTable();
    void previewOfASheetWithoutTableHasNoButton();
    void saveDialogsSuggestTheSheetsTitle_data();
    void saveDialogsSuggestTheSheetsTitle();
    void failedSaveIsToldAndCancelWritesNothing();
};

// A class name is written here as "@" and its number, because the database that knows the name is
// made later, in the test body. The rows stand in the order the sheet prints them, not in the
// order seed() adds them.
void TestSpreadsheetSheets::everyTableSheetReadsBack_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QStringList>("lineTypes"); // per line, as in types()
    QTest::addColumn<QString>("element");       // printed once per value of `column`
    QTest::addColumn<int>("column");

    const QStringList roster{"Division", "Team", "Rider Number", "First Name", "Last Name"};
    // Birch has no riders and so no line here, whereas the coach list and the rider results give
    // it a line with empty fields.
    const QVector<QStringList> riders{{"A", Formula, "9", "Cy", "Day"},
                                      {"B", "Oakwood", "010", "Ann", "Müller"},
                                      {"B", "Oakwood", "10", "Bob", "Lee"}};
    QTest::newRow("coach list") << "coach list"
                                << "Complete Coach's List"
                                << QStringList{"Division", "Team", "Position", "First Name",
                                               "Last Name"}
                                << QVector<QStringList>{{"A", Formula, "", "", ""},
                                                        {"B", "Birch", "", "", ""},
                                                        {"B", "Oakwood", "Head Coach", "Dana",
                                                         "Fox"}}
                                << QStringList{"ss---", "ss---", "sssss"} << "TxtFirstName" << 3;
    QTest::newRow("rider list") << "rider list"
                                << "Complete Rider's List" << roster << riders
                                << QStringList(3, "sssss") << "TxtRiderNumber" << 2;
    // The separated kind prints from the same riders and must give the very same table as the
    // plain list.
    QTest::newRow("separated rider list") << "separated rider list"
                                          << "Complete Rider's List" << roster << riders
                                          << QStringList(3, "sssss") << "TxtRiderNumber" << 2;

    QStringList standings{"Division", "Team"};
    for (int k = 1; k <= 17; ++k)
        standings << QString("Class %1 Places").arg(k) << QString("Class %1 Points").arg(k);
    standings << "Total Points";
    // The line of a team without placings: two texts, 34 empty class fields and a total that is
    // the number 0, not an empty cell. In Oakwood's line "1,2" is text and 15 a number, which
    // leaves 32 empty fields before the total.
    const QString none = "ss" + QString(34, '-') + "n";
    // Oakwood with 15 points stands before Birch with 0, although the coach list has Birch first.
    QTest::newRow("meet standings")
        << "meet standings"
        << "Team Standings, Meet 1" << standings
        << QVector<QStringList>{standingsLine("A", Formula, {}, "0"),
                                standingsLine("B", "Oakwood", {{1, {"1,2", "15"}}}, "15"),
                                standingsLine("B", "Birch", {}, "0")}
        << QStringList{none, "sssn" + QString(32, '-') + "n", none} << "TxtTeamName" << 1;

    // There is one line for each placing, so rider 010 appears twice. Places 1, 2 and 3 bring 8, 7
    // and 6 points. The class number, week, place and points are numbers, while the rider number
    // stays text.
    QTest::newRow("rider results")
        << "rider results"
        << "Individual Results Report"
        << QStringList{"Division", "Team",       "Rider Number", "First Name", "Last Name",
                       "Class #",  "Class Name", "Week",         "Place",      "Points"}
        << QVector<QStringList>{{"A", Formula, "9", "Cy", "Day", "2", "@2", "2", "3", "6"},
                                {"B", "Birch", "", "", "", "", "", "", "", ""},
                                {"B", "Oakwood", "010", "Ann", "Müller", "1", "@1", "1", "1", "8"},
                                {"B", "Oakwood", "010", "Ann", "Müller", "2", "@2", "2", "1", "8"},
                                {"B", "Oakwood", "10", "Bob", "Lee", "1", "@1", "1", "2", "7"}}
        << QStringList{"sssssnsnnn", "ss--------", "sssssnsnnn", "sssssnsnnn", "sssssnsnnn"}
        << "TxtClassName" << 6;

    // Meets without points show the number 0 and not an empty cell, and meet 3 has its column
    // although nothing was placed there. Oakwood's total is 15 + 8 + 0 = 23.
    QTest::newRow("overall standings")
        << "overall standings"
        << "Overall Standings Report"
        << QStringList{"Division", "Team", "Meet 1", "Meet 2", "Meet 3", "Total Points"}
        << QVector<QStringList>{{"A", Formula, "0", "6", "0", "6"},
                                {"B", "Oakwood", "15", "8", "0", "23"},
                                {"B", "Birch", "0", "0", "0", "0"}}
        << QStringList(3, "ssnnnn") << "TxtTeam" << 1;
}

void TestSpreadsheetSheets::everyTableSheetReadsBack() {
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QStringList, lineTypes);
    QFETCH(QString, element);
    QFETCH(int, column);
    ResultsFixture fx;
    seed();
    // Turns "@2" into the name of class 2. This works as long as no expected text really begins
    // with "@".
    for (QStringList& r : rows)
        for (QString& cell : r)
            if (cell.startsWith('@'))
                cell = className(cell.mid(1).toInt());

    std::unique_ptr<Report::Sheet> s = sheetNamed(sheet);
    const std::optional<Report::Document> doc = s->build();
    QVERIFY2(doc, qPrintable(s->error()));
    QVERIFY(doc->table);
    const Report::Table& table = *doc->table;
    QCOMPARE(table.title, title);
    QCOMPARE(table.headings, headings);
    // Checked before the loop, because a differing count would let the loop index past the end of
    // the table.
    QCOMPARE(table.rows.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(typesOf(table.rows[r]), lineTypes[r]);
    // The order is the printed one.
    QCOMPARE(columnOf(rows, column), DocumentText::ofElement(*doc, element));

    QTemporaryDir dir;
    const QString xlsxPath = dir.filePath("sheet.xlsx");
    const QString csvPath = dir.filePath("sheet.csv");
    // Both formats are written from the same table, so a difference between the files comes from
    // the writing and not from the sheet.
    for (const QString& path : {xlsxPath, csvPath}) {
        const Db::Result written = SpreadsheetWriter::write(table, path);
        QVERIFY2(written.ok, qPrintable(written.message()));
    }

    const SpreadsheetFile::Xlsx x = SpreadsheetFile::readXlsx(xlsxPath);
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QCOMPARE(x.title, title);
    QVERIFY(x.headingFrozen);
    QCOMPARE(x.rows.size(), rows.size() + 1);
    QStringList readHeadings = x.texts()[0];
    QCOMPARE(readHeadings, headings);
    QCOMPARE(types(x.rows[0], headings.size()), QString(headings.size(), 's'));
    for (int r = 0; r < rows.size(); ++r) {
        QStringList line = x.texts()[r + 1];
        // Birch's line in the rider results fills two of ten columns. A line read back shorter is
        // filled up so that it can equal the full expected one.
        line.resize(headings.size());
        QCOMPARE(line, rows[r]);
        // The letters already matched the table, so here they show that the file kept each cell's
        // kind, such as "010" as text.
        QCOMPARE(types(x.rows[r + 1], headings.size()), lineTypes[r]);
    }

    QFile csvFile(csvPath);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    QString error;
    const QVector<QStringList> csv = SpreadsheetFile::readCsv(csvFile.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(csv.size(), rows.size() + 1);
    QCOMPARE(csv[0], headings);
    for (int r = 0; r < rows.size(); ++r) {
        // Team is column 1 in all the tables listed, so one field needs adapting. The change is
        // made on a copy because `rows` holds the plain texts.
        QStringList expected = rows[r];
        // The formula-looking team name is led by an apostrophe, so it stays text.
        if (expected[1] == Formula)
            expected[1] = "'" + Formula;
        QCOMPARE(csv[r + 1], expected);
    }
}

// A name typed without an ending is saved with .xlsx added, while .CSV selects CSV and stays in
// upper case in the file name.
void TestSpreadsheetSheets::previewSavesTheTable_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx") << "riders.xlsx"
                          << "riders.xlsx";
    QTest::newRow("csv") << "riders.CSV"
                         << "riders.CSV";
    QTest::newRow("typed without ending") << "riders"
                                          << "riders.xlsx";
}

void TestSpreadsheetSheets::previewSavesTheTable() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    ResultsFixture fx;
    seed();
    QString suggested;
    // Takes the place of the dialog: it notes the path offered and answers with the name from the
    // data row. It refers to local variables, so it may be called just while this method runs.
    FileChooser::setChooser([&](const FileChooser::Request& request) {
        suggested = request.start;
        return fx.path(chosen);
    });
    // The sheet is a temporary that is gone after this line, so the preview must hold what it
    // needs for saving by itself.
    ReportPreview* preview = RiderListSheet().preview();
    QVERIFY(preview);
    auto* button = Ui::child<QPushButton>(preview, "CmdSaveSpreadsheet");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Save as Spreadsheet..."));
    QVERIFY(button->isVisible());
    // The chooser answers at once and the save is finished when click() returns, so the file can
    // be checked directly afterwards.
    button->click();
    QCOMPARE(QFileInfo(suggested).fileName(), QString("Complete Rider's List.xlsx"));
    QVERIFY(QFile::exists(fx.path(written)));
    QFile file(fx.path(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (written.endsWith(".CSV")) {
        QCOMPARE(bytes, SpreadsheetWriter::csv(*preview->document().table));
    } else {
        // An XLSX file is a ZIP archive, and those begin with "PK".
        QVERIFY(bytes.startsWith("PK"));
        QCOMPARE(SpreadsheetFile::readXlsx(fx.path(written)).texts().value(2),
                 (QStringList{"B", "Oakwood", "010", "Ann", "Müller"}));
    }
    preview->close();
}

void TestSpreadsheetSheets::previewOfASheetWithoutTableHasNoButton() {
    ResultsFixture fx;
    // A definition made by hand with a single label and no rows. Its document has no table, unlike
    // those of the sheets above, and so there is nothing to seed.
    Report::Definition def("RptPlain");
    def.detail("Detail", 300).label("LblText", {0, 0, 2000, 0}, "Plain");
    ReportPreview* preview = ReportPreview::open(def, Report::Data::flat({}));
    auto* button = Ui::child<QPushButton>(preview, "CmdSaveSpreadsheet");
    QVERIFY(button);
    QVERIFY(!button->isVisible());
    // The button exists but is hidden, so the call is also made directly: it must refuse by itself
    // and not depend on the button.
    QVERIFY(!preview->saveAsSpreadsheet());
    preview->close();
}

void TestSpreadsheetSheets::failedSaveIsToldAndCancelWritesNothing() {
    ResultsFixture fx;
    seed();
    QStringList told;
    ReportPreview::setErrorReporter([&](QWidget*, const QString& text) { told << text; });
    // A plain file stands where the path needs a folder, so the save fails whatever rights the
    // user running the test has.
    QFile blocker(fx.path("notAFolder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString chosen = fx.path("notAFolder/list.xlsx");
    // The chooser reads `chosen` at the time of the call, so clearing the variable later turns the
    // same chooser into a cancelled dialog.
    FileChooser::setChooser([&](const FileChooser::Request&) { return chosen; });
    ReportPreview* preview = CoachListSheet().preview();
    QVERIFY(preview);
    QVERIFY(!preview->saveAsSpreadsheet());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith("The report could not be saved as " + chosen + ".\n"),
             qPrintable(told[0]));
    // A reason must follow the first line, so the message has to be longer than that line alone.
    QVERIFY(told[0].size() > QString("The report could not be saved as " + chosen + ".\n").size());

    chosen.clear(); // cancelled
    QVERIFY(!preview->saveAsSpreadsheet());
    // A cancelled save returns false just like a failed one. The unchanged count shows that no
    // message was given for it.
    QCOMPARE(told.size(), 1);
    preview->close();
}

// The word "Report" at the end of a title is left out of the file name: "Overall Standings Report"
// is offered as "Overall Standings.pdf". The meet number and the comma stay, and the ending
// follows the button pressed.
void TestSpreadsheetSheets::saveDialogsSuggestTheSheetsTitle_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("meet standings, spreadsheet") << "meet 2 standings"
                                                 << "CmdSaveSpreadsheet"
                                                 << "Team Standings, Meet 2.xlsx";
    QTest::newRow("meet standings, PDF") << "meet standings"
                                         << "CmdSavePdf"
                                         << "Team Standings, Meet 1.pdf";
    QTest::newRow("overall standings") << "overall standings"
                                       << "CmdSavePdf"
                                       << "Overall Standings.pdf";
    QTest::newRow("rider results") << "rider results"
                                   << "CmdSaveSpreadsheet"
                                   << "Individual Results.xlsx";
}

// The dialog offers the sheet's title as the file name, never the definition's name.
void TestSpreadsheetSheets::saveDialogsSuggestTheSheetsTitle() {
    QFETCH(QString, sheet);
    QFETCH(QString, button);
    QFETCH(QString, suggested);
    ResultsFixture fx;
    seed();
    QString offered;
    // Notes the offered path and then cancels with an empty one, so the test checks the suggestion
    // without writing a file.
    FileChooser::setChooser([&](const FileChooser::Request& request) {
        offered = request.start;
        return QString(); // cancelled
    });
    ReportPreview* preview = sheetNamed(sheet)->preview();
    QVERIFY(preview);
    QVERIFY(Ui::click(preview, button));
    // Just the file name is compared, so the folder the dialog starts in doesn't matter here.
    QCOMPARE(QFileInfo(offered).fileName(), suggested);
    preview->close();
}

QTEST_MAIN(TestSpreadsheetSheets)
#include "tst_spreadsheet_sheets.moc"
