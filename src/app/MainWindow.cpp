#include "app/MainWindow.h"

#include "app/Activities.h"
#include "data/Globals.h"
#include "data/Meets.h"
#include "ui/ActivityScreen.h"
#include "ui/LinkLabel.h"
#include "ui/Messages.h"
#include "ui/Placement.h"
#include "ui/SeasonWindows.h"
#include "ui/Title.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const std::array<QString, 5> MenuCaptions = {"", "Administration", "Meet Setup", "Entry Booth",
                                             "Reports"};
const std::array<QString, 5> MenuNames = {"", "CmdAdmin", "CmdMeetSetup", "CmdEntryBooth",
                                          "CmdReports"};
const std::array<QString, 5> FrameNames = {"FraMainMenu", "FraAdmin", "FraMeetSetup",
                                           "FraEntryBooth", "FraReports"};

// Light grey normally, grey while open. A style sheet, because Fusion paints palette
// backgrounds as gradients; the focus frame keeps the keyboard position visible.
// Set on the buttons and links it styles alone, not on the window: a sheet on the window
// would polish every child, embedded screens included. They carry the property MenuRole, and
// Selected while open, so a selection re-polishes only its own widget.
const char* const MenuRole = "menuRole";
const char* const Selected = "selected";
const QString ActivityStyle = QStringLiteral(
    "QPushButton[menuRole=\"activity\"] { background-color: rgb(192, 192, 192); color: black; "
    "border: 1px solid rgb(64, 64, 64); padding: 4px; }"
    "QPushButton[menuRole=\"activity\"][selected=\"true\"] { background-color: rgb(128, 128, "
    "128); }"
    "QPushButton[menuRole=\"activity\"]:focus { border: 2px solid rgb(0, 0, 160); }"
    "QPushButton[menuRole=\"activity\"]:disabled { color: rgb(96, 96, 96); border-color: "
    "rgb(150, 150, 150); }");
const QString LinkStyle = QStringLiteral(
    "QLabel[menuRole=\"link\"] { background-color: rgb(192, 192, 192); color: rgb(0, 0, 96); "
    "text-decoration: underline; padding: 2px 8px; border: 1px solid rgb(192, 192, 192); }"
    "QLabel[menuRole=\"link\"][selected=\"true\"] { background-color: rgb(128, 128, 128); "
    "border: 1px solid rgb(128, 128, 128); }"
    "QLabel[menuRole=\"link\"]:focus { border: 1px dotted black; }");

void setSelected(QWidget* widget, bool selected) {
    if (widget->property(Selected).toBool() == selected)
        return;
    widget->setProperty(Selected, selected);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

int menuOf(int activity) {
    return Activities::traits(activity).menu;
}

QWidget* widgetOf(QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmMain");
    setWindowTitle("Main");
    setFixedSize(WindowWidth, WindowHeight);
    Placement::centreOnFirstShow(this, RaiseTwips);
    buildWindow();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::focusWindowChanged);
    // A restore or an import replaced the rows the open screen shows.
    SeasonWindows::onReplaced(this, [this] {
        if (m_screen)
            m_screen->becameActive();
    });
    startAfresh();
}

int MainWindow::rememberedActivity(int menu) const {
    return menu >= 1 && menu <= 4 ? m_remembered[menu] : 0;
}

int MainWindow::currentMeet() const {
    return m_meet->currentIndex() >= 0 ? m_meet->currentIndex() + 1 : 0;
}

// --- building the window ---

void MainWindow::buildWindow() {
    // Created top to bottom, so Tab goes from the meet choice through the menu to the links.
    m_title = Title::label(this, QString(), Title::ScreenPoints);
    m_title->setGeometry(10, 10, WindowWidth - 20, 36);

    auto* meetLabel = new QLabel("Meet", this);
    meetLabel->setObjectName("Label2");
    meetLabel->setGeometry(20, 60, 40, 26);
    m_meet = new QComboBox(this);
    m_meet->setObjectName("CbMeet");
    m_meet->setGeometry(64, 60, 80, 26);
    meetLabel->setBuddy(m_meet);
    connect(m_meet, &QComboBox::activated, this, &MainWindow::meetChosen);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, 94, WindowWidth - 20, 4);

    // The sub-menus are built when first opened (frame()).
    m_frames[0] = buildFrame(0);

    m_settingsLink = buildLink(Activities::Id::Settings, 420);
    m_settingsLink->setObjectName("LblSettings");
    m_utilitiesLink = buildLink(Activities::Id::Utilities, 456);
    m_utilitiesLink->setObjectName("LblUtilities");
    // Beside "Utilities", in the room right of it: the links above keep their places.
    m_showDayLink = new LinkLabel("Show Day", this);
    m_showDayLink->setObjectName("LblShowDay");
    m_showDayLink->setProperty(MenuRole, "link");
    m_showDayLink->setProperty(Selected, false);
    // Narrower padding: the link must end before the activity screen starts.
    m_showDayLink->setStyleSheet(LinkStyle + "QLabel#LblShowDay { padding: 2px 3px; }");
    m_showDayLink->setGeometry(ShowDayLeft, 456, ShowDayWidth, 26);
    m_showDayLink->setAction([this] {
        if (const auto& open = Activities::showDay().open)
            open(this);
    });
}

QFrame* MainWindow::frame(int menu) {
    if (!m_frames[menu]) {
        m_frames[menu] = buildFrame(menu);
        // Tab walks the frames in menu order before the links, as if built with the window.
        QWidget* before = nullptr;
        for (int earlier = menu - 1; earlier >= 0 && !before; --earlier)
            if (m_frames[earlier])
                before = m_menuButtons[4][earlier];
        for (QPushButton* button : m_frames[menu]->findChildren<QPushButton*>()) {
            QWidget::setTabOrder(before, button);
            before = button;
        }
    }
    return m_frames[menu];
}

// Every frame repeats the four menu buttons; a sub-menu shows its three activities under
// its own button.
QFrame* MainWindow::buildFrame(int menu) {
    auto* frame = new QFrame(this);
    frame->setObjectName(FrameNames[menu]);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(10, ActivityTop, 185, 292);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    for (int kind = 1; kind <= 4; ++kind) {
        layout->addWidget(buildMenuButton(kind, menu, frame));
        if (kind != menu)
            continue;
        auto* activities = new QVBoxLayout;
        activities->setContentsMargins(14, 0, 0, 0);
        activities->setSpacing(6);
        for (int a = 1; a <= Activities::Count; ++a)
            if (menuOf(a) == menu)
                activities->addWidget(buildActivityButton(a, frame));
        layout->addLayout(activities);
    }
    layout->addStretch();
    return frame;
}

QPushButton* MainWindow::buildMenuButton(int kind, int frame, QWidget* parent) {
    auto* button = new QPushButton(MenuCaptions[kind], parent);
    button->setObjectName(MenuNames[kind] + "_" + QString::number(frame));
    button->setAutoDefault(true);
    button->setMinimumHeight(28);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    connect(button, &QPushButton::clicked, this, [this, kind] { menuButtonClicked(kind); });
    m_menuButtons[kind][frame] = button;
    return button;
}

QPushButton* MainWindow::buildActivityButton(int activity, QWidget* parent) {
    auto* button = new QPushButton(Activities::traits(activity).caption, parent);
    button->setObjectName("CmdActivity_" + QString::number(activity));
    button->setAutoDefault(true);
    button->setMinimumHeight(28);
    button->setProperty(MenuRole, "activity");
    button->setProperty(Selected, false);
    button->setStyleSheet(ActivityStyle);
    connect(button, &QPushButton::clicked, this, [this, activity] { selectActivity(activity); });
    m_activityButtons[activity] = button;
    return button;
}

LinkLabel* MainWindow::buildLink(int activity, int top) {
    auto* link = new LinkLabel(Activities::traits(activity).caption, this);
    link->setProperty(MenuRole, "link");
    link->setProperty(Selected, false);
    link->setStyleSheet(LinkStyle);
    link->setGeometry(20, top, 100, 26);
    link->setAction([this, activity] { openLinkWindow(activity); });
    return link;
}

void MainWindow::setChecking(bool checking) {
    m_checking = checking;
    if (checking && !m_checkingNote) {
        m_checkingNote = new QLabel("Checking the season...", this);
        m_checkingNote->setObjectName("LblChecking");
        m_checkingNote->setGeometry(ActivityLeft, ActivityTop, ActivityWidth, 26);
        // Read as a message, not greyed with the window it stands in.
        QPalette shown = m_checkingNote->palette();
        shown.setColor(QPalette::Disabled, QPalette::WindowText,
                       shown.color(QPalette::Active, QPalette::WindowText));
        m_checkingNote->setPalette(shown);
    }
    if (m_checkingNote)
        m_checkingNote->setVisible(checking);
    setEnabled(!checking);
}

// --- the protocol ---

void MainWindow::startAfresh() {
    m_title->setText("District " + Global::districtNumber + " Data Hoofline");
    // Normally nothing is open here; should a screen be, it must not be left orphaned.
    if (m_currentActivity != 0) {
        deselectButton(m_currentActivity);
        closeActivity(m_currentActivity);
    }
    for (int menu = 0; menu <= 4; ++menu)
        if (m_frames[menu])
            m_frames[menu]->setVisible(menu == 0);
    {
        const QSignalBlocker blocker(m_meet);
        m_meet->clear();
        m_meet->addItems(Meets::choices());
        m_meet->setCurrentIndex(-1); // a filled combo box would otherwise choose "1"
    }
    m_currentMenu = 0;
    m_currentActivity = 0;
    updatePanels();
}

void MainWindow::closeCurrentActivity() {
    selectActivity(m_currentActivity);
}

void MainWindow::reportClosed(int activity) {
    if (activity != 0 && activity == m_currentActivity)
        closeCurrentActivity();
    // What the preview printed may have changed what the panel lists.
    updatePanels(true);
}

void MainWindow::menuButtonClicked(int kind) {
    const bool hadFocus = m_menuButtons[kind][m_currentMenu]->hasFocus();
    showMenu(kind);
    // The clicked button's frame is hidden now; keep the keyboard on the same button.
    if (hadFocus)
        m_menuButtons[kind][m_currentMenu]->setFocus();
}

void MainWindow::showMenu(int menu) {
    if (menu == m_currentMenu) {
        frame(menu)->hide();
        frame(0)->show();
        selectActivity(0);
        m_currentMenu = 0;
        updatePanels();
        return;
    }
    frame(m_currentMenu)->hide();
    frame(menu)->show();
    selectActivity(m_remembered[menu]);
    m_currentMenu = menu;
    updatePanels();
}

void MainWindow::selectActivity(int activity) {
    if (activity == m_currentActivity) {
        deselectButton(m_currentActivity);
        closeActivity(m_currentActivity);
        if (const int menu = menuOf(m_currentActivity))
            m_remembered[menu] = 0;
        m_currentActivity = 0;
        updatePanels();
        return;
    }
    if (activity != 0 && !Activities::isRegistered(activity))
        return; // not built yet: the button does nothing at all
    if (Activities::traits(activity).needsMeet && !meetSelected())
        return;
    deselectButton(m_currentActivity);
    closeActivity(m_currentActivity);
    selectButton(activity);
    if (const int menu = menuOf(activity))
        m_remembered[menu] = activity;
    // Current before it opens, so a report whose preview closes at once finds itself current.
    m_currentActivity = activity;
    openActivity(activity);
    updatePanels();
}

bool MainWindow::meetSelected() {
    if (m_meet->currentIndex() >= 0)
        return true;
    Messages::tell(this, Messages::AppTitle,
                   "You must select a meet before you can use this option");
    return false;
}

void MainWindow::openActivity(int activity) {
    if (const auto* report = Activities::report(activity)) {
        QPointer<MainWindow> self(this);
        const int meet = Activities::traits(activity).reportForMeet ? currentMeet() : 0;
        (*report)(meet, this, [self, activity] {
            if (self)
                self->reportClosed(activity);
        });
        return;
    }
    const auto* factory = Activities::screen(activity);
    if (!factory)
        return;
    ActivityScreen* screen = (*factory)(this);
    if (!screen)
        return;
    if (screen->parentWidget() != this)
        screen->setParent(this);
    screen->setAttribute(Qt::WA_DeleteOnClose); // its unload steps run on close()
    m_screen = screen;
    positionActivity(activity);
    if (Activities::traits(activity).toldMeet)
        screen->setMeet(currentMeet());
    screen->show();
    screen->raise();
    screen->unsetCursor();
    screen->becameActive();
}

void MainWindow::closeActivity(int activity) {
    Q_UNUSED(activity);
    // Reports keep their preview open; only an embedded screen closes.
    if (m_screen)
        m_screen->close();
    m_screen = nullptr;
}

void MainWindow::selectButton(int activity) {
    if (menuOf(activity) != 0 && m_activityButtons[activity])
        setSelected(m_activityButtons[activity], true);
}

void MainWindow::deselectButton(int activity) {
    if (menuOf(activity) != 0 && m_activityButtons[activity])
        setSelected(m_activityButtons[activity], false);
}

void MainWindow::positionActivity(int activity) {
    Q_UNUSED(activity);
    // Embedded in the window, the screen moves with it; it fills the area right of the menu.
    if (m_screen)
        m_screen->setGeometry(ActivityLeft, ActivityTop, ActivityWidth, ActivityHeight);
}

void MainWindow::meetChosen(int index) {
    if (index >= 0 && Activities::traits(m_currentActivity).toldMeet && m_screen)
        m_screen->setMeet(index + 1);
}

// --- the two links ---

void MainWindow::openLinkWindow(int activity) {
    const auto* factory = Activities::window(activity);
    if (!factory || m_linkWindow)
        return;
    setLinkSelected(activity, true);
    // Both windows of their own close the open activity as they open.
    closeCurrentActivity();
    QWidget* window = (*factory)(returnStep(activity));
    if (!window) {
        setLinkSelected(activity, false);
        return;
    }
    m_linkWindow = window;
    // Whatever closes the window, the main window must not stay disabled.
    connect(window, &QObject::destroyed, this, [this, activity] {
        setEnabled(true);
        setLinkSelected(activity, false);
    });
    window->show();
    window->unsetCursor();
    // Kept in front of the main window without being its child, which disabling would reach.
    if (window->windowHandle() && windowHandle())
        window->windowHandle()->setTransientParent(windowHandle());
    setEnabled(false);
}

Activities::ReturnStep MainWindow::returnStep(int activity) {
    QPointer<MainWindow> self(this);
    return [self, activity](Activities::Return how) {
        if (self)
            self->windowReturned(activity, how);
    };
}

void MainWindow::windowReturned(int activity, Activities::Return how) {
    if (how == Activities::Return::Reinitialise)
        startAfresh();
    show();
    unsetCursor();
    setEnabled(true);
    setLinkSelected(activity, false);
    activateWindow();
}

void MainWindow::setLinkSelected(int activity, bool selected) {
    LinkLabel* link = activity == Activities::Id::Settings ? m_settingsLink : m_utilitiesLink;
    if (activity == Activities::Id::Settings || activity == Activities::Id::Utilities)
        setSelected(link, selected);
}

// --- window events ---

void MainWindow::closeEvent(QCloseEvent* event) {
    // Start-up is still checking the season and decides what follows.
    if (m_checking) {
        event->ignore();
        return;
    }
    if (const auto& mayClose = Activities::showDay().mayClose; mayClose && !mayClose(this)) {
        event->ignore();
        return;
    }
    event->accept();
    // The program ends with the main window, whatever previews or forms are still open.
    // exit() rather than quit(): quit() would first ask every other window to close, and
    // one that refuses (or asks a question) would keep the program alive. Outside a running
    // loop exit() would only make every later loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

ActivityScreen* MainWindow::shownPanel() const {
    const QPointer<ActivityScreen>& panel = m_panels[m_currentMenu];
    return m_currentMenu >= 1 && panel && panel->isVisible() ? panel.data() : nullptr;
}

void MainWindow::updatePanels(bool refresh) {
    for (int menu = 1; menu <= 4; ++menu) {
        const bool wanted = menu == m_currentMenu && !m_screen;
        QPointer<ActivityScreen>& panel = m_panels[menu];
        if (!wanted) {
            if (panel)
                panel->hide();
            continue;
        }
        if (!panel) {
            const auto* factory = Activities::menuPanel(menu);
            if (!factory)
                continue;
            panel = (*factory)(this);
            if (!panel)
                continue;
            panel->setParent(this);
            panel->setGeometry(ActivityLeft, ActivityTop, ActivityWidth, ActivityHeight);
            refresh = true;
        }
        if (!panel->isVisible()) {
            panel->show();
            refresh = true;
        }
        if (refresh)
            panel->becameActive();
    }
}

void MainWindow::focusWindowChanged(QWindow* window) {
    if (!window)
        return;
    if (window == windowHandle()) {
        if (m_visitedOtherWindow && m_screen)
            m_screen->becameActive();
        if (m_visitedOtherWindow)
            updatePanels(true);
        m_visitedOtherWindow = false;
        return;
    }
    // Popups (an open drop-down list) and message boxes are not other windows of the program.
    const QWidget* widget = widgetOf(window);
    const Qt::WindowType type = widget ? widget->windowType() : Qt::Popup;
    if ((type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !Messages::isBox(widget))
        m_visitedOtherWindow = true;
}
