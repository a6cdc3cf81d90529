/*
 * Drives the main window as a user would and checks which menu, activity, screen, preview and
 * message box result. Tests build an AppFixture, click through it, and read back the window's
 * state and what the recording screens and previews noted down. The activity table, the queued
 * message answers and the global settings are shared, so replacements, removals and answers have
 * to be set before the click that uses them. Closed windows and screens are deleted late, so
 * settle() comes before a check that they are gone. Other tests cover placement on the screen,
 * keyboard order, link windows and painting.
 */
#include "AppFixture.h"
#include "CompositionRoot.h"
#include "Ui.h"

#include "app/Activities.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "booth/CheckCardForm.h"
#include "booth/EntryGridWindow.h"
#include "booth/PlacingsForm.h"
#include "data/Globals.h"
#include "meet/RingGridWindow.h"
#include "roster/CoachForm.h"
#include "roster/RiderForm.h"
#include "roster/TeamForm.h"
#include "ui/Messages.h"
#include "ui/Placement.h"
#include "ui/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The colour of an activity button or link that is not open. Grey marks the activity or link
// window now open.
const QColor LightGrey(192, 192, 192);
const QColor Grey(128, 128, 128);
const QString MeetMessage = "You must select a meet before you can use this option";

// Turns a list into the comma-separated form the data rows use, so 1, 2, 3 becomes "1,2,3".
QString joined(const QList<int>& values) {
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(",");
}

QWidget* visibleWindow(const QString& title) {
    return Ui::windowTitled(title);
}

using Ui::settle;

// Indexed by menu number 1 to 4, so the entry at index 0 is only a filler.
const QStringList MenuButtonNames = {"", "CmdAdmin", "CmdMeetSetup", "CmdEntryBooth", "CmdReports"};
// Clicks the menu button of that kind in the frame now shown.
void openMenu(MainWindow* main, int kind) {
    // Every frame has its own copy of the four menu buttons, named with the frame's number. With
    // menu 1 open, kind 3 gives CmdEntryBooth_1; from the main menu it gives CmdEntryBooth_0.
    const QString name = MenuButtonNames[kind] + "_" + QString::number(main->currentMenu());
    if (auto* button = main->findChild<QPushButton*>(name))
        button->click();
}
// The window as painted, active, with the keyboard on the meet choice.
QImage looks(MainWindow* main) {
    // Focus and activity change how controls are painted. Both are pinned here so that two windows
    // can be compared pixel by pixel.
    main->activateWindow();
    // A null image tells the caller that the window never became active. The macros that end a
    // test cannot be used in a function that returns a value.
    if (!QTest::qWaitForWindowActive(main))
        return {};
    main->findChild<QComboBox*>("CbMeet")->setFocus(Qt::OtherFocusReason);
    return main->grab().toImage();
}

// Runs a script of user steps on the main window:
// Mn menu button n, An activity button n, Sn choose meet n, Pn close report n's preview,
// Un unregister activity n, I startAfresh, C closeCurrentActivity.
void runScript(const AppFixture& fx, const QString& script) {
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
        const int n = step.mid(1).toInt();
        switch (step.at(0).toLatin1()) {
        case 'M':
            fx.clickMenu(n);
            break;
        case 'A':
            fx.clickActivity(n);
            break;
        case 'S':
            fx.chooseMeet(n);
            break;
        case 'P': {
            // value() gives a null pointer when no preview was recorded for that activity, and the
            // check below turns that into a failure naming the step.
            QPointer<TestPreview> preview = AppFixture::previews().value(n);
            QVERIFY2(preview, qPrintable("no preview of " + step));
            preview->close();
            break;
        }
        case 'U':
            // Takes the activity out of the table, so U has to stand before the A step that is
            // meant to find nothing.
            Activities::Seam::remove(n);
            break;
        case 'I':
            fx.main->startAfresh();
            break;
        case 'C':
            fx.main->closeCurrentActivity();
            break;
        default:
            QFAIL(qPrintable("unknown step " + step));
        }
        // A failed check inside a step returns from that function only. Without this test the
        // script would run on from a broken state.
        if (QTest::currentTestFailed())
            return;
        // Screens closed by this step are deleted now, so the next step and the final counts do
        // not meet them.
        settle();
    }
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it supplies the rows for the slot of the same name.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void mainWindowAsLoaded();
    void startingAfreshEmptiesMeetChoice();
    void protocol_data();
    void protocol();
    void screenIsEmbeddedBesideMenu();
    void plainScreenIgnoresMeet();
    void unregisteredLinkIsInert();
    void linkWindowDisablesMainUntilClosed();
    void linkWindowGivesMainBack_data();
    void linkWindowGivesMainBack();
    void registeringTwiceIsRefused_data();
    void registeringTwiceIsRefused();
    void replacementLastsUntilReset();
    void compositionRootFillsTheTable();
    void linkKeys_data();
    void linkKeys();
    void placement_data();
    void placement();
    void mainWindowPlacedOnScreen();
    void formCentredOnFirstShowOnly();
    void escapeAsksBeforeEveryWindowCancels_data();
    void escapeAsksBeforeEveryWindowCancels();
    void becomesActiveAfterOtherWindowNotAfterBox();
    void closingMainWindowEndsProgram();
    void boxShowsItsTextAsTyped();
    void titleShowsTheDistrictAsStored();
    void keyboard();
    void tabWalksEachMenuHoweverFirstOpened_data();
    void tabWalksEachMenuHoweverFirstOpened();
    void menusLookAsBuiltWithTheWindow_data();
    void menusLookAsBuiltWithTheWindow();
};

void TestApp::mainWindowAsLoaded() {
    AppFixture fx;
    QCOMPARE(fx.main->windowTitle(), QString("Main"));
    QCOMPARE(fx.main->objectName(), QString("FrmMain"));
    QCOMPARE(fx.main->findChild<QLabel*>("LblTitle")->text(), QString("District 7 Data Hoofline"));
    auto* meet = fx.main->findChild<QComboBox*>("CbMeet");
    QCOMPARE(meet->count(), 3);
    QCOMPARE(meet->itemText(0), QString("1"));
    QCOMPARE(meet->itemText(2), QString("3"));
    // The list is filled with three meets, yet none is chosen: index -1 is what makes the
    // meet-bound activities refuse.
    QCOMPARE(meet->currentIndex(), -1);
    QCOMPARE(meet->currentText(), QString());
    QCOMPARE(fx.main->findChild<QLabel*>("Label2")->buddy(), meet);
    QCOMPARE(fx.visibleFrame(), 0);
    QCOMPARE(fx.main->currentMenu(), 0);
    QCOMPARE(fx.main->currentActivity(), 0);
    for (int menu = 1; menu <= 4; ++menu)
        QCOMPARE(fx.main->rememberedActivity(menu), 0);

    // The sub-menus are built when first opened.
    for (const char* frame : {"FraAdmin", "FraMeetSetup", "FraEntryBooth", "FraReports"})
        QCOMPARE(fx.main->findChild<QFrame*>(frame), nullptr);
    // Each click moves straight from one sub-menu to the next and builds that menu's frame, so all
    // five frames exist for the lookups below.
    for (int menu = 1; menu <= 4; ++menu)
        fx.clickMenu(menu);
    // Menu 4 is still open, so its own button closes it and frame 0, the main menu, comes back.
    fx.clickMenu(4);
    QCOMPARE(fx.visibleFrame(), 0);

    // Every frame repeats the four menu buttons with the same captions.
    const QStringList menuNames = {"CmdAdmin", "CmdMeetSetup", "CmdEntryBooth", "CmdReports"};
    const QStringList menuCaptions = {"Administration", "Meet Setup", "Entry Booth", "Reports"};
    for (int frame = 0; frame <= 4; ++frame)
        for (int kind = 0; kind < 4; ++kind) {
            // The names here have no filler entry, so kind 0 in frame 2 is CmdAdmin_2.
            auto* button =
                fx.main->findChild<QPushButton*>(menuNames[kind] + "_" + QString::number(frame));
            QVERIFY(button);
            QCOMPARE(button->text(), menuCaptions[kind]);
        }
    const QStringList captions = {
        "Teams",       "Coaches",        "Riders",        "Ring Assignments",
        "Slot Sheets", "Judges Cards",   "Rider Entries", "Class Sheets",
        "Placings",    "Meet Standings", "Rider Results", "Overall Standings"};
    for (int a = 1; a <= 12; ++a) {
        // Activities count from 1 and the captions from 0: activity 10 is captions[9], "Meet
        // Standings".
        QCOMPARE(fx.activityButton(a)->text(), captions[a - 1]);
        QCOMPARE(AppFixture::shownColour(fx.activityButton(a)), LightGrey);
    }
    auto* settings = fx.main->findChild<QLabel*>("LblSettings");
    auto* utilities = fx.main->findChild<QLabel*>("LblUtilities");
    QCOMPARE(settings->text(), QString("Settings"));
    QCOMPARE(utilities->text(), QString("Utilities"));
    QCOMPARE(AppFixture::shownColour(settings), LightGrey);
    // The link text must stay readable on its background.
    QImage shot = settings->grab().toImage();
    // The light grey background has a grey value of 192, far above the limit of 80, so only the
    // strokes of the text are counted.
    int dark = 0;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 80)
                ++dark;
    QVERIFY2(dark > 20, "the link's caption is not painted in a dark colour");
}

void TestApp::startingAfreshEmptiesMeetChoice() {
    AppFixture fx;
    // A meet and an open menu are set first, so that starting afresh has something to undo.
    fx.chooseMeet(2);
    fx.clickMenu(1);
    // The title does not have to follow this change by itself; startAfresh() is what must read the
    // number again.
    Global::districtNumber = "12";
    fx.main->startAfresh();
    auto* meet = fx.main->findChild<QComboBox*>("CbMeet");
    QCOMPARE(meet->count(), 3);
    QCOMPARE(meet->currentIndex(), -1);
    QCOMPARE(fx.main->findChild<QLabel*>("LblTitle")->text(), QString("District 12 Data Hoofline"));
    QCOMPARE(fx.visibleFrame(), 0);
    QCOMPARE(fx.main->currentMenu(), 0);
}

// The columns after the script are the state expected at its end. `screen` is 0 when the current
// activity is a report, `remembered` lists menus 1 to 4, `reports` lists activity:meet in the
// order built, and `unloaded` lists closed screens in order. So "6:2" is activity 6 built for meet
// 2, and "11:0" is activity 11 built with no meet chosen.
void TestApp::protocol_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("meetMessages");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QString>("unloaded");
    QTest::addColumn<QString>("meetsTold");

    // clang-format off
    QTest::newRow("teams opens without a meet")
        << "M1 A1" << 1 << 1 << 1 << "1,0,0,0" << 0 << "" << "" << "";
    QTest::newRow("ring assignments refused without a meet")
        << "M2 A4" << 2 << 0 << 0 << "0,0,0,0" << 1 << "" << "" << "";
    // The meet is checked before anything is closed: activity 10 is refused, so 11 stays current
    // and remembered.
    QTest::newRow("refusal leaves the open activity open and selected")
        << "M4 A11 A10" << 4 << 11 << 0 << "0,0,0,11" << 1 << "11:0" << "" << "";
    QTest::newRow("another activity closes the previous screen")
        << "M1 A1 A3" << 1 << 3 << 3 << "3,0,0,0" << 0 << "" << "1" << "";
    // The second A2 also clears the memory of menu 1. Going to menu 4 and back therefore reopens
    // nothing, and 2 is unloaded once.
    QTest::newRow("open activity clicked again closes and is forgotten")
        << "M1 A2 A2 M4 M1" << 1 << 0 << 0 << "0,0,0,0" << 0 << "" << "2" << "";
    // Here M4 closes screen 2 but menu 1 still remembers it, so the last M1 opens a new one.
    QTest::newRow("leaving a sub-menu keeps its activity")
        << "M1 A2 M4 M1" << 1 << 2 << 2 << "2,0,0,0" << 0 << "" << "2" << "";
    // Closing by the menu's own button differs from clicking the activity again: the memory stays
    // at 2, which the next row relies on.
    QTest::newRow("own button closes the activity and shows the main menu")
        << "M1 A2 M1" << 0 << 0 << 0 << "2,0,0,0" << 0 << "" << "2" << "";
    QTest::newRow("own button again reopens the activity")
        << "M1 A2 M1 M1" << 1 << 2 << 2 << "2,0,0,0" << 0 << "" << "2" << "";
    // Menu 1 remembers nothing, so nothing replaces screen 7. It is closed all the same, while
    // menu 3 keeps 7 in memory.
    QTest::newRow("another sub-menu closes the open screen")
        << "S1 M3 A7 M1" << 1 << 0 << 0 << "0,0,7,0" << 0 << "" << "7" << "";
    QTest::newRow("close current activity")
        << "M1 A2 C" << 1 << 0 << 0 << "0,0,0,0" << 0 << "" << "2" << "";
    QTest::newRow("remembered activity needs a meet none is chosen")
        << "S1 M2 A4 M1 A1 M1 I M1 M2" << 2 << 1 << 1 << "1,4,0,0" << 1 << "" << "4,1" << "";
    QTest::newRow("report becomes the current activity")
        << "M4 A11" << 4 << 11 << 0 << "0,0,0,11" << 0 << "11:0" << "" << "";
    QTest::newRow("meet standings built for the meet")
        << "S3 M4 A10" << 4 << 10 << 0 << "0,0,0,10" << 0 << "10:3" << "" << "";
    QTest::newRow("judges cards built for the meet")
        << "S2 M2 A6" << 2 << 6 << 0 << "0,6,0,0" << 0 << "6:2" << "" << "";
    // Activity 5 is a screen and is unloaded when report 6 takes over, although the report puts no
    // screen in its place.
    QTest::newRow("a report closes the previous screen")
        << "S1 M2 A5 A6" << 2 << 6 << 0 << "0,6,0,0" << 0 << "6:1" << "5" << "";
    // The screen is told meet 1 when it opens, then 2 and 3 as the choice changes.
    QTest::newRow("meet-bound screen told the meet and every change")
        << "S1 M3 A8 S2 S3" << 3 << 8 << 8 << "0,0,8,0" << 0 << "" << "" << "1,2,3";
    QTest::newRow("meet change does not reach teams")
        << "M1 A1 S2" << 1 << 1 << 1 << "1,0,0,0" << 0 << "" << "" << "";
    // The preview keeps the meet it was built for: after S3 the list is still "6:1", with no
    // "6:3".
    QTest::newRow("meet change does not rebuild a report")
        << "S1 M2 A6 S3" << 2 << 6 << 0 << "0,6,0,0" << 0 << "6:1" << "" << "";
    // Only the screen open at the end is examined. It was told 1 on opening and 2 by the later
    // choice, while 7 was already unloaded.
    QTest::newRow("meet told to the new screen only")
        << "S1 M3 A7 A8 S2" << 3 << 8 << 8 << "0,0,8,0" << 0 << "" << "7" << "1,2";
    // The click on 3 finds no entry, so screen 1 is neither closed nor deselected.
    QTest::newRow("unregistered activity is inert")
        << "U3 M1 A1 A3" << 1 << 1 << 1 << "1,0,0,0" << 0 << "" << "" << "";
    // Not built yet means silent, even where a built one would ask for the meet first.
    QTest::newRow("unregistered meet activity is silent without a meet")
        << "U4 M2 A4" << 2 << 0 << 0 << "0,0,0,0" << 0 << "" << "" << "";
    QTest::newRow("unregistered report is inert")
        << "U11 M4 A12 A11" << 4 << 12 << 0 << "0,0,0,12" << 0 << "12:0" << "" << "";
    // Closing the preview of the current activity acts like closing the activity: it is no longer
    // current and menu 4 forgets it.
    QTest::newRow("preview closed while its activity is current")
        << "S1 M4 A10 P10" << 4 << 0 << 0 << "0,0,0,0" << 0 << "10:1" << "" << "";
    // Activity 10 is no longer current when its preview closes, so the close must leave screen 7
    // alone and menu 4 still remembers 10.
    QTest::newRow("preview closed after another screen opened")
        << "S1 M4 A10 M3 A7 P10" << 3 << 7 << 7 << "0,0,7,10" << 0 << "10:1" << "" << "1";
    // Both previews belong to menu 4. Closing the older one must not clear 12, which is now
    // current.
    QTest::newRow("preview closed after another report opened")
        << "M4 A11 A12 P11" << 4 << 12 << 0 << "0,0,0,12" << 0 << "11:0,12:0" << "" << "";
    // clang-format on
}

void TestApp::protocol() {
    QFETCH(QString, script);
    QFETCH(int, menu);
    QFETCH(int, activity);
    QFETCH(int, screen);
    QFETCH(QString, remembered);
    QFETCH(int, meetMessages);
    QFETCH(QString, reports);
    QFETCH(QString, unloaded);
    QFETCH(QString, meetsTold);

    AppFixture fx;
    runScript(fx, script);
    // The checks that failed in runScript ended only that function, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;

    // The menu number the window reports and the frame really visible are compared separately, so
    // they cannot drift apart.
    QCOMPARE(fx.main->currentMenu(), menu);
    QCOMPARE(fx.visibleFrame(), menu);
    QCOMPARE(fx.main->currentActivity(), activity);
    QList<int> rememberedNow;
    for (int m = 1; m <= 4; ++m)
        rememberedNow << fx.main->rememberedActivity(m);
    QCOMPARE(joined(rememberedNow), remembered);

    // Null when a report or nothing is open, which counts as 0 in the comparison.
    RecordingScreen* open = fx.screen();
    QCOMPARE(open ? open->activity : 0, screen);
    // Searches by the base class, so that a leftover screen of another type would be counted too.
    const auto embedded = fx.main->findChildren<ActivityScreen*>();
    QCOMPARE(embedded.size(), screen ? 1 : 0); // closed screens are gone, not hidden
    if (open) {
        QVERIFY(open->isVisible());
        QCOMPARE(open->meets.size() > 0 ? joined(open->meets) : QString(), meetsTold);
        if (!open->shownAtSetMeet.isEmpty())
            QVERIFY(!open->shownAtSetMeet.first()); // told the meet before it is shown
    }

    for (int a = 1; a <= 12; ++a) {
        if (!fx.activityButton(a))
            continue; // its sub-menu was never opened, so not built
        QVERIFY(fx.activityButton(a)->isEnabled());
        // At most one button is grey. When activity is 0 all built buttons must be light grey.
        QCOMPARE(AppFixture::shownColour(fx.activityButton(a)), a == activity ? Grey : LightGrey);
    }

    // The number of boxes is compared first. A refusal is a plain notice with no icon and no
    // yes-or-no question.
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), meetMessages);
    for (const auto& box : boxes) {
        QCOMPARE(box.text, MeetMessage);
        QCOMPARE(box.title, QString("Hoofline"));
        QCOMPARE(box.icon, Messages::Icon::None);
        QVERIFY(!box.yesNo);
    }
    QCOMPARE(AppFixture::reportsBuilt().join(","), reports);
    QCOMPARE(joined(AppFixture::unloaded()), unloaded);
}

void TestApp::screenIsEmbeddedBesideMenu() {
    AppFixture fx;
    fx.clickMenu(1);
    fx.clickActivity(2);
    RecordingScreen* open = fx.screen();
    QVERIFY(open);
    // The screen is a child of the main window and not a window of its own, so it moves along with
    // it, as checked at the end.
    QCOMPARE(open->parentWidget(), fx.main);
    QVERIFY(!open->isWindow());
    // At 15 twips to the pixel, 3070 is 204.67 and 1570 is 104.67, which round to 205 and 105.
    QCOMPARE(open->pos(), QPoint(205, 105)); // 3070 and 1570 twips
    QCOMPARE(open->size(), QSize(570, 410));
    QVERIFY(fx.main->rect().contains(open->geometry()));
    // It sits right of the menu and below the meet choice, covering neither.
    for (const char* name : {"FraAdmin", "CbMeet", "LblTitle", "LblSettings", "LblUtilities"}) {
        auto* w = fx.main->findChild<QWidget*>(name);
        QVERIFY2(!w->geometry().intersects(open->geometry()), name);
    }
    const QPoint before = open->mapToGlobal(QPoint(0, 0));
    fx.main->move(fx.main->pos() + QPoint(30, 20));
    // A window system may carry out the move later, so the position is polled instead of read
    // once.
    QTRY_COMPARE(open->mapToGlobal(QPoint(0, 0)), before + QPoint(30, 20));
}

void TestApp::plainScreenIgnoresMeet() {
    AppFixture fx;
    // Activity 8 normally opens a screen that is told the meet. This replacement takes no meet, so
    // choosing another one has to leave it open and untouched.
    Activities::Seam::replaceScreen(8, [](QWidget* host) { return new PlainScreen(8, host); });
    fx.chooseMeet(1);
    fx.clickMenu(3);
    fx.clickActivity(8);
    QVERIFY(fx.main->findChild<PlainScreen*>("PlainScreen_8"));
    fx.chooseMeet(3);
    QCOMPARE(fx.main->currentActivity(), 8);
    // Clicking the open activity again closes it, and settle() then deletes the screen.
    fx.clickActivity(8);
    settle();
    QCOMPARE(AppFixture::unloaded(), QList<int>{8});
    QVERIFY(!fx.main->findChild<PlainScreen*>());
}

void TestApp::unregisteredLinkIsInert() {
    AppFixture fx;
    Activities::Seam::remove(Activities::Id::Utilities);
    // topLevelWidgets() also lists hidden windows, so a window that was created but not shown
    // would change the count.
    const int windows = QApplication::topLevelWidgets().size();
    auto* link = fx.main->findChild<QLabel*>("LblUtilities");
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(link), LightGrey);
    QCOMPARE(Messages::takeRecords().size(), 0);
}

// A window behind a link whose own unload does nothing still gives the main window back.
void TestApp::linkWindowDisablesMainUntilClosed() {
    AppFixture fx;
    QPointer<QWidget> opened;
    // The return step is ignored on purpose. The main window must notice the closing without the
    // opened window calling back.
    Activities::Seam::replaceWindow(Activities::Id::Utilities, [&opened](Activities::ReturnStep) {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle("Export");
        opened = w;
        return w;
    });
    auto* link = fx.main->findChild<QLabel*>("LblUtilities");
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(opened && opened->isVisible());
    QVERIFY(opened->isEnabled());
    QVERIFY(!fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(link), Grey);
    opened->close();
    // WA_DeleteOnClose deletes the window through deleteLater, so `opened` becomes null only after
    // this.
    settle();
    QVERIFY(!opened);
    QVERIFY(fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(link), LightGrey);
}

void TestApp::linkWindowGivesMainBack_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("window");
    // Settings must drop the chosen meet and read the new district. The export must keep meet 2
    // and leave the old title, although the district number changes in both rows.
    QTest::addColumn<int>("meetAfter"); // 0: none chosen
    QTest::addColumn<QString>("titleAfter");
    // The settings window may have changed the district: the main window starts afresh.
    QTest::newRow("settings") << int(Activities::Id::Settings) << "District Settings" << 0
                              << "District 8 Data Hoofline";
    // The export changes nothing the main window shows.
    QTest::newRow("export") << int(Activities::Id::Utilities) << "Export" << 2
                            << "District 7 Data Hoofline";
}

// Opening either window closes the open activity; closing it gives the main window back
// the way the window says.
void TestApp::linkWindowGivesMainBack() {
    QFETCH(int, link);
    QFETCH(QString, window);
    QFETCH(int, meetAfter);
    QFETCH(QString, titleAfter);
    AppFixture fx;
    // Stands in for the Utilities window: it only asks for the main window back.
    Activities::Seam::replaceWindow(Activities::Id::Utilities, [](Activities::ReturnStep returned) {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle("Export");
        // The step is captured by value, since this call has long returned when the window is
        // destroyed. destroyed is emitted during settle(), and only then is the main window asked
        // to come back.
        QObject::connect(w, &QObject::destroyed,
                         [returned] { returned(Activities::Return::KeepMeet); });
        return w;
    });
    fx.chooseMeet(2);
    fx.clickMenu(1);
    fx.clickActivity(1);
    QCOMPARE(fx.main->currentActivity(), 1);
    auto* label = fx.main->findChild<QLabel*>(link == Activities::Id::Settings ? "LblSettings"
                                                                               : "LblUtilities");
    QTest::mouseClick(label, Qt::LeftButton);
    QWidget* opened = visibleWindow(window);
    QVERIFY(opened);
    // The open screen is closed as soon as the link window opens, not when the main window comes
    // back.
    QCOMPARE(fx.main->currentActivity(), 0);
    QCOMPARE(AppFixture::unloaded(), QList<int>{1});
    QVERIFY(!fx.main->isEnabled());
    // Changed while the link window is open, as saving new settings would do. Only a fresh start
    // of the main window makes it visible in the title.
    Global::districtNumber = "8";
    opened->close();
    settle();
    QVERIFY(!visibleWindow(window));
    QVERIFY(fx.main->isEnabled());
    QVERIFY(fx.main->isVisible());
    QCOMPARE(fx.main->currentMeet(), meetAfter);
    QCOMPARE(fx.main->findChild<QLabel*>("LblTitle")->text(), titleAfter);
    QCOMPARE(AppFixture::shownColour(label), LightGrey);
}

// Covers the three ways to be refused: the place is taken, the activity is of another kind, or the
// number is outside the table.
void TestApp::registeringTwiceIsRefused_data() {
    QTest::addColumn<QString>("second");
    QTest::newRow("a screen twice") << "screen 1";
    QTest::newRow("a report twice") << "report 6";
    QTest::newRow("a window twice") << "window 13";
    QTest::newRow("a report where a screen belongs") << "report 1";
    QTest::newRow("a screen where a report belongs") << "screen 10";
    QTest::newRow("a number beyond the table") << "screen 15";
}

// A second registration is a fault in the composition root: it must not silently win.
void TestApp::registeringTwiceIsRefused() {
    QFETCH(QString, second);
    // Starts from an empty table, so that the three registrations below are the first ones and
    // cannot throw.
    Activities::clear();
    auto registerAs = [](const QString& what) {
        // "report 6" splits at the space: the first word picks the registering function and 6 is
        // the activity.
        const int activity = what.section(' ', 1).toInt();
        if (what.startsWith("screen"))
            Activities::registerScreen(activity, [](QWidget*) { return nullptr; });
        else if (what.startsWith("report"))
            Activities::registerReport(activity, [](int, QWidget*, Activities::CloseStep) {});
        else
            Activities::registerWindow(activity, [](Activities::ReturnStep) { return nullptr; });
    };
    registerAs("screen 1");
    registerAs("report 6");
    registerAs("window 13");
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registerAs(second));
    // The first registrations stand, and nothing else was added.
    QVERIFY(Activities::screen(1));
    // The row "report 1" must not have left a report beside the screen. The two checks further
    // down do the same for the rows with 10 and 15.
    QVERIFY(!Activities::report(1));
    QVERIFY(Activities::report(6));
    QVERIFY(Activities::window(13));
    QVERIFY(!Activities::isRegistered(10));
    QVERIFY(!Activities::isRegistered(15));
    // The entries made here return null or do nothing, so they must not stay for the tests that
    // follow.
    Activities::clear();
}

// A test's replacement stands over the registered entry until the seam is reset.
void TestApp::replacementLastsUntilReset() {
    AppFixture fx;
    Activities::Seam::replaceScreen(Activities::Id::Teams,
                                    [](QWidget* host) { return new PlainScreen(1, host); });
    fx.clickMenu(1);
    fx.clickActivity(1);
    QVERIFY(fx.main->findChild<PlainScreen*>("PlainScreen_1"));
    // Closes the replacement screen while it is still current. Without this the click after the
    // reset would close it instead of opening the registered screen.
    fx.clickActivity(1);
    Activities::Seam::reset();
    fx.clickActivity(1);
    settle();
    QVERIFY(!fx.main->findChild<PlainScreen*>());
    QVERIFY(fx.main->findChild<QWidget*>("FrmTeamMgmt"));
}

// Every activity of the menus and the two links opens something, of the activity's kind.
void TestApp::compositionRootFillsTheTable() {
    TestFixture fx(false); // the root sets seams (the season's listener); the fixture resets them
    Activities::clear();
    CompositionRoot::registerActivities();
    for (int a = 1; a <= Activities::Count; ++a) {
        // Stays false for an activity of kind None, so a number without a kind inside the table
        // fails the test as well.
        bool registered = false;
        switch (Activities::traits(a).kind) {
        case Activities::Kind::Screen:
            registered = Activities::screen(a);
            break;
        case Activities::Kind::Report:
            registered = Activities::report(a);
            break;
        case Activities::Kind::Window:
            registered = Activities::window(a);
            break;
        case Activities::Kind::None:
            break;
        }
        QVERIFY2(registered, qPrintable(Activities::traits(a).caption));
    }
    Activities::clear();
}

void TestApp::linkKeys_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    // Two links with three keys each give six rows, named for example "LblSettings Space".
    for (const auto& [link, window] :
         {std::pair{"LblSettings", "District Settings"}, std::pair{"LblUtilities", "Export"}})
        for (const auto& [name, key] :
             {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return},
              std::pair{"Enter", Qt::Key_Enter}})
            QTest::newRow(qPrintable(QString("%1 %2").arg(link, name)))
                << QString(link) << int(key) << QString(window);
}

// A link in the keyboard's path acts like a click.
void TestApp::linkKeys() {
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(QString, window);
    AppFixture fx;
    Activities::Seam::replaceWindow(Activities::Id::Utilities, [](Activities::ReturnStep) {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle("Export");
        return w;
    });
    // A widget gets the keyboard focus only in the active window, so this has to come before
    // setFocus().
    fx.main->activateWindow();
    QTRY_VERIFY(fx.main->isActiveWindow());
    auto* label = fx.main->findChild<QLabel*>(link);
    label->setFocus();
    QVERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key(key));
    QWidget* opened = visibleWindow(window);
    QVERIFY(opened);
    // Even when opened by key, the link window disables the main window and turns the link grey
    // until it is closed.
    QVERIFY(!fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(label), Grey);
    opened->close();
    settle();
    QVERIFY(fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(label), LightGrey);
}

// All sizes are in twips. `raise` is how far above the centre the window is to sit.
void TestApp::placement_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("raise");
    QTest::addColumn<QPoint>("topLeft");
    // Across, (12000 - 11700) / 2 is 150. Down, (9000 - 7800) / 2 is 600, less the raise of 200
    // gives 400.
    QTest::newRow("main window on 800 x 600")
        << QSize(12000, 9000) << QSize(11700, 7800) << 200 << QPoint(150, 400);
    QTest::newRow("centred without raise")
        << QSize(12000, 9000) << QSize(6000, 3000) << 0 << QPoint(3000, 3000);
    // The same rule on a larger screen: 17100 / 2 is 8550 across, and 8400 / 2 less 200 is 4000
    // down.
    QTest::newRow("large screen") << QSize(28800, 16200) << QSize(11700, 7800) << 200
                                  << QPoint(8550, 4000);
    // The centre would be 100 down, and the raise would make it -100, so the result stops at 0.
    QTest::newRow("raise never pushes the title bar off the screen")
        << QSize(12000, 9000) << QSize(11700, 8800) << 200 << QPoint(150, 0);
}

void TestApp::placement() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(int, raise);
    QFETCH(QPoint, topLeft);
    QCOMPARE(Placement::centredTwips(screen, window, raise), topLeft);
}

void TestApp::mainWindowPlacedOnScreen() {
    AppFixture fx;
    const QRect frame = fx.main->frameGeometry();
    // The test expects a screen of 800 x 600 pixels and the whole frame, title bar included,
    // inside it.
    QVERIFY(QRect(0, 0, 800, 600).contains(frame));
    // Centred across, 200 twips (13 pixels) above the centre.
    QCOMPARE(frame.left(), (800 - frame.width()) / 2);
    // 200 twips are 13.3 pixels, so one pixel of rounding either way is accepted.
    QVERIFY(qAbs(frame.top() - ((600 - frame.height()) / 2 - 13)) <= 1);
}

// A form is centred once its size is known; shown again it stays where the user put it.
void TestApp::formCentredOnFirstShowOnly() {
    AppFixture fx;
    // The pointer becomes null when the form is deleted, which shows at the end that closing a
    // Window also deletes it.
    QPointer<Window> form = new Window;
    form->setFixedSize(300, 200);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The frame is centred, not the 300 x 200 contents, so the title bar and borders count in the
    // sum.
    QCOMPARE(form->frameGeometry().topLeft(), QPoint((800 - form->frameGeometry().width()) / 2,
                                                     (600 - form->frameGeometry().height()) / 2));
    form->move(10, 20);
    // Hiding and showing again is the case under test: a second centring would undo the move to
    // 10, 20.
    form->hide();
    form->show();
    QCOMPARE(form->pos(), QPoint(10, 20));
    form->close();
    settle();
    QVERIFY(!form);
}

void TestApp::escapeAsksBeforeEveryWindowCancels_data() {
    QTest::addColumn<QString>("window");
    for (const char* name : {"FrmSettings", "FrmTeam", "FrmCoach", "FrmRider", "FrmPlaceAssign",
                             "FrmCheckCard", "FrmAssignRings", "frmClassAssignments"})
        QTest::newRow(name) << QString(name);
}

// Every window of its own with a Cancel takes Escape as Cancel: it asks, and No keeps it open.
void TestApp::escapeAsksBeforeEveryWindowCancels() {
    QFETCH(QString, window);
    AppFixture fx;
    Global::districtNumber = "7";
    Global::ringCount = 3;
    // The coach form and the entry grid are opened for this team, so it has to be stored before
    // they are built.
    const int team = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", team);
    const ClassInRing cloverleaf{.meet = 2, .ring = 1, .classNumber = 15};
    // Functions and not windows, so that only the window of the current row is built. The keys
    // must match the names in the data rows: an unknown one would give an empty function, and
    // calling that throws.
    const QHash<QString, std::function<QWidget*()>> open = {
        {"FrmSettings", [] { return new SettingsWindow({}); }},
        {"FrmTeam", [] { return new TeamForm; }},
        {"FrmCoach", [team] { return CoachForm::open({.teamCode = team}); }},
        {"FrmRider", [] { return RiderForm::open(); }},
        {"FrmPlaceAssign", [cloverleaf] { return new PlacingsForm(cloverleaf); }},
        {"FrmCheckCard", [cloverleaf] { return new CheckCardForm(cloverleaf, "Class 15"); }},
        {"FrmAssignRings", [] { return new RingGridWindow(2); }},
        {"frmClassAssignments", [team] { return EntryGridWindow::open(team, 2); }},
    };
    QPointer<QWidget> shown = open.value(window)();
    QVERIFY(shown);
    // The key is the window's own object name, so this catches a wrong pairing in the table above.
    QCOMPARE(shown->objectName(), window);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Drops what was recorded while the window opened, so that the lists below hold the cancel
    // question alone.
    Ui::boxes();
    const QString asked = "Confirm Cancel|Cancelling will result in a loss of all changes. Are you "
                          "sure you want to continue?";
    // The answer has to be waiting before the key is pressed, because the question is asked while
    // the key is handled. False stands for No and true for Yes.
    Messages::queueAnswers({false});
    QTest::keyClick(shown, Qt::Key_Escape);
    QCOMPARE(Ui::boxes(), QStringList({asked}));
    QVERIFY(shown && shown->isVisible());
    Messages::queueAnswers({true});
    QTest::keyClick(shown, Qt::Key_Escape);
    QCOMPARE(Ui::boxes(), QStringList({asked}));
    // After Yes the window is closed and deleted late, so `shown` is null only from here on.
    settle();
    QVERIFY(!shown);
}

void TestApp::becomesActiveAfterOtherWindowNotAfterBox() {
    AppFixture fx;
    fx.main->activateWindow();
    QTRY_VERIFY(fx.main->isActiveWindow());
    fx.clickMenu(1);
    fx.clickActivity(1);
    RecordingScreen* open = fx.screen();
    // Opening counts as the first activation. The return from another window must add exactly one.
    QCOMPARE(open->activations, 1); // just opened

    QWidget other;
    other.setWindowTitle("Another window");
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    fx.main->activateWindow();
    QTRY_VERIFY(fx.main->isActiveWindow());
    // The screen may be told a little after the window becomes active, so the count is polled.
    QTRY_COMPARE(open->activations, 2);

    // Answering a real message box must not refresh the screen.
    Messages::setScripted(false);
    bool boxWasActive = false;
    // tell() does not return until the box is closed, so both timers are started before it. The
    // first activates the box after 50 ms; the second, at 250 ms, notes whether that worked and
    // closes it.
    QTimer::singleShot(50, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->activateWindow();
    });
    QTimer::singleShot(250, [&boxWasActive] {
        QWidget* box = QApplication::activeModalWidget();
        boxWasActive = box && QApplication::activeWindow() == box;
        if (box)
            box->close();
    });
    Messages::tell(fx.main, "Hoofline", "A message");
    Messages::setScripted(true);
    fx.main->activateWindow();
    QTRY_VERIFY(fx.main->isActiveWindow());
    // Gives a late activation time to arrive, since an unwanted third one could otherwise come
    // after the check.
    QTest::qWait(50);
    // Had the box never taken the activation from the main window, the unchanged count would prove
    // nothing.
    QVERIFY(boxWasActive);
    QCOMPARE(open->activations, 2);
}

void TestApp::boxShowsItsTextAsTyped() {
    AppFixture fx;
    // A path or name that looks like markup is still what the user typed: its brackets show.
    const QString text = "The season was backed up to /tmp/<b>Oak</b>.mdb.";
    QString shown;
    int shownWidth = 0;
    int typedWidth = 0;
    // Runs inside the box's own event loop, because tell() blocks this test. If no box appears,
    // `shown` stays empty and the comparison fails.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            // text() returns the source string even when it is drawn as markup, so the width is
            // measured as well. Rich text would hide the seven characters of the two tags and need
            // less room than the typed text.
            shown = label->text();
            shownWidth = label->sizeHint().width();
            typedWidth = label->fontMetrics().horizontalAdvance(text);
        }
        box->close();
    });
    Messages::setScripted(false);
    Messages::tell(fx.main, "Hoofline", text);
    Messages::setScripted(true);
    QCOMPARE(shown, text);
    QVERIFY2(shownWidth >= typedWidth, "the text is drawn as rich text");
}

void TestApp::titleShowsTheDistrictAsStored() {
    AppFixture fx;
    // A settings file edited by hand may hold what the settings window refuses to take.
    Global::districtNumber = "<i>7</i>";
    fx.main->startAfresh();
    auto* title = fx.main->findChild<QLabel*>("LblTitle");
    const QString typed = "District <i>7</i> Data Hoofline";
    QCOMPARE(title->text(), typed);
    // As with the message box, the stored text alone proves nothing. A title drawn as markup would
    // be narrower than the typed characters.
    QVERIFY2(title->sizeHint().width() >= title->fontMetrics().horizontalAdvance(typed),
             "the title is drawn as rich text");
}

void TestApp::closingMainWindowEndsProgram() {
    AppFixture fx;
    // With Qt's own rule off, only the main window's closing can end the loop. The preview stays
    // open, so that rule would not have ended it either.
    QApplication::setQuitOnLastWindowClosed(false);
    fx.clickMenu(4);
    fx.clickActivity(11);
    QPointer<TestPreview> preview = AppFixture::previews().value(11);
    QVERIFY(preview && preview->isVisible());
    // Reads both files as hex so that any changed byte shows. A file that cannot be opened counts
    // as "none", so one created on exit is noticed too.
    const auto contents = [&fx] {
        QStringList files;
        for (const QString& path : {fx.settingsFile(), fx.databasePath()}) {
            QFile file(path);
            files << (file.open(QIODevice::ReadOnly) ? QString(file.readAll().toHex()) : "none");
        }
        return files;
    };
    const QStringList before = contents();
    bool ended = false;
    // The close is put off until exec() is running, since a quit asked for before the loop starts
    // would have no effect.
    QTimer::singleShot(0, fx.main, [&] { fx.main->close(); });
    // Should the main window fail to end the program, this ends the loop with a failure.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // A normal quit returns 0 and the guard's exit returns 1, so `ended` tells the two apart.
    ended = QApplication::exec() == 0;
    QVERIFY2(ended, "closing the main window did not end the program");
    QVERIFY(preview && preview->isVisible()); // the preview did not keep the program alive
    QCOMPARE(Messages::takeRecords().size(), 0);
    QVERIFY2(contents() == before, "something was written on exit");
}

void TestApp::keyboard() {
    AppFixture fx;
    fx.main->activateWindow();
    QTRY_VERIFY(fx.main->isActiveWindow());
    auto* meet = fx.main->findChild<QComboBox*>("CbMeet");
    meet->setFocus();
    QStringList order;
    // Six steps lead from the meet choice through the four main menu buttons to the two links.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"CmdAdmin_0", "CmdMeetSetup_0", "CmdEntryBooth_0", "CmdReports_0",
                                 "LblSettings", "LblUtilities"}));

    // Enter on a focused menu button opens it, with the keyboard on the same button.
    fx.main->findChild<QPushButton*>("CmdAdmin_0")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fx.main->currentMenu(), 1);
    // Frame 0 is replaced by frame 1, so the focus has to move from CmdAdmin_0 to its copy.
    // Otherwise the next Tab would not reach the first activity.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("CmdAdmin_1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("CmdActivity_1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(fx.main->currentActivity(), 1);

    // Space on the focused link opens the settings window.
    auto* link = fx.main->findChild<QLabel*>("LblSettings");
    // A label takes no focus by default. StrongFocus lets both Tab and a click reach it.
    QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    QVERIFY(visibleWindow("District Settings"));
}

// Qt's tab order follows the order in which widgets are created unless it is set, so frames built
// out of order could come out wrong.
void TestApp::tabWalksEachMenuHoweverFirstOpened_data() {
    QTest::addColumn<QList<int>>("firstOpened");
    QTest::newRow("in order") << QList<int>({1, 2, 3, 4});
    QTest::newRow("backwards") << QList<int>({4, 3, 2, 1});
    QTest::newRow("scattered") << QList<int>({3, 1, 4, 2});
}

void TestApp::tabWalksEachMenuHoweverFirstOpened() {
    QFETCH(QList<int>, firstOpened);
    AppFixture fx;
    fx.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.main));
    // The sub-menus' frames are built in the order they are first opened.
    for (int menu : firstOpened) {
        // The first click opens the menu and builds its frame; the second, on the menu's own
        // button, returns to the main menu.
        openMenu(fx.main, menu);
        openMenu(fx.main, menu);
    }
    const QList<QStringList> activities = {{},
                                           {"CmdActivity_1", "CmdActivity_2", "CmdActivity_3"},
                                           {"CmdActivity_4", "CmdActivity_5", "CmdActivity_6"},
                                           {"CmdActivity_7", "CmdActivity_8", "CmdActivity_9"},
                                           {"CmdActivity_10", "CmdActivity_11", "CmdActivity_12"}};
    for (int menu = 0; menu <= 4; ++menu) {
        if (menu != 0)
            openMenu(fx.main, menu);
        QStringList expected;
        // A menu's activities follow its own button. For menu 2 that is CmdAdmin_2,
        // CmdMeetSetup_2, activities 4 to 6, CmdEntryBooth_2 and CmdReports_2, then the links:
        // nine stops.
        for (int kind = 1; kind <= 4; ++kind) {
            expected << MenuButtonNames[kind] + "_" + QString::number(menu);
            if (kind == menu)
                expected << activities[menu];
        }
        expected << "LblSettings"
                 << "LblUtilities";
        fx.main->findChild<QComboBox*>("CbMeet")->setFocus(Qt::TabFocusReason);
        QStringList order;
        // Takes as many steps as expected, so the loop ends even if the focus gets stuck.
        while (order.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, expected);
        // Back to the main menu, so the next openMenu() starts from frame 0 again.
        if (menu != 0)
            openMenu(fx.main, menu);
    }
}

// Activity 0 means that none is opened. The last two rows compare the look of a selected button as
// well.
void TestApp::menusLookAsBuiltWithTheWindow_data() {
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("activity");
    QTest::newRow("main menu") << 0 << 0;
    QTest::newRow("Administration") << 1 << 0;
    QTest::newRow("Meet Setup") << 2 << 0;
    QTest::newRow("Entry Booth") << 3 << 0;
    QTest::newRow("Reports") << 4 << 0;
    QTest::newRow("Riders selected") << 1 << 3;
    QTest::newRow("Class Sheets selected") << 3 << 8;
}

// The sub-menus are built when first opened and each menu button and link carries its own
// style sheet. The window looks as one whose every frame was built before it was first shown,
// with the sheet on the whole window.
void TestApp::menusLookAsBuiltWithTheWindow() {
    QFETCH(int, menu);
    QFETCH(int, activity);
    AppFixture fx;
    auto* button = fx.main->findChild<QPushButton*>("CmdAdmin_0");
    auto* link = fx.main->findChild<QLabel*>("LblSettings");
    QVERIFY(button && link);
    MainWindow reference;
    // Builds all four frames while the reference window is still hidden, and leaves it on the main
    // menu.
    for (int m = 1; m <= 4; ++m) {
        openMenu(&reference, m);
        openMenu(&reference, m);
    }
    // Joins the link's sheet with that of an activity button. This works for a whole window only
    // because the rules select by menuRole, which the next check makes sure of.
    const QString sheet =
        link->styleSheet() + Ui::get<QPushButton>(&reference, "CmdActivity_1")->styleSheet();
    QVERIFY(sheet.contains("menuRole=\"link\"") && sheet.contains("menuRole=\"activity\""));
    reference.setStyleSheet(sheet);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    // Both windows go through the same steps, so that they differ only in when the frames were
    // built and where the sheet is set.
    for (MainWindow* main : {fx.main, &reference}) {
        main->findChild<QComboBox*>("CbMeet")->setCurrentIndex(0);
        if (menu != 0)
            openMenu(main, menu);
        if (activity != 0)
            Ui::get<QPushButton>(main, "CmdActivity_" + QString::number(activity))->click();
        QCOMPARE(main->currentMenu(), menu);
        QCOMPARE(main->currentActivity(), activity);
    }
    const QImage expected = looks(&reference);
    // If only the second image were null, the size comparison would fail, so checking this one is
    // enough.
    QVERIFY(!expected.isNull());
    const QImage shown = looks(fx.main);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
}

// Supplies main() with a QApplication and runs the slots. The moc file is included because a
// Q_OBJECT class declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
