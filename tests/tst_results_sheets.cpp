/*
 * Lays out the three results sheets from seeded seasons and checks the finished pages: their texts
 * in order, the position of boxes and rules, fonts and page breaks. Positions are twips on the
 * paper, so the tests add each sheet's left and top margin to the offsets inside it. Most tests go
 * through build(), which marks the season as checked before the sheet reads it. The last test
 * writes the sheets to PDF and looks for their words in the text read back.
 */
#include "PdfText.h"
#include "ResultsFixture.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "data/Globals.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

using Report::Align;
using Report::Font;

// The sheets as laid out for a season whose every class is checked; the note of a provisional
// season has tests of its own.
Report::Document build(Report::Sheet& sheet) {
    ResultsFixture::checkEverything();
    std::optional<Report::Document> doc = sheet.build();
    // A failed build logs the sheet's reason and yields an empty document, so the page checks that
    // follow have an explanation in the output.
    if (!doc)
        qWarning("the sheet could not be built: %s", qPrintable(sheet.error()));
    return doc.value_or(Report::Document{});
}

// One row of the meet standings as the page shows it: division, name, then the places and
// points of classes 1 to 17 (blank unless given), then the total.
QStringList standingsRow(const QString& division, const QString& name, const QString& total,
                         const QHash<int, QPair<QString, QString>>& cells) {
    // Makes 2 + 2 * 17 + 1 = 37 texts for each row, the same number however few cells are given. A
    // text that is missing or out of place in the sheet therefore shifts the comparison and fails
    // it.
    QStringList out{division, name};
    for (int k = 1; k <= 17; ++k) {
        // A blank cell prints nothing (its " " is no word to set).
        const auto cell = cells.value(k, {"", ""});
        out << cell.first << cell.second;
    }
    out << total;
    return out;
}

// The boxes of the named element, on the paper.
QRect boxOf(const Report::Page& page, const QString& element, int occurrence = 0) {
    // An element that is not on the page gives an empty rectangle, so the comparison fails instead
    // of the test crashing on a null pointer. Occurrences count from 0 in page order.
    const Report::TextItem* t = page.findElement(element, occurrence);
    return t ? t->box : QRect();
}

// Collects the x positions of vertical lines in one kind of band, each position once and in
// ascending order. The same rule drawn in three rows counts once, so the result can be compared
// with the column boundaries directly.
QList<int> verticalRulesOf(const Report::Page& page, const QString& section) {
    QList<int> xs;
    for (const Report::LineItem& l : page.lines)
        if (l.section == section && l.from.x() == l.to.x() && !xs.contains(l.from.x()))
            xs << l.from.x();
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The bands that take room on the page, in order.
QStringList bandsShown(const Report::Page& page) {
    QStringList out;
    // Bands without height take no room and are passed over. The page footer is left out so that
    // the expected lists hold the sheet's own bands only.
    for (const Report::BandItem& b : page.bands)
        if (b.height > 0 && b.section != "PageFooter") // the results state, as the sheet says
            out << b.section;
    return out;
}

int bandCount(const Report::Page& page, const QString& section) {
    return int(page.bandList().count(section));
}

void seedStandings(ResultsFixture& fx) {
    // At meet 2 Elm has 6 points for a third place, Oakwood 8 + 5 + 7 = 20 from two riders, and
    // Pine none. Division A puts Elm in row 0, Oakwood in row 1 and Pine in row 2, the occurrence
    // numbers used by the tests.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addTeam("Pine", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.addRider("102", "Ben", "Oak", oak);
    fx.addRider("201", "Cy", "Elm", elm);
    fx.place("101", {.meet = 2, .ring = 1, .classNumber = 5}, 1);
    fx.place("102", {.meet = 2, .ring = 1, .classNumber = 5}, 4);
    fx.place("101", {.meet = 2, .ring = 1, .classNumber = 17}, 2);
    fx.place("201", {.meet = 2, .ring = 2, .classNumber = 1}, 3);
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 1},
             1); // meet 1: not on the sheet of meet 2
}

// The corner where the team standings begin on the paper, in twips of 1440 to the inch. Every
// expected position of that sheet is this corner plus an offset.
constexpr int StandingsLeft = 600;
constexpr int StandingsTop = 360;

} // namespace

// The tests ending in ToTheTwip fix exact coordinates, so a deliberate change of layout has to be
// made in their numbers too. The others check texts and page breaks.
class TestResultsSheets : public QObject {
    Q_OBJECT
private slots:
    void teamStandingsRowsUnderTheClassHeadings();
    void teamStandingsGridToTheTwip();
    void teamStandingsWithoutAHeadingImagePrintsTheClassNumber();
    void teamStandingsWithoutPlacingsShowsOnlyTheHeader();
    void teamStandingsRepeatTheHeaderOnEveryPage();
    void riderResultsPageByTeam();
    void relayPlacingOnBothRidersPages();
    void riderResultsLayoutToTheTwip();
    void riderResultsLeaveOutWhatHasNoTeamOrRider();
    void overallStandingsRows();
    void overallStandingsLayoutToTheTwip();
    void overallStandingsWithoutPlacingsShowOnlyTheHeader();
    void sheetsReadInPdf();
};

void TestResultsSheets::teamStandingsRowsUnderTheClassHeadings() {
    ResultsFixture fx;
    seedStandings(fx);
    TeamStandingsSheet sheet(2);
    const Report::Document doc = build(sheet);
    QVERIFY(!sheet.noPlacings());
    QCOMPARE(doc.pageCount(), 1);
    const Report::Page& page = doc.pages[0];
    QCOMPARE(ResultsText::ofSection(page, "PageHeader"),
             QStringList({"District: 7", "Team Standings", "Meet: 2"}));
    QStringList detail = ResultsText::ofSection(page, "Detail");
    // A blank cell may reach the page as spaces, while standingsRow() expects empty text; trimming
    // makes the two equal without dropping the cell from the list.
    for (QString& text : detail)
        text = text.trimmed();
    QCOMPARE(detail,
             standingsRow("A", "Elm", "6", {{1, {"3", "6"}}}) +
                 standingsRow("B", "Oakwood", "20", {{5, {"1,4", "13"}}, {17, {"2", "7"}}}) +
                 standingsRow("B", "Pine", "0", {}));
    QCOMPARE(bandCount(page, "Detail"), 3);
    // An empty list means that no text was cut off by its box.
    QCOMPARE(ResultsText::clipped(doc), QStringList());
    QCOMPARE(doc.caption, QString("Team Standings"));
}

void TestResultsSheets::teamStandingsGridToTheTwip() {
    ResultsFixture fx;
    seedStandings(fx);
    TeamStandingsSheet sheet(2);
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.orientation, Report::Orientation::Landscape);
    // Letter paper on its side: 11 by 8.5 inches at 1440 twips each.
    QCOMPARE(doc.pageSize, QSize(15840, 12240));
    const Report::Page& page = doc.pages[0];
    const int x0 = StandingsLeft, y0 = StandingsTop;

    const Report::TextItem* show = page.findElement("lblShow");
    QCOMPARE(show->box.topLeft(), QPoint(x0, y0));
    QCOMPARE(show->font, Font::bolded("Arial", 15.75));
    QCOMPARE(page.findElement("lblTitle")->font, Font::bolded("Arial", 12));
    QCOMPARE(page.findElement("lblMeet")->font, Font::bolded("Arial", 12));
    // Below one another in the name area.
    QVERIFY(page.findElement("lblTitle")->top >= show->top + 300);
    QVERIFY(page.findElement("lblMeet")->top >= page.findElement("lblTitle")->top + 250);
    // The first class column begins 2016 twips from the left margin, so a wider heading would run
    // into the class images.
    QVERIFY(page.findElement("lblMeet")->box.right() < x0 + 2016);

    // The report heading image of each class at the top of its column.
    QCOMPARE(page.images.size(), 17);
    const QDir labels(SeasonPaths::labelFolder(Global::appFolder));
    // In class order: entry k - 1 belongs to class k, and the file name is "report" plus the
    // entry. The images on the page are expected in the same order.
    const QStringList files = {"WfandS", "SSFandS", "HSFandS", "SSE", "SSP", "SSBB",
                               "HSE",    "HSBB",    "HSOF",    "WE",  "WBB", "WR",
                               "T",      "FR",      "CR",      "TE",  "2PR"};
    for (int k = 1; k <= 17; ++k) {
        const Report::ImageItem& image = page.images[k - 1];
        QCOMPARE(image.element, QString("Class%1").arg(k));
        // Columns are 675 twips wide and the image sits 8 twips inside its column. Class 1 starts
        // at 600 + 2016 + 8 = 2624 and class 17 at 2624 + 16 * 675 = 13424.
        QCOMPARE(image.rect, QRect(x0 + 2016 + 675 * (k - 1) + 8, y0, 375, 1575));
        // The file is brought to the pixel format of the image on the page, because QImage
        // comparison also looks at the format.
        QCOMPARE(image.image, QImage(labels.filePath("report" + files[k - 1] + ".bmp"))
                                  .convertToFormat(image.image.format()));
    }
    QVERIFY(!page.findElement("LblClass1")); // the number stands only where a picture is missing

    // Rules at the 18 column boundaries in the header and in every row.
    QList<int> boundaries;
    // Seventeen columns have 18 edges, so k runs from 0 to 17. The last one is 2016 + 17 * 675 =
    // 13491 from the margin, where the total column begins.
    for (int k = 0; k <= 17; ++k)
        boundaries << x0 + 2016 + 675 * k;
    QCOMPARE(boundaries.last(), x0 + 13491);
    QCOMPARE(verticalRulesOf(page, "PageHeader"), boundaries);
    QCOMPARE(verticalRulesOf(page, "Detail"), boundaries);

    // The first row starts under the 1605-twip header; each row is 735 twips.
    const int row = y0 + 1605;
    // The height is taken from the box itself, so this checks the left edge, the top and the width
    // only.
    QCOMPARE(boxOf(page, "TxtDivision"), QRect(x0, row, 288, boxOf(page, "TxtDivision").height()));
    QCOMPARE(page.findElement("TxtDivision")->font, Font::regular("Arial", 9.75));
    QCOMPARE(boxOf(page, "TxtTeamName").topLeft(), QPoint(x0 + 288, row));
    QCOMPARE(boxOf(page, "TxtTeamName").width(), 1725);
    QCOMPARE(page.findElement("TxtTeamName")->font, Font::regular("Arial", 9.75));
    // Occurrence 1 is Oakwood, the second row. Its class 5 cell starts at x 600 + 2016 + 4 * 675 =
    // 5316 and y 1965 + 735 = 2700.
    QCOMPARE(boxOf(page, "TxtPlacings5", 1), QRect(x0 + 2016 + 675 * 4, row + 735, 675, 435));
    // The points begin 432 twips below the top of the row, level with the rule between places and
    // points.
    QCOMPARE(boxOf(page, "TxtPoints5", 1), QRect(x0 + 2016 + 675 * 4, row + 735 + 432, 675, 285));
    const Report::TextItem* places = page.findElement("TxtPlacings5", 1);
    QCOMPARE(places->text, QString("1,4"));
    QCOMPARE(places->font, Font::regular("Arial", 8.25));
    QCOMPARE(places->align, Align::Centre);
    QCOMPARE(page.findElement("TxtPoints5", 1)->align, Align::Centre);
    const Report::TextItem* total = page.findElement("TxtTotalPoints", 1);
    QCOMPARE(total->text, QString("20"));
    QCOMPARE(total->box.left(), x0 + 13491);
    // The total column takes what remains of the 14256 twips of full width: 765.
    QCOMPARE(total->box.width(), 14256 - 13491);
    QCOMPARE(total->font, Font::bolded("Arial", 9.75));
    QCOMPARE(total->align, Align::Centre);

    // Horizontal rules: under the header across the full width, between places and points
    // across the class columns, and under every row.
    QList<QPair<QPoint, QPoint>> horizontal;
    for (const Report::LineItem& l : page.lines)
        if (l.from.y() == l.to.y())
            horizontal << qMakePair(l.from, l.to);
    // The rule lies one rule's thickness above the end of the header, so that it is drawn inside
    // its own band. The row rules below follow the same pattern.
    const int bottom = y0 + 1605 - Report::ThinRule;
    QVERIFY(horizontal.contains(qMakePair(QPoint(x0, bottom), QPoint(x0 + 14256, bottom))));
    QVERIFY(horizontal.contains(
        qMakePair(QPoint(x0 + 2016, row + 432), QPoint(x0 + 13491, row + 432))));
    const int under = row + 735 - Report::ThinRule;
    QVERIFY(horizontal.contains(qMakePair(QPoint(x0, under), QPoint(x0 + 14256, under))));
    // One rule under the header and two for each of the three rows make 7; an extra or doubled
    // rule fails here.
    QCOMPARE(horizontal.size(), 1 + 3 * 2);
}

void TestResultsSheets::teamStandingsWithoutAHeadingImagePrintsTheClassNumber() {
    ResultsFixture fx;
    seedStandings(fx);
    // The picture of class 4 is taken away before the sheet is made. Its absence must not fail the
    // build, only change what the heading shows.
    QVERIFY(
        QFile::remove(QDir(SeasonPaths::labelFolder(Global::appFolder)).filePath("reportSSE.bmp")));
    TeamStandingsSheet sheet(2);
    const Report::Document doc = build(sheet);
    const Report::Page& page = doc.pages[0];
    QCOMPARE(page.images.size(), 16);
    for (const Report::ImageItem& image : page.images)
        QVERIFY(image.element != "Class4");
    const Report::TextItem* number = page.findElement("LblClass4");
    QVERIFY(number);
    QCOMPARE(number->text, QString("4"));
    // The fourth column, three widths past the first: 600 + 2016 + 3 * 675 = 4641. The number is
    // as wide as the whole column, unlike the narrower image.
    QCOMPARE(number->box.left(), StandingsLeft + 2016 + 675 * 3);
    QCOMPARE(number->box.width(), 675);
    QCOMPARE(ResultsText::ofSection(page, "PageHeader"),
             QStringList({"District: 7", "Team Standings", "Meet: 2", "4"}));
}

void TestResultsSheets::teamStandingsWithoutPlacingsShowsOnlyTheHeader() {
    ResultsFixture fx;
    seedStandings(fx);
    // Meet 3 has no placings in this season. The three teams must not appear as blank rows, but
    // the heading keeps all its class images.
    TeamStandingsSheet sheet(3);
    const Report::Document doc = build(sheet);
    QVERIFY(sheet.noPlacings());
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(DocumentText::aboveFooter(doc.pages[0]),
             QStringList({"District: 7", "Team Standings", "Meet: 3"}));
    QCOMPARE(bandCount(doc.pages[0], "Detail"), 0);
    QCOMPARE(doc.pages[0].images.size(), 17);
}

void TestResultsSheets::teamStandingsRepeatTheHeaderOnEveryPage() {
    ResultsFixture fx;
    // A landscape page holds 12 rows of 735 twips between the header and the footer that
    // states the results: 14 teams need two.
    for (int i = 0; i < 14; ++i)
        fx.addTeam(QString("Team %1").arg(i, 2, 10, QChar('0')), "C");
    fx.addRider("1", "Ona", "Oak", 1);
    // Without a placing at the meet the sheet would have no rows and would stay on one page. This
    // one belongs to the team that leads the sheet.
    fx.place("1", {.meet = 1, .ring = 1, .classNumber = 2}, 1);
    TeamStandingsSheet sheet(1);
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageCount(), 2);
    // Twelve rows end at 360 + 1605 + 12 * 735 = 10785 of the 12240 twips. The other two teams go
    // to the second page, which therefore starts with Team 12.
    QCOMPARE(bandCount(doc.pages[0], "Detail"), 12);
    QCOMPARE(bandCount(doc.pages[1], "Detail"), 2);
    QCOMPARE(ResultsText::ofSection(doc.pages[1], "PageHeader"),
             QStringList({"District: 7", "Team Standings", "Meet: 1"}));
    QCOMPARE(doc.pages[1].images.size(), 17);
    QCOMPARE(doc.pages[0].findElement("TxtTeamName")->text, QString("Team 00"));
    QCOMPARE(doc.pages[1].findElement("TxtTeamName")->text, QString("Team 12"));
}

void TestResultsSheets::riderResultsPageByTeam() {
    ResultsFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addTeam("Birch", "B"); // no riders
    // The riders are added as 9, 10, 11 but expected on the page as 10, 11, 9. Rider 9 has no
    // placing and is still printed, with headings and a total of 0.
    fx.addRider("9", "Nia", "Nine", elm);
    fx.addRider("10", "Ted", "Ten", elm);
    fx.addRider("11", "Una", "Eleven", elm);
    fx.addRider("3", "Ann", "Three", oak);
    fx.place("11", {.meet = 1, .ring = 1, .classNumber = 1}, 5);
    // Within a class by meet: the places alone, the rings alone and the order stored give
    // meet 3 first.
    fx.place("10", {.meet = 3, .ring = 1, .classNumber = 4}, 1);
    fx.place("10", {.meet = 1, .ring = 2, .classNumber = 4}, 2);
    // Stored last of this rider's placings but printed first, since class 2 comes before class 4.
    fx.place("10", {.meet = 2, .ring = 1, .classNumber = 2}, 1);
    fx.place("3", {.meet = 2, .ring = 1, .classNumber = 13}, 8);
    RiderResultsSheet sheet;
    const Report::Document doc = build(sheet);
    // Division and name order, a page each, no page after the last.
    QCOMPARE(doc.pageCount(), 3);
    const QStringList headings = {"Class #", "Class Name", "Week", "Place", "Points"};
    const QString title = "Individual Results Report";
    // Elm's page: 8 + 7 + 8 = 23 for rider 10, 4 for rider 11 and 0 for rider 9 make the team
    // total of 27. The column headings repeat for each rider, and the "Week" column holds the meet
    // number.
    QCOMPARE(DocumentText::aboveFooter(doc.pages[0]),
             QStringList({title, "A", "Elm", "10", "Ted", "Ten"}) + headings +
                 QStringList({"2",
                              "Saddle Seat Fitting and Showing",
                              "2",
                              "1",
                              "8",
                              "4",
                              "Saddle Seat Equitation",
                              "1",
                              "2",
                              "7",
                              "4",
                              "Saddle Seat Equitation",
                              "3",
                              "1",
                              "8",
                              "Total Points:",
                              "23",
                              "11",
                              "Una",
                              "Eleven"}) +
                 headings +
                 QStringList({"1", "Western Fitting and Showing", "1", "5", "4",
                              "Total Points:", "4", "9", "Nia", "Nine"}) +
                 headings + QStringList({"Total Points:", "0", "Total Team Points:", "27"}));
    // A team without riders still gets a page, with its heading and a team total of 0.
    QCOMPARE(DocumentText::aboveFooter(doc.pages[1]),
             QStringList({title, "B", "Birch", "Total Team Points:", "0"}));
    QCOMPARE(DocumentText::aboveFooter(doc.pages[2]),
             QStringList({title, "B", "Oakwood", "3", "Ann", "Three"}) + headings +
                 QStringList({"13", "Trail", "2", "8", "1", "Total Points:", "1",
                              "Total Team Points:", "1"}));
    QCOMPARE(ResultsText::clipped(doc), QStringList());
    QCOMPARE(doc.caption, QString("Individual Results Report"));
}

// Both riders of a relay pair find the placing on their pages, each naming the other; the
// points stay the placed rider's, also in the team's total and across teams.
void TestResultsSheets::relayPlacingOnBothRidersPages() {
    ResultsFixture fx;
    const int elm = fx.addTeam("Elm", "A");
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("201", "Cy", "Elm", elm);
    fx.addRider("205", "Di", "Elm", elm);
    fx.addRider("301", "Ed", "Oak", oak);
    // At meet 1 rider 201 is paired with 205, at meet 2 rider 205 with 301. Rider 205 is thus the
    // partner once and the placed rider once, and the second pair spans two teams.
    fx.addPairing(1, "201", "205", "Di", "Elm");
    fx.addPairing(2, "205", "301", "Ed", "Oak");
    fx.place("201", {.meet = 1, .ring = 1, .classNumber = 17}, 1);
    fx.place("205", {.meet = 2, .ring = 1, .classNumber = 17}, 3);
    RiderResultsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageCount(), 2);
    const QStringList headings = {"Class #", "Class Name", "Week", "Place", "Points"};
    const QString title = "Individual Results Report";
    // Rider 205 sees the win at meet 1 with an empty points cell and adds only the 6 of its own
    // third place. The team has 8 + 6 = 14; counting the partner's line as well would make it 22.
    QCOMPARE(DocumentText::aboveFooter(doc.pages[0]),
             QStringList({title, "A", "Elm", "201", "Cy", "Elm"}) + headings +
                 QStringList({"17", "Two Person Relay (relay with 205)", "1", "1", "8",
                              "Total Points:", "8", "205", "Di", "Elm"}) +
                 headings +
                 // The partner's line has no points.
                 QStringList({"17", "Two Person Relay (relay with 201)", "1", "1", "", "17",
                              "Two Person Relay (relay with 301)", "2", "3", "6",
                              "Total Points:", "6", "Total Team Points:", "14"}));
    // Oakwood's rider is only a partner here, so the line is printed while both totals stay 0.
    QCOMPARE(DocumentText::aboveFooter(doc.pages[1]),
             QStringList({title, "B", "Oakwood", "301", "Ed", "Oak"}) + headings +
                 QStringList({"17", "Two Person Relay (relay with 205)", "2", "3", "",
                              "Total Points:", "0", "Total Team Points:", "0"}));
    QCOMPARE(ResultsText::clipped(doc), QStringList());
}

void TestResultsSheets::riderResultsLayoutToTheTwip() {
    ResultsFixture fx;
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("10", "Ted", "Ten", elm);
    fx.place("10", {.meet = 1, .ring = 1, .classNumber = 4}, 2);
    RiderResultsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageSize, QSize(12240, 15840));
    QCOMPARE(doc.orientation, Report::Orientation::Portrait);
    const Report::Page& page = doc.pages[0];
    const int x0 = 720, team = 1440, rider = team + 1365, line = rider + 1095, footer = line + 330,
              teamFooter = footer + 510;
    // The bands nest: the team encloses its riders and a rider encloses the placings. The offsets
    // above hold only for this order.
    QCOMPARE(bandsShown(page),
             QStringList({"RptTeam_Header", "RptRider_Header", "RptPlacings_Detail",
                          "RptRider_Footer", "RptTeam_Footer"}));

    const Report::TextItem* title = page.findElement("LblTitle");
    QCOMPARE(title->box.topLeft(), QPoint(x0 + 144, team));
    QCOMPARE(title->box.width(), 9792);
    QCOMPARE(title->align, Align::Centre);
    QCOMPARE(title->font, Font::boldItalic("Times New Roman", 18));
    QCOMPARE(boxOf(page, "TxtDivision").topLeft(), QPoint(x0 + 144, team + 720));
    QCOMPARE(boxOf(page, "TxtTeamName").topLeft(), QPoint(x0 + 576, team + 720));
    QCOMPARE(boxOf(page, "TxtTeamName").width(), 4620);
    QCOMPARE(page.findElement("TxtTeamName")->font, Font::bolded("Times New Roman", 15.75));

    QCOMPARE(boxOf(page, "TxtRiderNumber").topLeft(), QPoint(x0 + 720, rider + 144));
    QCOMPARE(boxOf(page, "TxtFirstName").topLeft(), QPoint(x0 + 1440, rider));
    QCOMPARE(boxOf(page, "TxtLastName").topLeft(), QPoint(x0 + 1440, rider + 288));
    QCOMPARE(page.findElement("TxtFirstName")->font, Font::regular("Times New Roman", 14.25));
    const QList<QPair<QString, int>> headings = {{"LblClassNumber", 1008},
                                                 {"LblClassName", 2016},
                                                 {"LblWeek", 6480},
                                                 {"LblPlace", 7344},
                                                 {"LblPoints", 8208}};
    for (const auto& [name, x] : headings) {
        QCOMPARE(boxOf(page, name).topLeft(), QPoint(x0 + x, rider + 720));
        QCOMPARE(page.findElement(name)->font, Font::bolded("Times New Roman", 12));
    }

    const Report::TextItem* number = page.findElement("TxtClassNumber");
    // The number is aligned to the right in a box that starts 144 twips right of its heading at
    // 1008. Its height is taken from the box itself and so is not checked.
    QCOMPARE(number->box, QRect(x0 + 1152, line, 435, number->box.height()));
    QCOMPARE(number->align, Align::Right);
    QCOMPARE(boxOf(page, "TxtClassName").topLeft(), QPoint(x0 + 2016, line));
    QCOMPARE(boxOf(page, "TxtClassName").width(), 4035);
    // The values stand at the same x as their headings above and are centred.
    for (const auto& [name, x] :
         QList<QPair<QString, int>>{{"TxtWeek", 6480}, {"TxtPlace", 7344}, {"TxtPoints", 8208}}) {
        QCOMPARE(boxOf(page, name).topLeft(), QPoint(x0 + x, line));
        QCOMPARE(page.findElement(name)->align, Align::Centre);
        QCOMPARE(page.findElement(name)->font, Font::regular("Times New Roman", 12));
    }

    QCOMPARE(boxOf(page, "LblTotalPoints").left(), x0 + 6624);
    QCOMPARE(page.findElement("SumRiderPoints")->box.left(), x0 + 8208);
    QCOMPARE(page.findElement("SumRiderPoints")->align, Align::Centre);
    QCOMPARE(page.findElement("LblTotalPoints")->font, Font::regular("Times New Roman", 14.25));
    QCOMPARE(boxOf(page, "LblTotalTeamPoints").left(), x0 + 6624);
    QCOMPARE(page.findElement("SumTeamPoints")->box.left(), x0 + 9360);
    QCOMPARE(page.findElement("SumTeamPoints")->font, Font::bolded("Times New Roman", 15.75));
    // Only the order is fixed here: the label lies somewhere below the top of the team footer,
    // with no exact distance.
    QVERIFY(boxOf(page, "LblTotalTeamPoints").top() > teamFooter);

    QList<QPair<QPoint, QPoint>> rules;
    for (const Report::LineItem& l : page.lines)
        rules << qMakePair(l.from, l.to);
    // The whole list is compared, so the number and order of the rules count too. They lie at y
    // 2592 under the team heading, 3813 under the column headings, 4374 above the rider's total
    // and 4884 above the team's.
    QCOMPARE(rules, (QList<QPair<QPoint, QPoint>>{
                        {{x0, team + 1152}, {x0 + 10083, team + 1152}},
                        {{x0 + 1008, rider + 1008}, {x0 + 1008 + 7920, rider + 1008}},
                        {{x0 + 1008, footer + 144}, {x0 + 1008 + 7920, footer + 144}},
                        {{x0 + 288, teamFooter + 144}, {x0 + 288 + 9795, teamFooter + 144}}}));
}

void TestResultsSheets::riderResultsLeaveOutWhatHasNoTeamOrRider() {
    ResultsFixture fx;
    const int elm = fx.addTeam("Elm", "A");
    const int oak = fx.addTeam("Oakwood", "A");
    fx.addRider("1", "Ona", "Elm", elm);
    fx.addRider("2", "Ben", "Mover", elm);
    fx.addRider("3", "Cy", "Orphan", 99); // names no team
    fx.addRider("4", "Di", "Gone", elm);
    fx.place("1", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
    fx.place("2", {.meet = 1, .ring = 1, .classNumber = 1}, 2);
    fx.place("3", {.meet = 1, .ring = 1, .classNumber = 1}, 3);
    fx.place("4", {.meet = 1, .ring = 1, .classNumber = 1}, 4);
    fx.deleteRider("4");
    // Had the placing stayed with Elm, its total below would be 8 + 7 = 15 instead of 8.
    fx.moveRider("2", oak); // the placing goes with the rider
    RiderResultsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageCount(), 2);
    const QString all = doc.allText();
    // The last names serve as markers: neither the rider of an unknown team nor the deleted one
    // may appear on any page.
    QVERIFY(!all.contains("Orphan"));
    QVERIFY(!all.contains("Gone"));
    QCOMPARE(doc.pages[0].findElement("TxtTeamName")->text, QString("Elm"));
    QCOMPARE(doc.pages[0].findElement("SumTeamPoints")->text, QString("8"));
    QCOMPARE(doc.pages[1].findElement("TxtTeamName")->text, QString("Oakwood"));
    QCOMPARE(doc.pages[1].findElement("TxtFirstName")->text, QString("Ben"));
    QCOMPARE(doc.pages[1].findElement("SumTeamPoints")->text, QString("7"));
}

void TestResultsSheets::overallStandingsRows() {
    ResultsFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addTeam("Pine", "B");
    fx.addRider("1", "Ona", "Oak", oak);
    fx.addRider("2", "Cy", "Elm", elm);
    // A placing at one meet only, so the other two meets have to be filled with zeros in Oakwood's
    // row.
    fx.place("1", {.meet = 2, .ring = 1, .classNumber = 3}, 2);
    fx.place("2", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
    fx.place("2", {.meet = 3, .ring = 1, .classNumber = 1}, 4);
    OverallStandingsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(ResultsText::ofSection(doc.pages[0], "PageHeader"),
             QStringList({"Overall Standings Report", "Team", "Meet 1", "Meet 2", "Meet 3",
                          "Total Points"}));
    // Division, dash and team name are separate elements, giving seven texts for each row. Elm's
    // total is 8 + 0 + 5 = 13, and Pine is listed with zeros because the season has placings.
    QCOMPARE(ResultsText::ofSection(doc.pages[0], "Detail"),
             QStringList({"A", "-", "Elm",     "8", "0", "5", "13", // division A first
                          "B", "-", "Oakwood", "0", "7", "0", "7",  // zeros, not blanks
                          "B", "-", "Pine",    "0", "0", "0", "0"}));
    QCOMPARE(ResultsText::clipped(doc), QStringList());
    QCOMPARE(doc.caption, QString("Overall Standings Report"));
}

void TestResultsSheets::overallStandingsLayoutToTheTwip() {
    ResultsFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("1", "Ona", "Oak", oak);
    fx.place("1", {.meet = 2, .ring = 1, .classNumber = 3}, 2);
    OverallStandingsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageSize, QSize(12240, 15840));
    const Report::Page& page = doc.pages[0];
    // The sheet's left and top margin and the top of its first row, which lies under a heading
    // 1410 twips high: 1440 + 1410 = 2850.
    const int x0 = 1800, y0 = 1440, row = y0 + 1410;
    const Report::TextItem* title = page.findElement("LblTitle");
    QCOMPARE(title->box.topLeft(), QPoint(x0, y0));
    QCOMPARE(title->box.width(), 8640);
    QCOMPARE(title->align, Align::Centre);
    QCOMPARE(title->font, Font::bolded("Times New Roman", 21.75));
    // Pairs a heading with the value below it, so that one loop checks both against the same left
    // edge and width.
    struct Column {
        QString heading, field;
        int x, width;
    };
    const QList<Column> columns = {{"LblMeet1", "TxtMeet1", 4176, 870},
                                   {"LblMeet2", "TxtMeet2", 5184, 870},
                                   {"LblMeet3", "TxtMeet3", 6192, 855},
                                   {"LblTotal", "TxtTotal", 7344, 1305}};
    QCOMPARE(boxOf(page, "LblTeam").topLeft(), QPoint(x0, y0 + 1008));
    QCOMPARE(boxOf(page, "LblTeam").width(), 3600);
    QCOMPARE(page.findElement("LblTeam")->font, Font::bolded("Times New Roman", 12));
    for (const Column& c : columns) {
        const Report::TextItem* h = page.findElement(c.heading);
        QCOMPARE(h->box.topLeft(), QPoint(x0 + c.x, y0 + 1008));
        QCOMPARE(h->box.width(), c.width);
        QCOMPARE(h->align, Align::Centre);
        QCOMPARE(h->font, Font::bolded("Times New Roman", 12));
        const Report::TextItem* v = page.findElement(c.field);
        QCOMPARE(v->box.left(), x0 + c.x);
        QCOMPARE(v->box.width(), c.width);
        QCOMPARE(v->align, Align::Centre);
        // QRect::bottom() is the last twip inside the box, so a box ending exactly with the
        // 435-twip row passes the strict comparison.
        QVERIFY(v->box.top() >= row && v->box.bottom() < row + 435);
    }
    QCOMPARE(page.findElement("TxtTotal")->font, Font::bolded("Times New Roman", 12));
    QCOMPARE(page.findElement("TxtMeet2")->font, Font::regular("Times New Roman", 12));
    QCOMPARE(boxOf(page, "TxtDivision").left(), x0);
    QCOMPARE(boxOf(page, "TxtDivision").width(), 288);
    QCOMPARE(boxOf(page, "LblDash").left(), x0 + 288);
    QCOMPARE(boxOf(page, "TxtTeam").left(), x0 + 432);
    QCOMPARE(boxOf(page, "TxtTeam").width(), 3603);
    QCOMPARE(page.lines.size(), 1);
    QCOMPARE(page.lines[0].from, QPoint(x0, y0 + 1296));
    QCOMPARE(page.lines[0].to, QPoint(x0 + 8655, y0 + 1296));
    QCOMPARE(bandsShown(page), QStringList({"PageHeader", "Detail"}));
    // bandList() gives the names in the order of bands, so the index found in one is used for the
    // other.
    QCOMPARE(page.bands[page.bandList().indexOf("Detail")].top, row);
    QCOMPARE(page.bands[page.bandList().indexOf("Detail")].height, 435);
}

void TestResultsSheets::overallStandingsWithoutPlacingsShowOnlyTheHeader() {
    ResultsFixture fx;
    // A team but no placing: the sheet keeps its column headings and prints no row of zeros.
    fx.addTeam("Oakwood", "B");
    OverallStandingsSheet sheet;
    const Report::Document doc = build(sheet);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(DocumentText::aboveFooter(doc.pages[0]),
             QStringList({"Overall Standings Report", "Team", "Meet 1", "Meet 2", "Meet 3",
                          "Total Points"}));
}

void TestResultsSheets::sheetsReadInPdf() {
    ResultsFixture fx;
    seedStandings(fx);
    TeamStandingsSheet standings(2);
    // The path is where the PDF is written before its text is read back; each sheet uses a file
    // name of its own.
    const QString meet = PdfText::of(build(standings), fx.path("standings.pdf"));
    for (const char* text :
         {"District: 7", "Team Standings", "Meet: 2", "Oakwood", "1,4", "13", "Pine"})
        QVERIFY2(meet.contains(text), qPrintable(QString(text) + " not in\n" + meet));
    RiderResultsSheet results;
    const QString riders = PdfText::of(build(results), fx.path("results.pdf"));
    // The two class names come from placings in classes 5 and 1, so they also show that the detail
    // lines reached the PDF.
    for (const char* text : {"Individual Results Report", "Class #", "Class Name",
                             "Total Points:", "Total Team Points:", "Saddle Seat Pattern",
                             "Western Fitting and Showing"})
        QVERIFY2(riders.contains(text), qPrintable(QString(text) + " not in\n" + riders));
    OverallStandingsSheet overall;
    const QString season = PdfText::of(build(overall), fx.path("overall.pdf"));
    // "B - Oakwood" is looked for as one piece although the page holds it as three elements, so
    // they have to lie close enough together to read as one line.
    for (const char* text :
         {"Overall Standings Report", "Total Points", "Meet 3", "B - Oakwood", "A - Elm"})
        QVERIFY2(season.contains(text), qPrintable(QString(text) + " not in\n" + season));
}

// QTEST_MAIN supplies main() and the application object. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestResultsSheets)
#include "tst_results_sheets.moc"
