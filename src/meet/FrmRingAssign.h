#pragma once

#include "app/ActivityScreen.h"

#include <QPointer>

class FrmAssignRings;

// The Ring Assignments activity: opens the ring grid for the meet and previews the meet's
// ring assignments.
class FrmRingAssign : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmRingAssign(QWidget* parent = nullptr);
    ~FrmRingAssign() override;

    void Set_Meet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }

    // The open ring grid, or null.
    FrmAssignRings* grid() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CmdAssignRings_Click();
    void CmdDisplayReport_Click();
    void gridClosed();
    void closeGrid();

    int m_meet = 0;
    QPointer<FrmAssignRings> m_grid;
};
