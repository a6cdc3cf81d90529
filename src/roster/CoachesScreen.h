#pragma once

#include "ui/ActivityScreen.h"

class CoachForm;
class QComboBox;
class QLabel;
class QListWidget;

// The Coaches activity: the coaches of a chosen team, with Add, Edit, Delete and the
// complete coach list.
class CoachesScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit CoachesScreen(QWidget* parent = nullptr);

    void becameActive() override { refresh(); }

    int selectedTeamCode() const { return m_selectedTeam; }
    int selectedCoachCode() const { return m_selectedCoach; }

    // Re-reads the teams, chooses the chosen team again and refills its coaches.
    void refresh();
    void fillCoachList();

private:
    void onTeamChosen(int index);
    void onCoachesSelected();
    void onAddCoachClicked();
    void onEditCoachClicked();
    void onDeleteCoachClicked();
    void onCoachReportClicked();
    void showCoachForm(CoachForm* form);
    void coachFormClosed();

    QComboBox* m_team = nullptr;
    QLabel* m_currentTeam = nullptr;
    QListWidget* m_coaches = nullptr;
    int m_selectedTeam = -1;
    int m_selectedCoach = -1;
};
