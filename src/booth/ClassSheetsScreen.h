#pragma once

#include "booth/ClassSheets.h"
#include "ui/ActivityScreen.h"

class QComboBox;

// The Class Sheets activity: the ring and the class, and the two buttons that print the
// class sheet of the current meet in random or in rider-number order.
class ClassSheetsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit ClassSheetsScreen(QWidget* parent = nullptr);

    void setMeet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }

private:
    void print(ClassSheets::Order order);

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    int m_meet = 0;
};
