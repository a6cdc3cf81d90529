/*
 * Drives the team picker and the entry grid it opens through the real main window, by menu, combo
 * box and button clicks. PickerFixture opens the picker for a meet; a test then adds teams and
 * riders, clicks the activity twice to get a picker that has read them, chooses a team and presses
 * CmdSubmit. What follows is judged by the message boxes, the stored entries and which windows are
 * enabled. The fixture has to be built before the EntriesFixture helpers add any data.
 */
#include "AppFixture.h"
#include "EntriesFixture.h"

#include "Ui.h"
#include "app/Activities.h"
#include "app/MainWindow.h"
#include "booth/EntriesScreen.h"
#include "booth/EntryGridWindow.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString CancelAsk = "Confirm Cancel|Cancelling will result in a loss of all changes. Are "
                          "you sure you want to continue?";

// The main window with the real team picker as activity 7, opened for a meet.
struct PickerFixture : AppFixture {
    // The screen factory is replaced before the activity is clicked, since that click is what
    // creates the screen.
    explicit PickerFixture(int meet = 2) {
        Activities::Seam::replaceScreen(Activities::Id::RiderEntries,
                                        [](QWidget* host) { return new EntriesScreen(host); });
        chooseMeet(meet);
        clickMenu(3);
        clickActivity(Activities::Id::RiderEntries);
    }
    // Looked up afresh on each call because clicking the activity can replace the screen. The
    // result is null when another screen or none is open, and teams() and addEntries() use it
    // unchecked, so they need the picker open.
    EntriesScreen* picker() const { return qobject_cast<EntriesScreen*>(main->openScreen()); }
    QComboBox* teams() const { return picker()->findChild<QComboBox*>("CbTeamName"); }
    // setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice made by the
    // user, so the signal is sent by hand. The name must match an item exactly; an unknown one
    // gives index -1 and clears the choice.
    void chooseTeam(const QString& name) const {
        const int index = teams()->findText(name);
        teams()->setCurrentIndex(index);
        emit teams()->activated(index);
    }
    void addEntries() const {
        QTest::mouseClick(picker()->findChild<QPushButton*>("CmdSubmit"), Qt::LeftButton);
    }
};

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestBoothEntriesPicker : public QObject {
    Q_OBJECT
private slots:
    void refusesWithoutTeamOrRiders();
    void opensTheGridAndDisablesUntilItGoes_data();
    void opensTheGridAndDisablesUntilItGoes();
    void failedGridShowsAndDisablesNothing();
};

void TestBoothEntriesPicker::refusesWithoutTeamOrRiders() {
    PickerFixture none;
    EntriesFixture::addTeam("Oakwood", "B");
    EntriesFixture::addTeam("apple Farm", "A");
    // Only Birch gets a rider, which leaves Oakwood as the team without riders for the second
    // refusal.
    EntriesFixture::addRiders(EntriesFixture::addTeam("Birch", "C"), {"5"});
    // The teams are read when the picker opens.
    QCOMPARE(items(none.teams()), QStringList());
    none.clickActivity(Activities::Id::RiderEntries);
    none.clickActivity(Activities::Id::RiderEntries);
    QCOMPARE(none.picker()->objectName(), QString("FrmEntries"));
    QCOMPARE(none.picker()->findChild<QLabel*>("LblTitle")->text(), QString("Rider Entries"));
    // The order ignores case: sorting by character code would put "apple Farm" last, and the order
    // of adding would put Oakwood first.
    QCOMPARE(items(none.teams()), QStringList({"apple Farm", "Birch", "Oakwood"}));
    QCOMPARE(none.teams()->currentIndex(), -1);
    // No team is chosen yet, as the index -1 above shows, so this click gives the first message
    // and the one after chooseTeam() gives the second.
    none.addEntries();
    none.chooseTeam("Oakwood");
    none.addEntries();
    QCOMPARE(Ui::boxes(),
             QStringList({"Hoofline|Please Provide the Team to be Entered",
                          "Hoofline|There are currently no riders for the selected team."}));
    QVERIFY(!none.picker()->grid());
    QVERIFY(none.main->isEnabled());
}

void TestBoothEntriesPicker::opensTheGridAndDisablesUntilItGoes_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Submit") << "submit";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
}

void TestBoothEntriesPicker::opensTheGridAndDisablesUntilItGoes() {
    QFETCH(QString, way);
    // Meet 3 differs from the fixture's default of 2, so the checks on the grid's meet and on the
    // stored entries show that the chosen meet is passed on.
    PickerFixture fx(3);
    EntriesFixture::addTeam("Oakwood", "B");
    const int birch = EntriesFixture::addTeam("Birch", "C");
    EntriesFixture::addRiders(birch, {"5", "6"});
    fx.clickActivity(Activities::Id::RiderEntries);
    fx.clickActivity(Activities::Id::RiderEntries);
    EntriesScreen* picker = fx.picker();
    fx.chooseTeam("Birch");
    fx.addEntries();
    // A QPointer turns null when its object is destroyed, which lets the end of the test check
    // that the grid is gone without touching freed memory.
    QPointer<EntryGridWindow> grid = picker->grid();
    QVERIFY(grid);
    QVERIFY(grid->isVisible());
    // The grid is a window of its own and stays usable while the picker and the main window are
    // both disabled.
    QVERIFY(!grid->parentWidget());
    QVERIFY(grid->isEnabled());
    QCOMPARE(grid->teamCode(), birch);
    QCOMPARE(grid->meet(), 3);
    QVERIFY(!picker->isEnabled());
    QVERIFY(!fx.main->isEnabled());
    QCOMPARE(Ui::boxes(), QStringList());

    // The main window's close box does nothing while the grid is open.
    QVERIFY(!fx.main->close());
    QVERIFY(fx.main->isVisible());
    QVERIFY(grid->isVisible());
    QCOMPARE(fx.main->openScreen(), picker);

    // The arguments are row, then column, the reverse of EntryGridLayout::box(). Row 1 is rider 5,
    // so a submit stores "5:4".
    EntriesFixture::box(grid, 1, 4)->setChecked(true);
    if (way == "submit") {
        // The answer has to be waiting before the click, because the outcome is checked straight
        // after it.
        Messages::queueAnswers({true});
        QTest::mouseClick(grid->findChild<QPushButton*>("CmdApply"), Qt::LeftButton);
        QCOMPARE(EntriesFixture::entries(3), QStringList({"5:4"}));
    } else if (way == "cancel") {
        Messages::queueAnswers({true});
        QTest::mouseClick(grid->findChild<QPushButton*>("CmdCancel"), Qt::LeftButton);
        QCOMPARE(Ui::boxes(), QStringList({CancelAsk}));
    } else {
        // Unlike Cancel, the close box asks nothing, and the tick is dropped.
        QVERIFY(grid->close());
        QCOMPARE(Ui::boxes(), QStringList());
    }
    // Still disabled until the grid is destroyed.
    QVERIFY(!fx.main->isEnabled());
    Ui::settle();
    QVERIFY(!grid);
    QVERIFY(fx.main->isEnabled());
    QVERIFY(picker->isEnabled());
    // Focus comes back to the team list, ready for the next team.
    QCOMPARE(fx.main->focusWidget(), fx.teams());
    if (way != "submit")
        QCOMPARE(EntriesFixture::entries(3), QStringList());
    // The main window closes again as usual.
    QCloseEvent close;
    // Sending the event asks the window's handler without really closing it. A new event starts
    // out accepted, so this passes unless the handler ignores it.
    QApplication::sendEvent(fx.main, &close);
    QVERIFY(close.isAccepted());
}

void TestBoothEntriesPicker::failedGridShowsAndDisablesNothing() {
    PickerFixture fx;
    EntriesFixture::addRiders(EntriesFixture::addTeam("Birch", "C"), {"5"});
    fx.clickActivity(Activities::Id::RiderEntries);
    fx.clickActivity(Activities::Id::RiderEntries);
    // The table is dropped only once the picker is open, so the failure comes when the grid is
    // being opened.
    EntriesFixture::exec("DROP TABLE TblClass");
    fx.chooseTeam("Birch");
    fx.addEntries();
    const QStringList shown = Ui::boxes();
    QCOMPARE(shown.size(), 1);
    // Only the fixed first line is compared; the text after the line break is left open.
    QVERIFY2(shown[0].startsWith("Hoofline|The class limits could not be read.\n"),
             qPrintable(shown[0]));
    QVERIFY(!fx.picker()->grid());
    QVERIFY(fx.main->isEnabled());
    QVERIFY(fx.picker()->isEnabled());
    Ui::settle();
    // topLevelWidgets() lists hidden windows too, so a grid that was built but never shown would
    // be found here.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<EntryGridWindow*>(w));
}

QTEST_MAIN(TestBoothEntriesPicker)
#include "tst_booth_entries_picker.moc"
