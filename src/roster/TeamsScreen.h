#pragma once

#include "ui/ActivityScreen.h"

#include <QPointer>

class TeamForm;
class QListWidget;

// The Teams activity: every team in name order, with Add, Edit and Delete.
class TeamsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit TeamsScreen(QWidget* parent = nullptr);
    ~TeamsScreen() override;

    void becameActive() override { refreshList(); }

    // -1 when no team is selected.
    int selectedTeamCode() const { return m_selectedTeam; }
    // The open team form, or null.
    TeamForm* teamForm() const;

    // Re-reads the teams and selects the selected team again.
    void refreshList();

private:
    void onTeamSelected();
    void onAddTeamClicked();
    void onEditTeamClicked();
    void onDeleteTeamClicked();
    bool deleteTeam(int teamCode);

    // Shows the new form, application modal, and waits for it to close.
    void showTeamForm(TeamForm* form);
    void teamFormClosed();

    QListWidget* m_list = nullptr;
    int m_selectedTeam = -1;
    QPointer<TeamForm> m_form;
};
