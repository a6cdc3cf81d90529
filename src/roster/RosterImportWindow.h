#pragma once

#include "roster/RosterImport.h"
#include "ui/Window.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Import Roster": what importing a chosen CSV file would do, before anything is written:
// the teams and riders it adds, the riders it changes (old beside new) and the lines it
// refuses with their reasons. Riders whose numbers still carry a former rider's entries,
// relay pairings or placings stand apart and are added only when the user ticks that they
// take them; otherwise they are refused. "Save as Text..." keeps the preview as a text file;
// "Import" writes all the accepted rows in one transaction; "Cancel" writes nothing.
class RosterImportWindow : public Window {
    Q_OBJECT
public:
    // Asks for the file and shows what it would do above owner. A file that cannot be
    // imported is told and nothing opens; null then and on cancel.
    // imported runs once the rows are written.
    static RosterImportWindow* start(QWidget* owner, std::function<void()> imported = {});

    RosterImportWindow(RosterImport::Plan plan, const QString& path, QWidget* owner = nullptr,
                       std::function<void()> imported = {});

    const RosterImport::Plan& plan() const { return m_plan; }

    // Writes the plan; on success tells what was done and closes, on failure tells why and
    // stays open with nothing written.
    void onImportClicked();
    // Writes the preview as a text file where the user chooses.
    void onSavePreviewClicked();

private:
    QTableWidget* addTable(const QString& name, const QString& tab, const QStringList& headings,
                           int rows);
    void fillTeams();
    void fillAdded();
    void fillChanged();
    void fillRefused();
    void fillCarrying();
    // The plan as Import would write it: the carrying lines taken or refused as ticked.
    RosterImport::Plan planToWrite() const;
    void updateImport();

    RosterImport::Plan m_plan;
    QString m_path;
    std::function<void()> m_imported;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_import = nullptr;
    QCheckBox* m_takeRecords = nullptr; // only when numbers still carry a former rider's rows
};
