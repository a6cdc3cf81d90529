/*
 * Shows a screen with two buttons: one opens the ring grid for the meet in m_meet, the other
 * previews that meet's report. The grid is held in a QPointer, and opening, looking up and closing
 * it go through SingleWindow, so one grid at most belongs to the screen. A grid closed on its own
 * hands the focus back here through its closed signal.
 */
#include "meet/FrmRingAssign.h"

#include "app/Globals.h"
#include "app/ScreenLayout.h"
#include "app/SingleWindow.h"
#include "meet/FrmAssignRings.h"
#include "meet/RptRingAssignments.h"

#include <QCloseEvent>
#include <QPushButton>

FrmRingAssign::FrmRingAssign(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmRingAssign");
    setWindowTitle("Ring Assigments");
    ScreenLayout screen(this, "Ring Assignments");
    connect(screen.button("CmdAssignRings", "Create Ring Assignments"), &QPushButton::clicked, this,
            &FrmRingAssign::CmdAssignRings_Click);
    connect(screen.button("CmdDisplayReport", "Ring Assignments Report"), &QPushButton::clicked,
            this, &FrmRingAssign::CmdDisplayReport_Click);
    screen.finish();
}

FrmRingAssign::~FrmRingAssign() {
    // Runs while m_grid still exists and before QWidget deletes its children.
    closeGrid();
}

FrmAssignRings* FrmRingAssign::grid() const {
    return SingleWindow::current(m_grid);
}

void FrmRingAssign::closeEvent(QCloseEvent* event) {
    // The grid goes with its screen, without writing.
    closeGrid();
    ActivityScreen::closeEvent(event);
}

void FrmRingAssign::closeGrid() {
    if (FrmAssignRings* open = SingleWindow::current(m_grid)) {
        // Disconnected first, so the grid's closed signal cannot run gridClosed and bring forward
        // a screen that is itself going.
        disconnect(open, nullptr, this, nullptr);
        open->close();
    }
}

void FrmRingAssign::CmdAssignRings_Click() {
    // An open grid comes to the front; it is never built twice.
    FrmAssignRings* form = SingleWindow::open(m_grid, [this] {
        auto* created = new FrmAssignRings(this);
        // The meet is handed over only when a grid is built; one already open is not told of a
        // later Set_Meet.
        created->Initialize_form(m_meet);
        connect(created, &Form::closed, this, &FrmRingAssign::gridClosed);
        return created;
    });
    form->present();
}

void FrmRingAssign::gridClosed() {
    activateWindow();
    if (auto* button = findChild<QPushButton*>("CmdAssignRings"))
        button->setFocus(Qt::OtherFocusReason);
}

void FrmRingAssign::CmdDisplayReport_Click() {
    RptRingAssignments(m_meet, Global::DistrictNum).preview(this);
}
