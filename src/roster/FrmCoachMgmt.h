#pragma once

#include "app/ActivityScreen.h"

class FrmCoach;
class QComboBox;
class QLabel;
class QListWidget;

// The Coaches activity: the coaches of a chosen team, with Add, Edit, Delete and the
// complete coach list.
class FrmCoachMgmt : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmCoachMgmt(QWidget* parent = nullptr);

    void becameActive() override { refresh(); }

    int selectedTeamCode() const { return m_selectedTeam; }
    int selectedCoachCode() const { return m_selectedCoach; }

    // Re-reads the teams, chooses the chosen team again and refills its coaches.
    void refresh();
    void Fill_Coach_List();

private:
    void CbTeam_Click(int index);
    void LbCoaches_Click();
    void CmdAddCoach_Click();
    void CmdEditCoach_Click();
    void CmdDeleteCoach_Click();
    void CmdCoachReport_Click();
    void showCoachForm(FrmCoach* form);
    void coachFormClosed();

    QComboBox* m_team = nullptr;
    QLabel* m_currentTeam = nullptr;
    QListWidget* m_coaches = nullptr;
    int m_selectedTeam = -1;
    int m_selectedCoach = -1;
};
