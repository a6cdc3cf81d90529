/*
 * Lists the teams and lets the user add, edit or delete one. The buttons act on m_selectedTeam,
 * not on the list's own selection: selecting an item sets it, and refreshList restores the
 * selection from it or resets it to -1. Add and Edit open a TeamForm through showTeamForm, which
 * disables the main window; when the form closes, teamFormClosed enables it again and reads the
 * list anew. Delete first refuses a team with riders, then asks, then removes the team with its
 * coaches.
 */
#include "roster/TeamsScreen.h"

#include "data/Db.h"
#include "data/Teams.h"
#include "roster/TeamForm.h"
#include "ui/Confirm.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QListWidget>
#include <QPushButton>

namespace {
const QString DeleteError = QStringLiteral("Delete Error");
}

TeamsScreen::TeamsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmTeamMgmt");
    ScreenLayout screen(this, "Team Management");
    m_list = screen.list("LbTeam", "Teams");
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TeamsScreen::onTeamSelected);
    connect(screen.button("CmdAddTeam", "Add Team"), &QPushButton::clicked, this,
            &TeamsScreen::onAddTeamClicked);
    connect(screen.button("CmdEditTeam", "Edit Team"), &QPushButton::clicked, this,
            &TeamsScreen::onEditTeamClicked);
    connect(screen.button("CmdDeleteTeam", "Delete Team"), &QPushButton::clicked, this,
            &TeamsScreen::onDeleteTeamClicked);
    screen.finish();
}

TeamsScreen::~TeamsScreen() {
    // The form is a window of its own; it must not outlive the screen it reports to, nor
    // leave the main window disabled behind it.
    if (m_form) {
        // With the connection cut, a form closing from here on cannot call teamFormClosed on a
        // screen being destroyed.
        disconnect(m_form, nullptr, this, nullptr);
        // A main window already closed is being torn down: leave it alone.
        if (QWidget* main = window(); main != this && !main->isHidden())
            main->setEnabled(true);
        m_form->deleteLater();
    }
}

TeamForm* TeamsScreen::teamForm() const {
    return m_form;
}

void TeamsScreen::refreshList() {
    const Teams::List teams = Teams::byName();
    // Clearing and refilling would otherwise send selection changes to onTeamSelected while the
    // list is half built.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    if (!teams.ok()) {
        m_selectedTeam = -1;
        Messages::tellFailure(this, "teams", "read", teams.message());
        return;
    }
    QListWidgetItem* selected = nullptr;
    for (const Teams::Team& team : teams.teams) {
        auto* item = new QListWidgetItem(team.caption());
        item->setData(Qt::UserRole, team.code);
        m_list->addItem(item);
        if (!selected && m_selectedTeam >= 0 && team.code == m_selectedTeam)
            selected = item;
    }
    if (selected) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    } else {
        // A team no longer listed cannot stay the one that Edit and Delete act on.
        m_selectedTeam = -1;
    }
}

void TeamsScreen::onTeamSelected() {
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    // An emptied selection leaves the remembered team as it is; onAddTeamClicked therefore resets
    // it by hand.
    if (!items.isEmpty())
        m_selectedTeam = items.first()->data(Qt::UserRole).toInt();
}

void TeamsScreen::showTeamForm(TeamForm* form) {
    m_form = form;
    connect(form, &TeamForm::closed, this, &TeamsScreen::teamFormClosed);
    // The form has no parent, so disabling the screen's window does not disable the form with it.
    window()->setEnabled(false);
    form->show();
}

void TeamsScreen::onAddTeamClicked() {
    // With the selection forgotten, the refresh after the form closes selects nothing, rather than
    // the team chosen before.
    m_selectedTeam = -1;
    {
        const QSignalBlocker quiet(m_list);
        m_list->clearSelection();
    }
    showTeamForm(new TeamForm);
}

void TeamsScreen::onEditTeamClicked() {
    if (m_selectedTeam == -1) {
        Messages::tell(this, "Edit Error", "You must select a team before you can edit it");
        return;
    }
    // The row is read afresh, since the team may have changed or gone since the list was filled.
    const TeamForm::Stored stored = TeamForm::read(m_selectedTeam);
    if (!stored.ok()) {
        Messages::tellFailure(this, "team", "read", stored.result.message());
        return;
    }
    if (!stored.team) {
        Messages::tell(this, Messages::AppTitle, "The selected team no longer exists.");
        refreshList();
        return;
    }
    showTeamForm(new TeamForm(*stored.team));
}

void TeamsScreen::teamFormClosed() {
    // The window is enabled first, since a disabled widget cannot take the focus given below.
    window()->setEnabled(true);
    refreshList();
    m_list->setFocus(Qt::OtherFocusReason);
}

void TeamsScreen::onDeleteTeamClicked() {
    if (m_selectedTeam == -1) {
        Messages::tell(this, DeleteError, "You must select a team to Delete");
        return;
    }
    // One rider is enough to refuse the deletion, hence LIMIT 1.
    const Db::Read riders =
        Db::read("SELECT RiderNumber FROM TblPerson WHERE TeamCode = ? LIMIT 1", {m_selectedTeam});
    if (!riders.ok()) {
        Messages::tellFailure(this, "team's riders", "read", riders.message());
        return;
    }
    if (!riders.rows.isEmpty()) {
        Messages::tell(this, DeleteError,
                       "You cannot delete a team that currently has riders belonging to it");
        return;
    }
    if (!Confirm::askBeforeLoss(
            this, "You are about to delete the selected team and coaches assigned to it. "
                  "This action cannot be undone. Are you sure you want to continue?"))
        return;
    // After a failure the selection stays, so the same team can be tried again.
    if (!deleteTeam(m_selectedTeam))
        return;
    m_selectedTeam = -1;
    refreshList();
}

bool TeamsScreen::deleteTeam(int teamCode) {
    // The team and its coaches go together or not at all; its ring rows stay as they are.
    const Db::Result done = Db::inTransaction([&] {
        Db::Result r = Db::success();
        // The first statement that fails ends the loop, and its result goes back to inTransaction
        // as that of the whole.
        for (const char* sql :
             {"DELETE FROM TblTeam WHERE TeamCode = ?", "DELETE FROM TblCoach WHERE TeamCode = ?"})
            if (r = Db::exec(sql, {teamCode}); !r.ok)
                break;
        return r;
    });
    if (!done.ok)
        Messages::tellFailure(this, "team", "deleted", done.message());
    return done.ok;
}
