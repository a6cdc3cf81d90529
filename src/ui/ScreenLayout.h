#pragma once

#include "ui/ActivityScreen.h"

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Lays out an activity screen: the title on top, rows of choices under it, then the list
// with the screen's buttons beside it. It is no screen itself, only the hand that builds one.
class ScreenLayout {
public:
    // The size of the area beside the main window's menu, in pixels.
    static constexpr int Width = ActivityScreen::AreaWidth;
    static constexpr int Height = ActivityScreen::AreaHeight;

    ScreenLayout(QWidget* screen, const QString& title);

    // Rows above the list (choices and their captions).
    QGridLayout* rows() const { return m_rows; }
    QLabel* label(const QString& name, const QString& caption);
    // The list; `caption` names it for screen readers where no label stands above it.
    QListWidget* list(const QString& name, const QString& caption);
    QPushButton* button(const QString& name, const QString& caption);
    void finish();

private:
    QWidget* m_screen;
    QVBoxLayout* m_outer;
    QGridLayout* m_rows;
    QHBoxLayout* m_body;
    QVBoxLayout* m_buttons;
};
