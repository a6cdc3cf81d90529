/*
 * Runs the ring assignments screen: a click either opens the grid window for m_meet or previews
 * the sheet for it. SingleWindow and the m_grid pointer keep the grid to one instance, which
 * closes along with this screen whether the screen is closed or destroyed. If only the grid
 * closes, gridClosed makes this window active again.
 */
#include "meet/RingAssignmentsScreen.h"

#include "data/Globals.h"
#include "meet/RingAssignmentsSheet.h"
#include "meet/RingGridWindow.h"
#include "ui/ScreenLayout.h"
#include "ui/SingleWindow.h"

#include <QCloseEvent>
#include <QPushButton>

RingAssignmentsScreen::RingAssignmentsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmRingAssign");
    setWindowTitle("Ring Assigments");
    ScreenLayout screen(this, "Ring Assignments");
    connect(screen.button("CmdAssignRings", "Create Ring Assignments"), &QPushButton::clicked, this,
            &RingAssignmentsScreen::onAssignRingsClicked);
    connect(screen.button("CmdDisplayReport", "Ring Assignments Report"), &QPushButton::clicked,
            this, &RingAssignmentsScreen::onDisplayReportClicked);
    screen.finish();
}

RingAssignmentsScreen::~RingAssignmentsScreen() {
    // Covers a screen deleted without a close event; if closeEvent already closed the grid and
    // none is current, this does nothing.
    closeGrid();
}

RingGridWindow* RingAssignmentsScreen::grid() const {
    return SingleWindow::current(m_grid);
}

void RingAssignmentsScreen::closeEvent(QCloseEvent* event) {
    // The grid goes with its screen, without writing.
    closeGrid();
    ActivityScreen::closeEvent(event);
}

void RingAssignmentsScreen::closeGrid() {
    if (RingGridWindow* open = SingleWindow::current(m_grid)) {
        // Cut before the close, because gridClosed would otherwise activate this window and move
        // its focus while it is going away.
        disconnect(open, nullptr, this, nullptr);
        open->close();
    }
}

void RingAssignmentsScreen::onAssignRingsClicked() {
    // An open grid comes to the front; it is never built twice.
    RingGridWindow* form = SingleWindow::open(m_grid, [this] {
        // m_meet is read at this moment only; a grid that is already open is not given a meet set
        // later.
        auto* created = new RingGridWindow(m_meet, this);
        connect(created, &Window::closed, this, &RingAssignmentsScreen::gridClosed);
        return created;
    });
    form->present();
}

void RingAssignmentsScreen::gridClosed() {
    activateWindow();
    // Looked up by the name given to the button in the constructor, so the two strings must stay
    // equal.
    if (auto* button = findChild<QPushButton*>("CmdAssignRings"))
        button->setFocus(Qt::OtherFocusReason);
}

void RingAssignmentsScreen::onDisplayReportClicked() {
    RingAssignmentsSheet(m_meet, Global::districtNumber).preview(this);
}
