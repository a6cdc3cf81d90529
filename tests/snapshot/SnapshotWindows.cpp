/*
 * Walks the real main window through a fixed series of clicks and typed keys, and writes each
 * window it meets as a control tree, a class list and a picture. run sets the order; the press,
 * choose and type helpers find controls in the widget tree, log what they did, and return false
 * instead of stopping when a control cannot be used. captureNew records the windows a step has
 * opened and closes them, so that the next step starts from a known state. The log in m_steps is
 * written at the end, so a control that vanished shows as a changed line between two builds.
 */
#include "SnapshotWindows.h"

#include "SnapshotDump.h"
#include "SnapshotSeason.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "app/Activities.h"
#include "app/MainWindow.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/PairPhoneWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

namespace {

// Indexed by menu number; the empty first entry lets menus 1 to 4 be used without an offset. A
// menu outside 0 to 4 would read past the array.
const char* const MenuNames[] = {"", "CmdAdmin", "CmdMeetSetup", "CmdEntryBooth", "CmdReports"};

// Pads with a zero, 4 to "04" while 12 stays "12", so that file names sort in activity order.
QString twoDigits(int n) {
    return QString("%1").arg(n, 2, 10, QChar('0'));
}

// Makes a title fit for a file name: "Pair a Phone" becomes "pair-a-phone". Each other character
// gets its own hyphen, so "A & B" becomes "a---b".
QString slug(QString text) {
    text = text.toLower();
    for (QChar& c : text)
        if (!c.isLetterOrNumber())
            c = '-';
    return text;
}

} // namespace

// The order matters: activities are registered before the main window is made, and showDaySteps
// comes last because it adds phone placings that the earlier captures must not show. The step log
// is written before the main window closes, so anything noted after that would be lost.
void SnapshotWindows::run() {
    Activities::clear();
    CompositionRoot::registerActivities();
    m_main = new MainWindow;
    m_main->show();
    if (!QTest::qWaitForWindowExposed(m_main))
        note("the main window was not exposed");
    settle();
    capture(m_main, "00-main-menu");

    for (int menu = 1; menu <= 4; ++menu) {
        openMenu(menu);
        capture(m_main, QString("0%1-submenu").arg(menu));
    }
    chooseMeet(1);
    capture(m_main, "05-meet1-chosen");
    for (int activity = 1; activity <= 12; ++activity)
        openActivity(activity, "meet1-activity" + twoDigits(activity));
    chooseMeet(2);
    // Meet 2 repeats activities 4 to 10 only; the others are captured for meet 1 alone.
    for (int activity : {4, 5, 6, 7, 8, 9, 10})
        openActivity(activity, "meet2-activity" + twoDigits(activity));
    links();
    showDaySteps();
    SnapshotDump::writeText(m_out, "windows/steps.txt", m_steps);
    m_main->close();
    settle();
}

// Takes at least 100 ms in five rounds, since handling one event can post another. Deferred
// deletes are sent explicitly because processEvents alone does not carry them out, and a window
// waiting for deletion could otherwise still be found by the next step.
void SnapshotWindows::settle() {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Writes three files that share one stem, so a name used twice overwrites the earlier capture. It
// settles first so that pending layout and painting are in the picture.
void SnapshotWindows::capture(QWidget* window, const QString& name) {
    settle();
    note("capture " + name);
    SnapshotDump::writeText(m_out, "windows/" + name + ".tree.txt",
                            SnapshotDump::widgetTree(window));
    SnapshotDump::writeText(m_out, "windows/" + name + ".classes.txt",
                            SnapshotDump::classNames(window));
    const QString png = m_out.filePath("windows/" + name + ".png");
    if (!window->grab().save(png, "PNG"))
        note("could not save " + png);
}

// Finds new windows by elimination: every visible top-level widget except the main window and
// those in keep. Whatever it finds it also closes, so a window that later steps still need must be
// passed in keep.
void SnapshotWindows::captureNew(const QString& step, const QList<QWidget*>& keep) {
    settle();
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_main && !keep.contains(w) && w->isVisible() && !w->isHidden())
            shown << w;
    // Qt promises no order for topLevelWidgets, so the windows are sorted by objectName and then
    // title to keep the log the same from run to run.
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->objectName(), a->windowTitle()) <
               std::pair(b->objectName(), b->windowTitle());
    });
    if (shown.isEmpty())
        note(step + ": no window opened");
    QStringList used;
    for (QWidget* w : shown) {
        QString name =
            step + "--" + (w->objectName().isEmpty() ? slug(w->windowTitle()) : w->objectName());
        if (used.contains(name))
            name += "-" + QString::number(used.count(name) + 1);
        used << name;
        capture(w, name);
    }
    // Must come before the closing loop, because closeWindow throws away the message records.
    noteMessages();
    for (QWidget* w : shown)
        closeWindow(w);
}

// Closes a window whatever it asks, and drops the messages this raises so that they do not appear
// in the step log.
void SnapshotWindows::closeWindow(QWidget* window) {
    // Closing may delete the widget, so it is held by a QPointer, which turns null when that
    // happens.
    const QPointer<QWidget> w = window;
    Messages::queueAnswers({true, true}); // "close without saving?" and the like: Yes
    w->close();
    settle();
    // A window that refuses to close is hidden and deleted, or the next captureNew would take it
    // for a new one.
    if (w && w->isVisible()) {
        note("window stayed open when closed: " + w->objectName());
        w->hide();
        w->deleteLater();
        settle();
    }
    Messages::takeRecords();
    // Clears what is left of the two queued answers, so that they do not answer a question in a
    // later step.
    Messages::clear();
}

void SnapshotWindows::note(const QString& line) {
    m_steps << line;
}

// Logs messages under the step that raised them, which is why the helpers call it right after
// settling. The icon is logged as its enum number.
void SnapshotWindows::noteMessages() {
    for (const Messages::Record& r : Messages::takeRecords())
        note(QString("  message %1|%2%3 icon=%4")
                 .arg(r.title, r.text, r.yesNo ? " [question]" : "")
                 .arg(int(r.icon)));
}

// Clicks a button by objectName only if it could be used by hand. A null root is logged as a
// missing button, so callers may pass the result of a window lookup unchecked. True means that the
// click was made, not that a window opened.
bool SnapshotWindows::press(QWidget* root, const QString& button, const QString& step) {
    auto* b = root ? root->findChild<QPushButton*>(button) : nullptr;
    if (!b || !b->isVisible() || !b->isEnabled()) {
        note(QString("%1: %2 %3").arg(step, button, b ? "not enabled or hidden" : "missing"));
        return false;
    }
    note(QString("%1: press %2").arg(step, button));
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
    noteMessages();
    return true;
}

// Works on the first list found under root. Rows count from 0 and must not be negative; a row past
// the end is logged and gives false.
bool SnapshotWindows::chooseRow(QWidget* root, int row) {
    auto* list = root ? root->findChild<QListWidget*>() : nullptr;
    if (!list || row >= list->count()) {
        note(QString("no row %1 to choose").arg(row));
        return false;
    }
    QListWidgetItem* item = list->item(row);
    // Scrolling comes first because visualItemRect is relative to the visible part, and a click on
    // a row outside it would miss. The click goes to the viewport, the widget that receives the
    // list's mouse events.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    note(QString("choose row %1 of %2: %3").arg(row).arg(list->objectName(), item->text()));
    settle();
    noteMessages();
    return true;
}

bool SnapshotWindows::chooseIndex(QWidget* root, const QString& name, int index) {
    auto* box = root ? root->findChild<QComboBox*>(name) : nullptr;
    if (!box || index < 0 || index >= box->count()) {
        note(QString("%1: no item %2").arg(name).arg(index));
        return false;
    }
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted here for screens that listen to it.
    emit box->activated(index);
    note(QString("choose %1 of %2: %3").arg(index).arg(name, box->itemText(index)));
    settle();
    noteMessages();
    return true;
}

// Takes the first item that contains the text, with case respected. Since "17 - " also contains "7
// - ", a search for class 7 relies on it being listed before class 17. With no box the loop does
// not run and the miss is logged.
bool SnapshotWindows::chooseItem(QWidget* root, const QString& name, const QString& containing) {
    auto* box = root ? root->findChild<QComboBox*>(name) : nullptr;
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(containing))
            return chooseIndex(root, name, i);
    note(QString("%1: no item with %2").arg(name, containing));
    return false;
}

// Sends real key events, so the control's own validation and signals run. Nothing is cleared
// first, so the keys are added to whatever the control already holds, unless its text is selected.
bool SnapshotWindows::typeKeys(QWidget* root, const QString& control, const QString& keys,
                               bool enter) {
    auto* w = root ? root->findChild<QWidget*>(control) : nullptr;
    if (!w || !w->isVisible() || !w->isEnabled()) {
        note(QString("%1: %2").arg(control, w ? "not enabled or hidden" : "missing"));
        return false;
    }
    w->setFocus();
    QTest::keyClicks(w, keys);
    if (enter)
        QTest::keyClick(w, Qt::Key_Return);
    note(QString("type %1%2 into %3").arg(keys, enter ? " and Enter" : "", control));
    settle();
    noteMessages();
    return true;
}

// Several buttons may share a menu's prefix, such as "CmdAdmin_"; the first one visible within the
// main window is pressed and the rest are left alone.
void SnapshotWindows::openMenu(int menu) {
    const QString prefix = QString(MenuNames[menu]) + "_";
    for (auto* b : m_main->findChildren<QPushButton*>())
        if (b->objectName().startsWith(prefix) && b->isVisibleTo(m_main)) {
            note("open menu " + b->objectName());
            QTest::mouseClick(b, Qt::LeftButton);
            settle();
            noteMessages();
            return;
        }
    note("no menu button " + prefix);
}

// Relies on the box listing the meets in order from 1, so meet 2 is index 1.
void SnapshotWindows::chooseMeet(int meet) {
    chooseIndex(m_main, "CbMeet", meet - 1);
}

// The usual form, which runs the steps that screenSteps keeps for the activity.
void SnapshotWindows::openActivity(int activity, const QString& step) {
    openActivity(activity, step, [this, activity](QWidget* screen, const QString& name) {
        screenSteps(activity, screen, name);
    });
}

// Opens an activity, captures the main window, runs the given steps on its screen, then closes it
// and captures what stays open. If the button cannot be pressed it returns early, with only the
// log line to show for it.
void SnapshotWindows::openActivity(
    int activity, const QString& step,
    const std::function<void(QWidget* screen, const QString& step)>& steps) {
    const Activities::Traits& traits = Activities::traits(activity);
    auto* button = m_main->findChild<QWidget*>("CmdActivity_" + QString::number(activity));
    if (!button || !button->isVisibleTo(m_main))
        openMenu(traits.menu); // a second press of an open sub-menu's button closes it
    const QString name = step + "-" + slug(traits.caption);
    if (!press(m_main, "CmdActivity_" + QString::number(activity), name))
        return;
    capture(m_main, name);
    // A null screen means the activity did not open inside the main window, so its separate
    // windows are captured instead and the steps are skipped.
    QWidget* screen = m_main->openScreen();
    if (screen)
        steps(screen, name);
    else
        captureNew(name);
    m_main->closeCurrentActivity();
    settle();
    captureNew(name + "-closed"); // what is left open when the activity closes
}

// Most presses here are followed by captureNew, which closes the opened window before the next
// press. The return values of the choose helpers are not used: a missing row or item leaves a log
// line and the walk goes on. Activities without a case of their own only have any extra windows
// captured.
void SnapshotWindows::screenSteps(int activity, QWidget* screen, const QString& step) {
    switch (activity) {
    case Activities::Id::Teams:
        chooseRow(screen, 0);
        capture(m_main, step + "-row-chosen");
        if (press(screen, "CmdAddTeam", step))
            captureNew(step + "-add");
        chooseRow(screen, 2);
        if (press(screen, "CmdEditTeam", step))
            captureNew(step + "-edit");
        break;
    case Activities::Id::Coaches:
        chooseItem(screen, "CbTeam", "Oakwood");
        capture(m_main, step + "-team-chosen");
        if (press(screen, "CmdAddCoach", step))
            captureNew(step + "-add");
        // Row 1 needs a team with two coaches, and Oakwood is the one team in the season that has
        // them.
        chooseRow(screen, 1);
        if (press(screen, "CmdEditCoach", step))
            captureNew(step + "-edit");
        if (press(screen, "CmdCoachReport", step))
            captureNew(step + "-report");
        break;
    case Activities::Id::Riders:
        chooseIndex(screen, "LbSearchBy", 0);
        if (press(screen, "CmdSearch", step))
            capture(m_main, step + "-searched");
        chooseRow(screen, 3);
        if (press(screen, "CmdAdd", step))
            captureNew(step + "-add");
        chooseRow(screen, 3);
        if (press(screen, "CmdEdit", step))
            captureNew(step + "-edit");
        if (press(screen, "CmdRiderReport", step))
            captureNew(step + "-report");
        if (press(screen, "CmdSeperateReport", step))
            captureNew(step + "-separate-report");
        break;
    case Activities::Id::RingAssignments:
        if (press(screen, "CmdAssignRings", step))
            captureNew(step + "-assign");
        if (press(screen, "CmdDisplayReport", step))
            captureNew(step + "-report");
        break;
    case Activities::Id::SlotSheets:
        if (press(screen, "CmdAll", step))
            captureNew(step + "-all");
        chooseItem(screen, "CbTeam", "Oakwood");
        if (press(screen, "CmdSingle", step))
            captureNew(step + "-single");
        break;
    case Activities::Id::RiderEntries:
        chooseItem(screen, "CbTeamName", "Oakwood");
        capture(m_main, step + "-team-chosen");
        if (press(screen, "CmdSubmit", step))
            captureNew(step + "-grid");
        break;
    case Activities::Id::ClassSheets:
        chooseIndex(screen, "CbRing", 0);
        chooseIndex(screen, "CbClass", 0);
        capture(m_main, step + "-class-chosen");
        if (press(screen, "CmdSequential", step))
            captureNew(step + "-sequential");
        // Class 17 is the relay. Its random order can be compared between runs only because
        // fixSeams replaces the key source.
        chooseItem(screen, "CbClass", "17 - ");
        if (press(screen, "CmdRandom", step))
            captureNew(step + "-relay-random");
        break;
    case Activities::Id::Placings:
        // Indexes count from 0, so this is ring 1. At meet 1 the steps pass through four states:
        // class 1 placed and checked, class 15 in ring 1 with entries but no placings, class 7 in
        // ring 2 placed but not checked, and class 15 in ring 3 closed as not held. If an item is
        // not listed, that is logged and the capture is still taken.
        chooseIndex(screen, "CbRing", 0);
        chooseIndex(screen, "CbClass", 0);
        capture(m_main, step + "-class1");
        if (press(screen, "CmdAddPlacings", step))
            captureNew(step + "-class1-placings");
        if (press(screen, "CmdCheckCard", step))
            captureNew(step + "-class1-check");
        if (press(screen, "CmdShowChanges", step))
            captureNew(step + "-class1-changes");
        chooseItem(screen, "CbClass", "15 - ");
        capture(m_main, step + "-class15");
        if (press(screen, "CmdAddPlacings", step))
            captureNew(step + "-class15-placings");
        chooseIndex(screen, "CbRing", 1);
        chooseItem(screen, "CbClass", "7 - ");
        capture(m_main, step + "-ring2-class7");
        chooseIndex(screen, "CbRing", 2);
        chooseItem(screen, "CbClass", "15 - ");
        capture(m_main, step + "-ring3-class15");
        break;
    default:
        captureNew(step);
        break;
    }
}

void SnapshotWindows::clickLink(const QString& link) {
    auto* label = m_main->findChild<QWidget*>(link);
    if (!label) {
        note("no link " + link);
        return;
    }
    note("click " + link);
    // Clicks 4 pixels from the left edge at half height, so that the click lands on the start of
    // left-aligned text however wide the label is.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
    settle();
    noteMessages();
}

void SnapshotWindows::links() {
    for (const QString link : {"LblSettings", "LblUtilities"}) {
        if (!m_main->findChild<QWidget*>(link)) {
            note("no link " + link);
            continue;
        }
        clickLink(link);
        // The steps inside Utilities must run before captureNew below, which closes that window.
        if (link == QLatin1String("LblUtilities"))
            if (QWidget* utilities = Ui::window("FrmDataExport"))
                utilitiesSteps(utilities);
        captureNew("link-" + link);
        settle();
        capture(m_main, "link-" + link + "-returned");
    }
}

// Two phones paired and two classes sent from them, then: the Show Day window before sharing
// with the phones listed; Pair a Phone for a fixed address, opened without sharing so no port
// is listened on (the window shows the address it is given, never the network's); the booth's
// Cards to Check with its check of a differing card, and a typed number refused at a place.
void SnapshotWindows::showDaySteps() {
    // From here on meet 2 holds the phones' placings, so captures meant to show the season without
    // them belong before this call. It throws if a phone's placings cannot be sent, which ends the
    // walk.
    SnapshotSeason::pairAndSendFromPhones();
    note(QString("show day: phones %1 and %2 paired; class 3 in ring 1 and class 1 in ring 2 "
                 "of meet 2 sent from them")
             .arg(SnapshotSeason::MarkupStation, SnapshotSeason::Ring2Station));
    clickLink("LblShowDay");
    captureNew("link-LblShowDay");
    settle();
    capture(m_main, "link-LblShowDay-returned");

    const QString address = "http://192.168.1.20:8080/pair";
    note("open Pair a Phone for " + address);
    PairPhoneWindow::open(address);
    captureNew("showday-pair-a-phone");

    chooseMeet(2);
    // Passes its own steps in place of screenSteps, so the Placings screen is walked for the
    // phones' cards only.
    openActivity(Activities::Id::Placings, "showday-meet2-activity09",
                 [this](QWidget* screen, const QString& step) { cardsToCheckSteps(screen, step); });
}

void SnapshotWindows::cardsToCheckSteps(QWidget* screen, const QString& step) {
    chooseIndex(screen, "CbRing", 0);
    chooseItem(screen, "CbClass", "3 - ");
    capture(m_main, step + "-ring1-class3");
    if (press(screen, "CmdCardsToCheck", step)) {
        QWidget* cards = Ui::window("FrmCardsToCheck");
        if (!cards) {
            note(step + ": no Cards to Check window");
        } else {
            capture(cards, step + "-cards--FrmCardsToCheck");
            // The first row has to be class 3 of ring 1, because the numbers typed below are that
            // card's riders.
            chooseRow(cards, 0);
            if (press(cards, "CmdCheckCard", step)) {
                // The card has the phone's two riders the other way round.
                QWidget* check = Ui::window("FrmCheckCard");
                // The phone sent 5 first and 115 second; the card is typed as 115 and then 5, so
                // both places differ.
                typeKeys(check, "TxtCard_0", "115", false);
                typeKeys(check, "TxtCard_1", "5", false);
                // The cards window is passed in keep, so only the check window and what it opened
                // are captured and closed here.
                if (press(check, "CmdCheck", step))
                    captureNew(step + "-card-differs", {cards});
            }
            closeWindow(cards);
        }
    }
    chooseIndex(screen, "CbRing", 1);
    chooseIndex(screen, "CbClass", 0);
    capture(m_main, step + "-ring2-class1");
    // The phone sent riders 9 and 20 for the first two places, so the box with index 2, the third
    // place, is the first one free.
    if (press(screen, "CmdAddPlacings", step)) {
        // Ona O'Neil (1) rides in ring 1, not ring 2: refused beside the third place.
        typeKeys(Ui::window("FrmPlaceAssign"), "CbPlacing_2", "1", true);
        captureNew(step + "-ring2-class1-refused");
    }
}

// The roster import's preview of a file that adds, changes and refuses rows, and the restore
// list, both over the Utilities window.
void SnapshotWindows::utilitiesSteps(QWidget* utilities) {
    const QString step = "link-LblUtilities";
    capture(utilities, step + "--FrmDataExport-first");
    // A fixed path: the preview may show it.
    const QString roster = "/tmp/hoofline-snapshot/roster.csv";
    QDir().mkpath("/tmp/hoofline-snapshot");
    QFile file(roster);
    // Set against the seeded season: rider 9 is stored as Nia Nine, so the first row changes a
    // last name; Cedar and rider 130 do not exist yet, so the second adds them; the row with 1234
    // is the one to be refused. Changing these riders in the season changes what the preview
    // shows.
    const QByteArray rows = "Team,Division,Rider Number,First Name,Last Name\r\n"
                            "Oakwood,B,9,Nia,Nine-Moss\r\n"
                            "Cedar,A,130,Cy,Day\r\n"
                            "Elm,A,1234,Bad,Number\r\n";
    // Opened without the Text flag, so the line ends are written as given and the byte count can
    // be compared with the size of rows. A failure is only noted, and the import is still tried.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rows) != rows.size())
        note("could not write " + roster);
    // Closing flushes the buffered rows to disk before the import reads the file.
    file.close();
    // Only a request to open a file gets the roster; any other kind is answered as cancelled.
    FileChooser::setChooser([roster](const FileChooser::Request& request) {
        return request.kind == FileChooser::Kind::Open ? roster : QString();
    });
    // Utilities is kept open for the restore step, and links captures and closes it afterwards.
    if (press(utilities, "CmdImportRoster", step))
        captureNew(step + "-import", {utilities});
    // Puts the cancelling chooser back, so that neither the restore nor any later step is handed
    // the roster.
    FileChooser::setChooser([](const FileChooser::Request&) { return QString(); });
    if (press(utilities, "CmdRestoreSeason", step))
        captureNew(step + "-restore", {utilities});
}
