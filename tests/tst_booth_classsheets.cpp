/*
 * Tests the class sheets in two ways: as documents built straight from a request, and as previews
 * opened from the screen. Helpers seed a fixture, turn a meet, ring and class into a request and
 * build the relay or the standard sheet; the tests then read texts, bands and lines back by
 * element name. Seeding has to come before building, since the sheets are read from the fixture's
 * database. Many expected lists rest on the same two seeds, so a rider or entry added there
 * changes several tests. Random orders are made predictable with scripted sort keys, except in one
 * test that uses the real generator.
 */
#include "BoothFixture.h"
#include "DocumentText.h"
#include "PdfText.h"
#include "TestFixture.h"

#include "booth/ClassSheets.h"
#include "booth/ClassSheetsScreen.h"
#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/ClassCatalogue.h"
#include "data/Globals.h"
#include "report/Report.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

namespace {

using ClassSheets::Order;
using ClassSheets::Request;

// Looks the class name up in TblClass, so a fixture must be alive before this is called. For class
// 15 the text becomes "15 - Cloverleaf Race", the form that the sheet prints after "Class: " in
// RhTitle.
Request request(const ClassInRing& key, Order order = Order::Sequential) {
    const QString name = TestFixture::value("SELECT ClassName FROM TblClass WHERE ClassNumber = ?",
                                            {key.classNumber})
                             .toString();
    // The name is filled in last, so a percent sign inside it could not be taken for a place
    // marker.
    return {key, QString("%1 - %2").arg(key.classNumber).arg(name), order};
}

// The class in ring 1 at meet 2.
Request request(int classNumber) {
    // The braces pick the ClassInRing overload and not this function again, because designated
    // initialisers cannot form an int.
    return request({.meet = 2, .ring = 1, .classNumber = classNumber});
}

// Runs the sheet's builder directly, with no screen or preview in between. The class number alone
// picks the builder, so a test for class 17 gets the relay sheet without asking for it. A build
// without a result turns into a default Document, so the optional is not dereferenced when empty.
Report::Document build(const Request& r) {
    std::optional<Report::Document> doc = r.key.classNumber == ClassCatalogue::RelayClass
                                              ? RelayClassSheet(r).build()
                                              : StandardClassSheet(r).build();
    return doc ? *doc : Report::Document{};
}

using DocumentText::clipped;

// Gives the first line with that element name, or null, so callers check the pointer before they
// use it where a line may be absent. For an element repeated in each row this is the topmost row's
// line if the page keeps its lines in print order. The pointer refers into the page and must not
// outlive the document.
const Report::LineItem* line(const Report::Page& page, const QString& element) {
    for (const Report::LineItem& l : page.lines)
        if (l.element == element)
            return &l;
    return nullptr;
}

// Gives the top of the first band of the section; for a section with a band per rider that is the
// first rider's row. The far negative result for an absent section lies off any page, so the
// position checks fail instead of matching by chance.
int bandTop(const Report::Page& page, const QString& section) {
    for (const Report::BandItem& b : page.bands)
        if (b.section == section)
            return b.top;
    return -100000;
}

// Oakwood rides in ring 1 at meet 2, Elm in ring 2, Pine has no ring. All of them are
// entered in the Cloverleaf Race at meet 2; Oakwood's riders also at meet 1.
void seedClass15(BoothFixture& fx) {
    // The codes returned here tie the riders and the ring assignments below to their team.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    const int pine = fx.addTeam("Pine", "C");
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("10", "Ted", "Ten", oak);
    fx.addRider("2", "Tia", "Two", oak);
    fx.addRider("5", "Eli", "Five", elm);
    fx.addRider("7", "Pia", "Seven", pine);
    // The arguments are team, ring and meet. Pine's ring 1 therefore counts for meet 1 alone, and
    // at meet 2 its rider 7 is entered in the class but belongs on neither ring's sheet.
    TestFixture::assignRing(oak, 1, 2);
    TestFixture::assignRing(elm, 2, 2);
    TestFixture::assignRing(pine, 1, 1);
    for (const QString rider : {"9", "10", "2", "5", "7"})
        TestFixture::addEntry(rider, 15, 2);
    // An entry without a ring: Oakwood has none at meet 1, so rider 9 must not appear on a sheet
    // for that meet.
    TestFixture::addEntry("9", 15, 1);
    // Gives class 14 exactly one rider in ring 1 at meet 2, a number the count test relies on.
    TestFixture::addEntry("2", 14, 2);
}

// A relay at meet 1: 10 rides with 9 (stored from 10's side), 3 with a rider of another team
// typed in by hand, 4 is entered without a pairing row.
void seedRelay(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("10", "Ted", "Ten", oak);
    fx.addRider("3", "Ada", "Three", oak);
    fx.addRider("4", "Bo", "Four", oak);
    TestFixture::assignRing(oak, 2, 1);
    // Rider 9 gets no entry and is known to the relay only as the partner of 10, so a row that
    // starts with 9 would mean a pair was listed from the wrong side.
    for (const QString rider : {"10", "3", "4"})
        TestFixture::addEntry(rider, 17, 1);
    // The arguments are the meet, the entered rider, then the partner's number, first name and
    // last name.
    TestFixture::addPairing(1, "10", "9", "Nia", "Nine");
    // No rider 77 is seeded, so "Guest" can reach the sheet only from this row. The empty last
    // name must come out as an empty text, not drop the pair.
    TestFixture::addPairing(1, "3", "77", "Guest", "");
    TestFixture::addPairing(2, "4", "9", "Nia", "Nine"); // another meet
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot ending in _data supplies
// the rows for the slot of the same name, which then runs once per row, so the two names have to
// be changed together.
class TestBoothClassSheets : public QObject {
    Q_OBJECT
private slots:
    void sheetListsTheRingsRidersInRiderNumberOrder();
    void standardSheetStandsWhereDesigned();
    void timeColumnOnlyForTimedClasses_data();
    void timeColumnOnlyForTimedClasses();
    void randomOrderFollowsTheKeysDrawnAtEachPress();
    void realGeneratorGivesTwoOrdersOfTheSameRiders();
    void emptyClassGivesTitlesAndNoRows();
    void longerDistrictNumberWidensTheTitle();
    void relaySheetListsEachPairOnceAsStored();
    void relaySheetStandsWhereDesigned();
    void failedReadIsToldAndShowsNothing();
    void bothSheetsReadInPdf();
    void screenAsksForRingAndClass();
    void screenShowsEachSheetInItsOnePreview();
    void screenDrawsAFreshOrderAtEveryPress();
    void screenCountsTheRidersOfTheChosenClass_data();
    void screenCountsTheRidersOfTheChosenClass();
    void screenCountFollowsTheMeetAndTheEntries();
};

// Compares whole columns. Each list holds one element's texts down the sheet, so equal positions
// must belong to one rider: 10 goes with Ted Ten, 2 with Tia Two, 9 with Nia Nine.
void TestBoothClassSheets::sheetListsTheRingsRidersInRiderNumberOrder() {
    BoothFixture fx;
    seedClass15(fx);
    const Report::Document doc = build(request(15));
    QCOMPARE(doc.pageCount(), 1);
    // Elm rides in ring 2 and Pine has no ring at meet 2; text order puts 10 before 9.
    QCOMPARE(DocumentText::ofElement(doc, "TxtRiderNumber"), QStringList({"10", "2", "9"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtFirstname"), QStringList({"Ted", "Tia", "Nia"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtLastName"), QStringList({"Ten", "Two", "Nine"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtTeamName"),
             QStringList({"Oakwood", "Oakwood", "Oakwood"}));
    QCOMPARE(DocumentText::ofElement(doc, "LblReportTitle"),
             QStringList({"ZELA District 7 Class Sheet"}));
    QCOMPARE(DocumentText::ofElement(doc, "RhTitle"),
             QStringList({"Rider List for Meet: 2, Ring: 1, Class: 15 - Cloverleaf Race"}));
    QCOMPARE(DocumentText::ofElement(doc, "LblTotal"), QStringList({"Total Entries:"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtTotal"), QStringList({"3"}));

    // Ring 2 has Elm's rider only; at meet 1 Oakwood has no ring.
    QCOMPARE(DocumentText::ofElement(build(request({.meet = 2, .ring = 2, .classNumber = 15})),
                                     "TxtRiderNumber"),
             QStringList({"5"}));
    QCOMPARE(DocumentText::ofElement(build(request({.meet = 1, .ring = 1, .classNumber = 15})),
                                     "TxtRiderNumber"),
             QStringList());
}

// Pins the layout in two steps: first the distances between the bands, then each element against
// the top of its own band. A wrong band height thus shows up in the band checks and does not make
// every element below it fail as well.
void TestBoothClassSheets::standardSheetStandsWhereDesigned() {
    BoothFixture fx;
    seedClass15(fx);
    const Report::Document doc = build(request(16 - 1)); // Cloverleaf Race, timed
    const Report::Page& page = doc.pages[0];
    const int left = 1440;
    const int header = bandTop(page, "Section4");
    const int pageHeader = bandTop(page, "Section2");
    const int detail = bandTop(page, "Section1");
    const int footer = bandTop(page, "Section5");
    // With these heights the bands start at 1440, 1815 and 2775, and three rows of 480 put the
    // footer at 4215.
    QCOMPARE(header, 1440);
    QCOMPARE(pageHeader - header, 375);
    QCOMPARE(detail - pageHeader, 960);
    QCOMPARE(footer - detail, 3 * 480);

    // x is counted from the left margin, while y is already a position on the page, because the
    // band's top has been added in the table below.
    struct Expect {
        QString element;
        int x;
        int y;
        int width; // 0: not checked
        Report::Font font;
    };
    const Report::Font bold975 = Report::Font::bolded("Arial", 9.75);
    const Report::Font plain975 = Report::Font::regular("Arial", 9.75);
    const QList<Expect> expected = {
        {"LblReportTitle", 1008, header, 3165, Report::Font::bolded("Arial", 12)},
        {"RhTitle", 1008, pageHeader, 7050, bold975},
        {"LblTime", 72, pageHeader + 576, 0, bold975},
        {"LblRiderNumber", 1008, pageHeader + 576, 0, bold975},
        {"LblFirstname", 1872, pageHeader + 576, 0, bold975},
        {"LblLastName", 3456, pageHeader + 576, 0, bold975},
        {"LblTeamName", 5040, pageHeader + 576, 0, bold975},
        {"TxtRiderNumber", 1008, detail + 180, 570, plain975},
        {"TxtFirstname", 1872, detail + 180, 0, plain975},
        {"TxtLastName", 3456, detail + 180, 0, plain975},
        {"TxtTeamName", 5040, detail + 180, 3015, plain975},
        {"LblTotal", 1008, footer + 120, 0, bold975},
        {"TxtTotal", 2448, footer + 120, 0, Report::Font::regular("Arial", 8.25)},
    };
    // Rider elements occur once per row. Their expected y comes from the first Section1 band, so
    // it is the first rider's row that is measured.
    for (const Expect& e : expected) {
        const Report::TextItem* t = page.findElement(e.element);
        QVERIFY2(t, qPrintable(e.element));
        QCOMPARE(t->box.x(), left + e.x);
        QCOMPARE(t->box.y(), e.y);
        if (e.width)
            QCOMPARE(t->box.width(), e.width);
        QCOMPARE(t->font, e.font);
    }
    QCOMPARE(page.findElement("LblTime")->text, QString("Time"));
    QCOMPARE(page.findElement("LblRiderNumber")->text, QString("Rider #"));
    QCOMPARE(page.findElement("LblFirstname")->text, QString("Firstname:"));
    QCOMPARE(page.findElement("LblLastName")->text, QString("LastName:"));
    QCOMPARE(page.findElement("LblTeamName")->text, QString("TeamName:"));
    QCOMPARE(page.findElement("TxtRiderNumber")->align, Report::Align::Centre);

    const Report::LineItem* top = line(page, "LnHeadingsTop");
    const Report::LineItem* bottom = line(page, "LnHeadingsBottom");
    QVERIFY(top && bottom);
    QCOMPARE(top->from.y(), pageHeader + 432);
    QCOMPARE(bottom->from.y(), pageHeader + 864);
    QCOMPARE(top->to.x() - top->from.x(), StandardClassSheet::Width);
    // The blank for writing in the time sits 432 below the top of the row, which leaves 48 of the
    // row's 480 under it, and runs 720 from the left margin.
    const Report::LineItem* time = line(page, "LnTime");
    QVERIFY(time);
    QCOMPARE(time->from, QPoint(left, detail + 432));
    QCOMPARE(time->to, QPoint(left + 720, detail + 432));
    QVERIFY(line(page, "LnReportTitle"));
    // An empty list means that no text was found cut off by its box.
    QCOMPARE(clipped(doc), QStringList());
}

// Rows lie on both sides of the change from untimed to timed: 13 is the last class expected
// without the column, 14 the first with it.
void TestBoothClassSheets::timeColumnOnlyForTimedClasses_data() {
    QTest::addColumn<int>("classNumber");
    QTest::addColumn<bool>("timed");
    QTest::newRow("1 Western Fitting and Showing") << 1 << false;
    QTest::newRow("13 Trail") << 13 << false;
    QTest::newRow("14 Flag Race") << 14 << true;
    QTest::newRow("15 Cloverleaf Race") << 15 << true;
    QTest::newRow("16 Timed Event") << 16 << true;
}

void TestBoothClassSheets::timeColumnOnlyForTimedClasses() {
    QFETCH(int, classNumber);
    QFETCH(bool, timed);
    BoothFixture fx;
    seedClass15(fx);
    // Makes sure that every class in the table has riders in ring 1. For class 15 both are entered
    // already, and class 14 also has rider 2 from the seed, so the number of rows differs from
    // case to case.
    TestFixture::addEntry("9", classNumber, 2);
    TestFixture::addEntry("10", classNumber, 2);
    const Report::Document doc = build(request(classNumber));
    const Report::Page& page = doc.pages[0];
    QCOMPARE(page.findElement("LblTime") != nullptr, timed);
    // Counts the blanks by adding each comparison as 0 or 1.
    int blanks = 0;
    for (const Report::LineItem& l : page.lines)
        blanks += l.element == "LnTime";
    // Measured against the rows on the sheet and not a fixed number, since the classes have
    // different numbers of riders: a timed sheet needs one blank per rider, an untimed one none.
    QCOMPARE(blanks, timed ? int(DocumentText::ofElement(doc, "TxtRiderNumber").size()) : 0);
    // Without this, a sheet with no riders would satisfy the timed case with zero blanks for zero
    // rows.
    QVERIFY(!DocumentText::ofElement(doc, "TxtRiderNumber").isEmpty());
}

// Checks that keys are drawn anew for each build and that the rows are sorted by them, smallest
// first.
void TestBoothClassSheets::randomOrderFollowsTheKeysDrawnAtEachPress() {
    BoothFixture fx;
    seedClass15(fx);
    ScriptedKeys keys({30, 10, 20, 5, 50, 40});
    // First press: 10, 2 and 9 draw 30, 10 and 20, which sorts to 2, 9, 10. Second press: they
    // draw 5, 50 and 40, which sorts to 10, 9, 2.
    const Request random = request({.meet = 2, .ring = 1, .classNumber = 15}, Order::Random);
    // The rows come as 10, 2, 9; each press draws a key per row and sorts by them.
    QCOMPARE(DocumentText::ofElement(build(random), "TxtRiderNumber"),
             QStringList({"2", "9", "10"}));
    QCOMPARE(DocumentText::ofElement(build(random), "TxtRiderNumber"),
             QStringList({"10", "9", "2"}));
    // Two presses of three rows use six keys. The count is taken before the sequential sheet below
    // is built, so it covers the random ones alone.
    QCOMPARE(keys.drawn(), 6);
    // The names and the total travel with their rider.
    QCOMPARE(DocumentText::ofElement(build(request(15)), "TxtRiderNumber"),
             QStringList({"10", "2", "9"}));
}

// Uses no scripted keys, so the order itself cannot be predicted. What can be checked is that both
// sheets hold the same riders, none lost or doubled, and that the two orders differ.
void TestBoothClassSheets::realGeneratorGivesTwoOrdersOfTheSameRiders() {
    BoothFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    TestFixture::assignRing(oak, 3, 2);
    QStringList riders;
    // Fourteen riders have about 87 billion possible orders, so two fair draws practically never
    // agree. With only three riders they would agree once in six runs and the last check would
    // fail at random.
    for (int i = 1; i <= 14; ++i) {
        riders << QString::number(i);
        fx.addRider(riders.last(), "Rider", QString("No%1").arg(i), oak);
        TestFixture::addEntry(riders.last(), 4, 2);
    }
    const Request random = request({.meet = 2, .ring = 3, .classNumber = 4}, Order::Random);
    const QStringList first = DocumentText::ofElement(build(random), "TxtRiderNumber");
    const QStringList second = DocumentText::ofElement(build(random), "TxtRiderNumber");
    QStringList sortedFirst = first, sortedSecond = second;
    sortedFirst.sort();
    sortedSecond.sort();
    // All three lists are sorted as text, "10" before "2", so they can be compared item by item.
    riders.sort();
    QCOMPARE(sortedFirst, riders);
    QCOMPARE(sortedSecond, riders);
    QVERIFY2(first != second, qPrintable(first.join(',')));
}

// A class without riders must still give one page with its titles and a total of 0, not an empty
// document.
void TestBoothClassSheets::emptyClassGivesTitlesAndNoRows() {
    BoothFixture fx;
    seedClass15(fx);
    // Neither class has entries in this seed. 13 goes through the standard builder and 17 through
    // the relay builder, so both are covered.
    for (int classNumber : {13, 17}) {
        const Report::Document doc = build(request(classNumber));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(DocumentText::ofElement(doc, "TxtRiderNumber"), QStringList());
        QCOMPARE(DocumentText::ofElement(doc, "LblReportTitle"),
                 QStringList({"ZELA District 7 Class Sheet"}));
        QCOMPARE(DocumentText::ofElement(doc, "RhTitle"),
                 QStringList({QString("Rider List for Meet: 2, Ring: 1, Class: %1")
                                  .arg(request(classNumber).classText)}));
        QCOMPARE(DocumentText::ofElement(doc, "TxtTotal"), QStringList({"0"}));
    }
}

void TestBoothClassSheets::longerDistrictNumberWidensTheTitle() {
    BoothFixture fx;
    seedClass15(fx);
    // Has to be set after the fixture is up and before the build, because the title takes the
    // number from this global.
    Global::districtNumber = "12";
    const Report::Document doc = build(request(15));
    const Report::TextItem* title = doc.pages[0].findElement("LblReportTitle");
    QCOMPARE(title->text, QString("ZELA District 12 Class Sheet"));
    // 3165 is the title's width with the one-digit district 7; the box must grow with the text or
    // the longer title would be cut.
    QVERIFY(title->box.width() > 3165);
    QCOMPARE(clipped(doc), QStringList());
    const Report::LineItem* rule = line(doc.pages[0], "LnReportTitle");
    // The rule under the title must end where the widened box ends, so its length cannot be a
    // constant.
    QCOMPARE(rule->to.x(), title->box.x() + title->box.width());
}

// Shows that the pairing rows decide what is listed. Rider and partner keep the sides they were
// stored in, so 9 appears beside 10 and gets no row of its own.
void TestBoothClassSheets::relaySheetListsEachPairOnceAsStored() {
    BoothFixture fx;
    seedRelay(fx);
    const Report::Document doc = build(request({.meet = 1, .ring = 2, .classNumber = 17}));
    // 4 has no pairing row at meet 1: not on the sheet and not counted.
    QCOMPARE(DocumentText::ofElement(doc, "TxtRiderNumber"), QStringList({"10", "3"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtFirstname"), QStringList({"Ted", "Ada"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtPartnerNumber"), QStringList({"9", "77"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtPartnerFirst"), QStringList({"Nia", "Guest"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtPartnerLast"), QStringList({"Nine", ""}));
    QCOMPARE(DocumentText::ofElement(doc, "LblTeamName"), QStringList({"TeamName:", "TeamName:"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtTeamName"), QStringList({"Oakwood", "Oakwood"}));
    QCOMPARE(DocumentText::ofElement(doc, "LblTotal"), QStringList({"Total Entries"}));
    QCOMPARE(DocumentText::ofElement(doc, "TxtTotal"), QStringList({"2"}));
    QCOMPARE(DocumentText::ofElement(doc, "RhTitle"),
             QStringList({"Rider List for Meet: 1, Ring: 2, Class: 17 - Two Person Relay"}));

    // In stored order 10 draws 2 and 3 draws 1, so 3 comes first.
    ScriptedKeys keys({2, 1});
    QCOMPARE(DocumentText::ofElement(
                 build(request({.meet = 1, .ring = 2, .classNumber = 17}, Order::Random)),
                 "TxtRiderNumber"),
             QStringList({"3", "10"}));
}

// Same method as for the standard sheet, with the relay's own measures: other columns, taller rows
// and a second line in each row for the team.
void TestBoothClassSheets::relaySheetStandsWhereDesigned() {
    BoothFixture fx;
    seedRelay(fx);
    const Report::Document doc = build(request({.meet = 1, .ring = 2, .classNumber = 17}));
    const Report::Page& page = doc.pages[0];
    const int left = 1440;
    const int header = bandTop(page, "Section4");
    const int pageHeader = bandTop(page, "Section2");
    const int detail = bandTop(page, "Section1");
    const int footer = bandTop(page, "Section5");
    QCOMPARE(pageHeader - header, 360);
    QCOMPARE(detail - pageHeader, 1005);
    // Two pairs of 720 each. Rider 4 has no pairing at this meet and must not take up a row.
    QCOMPARE(footer - detail, 2 * 720);

    struct Expect {
        QString element;
        QString text; // empty: not checked
        int x;
        int y;
        Report::Font font;
    };
    const Report::Font bold975 = Report::Font::bolded("Arial", 9.75);
    const Report::Font plain825 = Report::Font::regular("Arial", 8.25);
    const int headings = pageHeader + 576;
    // The row values are those of the first pair, 10 with 9. The titles leave the text empty here
    // because the test before this one compares their wording.
    const QList<Expect> expected = {
        {"LblReportTitle", "", 864, header, Report::Font::bolded("Arial", 12)},
        {"RhTitle", "", 864, pageHeader, bold975},
        {"LblTime", "Time", 72, headings, bold975},
        {"LblRiderNumber", "Rider#", 864, headings, bold975},
        {"LblFirstname", "Firstname:", 1728, headings, bold975},
        {"LblLastName", "LastName:", 3168, headings, bold975},
        {"LblPartner", "Partner", 5184, headings, bold975},
        {"LblPartnerFirst", "Firstname:", 6048, headings, bold975},
        {"LblPartnerLast", "LastName:", 7488, headings, bold975},
        {"TxtRiderNumber", "10", 864, detail, plain825},
        {"TxtFirstname", "Ted", 1728, detail, plain825},
        {"TxtLastName", "Ten", 3168, detail, plain825},
        {"TxtPartnerNumber", "9", 5184, detail, plain825},
        {"TxtPartnerFirst", "Nia", 6048, detail, plain825},
        {"TxtPartnerLast", "Nine", 7488, detail, plain825},
        {"LblTeamName", "TeamName:", 1296, detail + 288, bold975},
        {"TxtTeamName", "Oakwood", 2736, detail + 288, plain825},
        {"LblTotal", "Total Entries", 864, footer + 120, bold975},
        {"TxtTotal", "2", 2304, footer + 120, bold975},
    };
    for (const Expect& e : expected) {
        const Report::TextItem* t = page.findElement(e.element);
        QVERIFY2(t, qPrintable(e.element));
        if (!e.text.isEmpty())
            QCOMPARE(t->text, e.text);
        QCOMPARE(t->box.x(), left + e.x);
        QCOMPARE(t->box.y(), e.y);
        QCOMPARE(t->font, e.font);
    }
    QCOMPARE(page.findElement("LblReportTitle")->box.width(), 5325);
    QCOMPARE(page.findElement("RhTitle")->box.width(), 7050);
    QCOMPARE(page.findElement("TxtRiderNumber")->box.width(), 720);
    QCOMPARE(page.findElement("TxtRiderNumber")->align, Report::Align::Centre);
    QCOMPARE(page.findElement("TxtTeamName")->box.width(), 4035);
    const Report::LineItem* time = line(page, "LnTime");
    QVERIFY(time);
    QCOMPARE(time->from, QPoint(left, detail + 432));
    QCOMPARE(time->to, QPoint(left + 720, detail + 432));
    QCOMPARE(line(page, "LnHeadingsTop")->from.y(), pageHeader + 432);
    QCOMPARE(line(page, "LnHeadingsBottom")->from.y(), pageHeader + 864);
    QCOMPARE(line(page, "LnHeadingsTop")->to.x() - line(page, "LnHeadingsTop")->from.x(),
             RelayClassSheet::Width);
    QCOMPARE(clipped(doc), QStringList());
}

// Goes through ClassSheets::preview, since it is the message and the absence of a window that
// matter here, and a bare build shows neither.
void TestBoothClassSheets::failedReadIsToldAndShowsNothing() {
    BoothFixture fx;
    seedRelay(fx);
    // Dropped only after seeding, which needs the table. The relay sheet cannot be read without
    // it.
    BoothFixture::exec("DROP TABLE TblPairing");
    QVERIFY(!ClassSheets::preview(request({.meet = 1, .ring = 2, .classNumber = 17})));
    QVERIFY(!ReportPreview::find(RelayClassSheet::Name));
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, Messages::AppTitle);
    // Only the first line is fixed. The rest of the text is left open and is printed if the check
    // fails.
    QVERIFY2(boxes[0].text.startsWith("The class sheet could not be read from the database.\n"),
             qPrintable(boxes[0].text));
}

// Checks the texts as they can be read back from a written PDF, which shows that they survive the
// printing and not just the building.
void TestBoothClassSheets::bothSheetsReadInPdf() {
    {
        // This fixture ends with the block, before the next one is made. Both seeds add an Oakwood
        // team and riders 9 and 10, so each needs a database to itself.
        BoothFixture fx;
        seedClass15(fx);
        const QString standard = PdfText::of(build(request(15)), fx.path("standard.pdf"));
        for (const QString text :
             {"ZELA District 7 Class Sheet",
              "Rider List for Meet: 2, Ring: 1, Class: 15 - Cloverleaf", "Time", "Rider #",
              "Firstname:", "LastName:", "TeamName:", "Ted", "Oakwood", "Total Entries:"})
            QVERIFY2(standard.contains(text), qPrintable(text + " in\n" + standard));
    }
    BoothFixture fx;
    seedRelay(fx);
    const QString relay = PdfText::of(build(request({.meet = 1, .ring = 2, .classNumber = 17})),
                                      fx.path("relay.pdf"));
    for (const QString text : {"Rider List for Meet: 1, Ring: 2, Class: 17 - Two Person Relay",
                               "Rider#", "Partner", "TeamName:", "Guest", "Total Entries"})
        QVERIFY2(relay.contains(text), qPrintable(text + " in\n" + relay));
}

// Covers what happens when a choice is missing: one message per press, and no preview opened.
void TestBoothClassSheets::screenAsksForRingAndClass() {
    BoothFixture fx;
    seedClass15(fx);
    ClassSheetsScreen* screen = fx.open<ClassSheetsScreen>();
    screen->setMeet(2);
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Class Sheets"));
    QCOMPARE(Ui::get<QLabel>(screen, "Label2")->text(), QString("Ring Number"));
    QCOMPARE(Ui::get<QLabel>(screen, "Label3")->text(), QString("Class"));
    QComboBox* rings = Ui::get<QComboBox>(screen, "CbRing");
    QComboBox* classes = Ui::get<QComboBox>(screen, "CbClass");
    QCOMPARE(Ui::items(rings), QStringList({"1", "2", "3"}));
    QCOMPARE(classes->count(), 17);
    // Items run in class order from 1, so the index is the class number less one. The screen tests
    // below choose their classes by that rule.
    QCOMPARE(classes->itemText(13), QString("14 - Flag Race"));
    QCOMPARE(rings->currentIndex(), -1);
    QCOMPARE(classes->currentIndex(), -1);

    // Neither box is chosen here, yet only the ring is asked for: the ring is checked first, and
    // the press ends there.
    QVERIFY(Ui::click(screen, "CmdRandom"));
    QVERIFY(Ui::choose(classes, 14));
    QVERIFY(Ui::click(screen, "CmdSequential"));
    // Now the ring is given and the class taken away, which is the only one of the three presses
    // that may ask for the class.
    classes->setCurrentIndex(-1);
    QVERIFY(Ui::choose(rings, 0));
    QVERIFY(Ui::click(screen, "CmdRandom"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList({"Hoofline|Please Enter the Ring Number for the Class Sheet",
                          "Hoofline|Please Enter the Ring Number for the Class Sheet",
                          "Hoofline|Please Enter Which Class the Class Sheet is for"}));
    QVERIFY(!ReportPreview::find(StandardClassSheet::Name));
    // Being asked for the class must not clear the ring that was already chosen.
    QCOMPARE(rings->currentIndex(), 0);
}

// Follows the windows through several presses. Standard classes share one preview whose contents
// are replaced, while the relay has another.
void TestBoothClassSheets::screenShowsEachSheetInItsOnePreview() {
    BoothFixture fx;
    seedClass15(fx);
    TestFixture::addEntry("10", 16, 2);
    TestFixture::addEntry("9", 13, 2);
    TestFixture::addEntry("10", 17, 2);
    TestFixture::addPairing(2, "10", "2", "Tia", "Two");
    ClassSheetsScreen* screen = fx.open<ClassSheetsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0));
    QComboBox* classes = Ui::get<QComboBox>(screen, "CbClass");

    // Index 15 is class 16, a timed class in which only rider 10 is entered.
    QVERIFY(Ui::choose(classes, 15));
    QVERIFY(Ui::click(screen, "CmdSequential"));
    // QPointer turns null if the window is destroyed, so the comparison further down cannot pass
    // on a stale address.
    QPointer<ReportPreview> preview = ReportPreview::find(StandardClassSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QVERIFY(!preview->owner());
    QCOMPARE(DocumentText::ofElement(preview->document(), "RhTitle"),
             QStringList({"Rider List for Meet: 2, Ring: 1, Class: 16 - Timed Event"}));
    QCOMPARE(DocumentText::ofElement(preview->document(), "LblTime"), QStringList({"Time"}));
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtRiderNumber"), QStringList({"10"}));

    // The next sheet replaces the contents, and the time column goes with class 16.
    QVERIFY(Ui::choose(classes, 12));
    QVERIFY(Ui::click(screen, "CmdSequential"));
    QCOMPARE(ReportPreview::find(StandardClassSheet::Name), preview.data());
    QCOMPARE(DocumentText::ofElement(preview->document(), "RhTitle"),
             QStringList({"Rider List for Meet: 2, Ring: 1, Class: 13 - Trail"}));
    QCOMPARE(DocumentText::ofElement(preview->document(), "LblTime"), QStringList());
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtRiderNumber"), QStringList({"9"}));
    // The page must have lines at all; otherwise the loop below would pass without checking any.
    QVERIFY(preview->document().pages[0].lines.size() > 0);
    for (const Report::LineItem& l : preview->document().pages[0].lines)
        QVERIFY(l.element != "LnTime");

    // The relay has a sheet and a preview of its own; the meet follows setMeet.
    QVERIFY(Ui::choose(classes, 16));
    QVERIFY(Ui::click(screen, "CmdSequential"));
    ReportPreview* relay = ReportPreview::find(RelayClassSheet::Name);
    QVERIFY(relay && relay != preview);
    QCOMPARE(DocumentText::ofElement(relay->document(), "TxtPartnerNumber"), QStringList({"2"}));
    QVERIFY(!relay->owner());
    // The meet changes but nothing is chosen again: the next press has to pick up the new meet
    // with the ring and class still standing in the boxes. Nobody is entered in the relay at meet
    // 1, so the same window now shows a total of 0.
    screen->setMeet(1);
    QVERIFY(Ui::click(screen, "CmdSequential"));
    QCOMPARE(DocumentText::ofElement(relay->document(), "RhTitle"),
             QStringList({"Rider List for Meet: 1, Ring: 1, Class: 17 - Two Person Relay"}));
    QCOMPARE(DocumentText::ofElement(relay->document(), "TxtTotal"), QStringList({"0"}));

    // Closing a preview lets go of its command's rows.
    QVERIFY(ReportConnection::instance().command(RelayClassSheet::Command).isOpen());
    // The command was seen open just before, so finding it closed afterwards is the effect of
    // closing the window. Events are let run in between, ahead of the check.
    relay->close();
    Ui::settle();
    QVERIFY(!ReportConnection::instance().command(RelayClassSheet::Command).isOpen());
    QCOMPARE(BoothFixture::plainBoxes(), QStringList());
}

// The same rule as for bare builds, now through the buttons, with the preview staying open while
// its contents change.
void TestBoothClassSheets::screenDrawsAFreshOrderAtEveryPress() {
    BoothFixture fx;
    seedClass15(fx);
    ClassSheetsScreen* screen = fx.open<ClassSheetsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 14));
    // The rows draw in the order 10, 2, 9. Keys 3, 2, 1 turn them into 9, 2, 10; keys 1, 3, 2 give
    // 10, 9, 2.
    ScriptedKeys keys({3, 2, 1, 1, 3, 2});
    QVERIFY(Ui::click(screen, "CmdRandom"));
    ReportPreview* preview = ReportPreview::find(StandardClassSheet::Name);
    QVERIFY(preview);
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtRiderNumber"),
             QStringList({"9", "2", "10"}));
    QVERIFY(Ui::click(screen, "CmdRandom"));
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtRiderNumber"),
             QStringList({"10", "9", "2"}));
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtFirstname"),
             QStringList({"Ted", "Nia", "Tia"}));
    // Returns to rider number order and draws no key, which is why the count at the end is still
    // 6.
    QVERIFY(Ui::click(screen, "CmdSequential"));
    QCOMPARE(DocumentText::ofElement(preview->document(), "TxtRiderNumber"),
             QStringList({"10", "2", "9"}));
    QCOMPARE(keys.drawn(), 6);
}

void TestBoothClassSheets::screenCountsTheRidersOfTheChosenClass_data() {
    QTest::addColumn<int>("meet");
    QTest::addColumn<int>("ring");
    QTest::addColumn<int>("classNumber");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("limit");
    // Class 15: Oakwood's three riders in ring 1 at meet 2, Elm's one in ring 2; Pine rides
    // only at meet 1, and its rider is entered only at meet 2.
    QTest::newRow("ring 1") << 2 << 1 << 15 << "Riders entered at this meet: 3"
                            << "Limit per team: 4";
    QTest::newRow("ring 2") << 2 << 2 << 15 << "Riders entered at this meet: 1"
                            << "Limit per team: 4";
    // Rider 9 is entered at meet 1 but Oakwood has no ring there, and Pine has ring 1 there but no
    // entry. Neither half is enough, so the count is 0.
    QTest::newRow("another meet") << 1 << 1 << 15 << "Riders entered at this meet: 0"
                                  << "Limit per team: 4";
    // Only rider 2 is entered in class 14, so the count must follow the class and not the size of
    // the team.
    QTest::newRow("another class") << 2 << 1 << 14 << "Riders entered at this meet: 1"
                                   << "Limit per team: 4";
    QTest::newRow("a class of three a team") << 2 << 1 << 5 << "Riders entered at this meet: 0"
                                             << "Limit per team: 3";
}

// The count people ask for: the riders on the class's sheet, and the most a team may enter.
void TestBoothClassSheets::screenCountsTheRidersOfTheChosenClass() {
    QFETCH(int, meet);
    QFETCH(int, ring);
    QFETCH(int, classNumber);
    QFETCH(QString, entered);
    QFETCH(QString, limit);
    BoothFixture fx;
    seedClass15(fx);
    ClassSheetsScreen* screen = fx.open<ClassSheetsScreen>();
    screen->setMeet(meet);
    // The class is chosen before the ring, so the check that follows sees the screen with half of
    // the choice made. The count stays blank then, as opposed to showing 0.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), classNumber - 1));
    QCOMPARE(Ui::get<QLabel>(screen, "LblEnteredCount")->text(), QString()); // no ring yet
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), ring - 1));
    QCOMPARE(Ui::get<QLabel>(screen, "LblEnteredCount")->text(), entered);
    QCOMPARE(Ui::get<QLabel>(screen, "LblTeamLimit")->text(), limit);
    // The count is the sheet's riders.
    std::optional<Report::Document> sheet =
        StandardClassSheet(request({.meet = meet, .ring = ring, .classNumber = classNumber}))
            .build();
    QVERIFY(sheet);
    // Counts the rider bands over all pages and compares them with the same expected text, which
    // ties the number on the screen to the rows on the sheet. The standard sheet can be used
    // directly because no row of the table names the relay.
    int rows = 0;
    for (const Report::Page& page : sheet->pages)
        rows += int(page.bandList().count("Section1"));
    QCOMPARE("Riders entered at this meet: " + QString::number(rows), entered);
}

// Tells two kinds of update apart: a change of meet is shown at once, while a change in the
// database waits until the screen is active again.
void TestBoothClassSheets::screenCountFollowsTheMeetAndTheEntries() {
    BoothFixture fx;
    seedClass15(fx);
    ClassSheetsScreen* screen = fx.open<ClassSheetsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 14));
    QLabel* entered = Ui::get<QLabel>(screen, "LblEnteredCount");
    QCOMPARE(entered->text(), QString("Riders entered at this meet: 3"));
    screen->setMeet(1);
    QCOMPARE(entered->text(), QString("Riders entered at this meet: 0"));
    screen->setMeet(2);
    // An entry made in another window shows when the screen becomes active again.
    fx.addEntry("2", 15, 2); // twice entered: still one rider
    // The seed does not hand back Oakwood's code, so it is taken from rider 9. The new rider must
    // join that team to ride in ring 1 at meet 2.
    const Db::Read oak = Db::read("SELECT TeamCode FROM TblPerson WHERE RiderNumber = '9'");
    QVERIFY(oak.ok() && !oak.rows.isEmpty());
    fx.addRider("11", "Ina", "Eleven", oak.rows[0].toInt("TeamCode"));
    fx.addEntry("11", 15, 2);
    // Still the old number: the two entries above have been stored, but the screen has not read
    // again.
    QCOMPARE(entered->text(), QString("Riders entered at this meet: 3"));
    // The new count is 10, 2, 9 and 11. Rider 2's second entry adds nothing, or it would be 5.
    screen->becameActive();
    QCOMPARE(entered->text(), QString("Riders entered at this meet: 4"));
    QCOMPARE(Messages::takeRecords().size(), 0);
}

// The test class is declared in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestBoothClassSheets)
#include "tst_booth_classsheets.moc"
