#pragma once

#include <functional>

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

} // namespace UtilitiesActions
