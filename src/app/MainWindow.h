#pragma once

#include "app/Activities.h"
#include "ui/ActivityScreen.h"

#include <QPointer>
#include <QWidget>
#include <array>

class LinkLabel;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWindow;

// The main window: the district's title, the current meet, the two-level menu of twelve
// activities, the "Settings" and "Utilities" links, and "Show Day" beside "Utilities". It owns the
// current meet, the open sub-menu and the one open activity.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Window size and the place of an activity screen inside it, in pixels (3070 and 1570
    // twips from the window's left and top).
    static constexpr int WindowWidth = 780;
    static constexpr int WindowHeight = 520;
    static constexpr int ActivityLeft = 205;
    static constexpr int ActivityTop = 105;
    // The area right of the menu that an activity screen fills.
    static constexpr int ActivityWidth = WindowWidth - ActivityLeft - 5;
    static constexpr int ActivityHeight = WindowHeight - ActivityTop - 5;
    static_assert(ActivityWidth == ActivityScreen::AreaWidth &&
                  ActivityHeight == ActivityScreen::AreaHeight);
    // Raised above the centre of the screen by this much, in twips.
    static constexpr int RaiseTwips = 200;
    // The "Show Day" link beside "Utilities" on its line, ending before an open activity's
    // screen so that the screen never covers it.
    static constexpr int ShowDayLeft = 124;
    static constexpr int ShowDayWidth = ActivityLeft - ShowDayLeft - 3;

    // Resets title, menu, meet choice and open activity; again when the settings close.
    void startAfresh();
    void closeCurrentActivity();
    // A report's preview has closed: its activity ends only while it is still the open one,
    // so a preview closed later does not close the screen the user has opened since.
    void reportClosed(int activity);
    // The step a window of its own (activities 13 and 14) runs as it closes: the main
    // window is enabled and shown again, and initialised again when the window says so.
    Activities::ReturnStep returnStep(int activity);

    // While start-up checks the season the window is shown but takes no input, saying
    // "Checking the season..." where the activities open, and cannot be closed.
    void setChecking(bool checking);
    bool checking() const { return m_checking; }

    int currentMenu() const { return m_currentMenu; }
    int currentActivity() const { return m_currentActivity; }
    int rememberedActivity(int menu) const;
    // The meet chosen in CbMeet, 1 to 3, or 0 when none is chosen.
    int currentMeet() const;
    ActivityScreen* openScreen() const { return m_screen; }
    // The open sub-menu's panel (Activities::registerMenuPanel) while it shows, or null.
    ActivityScreen* shownPanel() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    // The frame of a menu, built on first use: most starts never open most sub-menus.
    QFrame* frame(int menu);
    QFrame* buildFrame(int menu);
    QPushButton* buildMenuButton(int kind, int frame, QWidget* parent);
    QPushButton* buildActivityButton(int activity, QWidget* parent);
    LinkLabel* buildLink(int activity, int top);

    void menuButtonClicked(int kind);
    void showMenu(int menu);
    void selectActivity(int activity);
    bool meetSelected();
    void openActivity(int activity);
    void closeActivity(int activity);
    void selectButton(int activity);
    void deselectButton(int activity);
    void positionActivity(int activity);
    void meetChosen(int index);
    void openLinkWindow(int activity);
    void windowReturned(int activity, Activities::Return how);
    void setLinkSelected(int activity, bool selected);
    void focusWindowChanged(QWindow* window);
    // Shows the open sub-menu's panel while no activity screen is open, hides the others;
    // a panel that comes into sight, or is refreshed, becomes active.
    void updatePanels(bool refresh = false);

    QLabel* m_title = nullptr;
    QComboBox* m_meet = nullptr;
    std::array<QFrame*, 5> m_frames{}; // 0 the main menu, 1-4 the sub-menus
    std::array<std::array<QPushButton*, 5>, 5> m_menuButtons{}; // [kind 1-4][frame 0-4]
    std::array<QPushButton*, 13> m_activityButtons{};           // 1-12
    LinkLabel* m_settingsLink = nullptr;
    LinkLabel* m_utilitiesLink = nullptr;
    LinkLabel* m_showDayLink = nullptr;

    int m_currentMenu = 0;
    int m_currentActivity = 0;
    std::array<int, 5> m_remembered{}; // per sub-menu 1-4
    QPointer<ActivityScreen> m_screen;
    std::array<QPointer<ActivityScreen>, 5> m_panels{}; // per sub-menu 1-4, built on first showing
    QPointer<QWidget> m_linkWindow;
    // Since the window lost the focus, another window of the program (not a message box)
    // was in front: coming back then refreshes the open screen.
    bool m_visitedOtherWindow = false;
    bool m_checking = false;
    QLabel* m_checkingNote = nullptr;
};
