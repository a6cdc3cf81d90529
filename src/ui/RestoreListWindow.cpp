/*
 * Lists the automatic backups and takes one of them, or a file from the chooser, through the same
 * check in take(). From there the mode decides: at start the path is only remembered and the
 * window closes, otherwise restore() asks, replaces the open season and reports the result.
 * chooseAtStart() wraps the first case in a local event loop, so its caller gets the path as a
 * plain return value. The rows and m_paths are filled together and share their indexes.
 */
#include "ui/RestoreListWindow.h"

#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "report/ReportConnection.h"
#include "ui/Confirm.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used for the list rows and for the question before a restore, so the user meets the same figures
// in both.
QString counts(const SeasonRestore::Candidate& c) {
    return QString("%1 teams, %2 riders, %3 placings").arg(c.teams).arg(c.riders).arg(c.placings);
}

// "last placing change 14:02, class 7 ring 1", with the day when it was not the backup's day:
// two copies with the same counts are told apart by the placings they hold.
QString lastChange(const SeasonRestore::Candidate& c, const QDateTime& backupAt) {
    if (c.lastChangeAt.isEmpty())
        return "no placing changes";
    // A time written with a UTC mark or an offset becomes local before its day is compared with
    // the backup's. A text that does not parse gives an invalid date and is shown as it stands.
    const QDateTime at = QDateTime::fromString(c.lastChangeAt, Qt::ISODate).toLocalTime();
    const QString when = !at.isValid()                  ? c.lastChangeAt
                         : at.date() == backupAt.date() ? at.toString("HH:mm")
                                                        : at.toString("MMM d HH:mm");
    return QString("last placing change %1, class %2 ring %3")
        .arg(when)
        .arg(c.lastChangeClass)
        .arg(c.lastChangeRing);
}

} // namespace

RestoreListWindow::RestoreListWindow(Mode mode, const QString& appFolder, const QString& seasonPath,
                                     QWidget* parent)
    : Window(parent), m_mode(mode), m_appFolder(appFolder), m_seasonPath(seasonPath) {
    setObjectName("FrmRestoreList");
    setWindowTitle("Restore Season");
    auto* layout = new QVBoxLayout(this);
    addTitle(layout, "Restore Season");
    QLabel* caption = addLabel("LblBackups", "Automatic backups, newest first:");
    layout->addWidget(caption);
    m_list = new QListWidget(this);
    m_list->setObjectName("LbBackups");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(440, 220);
    caption->setBuddy(m_list);
    layout->addWidget(m_list);

    auto* row = new QHBoxLayout;
    auto* restore = new QPushButton("Restore", this);
    restore->setObjectName("CmdRestore");
    auto* other = new QPushButton("Other File...", this);
    other->setObjectName("CmdOtherFile");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    for (QPushButton* b : {restore, other, cancel}) {
        b->setAutoDefault(true);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(restore, &QPushButton::clicked, this, &RestoreListWindow::onRestoreClicked);
    connect(other, &QPushButton::clicked, this, &RestoreListWindow::onOtherFileClicked);
    // Choosing nothing loses nothing: Cancel closes without asking.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // A double click has already selected its row when this arrives, so the handler finds it among
    // the selected items.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &RestoreListWindow::onRestoreClicked);
    loadBackups();
}

// Row i of the list belongs to m_paths[i], so both are cleared and filled in step. A backup that
// cannot be read still gets its row and its path; leaving out only one of them would make later
// rows point to the wrong file.
void RestoreListWindow::loadBackups() {
    m_list->clear();
    m_paths.clear();
    // "Dec 19 14:05 - last placing change 14:02, class 7 ring 1    12 teams, 40 riders, 16
    // placings"
    for (const SeasonBackup::Entry& e : SeasonBackup::list(SeasonBackup::folder(m_appFolder))) {
        const SeasonRestore::Candidate c = SeasonRestore::summarize(e.path);
        m_list->addItem(e.at.toString("MMM d HH:mm") +
                        (c.ok() ? " - " + lastChange(c, e.at) + "    " + counts(c)
                                : QString("    cannot be read")));
        m_paths << e.path;
    }
    // Each row whole, with its counts, up to a width that fits any screen the program runs on.
    const int rows = m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                     m_list->verticalScrollBar()->sizeHint().width();
    // Rows needing 600 pixels get 600; rows needing 900 get 760 and the list scrolls sideways. The
    // lower bound repeats the minimum width set in the constructor.
    m_list->setMinimumWidth(std::clamp(rows, 440, 760));
}

void RestoreListWindow::onRestoreClicked() {
    const QList<QListWidgetItem*> picked = m_list->selectedItems();
    if (picked.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "Choose a backup from the list, or another file, first.");
        return;
    }
    take(m_paths.value(m_list->row(picked.first())));
}

void RestoreListWindow::onOtherFileClicked() {
    const QString path = FileChooser::open(this, "Restore Season", FileChooser::SeasonFiles);
    if (!path.isEmpty())
        take(path);
}

// The file is inspected before anything else happens, in both modes, so a refused one leaves the
// window open for another choice.
void RestoreListWindow::take(const QString& path) {
    const SeasonRestore::Candidate c = SeasonRestore::inspect(path, m_seasonPath);
    if (!c.ok()) {
        Messages::tell(this, Messages::AppTitle, c.refusal + "\nNothing was changed.",
                       Messages::Icon::Exclamation);
        return;
    }
    if (m_mode == Mode::AtStart) {
        // Set before close(), because the handler in chooseAtStart() reads chosen() when the
        // window reports that it closed.
        m_chosen = path;
        close();
        return;
    }
    // A declined or failed restore keeps the window open, with the list still there to choose
    // from.
    if (restore(path, counts(c)))
        close();
}

// Returns true only when the season has been replaced; a refusal by the user, windows that stay
// open and a failed restore all give false.
bool RestoreListWindow::restore(const QString& path, const QString& described) {
    // One row with three counts, used only to word the question. If the read fails the text says
    // "as it is" and the restore can still go on, which matters when the current season is the one
    // in trouble.
    const Db::Read now = Db::read("SELECT (SELECT count(*) FROM TblTeam), (SELECT count(*) FROM "
                                  "TblPerson), (SELECT count(*) FROM TblPlacing)");
    const QString current = now.ok() && !now.rows.isEmpty()
                                ? QString("%1 teams, %2 riders, %3 placings")
                                      .arg(now.rows[0].value(0).toInt())
                                      .arg(now.rows[0].value(1).toInt())
                                      .arg(now.rows[0].value(2).toInt())
                                : QString("as it is");
    const QString question =
        QString("This will replace the current season (%1) with the season in %2 (%3). The "
                "current season is backed up first. Are you sure you want to continue?")
            .arg(current, QDir::toNativeSeparators(path), described);
    // The order counts: if closeAsked() gives false, the || stops there and the question about
    // replacing the season is never put.
    if (!SeasonWindows::closeAsked(this, "the season is restored") ||
        !Confirm::askBeforeLoss(this, question))
        return false;
    // The reporting connection lets go of the file while its pages are replaced.
    ReportConnection::instance().setDataSource(m_seasonPath);
    const SeasonRestore::Restored outcome = SeasonRestore::restoreInto(
        Db::main(), m_seasonPath, path, SeasonBackup::folder(m_appFolder));
    // Repeated before the outcome is examined, so it happens after a failed restore as well as
    // after a good one.
    ReportConnection::instance().setDataSource(m_seasonPath);
    if (!outcome.ok()) {
        Messages::tellFailure(this, "season", "restored", outcome.message());
        return false;
    }
    Messages::tell(this, Messages::AppTitle,
                   QString("The season was restored from %1.").arg(QDir::toNativeSeparators(path)),
                   Messages::Icon::Information);
    // Sent only after success and after the user has dismissed the message, while this window is
    // still open; take() closes it once this method returns.
    emit restored();
    SeasonWindows::replaced();
    return true;
}

// Blocks in its own event loop until the window closes. The result stays empty when the user
// cancels, since m_chosen is set only for a file that passed inspection.
QString RestoreListWindow::chooseAtStart(const QString& appFolder, const QString& seasonPath) {
    auto* list = new RestoreListWindow(Mode::AtStart, appFolder, seasonPath);
    QString chosen;
    QEventLoop loop;
    // Connected before show() so that no close is missed. The lambda holds references to locals,
    // which live until exec() returns, and it copies the choice during the signal, so the window
    // is not touched afterwards.
    connect(list, &Window::closed, &loop, [&] {
        chosen = list->chosen();
        loop.quit();
    });
    list->show();
    loop.exec();
    return chosen;
}
