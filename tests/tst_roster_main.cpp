/*
 * Drives the real main window, with the activities the composition root registers, to check that
 * the roster screens open in it and stay usable around an open form and a message box. The three
 * test bodies create the RosterFixture first and OpenMainWindow after it, so the window helper is
 * destroyed before the fixture. Steps go through Ui by object name and come back as bool for
 * QVERIFY to judge. Answers to message boxes are queued in Messages, except in the last test,
 * which turns scripting off so that a real QMessageBox runs while a timer presses its button.
 */
#include "RosterFixture.h"

#include "CompositionRoot.h"
#include "app/Activities.h"
#include "app/MainWindow.h"
#include "data/Globals.h"
#include "roster/TeamForm.h"
#include "roster/TeamsScreen.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {
// The real table of activities and the main window, as start-up shows them.
struct OpenMainWindow {
    // The table is emptied before it is filled, so entries left from an earlier window cannot mix
    // with these. The globals are set before the window is constructed, so whatever it reads of
    // them while being built or shown is already there.
    OpenMainWindow() {
        Activities::clear();
        CompositionRoot::registerActivities();
        Global::districtNumber = "7";
        Global::ringCount = 3;
        main = new MainWindow;
        main->show();
    }
    ~OpenMainWindow() { Activities::clear(); }
    // Brings the main window to the front, as the user does by clicking it.
    bool activate() {
        // The window system grants activation some time after the request, so the state is polled
        // while events run. False means it did not come within the default timeout.
        main->activateWindow();
        return QTest::qWaitFor([this] { return main->isActiveWindow(); });
    }
    bool open(int activity) {
        // The activity button is pressed after the admin button, and a failed first click skips
        // the second. The last comparison catches clicks that went through without opening the
        // activity.
        if (!Ui::click(main, "CmdAdmin_0") ||
            !Ui::click(main, QString("CmdActivity_%1").arg(activity)))
            return false;
        return main->currentActivity() == activity;
    }
    MainWindow* main = nullptr;
};
// Answers the next real message box with the given button once it is the active window.
void answerRealBox(QMessageBox::StandardButton button, bool* answered) {
    // Must be called before the click that raises the box: that click does not return while the
    // box is open, and the timer fires inside the box's own event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, answered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Pressing the button too early would close the box before the main window had lost
        // activation, and the test would then prove nothing. Until the box is active, each tick
        // asks again and leaves.
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            return;
        }
        *answered = true;
        // button() returns null for a button the box does not have, so the caller must name one
        // that it offers.
        box->button(button)->click();
        // The timer's own slot is still running here, so it is deleted later, from the event loop.
        poll->deleteLater();
    });
    poll->start(20);
}
} // namespace

class TestRosterMain : public QObject {
    Q_OBJECT
private slots:
    void activitiesOpenTheRosterScreens_data();
    void activitiesOpenTheRosterScreens();
    void teamFormBlocksTheMainWindowUntilClosed();
    void noToARealDeleteBoxKeepsTheSelection_data();
    void noToARealDeleteBoxKeepsTheSelection();
};

// Ties each activity number to its screen and caption: 2 presses CmdActivity_2, which must read
// "Coaches" and open FrmCoachMgmt.
void TestRosterMain::activitiesOpenTheRosterScreens_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Teams") << 1 << "FrmTeamMgmt"
                           << "Teams";
    QTest::newRow("Coaches") << 2 << "FrmCoachMgmt"
                             << "Coaches";
    QTest::newRow("Riders") << 3 << "FrmRiderMgmt"
                            << "Riders";
}

void TestRosterMain::activitiesOpenTheRosterScreens() {
    QFETCH(int, activity);
    QFETCH(QString, screen);
    QFETCH(QString, caption);
    RosterFixture fx;
    // Added before the window opens, because the lists are expected to hold it without any further
    // step.
    fx.addTeam("Oakwood", "B");
    OpenMainWindow w;
    QVERIFY(w.open(activity));
    QCOMPARE(Ui::get<QPushButton>(w.main, QString("CmdActivity_%1").arg(activity))->text(),
             caption);
    ActivityScreen* open = w.main->openScreen();
    QVERIFY(open);
    QCOMPARE(open->objectName(), screen);
    QCOMPARE(open->parentWidget(), w.main);
    QVERIFY(open->isVisible());
    // Opened means active: the team lists are filled at once.
    if (activity == 1)
        QCOMPARE(Ui::items(Ui::get<QListWidget>(open, "LbTeam")), QStringList({"Oakwood (B)"}));
    if (activity == 2)
        QCOMPARE(Ui::items(Ui::get<QComboBox>(open, "CbTeam")), QStringList({"Oakwood (B)"}));
    QCOMPARE(Ui::boxes(), QStringList());
}

void TestRosterMain::teamFormBlocksTheMainWindowUntilClosed() {
    RosterFixture fx;
    OpenMainWindow w;
    QVERIFY(w.open(1));
    auto* screen = qobject_cast<TeamsScreen*>(w.main->openScreen());
    QVERIFY(screen);
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    // A QPointer turns null when the form is deleted, which is how the test later sees that it is
    // gone.
    QPointer<TeamForm> form = screen->teamForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!w.main->isEnabled());
    // The click has to fail here: a disabled main window must not switch activity under the open
    // form.
    QVERIFY(!Ui::click(w.main, "CmdActivity_2"));
    QCOMPARE(w.main->currentActivity(), 1);
    QVERIFY(Ui::type(form, "TxtTeam", "Oakwood"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbDivision"), "B"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    QVERIFY(w.main->isEnabled());
    QCOMPARE(Ui::items(Ui::get<QListWidget>(screen, "LbTeam")), QStringList({"Oakwood (B)"}));
    QCOMPARE(w.main->focusWidget(), Ui::get<QWidget>(screen, "LbTeam"));
    // The coach screen opens over the main window as usual afterwards.
    QVERIFY(Ui::click(w.main, "CmdActivity_2"));
    QCOMPARE(w.main->openScreen()->objectName(), QString("FrmCoachMgmt"));
}

void TestRosterMain::noToARealDeleteBoxKeepsTheSelection_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("deleteButton");
    QTest::newRow("team") << 1 << "LbTeam"
                          << "Oakwood (B)"
                          << "CmdDeleteTeam";
    QTest::newRow("coach") << 2 << "LbCoaches"
                           << "Adams, Bea - Assistant Coach"
                           << "CmdDeleteCoach";
    QTest::newRow("rider") << 3 << "LbResults"
                           << "13 - Leeds, Bo (Elm)"
                           << "CmdDelete";
}

// The box takes the focus from the main window and gives it back: that return is no
// activation, so the screen keeps what the user had selected.
void TestRosterMain::noToARealDeleteBoxKeepsTheSelection() {
    QFETCH(int, activity);
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(QString, deleteButton);
    RosterFixture fx;
    // Two teams, two coaches and two riders make the six rows counted at the end, whichever kind
    // the row tries to delete.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    fx.addRider("12", "Ann", "Lee", elm);
    fx.addRider("13", "Bo", "Leeds", elm);
    OpenMainWindow w;
    QVERIFY(w.activate());
    QVERIFY(w.open(activity));
    ActivityScreen* screen = w.main->openScreen();
    if (activity == 2)
        QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbTeam"), "Oakwood (B)"));
    // "Lee" finds both Lee and Leeds, so keeping the selected row differs from merely having one
    // row left.
    if (activity == 3) {
        QVERIFY(Ui::type(screen, "TxtSearchFor", "Lee"));
        QVERIFY(Ui::click(screen, "CmdSearch"));
    }
    auto* shown = Ui::get<QListWidget>(screen, list);
    QVERIFY(Ui::choose(shown, item));
    const QStringList before = Ui::items(shown);

    Messages::setScripted(false);
    bool answered = false;
    answerRealBox(QMessageBox::No, &answered);
    const bool clicked = Ui::click(screen, deleteButton);
    // Restored before the checks, since a failing QVERIFY leaves the function at once and would
    // skip it.
    Messages::setScripted(true);
    QVERIFY(clicked);
    QVERIFY(answered);
    QVERIFY(w.activate());
    // Gives late activation events time to arrive, so a screen that wrongly reloads on them would
    // have lost its selection by now.
    QTest::qWait(50);

    QCOMPARE(Ui::items(shown), before);
    QCOMPARE(Ui::selected(shown), QStringList({item}));
    QCOMPARE(fx.count("SELECT (SELECT count(*) FROM TblTeam) + (SELECT count(*) FROM TblCoach) + "
                      "(SELECT count(*) FROM TblPerson)"),
             6);
}

QTEST_MAIN(TestRosterMain)
#include "tst_roster_main.moc"
