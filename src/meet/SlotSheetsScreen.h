#pragma once

#include "ui/ActivityScreen.h"

class QComboBox;

// The Slot Sheets activity: the slot sheets of every team, or of the team typed or chosen
// in CbTeam, for the meet.
class SlotSheetsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit SlotSheetsScreen(QWidget* parent = nullptr);

    void setMeet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }

private:
    void fillTeams();
    void onAllClicked();
    void onSingleClicked();
    // The chosen team's name: the box's text when it is exactly one of the items, else none.
    QString chosenTeam() const;

    int m_meet = 0;
    QComboBox* m_team = nullptr;
};
