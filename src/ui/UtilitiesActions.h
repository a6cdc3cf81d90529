#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// What the Utilities window offers beside the export. The window is the export's; the
// roster import belongs to the roster, so the composition root hands it in here.
namespace UtilitiesActions {

// Runs when an import has written the season, so the window that asked shows the new rows.
using Imported = std::function<void()>;
// Runs the roster import above owner (asks for the file, shows what it would do).
using Action = std::function<void(QWidget* owner, Imported imported)>;

// Replaces what was registered; an empty action takes it away.
void registerRosterImport(Action action);
// The registered import, or null: the window offers no import without one.
const Action* rosterImport();

// The results pages belong to the web subsystem; the composition root hands in what the
// window offers of them.
struct ResultsActions {
    std::function<void(QWidget* owner)> saveSite; // "Save Results Site..."
    std::function<void(QWidget* owner)> share;    // "Share Results on the Network..."
    std::function<bool()> riderNames;             // the district's choice, remembered
    std::function<bool(bool on)> setRiderNames;   // false when it could not be remembered
    // What the window says of the pages (the address they are shared at, a rendering that
    // failed), now and whenever it changes while receiver lives.
    using Told = std::function<void(const QString& text)>;
    std::function<void(QObject* receiver, Told told)> watch;
};

void registerResultsActions(ResultsActions actions);
// The registered actions, or null: the window offers no results pages without them.
const ResultsActions* resultsActions();

} // namespace UtilitiesActions
