/*
 * Exercises a banded report engine from rows to paper: rows become levelled data, a definition of
 * named bands is laid out into pages, and those pages are written as PDF, printed or shown in a
 * preview window. Positions are in twips, 1440 to the inch, so expected values can be worked out
 * by hand from margins and band heights. Shared builders supply a rider list and a three-level
 * results report, and two small sheets drive the path from a database command to a preview. The
 * init and cleanup steps around each test reset the replaceable hooks and close the windows,
 * because previews, commands and hooks are reached through static functions and would otherwise
 * carry over.
 */
#include "PdfText.h"
#include "RiderListFloor.h"
#include "SheetPdf.h"
#include "TestFixture.h"

#include "data/Db.h"
#include "report/Report.h"
#include "ui/FileChooser.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>

using namespace Report;

namespace {

// The layout tests depend on these sizes: a 12 point line must fit a 300 twip rider row but not
// the 160 or 260 twips that some tests leave at the foot of a page.
const Font Serif12 = Font::regular("Times New Roman", 12);
const Font Bold825 = Font::bolded("Times New Roman", 8.25);

// Rows built in code, the way the standings builders feed the engine.
Db::Rows rowsOf(const QStringList& fields, const QList<QVariantList>& values) {
    // Values are matched to fields by position, so each inner list must follow the order of the
    // field names.
    RecordSet rs(fields);
    for (const QVariantList& v : values)
        rs.addRow(v);
    return rs.rows();
}

// A report in the shape of the rider list: title, page header, a team band, riders, a
// team footer and "Page n of m" at the bottom.
Definition riderList() {
    // The band heights here are the terms of the sums in the layout tests: 600 for the title, 700
    // for a team, 300 for a rider, 200 for the team footer and 300 for the page footer. Changing
    // one shifts the expected tops and page counts.
    Definition d("RptRiderList");
    // Margins are given as left, right, top, bottom. The width of 9360 is exactly what a 12240
    // twip page leaves between two margins of 1440, so centred and right-aligned text can be
    // checked against the margins.
    d.setWidth(9360).setMargins(1440, 1440, 1440, 1440).setDefaultFont(Serif12);
    d.reportHeader("ReportHeader", 600)
        .label("LblTitle", {0, 0, 9360, 400}, "Complete Rider's List",
               Font::bolded("Times New Roman", 14.25), Align::Centre)
        .hline("LnTitle", 0, 9360, 500);
    // A box height of 0 stands for a single line of text, not for an invisible element.
    d.pageHeader("PageHeader", 500)
        .label("LblHead", {0, 0, 9360, 0}, "Rider's List", Font::bolded("Times New Roman", 14.25),
               Align::Centre);
    // Hidden by default, so page one starts with the report header directly above the first team;
    // tests that want a running header switch it on by name.
    d.section("PageHeader").setVisible(false);
    // The last argument ties the band to a data level. Level 0 is the group of division and team,
    // and the detail band takes the level below it, so this definition needs data with two levels.
    d.groupHeader("TeamHeader", 700, 0)
        .label("LblTeam", {0, 0, 800, 0}, "Team:")
        .field("TxtDivision", {900, 0, 300, 0}, "Division")
        .field("TxtTeamName", {1400, 0, 4000, 0}, "TeamName");
    d.detail("RiderDetail", 300)
        .field("TxtRiderNumber", {0, 0, 800, 0}, "RiderNumber")
        .field("TxtFirstName", {1000, 0, 2000, 0}, "FirstName");
    d.groupFooter("TeamFooter", 200, 0).hline("LnTeam", 0, 9360, 100);
    // The placeholders are filled in by the layout, %p with the page's own number and %P with the
    // total, which is known only once all pages have been laid out.
    d.pageFooter("PageFooter", 300)
        .label("LblPage", {5000, 0, 4360, 0}, "Page %p of %P", Bold825, Align::Right);
    // With a height of 0 and no elements this band leaves no trace in a page's band list. It
    // exists so that tests can give it a height by name and see whether an empty footer opens a
    // page.
    d.reportFooter("ReportFooter", 0);
    return d;
}

// Rider numbers run from t * 100, so they stay unique for up to 100 riders per team. The second
// rider of the second team has number 101 and first name "Rider2x2", a text that tests can search
// for without hitting another row.
Db::Rows riders(int teams, int perTeam) {
    QList<QVariantList> values;
    for (int t = 0; t < teams; ++t)
        for (int r = 0; r < perTeam; ++r)
            values.append({"B", QString("Team %1").arg(t + 1), QString::number(t * 100 + r),
                           QString("Rider%1x%2").arg(t + 1).arg(r + 1)});
    return rowsOf({"Division", "TeamName", "RiderNumber", "FirstName"}, values);
}

// Division and TeamName together form one group level, so the result has two levels, teams and
// riders, rather than three.
Data riderData(int teams, int perTeam) {
    return Data::grouped(riders(teams, perTeam), {"Division", "TeamName"});
}

// Rider results: team, rider, placing, with sums per rider and per team.
Definition results() {
    // Three levels deep: team bands belong to level 0, rider bands to level 1 and the placings are
    // the detail at level 2. The header and footer of a level must carry the same number to
    // enclose the same rows.
    Definition d("RptIndividualResults");
    d.setWidth(10083).setMargins(720, 720, 1440, 1440).setDefaultFont(Serif12);
    d.groupHeader("RptTeam_Header", 600, 0).field("TxtTeamName", {576, 0, 4620, 0}, "TeamName");
    d.groupHeader("RptRider_Header", 400, 1).field("TxtRider", {720, 0, 800, 0}, "RiderNumber");
    d.detail("RptPlacings_Detail", 330)
        .field("TxtClass", {1152, 0, 435, 0}, "ClassNumber", Serif12, Align::Right)
        .field("TxtPoints", {8208, 0, 800, 0}, "Points", Serif12, Align::Centre);
    // The number after the box or column names the level whose rows are added or counted, while
    // the band that holds the element sets the scope. The same level 2 count therefore gives a
    // rider's placings here and the whole report's placings in the report footer.
    d.groupFooter("RptRider_Footer", 510, 1)
        .sum("SumRider", {8208, 144, 800, 0}, "Points", 2, Serif12, Align::Centre)
        .count("CountRider", {9100, 144, 800, 0}, 2, Serif12);
    // The break after the team footer puts each team on its own page, and it also pushes the
    // report footer, which has a count to print, onto a page of its own.
    d.groupFooter("RptTeam_Footer", 600, 0)
        .sum("SumTeam", {9360, 144, 700, 0}, "Points", 2, Serif12)
        .setPageBreakAfter();
    d.reportFooter("ReportFooter", 300).count("CountAll", {0, 0, 800, 0}, 2, Serif12);
    return d;
}

Data resultsData() {
    // Elm has no riders, to show that a parent without children survives.
    const Db::Rows teams =
        rowsOf({"TeamCode", "TeamName", "Division"}, {{1, "Oakwood", "A"}, {2, "Elm", "B"}});
    // Rider 77 points at team 3, which is not in the list above, and rider 11 has no placing
    // below. Together they cover an orphan and a childless row at the middle level.
    const Db::Rows people =
        rowsOf({"RiderNumber", "TeamCode"}, {{"10", 1}, {"9", 1}, {"77", 3}, {"11", 1}});
    // Rider 10's placings are deliberately not adjacent, so the relation has to gather them by
    // key. One of them repeats class 4, which must not be merged.
    const Db::Rows placings =
        rowsOf({"RiderNumber", "ClassNumber", "Points"},
               {{"10", 2, 8.0}, {"9", 5, 5.0}, {"10", 4, 3.5}, {"77", 1, 8.0}, {"10", 4, 1.0}});
    // Each relate call adds one level under the last one, so the order of the calls fixes which
    // rows are level 1 and which are level 2.
    return Data::flat(teams)
        .relate(people, "TeamCode", "TeamCode")
        .relate(placings, "RiderNumber", "RiderNumber");
}

// Gathers texts by element name in page order. A wrapped text box contributes one entry per line,
// and a null value contributes an empty string, so the size of the list is part of what a test
// checks.
QStringList elementTexts(const Page& page, const QString& element) {
    QStringList out;
    for (const TextItem& t : page.texts)
        if (t.element == element)
            out << t.text;
    return out;
}

// The teams, fed by a reporting command as the program's sheets are.
class TeamSheet : public Sheet {
public:
    // The name is shared by the step that defines the command, the step that releases it and the
    // test that looks it up; they must agree or the command would stay open after its preview
    // closes.
    static constexpr const char* Command = "TeamSheet_Teams";
    Definition definition() const override {
        Definition d("RptTeamSheet");
        d.setWidth(9000);
        d.detail("Detail", 300).field("TxtTeam", {0, 0, 3000, 0}, "TeamName");
        return d;
    }

protected:
    Report::Read read() override {
        ReportCommand& cmd = ReportConnection::instance().define(
            Command, CommandSource::flat("SELECT TeamName FROM TblTeam", {}));
        // The second argument is the noun for the error text: a failed read is reported as "The
        // teams could not be read from the database."
        return readCommand(cmd, "teams");
    }
    std::function<void()> release() override { return releaseCommand(Command); }
};

// A sheet whose definition or data source names what is not there: a fault of the program
// that must be told, never thrown out of the button's slot.
class FaultySheet : public Sheet {
public:
    // Section makes building the definition throw, GroupColumn makes grouping the rows throw. The
    // two faults arise in different steps, and both must end in the same kind of message.
    enum class Fault { Section, GroupColumn };
    explicit FaultySheet(Fault fault) : m_fault(fault) {}
    Definition definition() const override {
        Definition d("RptFaultySheet");
        d.setWidth(9000);
        d.detail("Detail", 300).field("TxtTeam", {0, 0, 3000, 0}, "TeamName");
        // Looking up an unknown section throws NameError, so definition() does not return in this
        // case.
        if (m_fault == Fault::Section)
            d.section("NoSuchSection").setVisible(false);
        return d;
    }

protected:
    Report::Read read() override {
        // The SQL itself is valid in both cases. With GroupColumn the query succeeds and the fault
        // shows only when the rows are grouped by a column they do not have.
        const CommandSource source =
            m_fault == Fault::GroupColumn
                ? CommandSource::grouped("SELECT TeamName FROM TblTeam", {}, {"NoSuchColumn"})
                : CommandSource::flat("SELECT TeamName FROM TblTeam", {});
        return readCommand(ReportConnection::instance().define("FaultySheet_Teams", source),
                           "teams");
    }

private:
    Fault m_fault;
};

QImage solidImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

// Qt Test runs the private slots as tests, calling init before and cleanup after each one. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row and
// picks up its values with QFETCH.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    // The screen size is fixed in twips so that window geometry does not depend on the machine: at
    // 15 twips to the pixel, 12000 by 9000 is 800 by 600 pixels.
    void init() {
        TestFixture::resetSeams();
        ReportPreview::setScreenSize(12000, 9000);
    }
    // Hooks installed by a test capture its local variables by reference, so they must not be
    // called once the test function has returned.
    void cleanup() {
        TestFixture::closeAllWindows();
        TestFixture::resetSeams();
    }

    void fontsAreTheMetricTwins();
    void pageOneStacksReportHeaderThenPageHeader();
    void groupingGathersNonAdjacentRows();
    void relatedLevelsKeepChildlessParentsAndDropOrphans();
    void sumsAndCountsFollowTheirScope();
    void keepTogetherBandMovesWhole_data();
    void keepTogetherBandMovesWhole();
    void freeBandsCutNoTextAndOpenNoEmptyPage_data();
    void freeBandsCutNoTextAndOpenNoEmptyPage();
    void pageBreakAfterLeavesNoTrailingPage_data();
    void pageBreakAfterLeavesNoTrailingPage();
    void emptySourceGivesOnePageWithCountZero();
    void hiddenThingsTakeNoSpace();
    void changesByNameDoNotStick();
    void unknownNamesFailLoudly_data();
    void unknownNamesFailLoudly();
    void valuesPrintAsPlainText_data();
    void valuesPrintAsPlainText();
    void imagesKeepTheirOwnSize();
    void textBoxesWrapOnlyWhenTallEnough();
    void landscapeTurnsThePage();
    void recordSetSortsByColumnList();
    void pdfHoldsTheTexts();
    void pdfIsTheRiderListDrawnByHand_data();
    void pdfIsTheRiderListDrawnByHand();
    void aPictureIsStoredOncePerShownSize();
    void printGoesToTheChosenPrinter();
    void printWithoutItsModuleIsToldAndPrintsNothing();
    void previewIsOneWindowPerDefinition();
    void previewGeometryFollowsTheScreen_data();
    void previewGeometryFollowsTheScreen();
    void previewOutlivesItsOwner();
    void previewPagesAndZooms();
    void saveToUnwritablePlaceIsTold();
    void fileNamesHoldOnlySafeCharacters_data();
    void fileNamesHoldOnlySafeCharacters();
    void commandsGroupRowsFromTheDatabase();
    void commandRowsHoldNoLock();
    void commandClosesWithItsPreview();
    void sheetForAnActivityRunsTheCloseStepOnce_data();
    void sheetNamingWhatItLacksIsToldNotThrown_data();
    void sheetNamingWhatItLacksIsToldNotThrown();
    void sheetForAnActivityRunsTheCloseStepOnce();
    void allColumnsAliasesDuplicates();
};

// QFontInfo reports the font that was really matched, not the one asked for, so a missing
// substitute shows here first. Every test that relies on line heights or text widths depends on
// this match.
void TestReport::fontsAreTheMetricTwins() {
    // Without the Liberation fonts the designed boxes overflow.
    QCOMPARE(QFontInfo(qtFont(Font::regular("Times New Roman", 12))).family(),
             QString("Liberation Serif"));
    QCOMPARE(QFontInfo(qtFont(Font::regular("Arial", 12))).family(), QString("Liberation Sans"));
}

void TestReport::pageOneStacksReportHeaderThenPageHeader() {
    Definition d = riderList();
    // The shared definition hides this band; it is shown here to fix the order of the two headers
    // on page one.
    d.section("PageHeader").setVisible(true);
    const Document doc = layout(d, riderData(2, 2));
    QCOMPARE(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    QCOMPARE(p.bandList(), QStringList({"ReportHeader", "PageHeader", "TeamHeader", "RiderDetail",
                                        "RiderDetail", "TeamFooter", "TeamHeader", "RiderDetail",
                                        "RiderDetail", "TeamFooter", "PageFooter"}));
    // Bands stack from the top margin without gaps; the footer sits on the bottom margin.
    QCOMPARE(p.bands[0].top, 1440);
    QCOMPARE(p.bands[1].top, 1440 + 600);
    QCOMPARE(p.bands[2].top, 1440 + 600 + 500);
    QCOMPARE(p.bands[3].top, 1440 + 600 + 500 + 700);
    // The page footer stands at 15840 - 1440 - 300 = 14100, however little of the page the bands
    // above it fill.
    QCOMPARE(p.bands.last().top, 15840 - 1440 - 300);
    // Elements stand at the left margin plus their x; the title is centred on the report.
    const TextItem* team = p.findText("Team 1");
    QVERIFY(team);
    QCOMPARE(team->box.left(), 1440 + 1400);
    QCOMPARE(team->top, 1440.0 + 600 + 500);
    const TextItem* title = p.findText("Complete Rider's List");
    QVERIFY(title);
    // The title's width comes from font metrics and is fractional, so its centre is compared
    // within one twip. The expected centre is the left margin of 1440 plus half the report width,
    // 4680.
    QVERIFY(qAbs(title->x + title->width / 2 - (1440 + 4680)) < 1);
    QVERIFY(title->font.bold);
    const TextItem* page = p.findText("Page 1 of 1");
    QVERIFY(page);
    // Right alignment is checked at the right edge of the label's box: 5000 + 4360 = 9360 from the
    // left margin.
    QVERIFY(qAbs(page->x + page->width - (1440 + 9360)) < 1);
    QCOMPARE(p.lines.first().width, ThinRule);
}

void TestReport::groupingGathersNonAdjacentRows() {
    // The ring report's rows come by division and name, not by ring.
    const Db::Rows rows =
        rowsOf({"RingNumber", "TeamName"},
               {{2, "Ash"}, {1, "Birch"}, {2, "Cedar"}, {3, "Dogwood"}, {1, "Elm"}});
    // The column name is given in lower case on purpose: names are matched without regard to case.
    const Data data = Data::grouped(rows, {"ringnumber"});
    QCOMPARE(data.levelCount(), 2);
    Definition d("RptRingAssignments");
    d.setWidth(9000);
    d.groupHeader("RingHeader", 300, 0).field("TxtRing", {0, 0, 2000, 0}, "RingNumber");
    d.detail("Teams_Detail", 300).field("TxtTeam", {2000, 0, 3000, 0}, "TeamName");
    const Document doc = layout(d, data);
    // Groups come in the order in which their value first appears, here 2, 1, 3, and not sorted.
    // Within a group the rows keep their order, so Ash stays before Cedar although Birch stood
    // between them.
    QCOMPARE(doc.pages[0].textList(),
             QStringList({"2", "Ash", "Cedar", "1", "Birch", "Elm", "3", "Dogwood"}));
}

// Counting rows per level shows where unmatched ones disappear. Of four riders three remain, and
// of five placings four, because the one of rider 77 loses its parent and is dropped with it.
void TestReport::relatedLevelsKeepChildlessParentsAndDropOrphans() {
    const Data data = resultsData();
    QCOMPARE(data.levelCount(), 3);
    QCOMPARE(data.rowCount(0), 2);
    QCOMPARE(data.rowCount(1), 3); // rider 77's team does not exist
    QCOMPARE(data.rowCount(2), 4); // nor does its placing reach the report
    const Document doc = layout(results(), data);
    QCOMPARE(doc.pageCount(), 3); // the report footer follows the last page break
    QCOMPARE(elementTexts(doc.pages[0], "TxtRider"), QStringList({"10", "9", "11"}));
    // Children keep the order of their own query.
    QCOMPARE(elementTexts(doc.pages[0], "TxtClass"), QStringList({"2", "4", "4", "5"}));
    // The team without riders still has its header and footer.
    QCOMPARE(doc.pages[1].bandList(), QStringList({"RptTeam_Header", "RptTeam_Footer"}));
    QCOMPARE(doc.pages[2].bandList(), QStringList({"ReportFooter"}));
    QCOMPARE(elementTexts(doc.pages[1], "TxtTeamName"), QStringList({"Elm"}));
}

void TestReport::sumsAndCountsFollowTheirScope() {
    const Document doc = layout(results(), resultsData());
    const Page& p = doc.pages[0];
    // Rider 10: 8 + 3.5 + 1; rider 9: 5; rider 11 has no placing.
    QCOMPARE(elementTexts(p, "SumRider"), QStringList({"12.5", "5", "0"}));
    QCOMPARE(elementTexts(p, "CountRider"), QStringList({"3", "1", "0"}));
    QCOMPARE(elementTexts(p, "SumTeam"), QStringList({"17.5"}));
    QCOMPARE(elementTexts(doc.pages[1], "SumTeam"), QStringList({"0"}));
    // The report footer's scope is the whole data set: 3 placings of rider 10 and 1 of rider 9
    // give 4. The orphaned placing of rider 77 is not counted.
    QCOMPARE(elementTexts(doc.pages[2], "CountAll"), QStringList({"4"}));
}

void TestReport::keepTogetherBandMovesWhole_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("pagesOfSecondBand"); // pages its slices stand on
    QTest::addColumn<int>("filler");
    // Body: 15840 - 2 * 1440 = 12960; the first band takes 12000 unless given.
    QTest::newRow("kept together: moved") << true << 2000 << QList<int>{1} << 12000;
    // The band is cut into 960 twips on the first page and 1040 on the second.
    QTest::newRow("free: split") << false << 2000 << QList<int>{0, 1} << 12000;
    // No page could hold 14000 twips, so keeping the band together gives way and it starts where
    // it stands: 960 + 12960 + 80 twips over three pages.
    QTest::newRow("taller than a page: split") << true << 14000 << QList<int>{0, 1, 2} << 12000;
    // 160 twips left: less than the label's line, which is never cut through.
    QTest::newRow("free, its text would be cut: moved") << false << 2000 << QList<int>{1} << 12800;
}

void TestReport::keepTogetherBandMovesWhole() {
    QFETCH(bool, keep);
    QFETCH(int, height);
    QFETCH(QList<int>, pagesOfSecondBand);
    QFETCH(int, filler);
    Definition d("RptBlocks");
    d.setWidth(9000);
    d.reportHeader("Filler", filler);
    // The label tests that text is not repeated or cut when a band is split, and the vertical rule
    // tests that a line is carried on through the slices.
    d.detail("Block", height).label("LblTop", {0, 0, 3000, 0}, "top").vrule("LnSide", 100);
    d.section("Block").setKeepTogether(keep);
    const Document doc = layout(d, Data::flat(rowsOf({"Id"}, {{1}})));
    // Each slice of a split band is a band item of its own. Their page numbers show where the cuts
    // fell, and their heights must add up to the design height, so nothing is lost or doubled at a
    // cut.
    QList<int> pages;
    int total = 0;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const BandItem& b : doc.pages[i].bands)
            if (b.section == "Block") {
                pages << i;
                total += b.height;
            }
    QCOMPARE(pages, pagesOfSecondBand);
    QCOMPARE(total, height);
    // The label stands once, at the band's top; the rule runs on over the pages.
    int labels = 0, rule = 0;
    for (const Page& p : doc.pages) {
        labels += int(elementTexts(p, "LblTop").size());
        // Since the definition has no other lines, the lengths of the rule's pieces must add up to
        // the height of the band.
        for (const LineItem& l : p.lines)
            rule += l.to.y() - l.from.y();
    }
    QCOMPARE(labels, 1);
    QCOMPARE(rule, height);
    const Page& start = doc.pages[pages.first()];
    // No page footer is defined, so the first slice of the block is the last band on the page
    // where it starts.
    QCOMPARE(start.findText("top")->top, double(start.bands.last().top));
    if (pages == QList<int>{1})
        QCOMPARE(start.bands.last().top, 1440);
}

void TestReport::freeBandsCutNoTextAndOpenNoEmptyPage_data() {
    QTest::addColumn<int>("reportHeader");
    QTest::addColumn<int>("riderCount");
    QTest::addColumn<int>("reportFooter");
    QTest::addColumn<int>("pages");
    // Body ends at 15840 - 1440 - 300 = 14100; rows of 300 never meet it exactly.
    QTest::newRow("rider rows over three pages") << 600 << 100 << 0 << 3;
    // The last team footer gets 150 of its 200 twips: its rule at 100 fits, the rest is empty.
    QTest::newRow("empty rest of a footer") << 710 << 37 << 0 << 1;
    // 60 twips are left for an empty report footer of 400.
    QTest::newRow("empty report footer") << 600 << 37 << 400 << 1;
}

void TestReport::freeBandsCutNoTextAndOpenNoEmptyPage() {
    QFETCH(int, reportHeader);
    QFETCH(int, riderCount);
    QFETCH(int, reportFooter);
    QFETCH(int, pages);
    Definition d = riderList();
    d.section("ReportHeader").setHeight(reportHeader);
    d.section("ReportFooter").setHeight(reportFooter);
    const Document doc = layout(d, riderData(1, riderCount));
    QCOMPARE(doc.pageCount(), pages);
    const int bodyBottom = 15840 - 1440 - 300;
    int rows = 0;
    for (const Page& p : doc.pages) {
        // The page footer's own text lies below the body by design, so it is left out. Any other
        // line of text has to end, by its full line height, at or above 14100.
        for (const TextItem& t : p.texts)
            if (t.section != "PageFooter")
                QVERIFY2(t.top + TextMetrics::instance().lineHeight(t.font) <= bodyBottom,
                         qPrintable(t.text + " reaches into the page footer"));
        for (const BandItem& b : p.bands)
            if (b.section == "RiderDetail") {
                QCOMPARE(b.height, 300); // a rider's row stands whole on one page
                ++rows;
            }
        // A page that opened with a team footer would exist only to hold the empty remainder of
        // that band.
        QVERIFY(p.bands.first().section != "TeamFooter");
    }
    QCOMPARE(rows, riderCount);
    // The total printed on the last page must match the real page count, which would fail if a
    // page were dropped or added after the numbers were filled in.
    QCOMPARE(elementTexts(doc.pages.last(), "LblPage"),
             QStringList({QString("Page %1 of %1").arg(pages)}));
}

void TestReport::pageBreakAfterLeavesNoTrailingPage_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<QStringList>("pageTexts");
    QTest::newRow("one team") << 1 << QStringList({"Page 1 of 1"});
    QTest::newRow("three teams") << 3 << QStringList({"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"});
}

// A page break after a band takes effect only when something printable follows. After the last
// team there is just an empty report footer, so three teams give three pages and not four.
void TestReport::pageBreakAfterLeavesNoTrailingPage() {
    QFETCH(int, teams);
    QFETCH(QStringList, pageTexts);
    Definition d = riderList();
    d.section("ReportHeader").setVisible(false);
    d.section("PageHeader").setVisible(true);
    d.section("TeamFooter").setPageBreakAfter(true);
    d.section("ReportFooter").setHeight(400); // empty: it opens no page of its own
    const Document doc = layout(d, riderData(teams, 3));
    QCOMPARE(doc.pageCount(), teams);
    for (int i = 0; i < teams; ++i) {
        const Page& p = doc.pages[i];
        QCOMPARE(elementTexts(p, "LblPage"), QStringList({pageTexts[i]}));
        QCOMPARE(p.textList().first(), QString("Rider's List"));
        QCOMPARE(elementTexts(p, "TxtTeamName"), QStringList({QString("Team %1").arg(i + 1)}));
        // The title belongs to the hidden report header, so it must not turn up on any page.
        QVERIFY(!p.findText("Complete Rider's List"));
    }
}

void TestReport::emptySourceGivesOnePageWithCountZero() {
    Definition d("RptClassEntries");
    d.setWidth(8655).setDefaultFont(Font::regular("Arial", 8.25));
    d.reportHeader("Section4", 375).label("LblReportTitle", {1008, 0, 3165, 0}, "Class Sheet");
    d.pageHeader("Section2", 960).label("RhTitle", {1008, 0, 7050, 0}, "Rider List");
    d.detail("Section1", 480).field("TxtRider", {1008, 0, 570, 0}, "RiderNumber");
    d.reportFooter("Section5", 600)
        .label("LblTotal", {1008, 0, 1400, 0}, "Total Entries:")
        .count("CountEntries", {2448, 0, 800, 0}, 0, Font::regular("Arial", 8.25));
    // Without rows there is no detail band, but the report header, page header and report footer
    // are still laid out, and a count at level 0 prints 0.
    const Document doc = layout(d, Data::flat({}));
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pages[0].textList(),
             QStringList({"Class Sheet", "Rider List", "Total Entries:", "0"}));
    QCOMPARE(doc.pages[0].bandList(), QStringList({"Section4", "Section2", "Section5"}));
    // The report footer moves up to 1440 + 375 + 960 = 2775, directly under the page header,
    // because the missing detail band reserves no room.
    QCOMPARE(doc.pages[0].bands[2].top, 1440 + 375 + 960);
}

void TestReport::hiddenThingsTakeNoSpace() {
    Definition d = riderList();
    d.section("ReportHeader").setVisible(false);
    d.section("TeamHeader").element("LblTeam").setVisible(false);
    d.section("TeamFooter").element("LnTeam").setVisible(false);
    const Document doc = layout(d, riderData(1, 1));
    const Page& p = doc.pages[0];
    QCOMPARE(p.bandList(), QStringList({"TeamHeader", "RiderDetail", "TeamFooter", "PageFooter"}));
    // With the report header hidden the team band moves up to the top margin instead of leaving a
    // gap of 600 twips.
    QCOMPARE(p.bands[0].top, 1440);
    QVERIFY(!p.findText("Team:"));
    // The title rule goes with its hidden band and the team rule is hidden itself, so no line may
    // be left.
    QVERIFY(p.lines.isEmpty());
}

void TestReport::changesByNameDoNotStick() {
    // One definition built once, copied for every request, as the sheets do.
    static const Definition design = [] {
        Definition d("RptClassEntries");
        d.setWidth(8655);
        d.pageHeader("Section2", 960)
            .label("RhTitle", {1008, 0, 7050, 0}, "Rider List")
            .label("LblTime", {72, 576, 800, 0}, "Time");
        d.section("Section2").element("LblTime").setVisible(false);
        d.detail("Section1", 480).field("TxtRider", {1008, 0, 570, 0}, "RiderNumber");
        return d;
    }();
    const Data data = Data::flat(rowsOf({"RiderNumber"}, {{"4"}}));

    Definition class16 = design;
    // The element is addressed in lower case, since element names are matched without regard to
    // case.
    class16.section("Section2").element("rhtitle").setCaption("Class: 16 - Timed Event");
    class16.section("Section2").element("LblTime").setVisible(true);
    class16.setLandscape();
    QCOMPARE(layout(class16, data).pages[0].textList(),
             QStringList({"Class: 16 - Timed Event", "Time", "4"}));

    Definition class13 = design;
    // The caption, the visibility and the orientation were each changed in the other copy; the
    // original title, the missing "Time" and the portrait size show that none of them reached this
    // one.
    const Document doc = layout(class13, data);
    QCOMPARE(doc.pages[0].textList(), QStringList({"Rider List", "4"}));
    QCOMPARE(doc.pageSize, QSize(12240, 15840));
}

void TestReport::unknownNamesFailLoudly_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("section") << 0;
    QTest::newRow("element") << 1;
    QTest::newRow("caption of a field") << 2;
    QTest::newRow("field the rows lack") << 3;
    QTest::newRow("levels that do not fit") << 4;
    QTest::newRow("command") << 5;
    QTest::newRow("record set field") << 6;
}

void TestReport::unknownNamesFailLoudly() {
    QFETCH(int, which);
    Definition d = riderList();
    switch (which) {
    case 0:
        QVERIFY_THROWS_EXCEPTION(NameError, d.section("NoSuchSection"));
        break;
    case 1:
        QVERIFY_THROWS_EXCEPTION(NameError, d.section("ReportHeader").element("LblNone"));
        break;
    case 2:
        // A caption belongs to a label. TxtTeamName exists but takes its text from the rows, so
        // setting a caption on it is an error and is not silently ignored.
        QVERIFY_THROWS_EXCEPTION(NameError,
                                 d.section("TeamHeader").element("TxtTeamName").setCaption("x"));
        break;
    case 3:
        // Adding the field succeeds, because a definition knows nothing of the rows; the missing
        // column can be noticed only when both meet in the layout.
        d.section("RiderDetail").field("TxtNick", {5000, 0, 1000, 0}, "NickName");
        QVERIFY_THROWS_EXCEPTION(NameError, layout(d, riderData(1, 1)));
        break;
    case 4:
        // The definition has team bands at level 0 and a detail level below, while flat data
        // offers a single level, so the layout refuses to pair them.
        QVERIFY_THROWS_EXCEPTION(NameError, layout(d, Data::flat(riders(1, 1))));
        break;
    case 5:
        QVERIFY_THROWS_EXCEPTION(NameError, ReportConnection::instance().command("NoCommand"));
        break;
    case 6: {
        RecordSet rs({"Team"});
        // The row must exist, so that the unknown column is the one thing wrong with the call
        // below.
        rs.addRow();
        QVERIFY_THROWS_EXCEPTION(NameError, rs.set(0, "Points", 3));
        break;
    }
    }
}

void TestReport::valuesPrintAsPlainText_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << "";
    // Whole numbers print without a decimal part, whatever numeric type carries them.
    QTest::newRow("whole single") << QVariant(13.0) << "13";
    QTest::newRow("fraction") << QVariant(2.5) << "2.5";
    // Widened to double, 8.3f is about 8.3000002, so the text has to be made with the precision of
    // a float.
    QTest::newRow("fractional single") << QVariant(8.3f) << "8.3";
    QTest::newRow("whole single held as float") << QVariant(13.0f) << "13";
    // Qt's default conversion of a double would give "1e+06" here.
    QTest::newRow("large whole") << QVariant(1000000.0) << "1000000";
    QTest::newRow("integer") << QVariant(17) << "17";
    QTest::newRow("text") << QVariant("10") << "10";
}

void TestReport::valuesPrintAsPlainText() {
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    Definition d("RptValues");
    d.setWidth(9000);
    d.detail("Detail", 300)
        .label("LblBefore", {0, 0, 500, 0}, "[")
        .field("TxtValue", {600, 0, 2000, 0}, "value");
    const Document doc = layout(d, Data::flat(rowsOf({"Value"}, {{value}})));
    // A null still produces its text item, with an empty text. The list must therefore hold one
    // empty string and not be empty.
    QCOMPARE(elementTexts(doc.pages[0], "TxtValue"), QStringList({text}));
}

void TestReport::imagesKeepTheirOwnSize() {
    QTemporaryDir dir;
    const QString file = dir.filePath("reportWfandS.bmp");
    // At 15 twips per pixel the picture measures 25 * 15 = 375 by 105 * 15 = 1575 twips, narrower
    // than its box of 660.
    QVERIFY(solidImage(25, 105).save(file));
    Definition d("RptTeamStandings");
    d.setWidth(14256).setLandscape().setMargins(600, 350, 360, 360);
    // The three boxes cover a picture that fits, a box that is too low for it, and a file that
    // does not exist. The missing file yields no image item and does not stop the layout, hence
    // the two images below.
    d.pageHeader("PageHeader", 1605)
        .image("Class1", {2016, 0, 660, 1575}, file)
        .image("Class2", {2691, 0, 660, 1000}, file)
        .image("Class3", {3366, 0, 660, 1575}, dir.filePath("missing.bmp"));
    d.detail("Detail", 735);
    const Document doc = layout(d, Data::flat({}));
    const QVector<ImageItem>& images = doc.pages[0].images;
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].rect, QRect(600 + 2016, 360, 375, 1575));
    QCOMPARE(images[0].image.size(), QSize(25, 105));
    // Clipped to its box, never stretched.
    QCOMPARE(images[1].rect, QRect(600 + 2691, 360, 375, 1000));
    // 1000 twips are 66.7 pixel rows, of which 67 are kept so that the cut picture still fills the
    // box.
    QCOMPARE(images[1].image.size(), QSize(25, 67));
}

void TestReport::textBoxesWrapOnlyWhenTallEnough() {
    const Font font = Font::bolded("Times New Roman", 12);
    const double line = TextMetrics::instance().lineHeight(font);
    Definition d("RptSlotSheets");
    d.setWidth(14415);
    d.groupHeader("Header", 1890, 0)
        .field("TxtTeamTall", {432, 1296, 1716, int(2 * line + 1)}, "TeamName", font)
        .field("TxtTeamLow", {432, 0, 1716, 0}, "TeamName", font);
    d.detail("Detail", 695);
    const QString name = "Riverside Mountain Ranch Riders";
    const Document doc =
        layout(d, Data::grouped(rowsOf({"TeamName", "RiderNumber"}, {{name, "1"}}), {"TeamName"}));
    const Page& p = doc.pages[0];
    const QStringList tall = elementTexts(p, "TxtTeamTall");
    QCOMPARE(tall.size(), 2);
    // Compares the two lines, joined again, with the same number of words taken from the start of
    // the name. This proves that lines break between words and keep their order, without fixing
    // where the break falls.
    QCOMPARE(tall.join(' '), name.section(' ', 0, tall.join(' ').count(' ')));
    QVERIFY(p.findElement("TxtTeamTall", 0)->width <= 1716);
    // The second line must stand about one line height lower; one twip is allowed for rounding.
    QVERIFY(p.findElement("TxtTeamTall", 1)->top > p.findElement("TxtTeamTall", 0)->top + line - 1);
    // A one-line box never wraps: the text is cut at the box.
    QCOMPARE(elementTexts(p, "TxtTeamLow"), QStringList({name}));
    QVERIFY(p.findElement("TxtTeamLow")->clipped);
    QVERIFY(!p.findElement("TxtTeamTall", 0)->clipped);
}

// The page's width and height change places, and the body shrinks to 12240 - 2880 - 300 = 9060
// twips. Ten teams of ten riders need far more than that, so the footer position is checked over
// several pages.
void TestReport::landscapeTurnsThePage() {
    Definition d = riderList();
    d.setLandscape();
    const Document doc = layout(d, riderData(10, 10));
    QCOMPARE(doc.pageSize, QSize(15840, 12240));
    QCOMPARE(doc.orientation, Orientation::Landscape);
    for (const Page& p : doc.pages) {
        QCOMPARE(p.bands.last().section, QString("PageFooter"));
        QCOMPARE(p.bands.last().top, 12240 - 1440 - 300);
        for (const BandItem& b : p.bands)
            QVERIFY(b.top + b.height <= 12240 - 1440);
    }
    QVERIFY(doc.pageCount() >= 2);
    const QString last = QString("Page %1 of %1").arg(doc.pageCount());
    QCOMPARE(elementTexts(doc.pages.last(), "LblPage"), QStringList({last}));
}

// Elm comes before Pine by points, and Ash leads its division with 12. Birch and Oak tie at 5, and
// since Oak was added first, only the third key can put Birch ahead of it.
void TestReport::recordSetSortsByColumnList() {
    RecordSet rs({"Division", "TeamName", "TotalPoints"});
    rs.addRow({"B", "Oak", 5});
    rs.addRow({"A", "Pine", 0});
    rs.addRow({"B", "Ash", 12});
    rs.addRow({"A", "Elm", 7});
    rs.addRow({"B", "Birch", 5});
    rs.sort({{"division", RecordSet::Order::Ascending},
             {"TotalPoints", RecordSet::Order::Descending},
             {"TeamName", RecordSet::Order::Ascending}});
    QStringList names;
    for (const Db::Row& r : rs.rows())
        names << r.text("teamname");
    QCOMPARE(names, QStringList({"Elm", "Pine", "Ash", "Birch", "Oak"}));
}

void TestReport::pdfHoldsTheTexts() {
    QTemporaryDir dir;
    const QString path = dir.filePath("riders.pdf");
    Definition d = riderList();
    const Document doc = layout(d, riderData(2, 2));
    const Db::Result written = writePdf(doc, path);
    QVERIFY2(written.ok, qPrintable(written.message()));
    const QString text = PdfText::text(path);
    for (const char* expected : {"Complete Rider's List", "Team 1", "Rider2x2", "Page 1 of 1"})
        QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " missing in:\n" + text));
    // PDF sizes are in points of 20 twips, so 12240 by 15840 twips become 612 by 792.
    QVERIFY(PdfText::info(path).contains("612 x 792 pts (letter)"));
}

void TestReport::pdfIsTheRiderListDrawnByHand_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<QString>("longName"); // the last name of the first rider, when given
    QTest::newRow("one page") << 1 << QString();
    QTest::newRow("pages of four divisions") << 9 << QString();
    QTest::newRow("a name cut at its box")
        << 2 << QString("Lastname of a rider far too long for the box");
}

// The engine's PDF, byte for byte apart from its creation date, is the same pages drawn by
// hand with the same fonts and positions: any moved text, changed font or lost clip shows.
void TestReport::pdfIsTheRiderListDrawnByHand() {
    QFETCH(int, teams);
    QFETCH(QString, longName);
    // The same rider structure feeds both the engine's data and the hand-drawn pages, so a long
    // name set here changes both sides alike.
    RiderListFloor::Riders riders = RiderListFloor::riders(teams);
    if (!longName.isEmpty())
        riders[0].riders[0].lastName = longName;
    const Document doc = layout(RiderListFloor::definition(), RiderListFloor::data(riders));
    // The page count equals the number of teams, so each team is expected to fill a page of its
    // own.
    QCOMPARE(doc.pageCount(), teams);
    const TextItem* first = doc.pages[0].findElement("TxtLastName");
    QVERIFY(first);
    // Makes sure the long name really meets the clipping path; without this the third row could
    // pass while testing nothing new.
    QCOMPARE(first->clipped, !longName.isEmpty());

    QBuffer engine, floor;
    QVERIFY(engine.open(QIODevice::WriteOnly) && floor.open(QIODevice::WriteOnly));
    QVERIFY(writePdf(doc, &engine).ok);
    QVERIFY(RiderListFloor::draw(riders, &floor));
    // The two files are written one after the other, so their creation dates may differ. The date
    // is blanked in both before they are compared.
    const QByteArray a = SheetPdf::maskCreationDate(engine.data());
    const QByteArray b = SheetPdf::maskCreationDate(floor.data());
    // Confirms that the mask found the date. If it had not, the comparison could fail or pass
    // depending on the clock.
    QVERIFY(a.contains("/CreationDate ()"));
    // Finds the first differing byte for the failure message. When one file is just a longer
    // version of the other, the index stops at the end of the shorter one.
    qsizetype at = 0;
    while (at < qMin(a.size(), b.size()) && a[at] == b[at])
        ++at;
    QVERIFY2(a == b, qPrintable(QString("the PDFs part at byte %1 of %2: engine \"%3\", by hand "
                                        "\"%4\"")
                                    .arg(at)
                                    .arg(a.size())
                                    .arg(QString::fromLatin1(a.mid(at, 16).toHex(' ')),
                                         QString::fromLatin1(b.mid(at, 16).toHex(' ')))));
}

namespace {

// Counts image dictionaries by their plain text in the raw file. A file that cannot be opened
// gives -1, which matches no expected count, so it cannot pass for a PDF without pictures.
int imageObjects(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("/Subtype /Image")) : -1;
}

// The words of the file with their boxes (pdftotext -bbox), its creation date left out.
QString wordBoxes(const QString& path) {
    QStringList lines = PdfText::run("pdftotext", {"-bbox", path, "-"}).split('\n');
    lines.removeIf([](const QString& line) { return line.contains("CreationDate"); });
    return lines.join('\n');
}

// Renders a single page, since -f and -l name the same number, and -singlefile makes the output
// name exactly the prefix plus ".png". The next call with the same prefix overwrites that file,
// but the returned image has already been loaded.
QImage pageAt60Dpi(const QString& path, int page, const QString& prefix) {
    PdfText::run("pdftoppm", {"-r", "60", "-png", "-singlefile", "-f", QString::number(page), "-l",
                              QString::number(page), path, prefix});
    return QImage(prefix + ".png");
}

} // namespace

// A picture the box shows whole is the picture itself on every page, one cut to its box is
// one cut shared by its uses: the PDF holds each once, and reads and looks exactly as with
// a copy of it for every use.
void TestReport::aPictureIsStoredOncePerShownSize() {
    QTemporaryDir dir;
    const QString file = dir.filePath("heading.png");
    // The colours vary with both x and y, so a shifted, stretched or wrongly cut picture differs
    // from the original. PNG is lossless, which allows the exact comparison below.
    QImage picture(25, 105, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 2, (x * y) % 256));
    QVERIFY(picture.save(file));
    // In a band of its own on every page, as the class headings of the slot sheets.
    Definition d = riderList();
    d.section("TeamHeader")
        .setHeight(1605)
        .image("Whole", {6000, 0, 660, 1575}, file)
        .image("Cut", {7000, 0, 660, 600}, file)
        .setPageBreakAfter(false);
    d.section("TeamFooter").setPageBreakAfter(true);
    const Document doc = layout(d, riderData(4, 3));
    QCOMPARE(doc.pageCount(), 4);
    for (const Page& page : doc.pages) {
        QCOMPARE(page.images.size(), 2);
        QCOMPARE(page.images[0].image.size(), QSize(25, 105));
        QCOMPARE(page.images[1].image.size(), QSize(25, 40));
        // The lower box shows 600 / 15 = 40 pixel rows, taken from the top of the picture without
        // scaling.
        QCOMPARE(page.images[1].image, picture.copy(0, 0, 25, 40));
    }
    // Equal cache keys mean that the items on different pages share the same pixel data. It is
    // this identity, not equal content, that lets the PDF hold the picture once.
    QCOMPARE(doc.pages[3].images[0].image.cacheKey(), doc.pages[0].images[0].image.cacheKey());
    QCOMPARE(doc.pages[3].images[1].image.cacheKey(), doc.pages[0].images[1].image.cacheKey());

    Document copies = doc;
    for (Page& page : copies.pages)
        for (ImageItem& image : page.images)
            image.image = image.image.copy();
    const QString shared = dir.filePath("shared.pdf"), copied = dir.filePath("copied.pdf");
    QVERIFY(writePdf(doc, shared).ok && writePdf(copies, copied).ok);
    // Two pictures on each of four pages make 8 separate objects, against 2 when they are shared.
    QCOMPARE(imageObjects(copied), 8);
    QCOMPARE(imageObjects(shared), 2);
    QVERIFY(wordBoxes(shared).contains("Rider1x1"));
    QCOMPARE(wordBoxes(shared), wordBoxes(copied));
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const QImage a = pageAt60Dpi(shared, page, dir.filePath("shared"));
        const QImage b = pageAt60Dpi(copied, page, dir.filePath("copied"));
        // A letter page of 8.5 by 11 inches at 60 dots per inch is 510 by 660 pixels. The check
        // also catches a failed rendering, which would leave two null images that compare as
        // equal.
        QCOMPARE(a.size(), QSize(510, 660));
        QVERIFY2(a == b, qPrintable(QString("page %1 differs").arg(page)));
    }
}

void TestReport::printGoesToTheChosenPrinter() {
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    bool accept = true;
    // Stands in for the print dialog: it turns the printer into a PDF writer, so the printed
    // result can be read back as a file. The flag is captured by reference, so the same hook first
    // refuses and later accepts.
    ReportPreview::setPrinterChooser([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageOrientation(QPageLayout::Portrait); // the sheet's own orientation wins
        return accept;
    });
    Definition d = riderList();
    d.setLandscape();
    // With a break after each team the two teams make two pages, which gives the page count and
    // the text of page two something to prove.
    d.section("TeamFooter").setPageBreakAfter(true);
    ReportPreview* p = ReportPreview::open(d, riderData(2, 1));
    // A refusal must return false and leave no file, although the hook has already set the output
    // name by then.
    accept = false;
    QVERIFY(!p->printReport());
    QVERIFY(!QFile::exists(path));
    accept = true;
    p->findChild<QPushButton*>("CmdPrint")->click();
    const QString info = PdfText::info(path);
    // The sides are reversed from the portrait 612 by 792: the document's landscape setting
    // overrides the orientation that the chooser put on the printer.
    QVERIFY2(info.contains("792 x 612 pts (letter)"), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString text = PdfText::text(path, 2, 2);
    QVERIFY2(text.contains("Team 2") && text.contains("Page 2 of 2"), qPrintable(text));
}

// The printer and its dialog live in a module beside the program, loaded on the first print.
void TestReport::printWithoutItsModuleIsToldAndPrintsNothing() {
    QTemporaryDir dir;
    QTemporaryDir noModule;
    const QString path = dir.filePath("printed.pdf");
    int chosen = 0;
    ReportPreview::setPrinterChooser([&](QWidget*, QPrinter& printer) {
        ++chosen;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
    QStringList told;
    ReportPreview::setErrorReporter([&](QWidget*, const QString& text) { told << text; });
    // Points the preview at an empty folder, so loading the module fails in a controlled way.
    ReportPreview::setPrintModuleFolder([&] { return noModule.path(); });
    ReportPreview* p = ReportPreview::open(riderList(), riderData(1, 1));
    QVERIFY(!p->printReport());
    // The printer chooser was not consulted, so the missing module is noticed before the user is
    // asked for a printer.
    QCOMPARE(chosen, 0);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(told.size(), 1);
    const QString module = QDir::toNativeSeparators(noModule.filePath("hoofline-printing.so"));
    QVERIFY2(told[0].startsWith("The report could not be printed.\nThe printing module " + module +
                                " could not be loaded.\n"),
             qPrintable(told[0]));
    // Beside the test program, as beside the program, the same preview prints.
    ReportPreview::setPrintModuleFolder({});
    QVERIFY(p->printReport());
    QCOMPARE(chosen, 1);
    // Still the one message from the failed attempt; a successful print reports nothing.
    QCOMPARE(told.size(), 1);
    QVERIFY2(PdfText::text(path, 1, 1).contains("Page 1 of 1"),
             qPrintable(PdfText::text(path, 1, 1)));
}

void TestReport::previewIsOneWindowPerDefinition() {
    int closedFirst = 0, closedSecond = 0;
    ReportPreview* first =
        ReportPreview::open(riderList(), riderData(1, 1), nullptr, [&] { ++closedFirst; });
    // Minimised on purpose, so that reusing the window has to bring it back as well as change its
    // content.
    first->showMinimized();
    Definition separated = riderList();
    separated.section("ReportHeader").setVisible(false);
    ReportPreview* second =
        ReportPreview::open(separated, riderData(2, 1), nullptr, [&] { ++closedSecond; });
    // Windows are keyed by the name of the definition. The second request has other data and a
    // hidden header, yet it gets the same window with its pages replaced.
    QCOMPARE(second, first);
    QCOMPARE(ReportPreview::find("RptRiderList"), first);
    QVERIFY(!first->isModal());
    QVERIFY(!first->isMinimized()); // the new sheet comes into sight
    QVERIFY(!first->document().pages[0].findText("Complete Rider's List"));
    QCOMPARE(closedFirst, 0); // replaced, not run: the new request owns the rows now
    int windows = 0;
    // Adds 1 for each visible preview, since the condition converts to 0 or 1.
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->objectName() == "ReportPreview" && w->isVisible();
    QCOMPARE(windows, 1);
    // Another definition gets its own window.
    ReportPreview* other = ReportPreview::open(results(), resultsData());
    QVERIFY(other != first);

    QPointer<ReportPreview> guard(first);
    first->findChild<QPushButton*>("CmdClose")->click();
    QCOMPARE(closedSecond, 1);
    // The window leaves the lookup as soon as it closes, before the object itself is deleted, so a
    // new request cannot pick up a window that is on its way out.
    QCOMPARE(ReportPreview::find("RptRiderList"), nullptr);
    // The closed window is deleted through a deferred delete event, which is sent here by hand
    // because the test does not return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(closedSecond, 1); // once, however it goes
    // A new request after closing builds a new window.
    ReportPreview* again = ReportPreview::open(riderList(), riderData(1, 1));
    QVERIFY(again);
    QVERIFY(again->isVisible());
}

void TestReport::previewGeometryFollowsTheScreen_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("geometry");
    // The window keeps 7 pixels of width and 40 of height free: 800 - 7 = 793 and 600 - 40 = 560.
    // The second row follows the same rule with 1024 and 768.
    QTest::newRow("800 x 600") << 12000 << 9000 << QRect(3, 3, 793, 560);
    QTest::newRow("1024 x 768") << 15360 << 11520 << QRect(3, 3, 1017, 728);
}

void TestReport::previewGeometryFollowsTheScreen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, geometry);
    QCOMPARE(ReportPreview::geometryFor(width, height), geometry);
    ReportPreview::setScreenSize(width, height);
    ReportPreview* p = ReportPreview::open(riderList(), riderData(1, 1));
    QCOMPARE(p->pos(), geometry.topLeft());
    QCOMPARE(p->size(), geometry.size());
    // A sheet that is a table adds its button; the whole bar still fits the window.
    Document table = layout(riderList(), riderData(1, 1));
    // A document that carries a table gets one more button in the bar. It keeps the name of its
    // definition, so opening it reuses the window.
    table.table = Table{"Complete Rider's List", {"Rider Number"}, {}};
    QCOMPARE(ReportPreview::open(table), p);
    // Runs the pending layout at once, because the button positions read below would otherwise
    // still be those from before the new button.
    p->layout()->activate();
    QCOMPARE(p->size(), geometry.size());
    const auto buttons = p->findChildren<QPushButton*>();
    for (const QPushButton* b : buttons) {
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        QVERIFY2(b->geometry().right() < p->width(), qPrintable(b->objectName()));
    }
    // Set when it is created: a later request keeps the user's placement.
    p->move(100, 120);
    ReportPreview::open(riderList(), riderData(1, 2));
    QCOMPARE(p->pos(), QPoint(100, 120));
}

void TestReport::previewOutlivesItsOwner() {
    auto* owner = new QWidget;
    owner->setWindowTitle("Coach Management");
    owner->show();
    ReportPreview* p = ReportPreview::open(riderList(), riderData(1, 1), owner);
    // The preview must not be a child widget of its owner, since Qt deletes children with their
    // parent. The tie is made at window level instead, through the transient parent.
    QVERIFY(p->parentWidget() == nullptr);
    QCOMPARE(p->windowHandle()->transientParent(), owner->windowHandle());
    QPointer<ReportPreview> guard(p);
    owner->close();
    delete owner;
    // Sends any pending deletions, so the checks below would notice a preview that was merely
    // scheduled to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard.isNull());
    QVERIFY(p->isVisible());
    // Both references to the owner must be cleared when it is destroyed; a stale pointer would be
    // used the next time the preview needs its owner.
    QCOMPARE(p->owner(), nullptr);
    QCOMPARE(p->windowHandle()->transientParent(), nullptr);
}

void TestReport::previewPagesAndZooms() {
    Definition d = riderList();
    d.section("TeamFooter").setPageBreakAfter(true);
    ReportPreview* p = ReportPreview::open(d, riderData(3, 2));
    auto* label = p->findChild<QLabel*>("LblPage");
    auto* next = p->findChild<QPushButton*>("CmdNextPage");
    auto* last = p->findChild<QPushButton*>("CmdLastPage");
    auto* first = p->findChild<QPushButton*>("CmdFirstPage");
    QCOMPARE(label->text(), QString("Page 1 of 3"));
    QVERIFY(!first->isEnabled());
    next->click();
    // The page index counts from 0 while the label counts from 1.
    QCOMPARE(p->currentPage(), 1);
    QCOMPARE(label->text(), QString("Page 2 of 3"));
    last->click();
    QCOMPARE(p->currentPage(), 2);
    QVERIFY(!next->isEnabled());
    QWidget* view = p->findChild<QWidget*>("PageView");
    const int before = view->width();
    p->setZoom(2.0);
    QCOMPARE(p->zoom(), 2.0);
    // Doubling the zoom need not double the view exactly, since part of its width is a fixed
    // border; half as wide again is enough to show that it grew.
    QVERIFY(view->width() > before * 3 / 2);
    QCOMPARE(p->currentPage(), 2);
    // What the preview paints is the document's page.
    QImage shot(view->size(), QImage::Format_RGB32);
    view->render(&shot);
    // The point is past the border of 12 pixels and well inside the top margin, which is 192
    // pixels high at this zoom, so it must be plain paper.
    QCOMPARE(shot.pixelColor(view->width() / 2, 20), QColor(Qt::white));
    // Ink where the page's team name stands, none on the paper beside it.
    const TextItem* team = p->document().pages[2].findText("Team 3");
    QVERIFY(team);
    // Maps a rectangle in twips to pixels of the rendered view, 12 being the border around the
    // paper, and counts the dark ones. For example, a team name at x = 2840 starts at pixel 12 +
    // 2840 * 2 / 15 = 390.
    const auto inkIn = [&](double x, double y, double w, double h) {
        const double scale = 2.0 / 15.0; // pixels per twip at 200%
        int dark = 0;
        for (int py = int(12 + y * scale); py < int(12 + (y + h) * scale); ++py)
            for (int px = int(12 + x * scale); px < int(12 + (x + w) * scale); ++px)
                dark += qGray(shot.pixel(px, py)) < 128;
        return dark;
    };
    const double line = TextMetrics::instance().lineHeight(team->font);
    // The threshold is low because smoothed letters have many grey edges. It need only tell
    // printed text from bare paper.
    QVERIFY(inkIn(team->x, team->top, team->width, line) > 20);
    QCOMPARE(inkIn(team->x + 5000, team->top, team->width, line), 0);
}

void TestReport::saveToUnwritablePlaceIsTold() {
    QTemporaryDir dir;
    QStringList told;
    ReportPreview::setErrorReporter([&](QWidget*, const QString& text) { told << text; });
    // A regular file where the folder must be: the PDF cannot be written.
    QFile blocker(dir.filePath("notAFolder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = dir.filePath("notAFolder/report.pdf");
    const QString good = dir.filePath("report.pdf");
    // Captured by reference below, so each later assignment changes what the next save dialog
    // answers.
    QString chosen = bad;
    QString suggested;
    FileChooser::setChooser([&](const FileChooser::Request& request) {
        suggested = request.start;
        return chosen;
    });
    ReportPreview* p = ReportPreview::open(riderList(), riderData(1, 1));
    p->findChild<QPushButton*>("CmdSavePdf")->click();
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].startsWith("The report could not be saved as " + bad));
    // The suggested file name comes from the name of the definition.
    QVERIFY(suggested.endsWith("RptRiderList.pdf"));
    QVERIFY(!QFile::exists(bad));

    chosen = good;
    QVERIFY(p->saveAsPdf());
    // The count stays at 1, so a successful save tells the user nothing.
    QCOMPARE(told.size(), 1);
    QFile pdf(good);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");

    chosen = dir.filePath("typed without ending");
    QVERIFY(p->saveAsPdf());
    // An ending is added when the chosen name has none, and the file is not also left under the
    // bare name.
    QVERIFY(QFile::exists(chosen + ".pdf"));
    QVERIFY(!QFile::exists(chosen));

    chosen = QString(); // cancelled
    // An empty name means the dialog was cancelled. That counts as not saved, but it is no error
    // to report.
    QVERIFY(!p->saveAsPdf());
    QCOMPARE(told.size(), 1);
}

void TestReport::commandsGroupRowsFromTheDatabase() {
    TestFixture fx;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B'), "
                     "('Ash', 'A'), ('Empty', 'A')")
                .ok);
    QVERIFY(Db::exec("INSERT INTO TblPerson (FirstName, LastName, TeamCode, RiderNumber) VALUES "
                     "('Ann', 'Lee', 1, '9'), ('Bo', 'Ray', 2, '10'), ('Cy', 'Fox', 1, '10x')")
                .ok);
    ReportConnection& reports = ReportConnection::instance();
    const QString sql = "SELECT " + reports.allColumns({"TblPerson", "TblTeam"}) +
                        " FROM TblPerson INNER JOIN TblTeam ON TblPerson.TeamCode = "
                        "TblTeam.TeamCode WHERE TblTeam.Division LIKE ? ORDER BY "
                        "TblTeam.Division, TblTeam.TeamName, TblPerson.RiderNumber";
    ReportCommand& cmd = reports.define(
        "RiderListReports_Grouping", CommandSource::grouped(sql, {"%"}, {"Division", "TeamName"}));
    QVERIFY(!cmd.isOpen());
    QVERIFY2(cmd.open().ok, qPrintable(cmd.open().message()));
    QCOMPARE(cmd.data().levelCount(), 2);
    // The inner join drops the team without riders, which leaves two of the three teams as groups.
    QCOMPARE(cmd.data().rowCount(0), 2);
    QCOMPARE(cmd.data().roots()[0].row.text("teamname"), QString("Ash"));
    QCOMPARE(cmd.data().roots()[1].children.size(), 2);
    // TeamCode exists in both tables, so allColumns gives it a name qualified by its table, and
    // that is the name to read it by.
    QCOMPARE(cmd.data().roots()[1].children[0].row.text("TblPerson.TeamCode"), QString("1"));

    // Re-run with new text and bound values.
    QVERIFY(cmd.open(CommandSource::grouped(sql, {"B"}, {"Division", "TeamName"})).ok);
    QCOMPARE(cmd.data().rowCount(0), 1);
    QCOMPARE(cmd.data().roots()[0].row.text("TeamName"), QString("Oakwood"));

    // A related source: every team, its riders under it, also a team without riders.
    QVERIFY(reports.command("riderlistreports_grouping")
                .open(CommandSource::flat("SELECT * FROM TblTeam ORDER BY Division, TeamName")
                          .relate("SELECT * FROM TblPerson ORDER BY RiderNumber", {}, "TeamCode",
                                  "TeamCode"))
                .ok);
    QCOMPARE(cmd.data().levelCount(), 2);
    QCOMPARE(cmd.data().rowCount(0), 3);
    // Ordered by division and name the teams are Ash, Empty, Oakwood. A relation keeps the team
    // without riders, unlike the join above.
    QCOMPARE(cmd.data().roots()[1].row.text("TeamName"), QString("Empty"));
    QVERIFY(cmd.data().roots()[1].children.isEmpty());

    // A failing query keeps nothing and says why.
    const Db::Result failed = cmd.open(CommandSource::flat("SELECT * FROM TblNothing"));
    QVERIFY(!failed.ok);
    QVERIFY(!cmd.isOpen());
    // The rows of the previous successful run are gone too, so a failed read cannot be printed as
    // if it were current.
    QVERIFY(cmd.data().isEmpty());
    QVERIFY(failed.message().contains("TblNothing"));
}

void TestReport::commandRowsHoldNoLock() {
    TestFixture fx;
    for (int i = 0; i < 300; ++i)
        QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES (?, 'A')",
                         {QString("Team %1").arg(i)})
                    .ok);
    ReportCommand& cmd = ReportConnection::instance().define(
        "TeamCoachsReport", CommandSource::flat("SELECT * FROM TblTeam ORDER BY TeamName"));
    QVERIFY(cmd.open().ok);
    QCOMPARE(cmd.data().rowCount(0), 300);
    // While the report holds its rows, a save on the record access path goes through.
    QVERIFY(Db::inTransaction([] {
                return Db::exec("UPDATE TblTeam SET Division = 'C' WHERE TeamCode = 1");
            }).ok);
    QCOMPARE(TestFixture::value("SELECT Division FROM TblTeam WHERE TeamCode = 1").toString(),
             QString("C"));
}

void TestReport::commandClosesWithItsPreview() {
    TestFixture fx;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    ReportConnection& reports = ReportConnection::instance();
    ReportCommand& cmd =
        reports.define("RingAssignmentReport_Grouping",
                       CommandSource::grouped("SELECT 1 AS RingNumber, TeamName FROM TblTeam", {},
                                              {"RingNumber"}));
    QVERIFY(cmd.open().ok);
    Definition d("RptRingAssignments");
    d.setWidth(9000);
    d.groupHeader("RingHeader", 300, 0).field("TxtRing", {0, 0, 2000, 0}, "RingNumber");
    d.detail("Teams_Detail", 300).field("TxtTeam", {2000, 0, 3000, 0}, "TeamName");
    // The closer is handed over as the preview's close step, so the command lives exactly as long
    // as the window that shows its rows.
    ReportPreview* p = ReportPreview::open(d, cmd.data(), nullptr,
                                           reports.closer("RingAssignmentReport_Grouping"));
    QCOMPARE(p->document().pages[0].textList(), QStringList({"1", "Oakwood"}));
    QVERIFY(cmd.isOpen());
    p->close();
    QVERIFY(!cmd.isOpen());
    // An unknown name throws when the closer is requested, not later when a window closes.
    QVERIFY_THROWS_EXCEPTION(NameError, reports.closer("NoSuchCommand"));
}

void TestReport::sheetForAnActivityRunsTheCloseStepOnce_data() {
    QTest::addColumn<bool>("readable");
    QTest::newRow("shown: closes with its preview") << true;
    QTest::newRow("not readable: closes at once") << false;
}

void TestReport::sheetNamingWhatItLacksIsToldNotThrown_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("named");
    QTest::newRow("definition names a section it lacks")
        << int(FaultySheet::Fault::Section) << "NoSuchSection";
    QTest::newRow("data grouped by a column the rows lack")
        << int(FaultySheet::Fault::GroupColumn) << "NoSuchColumn";
}

void TestReport::sheetNamingWhatItLacksIsToldNotThrown() {
    QFETCH(int, fault);
    QFETCH(QString, named);
    TestFixture fx;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    FaultySheet sheet{FaultySheet::Fault(fault)};
    // build() turns the NameError into a false result plus a message that contains the missing
    // name, so no exception reaches the caller.
    QVERIFY(!sheet.build());
    QVERIFY2(sheet.error().startsWith("The sheet could not be laid out.\n") &&
                 sheet.error().contains(named),
             qPrintable(sheet.error()));
    QStringList told;
    ReportPreview::setErrorReporter([&](QWidget*, const QString& text) { told << text; });
    int closed = 0;
    // With no preview to take over the close step, it has to run right away. Otherwise an activity
    // that waits for its sheet to close would never be told.
    QVERIFY(!FaultySheet{FaultySheet::Fault(fault)}.previewOrClose(nullptr, [&] { ++closed; }));
    QCOMPARE(told, QStringList{sheet.error()});
    QCOMPARE(closed, 1);
    QVERIFY(!ReportPreview::find("RptFaultySheet"));
}

void TestReport::sheetForAnActivityRunsTheCloseStepOnce() {
    QFETCH(bool, readable);
    TestFixture fx;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    // Renaming the table makes the sheet's query fail while the database itself stays usable.
    if (!readable)
        QVERIFY(Db::exec("ALTER TABLE TblTeam RENAME TO TblTeamGone").ok);
    QStringList told;
    ReportPreview::setErrorReporter([&](QWidget*, const QString& text) { told << text; });
    int closed = 0;
    QStringList before; // what stood when the step before showing ran
    // The sheet is a temporary that is gone after this statement, so the preview and its close
    // steps may not refer back to it.
    QPointer<ReportPreview> p = TeamSheet().previewOrClose(
        nullptr, [&] { ++closed; },
        [&] {
            before << (ReportPreview::find("RptTeamSheet") ? "preview open" : "no preview yet");
        });
    if (!readable) {
        QVERIFY(!p);
        // The step before showing is skipped when the rows cannot be read, because nothing is
        // about to be shown.
        QCOMPARE(before, QStringList());
        QCOMPARE(closed, 1);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("The teams could not be read from the database.\n") &&
                     told[0].contains("TblTeam"),
                 qPrintable(told[0]));
        return;
    }
    QVERIFY(p);
    QCOMPARE(told, QStringList());
    // The step ran once, after the rows were read and before the window existed.
    QCOMPARE(before, QStringList({"no preview yet"}));
    QCOMPARE(p->document().pages[0].textList(), QStringList({"Oakwood"}));
    QCOMPARE(closed, 0);
    const ReportCommand& cmd = ReportConnection::instance().command(TeamSheet::Command);
    // The preview still owns the command here. Closing it below runs both the caller's step and
    // the sheet's own release.
    QVERIFY(cmd.isOpen());
    p->close();
    QCOMPARE(closed, 1);
    QVERIFY(!cmd.isOpen());
}

void TestReport::allColumnsAliasesDuplicates() {
    TestFixture fx;
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    QVERIFY(Db::exec("INSERT INTO TblPerson (FirstName, LastName, TeamCode, RiderNumber) VALUES "
                     "('Ann', 'Lee', 1, '12')")
                .ok);
    QVERIFY(
        Db::exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (5, '12', 2)").ok);
    ReportConnection& reports = ReportConnection::instance();
    const Db::Rows rows = TestFixture::rows(
        "SELECT " + reports.allColumns({"TblEntry", "TblPerson"}) +
            " FROM TblEntry INNER JOIN TblPerson ON TblEntry.RiderNumber = TblPerson.RiderNumber",
        {}, reports.database());
    QCOMPARE(rows.size(), 1);
    // RiderNumber occurs in both tables and is available only under its qualified names, whereas
    // Week and FirstName, each found in one table, keep their plain names.
    QCOMPARE(rows[0].text("TblEntry.RiderNumber"), QString("12"));
    QCOMPARE(rows[0].text("tblperson.ridernumber"), QString("12"));
    QCOMPARE(rows[0].text("Week"), QString("2"));
    QCOMPARE(rows[0].text("FirstName"), QString("Ann"));
    // The bare name is left out altogether, so code that asks for it fails instead of silently
    // getting one table's column.
    QVERIFY(!rows[0].has("RiderNumber"));
    QVERIFY_THROWS_EXCEPTION(NameError, reports.allColumns({"TblNoSuch"}));
}

void TestReport::fileNamesHoldOnlySafeCharacters_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("as it is") << "Team Standings, Meet 2"
                              << "Team Standings, Meet 2";
    // Each forbidden character becomes one hyphen, so neighbours are not merged: the colon, the
    // slash and the backslash give one each, and "*?" gives two.
    QTest::newRow("separators and wildcards") << "Rider List for Meet: 1, Ring: 2/3 \\ *?"
                                              << "Rider List for Meet- 1, Ring- 2-3 - --";
    QTest::newRow("quotes, brackets and a bar") << "\"A\" <B> | C"
                                                << "-A- -B- - C";
    QTest::newRow("a control character") << "Oak\tBirch"
                                         << "Oak-Birch";
    // Leading and trailing blanks and dots are stripped, even when they alternate. The dot after
    // the bracket goes as well, while the brackets stay.
    QTest::newRow("blanks and dots at the ends") << " . Ash (A). "
                                                 << "Ash (A)";
    // A title made up of nothing but dots and blanks would leave an empty name, so a fixed one
    // takes its place.
    QTest::newRow("nothing left") << " .. "
                                  << "Sheet";
}

void TestReport::fileNamesHoldOnlySafeCharacters() {
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(Report::fileNameFor(title), name);
}

// With Qt Widgets included this macro creates a QApplication, which the previews need. The
// generated moc code is included after it because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
