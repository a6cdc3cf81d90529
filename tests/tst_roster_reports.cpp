/*
 * Checks the printed coach and rider lists at three levels: the document a sheet builds, the
 * preview a screen's button opens, and the text read back from a PDF. The helpers coachList and
 * riderList build the same documents without a window, so a preview can be compared with a freshly
 * built one. Expected texts are written out in the order in which they stand on the page, which
 * tests grouping and sorting together. Data is added out of that order on purpose where sorting
 * matters. Each test has its own RosterFixture, so none depends on what another stored.
 */
#include "DocumentText.h"
#include "PdfText.h"
#include "RosterFixture.h"

#include "report/Report.h"
#include "roster/CoachListSheet.h"
#include "roster/CoachesScreen.h"
#include "roster/RiderListSheet.h"
#include "roster/RidersScreen.h"
#include "ui/Messages.h"

#include <QtTest>

namespace {
// The documents the buttons show, built by the same sheets.
Report::Document coachList() {
    // A failed build is logged with the sheet's own error and gives an empty document, so the
    // cause stands in the log next to the comparison that fails in the caller.
    CoachListSheet sheet;
    const std::optional<Report::Document> doc = sheet.build();
    if (!doc)
        qWarning("coach list: %s", qPrintable(sheet.error()));
    return doc.value_or(Report::Document());
}

// True builds the list with a page for each team, false the complete list that runs on; both are
// kinds of the same sheet.
Report::Document riderList(bool separated) {
    RiderListSheet sheet(separated ? RiderListSheet::Kind::Separated
                                   : RiderListSheet::Kind::Complete);
    const std::optional<Report::Document> doc = sheet.build();
    if (!doc)
        qWarning("rider list: %s", qPrintable(sheet.error()));
    return doc.value_or(Report::Document());
}

// The texts of the page, without the page footer.
QStringList body(const Report::Page& page) {
    // Keeps the order of page.texts, so comparing the result also compares the reading order. The
    // footer is left out by its section name; the tests look up its page number by element
    // instead.
    QStringList out;
    for (const Report::TextItem& t : page.texts)
        if (t.section != "PageFooter")
            out << t.text;
    return out;
}

} // namespace

class TestRosterReports : public QObject {
    Q_OBJECT
private slots:
    void coachListHasEveryTeamByDivision();
    void coachListPreviewsFromTheScreen();
    void riderListGroupsByDivisionAndTeam();
    void separatedListPutsEachTeamOnItsPage();
    void bothButtonsShareOnePreviewFromTheDesign();
    void longListNumbersEveryPage();
    void listsReadInPdf();
};

void TestRosterReports::coachListHasEveryTeamByDivision() {
    RosterFixture fx;
    // The teams go in as Oakwood, Elm, Birch, Ash and must come out as Elm (A), Birch (B), Oakwood
    // (B), Ash (D): by division first, then by name within it. Elm and Ash have no coach and must
    // still get their team line.
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addTeam("Elm", "A");
    const int birch = fx.addTeam("Birch", "B");
    fx.addTeam("Ash", "D");
    // Oakwood's coaches go in as Young, Smith, Adams. The head coach must come first although
    // added second, then the assistants by last name, Adams before Young.
    fx.addCoach(oak, "Al", "Young", "Assistant Coach");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    fx.addCoach(birch, "Cy", "Berg", "Head Coach");
    const Report::Document doc = coachList();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(body(doc.pages[0]), QStringList({"Complete Coach's List",
                                              "Team:",
                                              "A",
                                              "-",
                                              "Elm",
                                              "Team:",
                                              "B",
                                              "-",
                                              "Birch",
                                              "Head Coach",
                                              "Cy",
                                              "Berg",
                                              "Team:",
                                              "B",
                                              "-",
                                              "Oakwood",
                                              "Head Coach",
                                              "Jo",
                                              "Smith",
                                              "Assistant Coach",
                                              "Bea",
                                              "Adams",
                                              "Assistant Coach",
                                              "Al",
                                              "Young",
                                              "Team:",
                                              "D",
                                              "-",
                                              "Ash"}));
    // The result is used without a null check because the comparison of the whole page above has
    // already proved that the text is there; a mismatch would have left the test.
    const Report::TextItem* title = doc.pages[0].findText("Complete Coach's List");
    QCOMPARE(title->font, Report::Font::bolded("Times New Roman", 14.25));
    QCOMPARE(title->align, Report::Align::Centre);
    QCOMPARE(doc.pages[0].findText("Oakwood")->font,
             Report::Font::bolded("Times New Roman", 14.25));
    QCOMPARE(doc.pages[0].findText("Head Coach")->font,
             Report::Font::bolded("Times New Roman", 12));
    QCOMPARE(doc.pages[0].findText("Smith")->font, Report::Font::regular("Times New Roman", 12));
    // Coaches stand indented under their team line.
    QVERIFY(doc.pages[0].findText("Head Coach")->x > doc.pages[0].findText("Team:")->x);
    const Report::TextItem* page = doc.pages[0].findElement("LblPage");
    QCOMPARE(page->text, QString("Page 1 of 1"));
    QCOMPARE(page->font, Report::Font::bolded("Times New Roman", 8.25));
    QCOMPARE(page->align, Report::Align::Right);
    // No text may be cut off by the space the layout gives it; a clipped one would be listed here.
    QCOMPARE(DocumentText::clipped(doc), QStringList());
    QCOMPARE(doc.pageSize, QSize(Report::LetterWidth, Report::LetterHeight));
    QCOMPARE(doc.orientation, Report::Orientation::Portrait);
}

void TestRosterReports::coachListPreviewsFromTheScreen() {
    RosterFixture fx;
    // Added in the wrong order: the list must order them itself.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(elm, "Lu", "Ng", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::click(screen, "CmdCoachReport"));
    // The preview is looked up by the sheet's name, the same key the second press uses below to
    // show that no other window was opened.
    QPointer<ReportPreview> preview = ReportPreview::find(CoachListSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), screen);
    QVERIFY(CoachListSheet::command().isOpen());
    // The preview's text includes the footer, unlike body(), so the page number ends the expected
    // string.
    QCOMPARE(preview->document().allText(),
             QString("Complete Coach's List Team: A - Elm Head Coach Lu Ng "
                     "Team: B - Oakwood Head Coach Jo Smith Page 1 of 1"));
    QCOMPARE(preview->document().allText(), coachList().allText());
    // A coach added meanwhile shows on the next press: each preview reads afresh.
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    QVERIFY(Ui::click(screen, "CmdCoachReport"));
    QCOMPARE(ReportPreview::find(CoachListSheet::Name), preview.data());
    QVERIFY(preview->document().allText().contains("Assistant Coach Bea Adams"));
    preview->close();
    // Lets the closing finish before the command is asked whether its preview is still open.
    Ui::settle();
    QVERIFY(!CoachListSheet::command().isOpen());
    QCOMPARE(Ui::boxes(), QStringList());
}

void TestRosterReports::riderListGroupsByDivisionAndTeam() {
    RosterFixture fx;
    fx.addThreeTeams();
    const Report::Document doc = riderList(false);
    QCOMPARE(doc.pageCount(), 1);
    const QStringList headings = {"Rider #:", "FirstName:", "LastName:"};
    const QStringList expected =
        QStringList({"Complete Rider's List", "Team:", "A", "-", "Elm"}) + headings +
        QStringList({"1", "Ona", "O'Neil", "Team:", "B", "-", "Oakwood"}) + headings +
        QStringList({"10", "Ted", "Ten", "2", "Tia", "Two", "9", "Nia", "Nine"});
    QCOMPARE(body(doc.pages[0]), expected);
    // Holds because findText looks for a whole text: the title "Complete Rider's List" contains
    // these words and would match a search for a part.
    QVERIFY(!doc.pages[0].findText("Rider's List")); // the page header stays hidden
    QCOMPARE(doc.pages[0].findText("Rider #:")->font,
             Report::Font::boldItalic("Times New Roman", 12));
    QCOMPARE(doc.pages[0].findText("Ten")->font, Report::Font::regular("Times New Roman", 12));
    QCOMPARE(doc.pages[0].findText("Oakwood")->font,
             Report::Font::bolded("Times New Roman", 14.25));
    QCOMPARE(doc.pages[0].findElement("LblPage")->text, QString("Page 1 of 1"));
    QCOMPARE(DocumentText::clipped(doc), QStringList());
    // A rule under the title, under each team's headings and after each team.
    QCOMPARE(doc.pages[0].lines.size(), 5);
}

void TestRosterReports::separatedListPutsEachTeamOnItsPage() {
    RosterFixture fx;
    fx.addThreeTeams();
    const Report::Document doc = riderList(true);
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(!doc.allText().contains("Complete Rider's List"));
    const QStringList teams = {"Elm", "Oakwood"};
    // Page p must hold the team at the same index and a single "Team:" line, which rules out both
    // a wrong order and two teams sharing a page.
    for (int p = 0; p < 2; ++p) {
        const QStringList texts = body(doc.pages[p]);
        QCOMPARE(texts.first(), QString("Rider's List"));
        QCOMPARE(texts.count("Team:"), 1);
        QVERIFY(texts.contains(teams[p]));
        QCOMPARE(doc.pages[p].findElement("LblPage")->text, QString("Page %1 of 2").arg(p + 1));
    }
    // The page's texts are joined with spaces, so one string checks that the headings and riders
    // follow their team in order.
    QVERIFY(body(doc.pages[1])
                .join(' ')
                .contains("Team: B - Oakwood Rider #: FirstName: "
                          "LastName: 10 Ted Ten 2 Tia Two 9 Nia Nine"));
}

void TestRosterReports::bothButtonsShareOnePreviewFromTheDesign() {
    RosterFixture fx;
    fx.addThreeTeams();
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(Ui::click(screen, "CmdSeperateReport"));
    QPointer<ReportPreview> preview = ReportPreview::find(RiderListSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), screen);
    // Two pages now and one after the next button: a page break left over from the separated list
    // would show up in that later count.
    QCOMPARE(preview->document().pageCount(), 2);
    QCOMPARE(preview->document().allText(), riderList(true).allText());

    // The complete list right after the separated one starts from the design again.
    QVERIFY(Ui::click(screen, "CmdRiderReport"));
    // The same window as before with a new document in it, not a second preview beside the first.
    QCOMPARE(ReportPreview::find(RiderListSheet::Name), preview.data());
    QCOMPARE(preview->document().pageCount(), 1);
    QCOMPARE(preview->document().allText(), riderList(false).allText());
    QVERIFY(preview->document().allText().startsWith("Complete Rider's List Team: A - Elm"));
    preview->close();
    Ui::settle();
    QVERIFY(!RiderListSheet::command().isOpen());
}

void TestRosterReports::longListNumbersEveryPage() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    // The numbers 100 to 199 all have three digits, so their order as text equals their order by
    // value and the first and last can be named below.
    for (int i = 100; i < 200; ++i)
        fx.addRider(QString::number(i), "First", "Last", oak);
    const Report::Document doc = riderList(false);
    // With a single page the numbering across pages would not be tested at all.
    QVERIFY(doc.pageCount() >= 2);
    QStringList numbers;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QCOMPARE(doc.pages[p].findElement("LblPage")->text,
                 QString("Page %1 of %2").arg(p + 1).arg(doc.pageCount()));
        // Rider numbers are picked by element name, so headings and names do not count. Reaching
        // exactly 100 shows that no rider is lost or printed twice where a page ends.
        for (const Report::TextItem& t : doc.pages[p].texts)
            if (t.element == "TxtRiderNumber")
                numbers << t.text;
    }
    QCOMPARE(numbers.size(), 100);
    QCOMPARE(numbers.first(), QString("100"));
    QCOMPARE(numbers.last(), QString("199"));
}

void TestRosterReports::listsReadInPdf() {
    RosterFixture fx;
    fx.addThreeTeams();
    // Team code 1 has to be Oakwood for the pattern below; the fixture's teams must therefore
    // exist before this coach is added.
    fx.addCoach(1, "Jo", "Smith", "Head Coach");
    const QString coaches = PdfText::of(coachList(), fx.path("coaches.pdf"));
    // The extracted text is printed when this fails, since the PDF itself cannot be seen from the
    // log.
    QVERIFY2(coaches.contains("Complete Coach's List"), qPrintable(coaches));
    // Text read back from a PDF may be separated by several spaces or line breaks, so the patterns
    // accept any white space between the items.
    QVERIFY(coaches.contains(QRegularExpression("Team:\\s+B\\s+-\\s+Oakwood")));
    QVERIFY(coaches.contains(QRegularExpression("Head Coach\\s+Jo\\s+Smith")));
    QVERIFY(coaches.contains("Page 1 of 1"));
    const QString riders = PdfText::of(riderList(true), fx.path("riders.pdf"));
    QVERIFY2(riders.contains("Rider's List"), qPrintable(riders));
    QVERIFY(riders.contains(QRegularExpression("Rider #:\\s+FirstName:\\s+LastName:")));
    QVERIFY(riders.contains(QRegularExpression("1\\s+Ona\\s+O'Neil")));
    QVERIFY(riders.contains("Page 2 of 2"));
    QVERIFY(riders.contains("\f")); // two pages
}

QTEST_MAIN(TestRosterReports)
#include "tst_roster_reports.moc"
