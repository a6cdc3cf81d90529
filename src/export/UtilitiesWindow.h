#pragma once

#include "ui/Activity.h"
#include "ui/WheelSteps.h"
#include "ui/Window.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

// The Utilities window, titled "Data Export Utility": a tick list of every team in division and
// name order, ten rows shown at a time, and Export, which asks for a folder and writes the ticked
// teams with their coaches and riders into the district's export file there. A window of its own:
// the main window is disabled while it is open and taken back by the return step when it closes.
class UtilitiesWindow : public Window {
    Q_OBJECT
public:
    explicit UtilitiesWindow(Activities::ReturnStep returned = {}, QWidget* parent = nullptr);

    // The window's size in twips.
    static constexpr int WidthTwips = 8400;
    static constexpr int HeightTwips = 7500;

    int teamCount() const { return int(m_rows.size()); }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    struct ListRow {
        int teamCode = 0;
        QLabel* label = nullptr;
        QCheckBox* tick = nullptr;
    };

    void buildWindow();
    void loadTeams();
    void addRow(int i, int teamCode, const QString& caption);
    void scrollTeams(int value);
    void place(int i, int value);
    void onExportClicked();
    void onCancelClicked();
    void onBackUpSeasonClicked();
    void onRestoreSeasonClicked();
    // After a restore: the list shows the season's teams as they now are.
    void reloadTeams();
    QList<int> tickedTeams() const;

    QList<ListRow> m_rows; // list number i at index i - 1
    QScrollBar* m_scroll = nullptr;
    WheelSteps m_wheel;
    QPushButton* m_export = nullptr;
    int m_scrollValue = 0;
};
