/*
 * Shows one team's riders against the classes as tick boxes, with a relay partner box per rider,
 * and saves the ticks for one meet. build reads the data, creates the widgets and finally ticks
 * the stored entries. Each change of a tick, loaded or clicked, passes through boxToggled, which
 * keeps the class counts, the partner boxes and the team limits in step. Scrolling only moves and
 * hides widgets, so state is held for all rows at all times. Submit collects every row and gives
 * it to EntrySave together with the basis read at opening. Rows and classes count from 1
 * throughout, while the rider lists are indexed from 0.
 */
#include "booth/EntryGridWindow.h"
#include "data/ClassCatalogue.h"
#include "data/RosterText.h"
#include "data/SeasonPaths.h"
#include "data/Wording.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "data/Twips.h"
#include "ui/Confirm.h"
#include "ui/Elided.h"
#include "ui/FieldSize.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>

namespace {

// EntriesScreen turns away a team without riders before it opens the grid, so this shows only if
// the riders have gone since that check, or if the team has no TblTeam row for the join in
// loadRiders.
const QString NotReached = QStringLiteral("This error should not be reached");

// Builds captions such as "Ann Lee - (12)", used for the row's label and for the accessible names
// of its boxes.
QString riderCaption(const QString& first, const QString& last, const QString& number) {
    return first + " " + last + " - (" + number + ")";
}

} // namespace

EntryGridWindow::EntryGridWindow(int teamCode, int meet)
    : Window(nullptr, Placing::Own), m_meet(meet), m_teamCode(teamCode) {
    setObjectName("frmClassAssignments");
    setWindowTitle("Class Assignments");
    // The description is put together when it is asked for, which may be before loadTeam has made
    // the team field; it then says "the team".
    SeasonWindows::join(this, [this] {
        return QString("the entries ticked for %1 at meet %2")
            .arg(m_team ? m_team->text() : QString("the team"))
            .arg(m_meet);
    });
    // Set before build, because the child widgets take over the window's font and the count labels
    // start from a copy of it.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // A constructor cannot return a failure, so the result is kept for open to look at.
    m_built = build();
}

// Null means that a read failed or there were no riders. The user has then been told and the
// window has closed itself, so the caller has nothing to show or clean up.
EntryGridWindow* EntryGridWindow::open(int teamCode, int meet) {
    auto* grid = new EntryGridWindow(teamCode, meet);
    return grid->m_built ? grid : nullptr;
}

EntryGridWindow::~EntryGridWindow() = default;

// Returns false in every case, so that a loading step can tell the user, close the window and
// report its failure in one return statement.
bool EntryGridWindow::readFailed(const QString& what, const QString& detail) {
    Messages::tellFailure(this, what, "read", detail);
    close();
    return false;
}

// The order of the steps matters. The headings show counts and limits, the rows use the class
// names gathered with the headings, and the stored ticks need every box, count label and limit in
// place. The first step that fails ends the build, having already told the user and closed the
// window.
bool EntryGridWindow::build() {
    // The window's place and size come from the screen alone; the grid from the riders too.
    const QRect window =
        EntryGridLayout(Global::screenWidthTwips, Global::screenHeightTwips, 0).window();
    move(Twips::toPixels(window.x()), Twips::toPixels(window.y()));
    resize(Twips::toPixels(window.width()), Twips::toPixels(window.height()));
    if (!loadClassLimits() || !loadTeam() || !loadRiders())
        return false;
    // Made only now because the rows and the vertical bar depend on the number of riders.
    // Everything that places a widget by slot reads m_layout and has to come after this.
    m_layout = std::make_unique<EntryGridLayout>(Global::screenWidthTwips,
                                                 Global::screenHeightTwips, riderCount());
    clearEntryCounts();
    setScrollBars();
    if (!buildHeadings())
        return false;
    buildRows();
    placeButtons();
    if (!readBasis() || !loadEntries())
        return false;
    drawGridLines();
    return true;
}

bool EntryGridWindow::loadClassLimits() {
    const Db::Read read = Db::read("SELECT ClassNumber, MaxEntries FROM TblClass");
    if (!read.ok())
        return readFailed("class limits", read.message());
    // A class without a row in TblClass keeps the limit 0.
    m_limit.fill(0);
    for (const Db::Row& row : read.rows) {
        // Limits are stored by class number, not by position in the result, and a number outside
        // the array is skipped.
        const int c = row.toInt("ClassNumber");
        if (c >= 0 && c <= ClassCatalogue::ClassCount)
            m_limit[c] = EntryGridLayout::nearest(row.value("MaxEntries").toDouble());
    }
    return true;
}

bool EntryGridWindow::loadTeam() {
    const Db::Read read =
        Db::read("SELECT TeamName, Division FROM TblTeam WHERE TeamCode = ?", {m_teamCode});
    if (!read.ok())
        return readFailed("team", read.message());
    // Created only after the read has succeeded. A team code with no row leaves the field empty
    // and does not stop the build.
    m_team = new QLineEdit(this);
    m_team->setObjectName("TxtTeam");
    m_team->setReadOnly(true);
    m_team->setFocusPolicy(Qt::ClickFocus);
    m_team->setAccessibleName("Team");
    put(m_team, {EntryGridLayout::RiderLeft, 1275, EntryGridLayout::RiderWidth, 375}, true);
    if (!read.rows.isEmpty())
        Elided::show(m_team, RosterText::team(read.rows.first().text("TeamName"),
                                              read.rows.first().text("Division")));
    return true;
}

bool EntryGridWindow::loadRiders() {
    // Rider numbers are text: 100 comes before 20.
    const Db::Read read =
        Db::read("SELECT TblPerson.FirstName, TblPerson.LastName, TblPerson.RiderNumber, "
                 "TblTeam.TeamCode, TblTeam.TeamName FROM TblPerson INNER JOIN TblTeam ON "
                 "TblPerson.TeamCode = TblTeam.TeamCode WHERE TblPerson.TeamCode = ? "
                 "ORDER BY TblPerson.RiderNumber",
                 {m_teamCode});
    if (!read.ok())
        return readFailed("riders", read.message());
    if (read.rows.isEmpty()) {
        Messages::tell(this, Messages::AppTitle, NotReached);
        close();
        return false;
    }
    // The order of this list fixes the grid's rows: row r is m_riders[r - 1] wherever a row number
    // is used, and the query's order must not be changed later by sorting the list alone.
    m_riders.reserve(read.rows.size());
    for (const Db::Row& row : read.rows)
        m_riders.append({row.text("RiderNumber"), row.text("FirstName"), row.text("LastName")});
    return true;
}

void EntryGridWindow::clearEntryCounts() {
    m_count.fill(0);
}

void EntryGridWindow::setScrollBars() {
    const EntryGridLayout& g = *m_layout;
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->setObjectName("Chbvscroll");
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName("Chbhscroll");
    for (auto [bar, barLayout] : {std::pair{m_vbar, g.vertical}, std::pair{m_hbar, g.horizontal}}) {
        // A bar that is not needed has the range 0 to 0, so its value stays 0 and the first row or
        // column stays in slot 1.
        bar->setRange(barLayout.minimum, barLayout.maximum);
        // One row or column per arrow and per page click.
        bar->setSingleStep(1);
        bar->setPageStep(1);
        put(bar, barLayout.geometry, barLayout.shown);
    }
    // Connected after the ranges are set, so that no scroll handler runs while the headings and
    // rows do not exist yet.
    connect(m_vbar, &QScrollBar::valueChanged, this, &EntryGridWindow::scrollRows);
    connect(m_hbar, &QScrollBar::valueChanged, this, &EntryGridWindow::scrollColumns);
}

bool EntryGridWindow::buildHeadings() {
    const Db::Read read = Db::read("SELECT * FROM TblClass ORDER BY ClassNumber");
    if (!read.ok())
        return readFailed("classes", read.message());
    const QString folder = SeasonPaths::labelFolder(Global::appFolder);
    // Column k takes the k-th class by number, so the classes must run from 1 without a gap for
    // heading and limit to belong together. A column past the last class read gets no name and
    // shows its number.
    for (int k = 1; k <= EntryGridLayout::Columns; ++k) {
        auto* heading = new QLabel(this);
        heading->setObjectName(QString("lbltitlearray_%1").arg(k));
        heading->setAlignment(Qt::AlignCenter);
        QString file;
        QString name;
        if (k == EntryGridLayout::PartnerColumn) {
            file = ClassCatalogue::relayPartnerImage(folder);
            name = "Relay Partner";
        } else if (k <= read.rows.size()) {
            file = ClassCatalogue::headingImage(folder, ClassCatalogue::Heading::Form,
                                                read.rows[k - 1].text("ImagePath"));
            name = read.rows[k - 1].text("ClassName");
        }
        // Added for each column, the partner column too, so that index k - 1 always belongs to
        // column k; buildRows depends on that.
        m_classNames << name;
        const QPixmap image(file);
        // A missing image shows the class number in its place.
        if (file.isEmpty() || image.isNull())
            heading->setText(k == EntryGridLayout::PartnerColumn ? "RP" : QString::number(k));
        else
            heading->setPixmap(image);
        heading->setToolTip(name);
        heading->setAccessibleName(name);
        m_headings[k] = heading;
        if (k <= ClassCatalogue::ClassCount) {
            auto* count = new QLabel(this);
            count->setObjectName(QString("LblClassCount_%1").arg(k));
            count->setAlignment(Qt::AlignCenter);
            // Over the first grid line, which it hides within its column; a size smaller than
            // the grid's keeps "4 of 4" clear of the column's lines.
            count->setAutoFillBackground(true);
            QFont countFont = font();
            countFont.setPixelSize(10);
            count->setFont(countFont);
            count->setAccessibleDescription(name);
            m_counts[k] = count;
            // Shows "0 of 4" for a limit of 4, as the counts have been cleared and the limits
            // loaded by now.
            showCount(k);
        }
    }
    // Placed after the loop, since placeHeadings goes through all columns and needs each heading
    // and count label to exist.
    placeHeadings();
    return true;
}

void EntryGridWindow::buildRows() {
    const int n = riderCount();
    QStringList numbers;
    for (const Rider& r : m_riders)
        numbers << r.number;
    // One list shared by every partner box: the team's rider numbers in rider-number order.
    m_partnerList = new QStringListModel(numbers, this);
    m_partnerLength = fieldSize("TblPerson", "RiderNumber", this);
    m_riderLabels.reserve(n);
    m_boxes.reserve(n * ClassCatalogue::ClassCount);
    // Partner boxes are not made here. A row has a null pointer until its box is first shown, and
    // its text and enabled state wait in m_pendingPartners.
    m_partners.fill(nullptr, n);
    m_pendingPartners.fill({}, n);
    // Created row by row, so Tab walks the shown boxes in that order.
    for (int r = 1; r <= n; ++r) {
        const Rider& rider = m_riders[r - 1];
        const QString caption = riderCaption(rider.first, rider.last, rider.number);
        auto* label = new QLabel(this);
        label->setObjectName(QString("lblrider_%1").arg(r));
        // Names are shown as typed, never read as markup.
        label->setTextFormat(Qt::PlainText);
        // The label gets its geometry only from placeRow below, so the width is given here.
        Elided::show(label, caption, Twips::toPixels(EntryGridLayout::RiderWidth) - 2);
        m_riderLabels.append(label);
        for (int c = 1; c <= ClassCatalogue::ClassCount; ++c) {
            auto* tick = new QCheckBox(this);
            tick->setObjectName(
                QString("ChbArrayControl_%1").arg(ClassCatalogue::ClassCount * (r - 1) + c));
            tick->setAccessibleName(caption + ", " + m_classNames.value(c - 1));
            // toggled, not clicked: the ticks loadEntries sets must run the rule too.
            connect(tick, &QCheckBox::toggled, this,
                    [this, r, c](bool ticked) { boxToggled(r, c, ticked); });
            // Boxes are stored row after row, 17 to a row: row 2, class 3 is named
            // ChbArrayControl_20 and stands at index 19.
            m_boxes.append(tick);
        }
        // Needs the row's tick boxes, so it comes after the inner loop. It also makes the partner
        // box if that is in view.
        placeRow(r);
    }
}

// Returns the row's partner box, making it on first use and moving the waiting state into it.
// Callers that only want the text use partnerText, which creates nothing.
QComboBox* EntryGridWindow::partnerBox(int row) {
    if (QComboBox* made = m_partners[row - 1])
        return made;
    const Rider& rider = m_riders[row - 1];
    auto* partner = new QComboBox(this);
    partner->setObjectName(QString("Cbpartner_%1").arg(row));
    partner->setEditable(true);
    // The typed text is the partner's number: no completing "2" to "20", no new items.
    partner->setCompleter(nullptr);
    partner->setInsertPolicy(QComboBox::NoInsert);
    partner->lineEdit()->setMaxLength(m_partnerLength);
    partner->setModel(m_partnerList);
    // Giving the box its model selects the first rider; without this, that rider would appear as
    // everybody's partner.
    partner->setCurrentIndex(-1);
    partner->setAccessibleName("Relay partner of " +
                               riderCaption(rider.first, rider.last, rider.number));
    // A copy, because the waiting entry is reset below.
    const PendingPartner pending = m_pendingPartners[row - 1];
    partner->setEnabled(pending.enabled);
    // The list is filled, so the text set now is kept (see loadEntries).
    if (!pending.text.isEmpty())
        partner->setEditText(pending.text);
    // Tab reaches it after the row's last tick box, as if it had been made with the row.
    setTabOrder(box(row, ClassCatalogue::ClassCount), partner);
    // From here on the box holds the row's partner. The other partner methods look for it first
    // and turn to the waiting state only while there is none.
    m_partners[row - 1] = partner;
    m_pendingPartners[row - 1] = {};
    return partner;
}

// Gives the same answer whether or not the row's box has been made, so saving also covers rows
// that were never scrolled into view.
QString EntryGridWindow::partnerText(int row) const {
    const QComboBox* made = m_partners[row - 1];
    return made ? made->currentText() : m_pendingPartners[row - 1].text;
}

void EntryGridWindow::setPartnerText(int row, const QString& text) {
    if (QComboBox* made = m_partners[row - 1])
        made->setEditText(text);
    else
        m_pendingPartners[row - 1].text = text;
}

// Disabling clears the partner in both cases, in the box or in the waiting state, so a partner
// does not come back when the relay is ticked again.
void EntryGridWindow::setPartnerEnabled(int row, bool enabled) {
    QComboBox* made = m_partners[row - 1];
    if (!made) {
        PendingPartner& pending = m_pendingPartners[row - 1];
        pending.enabled = enabled;
        if (!enabled)
            pending.text.clear();
        return;
    }
    if (!enabled) {
        // Both the chosen item and the typed text have to go, as the box is editable and
        // partnerText reads what is in its edit field.
        made->setCurrentIndex(-1);
        made->clearEditText();
    }
    made->setEnabled(enabled);
}

void EntryGridWindow::placeButtons() {
    m_apply = new QPushButton("Submit", this);
    m_apply->setObjectName("CmdApply");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CmdCancel");
    for (QPushButton* b : {m_apply, m_cancel})
        b->setAutoDefault(true);
    // Placed once: the buttons do not depend on the bar values, so scrolling leaves them alone.
    put(m_apply, m_layout->apply, true);
    put(m_cancel, m_layout->cancel, true);
    connect(m_apply, &QPushButton::clicked, this, &EntryGridWindow::onApplyClicked);
    connect(m_cancel, &QPushButton::clicked, this, &Window::cancelAsked);
    // The bars come last in the Tab order, after the boxes and the buttons.
    setTabOrder(m_cancel, m_vbar);
    setTabOrder(m_vbar, m_hbar);
}

// Ticks the stored entries and fills in the stored partners. Both reads finish before the first
// box is touched. The counts are not set here: each setChecked runs boxToggled, which counts the
// tick, enables the partner for a relay and applies the limit.
bool EntryGridWindow::loadEntries() {
    const Db::Read entries =
        Db::read("SELECT TblEntry.ClassNumber, TblEntry.Week, TblEntry.RiderNumber AS "
                 "EntryNumber, TblPerson.RiderNumber AS PersonNumber, TblPerson.TeamCode FROM "
                 "TblEntry INNER JOIN TblPerson ON TblEntry.RiderNumber = TblPerson.RiderNumber "
                 "WHERE TblEntry.Week = ? AND TblPerson.TeamCode = ? ORDER BY TblEntry.RiderNumber",
                 {m_meet, m_teamCode});
    if (!entries.ok())
        return readFailed("entries", entries.message());
    const Db::Read pairings = Db::read(
        "SELECT TblPairing.RiderNumber AS RiderNum, TblPairing.Week, TblPairing.PartnerNumber, "
        "TblPairing.PartnerFirst, TblPairing.PartnerLast, TblPerson.RiderNumber, "
        "TblPerson.TeamCode FROM TblPairing INNER JOIN TblPerson ON TblPairing.RiderNumber = "
        "TblPerson.RiderNumber WHERE TblPairing.Week = ? AND TblPerson.TeamCode = ?",
        {m_meet, m_teamCode});
    if (!pairings.ok())
        return readFailed("relay partners", pairings.message());
    // Rows start at 1, so the 0 that value returns for an unknown rider number marks a rider who
    // is not in the grid, and that entry is skipped.
    QHash<QString, int> rowOf;
    for (int r = 1; r <= riderCount(); ++r)
        rowOf.insert(m_riders[r - 1].number, r);
    for (const Db::Row& entry : entries.rows) {
        const int r = rowOf.value(entry.text("EntryNumber"));
        const int c = entry.toInt("ClassNumber");
        // A second entry row for the same rider and class changes nothing, since a box already
        // ticked sends no signal. Stored entries above the limit are still ticked, as setChecked
        // works on a disabled box too: five with a limit of 4 show "5 of 4".
        if (r > 0 && c >= 1 && c <= ClassCatalogue::ClassCount)
            box(r, c)->setChecked(true);
    }
    // The lists are already filled, so setting the text now keeps it: filling an empty
    // editable box afterwards would replace its text with the first rider.
    for (const Db::Row& pairing : pairings.rows)
        if (const int r = rowOf.value(pairing.text("RiderNum")); r > 0)
            setPartnerText(r, pairing.text("PartnerNumber"));
    return true;
}

bool EntryGridWindow::readBasis() {
    // Read before the entries are shown: a change made while they load refuses the save.
    QStringList riders;
    for (const Rider& r : m_riders)
        riders << r.number;
    const EntrySave::BasisRead read = EntrySave::readBasis(m_meet, m_teamCode, riders);
    // Kept for as long as the window is open and handed to EntrySave::save on Submit.
    m_basis = read.basis;
    return read.ok() || readFailed("entries", read.result.message());
}

void EntryGridWindow::drawGridLines() {
    // Only asks for a repaint; paintEvent draws the lines.
    update();
}

void EntryGridWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A paint can arrive before the layout exists, for example while a message about a failed read
    // is open.
    if (!m_layout)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const QLine& line : m_layout->lines())
        painter.drawLine(Twips::toPixels(line.x1()), Twips::toPixels(line.y1()),
                         Twips::toPixels(line.x2()), Twips::toPixels(line.y2()));
}

void EntryGridWindow::boxToggled(int row, int classNumber, bool ticked) {
    // The signal comes only when the state really changes, so adding or taking 1 keeps the count
    // equal to the number of ticked boxes in the class.
    m_count[classNumber] += ticked ? 1 : -1;
    // An unticked relay clears its partner.
    if (classNumber == ClassCatalogue::RelayClass)
        setPartnerEnabled(row, ticked);
    // Runs after the count has changed, as it decides by the new value.
    checkLimit(classNumber);
}

void EntryGridWindow::checkLimit(int classNumber) {
    // Over all rows, shown or not: a full class takes no further tick, but its ticked boxes
    // can still be unticked.
    const bool full = m_count[classNumber] >= m_limit[classNumber];
    const QString reason = limitReason(classNumber, m_limit[classNumber]);
    // With a limit of 4, the fourth tick disables the unticked boxes of the class and gives them
    // the reason; taking one tick away brings the count to 3 and enables them again. Ticked boxes
    // stay enabled throughout.
    for (int r = 1; r <= riderCount(); ++r) {
        QCheckBox* b = box(r, classNumber);
        if (full)
            b->setEnabled(b->isChecked());
        else if (!b->isChecked())
            b->setEnabled(true);
        showLimitReason(b, reason, full && !b->isChecked());
    }
    showCount(classNumber);
}

// For class 3 and a limit of 4: "Class 3 takes 4 riders of a team". The text must come out the
// same on each call, because showLimitReason recognises its own words by comparing them.
QString EntryGridWindow::limitReason(int classNumber, int limit) {
    return QString("Class %1 takes %2 %3 of a team")
        .arg(classNumber)
        .arg(limit)
        .arg(Wording::word(limit, "rider", "riders"));
}

void EntryGridWindow::showLimitReason(QCheckBox* box, const QString& reason, bool held) {
    // Only the limit's own words are taken off again; the box is touched only when it changes.
    if (held && box->toolTip() != reason) {
        box->setToolTip(reason);
        box->setAccessibleDescription(reason);
    } else if (!held && box->toolTip() == reason) {
        box->setToolTip({});
        box->setAccessibleDescription({});
    }
}

void EntryGridWindow::showCount(int classNumber) {
    m_counts[classNumber]->setText(
        QString("%1 of %2").arg(m_count[classNumber]).arg(m_limit[classNumber]));
}

// Moves the headings along with every row. At value 2, column 3 stands in slot 1 and columns 1 and
// 2 are hidden.
void EntryGridWindow::scrollColumns(int value) {
    m_hValue = value;
    placeHeadings();
    for (int r = 1; r <= riderCount(); ++r)
        placeRow(r);
}

// The headings stay where they are, as they depend only on the horizontal value.
void EntryGridWindow::scrollRows(int value) {
    m_vValue = value;
    for (int r = 1; r <= riderCount(); ++r)
        placeRow(r);
}

void EntryGridWindow::placeHeadings() {
    for (int k = 1; k <= EntryGridLayout::Columns; ++k) {
        const int slot = m_layout->columnSlot(k, m_hValue);
        // For slot 0 the rectangle means nothing, but put ignores it because the heading is then
        // hidden.
        put(m_headings[k], m_layout->heading(slot), slot > 0);
        if (k <= ClassCatalogue::ClassCount)
            put(m_counts[k], m_layout->count(slot), slot > 0);
    }
}

void EntryGridWindow::placeRow(int row) {
    const EntryGridLayout& g = *m_layout;
    const int rowSlot = g.rowSlot(row, m_vValue);
    put(m_riderLabels[row - 1], g.rider(rowSlot), rowSlot > 0);
    for (int c = 1; c <= ClassCatalogue::ClassCount; ++c) {
        const int slot = g.columnSlot(c, m_hValue);
        put(box(row, c), g.box(slot, rowSlot), rowSlot > 0 && slot > 0);
    }
    // The partner box stands under its heading, wherever scrolling has moved column 18.
    const int partnerSlot = g.columnSlot(EntryGridLayout::PartnerColumn, m_hValue);
    const bool partnerShown = rowSlot > 0 && partnerSlot > 0;
    // A box not made yet is created only when it comes into view; one already made is always
    // passed on, so that it is hidden again when it leaves.
    if (partnerShown || m_partners[row - 1])
        put(partnerBox(row), g.partner(partnerSlot, rowSlot), partnerShown);
}

void EntryGridWindow::put(QWidget* widget, const QRect& twips, bool shown) {
    // A hidden piece keeps its old place; it is placed again when it is next shown.
    if (shown) {
        const QRect pixels = Twips::partsToPixels(twips);
        if (widget->geometry() != pixels)
            widget->setGeometry(pixels);
    }
    // isHidden and not isVisible: until the window itself is shown no child is visible, and
    // comparing with that would call setVisible again for pieces already set to show.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

// Collects all riders, including the rows scrolled out of view, in the order of m_riders. The
// ticks are indexed by class number from 1.
QVector<EntryRow> EntryGridWindow::shownRows() const {
    QVector<EntryRow> rows(riderCount());
    for (int r = 1; r <= riderCount(); ++r) {
        EntryRow& row = rows[r - 1];
        row.riderNumber = m_riders[r - 1].number;
        for (int c = 1; c <= ClassCatalogue::ClassCount; ++c)
            row.ticked[c] = box(r, c)->isChecked();
        row.partner = partnerText(r);
    }
    return rows;
}

void EntryGridWindow::onApplyClicked() {
    // Collected once, so the number the user confirms belongs to the same rows that are saved.
    const QVector<EntryRow> rows = shownRows();
    if (!Confirm::ask(this, EntrySave::confirmation(EntrySave::entryCount(rows))))
        return;
    // Only a successful save closes the window. After the other outcomes it stays open with its
    // ticks, so the user can change them or submit again.
    const EntrySave::Outcome outcome = EntrySave::save(m_meet, rows, &m_basis);
    switch (outcome.kind) {
    case EntrySave::Kind::Saved:
        close();
        return;
    case EntrySave::Kind::Refused:
        Messages::tell(this, Messages::AppTitle, outcome.text);
        return;
    case EntrySave::Kind::ReadFailed:
        Messages::tellFailure(this, "relay partners", "checked", outcome.text);
        return;
    case EntrySave::Kind::WriteFailed:
        Messages::tellFailure(this, "entries", "saved", outcome.text);
        return;
    }
}
