#pragma once

#include "app/ActivityScreen.h"
#include "booth/FrmPlaceAssign.h"

#include <QPointer>

class QComboBox;

// The Placings activity: the ring and the class whose places the placings form records.
// The picker waits, disabled, while its form is open.
class FrmPlacings : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmPlacings(QWidget* parent = nullptr);

    void Set_Meet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }
    // The placings form it opened, while that is open.
    FrmPlaceAssign* form() const { return m_form; }

private:
    void CmdAddPlacings_Click();

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    QPointer<FrmPlaceAssign> m_form;
    int m_meet = 0;
};
