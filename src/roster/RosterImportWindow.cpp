/*
 * Lets the user pick a CSV file, shows what importing it would do and writes that to the season
 * once Import is clicked. The static start chooses and plans the file, and builds the window only
 * if the plan has no error. The constructor then fills one table per section of the plan, and
 * those tables stay read-only. The stored plan is never altered: the choice about former riders'
 * records is applied to a copy by planToWrite, which both the Import button's state and the import
 * itself go through. A failed write leaves the window open, while a successful one calls the
 * owner's callback, reports the counts and closes.
 */
#include "roster/RosterImportWindow.h"

#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Starts in the documents folder, or in the home folder when the platform reports none. An empty
// result means no file was chosen, and start then gives up without a message.
QString chooseFile(QWidget* parent) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The chooser says what the file must hold before one is picked.
    return FileChooser::open(
        parent, "Import Roster: a CSV file with the columns " + RosterImport::ExpectedColumns,
        "CSV files (*.csv *.txt);;All files (*)", folder);
}

// The table must already have its headings, because the first heading is read to decide the
// alignment; addTable sets them before any cell is filled.
void setCell(QTableWidget* table, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Line numbers line up on the right. The teams table begins with "Team" instead, so its first
    // column keeps the default alignment.
    if (column == 0 && table->horizontalHeaderItem(0)->text() == "Line")
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The table takes ownership of the item, so nothing here deletes it.
    table->setItem(row, column, item);
}

} // namespace

// Returns null when no file is chosen or the file cannot be imported at all; otherwise returns the
// window, already presented. Refused lines alone do not stop the window from opening, since only
// Plan::error makes ok() false.
RosterImportWindow* RosterImportWindow::start(QWidget* owner, std::function<void()> imported) {
    const QString path = chooseFile(owner);
    if (path.isEmpty())
        return nullptr;
    // The file is planned once, here. The window previews and imports this plan and does not read
    // the file again, so later edits to the file have no effect.
    RosterImport::Plan plan = RosterImport::planFile(path);
    if (!plan.ok()) {
        Messages::tell(owner, Messages::AppTitle,
                       QString("The roster cannot be imported from %1.\n%2")
                           .arg(QDir::toNativeSeparators(path), plan.error),
                       Messages::Icon::Exclamation);
        return nullptr;
    }
    // The plan and the callback are moved into the window, so neither may be used here after this
    // line.
    auto* window = new RosterImportWindow(std::move(plan), path, owner, std::move(imported));
    window->present();
    return window;
}

RosterImportWindow::RosterImportWindow(RosterImport::Plan plan, const QString& path, QWidget* owner,
                                       std::function<void()> imported)
    : Window(owner), m_plan(std::move(plan)), m_path(path), m_imported(std::move(imported)) {
    setObjectName("FrmRosterImport");
    setWindowTitle("Import Roster");
    // The screen that asked stays put until the import is written or cancelled.
    setWindowModality(Qt::ApplicationModal);
    resize(720, 480);

    auto* layout = new QVBoxLayout(this);
    addTitle(layout, "Import Roster");
    QLabel* file = addLabel("LblFile", "File: " + QDir::toNativeSeparators(path));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file->setWordWrap(true);
    layout->addWidget(file);
    QLabel* summary = addLabel("LblSummary", RosterImport::planSummary(m_plan));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    if (!m_plan.unread.isEmpty()) {
        // A column the file has but nothing reads is told, so no one thinks it was imported.
        QLabel* unread = addLabel("LblNotRead", "Not read: " + m_plan.unread.join(", "));
        unread->setWordWrap(true);
        layout->addWidget(unread);
    }

    // The tabs must exist before the fill methods run, because addTable adds each table to them.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("TabPlan");
    layout->addWidget(m_tabs, 1);
    fillTeams();
    fillAdded();
    fillChanged();
    fillRefused();
    fillCarrying();
    // Opens on the first tab that has rows: with no teams to add but three riders, that is the
    // second tab. If every table is empty the first tab stays current. The cast relies on each tab
    // holding a QTableWidget, which addTable ensures.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (static_cast<QTableWidget*>(m_tabs->widget(i))->rowCount() > 0) {
            m_tabs->setCurrentIndex(i);
            break;
        }

    // Carrying lines count as something to import even though hasWrites() ignores them, since
    // ticking the box can still turn them into additions. A file with nothing but refused lines
    // gets the second text.
    QLabel* note = addLabel("LblNote", m_plan.hasWrites() || !m_plan.carrying.isEmpty()
                                           ? "Nothing is deleted. Refused lines are left out."
                                           : "The file holds nothing to add or change.");
    layout->addWidget(note);
    // The box exists only when there are carrying lines, so planToWrite tests the pointer before
    // asking whether it is ticked.
    if (!m_plan.carrying.isEmpty()) {
        m_takeRecords = new QCheckBox("The riders added under these numbers take the former "
                                      "rider's entries, relay partners, placings and placing "
                                      "changes",
                                      this);
        m_takeRecords->setObjectName("ChkTakeRecords");
        layout->addWidget(m_takeRecords);
        // When carrying lines are all the plan has, ticking the box is what enables Import, and
        // clearing it disables the button again.
        connect(m_takeRecords, &QCheckBox::toggled, this, &RosterImportWindow::updateImport);
    }

    auto* buttons = new QHBoxLayout;
    auto* savePreview = new QPushButton("Save as Text...", this);
    savePreview->setObjectName("CmdSavePreview");
    savePreview->setAutoDefault(true);
    buttons->addWidget(savePreview);
    connect(savePreview, &QPushButton::clicked, this, &RosterImportWindow::onSavePreviewClicked);
    buttons->addStretch();
    m_import = new QPushButton("Import", this);
    m_import->setObjectName("CmdImport");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    for (QPushButton* b : {m_import, cancel}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // Sets the button's first state; it has to come after m_import is created, because
    // updateImport uses it.
    updateImport();
    connect(m_import, &QPushButton::clicked, this, &RosterImportWindow::onImportClicked);
    // Nothing has been typed here, so there is nothing to lose by closing.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

// Creates an empty table with a fixed number of rows and adds it as the last tab. The caller must
// pass the final row count, which also goes into the tab's text, as in "Riders to Add (3)".
QTableWidget* RosterImportWindow::addTable(const QString& name, const QString& tab,
                                           const QStringList& headings, int rows) {
    auto* table = new QTableWidget(rows, int(headings.size()), this);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    m_tabs->addTab(table, QString("%1 (%2)").arg(tab).arg(rows));
    return table;
}

void RosterImportWindow::fillTeams() {
    QTableWidget* t =
        addTable("TblTeams", "Teams to Add", {"Team", "Division"}, int(m_plan.teams.size()));
    for (int i = 0; i < m_plan.teams.size(); ++i) {
        setCell(t, i, 0, m_plan.teams[i].name);
        setCell(t, i, 1, m_plan.teams[i].division);
    }
    t->resizeColumnsToContents();
}

void RosterImportWindow::fillAdded() {
    QTableWidget* t =
        addTable("TblRidersAdded", "Riders to Add",
                 {"Line", "Rider #", "First Name", "Last Name", "Team", "Address", "City", "Zip"},
                 int(m_plan.added.size()));
    for (int i = 0; i < m_plan.added.size(); ++i) {
        const RosterImport::Rider& r = m_plan.added[i].rider;
        const QStringList cells{QString::number(m_plan.added[i].line),
                                r.number,
                                r.first,
                                r.last,
                                r.teamText(),
                                r.address,
                                r.city,
                                r.zip};
        for (int c = 0; c < cells.size(); ++c)
            setCell(t, i, c, cells[c]);
    }
    t->resizeColumnsToContents();
}

// Lists one row per changed field, not per rider, so the rows are counted first. A rider with two
// changed fields and another with one give three rows.
void RosterImportWindow::fillChanged() {
    int rows = 0;
    for (const RosterImport::Change& c : m_plan.changed)
        rows += int(c.fields.size());
    QTableWidget* t = addTable("TblRidersChanged", "Riders to Change",
                               {"Line", "Rider #", "Field", "Old", "New"}, rows);
    // addTable put the row count in the tab's text; this replaces it with the number of riders, 2
    // rather than 3 in that example. The table just added is the last tab, hence count() - 1.
    m_tabs->setTabText(m_tabs->count() - 1,
                       QString("Riders to Change (%1)").arg(m_plan.changed.size()));
    int row = 0;
    for (const RosterImport::Change& c : m_plan.changed)
        for (const QString& field : c.fields) {
            setCell(t, row, 0, QString::number(c.line));
            setCell(t, row, 1, c.after.number);
            setCell(t, row, 2, field);
            // The caption in the Field column is also the key that fetches the old and new values,
            // so all three cells speak of the same field.
            setCell(t, row, 3, c.before.field(field));
            setCell(t, row, 4, c.after.field(field));
            ++row;
        }
    t->resizeColumnsToContents();
}

void RosterImportWindow::fillRefused() {
    QTableWidget* t = addTable("TblRefused", "Refused Lines", {"Line", "Rider", "Reason"},
                               int(m_plan.refused.size()));
    for (int i = 0; i < m_plan.refused.size(); ++i) {
        setCell(t, i, 0, QString::number(m_plan.refused[i].line));
        setCell(t, i, 1, m_plan.refused[i].rider);
        setCell(t, i, 2, m_plan.refused[i].reason);
    }
    t->resizeColumnsToContents();
}

// Unlike the other sections, which show a tab even when empty, this one has no tab unless there
// are carrying lines.
void RosterImportWindow::fillCarrying() {
    if (m_plan.carrying.isEmpty())
        return;
    QTableWidget* t = addTable("TblRidersCarrying", "Numbers Still in Use",
                               {"Line", "Rider #", "First Name", "Last Name", "Team", "Carries"},
                               int(m_plan.carrying.size()));
    for (int i = 0; i < m_plan.carrying.size(); ++i) {
        const RosterImport::Carrying& c = m_plan.carrying[i];
        const QStringList cells{QString::number(c.line), c.rider.number,
                                c.rider.first,           c.rider.last,
                                c.rider.teamText(),      c.text()};
        for (int col = 0; col < cells.size(); ++col)
            setCell(t, i, col, cells[col]);
    }
    t->resizeColumnsToContents();
}

// The plan as the box now stands: carrying lines are added if it is ticked and refused if it is
// not or does not exist. withCarried works on a copy, so m_plan keeps those lines undecided and
// the user can change the choice freely.
RosterImport::Plan RosterImportWindow::planToWrite() const {
    return RosterImport::withCarried(m_plan, m_takeRecords && m_takeRecords->isChecked());
}

void RosterImportWindow::updateImport() {
    m_import->setEnabled(planToWrite().hasWrites());
}

// Saves the preview of m_plan, not of planToWrite(), so the text does not depend on whether the
// box is ticked.
void RosterImportWindow::onSavePreviewClicked() {
    const QFileInfo csv(m_path);
    // Suggests a name beside the CSV file and drops only the last suffix: "roster.2.csv" gives
    // "roster.2 preview.txt".
    const QString suggested = csv.dir().filePath(csv.completeBaseName() + " preview.txt");
    const QString target = FileChooser::save(this, "Save Import Preview", suggested,
                                             "Text files (*.txt);;All files (*)");
    if (target.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file of that name as it was.
    QSaveFile file(target);
    const QByteArray text = RosterImport::previewText(m_plan, m_path).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        Messages::tellFailure(this, "preview", "saved", file.errorString());
        return;
    }
    Messages::tell(this, Messages::AppTitle,
                   QString("The preview was saved to %1.").arg(QDir::toNativeSeparators(target)),
                   Messages::Icon::Information);
}

void RosterImportWindow::onImportClicked() {
    // A false answer ends the import before anything is written, and this window stays open.
    if (!SeasonWindows::closeAsked(this, "the roster is imported"))
        return;
    // The same plan is written and then summed up, so the counts reported include carrying lines
    // as they were actually treated.
    const RosterImport::Plan plan = planToWrite();
    const Db::Result written = RosterImport::apply(plan);
    // apply writes all or nothing, so after a failure the window keeps its plan and the user can
    // try again or cancel.
    if (!written.ok) {
        Messages::tellFailure(this, "roster", "imported",
                              written.message() + "\nNothing has been written.");
        return;
    }
    // The callback may be empty, and calling an empty std::function would throw. It runs only
    // after a successful write.
    if (m_imported)
        m_imported();
    SeasonWindows::replaced();
    Messages::tell(this, Messages::AppTitle,
                   "The roster has been imported.\n" + RosterImport::summary(plan),
                   Messages::Icon::Information);
    close();
}
