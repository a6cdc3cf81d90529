#pragma once

#include "app/ActivityScreen.h"

#include <QPointer>

class FrmTeam;
class QListWidget;

// The Teams activity: every team in name order, with Add, Edit and Delete.
class FrmTeamMgmt : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmTeamMgmt(QWidget* parent = nullptr);
    ~FrmTeamMgmt() override;

    void becameActive() override { refreshList(); }

    // -1 when no team is selected.
    int selectedTeamCode() const { return m_selectedTeam; }
    // The open team form, or null.
    FrmTeam* teamForm() const;

    // Re-reads the teams and selects the selected team again.
    void refreshList();

private:
    void LbTeam_Click();
    void CmdAddTeam_Click();
    void CmdEditTeam_Click();
    void CmdDeleteTeam_Click();
    bool deleteTeam(int teamCode);

    FrmTeam* openForm();
    void teamFormClosed();

    QListWidget* m_list = nullptr;
    int m_selectedTeam = -1;
    QPointer<FrmTeam> m_form;
};
