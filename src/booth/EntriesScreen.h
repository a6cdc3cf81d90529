#pragma once

#include "ui/ActivityScreen.h"

#include <QPointer>
#include <QVector>

class QComboBox;
class EntryGridWindow;

// The team picker of the entry booth: the operator chooses a team and the entry grid opens
// for its riders at the current meet. The picker and the main window stay disabled until
// the grid has gone, however it goes.
class EntriesScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit EntriesScreen(QWidget* parent = nullptr);
    ~EntriesScreen() override;

    void setMeet(int meet) override { m_meet = meet; }
    int meet() const { return m_meet; }
    // The grid opened by Add Entries while it is open, else null.
    EntryGridWindow* grid() const;

private:
    void loadTeams();
    void onSubmitClicked();
    void openGrid(int teamCode);

    int m_meet = 0;
    QComboBox* m_team = nullptr;
    QVector<int> m_teamCodes; // by the position of the team's item
    QPointer<EntryGridWindow> m_grid;
};
