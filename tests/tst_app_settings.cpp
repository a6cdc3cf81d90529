/*
 * Drives the district settings screen with simulated clicks and key strokes and checks what it
 * leaves in the settings store, the globals, the class table and the main window. Most tests build
 * an AppFixture, open the screen through the LblSettings label, fill in the fields, queue the
 * answers to the coming message boxes and then press a button. Answers are queued before the click
 * because the boxes are raised while the click is handled, and settle() runs before closed windows
 * are looked for. The tests of a first start call Startup::run themselves, since the main window
 * it creates is part of what they check.
 */
#include "AppFixture.h"
#include "ClassRows.h"
#include "TestFixture.h"
#include "Ui.h"

#include "app/Activities.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/Startup.h"
#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/SettingsStore.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Colour of the settings link once the main window is usable again; Grey below is its colour while
// the settings screen is open.
const QColor LightGrey(192, 192, 192);
const QColor Grey(128, 128, 128);
// Submit asks this before it looks at the fields, so even an incomplete form gets the question
// first and the refusal second.
const QString VitalQuestion =
    "These settings are vital to the programs operation and should not be changed once "
    "information is entered into the program. Are you sure you want to continue?";
const QString BothMessage = "Both the District Number and the Number of Rings must be "
                            "specified before you may Save these settings.";
// Asked by Cancel under the same title as the Submit question, so only the text tells the two
// boxes apart.
const QString CancelQuestion =
    "Cancelling will result in a loss of all changes. Are you sure you want to continue?";
const QString LineupMessage = "The class line-up could not be changed.";

using Ui::child;
using Ui::settle;

// The screen is found by its title, and the tests take a null result to mean that it has closed.
QWidget* settingsWindow() {
    return Ui::windowTitled("District Settings");
}

// The window is looked up straight after the click, so the link has to open it before the click
// returns.
QWidget* openFromLink(const AppFixture& fx) {
    QTest::mouseClick(fx.main->findChild<QLabel*>("LblSettings"), Qt::LeftButton);
    return settingsWindow();
}

// The text goes in as key strokes, so the limits the field sets on typing apply. The old text is
// deleted first; an empty text then types nothing and leaves the field empty, which the "district
// emptied" row of submit_data() relies on.
void typeDistrict(QWidget* settings, const QString& text) {
    auto* box = child<QLineEdit>(settings, "TxtDistrictNum");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A failed check returns from this helper only: the test is marked as failed, but its remaining
// lines still run.
void chooseItem(QWidget* settings, const char* name, int index) {
    QVERIFY2(Ui::chooseItem(settings, name, index), name);
}

void clickButton(QWidget* settings, const char* name) {
    QTest::mouseClick(child<QPushButton>(settings, name), Qt::LeftButton);
}

// Rows 1 to 17 of TblClass as text, to see whether anything was written.
QString classTable() {
    QStringList rows;
    for (const Db::Row& r : TestFixture::rows("SELECT * FROM TblClass ORDER BY ClassNumber"))
        rows << QString("%1|%2|%3|%4|%5")
                    .arg(r.toInt("ClassNumber"))
                    .arg(r.text("ClassName"))
                    .arg(r.value("MaxEntries").toDouble())
                    .arg(r.value("MaxEntries").typeName())
                    .arg(r.text("ImagePath"));
    return rows.join("\n");
}

// A row that does not exist gives the text "missing", so failedSwitch() can compare before and
// after even when it has deleted row 3. The parts are joined with a comma and a space, which
// cancel() uses to cut out the name: "Hunt Seat Fitting & Showing, 4, HSFandS.bmp" gives "Hunt
// Seat Fitting & Showing".
QString classRow(int number) {
    const Db::Rows rows = TestFixture::rows(
        "SELECT ClassName, MaxEntries, ImagePath FROM TblClass WHERE ClassNumber = ?", {number});
    if (rows.isEmpty())
        return "missing";
    return QString("%1, %2, %3")
        .arg(rows[0].text("ClassName"))
        .arg(rows[0].value("MaxEntries").toDouble())
        .arg(rows[0].text("ImagePath"));
}

// Submits the screen with the given line-up choice, answering Yes.
void submitLineup(const AppFixture& fx, int lineup) {
    QWidget* settings = openFromLink(fx);
    QVERIFY(settings);
    // The line-up value doubles as the index in the list, so Standard has to stay at index 0 and
    // Modified at 1. District and ring count stay as loaded.
    chooseItem(settings, "cbClassVersion", lineup);
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();
    // A closed screen shows that Submit was not refused. The message records are left in place, so
    // a caller can count them over several submits.
    QVERIFY(!settingsWindow());
}
} // namespace

// The class holds no state: each test builds its fixture as a local object and so starts from its
// own data. A slot ending in _data supplies the rows for the slot of the same name.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void loadsStoredSettings();
    void openingClosesActivityAndDisablesMain();
    void firstSetUpDisablesCancel();
    void submit_data();
    void submit();
    void submitStoresAndReinitialisesMain();
    void cancel_data();
    void cancel();
    void firstStartThenNextStart();
    void closeBoxOnFirstSetUpShowsMainWindow();
    void switchLineupAndBack();
    void ringCountOnlyLeavesClassTable();
    void detectsModifiedLineup();
    void failedSwitch_data();
    void failedSwitch();
    void storeThatCannotBeWritten();
    void districtInputIsBounded();
};

// Expects the values an AppFixture starts with, district 7 and 3 rings, along with the texts,
// position and keyboard order of the screen.
void TestAppSettings::loadsStoredSettings() {
    AppFixture fx;
    QWidget* settings = openFromLink(fx);
    QVERIFY(settings);
    QCOMPARE(settings->objectName(), QString("FrmSettings"));
    QCOMPARE(child<QLabel>(settings, "LblFormTitle")->text(),
             QString("District Setup Information"));
    auto* district = child<QLineEdit>(settings, "TxtDistrictNum");
    auto* rings = child<QComboBox>(settings, "CbNumRings");
    QCOMPARE(district->text(), QString("7"));
    QCOMPARE(rings->count(), 4);
    QCOMPARE(rings->itemText(3), QString("4"));
    // The list starts at 1 ring, so the index is one below the count: 3 rings are at index 2.
    QCOMPARE(rings->currentIndex(), 2);
    QCOMPARE(rings->currentText(), QString("3"));
    QVERIFY(child<QPushButton>(settings, "CmdCancel")->isEnabled());
    QCOMPARE(child<QPushButton>(settings, "CmdSubmit")->text(), QString("Submit"));
    QCOMPARE(child<QPushButton>(settings, "CmdCancel")->text(), QString("Cancel"));
    QCOMPARE(child<QLabel>(settings, "LblDistrictNum")->text(), QString("District Number"));
    QCOMPARE(child<QLabel>(settings, "LblDistrictNum")->buddy(), district);
    QCOMPARE(child<QLabel>(settings, "LblNumRings")->text(), QString("Number of Rings"));
    QCOMPARE(child<QLabel>(settings, "LblNumRings")->buddy(), rings);
    auto* lineup = child<QComboBox>(settings, "cbClassVersion");
    QCOMPARE(lineup->count(), 2);
    QCOMPARE(lineup->itemText(0), QString("My district uses the standard class line up"));
    QCOMPARE(lineup->itemText(1), QString("My district uses the modified class lineup"));
    QCOMPARE(lineup->currentIndex(), 0); // a new database holds the standard line-up
    // Centred on the 800 x 600 screen.
    const QRect frame = settings->frameGeometry();
    // Whole-number division, so an odd remainder is rounded down: a frame 401 wide has to start at
    // 199.
    QCOMPARE(frame.left(), (800 - frame.width()) / 2);
    QCOMPARE(frame.top(), (600 - frame.height()) / 2);

    // Tab goes top to bottom.
    settings->activateWindow();
    // Activation may take a few turns of the event loop, and there is no focus widget to send keys
    // to until the window is active, so this waits for it.
    QTRY_VERIFY(settings->isActiveWindow());
    district->setFocus();
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        // Each Tab goes to whichever widget has the focus now. Starting from the district field,
        // four presses visit the four other controls and end on CmdCancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"CbNumRings", "cbClassVersion", "CmdSubmit", "CmdCancel"}));
    // Enter on the focused Cancel button acts on it.
    Messages::queueAnswers({false});
    // The loop above left the focus on CmdCancel, so Return goes there. One recorded box proves
    // that the button acted, and the answer No turns the cancelling down.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Messages::takeRecords().size(), 1);
}

// Opens an activity first, so that there is something for the settings screen to close.
void TestAppSettings::openingClosesActivityAndDisablesMain() {
    AppFixture fx;
    fx.chooseMeet(2);
    fx.clickMenu(1);
    fx.clickActivity(2);
    QWidget* settings = openFromLink(fx);
    QVERIFY(settings);
    settle();
    // The list holds one entry, so activity 2 was unloaded once and nothing else was.
    QCOMPARE(AppFixture::unloaded(), QList<int>{2});
    QCOMPARE(fx.main->currentActivity(), 0);
    QVERIFY(!fx.main->openScreen());
    QVERIFY(!fx.main->isEnabled());
    QCOMPARE(AppFixture::shownColour(fx.main->findChild<QLabel*>("LblSettings")), Grey);

    // The main window takes no clicks; the settings window takes typing.
    QTest::mouseClick(fx.activityButton(1), Qt::LeftButton);
    QCOMPARE(fx.main->currentActivity(), 0);
    // Disabling the main window must not carry over to the settings window, or the user could work
    // in neither.
    QVERIFY(settings->isEnabled());
    typeDistrict(settings, "12");
    QCOMPARE(child<QLineEdit>(settings, "TxtDistrictNum")->text(), QString("12"));
    chooseItem(settings, "CbNumRings", 0);
    QCOMPARE(child<QComboBox>(settings, "CbNumRings")->currentText(), QString("1"));
}

// Builds the window directly with empty globals instead of clicking the link, to show the screen
// as it is before a district has been stored.
void TestAppSettings::firstSetUpDisablesCancel() {
    AppFixture fx(false);
    Global::districtNumber = QString("");
    Global::ringCount = 0;
    auto* settings = new SettingsWindow(fx.main->returnStep(Activities::Id::Settings));
    settings->show();
    QCOMPARE(child<QLineEdit>(settings, "TxtDistrictNum")->text(), QString());
    // No list entry stands for 0 rings, so nothing is selected.
    QCOMPARE(child<QComboBox>(settings, "CbNumRings")->currentIndex(), -1);
    QVERIFY(!child<QPushButton>(settings, "CmdCancel")->isEnabled());
    QVERIFY(child<QPushButton>(settings, "CmdSubmit")->isEnabled());
}

// Each row is a way for Submit to stop. A refused row needs the answer true, because the fields
// are checked only after the question has been answered Yes.
void TestAppSettings::submit_data() {
    QTest::addColumn<bool>("firstSetUp");
    QTest::addColumn<QString>("district");
    QTest::addColumn<int>("rings"); // index chosen, -1 none
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("refused"); // the Both... message
    QTest::newRow("answered No") << false << "9" << 1 << false << false;
    QTest::newRow("district emptied") << false << "" << 1 << true << true;
    // A missing ring count needs a first set-up: otherwise the stored count is already selected,
    // and the list has no blank entry to go back to.
    QTest::newRow("no ring chosen on first set-up") << true << "7" << -1 << true << true;
    QTest::newRow("nothing entered on first set-up") << true << "" << -1 << true << true;
    QTest::newRow("answered No on first set-up") << true << "7" << 2 << false << false;
}

// Every way Submit stops: nothing stored, nothing in memory changed, the screen stays open
// with what the user entered.
void TestAppSettings::submit() {
    QFETCH(bool, firstSetUp);
    QFETCH(QString, district);
    QFETCH(int, rings);
    QFETCH(bool, answer);
    QFETCH(bool, refused);
    AppFixture fx(!firstSetUp);
    // Globals and store are both put back to the state before a first set-up; "NA" is what the
    // store holds for a district not yet given.
    if (firstSetUp) {
        Global::districtNumber = QString("");
        Global::ringCount = 0;
        fx.storeSettings("NA", "NA");
    }
    QWidget* settings = firstSetUp
                            ? new SettingsWindow(fx.main->returnStep(Activities::Id::Settings))
                            : openFromLink(fx);
    settings->show();
    // Taken after the screen has opened and before the first edit, so a difference at the end can
    // come only from the entries or from Submit.
    const QString storedDistrict = SettingsStore::read(SettingsStore::DistrictKey);
    const QString storedRings = SettingsStore::read(SettingsStore::RingsKey);
    const QString memoryDistrict = Global::districtNumber;
    const int memoryRings = Global::ringCount;
    const QString classes = classTable();

    typeDistrict(settings, district);
    if (rings >= 0)
        chooseItem(settings, "CbNumRings", rings);
    // The line-up is changed in every row, so a class table written before the checks are done
    // would show up in the comparison at the end.
    chooseItem(settings, "cbClassVersion", 1);
    Messages::queueAnswers({answer});
    // A QPointer becomes null when its window is deleted, so the test can ask whether the screen
    // still exists without using a dead pointer.
    QPointer<QWidget> guard(settings);
    clickButton(settings, "CmdSubmit");
    settle();

    const auto boxes = Messages::takeRecords();
    // The question alone when it is answered No; the question and the refusal when the answer is
    // Yes but a field is missing.
    QCOMPARE(boxes.size(), refused ? 2 : 1);
    QCOMPARE(boxes[0].title, QString("Confirm Cancel"));
    QCOMPARE(boxes[0].text, VitalQuestion);
    QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    QVERIFY(boxes[0].yesNo);
    if (refused) {
        QCOMPARE(boxes[1].title, QString("Hoofline"));
        QCOMPARE(boxes[1].text, BothMessage);
        QCOMPARE(boxes[1].icon, Messages::Icon::None);
        QVERIFY(!boxes[1].yesNo);
    }
    QVERIFY(guard && guard->isVisible());
    QCOMPARE(child<QLineEdit>(settings, "TxtDistrictNum")->text(), district);
    // On the rows with -1 this also checks that the refusal did not select a ring count by itself.
    QCOMPARE(child<QComboBox>(settings, "CbNumRings")->currentIndex(), rings);
    QCOMPARE(child<QComboBox>(settings, "cbClassVersion")->currentIndex(), 1);
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), storedDistrict);
    QCOMPARE(SettingsStore::read(SettingsStore::RingsKey), storedRings);
    QCOMPARE(Global::districtNumber, memoryDistrict);
    QCOMPARE(Global::ringCount, memoryRings);
    QCOMPARE(classTable(), classes);
}

// Follows a successful Submit to the store, the globals and the main window. A meet and a menu are
// chosen first, so that their reset can be seen.
void TestAppSettings::submitStoresAndReinitialisesMain() {
    AppFixture fx;
    fx.chooseMeet(3);
    fx.clickMenu(2);
    QWidget* settings = openFromLink(fx);
    // The district is free text and not a number, and it has to reach the store and the window
    // title unchanged.
    typeDistrict(settings, "12 North");
    chooseItem(settings, "CbNumRings", 3);
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();

    // Only the question: a second record would be a refusal or a failure. Taking the records also
    // empties the list for the count further down.
    QCOMPARE(Messages::takeRecords().size(), 1);
    QVERIFY(!settingsWindow());
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("12 North"));
    QCOMPARE(SettingsStore::read(SettingsStore::RingsKey), QString("4"));
    QCOMPARE(Global::districtNumber, QString("12 North"));
    QCOMPARE(Global::ringCount, 4);
    QVERIFY(fx.main->isVisible());
    QVERIFY(fx.main->isEnabled());
    QCOMPARE(fx.main->findChild<QLabel*>("LblTitle")->text(),
             QString("District 12 North Data Hoofline"));
    QCOMPARE(fx.main->findChild<QComboBox*>("CbMeet")->currentIndex(), -1);
    QCOMPARE(fx.visibleFrame(), 0);
    QCOMPARE(AppFixture::shownColour(fx.main->findChild<QLabel*>("LblSettings")), LightGrey);

    // No meet is chosen any more: Ring Assignments is refused again.
    fx.clickMenu(2);
    fx.clickActivity(4);
    QCOMPARE(fx.main->currentActivity(), 0);
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QString("You must select a meet before you can use this option"));
}

void TestAppSettings::cancel_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes closes without storing") << true;
    QTest::newRow("No keeps the screen open") << false;
}

// Changes all three fields before cancelling, so that a value written by mistake would differ from
// the fixture's 7 and 3 and the standard line-up.
void TestAppSettings::cancel() {
    QFETCH(bool, answer);
    AppFixture fx;
    QWidget* settings = openFromLink(fx);
    QPointer<QWidget> guard(settings);
    typeDistrict(settings, "99");
    chooseItem(settings, "CbNumRings", 0);
    chooseItem(settings, "cbClassVersion", 1);
    Messages::queueAnswers({answer});
    clickButton(settings, "CmdCancel");
    settle();

    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Confirm Cancel"));
    QCOMPARE(boxes[0].text, CancelQuestion);
    QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("7"));
    QCOMPARE(SettingsStore::read(SettingsStore::RingsKey), QString("3"));
    QCOMPARE(Global::districtNumber, QString("7"));
    // Row 2 is enough to tell the line-ups apart: it is the Saddle Seat class in the standard one
    // and the Hunt Seat class in the modified one.
    QCOMPARE(ClassCatalogue::lineupOf(classRow(2).section(", ", 0, 0)), ClassCatalogue::Standard);
    // After Yes the window has to be deleted and not merely hidden, since the guard becomes null
    // only on deletion.
    QCOMPARE(bool(guard), !answer);
    QCOMPARE(fx.main->isEnabled(), answer);
    if (!answer)
        QCOMPARE(child<QLineEdit>(settings, "TxtDistrictNum")->text(), QString("99"));
}

// Uses the plain TestFixture because Startup::run creates the main window. The activities are
// registered by hand here and therefore cleared by hand at the end.
void TestAppSettings::firstStartThenNextStart() {
    TestFixture fx(false);
    AppFixture::registerTestActivities();
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::SettingsShown);
    QWidget* settings = settingsWindow();
    QVERIFY(settings);
    // The main window already exists at this point but stays hidden until the settings have been
    // submitted.
    QVERIFY(!AppFixture::startedMain()->isVisible());
    QVERIFY(!child<QPushButton>(settings, "CmdCancel")->isEnabled());
    typeDistrict(settings, "7");
    chooseItem(settings, "CbNumRings", 1);
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();
    QVERIFY(!settingsWindow());
    QVERIFY(AppFixture::startedMain()->isVisible());
    QCOMPARE(AppFixture::startedMain()->findChild<QLabel*>("LblTitle")->text(),
             QString("District 7 Data Hoofline"));
    QVERIFY(Startup::readSettings().valid);

    // Windows and database are closed so that the second run, in the same process and folder,
    // begins as a new start of the program would. It has to find the stored settings by itself.
    TestFixture::closeAllWindows();
    fx.closeMainDb();
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::MainWindowShown);
    QVERIFY(!settingsWindow());
    QCOMPARE(AppFixture::startedMain()->findChild<QLabel*>("LblTitle")->text(),
             QString("District 7 Data Hoofline"));
    Activities::clear();
}

// Closes the first set-up screen by its close box instead of Submit. The typed 7 must be dropped
// without a question, and the main window has to appear all the same.
void TestAppSettings::closeBoxOnFirstSetUpShowsMainWindow() {
    TestFixture fx(false);
    AppFixture::registerTestActivities();
    // Otherwise Qt may end the loop by itself when the last visible window closes, which would
    // hide what the program does.
    QApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::SettingsShown);
    QWidget* settings = settingsWindow();
    QVERIFY(settings);
    typeDistrict(settings, "7");
    // Only the main window ends the program: the loop must still run after the close box.
    QTimer::singleShot(0, settings, [settings] { settings->close(); });
    // The exit code tells who ended the loop: this timer gives 7, while an ordinary quit caused by
    // the close would make exec() return 0.
    QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    QCOMPARE(QApplication::exec(), 7);
    QVERIFY(!settingsWindow());
    MainWindow* main = AppFixture::startedMain();
    QVERIFY(main->isVisible());
    QVERIFY(main->isEnabled());
    // The two spaces are right: the district number between them is empty.
    QCOMPARE(main->findChild<QLabel*>("LblTitle")->text(), QString("District  Data Hoofline"));
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("NA"));
    QVERIFY(!Startup::readSettings().valid);
    QCOMPARE(Messages::takeRecords().size(), 0);
    Activities::clear();
}

// The switch exchanges the names and pictures of rows 2 and 3.
void TestAppSettings::switchLineupAndBack() {
    AppFixture fx;
    submitLineup(fx, ClassCatalogue::Modified);
    QCOMPARE(classRow(2), QString("Hunt Seat Fitting & Showing, 4, HSFandS.bmp"));
    QCOMPARE(classRow(3), QString("Saddle Seat Fitting & Showing, 4, SSFandS.bmp"));
    QCOMPARE(ClassRows::inDatabase(), ClassRows::withRows2And3(ClassRows::modifiedAsSwitched()));
    submitLineup(fx, ClassCatalogue::Standard);
    // Switching back does not restore the rows letter for letter: a new database spells the name
    // with "and", a switched one with "&". Hence the comparison with standardAsSwitched().
    QCOMPARE(classRow(2), QString("Saddle Seat Fitting & Showing, 4, SSFandS.bmp"));
    QCOMPARE(classRow(3), QString("Hunt Seat Fitting & Showing, 4, HSFandS.bmp"));
    // The other fifteen rows are never touched.
    QCOMPARE(ClassRows::inDatabase(), ClassRows::withRows2And3(ClassRows::standardAsSwitched()));
    // One question for each submit and no failure box.
    QCOMPARE(Messages::takeRecords().size(), 2);
}

void TestAppSettings::ringCountOnlyLeavesClassTable() {
    AppFixture fx;
    const QString before = classTable();
    // This spelling acts as a marker: a needless rewrite of the standard line-up would replace
    // "and" with "&" and show in the comparison below.
    QVERIFY(before.contains("Saddle Seat Fitting and Showing")); // as created, not rewritten
    QWidget* settings = openFromLink(fx);
    chooseItem(settings, "CbNumRings", 0);
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();
    QVERIFY(!settingsWindow());
    QCOMPARE(SettingsStore::read(SettingsStore::RingsKey), QString("1"));
    QCOMPARE(Global::ringCount, 1);
    QCOMPARE(classTable(), before);
}

// The screen is opened a second time, so the selected line-up has to come from the database and
// not from the earlier window.
void TestAppSettings::detectsModifiedLineup() {
    AppFixture fx;
    submitLineup(fx, ClassCatalogue::Modified);
    QWidget* settings = openFromLink(fx);
    QCOMPARE(child<QComboBox>(settings, "cbClassVersion")->currentIndex(), 1);
    // Submitting the detected line-up unchanged writes nothing.
    const QString before = classTable();
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();
    QCOMPARE(classTable(), before);
}

void TestAppSettings::failedSwitch_data() {
    QTest::addColumn<QString>("sabotage");
    // The trigger lets other rows be updated and aborts on row 3, so a change already made to row
    // 2 has to be taken back. Being temporary, it exists only on the connection that created it.
    QTest::newRow("update of row 3 refused")
        << "CREATE TEMP TRIGGER RefuseRow3 BEFORE UPDATE ON TblClass "
           "WHEN OLD.ClassNumber = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // An update that matches no row is not an error in SQL, so the switch has to notice for itself
    // that row 3 was not changed.
    QTest::newRow("row 3 missing") << "DELETE FROM TblClass WHERE ClassNumber = 3";
}

void TestAppSettings::failedSwitch() {
    QFETCH(QString, sabotage);
    AppFixture fx;
    QVERIFY(Db::exec(sabotage).ok);
    // In the second data row the text for row 3 is "missing", and it has to be so afterwards as
    // well.
    const QString row2 = classRow(2);
    const QString row3 = classRow(3);
    QWidget* settings = openFromLink(fx);
    typeDistrict(settings, "8");
    chooseItem(settings, "CbNumRings", 1);
    chooseItem(settings, "cbClassVersion", 1);
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();

    const auto boxes = Messages::takeRecords();
    // The question comes first, then the failure.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QString("Hoofline"));
    QCOMPARE(boxes[1].text, LineupMessage);
    QVERIFY(!boxes[1].yesNo);
    QCOMPARE(classRow(2), row2);
    QCOMPARE(classRow(3), row3);
    // The settings were stored before the switch and stay stored.
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("8"));
    QCOMPARE(SettingsStore::read(SettingsStore::RingsKey), QString("2"));
    QCOMPARE(Global::districtNumber, QString("8"));
    // Closed as Submit closes it.
    QVERIFY(!settingsWindow());
    QVERIFY(fx.main->isEnabled());
    QCOMPARE(fx.main->findChild<QLabel*>("LblTitle")->text(), QString("District 8 Data Hoofline"));
    // No transaction is left open: the next write goes through.
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    // An insert could also run inside a transaction still open on this connection; a rollback that
    // finds nothing to undo rules that out.
    QVERIFY(Db::rollback() == false);
}

// The store is blocked only after the screen has loaded its values, so it is the writing that
// fails and not the opening.
void TestAppSettings::storeThatCannotBeWritten() {
    AppFixture fx;
    QWidget* settings = openFromLink(fx);
    // A folder where the settings file must be: the store cannot be written.
    const QString blocked = fx.path("blocked.ini");
    QVERIFY(QDir().mkpath(blocked));
    SettingsStore::setFilePath(blocked);
    // The ring count stays at the loaded 3, so the form is complete and Submit gets as far as
    // writing.
    typeDistrict(settings, "8");
    Messages::queueAnswers({true});
    clickButton(settings, "CmdSubmit");
    settle();

    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QString("Hoofline"));
    QVERIFY(boxes[1].text.contains("could not be stored"));
    QCOMPARE(boxes[1].icon, Messages::Icon::Critical);
    QVERIFY(settingsWindow());
    // The globals still hold the old district, so they must not be changed before the store has
    // been written.
    QCOMPARE(Global::districtNumber, QString("7"));
    QVERIFY(!fx.main->isEnabled());
    // The path is put back before reading, since the next line is about the real file.
    SettingsStore::setFilePath(fx.settingsFile());
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("7"));
}

void TestAppSettings::districtInputIsBounded() {
    AppFixture fx;
    QWidget* settings = openFromLink(fx);
    auto* box = child<QLineEdit>(settings, "TxtDistrictNum");
    typeDistrict(settings, "7 North/East:1234567890");
    // Characters a file name cannot hold are refused; the rest stops at the limit.
    QCOMPARE(box->text(), QString("7 NorthEast1234567890").left(SettingsWindow::DistrictMaxLength));
}

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
