#include "RosterFixture.h"

#include "app/Activities.h"
#include "app/FrmMain.h"
#include "app/Globals.h"
#include "app/Messages.h"
#include "registerActivities.h"
#include "roster/FrmTeam.h"
#include "roster/FrmTeamMgmt.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
// The real table of activities and the main window, as start-up shows them.
struct MainWindow {
    MainWindow() {
        Activities::clear();
        registerActivities();
        Global::DistrictNum = "7";
        Global::NumRings = 3;
        main = new FrmMain;
        main->show();
    }
    ~MainWindow() { Activities::clear(); }
    bool open(int activity) {
        if (!Ui::click(main, "CmdAdmin_0") ||
            !Ui::click(main, QString("CmdActivity_%1").arg(activity)))
            return false;
        return main->currentActivity() == activity;
    }
    FrmMain* main = nullptr;
};
} // namespace

class TestRosterMain : public QObject {
    Q_OBJECT
private slots:
    void activitiesOpenTheRosterScreens_data();
    void activitiesOpenTheRosterScreens();
    void teamFormBlocksTheMainWindowUntilClosed();
};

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
    fx.addTeam("Oakwood", "B");
    MainWindow w;
    QCOMPARE(Ui::get<QPushButton>(w.main, QString("CmdActivity_%1").arg(activity))->text(),
             caption);
    QVERIFY(w.open(activity));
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
    MainWindow w;
    QVERIFY(w.open(1));
    auto* screen = qobject_cast<FrmTeamMgmt*>(w.main->openScreen());
    QVERIFY(screen);
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    QPointer<FrmTeam> form = screen->teamForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!w.main->isEnabled());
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

QTEST_MAIN(TestRosterMain)
#include "tst_roster_main.moc"
