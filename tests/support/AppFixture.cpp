#include "AppFixture.h"

#include "CompositionRoot.h"
#include "app/Activities.h"
#include "app/MainWindow.h"
#include "data/Globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QtTest>

RecordingScreen::RecordingScreen(int activity, QWidget* host)
    : ActivityScreen(host), activity(activity) {
    setObjectName("TestScreen_" + QString::number(activity));
}

void RecordingScreen::setMeet(int meet) {
    meets.append(meet);
    // Noted at the moment of the call, so a test can tell whether the meet was set before or after
    // the screen was shown.
    shownAtSetMeet.append(isVisible());
}

void RecordingScreen::becameActive() {
    ++activations;
}

void RecordingScreen::closeEvent(QCloseEvent* event) {
    AppFixture::unloaded().append(activity);
    event->accept();
}

PlainScreen::PlainScreen(int activity, QWidget* host) : ActivityScreen(host), activity(activity) {
    setObjectName("PlainScreen_" + QString::number(activity));
}

void PlainScreen::closeEvent(QCloseEvent* event) {
    AppFixture::unloaded().append(activity);
    event->accept();
}

TestPreview::TestPreview(int activity) : activity(activity) {
    // Closing deletes the window, which turns its QPointer in previews() null, and the next report
    // for that activity makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Preview " + QString::number(activity));
    resize(300, 200);
}

void TestPreview::closeEvent(QCloseEvent* event) {
    // The step is taken out of the member before it runs, so it runs once even if it closes this
    // window again.
    if (closeStep)
        std::exchange(closeStep, {})();
    event->accept();
}

void AppFixture::registerTestActivities() {
    Activities::clear();
    CompositionRoot::registerActivities();
    for (int a : {1, 2, 3, 4, 5, 7, 8, 9})
        Activities::Seam::replaceScreen(
            a, [a](QWidget* host) { return new RecordingScreen(a, host); });
    // The Reports sub-menu without its list of sheets out of date, which reads the season.
    Activities::Seam::replaceMenuPanel(4, {});
    // Each build is recorded, for example "10:2" for activity 10 at meet 2, even when an open
    // preview is reused. A reused preview gets the new close step, and the old one is dropped
    // without being run.
    for (int a : {6, 10, 11, 12})
        Activities::Seam::replaceReport(
            a, [a](int meet, QWidget*, Activities::CloseStep closeStep) {
                reportsBuilt().append(QString("%1:%2").arg(a).arg(meet));
                QPointer<TestPreview>& preview = previews()[a];
                if (!preview)
                    preview = new TestPreview(a);
                preview->closeStep = std::move(closeStep);
                preview->show();
            });
}

QList<int>& AppFixture::unloaded() {
    static QList<int> list;
    return list;
}

QStringList& AppFixture::reportsBuilt() {
    static QStringList list;
    return list;
}

QHash<int, QPointer<TestPreview>>& AppFixture::previews() {
    static QHash<int, QPointer<TestPreview>> table;
    return table;
}

AppFixture::AppFixture(bool showMain) {
    unloaded().clear();
    reportsBuilt().clear();
    // This forgets the pointers but closes no window.
    previews().clear();
    registerTestActivities();
    storeSettings("7", "3");
    Global::districtNumber = "7";
    Global::ringCount = 3;
    main = new MainWindow;
    if (showMain) {
        main->show();
        // An unexposed window gives a warning here, not a failure, and the test carries on.
        if (!QTest::qWaitForWindowExposed(main))
            qWarning("AppFixture: the main window was not exposed");
    }
}

AppFixture::~AppFixture() {
    // The windows close while the activities are still registered, so their close events run
    // against a full table.
    closeAllWindows();
    Activities::clear();
}

// Kind runs from 1 to 4 and is not checked. Each frame has its own copy of the button with the
// frame's number as suffix: kind 3 on the main menu is CmdEntryBooth_0.
QPushButton* AppFixture::menuButton(int kind) const {
    static const char* names[] = {"", "CmdAdmin", "CmdMeetSetup", "CmdEntryBooth", "CmdReports"};
    const int frame = visibleFrame();
    return main->findChild<QPushButton*>(QString("%1_%2").arg(names[kind]).arg(frame));
}

QPushButton* AppFixture::activityButton(int activity) const {
    return main->findChild<QPushButton*>("CmdActivity_" + QString::number(activity));
}

void AppFixture::clickMenu(int kind) const {
    QPushButton* button = menuButton(kind);
    // QVERIFY2 returns from this helper only. The test is marked as failed, but its function goes
    // on after the call.
    QVERIFY2(button && button->isVisible(), "menu button not shown");
    QTest::mouseClick(button, Qt::LeftButton);
}

void AppFixture::clickActivity(int activity) const {
    QPushButton* button = activityButton(activity);
    QVERIFY2(button && button->isVisible(),
             qPrintable("activity button not shown: " + QString::number(activity)));
    QTest::mouseClick(button, Qt::LeftButton);
}

void AppFixture::chooseMeet(int meet) const {
    auto* combo = main->findChild<QComboBox*>("CbMeet");
    // Meets count from 1 and items from 0, so meet 2 is item 1. setCurrentIndex does not emit
    // activated, which a user's choice would, so the signal is sent by hand.
    combo->setCurrentIndex(meet - 1);
    emit combo->activated(meet - 1);
}

RecordingScreen* AppFixture::screen() const {
    // Null when no screen is open or when the open one is of another class.
    return qobject_cast<RecordingScreen*>(main->openScreen());
}

int AppFixture::visibleFrame() const {
    static const char* names[] = {"FraMainMenu", "FraAdmin", "FraMeetSetup", "FraEntryBooth",
                                  "FraReports"};
    int shown = -1;
    for (int i = 0; i < 5; ++i) {
        auto* frame = main->findChild<QFrame*>(names[i]);
        // isVisibleTo ignores whether the main window itself is shown, so this also works for a
        // fixture made with showMain false. A second visible frame ends the search with -1.
        if (frame && frame->isVisibleTo(main)) {
            if (shown != -1)
                return -1;
            shown = i;
        }
    }
    return shown;
}

MainWindow* AppFixture::startedMain() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(w))
            return main;
    return nullptr;
}

QColor AppFixture::shownColour(QWidget* widget) {
    // The widget must be more than 4 pixels wide and high for this point to lie inside the image.
    return widget->grab().toImage().pixelColor(4, 4);
}
