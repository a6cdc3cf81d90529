#pragma once

#include "meet/RingGridLayout.h"
#include "ui/WheelSteps.h"
#include "ui/Window.h"

#include <QVector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The ring grid: a row per team, a column per ring, one ring chosen per team with option
// buttons; Submit replaces the meet's ring assignments. Ten rows show at a time.
class RingGridWindow : public Window {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 8400;
    static constexpr int HeightTwips = 7050;

    // The grid of the meet with its stored assignments marked. The meet stays the grid's for
    // as long as it is open.
    explicit RingGridWindow(int meet, QWidget* owner = nullptr);

    int meet() const { return m_meet; }
    int rings() const { return m_layout.rings; }
    int teamCount() const { return int(m_teams.size()); }
    // The ring chosen for team row t (from 1), 0 for none.
    int chosenRing(int row) const { return m_chosen.value(row - 1); }
    const RingGridLayout::Layout& gridLayout() const { return m_layout; }

protected:
    // The wheel and Page Up/Down over the rows move the scroll bar, as over any list.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Team {
        int code = 0;
        QString caption;
    };

    void buildRingGrid();
    void loadRingAssignments();
    void scrollTeamRows();
    void onSubmitClicked();
    void placeRows();
    int labelWidth() const; // the team labels' width in twips
    void buildRow(int row);
    // False (and the user told) when the teams or the stored assignments cannot be read:
    // the grid then cannot be saved, or it would wipe what it never showed.
    bool readTeams();
    void refuseSaving(const QString& what, const QString& detail);

    void buildControls();

    int m_meet = 0;
    QVector<Team> m_teams;
    QVector<int> m_chosen; // the model: ring per team row, 0 none; hidden rows keep theirs
    RingGridLayout::Layout m_layout;

    QLabel* m_weekNum = nullptr;
    QScrollBar* m_scroll = nullptr;
    WheelSteps m_wheel;
    QPushButton* m_submit = nullptr;
    QVector<QLabel*> m_teamLabels;
    QVector<QWidget*> m_frames;
    QVector<QRadioButton*> m_buttons; // (row - 1) * rings + ring - 1
};
