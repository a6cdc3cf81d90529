#pragma once

#include "app/ActivityScreen.h"
#include "booth/ClassSheet.h"

class QComboBox;

// The Class Sheets activity: the ring and the class, and the two buttons that print the
// class sheet of the current meet in random or in rider-number order.
class FrmClassSheets : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmClassSheets(QWidget* parent = nullptr);

    void Set_Meet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }

private:
    void print(ClassSheet::Order order);

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    int m_meet = 0;
};
