/*
 * Builds the printed meet sheets (judges cards, ring assignments, slot sheets) from fixture data
 * and checks the finished Document: page count, texts, fonts, positions and ruled lines. The ring
 * and slot sheets are given no database, so they find the teams, riders and ring rows that a test
 * stores through state shared with the fixture; a test must therefore store its data before
 * calling build(). The small helpers look up an item on a page by element or band name and
 * occurrence, and most position checks subtract the band's top and the left offset of the sheet. A
 * few tests go on to write a PDF and look at what the file holds.
 */
#include "MeetFixture.h"
#include "PdfText.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "meet/JudgesCardsSheet.h"
#include "meet/RingAssignmentsSheet.h"
#include "meet/SlotSheet.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
using Report::Document;
using Report::Page;
using Report::TextItem;

// The occurrence counts from zero among items of the same name. Loops below rely on a null result
// once the occurrences run out, so a caller that needs the item has to check the pointer first.
const Report::TextItem* element(const Page& page, const QString& name, int occurrence = 0) {
    return page.findElement(name, occurrence);
}

// The returned pointer points into page.lines, so it is good only while the Document that owns the
// page lives and is not changed.
const Report::LineItem* line(const Page& page, const QString& name, int occurrence = 0) {
    // The counter drops only when the name matches, because && skips the second test otherwise.
    // With occurrence 3, three matching lines are passed over and the fourth is returned.
    for (const Report::LineItem& l : page.lines)
        if (l.element == name && occurrence-- == 0)
            return &l;
    return nullptr;
}

// Gives the page coordinate that band-relative measurements are added to, or -1 when the section
// is not on the page. Bands of zero height are found too, unlike in filled().
int bandTop(const Page& page, const QString& section, int occurrence = 0) {
    for (const Report::BandItem& b : page.bands)
        if (b.section == section && occurrence-- == 0)
            return b.top;
    return -1;
}

// Counts the pixels whose grey value is below 128. An all-white picture gives 0, which lets a test
// tell a drawn heading from a blank one.
int inked(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// The bands that hold something, in page order.
QStringList filled(const Page& page) {
    // Bands of zero height are left out, so a test can list the sections that take up room without
    // naming the empty ones.
    QStringList out;
    for (const Report::BandItem& b : page.bands)
        if (b.height > 0)
            out << b.section;
    return out;
}

// A test that spoils a heading picture and the sheet that reads it both get their folder from
// here, so they are sure to mean the same files.
QString labelFolder(const MeetFixture& fx) {
    return SeasonPaths::labelFolder(fx.folder());
}

// Builds the cards for meet 2 of district 7. A failed build becomes an empty Document, which shows
// up in the tests as a wrong page count, so check the count before indexing pages.
Document judgesCards(int rings) {
    JudgesCardsSheet sheet(2, rings, "7");
    std::optional<Document> doc = sheet.build();
    return doc ? *doc : Document{};
}

// As with judgesCards(), a failed build turns into an empty Document. The test of the error text
// therefore uses RingAssignmentsSheet directly.
Document ringAssignments(int meet) {
    RingAssignmentsSheet sheet(meet, "7");
    std::optional<Document> doc = sheet.build();
    return doc ? *doc : Document{};
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot named with _data fills the
// table for the slot of the same name. Each test creates its own MeetFixture, so none leans on
// rows stored by an earlier one.
class TestMeetSheets : public QObject {
    Q_OBJECT
private slots:
    void judgesCardTextsStandAsDesigned_data();
    void judgesCardTextsStandAsDesigned();
    void judgesCardsHaveLinesAndTwoCardsAPage();
    void blankCardKeepsItsLabels();
    void ringSheetGroupsRingsInOrder();
    void ringSheetShowsOnlyTheMeet();
    void slotSheetOfThreeRiders();
    void slotSheetHeadingsStandInTheirColumns();
    void slotSheetsForAllOrOneTeam();
    void slotSheetsHoldEachHeadingOnce();
    void slotSheetWithoutHeadingImagePrintsTheName();
    void sheetsReadInPdf();
};

void TestMeetSheets::judgesCardTextsStandAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("box"); // width 0: not checked
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("align");
    // The alignment travels through the data table as an int, a type the table already knows, and
    // is compared as an int in the test.
    const int left = int(Report::Align::Left), centre = int(Report::Align::Centre);
    struct Card {
        const char* side;
        // Offset of the card from the left one. The right card repeats the same layout 6048
        // further along, so one set of coordinates serves both.
        int dx;
        const char* number;
        const char* name;
    };
    for (const Card c : {Card{"C1", 0, "1", "Western Fitting and Showing"},
                         Card{"C2", 6048, "2", "Saddle Seat Fitting and Showing"}}) {
        const QString s = c.side;
        // Adds one data row named after the element, such as C2LblMeet. The box is given for the
        // left card and shifted by dx: LblMeet at x 0 is expected at 6048 on the second card, with
        // y unchanged.
        auto row = [&](const QString& n, const QString& text, QRect box, double pt, int align) {
            QTest::newRow(qPrintable(s + n))
                << s + n << text << box.translated(c.dx, 0) << pt << align;
        };
        row("LblDistrict", "District 7 Judges Card", {144, 144, 4605, 1}, 18, centre);
        row("LblMeet", "Meet:", {0, 720, 0, 1}, 15, left);
        row("Meet", "2", {864, 720, 0, 1}, 15.75, left);
        row("LblRing", "Ring:", {1872, 720, 0, 1}, 15, left);
        row("Ring", "1", {2736, 720, 0, 1}, 15.75, left);
        row("LblClassNumber", "Class #:", {3600, 720, 0, 1}, 15, left);
        row("ClassNumber", c.number, {4752, 720, 0, 1}, 15, left);
        row("ClassName", c.name, {0, 1296, 5040, 1}, 15, centre);
        // The captions are not evenly spaced: the sixth stands at 4608, so the steps around it are
        // 508 and 492 instead of 500. Keep the list written out; a formula would miss that row.
        const int tops[] = {2100, 2600, 3100, 3600, 4100, 4608, 5100, 5600, 6100};
        // The expected captions come from the sheet's own list, so these rows check place and font
        // while the wording follows the list. The literal "8th Place" is looked for in
        // sheetsReadInPdf.
        for (int i = 0; i < 9; ++i)
            row("LblPlace" + QString::number(i + 1), JudgesCardsSheet::placeCaptions()[i],
                {1008, tops[i], 0, 1}, 15, left);
        row("LblInitials", "Judges Initials", {720, 6912, 0, 1}, 15.75, left);
    }
}

// Runs once for each row of the data table, with one ring, so that the first page holds classes 1
// and 2 of ring 1.
void TestMeetSheets::judgesCardTextsStandAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, box);
    QFETCH(double, points);
    QFETCH(int, align);
    MeetFixture fx(1);
    const Document doc = judgesCards(1);
    QVERIFY(doc.pageCount() > 0);
    const TextItem* item = element(doc.pages[0], name);
    QVERIFY2(item, qPrintable(name));
    QCOMPARE(item->text, text);
    // The box is turned into coordinates within its band, with 360 as the left offset. The line
    // checks in the next test add the same 360 to reach page coordinates.
    const QRect at = Sheets::inBand(doc.pages[0], *item, 360);
    QCOMPARE(at.topLeft(), box.topLeft());
    // Rows that state no real width pass 0 here and have only their top left corner checked. Only
    // the centred texts state one, since their width decides where the words land.
    if (box.width() > 1)
        QCOMPARE(at.width(), box.width());
    QCOMPARE(item->font.family, QString("Times New Roman"));
    QVERIFY(item->font.bold);
    QCOMPARE(item->font.points, points);
    QCOMPARE(int(item->align), align);
    QVERIFY2(!item->clipped, qPrintable(name));
}

void TestMeetSheets::judgesCardsHaveLinesAndTwoCardsAPage() {
    MeetFixture fx(2);
    const Document doc = judgesCards(2);
    // Seventeen classes in two rings make 34 cards, and two cards go on a page.
    QCOMPARE(doc.pageCount(), 17);
    QCOMPARE(doc.orientation, Report::Orientation::Portrait);
    for (const Page& page : doc.pages)
        QCOMPARE(Sheets::bands(page, "Section1"), 1);
    // Page nine holds cards 17 and 18: the last class of ring 1 beside the first class of ring 2.
    // The cards run through all classes of one ring before the next, and a new ring does not start
    // a new page.
    const Page& ninth = doc.pages[8];
    QCOMPARE(element(ninth, "C1ClassName")->text, QString("Two Person Relay"));
    QCOMPARE(element(ninth, "C1Ring")->text, QString("1"));
    QCOMPARE(element(ninth, "C2ClassName")->text, QString("Western Fitting and Showing"));
    QCOMPARE(element(ninth, "C2Ring")->text, QString("2"));

    const Page& first = doc.pages[0];
    // Line items are kept in page coordinates, so each expected point below is 360 plus x, and the
    // band top plus y.
    const int top = bandTop(first, "Section1");
    QCOMPARE(top, 1440);
    const Report::LineItem* cut = line(first, "LineCut");
    QVERIFY(cut);
    QCOMPARE(cut->style, Report::LineStyle::Dashed);
    // The cut runs down the whole band at x 5688, from y 1440 to 8928, where the bottom line
    // crosses the page. It lies between the left card's 5040 wide class name and the right card's
    // start at 6048.
    QCOMPARE(cut->from, QPoint(360 + 5328, top));
    QCOMPARE(cut->to, QPoint(360 + 5328, top + 7488));
    const Report::LineItem* bottom = line(first, "LineBottom");
    QVERIFY(bottom);
    QCOMPARE(bottom->style, Report::LineStyle::Dashed);
    QCOMPARE(bottom->from, QPoint(360, top + 7488));
    QCOMPARE(bottom->to, QPoint(360 + 11520, top + 7488));

    // Heights of the writing lines below the band top. They keep an even step of 500, unlike the
    // captions, so the sixth line is 362 below its caption and the others 370.
    const int ys[] = {2470, 2970, 3470, 3970, 4470, 4970, 5470, 5970, 6470};
    for (const auto& [side, dx] : {std::pair{"C1", 0}, std::pair{"C2", 6048}}) {
        for (int i = 0; i < 9; ++i) {
            const Report::LineItem* writing =
                line(first, QString(side) + "LinePlace" + QString::number(i + 1));
            QVERIFY(writing);
            QCOMPARE(writing->style, Report::LineStyle::Solid);
            // For the first place on the right card this is x 360 + 6048 + 2718 = 9126 and y 1440
            // + 2470 = 3910, with the line ending 1500 further right.
            QCOMPARE(writing->from, QPoint(360 + dx + 2718, top + ys[i]));
            QCOMPARE(writing->to, QPoint(360 + dx + 2718 + 1500, top + ys[i]));
        }
        const Report::LineItem* initials = line(first, QString(side) + "LineInitials");
        QVERIFY(initials);
        QCOMPARE(initials->from, QPoint(360 + dx + 3024, top + 7200));
        QCOMPARE(initials->to, QPoint(360 + dx + 4524, top + 7200));
    }
}

// Seventeen classes in one ring leave an odd card, so the right half of page nine has no class.
// Its fixed labels and lines must still print, while the fields that hold data stay empty.
void TestMeetSheets::blankCardKeepsItsLabels() {
    MeetFixture fx(1);
    const Document doc = judgesCards(1);
    QCOMPARE(doc.pageCount(), 9);
    const Page& last = doc.pages[8];
    QCOMPARE(element(last, "C1ClassName")->text, QString("Two Person Relay"));
    QCOMPARE(element(last, "C1ClassNumber")->text, QString("17"));
    for (const QString f : {"C2Meet", "C2Ring", "C2ClassNumber", "C2ClassName"}) {
        const TextItem* blank = element(last, f);
        // Both a missing item and one holding only blanks count as empty, so the null test has to
        // come first.
        QVERIFY(!blank || blank->text.trimmed().isEmpty());
    }
    QCOMPARE(element(last, "C2LblDistrict")->text, QString("District 7 Judges Card"));
    for (const QString l :
         {"C2LblMeet", "C2LblRing", "C2LblClassNumber", "C2LblPlace9", "C2LblInitials"})
        QVERIFY2(element(last, l), qPrintable(l));
    QVERIFY(line(last, "C2LinePlace1") && line(last, "C2LineInitials"));
}

void TestMeetSheets::ringSheetGroupsRingsInOrder() {
    MeetFixture fx(3);
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("elm", "B");
    const int ash = fx.addTeam("Ash", "C");
    const int birch = fx.addTeam("Birch", "A");
    const int yew = fx.addTeam("Yew", "D");
    const int cedar = fx.addTeam("Cedar", "C");
    // Stored out of ring order; ring 4 is above today's three rings and still prints. In
    // ring 1 the names alone, the codes alone and the order stored each give another order
    // than division, then name.
    fx.assignRing(cedar, 3, 2);
    // The arguments are team, ring and meet: Oakwood goes into ring 1 of meet 2.
    fx.assignRing(oak, 1, 2);
    fx.assignRing(yew, 4, 2);
    fx.assignRing(ash, 1, 2);
    fx.assignRing(elm, 1, 2);
    fx.assignRing(birch, 1, 2);
    const Document doc = ringAssignments(2);
    QCOMPARE(doc.pageCount(), 1);
    const Page& page = doc.pages[0];
    QCOMPARE(Sheets::texts(page, "ReportHeader"),
             QStringList{"District 7 Ring Assigments for Meet 2"});
    const TextItem* title = element(page, "LblRptTitle");
    QCOMPARE(title->font, Report::Font::bolded("Times New Roman", 18));
    QCOMPARE(title->align, Report::Align::Centre);
    QCOMPARE(title->box.width(), RingAssignmentsSheet::Width);

    QStringList rings;
    // Walks the ring headings until the lookup gives null, collecting the numbers in the order
    // they stand on the page. Ring 2 has no teams here and is expected to have no heading.
    for (int i = 0; element(page, "TxtRingNumber", i); ++i)
        rings << element(page, "TxtRingNumber", i)->text;
    QCOMPARE(rings, (QStringList{"1", "3", "4"}));
    // The texts come as division and team in turn. The first four pairs belong to ring 1, then
    // Cedar is ring 3 and Yew ring 4. Lower case "elm" before "Oakwood" shows that the names sort
    // without regard to case; plain character order would put the capital first.
    QCOMPARE(Sheets::texts(page, "Teams_Detail"),
             (QStringList{"A", "Birch", "B", "elm", "B", "Oakwood", "C", "Ash", "C", "Cedar", "D",
                          "Yew"}));
    QCOMPARE(Sheets::texts(page, "RingAssignmentReport_Header").mid(0, 4),
             (QStringList{"Ring:", "1", "Division:", "Team:"}));
    QCOMPARE(element(page, "LblRing")->font, Report::Font::bolded("Times New Roman", 15.75));
    QCOMPARE(element(page, "LblTeam")->font, Report::Font::boldItalic("Times New Roman", 14.25));
    QCOMPARE(element(page, "TxtTeamName")->font, Report::Font::regular("Times New Roman", 14.25));
    // The division stands centred under its heading.
    QCOMPARE(element(page, "TxtDivision")->box.left(), element(page, "LblDivision")->box.left());
    QCOMPARE(element(page, "TxtDivision")->box.width(), element(page, "LblDivision")->box.width());
    QCOMPARE(element(page, "TxtDivision")->align, Report::Align::Centre);
    QCOMPARE(Sheets::texts(page, "PageFooter"), QStringList{"Page 1 of 1"});
    QCOMPARE(element(page, "LblPage")->align, Report::Align::Right);
}

void TestMeetSheets::ringSheetShowsOnlyTheMeet() {
    MeetFixture fx(2);
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(elm, 2, 2);
    TestFixture::assignRing(99, 2, 2); // a team deleted since
    // Meet 2 ends with three ring rows but only one team that still has a record: 99 was not added
    // by this test, and Oakwood's row is stored after its team is deleted. Only Elm may print.
    // Oakwood's row for meet 1 must not show either.
    RosterFixture::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {oak});
    TestFixture::assignRing(oak, 1, 2);
    const Document doc = ringAssignments(2);
    QCOMPARE(Sheets::texts(doc.pages[0], "Teams_Detail"), (QStringList{"A", "Elm"}));

    // Many teams run over pages; every page is numbered with the total.
    for (int i = 0; i < 60; ++i)
        TestFixture::assignRing(fx.addTeam(QString("Team %1").arg(i, 2, 10, QChar('0')), "C"), 1,
                                3);
    // Sixty teams in one ring of meet 3 are enough to pass the end of a page. The test asks for at
    // least two pages, not an exact count, so small changes of row height do not upset it.
    const Document longer = ringAssignments(3);
    QVERIFY(longer.pageCount() >= 2);
    for (int p = 0; p < longer.pageCount(); ++p)
        QCOMPARE(Sheets::texts(longer.pages[p], "PageFooter"),
                 QStringList{QString("Page %1 of %2").arg(p + 1).arg(longer.pageCount())});

    // A failed read is told, not shown as an empty sheet.
    RosterFixture::exec("ALTER TABLE TblRing RENAME TO Gone");
    // The renamed table makes the read fail, so build() gives no document and error() tells why.
    // This step stays last, since nothing after it in the test could read TblRing.
    RingAssignmentsSheet broken(2, "7");
    QVERIFY(!broken.build());
    QVERIFY2(broken.error().startsWith("The ring assignments could not be read"),
             qPrintable(broken.error()));
}

void TestMeetSheets::slotSheetOfThreeRiders() {
    MeetFixture fx(3);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    SlotSheet sheet(2, "7", labelFolder(fx), "Oakwood");
    const std::optional<Document> doc = sheet.build();
    QVERIFY2(doc, qPrintable(sheet.error()));
    QCOMPARE(doc->pageCount(), 1);
    QCOMPARE(doc->orientation, Report::Orientation::Landscape);
    const Page& page = doc->pages[0];
    // One team page is a header, a detail band for each rider, and the group footer, which draws
    // the empty row under the last rider.
    QCOMPARE(filled(page),
             (QStringList{"SlotSheetsReport_Grouping_Header", "SlotSheetsReport_Detail",
                          "SlotSheetsReport_Detail", "SlotSheetsReport_Detail",
                          "SlotSheetsReport_Grouping_Footer"}));
    // The numbers stand in the order 10, 2, 9, which is their order as text, not as values.
    QCOMPARE(Sheets::texts(page, "SlotSheetsReport_Detail"),
             (QStringList{"10", "Ted", "Ten", "2", "Tia", "Two", "9", "Nia", "Nine"}));
    const QStringList header = Sheets::texts(page, "SlotSheetsReport_Grouping_Header");
    QCOMPARE(header.mid(0, 6),
             (QStringList{"District  7", "Meet:  2", "Team:", "B", "-", "Oakwood"}));
    QCOMPARE(doc->allText().count("Meet:"), 1);

    struct Expect {
        const char* name;
        // Position within the item's own band once the left offset of 600 is taken away, so
        // RiderNumber at y 144 is measured from the top of the first rider's row.
        QPoint at;
        double points;
        bool bold;
    };
    const Expect expected[] = {
        {"LblDistrict", {0, 0}, 12, true},
        {"LblMeet", {0, 432}, 12, true},
        {"LblTeam", {0, 864}, 12, true},
        {"Division", {0, 1296}, 12, true},
        {"LblDash", {288, 1296}, 12, true},
        {"TeamName", {432, 1296}, 12, true},
        {"RiderNumber", {0, 144}, 12, false},
        {"FirstName", {576, 10}, 11.25, false},
        {"LastName", {576, 350}, 11.25, false},
        {"LblNumber1", {2160, 1625}, 9.75, true},
        {"LblNumber17", {12960, 1625}, 9.75, true},
    };
    for (const Expect& e : expected) {
        const TextItem* item = element(page, e.name);
        QVERIFY2(item, e.name);
        QCOMPARE(Sheets::inBand(page, *item, 600).topLeft(), e.at);
        QCOMPARE(item->font.points, e.points);
        QCOMPARE(item->font.bold, e.bold);
        QCOMPARE(item->font.family, QString("Times New Roman"));
    }
    QCOMPARE(element(page, "TeamName")->box.size(), QSize(1716, 576));
    QCOMPARE(element(page, "RiderNumber")->box.width(), 435);
    QCOMPARE(element(page, "RiderNumber")->align, Report::Align::Centre);
    QCOMPARE(element(page, "FirstName")->box.width(), 1584);
    QCOMPARE(element(page, "LblNumber9")->box.width(), 675);
    QCOMPARE(element(page, "LblNumber9")->align, Report::Align::Centre);

    // Rules: the header's column boundaries, a row of boxes per rider with the 18th column,
    // the empty row, each closed by its rule.
    const int headerTop = bandTop(page, "SlotSheetsReport_Grouping_Header");
    QCOMPARE(headerTop, 360);
    // Vertical rules are sorted by the band at whose top they start, and horizontal ones are
    // skipped. Only the first rider's band is looked up, so rules of the second and third rows
    // fall into no list.
    QList<int> headerRules, riderRules, emptyRules;
    const int riderTop = bandTop(page, "SlotSheetsReport_Detail");
    const int emptyTop = bandTop(page, "SlotSheetsReport_Grouping_Footer");
    for (const Report::LineItem& l : page.lines) {
        if (l.from.x() != l.to.x())
            continue;
        if (l.from.y() == headerTop)
            headerRules << l.from.x() - 600;
        else if (l.from.y() == riderTop)
            riderRules << l.from.x() - 600;
        else if (l.from.y() == emptyTop)
            emptyRules << l.from.x() - 600;
    }
    QList<int> boundaries;
    // Seventeen columns of 675 need eighteen boundaries, from 2160 to 2160 + 675 * 17 = 13635. The
    // lists are compared as they were drawn, so the rules must also come from left to right, each
    // once.
    for (int k = 0; k <= 17; ++k)
        boundaries << 2160 + 675 * k;
    QCOMPARE(headerRules, boundaries);
    // Rider rows carry one rule more than the header, at 14256, which closes the 18th column.
    QCOMPARE(riderRules, boundaries + QList<int>{14256});
    QCOMPARE(emptyRules, boundaries + QList<int>{14256});
    // A missing rule fails here rather than ending the whole program.
    for (const char* name : {"LineClasses", "LineHeader", "LineRow"})
        QVERIFY2(line(page, name), name);
    // The fourth LineRow belongs to the empty row after the three riders. It is checked here
    // because the last comparison dereferences it.
    QVERIFY(line(page, "LineRow", 3));
    QCOMPARE(line(page, "LineClasses")->from, QPoint(600 + 2160, headerTop + 1584));
    QCOMPARE(line(page, "LineClasses")->to, QPoint(600 + 13635, headerTop + 1584));
    QCOMPARE(line(page, "LineHeader")->from, QPoint(600, headerTop + 1872));
    QCOMPARE(line(page, "LineHeader")->to, QPoint(600 + 14256, headerTop + 1872));
    QCOMPARE(line(page, "LineRow")->from, QPoint(600, riderTop + 680));
    QCOMPARE(line(page, "LineRow")->to, QPoint(600 + 14256, riderTop + 680));
    // Each rider takes 695, so the empty row starts 2085 below the first one. Its closing rule is
    // at 660 instead of 680 and begins at the first class column, not at the left edge.
    QCOMPARE(emptyTop, riderTop + 3 * 695);
    QCOMPARE(line(page, "LineRow", 3)->from, QPoint(600 + 2160, emptyTop + 660));
}

void TestMeetSheets::slotSheetHeadingsStandInTheirColumns() {
    MeetFixture fx(3);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    SlotSheet sheet(1, "7", labelFolder(fx));
    const std::optional<Document> doc = sheet.build();
    QVERIFY(doc);
    const Page& page = doc->pages[0];
    QCOMPARE(page.images.size(), 17);
    const int top = bandTop(page, "SlotSheetsReport_Grouping_Header");
    for (int k = 1; k <= 17; ++k) {
        const Report::ImageItem& image = page.images[k - 1];
        QCOMPARE(image.element, QString("Class%1").arg(k));
        // Left edge of column k on the page: for k = 3 it is 600 + 2160 + 1350 = 4110, and the
        // picture must end before 4785. QRect::right() is left + width - 1, so a picture exactly
        // 675 wide still fits.
        const int left = 600 + 2160 + 675 * (k - 1);
        QVERIFY(image.rect.left() >= left && image.rect.right() < left + 675);
        QCOMPARE(image.rect.top(), top);
        QCOMPARE(image.rect.height(), 1575);
        // The name runs down the picture: it is not a blank surface.
        QVERIFY(inked(image.image) > 20);
        // The written class name is only the stand-by for a missing picture, so the two must not
        // appear together.
        QVERIFY(!element(page, QString("LblClass%1").arg(k)));
    }
}

void TestMeetSheets::slotSheetsForAllOrOneTeam() {
    MeetFixture fx(3);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    SlotSheet all(3, "7", labelFolder(fx));
    std::optional<Document> doc = all.build();
    QVERIFY(doc);
    // Team-name order; Pine has no riders and no page.
    QCOMPARE(doc->pageCount(), 2);
    QCOMPARE(element(doc->pages[0], "TeamName")->text, QString("Elm"));
    QCOMPARE(Sheets::texts(doc->pages[0], "SlotSheetsReport_Detail"),
             (QStringList{"1", "Ona", "O'Neil"}));
    QCOMPARE(element(doc->pages[1], "TeamName")->text, QString("Oakwood"));

    // Two teams of one name (also of one division) each get their own page.
    const int second = fx.addTeam("Oakwood", "B");
    fx.addRider("55", "Sam", "Second", second);
    doc = SlotSheet(3, "7", labelFolder(fx), "Oakwood").build();
    QVERIFY(doc);
    QCOMPARE(doc->pageCount(), 2);
    // Nine texts are three riders with number, first name and last name. The name filter picks
    // both Oakwoods, but their riders stay on separate pages because the pages are made by team,
    // not by name.
    QCOMPARE(Sheets::texts(doc->pages[0], "SlotSheetsReport_Detail").size(), 9);
    QCOMPARE(Sheets::texts(doc->pages[1], "SlotSheetsReport_Detail"),
             (QStringList{"55", "Sam", "Second"}));
    doc = SlotSheet(3, "7", labelFolder(fx)).build();
    // Elm and the two Oakwoods make three pages; Pine still has none.
    QCOMPARE(doc->pageCount(), 3);

    // The name is matched exactly: no case folding, no wildcards.
    for (const QString name : {"Pine", "oakwood", "Oak%", "Oak"}) {
        // Pine exists without riders and the other names match no team. All of them give no
        // document and the same message, with the name as it was asked for.
        SlotSheet none(3, "7", labelFolder(fx), name);
        QVERIFY2(!none.build(), qPrintable(name));
        QCOMPARE(
            none.error(),
            QString("The team %1 has no riders, so there is no slot sheet to print.").arg(name));
    }
}

// Every page shows the seventeen headings; the saved file holds each picture once, not a
// copy for every page.
void TestMeetSheets::slotSheetsHoldEachHeadingOnce() {
    MeetFixture fx(3);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    const std::optional<Document> doc = SlotSheet(3, "7", labelFolder(fx)).build();
    QVERIFY(doc);
    QCOMPARE(doc->pageCount(), 2);
    QCOMPARE(doc->pages[1].images.size(), 17);
    const QString path = fx.path("slots.pdf");
    QVERIFY(Report::writePdf(*doc, path).ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Two pages show 34 headings, yet only 17 image objects may be stored. The count searches the
    // raw bytes of the file, so it depends on the PDF writer spelling the entry with one space.
    QCOMPARE(file.readAll().count("/Subtype /Image"), 17);
}

void TestMeetSheets::slotSheetWithoutHeadingImagePrintsTheName() {
    MeetFixture fx(3);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    const QDir labels(labelFolder(fx));
    // One picture is missing and another is a file that cannot be read as a picture; both must
    // lead to the written name. Checking the removal proves that the fixture had supplied the
    // file.
    QVERIFY(QFile::remove(labels.filePath("reportSSFandS.bmp")));
    QFile broken(labels.filePath("reportHSFandS.bmp"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    // Closing writes out the buffered text, so the sheet reads the spoiled file and not an empty
    // one.
    broken.close();
    const std::optional<Document> doc = SlotSheet(1, "7", labelFolder(fx), "Elm").build();
    QVERIFY(doc);
    const Page& page = doc->pages[0];
    QCOMPARE(page.images.size(), 15);
    QStringList second;
    // A wrapped name is stored as several items that share one element name, one for each line.
    // Joined with spaces they must give the whole name back, with no word lost at a break.
    for (int i = 0; element(page, "LblClass2", i); ++i)
        second << element(page, "LblClass2", i)->text;
    QCOMPARE(second.join(' '), QString("Saddle Seat Fitting and Showing"));
    QVERIFY(second.size() >= 2); // wrapped inside the column
    const TextItem* third = element(page, "LblClass3");
    QVERIFY(third);
    // The written name takes the same height as a picture, 1575, and at 660 is slightly narrower
    // than the 675 column.
    QCOMPARE(third->box.size(), QSize(660, 1575));
    QVERIFY(third->box.left() >= 600 + 2160 + 2 * 675);
    QCOMPARE(element(page, "LblNumber2")->text, QString("2"));
}

void TestMeetSheets::sheetsReadInPdf() {
    MeetFixture fx(2);
    const RosterFixture::ThreeTeams season = fx.addThreeTeams();
    // Oakwood is put in ring 2 and Elm in ring 1, so Elm has to come first in the text of the ring
    // sheet.
    TestFixture::assignRing(season.oak, 2, 1);
    TestFixture::assignRing(season.elm, 1, 1);

    const QString cards = PdfText::of(judgesCards(2), fx.path("cards.pdf"));
    QVERIFY2(cards.contains("District 7 Judges Card"), qPrintable(cards.left(300)));
    QVERIFY(cards.contains("Two Person Relay"));
    QVERIFY(cards.contains("Judges Initials"));
    QVERIFY(cards.contains("8th Place"));

    const QString rings = PdfText::of(ringAssignments(1), fx.path("rings.pdf"));
    QVERIFY2(rings.contains("District 7 Ring Assigments for Meet 1"), qPrintable(rings));
    QVERIFY(rings.indexOf("Elm") < rings.indexOf("Oakwood"));
    QVERIFY(rings.contains("Page 1 of 1"));

    const std::optional<Document> slotDoc = SlotSheet(1, "7", labelFolder(fx)).build();
    QVERIFY(slotDoc);
    const QString text = PdfText::of(*slotDoc, fx.path("slots.pdf"));
    QVERIFY2(text.contains("Oakwood") && text.contains("Nia"), qPrintable(text));
    // The sheet prints two spaces after the colon, and text taken from a PDF may come back with
    // one, so both forms are accepted.
    QVERIFY(text.contains("Meet: 1") || text.contains("Meet:  1"));
    QVERIFY(text.contains("17"));
}

// The test class is defined in a .cpp file, so its moc output has to be included here, after the
// class, for the Q_OBJECT code to be compiled.
QTEST_MAIN(TestMeetSheets)
#include "tst_meet_sheets.moc"
