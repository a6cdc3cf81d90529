#pragma once

#include "booth/PlacingsForm.h"
#include "ui/ActivityScreen.h"

#include <QPointer>

class QComboBox;

// The Placings activity: the ring and the class whose places the placings form records.
// The picker waits, disabled, while its form is open.
class PlacingsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit PlacingsScreen(QWidget* parent = nullptr);

    void setMeet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }
    // The placings form it opened, while that is open.
    PlacingsForm* form() const { return m_form; }

private:
    void onAddPlacingsClicked();

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    QPointer<PlacingsForm> m_form;
    int m_meet = 0;
};
