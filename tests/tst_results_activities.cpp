/*
 * Opens the meet, rider and overall results activities by clicking through the main window, then
 * checks what the user would see. Each test builds a ResultsApp, seeds a few placings, opens an
 * activity, collects the message boxes and looks the preview up by its sheet name. Closing the
 * preview and letting the event loop settle must bring the current activity back to 0. The last
 * test carries one saved sheet through being out of date and saved again, using the panel beside
 * the sub-menu.
 */
#include "AppFixture.h"
#include "ResultsFixture.h"
#include "Ui.h"

#include "app/Activities.h"
#include "app/MainWindow.h"
#include "report/Report.h"
#include "results/OutOfDateSheetsScreen.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using Season = ResultsFixture;

// The main window with the program's own results activities in its table.
struct ResultsApp : AppFixture {
    // The AppFixture base is constructed before this body runs, so the reset has the last word
    // over the activities table the base leaves behind.
    ResultsApp() { Activities::Seam::reset(); }

    // Chooses the meet (when given) and opens the activity from its sub-menu, as the user does.
    void open(int activity, int meet = 0) {
        // Meet 0 means that no meet is chosen and the current one stays; the rider results are
        // opened that way.
        if (meet > 0)
            chooseMeet(meet);
        // The activity's own traits name its sub-menu, which has to be clicked before the activity
        // can be clicked in it.
        clickMenu(Activities::traits(activity).menu);
        clickActivity(activity);
    }
};

// A QPointer turns null when the preview object is destroyed, so a test can prove after close()
// that it is gone; a plain pointer would dangle.
QPointer<ReportPreview> previewOf(const char* name) {
    return QPointer<ReportPreview>(ReportPreview::find(name));
}

// Counts the "Detail" bands over all pages, one for each printed row, so 0 means that the sheet
// shows headings only.
int detailBands(const Report::Document& doc) {
    int n = 0;
    for (const Report::Page& page : doc.pages)
        n += int(page.bandList().count("Detail"));
    return n;
}

// One first place at meet 1, worth 8 points, and nothing at meet 2. Tests pick meet 1 for a filled
// sheet and meet 2 for an empty one.
void seedMeetOne() {
    const int oak = Season::addTeam("Oakwood", "B");
    Season::addRider("1", "Ona", "Oak", oak);
    Season::place("1", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
}

} // namespace

class TestResultsActivities : public QObject {
    Q_OBJECT
private slots:
    void meetWithoutPlacingsIsToldThenShownEmpty();
    void meetStandingsOfTheCurrentMeet();
    void riderResultsHoldTheirRowsUntilThePreviewCloses();
    void overallStandingsWithoutPlacingsTellNothing();
    void failedReadIsToldAndClosesTheActivity_data();
    void failedReadIsToldAndClosesTheActivity();
    void sheetsOutOfDateBesideTheReportsMenu();
};

void TestResultsActivities::meetWithoutPlacingsIsToldThenShownEmpty() {
    ResultsApp fx;
    seedMeetOne();
    fx.open(Activities::Id::MeetStandings, 2);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    // QCOMPARE leaves the test when it fails, so checking the size first keeps boxes[0] from
    // reading an empty list.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QCOMPARE(boxes[0].text, QString("There are currently no placings for Meet 2."));
    QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    QVERIFY(!boxes[0].yesNo);

    QPointer<ReportPreview> preview = previewOf(TeamStandingsSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), fx.main);
    QCOMPARE(preview->document().pageCount(), 1);
    // Oakwood exists but is not listed with blanks: a meet without placings has no rows at all.
    QCOMPARE(detailBands(preview->document()), 0);
    QCOMPARE(DocumentText::aboveFooter(preview->document().pages[0]),
             QStringList({"District: 7", "Team Standings", "Meet: 2"}));
    // Saved as a workbook it still says which meet it is.
    QVERIFY(preview->document().table);
    QCOMPARE(preview->document().table->title, QString("Team Standings, Meet 2"));
    QCOMPARE(fx.main->currentActivity(), int(Activities::Id::MeetStandings));

    // Closing the preview closes the activity.
    preview->close();
    Ui::settle();
    QVERIFY(!preview);
    QCOMPARE(fx.main->currentActivity(), 0);
}

void TestResultsActivities::meetStandingsOfTheCurrentMeet() {
    ResultsApp fx;
    seedMeetOne();
    // Elm has no placing but is in division A, so it takes row 0 and pushes Oakwood to row 1. Its
    // blank class 5 cell still counts as an occurrence, which is why Oakwood's place is found at
    // occurrence 1.
    Season::addTeam("Elm", "A");
    fx.open(Activities::Id::MeetStandings, 1);
    QCOMPARE(Messages::takeRecords().size(), 0);
    QPointer<ReportPreview> preview = previewOf(TeamStandingsSheet::Name);
    QVERIFY(preview && preview->isVisible());
    // This refers to the document inside the preview, so it may be read only until the preview is
    // closed below.
    const Report::Document& doc = preview->document();
    QCOMPARE(doc.orientation, Report::Orientation::Landscape);
    QCOMPARE(doc.pages[0].findElement("lblMeet")->text, QString("Meet: 1"));
    QCOMPARE(detailBands(doc), 2);
    QCOMPARE(doc.pages[0].findElement("TxtTeamName", 0)->text, QString("Elm"));
    QCOMPARE(doc.pages[0].findElement("TxtTeamName", 1)->text, QString("Oakwood"));
    QCOMPARE(doc.pages[0].findElement("TxtPlacings5", 1)->text, QString("1"));
    preview->close();
    Ui::settle();
    QCOMPARE(fx.main->currentActivity(), 0);
}

void TestResultsActivities::riderResultsHoldTheirRowsUntilThePreviewCloses() {
    ResultsApp fx;
    seedMeetOne();
    fx.open(Activities::Id::RiderResults);
    QCOMPARE(Messages::takeRecords().size(), 0);
    QPointer<ReportPreview> preview = previewOf(RiderResultsSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), fx.main);
    // The sheet's command stays open as long as the preview shows its rows, and must be found
    // closed after the preview has gone.
    QVERIFY(RiderResultsSheet::command().isOpen());
    QVERIFY(preview->document().allText().contains("Total Team Points: 8"));
    QCOMPARE(fx.main->currentActivity(), int(Activities::Id::RiderResults));
    preview->close();
    Ui::settle();
    QVERIFY(!RiderResultsSheet::command().isOpen());
    QCOMPARE(fx.main->currentActivity(), 0);
}

// Unlike the meet standings, the overall standings open an empty sheet without any message,
// although a team exists.
void TestResultsActivities::overallStandingsWithoutPlacingsTellNothing() {
    ResultsApp fx;
    Season::addTeam("Oakwood", "B");
    fx.open(Activities::Id::OverallStandings);
    QCOMPARE(Messages::takeRecords().size(), 0);
    QPointer<ReportPreview> preview = previewOf(OverallStandingsSheet::Name);
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(detailBands(preview->document()), 0);
    QCOMPARE(preview->document().orientation, Report::Orientation::Portrait);
    preview->close();
    Ui::settle();
    QCOMPARE(fx.main->currentActivity(), 0);
}

void TestResultsActivities::failedReadIsToldAndClosesTheActivity_data() {
    // The column names must match the QFETCH names below. The rows cast the activity to int
    // because QtTest wants the exact column type, while plain C strings are stored as QString.
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("meet standings")
        << int(Activities::Id::MeetStandings) << TeamStandingsSheet::Name
        << "The team standings could not be read from the database.";
    QTest::newRow("rider results") << int(Activities::Id::RiderResults) << RiderResultsSheet::Name
                                   << "The rider results could not be read from the database.";
    QTest::newRow("overall standings")
        << int(Activities::Id::OverallStandings) << OverallStandingsSheet::Name
        << "The overall standings could not be read from the database.";
}

void TestResultsActivities::failedReadIsToldAndClosesTheActivity() {
    QFETCH(int, activity);
    QFETCH(QString, name);
    QFETCH(QString, text);
    ResultsApp fx;
    seedMeetOne();
    // The table is broken after seeding, which still needs it, and before the activity reads it.
    // Meet 1 does have a placing, so an empty meet cannot be the cause of the message.
    Season::breakTable("TblPlacing");
    fx.open(activity, 1);
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    // The fixed sentence must be a line of its own; the detail that follows it names the table.
    QVERIFY2(boxes[0].text.startsWith(text + "\n"), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains("TblPlacing"), qPrintable(boxes[0].text));
    QVERIFY(!ReportPreview::find(name));
    // Nothing to show: the activity closes at once.
    QCOMPARE(fx.main->currentActivity(), 0);
}

// Beside the Reports sub-menu: a meet's standings saved from the preview, a placing changed
// while the preview is open, and the sheet is listed once the preview closes; saved again, gone.
void TestResultsActivities::sheetsOutOfDateBesideTheReportsMenu() {
    ResultsApp fx;
    seedMeetOne();
    const QString path = fx.path("standings.pdf");
    FileChooser::setChooser([&](const FileChooser::Request&) { return path; });
    // Reads the panel's list afresh on each call. A list that is not found gives the same empty
    // result as one without entries.
    auto listed = [&] {
        QStringList out;
        const auto* list = fx.main->findChild<QListWidget*>("LstOutOfDateSheets");
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    // The order matters: the change has to fall after the save to count as "changed since", and
    // before the close, after which the list is read. The activity is clicked directly because its
    // sub-menu is already open.
    auto saveAndClose = [&](bool changeMeanwhile) {
        fx.clickActivity(Activities::Id::MeetStandings);
        QPointer<ReportPreview> preview = previewOf(TeamStandingsSheet::Name);
        QVERIFY(preview);
        preview->findChild<QPushButton*>("CmdSavePdf")->click();
        if (changeMeanwhile)
            Season::addChange({.meet = 1, .ring = 1, .classNumber = 5}, 2, QVariant(), "1");
        preview->close();
        Ui::settle();
    };

    // This first preview is closed without saving. It serves to bring up the sub-menu with its
    // panel while nothing is out of date yet.
    fx.open(Activities::Id::OverallStandings, 1);
    previewOf(OverallStandingsSheet::Name)->close();
    Ui::settle();
    ActivityScreen* panel = fx.main->shownPanel();
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), QString("FrmOutOfDateSheets"));
    QCOMPARE(panel->geometry(), QRect(MainWindow::ActivityLeft, MainWindow::ActivityTop,
                                      MainWindow::ActivityWidth, MainWindow::ActivityHeight));
    QCOMPARE(listed(), QStringList());

    saveAndClose(true);
    // The time of saving is not known beforehand, so it is taken from the record itself and
    // formatted in local time for the expected text.
    const SheetsMade::List late = SheetsMade::outOfDate();
    QCOMPARE(late.sheets.size(), 1);
    QCOMPARE(listed(), QStringList("Team Standings, Meet 1, saved " +
                                   late.sheets[0].madeAt.toLocalTime().toString("HH:mm") +
                                   ": 1 placing changed since"));
    // Saving again after the change makes the sheet current, so its entry disappears.
    saveAndClose(false);
    QCOMPARE(listed(), QStringList());
    QCOMPARE(Messages::takeRecords().size(), 0);

    // Another sub-menu has the area to itself.
    fx.clickMenu(3);
    QVERIFY(!panel->isVisible());
    QCOMPARE(fx.main->shownPanel(), nullptr);
}

QTEST_MAIN(TestResultsActivities)
#include "tst_results_activities.moc"
