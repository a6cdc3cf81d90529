#pragma once

#include "ui/ActivityScreen.h"

#include <QPointer>

class RingGridWindow;

// The Ring Assignments activity: opens the ring grid for the meet and previews the meet's
// ring assignments.
class RingAssignmentsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit RingAssignmentsScreen(QWidget* parent = nullptr);
    ~RingAssignmentsScreen() override;

    void setMeet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }

    // The open ring grid, or null.
    RingGridWindow* grid() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onAssignRingsClicked();
    void onDisplayReportClicked();
    void gridClosed();
    void closeGrid();

    int m_meet = 0;
    QPointer<RingGridWindow> m_grid;
};
