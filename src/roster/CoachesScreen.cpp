/*
 * Lets the user pick a team, lists its coaches and starts adding, editing, deleting or printing
 * them. m_selectedTeam and m_selectedCoach hold the codes the buttons act on, with -1 for none.
 * Choosing a team leads through onTeamChosen() to fillCoachList(), and refresh() takes the same
 * path after it has reloaded the teams. Add and Edit hand over to the coach form, whose closing
 * brings control back to refresh(), so the list shows what was saved.
 */
#include "roster/CoachesScreen.h"

#include "data/Db.h"
#include "data/RosterText.h"
#include "data/Teams.h"
#include "roster/CoachForm.h"
#include "roster/CoachListSheet.h"
#include "ui/Confirm.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Qt::UserRole already holds the team code, so the plain team name needs a role of its own beside
// it.
constexpr int NameRole = Qt::UserRole + 1;
}

CoachesScreen::CoachesScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmCoachMgmt");
    ScreenLayout screen(this, "Coach Management");
    QLabel* teamLabel = screen.label("LblTeam", "Team");
    m_team = new QComboBox(this);
    m_team->setObjectName("CbTeam");
    teamLabel->setBuddy(m_team);
    QLabel* coachLabel = screen.label("LblCoach", "Coaches for:");
    m_currentTeam = screen.label("LblCurrentTeam", QString());
    screen.rows()->addWidget(teamLabel, 0, 0);
    screen.rows()->addWidget(m_team, 0, 1, 1, 2);
    screen.rows()->addWidget(coachLabel, 1, 0);
    screen.rows()->addWidget(m_currentTeam, 1, 1, 1, 2);
    screen.rows()->setColumnStretch(2, 1);
    m_coaches = screen.list("LbCoaches", "Coaches for:");
    coachLabel->setBuddy(m_coaches);

    // activated comes from a choice by the user and not from setCurrentIndex(), which is why
    // refresh() calls onTeamChosen() itself.
    connect(m_team, &QComboBox::activated, this, &CoachesScreen::onTeamChosen);
    connect(m_coaches, &QListWidget::itemSelectionChanged, this, &CoachesScreen::onCoachesSelected);
    connect(screen.button("CmdAddCoach", "Add Coach"), &QPushButton::clicked, this,
            &CoachesScreen::onAddCoachClicked);
    connect(screen.button("CmdEditCoach", "Edit Coach"), &QPushButton::clicked, this,
            &CoachesScreen::onEditCoachClicked);
    connect(screen.button("CmdDeleteCoach", "Delete Coach"), &QPushButton::clicked, this,
            &CoachesScreen::onDeleteCoachClicked);
    connect(screen.button("CmdCoachReport", "View Complete Coach List"), &QPushButton::clicked,
            this, &CoachesScreen::onCoachReportClicked);
    screen.finish();
    {
        const QSignalBlocker quiet(m_team);
        m_team->setCurrentIndex(-1);
    }
}

void CoachesScreen::refresh() {
    const Teams::List teams = Teams::byName();
    {
        const QSignalBlocker quietTeams(m_team);
        const QSignalBlocker quietCoaches(m_coaches);
        m_team->clear();
        m_coaches->clear();
        m_currentTeam->clear();
        for (const Teams::Team& team : teams.teams) {
            m_team->addItem(team.caption(), team.code);
            m_team->setItemData(m_team->count() - 1, team.name, NameRole);
        }
        m_team->setCurrentIndex(-1);
    }
    // The coach selection is dropped even when the same team comes back, so a coach has to be
    // picked again before Edit or Delete.
    m_selectedCoach = -1;
    if (!teams.ok()) {
        // Forgetting the team makes Add refuse until one is chosen again from a list that could be
        // read.
        m_selectedTeam = -1;
        Messages::tellFailure(this, "teams", "read", teams.message());
        return;
    }
    if (m_selectedTeam < 0)
        return;
    // Looked up by code and not by position, since teams added, renamed or deleted meanwhile may
    // have moved the chosen one.
    const int index = m_team->findData(m_selectedTeam);
    if (index < 0) {
        // The team is gone: a new coach must not be added to it.
        m_selectedTeam = -1;
        return;
    }
    {
        const QSignalBlocker quiet(m_team);
        m_team->setCurrentIndex(index);
    }
    onTeamChosen(index);
}

void CoachesScreen::onTeamChosen(int index) {
    if (index < 0)
        return;
    m_selectedTeam = m_team->itemData(index).toInt();
    m_currentTeam->setText(m_team->itemData(index, NameRole).toString());
    fillCoachList();
}

void CoachesScreen::fillCoachList() {
    const QSignalBlocker quiet(m_coaches);
    m_coaches->clear();
    // The old code belongs to the rows just cleared; if it were kept, Edit or Delete could act on
    // a coach of the team shown before.
    m_selectedCoach = -1;
    // Position DESC lists "Head Coach" above "Assistant Coach", and CoachCode settles equal names.
    // CoachListSheet::orderedSource() sorts coaches the same way, so a change here belongs there
    // too.
    const Db::Read coaches =
        Db::read("SELECT CoachCode, FirstName, LastName, Position FROM TblCoach WHERE TeamCode = ? "
                 "ORDER BY Position DESC, " +
                     Db::byName("LastName") + ", " + Db::byName("FirstName") + ", CoachCode",
                 {m_selectedTeam});
    if (!coaches.ok()) {
        Messages::tellFailure(this, "coaches", "read", coaches.message());
        return;
    }
    for (const Db::Row& coach : coaches.rows) {
        auto* item = new QListWidgetItem(RosterText::coachItem(
            coach.text("LastName"), coach.text("FirstName"), coach.text("Position")));
        item->setData(Qt::UserRole, coach.toInt("CoachCode"));
        m_coaches->addItem(item);
    }
}

void CoachesScreen::onCoachesSelected() {
    const QList<QListWidgetItem*> items = m_coaches->selectedItems();
    if (!items.isEmpty())
        m_selectedCoach = items.first()->data(Qt::UserRole).toInt();
}

void CoachesScreen::showCoachForm(CoachForm* form) {
    // The open form is reused, so this can run again for the same one; UniqueConnection keeps one
    // closing from calling coachFormClosed() several times.
    connect(form, &CoachForm::closed, this, &CoachesScreen::coachFormClosed, Qt::UniqueConnection);
    form->present();
}

void CoachesScreen::onAddCoachClicked() {
    if (m_selectedTeam == -1) {
        Messages::tell(this, Messages::AppTitle,
                       "You must first select the team you want to add the coach to.");
        return;
    }
    // Just the team is set; code keeps its default -1, which puts the form in add mode.
    showCoachForm(CoachForm::open({.teamCode = m_selectedTeam}));
}

void CoachesScreen::onEditCoachClicked() {
    if (m_selectedCoach == -1) {
        Messages::tell(this, Messages::AppTitle,
                       "You must first select the coach you want to edit.");
        return;
    }
    // Read afresh, because the list holds just a code and a caption, and the row may have changed
    // since the list was filled.
    const CoachForm::Stored stored = CoachForm::read(m_selectedCoach);
    if (!stored.ok()) {
        Messages::tellFailure(this, "coach", "read", stored.result.message());
        return;
    }
    // The read went well but found no row, so the list is out of date and is filled again.
    if (!stored.coach) {
        Messages::tell(this, Messages::AppTitle, "The selected coach no longer exists.");
        refresh();
        return;
    }
    showCoachForm(CoachForm::open(*stored.coach));
}

void CoachesScreen::coachFormClosed() {
    refresh();
    m_coaches->setFocus(Qt::OtherFocusReason);
}

void CoachesScreen::onDeleteCoachClicked() {
    if (m_selectedCoach == -1) {
        Messages::tell(this, "Delete Error", "You must select a coach to delete");
        return;
    }
    if (!Confirm::askBeforeLoss(
            this, "Clicking OK will delete the selected Coach and cannot be undone. Are "
                  "you sure you want to continue?"))
        return;
    const Db::Result result =
        Db::exec("DELETE FROM TblCoach WHERE CoachCode = ?", {m_selectedCoach});
    if (!result.ok) {
        Messages::tellFailure(this, "coach", "deleted", result.message());
        return;
    }
    m_selectedCoach = -1;
    refresh();
}

void CoachesScreen::onCoachReportClicked() {
    CoachListSheet().preview(this);
}
