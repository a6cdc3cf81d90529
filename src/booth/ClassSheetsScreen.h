#pragma once

#include "booth/ClassSheets.h"
#include "ui/ActivityScreen.h"

class QComboBox;
class QLabel;

// The Class Sheets activity: the ring and the class, and the two buttons that print the
// class sheet of the current meet in random or in rider-number order.
class ClassSheetsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit ClassSheetsScreen(QWidget* parent = nullptr);

    void setMeet(int meet) override;
    int meet() const { return m_meet; }
    // The entries may have changed in another window.
    void becameActive() override { showCount(); }

private:
    void print(ClassSheets::Order order);
    // How many riders are entered in the chosen class at this meet in the chosen ring, and
    // the class's limit per team; nothing until both are chosen.
    void showCount();

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    QLabel* m_entered = nullptr;
    QLabel* m_limit = nullptr;
    int m_meet = 0;
};
