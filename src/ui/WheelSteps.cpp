/*
 * Adds up wheel angles and pays out whole rows: three steps of -50 give 0, 0, 1, keeping -30.
 */
#include "ui/WheelSteps.h"

#include <QWheelEvent>

int WheelSteps::rows(const QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Turning back starts afresh.
    if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0))
        m_rest = 0;
    m_rest += delta;
    const int notches = m_rest / 120;
    m_rest -= notches * 120;
    return -notches;
}
