#pragma once

#include <QWidget>

// An activity screen sits inside the main window beside the menu. Meet-bound screens
// override setMeet; every screen may refresh itself when it becomes active.
class ActivityScreen : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The area right of the main window's menu that every activity screen fills, in pixels;
    // the main window places the screen there and checks that its own geometry agrees.
    static constexpr int AreaWidth = 570;
    static constexpr int AreaHeight = 410;

    // Told the current meet before it is shown and again whenever the user chooses another.
    virtual void setMeet(int meet) { Q_UNUSED(meet); }

    // It became active: just opened, its own form closed, or the main window came back
    // from another window of the program (never merely after a message box).
    virtual void becameActive() {}
};
