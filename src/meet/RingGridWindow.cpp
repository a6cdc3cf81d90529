/*
 * Lets the user pick one ring for each team of a meet and saves the choice as that meet's rows in
 * TblRing. The constructor builds the fixed controls, then the grid of teams and rings, then ticks
 * the stored assignments; each step uses widgets made by the one before. Every tick, stored or
 * clicked, passes through the button group into m_chosen, and Submit writes from there. Scrolling
 * only recomputes m_layout and moves the existing widgets, so choices in hidden rows are kept.
 */
#include "meet/RingGridWindow.h"

#include "data/Db.h"
#include "data/Rings.h"
#include "data/Teams.h"
#include "data/Twips.h"
#include "ui/Confirm.h"
#include "ui/Elided.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"
#include "ui/Title.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
using namespace RingGridLayout;

constexpr int ScrollLeft = 7400;
constexpr int ScrollWidth = 255;
constexpr int ButtonTop = 6150;
constexpr int CommandWidth = 1500;
constexpr int CommandHeight = 450;

int px(int twips) {
    return Twips::toPixels(twips);
}

// A widget placed by absolute twips.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Twips::edgesToPixels(left, top, width, height));
}

QLabel* fixedLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Team names are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}
} // namespace

RingGridWindow::RingGridWindow(int meet, QWidget* owner) : Window(owner), m_meet(meet) {
    // The order matters: buildRingGrid uses the week label, scroll bar and Submit button made
    // here, and loadRingAssignments ticks buttons made by buildRingGrid.
    buildControls();
    buildRingGrid();
    loadRingAssignments();
}

void RingGridWindow::buildControls() {
    setObjectName("FrmAssignRings");
    setWindowTitle("Ring Assigments");
    SeasonWindows::join(this,
                        [this] { return QString("the rings chosen for meet %1").arg(m_meet); });
    setFixedSize(px(WidthTwips), px(HeightTwips));

    QLabel* header = Title::label(this, "Ring Assignments", Title::WindowPoints, "LblFormHeader");
    place(header, 0, 240, WidthTwips, 420);
    place(fixedLabel(this, "Label1", "For Meet"), 3600, 720, 840, 300);
    m_weekNum = fixedLabel(this, "LblWeekNum", QString());
    place(m_weekNum, 4440, 720, 600, 300);
    QLabel* ring = fixedLabel(this, "LblRing", "Ring");
    ring->setAlignment(Qt::AlignHCenter);
    // The 1200 wide box is centred on 5450 + 127 = 5577, the middle of a button whose left edge is
    // at HeadingCentre, so the word stands over the middle of the ring columns.
    place(ring, HeadingCentre - 600 + ButtonSize / 2, 900, 1200, 300);

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName("TeamScroll");
    m_scroll->setAccessibleName("Teams");
    // Starts empty and disabled; buildRingGrid opens the range once it knows that the teams need
    // scrolling.
    m_scroll->setRange(0, 0);
    m_scroll->setPageStep(VisibleRows);
    m_scroll->setEnabled(false);
    // Covers the ten visible row frames: it starts at the first frame's top, 1800 - 130 = 1670,
    // and is 10 * 400 = 4000 high.
    place(m_scroll, ScrollLeft, FirstRowTop - FrameRaise, ScrollWidth, RowSpacing * VisibleRows);
    connect(m_scroll, &QScrollBar::valueChanged, this, &RingGridWindow::scrollTeamRows);

    m_submit = new QPushButton("Submit", this);
    m_submit->setObjectName("CmdSubmit");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    place(m_submit, 2400, ButtonTop, CommandWidth, CommandHeight);
    place(cancel, 4500, ButtonTop, CommandWidth, CommandHeight);
    for (QPushButton* b : {m_submit, cancel})
        b->setAutoDefault(true);
    connect(m_submit, &QPushButton::clicked, this, &RingGridWindow::onSubmitClicked);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelAsked(); });
}

// Fills m_teams in division order; that order fixes the row numbers used by the labels, frames,
// buttons and m_chosen. On failure the list stays empty, and the later steps take that as their
// sign to stop.
bool RingGridWindow::readTeams() {
    const Teams::List teams = Teams::byDivision();
    if (!teams.ok()) {
        refuseSaving("teams", teams.message());
        return false;
    }
    m_teams.reserve(teams.teams.size());
    for (const Teams::Team& t : teams.teams)
        m_teams.append({t.code, t.caption()});
    return true;
}

void RingGridWindow::refuseSaving(const QString& what, const QString& detail) {
    // Submit replaces all of the meet's stored rows, so it must stay off when the teams or those
    // rows could not be read; saving then would wipe assignments the user never saw. The window
    // itself stays open.
    m_submit->setEnabled(false);
    Messages::tell(this, Messages::AppTitle,
                   QString("The %1 could not be read from the database, so the ring "
                           "assignments cannot be changed now.\n%2")
                       .arg(what, detail));
}

void RingGridWindow::buildRingGrid() {
    m_weekNum->setText(QString::number(m_meet));
    const int rings = Rings::current();
    const bool read = readTeams();
    // Worked out even after a failed read, so the ring headings still appear over an empty grid.
    m_layout = RingGridLayout::layout(rings, int(m_teams.size()));
    for (int r = 1; r <= rings; ++r) {
        QLabel* heading = fixedLabel(this, QString("LabelArray_%1").arg(r), QString::number(r));
        heading->setAlignment(Qt::AlignHCenter);
        // The heading's pixel left is the buttons' pixel left, so they line up exactly.
        heading->setGeometry(px(m_layout.headingLefts[r - 1]), px(HeadingTop), px(ButtonSize),
                             px(300));
    }
    if (!read)
        return;
    // Without teams a Submit would delete the meet's rows and insert none.
    if (m_teams.isEmpty()) {
        m_submit->setEnabled(false);
        return;
    }
    // Zero means no ring chosen. Sized before the rows are built, because their toggle handlers
    // write into it by row number.
    m_chosen.fill(0, m_teams.size());
    m_teamLabels.reserve(m_teams.size());
    m_frames.reserve(m_teams.size());
    m_buttons.reserve(m_teams.size() * rings);
    // Rows must be built in order: the lists are only appended to, and are later read by row and
    // ring number.
    for (int t = 1; t <= m_teams.size(); ++t)
        buildRow(t);
    placeRows();
    if (m_layout.scrollEnabled) {
        m_scroll->setRange(0, m_layout.scrollMaximum);
        m_scroll->setEnabled(true);
    }
}

void RingGridWindow::buildRow(int row) {
    const Team& team = m_teams[row - 1];
    auto* label = fixedLabel(this, QString("LblTeamArray_%1").arg(row), QString());
    // Long names lose their middle, never their end and division.
    Elided::show(label, team.caption, px(TeamLeft + labelWidth()) - px(TeamLeft));
    m_teamLabels.append(label);

    auto* frame = new QWidget(this);
    frame->setObjectName(QString("FrameArray_%1").arg(row));
    m_frames.append(frame);
    // One exclusive group per team: the row's buttons exclude each other and nothing else.
    auto* group = new QButtonGroup(frame);
    group->setExclusive(true);
    const int frameLeftPx = px(m_layout.frameLeft);
    for (int r = 1; r <= m_layout.rings; ++r) {
        auto* button = new QRadioButton(frame);
        // Buttons are numbered on through the rows: with 3 rings, row 2 ring 3 is ObArray_6 and
        // stands at index 5 of m_buttons.
        button->setObjectName(QString("ObArray_%1").arg((row - 1) * m_layout.rings + r));
        button->setAccessibleName(QString("%1, ring %2").arg(team.caption).arg(r));
        // Both lefts are converted to pixels before subtracting, so the button lands exactly on
        // its heading's pixel. The top offset undoes the frame's raise and brings the button level
        // with the team label.
        button->setGeometry(px(m_layout.buttonLeft(r)) - frameLeftPx, px(FrameRaise),
                            px(ButtonSize), px(RowHeight));
        // The ring number is the button's id, which idToggled passes on below.
        group->addButton(button, r);
        m_buttons.append(button);
    }
    connect(group, &QButtonGroup::idToggled, this, [this, row](int ring, bool on) {
        // Changing from ring 2 to 3 toggles one button off and the other on. Only the "on" is
        // stored, so the order of the two signals does not matter.
        if (on)
            m_chosen[row - 1] = ring;
    });
}

int RingGridWindow::labelWidth() const {
    // Leaves a gap of 60 before the frame. More rings move the frame left and narrow the label:
    // three rings give 4550 - 1400 - 60 = 3090.
    return m_layout.frameLeft - TeamLeft - 60;
}

void RingGridWindow::placeRows() {
    const int labelWidth = this->labelWidth();
    for (int t = 1; t <= m_teams.size(); ++t) {
        const RowPlace& row = m_layout.rows[t - 1];
        QLabel* label = m_teamLabels[t - 1];
        QWidget* frame = m_frames[t - 1];
        place(label, TeamLeft, row.top, labelWidth, RowHeight);
        place(frame, m_layout.frameLeft, row.top - FrameRaise, m_layout.frameWidth, FrameHeight);
        // isVisibleTo asks whether the row would show along with the window, so the test also
        // works in the constructor, before the window is shown, where isVisible would be false for
        // every row.
        if (label->isVisibleTo(this) != row.visible) {
            label->setVisible(row.visible);
            frame->setVisible(row.visible);
        }
    }
}

void RingGridWindow::loadRingAssignments() {
    // Covers both a failed team read and an empty team list; there are no buttons to tick.
    if (m_teams.isEmpty())
        return;
    const Db::Read stored =
        Db::read("SELECT RingNumber, TeamCode FROM TblRing WHERE Week = ?", {m_meet});
    if (!stored.ok()) {
        refuseSaving("stored ring assignments", stored.message());
        return;
    }
    QHash<int, int> rowOf; // the first row of each team code, as a search from the top finds it
    // Runs from the bottom up because insert replaces an earlier entry: if rows 2 and 5 shared a
    // code, row 2 would be written last and stay.
    for (int t = m_teams.size(); t >= 1; --t)
        rowOf.insert(m_teams[t - 1].code, t);
    for (const Db::Row& r : stored.rows) {
        // Row numbers start at 1, so 0 can stand for a team that is not in the list.
        const int row = rowOf.value(r.toInt("TeamCode"), 0);
        const int ring = r.toInt("RingNumber");
        // Rows of deleted teams and rings beyond today's number stay unshown.
        if (row == 0 || ring < 1 || ring > m_layout.rings)
            continue;
        // Ticking fires the group's idToggled, which also records the ring in m_chosen. If a team
        // has several stored rows, the last one read wins, as the group is exclusive.
        m_buttons[(row - 1) * m_layout.rings + ring - 1]->setChecked(true);
    }
}

void RingGridWindow::scrollTeamRows() {
    // Keeps the ring count the grid was built with, since the buttons exist for that number.
    // Scroll value 3 puts row 4 at the top.
    m_layout = RingGridLayout::layout(m_layout.rings, int(m_teams.size()),
                                      firstVisibleRow(m_scroll->value()));
    placeRows();
}

void RingGridWindow::wheelEvent(QWheelEvent* event) {
    // With no rows to scroll, the event goes on to the base class.
    if (!m_scroll->isEnabled()) {
        Window::wheelEvent(event);
        return;
    }
    m_scroll->setValue(m_scroll->value() + m_wheel.rows(event));
    event->accept();
}

void RingGridWindow::keyPressEvent(QKeyEvent* event) {
    if (m_scroll->isEnabled() &&
        (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
        const int page = event->key() == Qt::Key_PageDown ? VisibleRows : -VisibleRows;
        // setValue holds the result within the range: with a maximum of 4, Page Down from 0 asks
        // for 10 and stops at 4. The change of value then runs scrollTeamRows.
        m_scroll->setValue(m_scroll->value() + page);
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

void RingGridWindow::onSubmitClicked() {
    if (!Confirm::save(this))
        return;
    // Built from m_chosen and not from the visible rows, so teams scrolled out of view are saved
    // too. A team without a ring gets no row.
    QVector<Db::Statement> inserts;
    for (int t = 1; t <= m_teams.size(); ++t)
        if (m_chosen[t - 1] > 0)
            inserts.append({"INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, ?, ?)",
                            {m_chosen[t - 1], m_meet, m_teams[t - 1].code}});
    // The delete and the inserts go in one call, so the meet's old rows are replaced as a set.
    // With no ring chosen the insert list is empty and the meet ends up without assignments.
    const Db::Result saved =
        Db::replaceGroup({{"DELETE FROM TblRing WHERE Week = ?", {m_meet}}}, inserts);
    if (!saved.ok) {
        // The old assignments stay; the grid stays open as it was, to try again.
        Messages::tellFailure(this, "ring assignments", "saved", saved.message());
        return;
    }
    // Reached only after a successful save.
    close();
}
