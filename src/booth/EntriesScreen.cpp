#include "booth/EntriesScreen.h"

#include "booth/EntryGridWindow.h"
#include "data/Db.h"
#include "data/Teams.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

// Keeps the main window open while the entry grid is: a disabled window still receives its
// close box on X11, and closing it would end the program and lose the ticks. It lives as a
// child of the grid, so the main window can close again once the grid has gone.
class CloseGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

EntriesScreen::EntriesScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmEntries");
    ScreenLayout screen(this, "Rider Entries");
    QLabel* teamLabel = screen.label("LblTeam", "Team");
    m_team = new QComboBox(this);
    m_team->setObjectName("CbTeamName");
    teamLabel->setBuddy(m_team);
    screen.rows()->addWidget(teamLabel, 0, 0);
    screen.rows()->addWidget(m_team, 0, 1);
    screen.rows()->setColumnStretch(1, 1);
    connect(screen.button("CmdSubmit", "Add Entries"), &QPushButton::clicked, this,
            &EntriesScreen::onSubmitClicked);
    screen.finish();
    loadTeams();
}

EntriesScreen::~EntriesScreen() {
    // The grid is a window of its own: it goes with the picker, writing nothing.
    if (m_grid)
        m_grid->close();
    if (QWidget* main = window(); main != this && !main->isHidden())
        main->unsetCursor();
}

EntryGridWindow* EntriesScreen::grid() const {
    return m_grid;
}

void EntriesScreen::loadTeams() {
    const Teams::List teams = Teams::byName();
    const QSignalBlocker quiet(m_team);
    m_team->clear();
    m_teamCodes.clear();
    if (!teams.ok()) {
        Messages::tellFailure(this, "teams", "read", teams.message());
        return;
    }
    for (const Teams::Team& team : teams.teams) {
        m_team->addItem(team.name);
        m_teamCodes.append(team.code);
    }
    m_team->setCurrentIndex(-1);
}

void EntriesScreen::onSubmitClicked() {
    const int index = m_team->currentIndex();
    if (index < 0 || index >= m_teamCodes.size()) {
        Messages::tell(this, Messages::AppTitle, "Please Provide the Team to be Entered");
        return;
    }
    const int teamCode = m_teamCodes[index];
    const Db::Read riders =
        Db::read("SELECT TeamCode, RiderNumber FROM TblPerson WHERE TeamCode = ?", {teamCode});
    if (!riders.ok()) {
        Messages::tellFailure(this, "riders", "read", riders.message());
        return;
    }
    if (riders.rows.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "There are currently no riders for the selected team.");
        return;
    }
    openGrid(teamCode);
}

void EntriesScreen::openGrid(int teamCode) {
    EntryGridWindow* grid = EntryGridWindow::open(teamCode, m_meet);
    if (!grid)
        return; // it has told the user and is closing itself
    m_grid = grid;
    QWidget* main = window();
    // Re-enabling runs when the grid is destroyed, whatever closed it; either window may be
    // gone by then.
    connect(grid, &QObject::destroyed,
            [picker = QPointer<EntriesScreen>(this), main = QPointer(main)] {
                if (main)
                    main->setEnabled(true);
                if (picker) {
                    picker->setEnabled(true);
                    picker->m_team->setFocus(Qt::OtherFocusReason);
                }
                if (main)
                    main->activateWindow();
            });
    grid->show();
    grid->unsetCursor();
    // Kept in front of the main window without being its child, which disabling would reach.
    if (grid->windowHandle() && main->windowHandle())
        grid->windowHandle()->setTransientParent(main->windowHandle());
    if (main != this)
        main->installEventFilter(new CloseGuard(grid));
    setEnabled(false);
    main->setEnabled(false);
}
