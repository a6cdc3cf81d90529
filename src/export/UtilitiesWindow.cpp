#include "export/UtilitiesWindow.h"
#include "data/Clock.h"
#include "data/SeasonPaths.h"
#include "data/Teams.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "data/Twips.h"
#include "export/ExportListLayout.h"
#include "export/ExportPath.h"
#include "export/ExportWriter.h"
#include "ui/Confirm.h"
#include "ui/Elided.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/RestoreListWindow.h"
#include "ui/Title.h"
#include "ui/UtilitiesActions.h"
#include "ui/WheelSteps.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

namespace Layout = ExportListLayout;

// A rectangle given in twips of the window, converted once.
QRect twips(int left, int top, int width, int height) {
    return Twips::edgesToPixels(left, top, width, height);
}

constexpr int LabelWidth = 4100;
constexpr int LabelHeight = 300;
constexpr int CheckWidth = 300;
// Its box is centred in this height, so standing 50 twips higher it lines up with the label.
constexpr int CheckHeight = 400;

// The list's frame, and the rows of buttons beneath it, grouped by what they do and aligned
// with the frame's edges: the export and the season's safety.
constexpr int FrameLeft = 1700;
constexpr int FrameWidth = 5850;
constexpr int ExportRowTop = 5850;
constexpr int SafetyRowTop = 6450;
constexpr int ButtonHeight = 450;
constexpr int ButtonWidth = 1850;
constexpr int ButtonGap = 150;

// The n-th button slot of a row, from the frame's left edge.
QRect rowSlot(int top, int n, int width = ButtonWidth) {
    return twips(FrameLeft + n * (ButtonWidth + ButtonGap), top, width, ButtonHeight);
}

const QString CancelExportQuestion = QStringLiteral(
    "The teams ticked for export will not be exported. Are you sure you want to cancel?");
const QString OverwriteTitle = QStringLiteral("File Overwrite Warning");
const QString OverwriteQuestion = QStringLiteral(
    "A export file already exists at that location. Would you like to overwrite it?");

} // namespace

UtilitiesWindow::UtilitiesWindow(Activities::ReturnStep returned, QWidget* parent)
    : Window(parent) {
    setObjectName("FrmDataExport");
    setWindowTitle("Data Export Utility");
    setFixedSize(Twips::toPixels(WidthTwips), Twips::toPixels(HeightTwips));
    buildWindow();
    // However the window goes, the main window is given back once.
    connect(this, &Window::closed, this, [returned] {
        if (returned)
            returned(Activities::Return::KeepMeet);
    });
    loadTeams();
}

void UtilitiesWindow::buildWindow() {
    QLabel* title = Title::label(this, "Data Export Utility", Title::WindowPoints);
    title->setGeometry(twips(300, 150, WidthTwips - 600, 600));

    auto* caption = new QLabel("Teams to export", this);
    caption->setObjectName("LblTeamsToExport");
    caption->setGeometry(twips(FrameLeft, 770, FrameWidth, 280));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(twips(FrameLeft, 1050, FrameWidth, 4400));

    // The hidden design templates the rows are numbered after.
    auto* labelTemplate = new QLabel(this);
    labelTemplate->setObjectName("LblTeamArray_0");
    labelTemplate->hide();
    auto* tickTemplate = new QCheckBox(this);
    tickTemplate->setObjectName("CbArray_0");
    tickTemplate->hide();

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName("TeamScroll");
    m_scroll->setAccessibleName("Teams");
    m_scroll->setFocusPolicy(Qt::StrongFocus); // the keyboard's way to the teams below the tenth
    m_scroll->setGeometry(twips(7150, 1150, 255, 4200));
    m_scroll->setRange(0, 0);
    m_scroll->setPageStep(Layout::VisibleRows);
    m_scroll->setEnabled(false);
    connect(m_scroll, &QScrollBar::valueChanged, this, &UtilitiesWindow::scrollTeams);

    m_export = new QPushButton("Export", this);
    m_export->setObjectName("CmdExport");
    m_export->setGeometry(rowSlot(ExportRowTop, 0));
    // Cancel closes the whole window, so it stands at the end of the row, under the frame's edge.
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(rowSlot(ExportRowTop, 2));
    for (QPushButton* button : {m_export, cancel})
        button->setAutoDefault(true);
    connect(m_export, &QPushButton::clicked, this, &UtilitiesWindow::onExportClicked);
    connect(cancel, &QPushButton::clicked, this, &UtilitiesWindow::onCancelClicked);

    // Keeping the season safe: a copy where the user wants it, and a season taken back.
    auto* backUp = new QPushButton("Back Up Season...", this);
    backUp->setObjectName("CmdBackUpSeason");
    backUp->setGeometry(rowSlot(SafetyRowTop, 0));
    auto* restore = new QPushButton("Restore Season...", this);
    restore->setObjectName("CmdRestoreSeason");
    restore->setGeometry(rowSlot(SafetyRowTop, 1));
    for (QPushButton* button : {backUp, restore})
        button->setAutoDefault(true);
    connect(backUp, &QPushButton::clicked, this, &UtilitiesWindow::onBackUpSeasonClicked);
    connect(restore, &QPushButton::clicked, this, &UtilitiesWindow::onRestoreSeasonClicked);

    // The roster import belongs to the roster; the composition root hands it in.
    if (const UtilitiesActions::Action* import = UtilitiesActions::rosterImport()) {
        auto* importRoster = new QPushButton("Import Roster...", this);
        importRoster->setObjectName("CmdImportRoster");
        importRoster->setGeometry(rowSlot(SafetyRowTop, 2));
        importRoster->setAutoDefault(true);
        connect(importRoster, &QPushButton::clicked, this, [this, action = *import] {
            QPointer<UtilitiesWindow> self(this);
            action(this, [self] {
                if (self)
                    self->reloadTeams();
            });
        });
    }
}

void UtilitiesWindow::loadTeams() {
    const Teams::List teams = Teams::byDivision();
    if (!teams.ok()) {
        m_export->setEnabled(false);
        Messages::tellFailure(this, "teams", "read", teams.message());
        return;
    }
    if (teams.teams.isEmpty()) {
        m_export->setEnabled(false);
        return;
    }
    m_rows.reserve(teams.teams.size());
    for (const Teams::Team& team : teams.teams)
        addRow(int(m_rows.size()) + 1, team.code, team.caption());
    // Ticks follow the list order, then the scroll bar and the buttons.
    QWidget* previous = nullptr;
    for (const ListRow& row : m_rows) {
        if (previous)
            setTabOrder(previous, row.tick);
        previous = row.tick;
    }
    if (previous) {
        setTabOrder(previous, m_scroll);
        setTabOrder(m_scroll, m_export);
        setTabOrder(m_export, findChild<QPushButton*>("CmdCancel"));
    }

    m_scroll->setRange(0, Layout::scrollMaximum(teamCount()));
    m_scroll->setEnabled(Layout::scrollEnabled(teamCount()));
    m_scrollValue = 0;
}

void UtilitiesWindow::addRow(int i, int teamCode, const QString& caption) {
    ListRow row;
    row.teamCode = teamCode;
    row.label = new QLabel(this);
    row.label->setObjectName(QString("LblTeamArray_%1").arg(i));
    row.tick = new QCheckBox(this);
    row.tick->setObjectName(QString("CbArray_%1").arg(i));
    row.tick->setProperty("tag", QString::number(teamCode));
    row.tick->setAccessibleName(caption);
    row.label->setBuddy(row.tick);
    // Team names as typed: never read as markup, and an "&" is no shortcut of the buddy.
    Elided::show(row.label, caption, Twips::toPixels(LabelWidth));
    m_rows.append(row);
    place(i, 0);
}

// Row i where the list layout puts it for the scroll value.
void UtilitiesWindow::place(int i, int value) {
    const Layout::RowPlace at = Layout::row(teamCount(), value, i);
    const ListRow& row = m_rows[i - 1];
    row.label->setGeometry(twips(Layout::LabelLeft, at.top, LabelWidth, LabelHeight));
    row.tick->setGeometry(
        twips(Layout::CheckLeft, at.top - Layout::CheckRaise, CheckWidth, CheckHeight));
    row.label->setVisible(at.visible);
    row.tick->setVisible(at.visible);
}

void UtilitiesWindow::scrollTeams(int value) {
    // Only the rows leaving or entering the view move; the others stay hidden where they are.
    const int count = teamCount();
    const int oldFirst = Layout::firstVisible(count, m_scrollValue);
    const int oldLast = Layout::lastVisible(count, m_scrollValue);
    const int first = Layout::firstVisible(count, value);
    const int last = Layout::lastVisible(count, value);
    for (int i = std::min(oldFirst, first); i <= std::max(oldLast, last); ++i)
        if ((i >= oldFirst && i <= oldLast) || (i >= first && i <= last))
            place(i, value);
    m_scrollValue = value;
}

void UtilitiesWindow::wheelEvent(QWheelEvent* event) {
    // The wheel anywhere over the list scrolls it, not only over the bar.
    if (m_scroll->isEnabled()) {
        m_scroll->setValue(m_scroll->value() + m_wheel.rows(event));
        event->accept();
        return;
    }
    Window::wheelEvent(event);
}

void UtilitiesWindow::onCancelClicked() {
    // A backup, a restore or an import is written as it is done; only the ticks are lost.
    if (!tickedTeams().isEmpty() && !Confirm::askBeforeLoss(this, CancelExportQuestion))
        return;
    close();
}

QList<int> UtilitiesWindow::tickedTeams() const {
    QList<int> codes;
    for (const ListRow& row : m_rows)
        if (row.tick->isChecked())
            codes << row.teamCode;
    return codes;
}

void UtilitiesWindow::onExportClicked() {
    const QString folder = FileChooser::folder(this, QString());
    if (folder.isEmpty())
        return;
    const QString path = ExportPath::inFolder(folder, Global::districtNumber);
    const ExportWriter::Outcome out = ExportWriter::write(path, tickedTeams(), [this] {
        return Messages::askWithoutIcon(this, OverwriteTitle, OverwriteQuestion);
    });
    switch (out.status) {
    case ExportWriter::Status::Declined:
        return;
    case ExportWriter::Status::Failed:
        Messages::tellFailure(this, "export file", "written", out.error);
        return;
    case ExportWriter::Status::Written:
        close();
        return;
    }
}

void UtilitiesWindow::onBackUpSeasonClicked() {
    const QString suggested = QDir(QDir::homePath()).filePath(SeasonBackup::fileName(Clock::now()));
    const QString target =
        FileChooser::save(this, "Back Up Season", suggested, FileChooser::SeasonFiles);
    if (target.isEmpty())
        return;
    const QString error =
        SeasonBackup::onDemand(Db::main(), SeasonPaths::databasePath(Global::appFolder), target);
    if (!error.isEmpty()) {
        Messages::tellFailure(this, "backup", "written", error);
        return;
    }
    Messages::tell(this, Messages::AppTitle,
                   QString("The season was backed up to %1.").arg(QDir::toNativeSeparators(target)),
                   Messages::Icon::Information);
}

void UtilitiesWindow::onRestoreSeasonClicked() {
    auto* list = new RestoreListWindow(RestoreListWindow::Mode::Restore, Global::appFolder,
                                       SeasonPaths::databasePath(Global::appFolder));
    list->setWindowModality(Qt::ApplicationModal);
    connect(list, &RestoreListWindow::restored, this, &UtilitiesWindow::reloadTeams);
    list->present();
}

void UtilitiesWindow::reloadTeams() {
    for (const ListRow& row : m_rows) {
        delete row.label;
        delete row.tick;
    }
    m_rows.clear();
    {
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, 0);
        m_scroll->setValue(0);
    }
    m_scrollValue = 0;
    m_export->setEnabled(true);
    loadTeams();
}
