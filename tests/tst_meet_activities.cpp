/*
 * Runs the program's own activities through the main window and checks what a click on the menu
 * leads to. Program puts the real activities in place of whatever the table held, and its open()
 * chooses a meet before it clicks, so the preview or screen that appears already has a meet to
 * show. The tests then follow the meet onward: judges cards stay as they were built, an open
 * screen takes over a newly chosen meet, and an open ring grid keeps its own. They also check that
 * closing a preview, or failing to read its data, leaves no activity current.
 */
#include "AppFixture.h"
#include "RosterFixture.h"

#include "CompositionRoot.h"
#include "app/Activities.h"
#include "app/MainWindow.h"
#include "data/Globals.h"
#include "meet/RingAssignmentsScreen.h"
#include "meet/RingGridWindow.h"
#include "meet/SlotSheetsScreen.h"
#include "report/ReportPreview.h"
#include "ui/Messages.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// The main window with the program's own activities.
struct Program : AppFixture {
    // Clearing first leaves just the program's own activities to answer the clicks. Two rings are
    // the default here; a test that wants another number sets it before open().
    Program() {
        Activities::clear();
        CompositionRoot::registerActivities();
        Global::ringCount = 2;
    }
    // The meet goes first because the cards are built during the click and do not change
    // afterwards. The menu is clicked only if frame 2 is not showing yet.
    void open(int activity, int meet) {
        chooseMeet(meet);
        if (visibleFrame() != 2)
            clickMenu(2);
        clickActivity(activity);
    }
};
} // namespace

class TestMeetActivities : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, so one test's closing windows are
    // dealt with before the next begins.
    void cleanup() { Ui::settle(); }
    void judgesCardsPreviewAndCloseTheActivity();
    void judgesCardsKeepTheRingsWithinOneToFour_data();
    void judgesCardsKeepTheRingsWithinOneToFour();
    void ringScreenIsToldTheMeetAndTakesItsGridAlong();
    void slotSheetScreenIsToldTheMeet();
};

void TestMeetActivities::judgesCardsPreviewAndCloseTheActivity() {
    Program fx;
    fx.open(Activities::Id::JudgesCards, 2);
    ReportPreview* preview = ReportPreview::find("RptJudgesCards");
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), fx.main);
    QCOMPARE(fx.main->currentActivity(), int(Activities::Id::JudgesCards));
    const Report::Document& doc = preview->document();
    // Two rings of 17 cards make 34 cards, and two to a page gives 17 pages.
    QCOMPARE(doc.pageCount(), 17); // two rings
    QCOMPARE(doc.pages[0].findElement("C1Meet")->text, QString("2"));
    QCOMPARE(doc.pages[0].findElement("C2LblDistrict")->text, QString("District 7 Judges Card"));
    // A meet chosen while it is open leaves the cards as they were built.
    fx.chooseMeet(3);
    QCOMPARE(ReportPreview::find("RptJudgesCards")->document().pages[0].findElement("C1Meet")->text,
             QString("2"));
    // Closing the preview is what ends the activity: the current activity falls back to 0, which
    // stands for none.
    preview->close();
    Ui::settle();
    QCOMPARE(fx.main->currentActivity(), 0);

    // Cards that cannot be read close the activity at once and say why.
    RosterFixture::exec("ALTER TABLE TblClass RENAME TO Gone");
    fx.clickActivity(Activities::Id::JudgesCards);
    Ui::settle();
    QCOMPARE(fx.main->currentActivity(), 0);
    QVERIFY(!ReportPreview::find("RptJudgesCards"));
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("Hoofline|The classes could not be read from the database."),
             qPrintable(boxes[0]));
}

// The stored number is brought to the nearest value from 1 to 4, so 0 gives one ring and 7 gives
// four.
void TestMeetActivities::judgesCardsKeepTheRingsWithinOneToFour_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("rings");
    QTest::newRow("none stored yet") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("four") << 4 << 4;
    QTest::newRow("above four") << 7 << 4;
}

void TestMeetActivities::judgesCardsKeepTheRingsWithinOneToFour() {
    QFETCH(int, stored);
    QFETCH(int, rings);
    Program fx;
    // This replaces the 2 set by Program and has to come before open(), which builds the cards.
    Global::ringCount = stored;
    fx.open(Activities::Id::JudgesCards, 1);
    ReportPreview* preview = ReportPreview::find("RptJudgesCards");
    QVERIFY(preview);
    // The page count below rounds up: one ring has 17 cards and needs 9 pages, four rings have 68
    // and need 34.
    const Report::Document& doc = preview->document();
    // Seventeen cards a ring, two cards a page.
    QCOMPARE(doc.pageCount(), (17 * rings + 1) / 2);
    // Ring numbers are kept in the order they first appear, so the comparison checks their order
    // too. The trimmed test passes over the blank card that an odd total leaves on the last page.
    QStringList seen;
    for (const Report::Page& page : doc.pages)
        for (const QString side : {"C1Ring", "C2Ring"})
            if (const Report::TextItem* ring = page.findElement(side);
                ring && !ring->text.trimmed().isEmpty() && !seen.contains(ring->text))
                seen << ring->text;
    QStringList expected;
    for (int r = 1; r <= rings; ++r)
        expected << QString::number(r);
    QCOMPARE(seen, expected);
    preview->close();
}

void TestMeetActivities::ringScreenIsToldTheMeetAndTakesItsGridAlong() {
    Program fx;
    RosterFixture::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')");
    fx.open(Activities::Id::RingAssignments, 2);
    auto* screen = qobject_cast<RingAssignmentsScreen*>(fx.main->openScreen());
    QVERIFY(screen);
    QCOMPARE(screen->meet(), 2);
    QVERIFY(Ui::click(screen, "CmdAssignRings"));
    // The guarded pointer turns null when the window is deleted, which is how the end of this test
    // sees that the grid went with its screen.
    QPointer<RingGridWindow> grid = screen->grid();
    QVERIFY(grid && grid->isVisible());
    QTest::mouseClick(Ui::get<QRadioButton>(grid, "ObArray_2"), Qt::LeftButton, {}, QPoint(4, 8));
    QCOMPARE(grid->chosenRing(1), 2);
    // The new meet reaches the open screen but not the grid, whose choices were made for meet 2.
    fx.chooseMeet(1);
    QCOMPARE(screen->meet(), 1);
    QCOMPARE(grid->meet(), 2);

    // Another activity closes the screen and its grid without writing.
    fx.clickActivity(Activities::Id::SlotSheets);
    Ui::settle();
    QVERIFY(!grid);
    QVERIFY(Ui::boxes().isEmpty());
    QCOMPARE(RosterFixture::count("SELECT count(*) FROM TblRing"), 0);
}

void TestMeetActivities::slotSheetScreenIsToldTheMeet() {
    Program fx;
    fx.open(Activities::Id::SlotSheets, 3);
    auto* screen = qobject_cast<SlotSheetsScreen*>(fx.main->openScreen());
    QVERIFY(screen);
    QCOMPARE(screen->meet(), 3);
    fx.chooseMeet(1);
    QCOMPARE(screen->meet(), 1);
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestMeetActivities)
#include "tst_meet_activities.moc"
