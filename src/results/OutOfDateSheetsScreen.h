#pragma once

#include "ui/ActivityScreen.h"

class QLabel;
class QListWidget;

// Beside the Reports sub-menu: the results sheets printed or saved before a later change of
// the placings they show or of their note (a class checked, closed or reopened since), so the
// secretary prints exactly those again. Read afresh each time it becomes active; a sheet made again
// drops off.
class OutOfDateSheetsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit OutOfDateSheetsScreen(QWidget* parent = nullptr);

    void becameActive() override { refresh(); }
    void refresh();

private:
    QLabel* m_state = nullptr;
    QListWidget* m_list = nullptr;
};
