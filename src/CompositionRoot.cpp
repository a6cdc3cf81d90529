/*
 * Connects the program's screens, reports and windows to the Activities table.
 * registerActivities() is the single entry: it ends by calling registerResultsPages(), which in
 * turn calls registerStewardDesk(). Screens and windows are passed as lambdas, so none is built
 * until the main window opens it. Running it a second time without Activities::clear() in between
 * throws std::logic_error at the first activity.
 */
#include "CompositionRoot.h"

#include "app/Activities.h"
#include "app/SettingsWindow.h"
#include "booth/ClassPlacings.h"
#include "booth/ClassSheetsScreen.h"
#include "booth/EntriesScreen.h"
#include "booth/PlacingsScreen.h"
#include "data/Db.h"
#include "data/StationSends.h"
#include "export/UtilitiesWindow.h"
#include "meet/MeetActivities.h"
#include "meet/RingAssignmentsScreen.h"
#include "meet/SlotSheetsScreen.h"
#include "results/OutOfDateSheetsScreen.h"
#include "results/ResultsActivities.h"
#include "roster/CoachesScreen.h"
#include "roster/RidersScreen.h"
#include "roster/RosterImportWindow.h"
#include "roster/TeamsScreen.h"
#include "ui/UtilitiesActions.h"
#include "web/ResultsSharing.h"
#include "web/WebSettings.h"

namespace CompositionRoot {

// One line per activity, in the order of the menu.
void registerActivities() {
    using namespace Activities;
    registerScreen(Id::Teams, [](QWidget* host) { return new TeamsScreen(host); });
    registerScreen(Id::Coaches, [](QWidget* host) { return new CoachesScreen(host); });
    registerScreen(Id::Riders, [](QWidget* host) { return new RidersScreen(host); });
    registerScreen(Id::RingAssignments,
                   [](QWidget* host) { return new RingAssignmentsScreen(host); });
    registerScreen(Id::SlotSheets, [](QWidget* host) { return new SlotSheetsScreen(host); });
    // Called with the current meet's number, because the table marks this report as built for a
    // meet.
    registerReport(Id::JudgesCards, MeetActivities::judgesCards);
    registerScreen(Id::RiderEntries, [](QWidget* host) { return new EntriesScreen(host); });
    registerScreen(Id::ClassSheets, [](QWidget* host) { return new ClassSheetsScreen(host); });
    registerScreen(Id::Placings, [](QWidget* host) { return new PlacingsScreen(host); });
    registerReport(Id::MeetStandings, ResultsActivities::meetStandings);
    // Needs no meet: its traits leave reportForMeet false, so the main window passes 0.
    registerReport(Id::RiderResults, ResultsActivities::riderResults);
    registerReport(Id::OverallStandings, ResultsActivities::overallStandings);
    // 4 is a sub-menu here, not an activity; activity 4 is Ring Assignments.
    registerMenuPanel(4, [](QWidget* host) { return new OutOfDateSheetsScreen(host); });
    // Windows get no host, unlike screens, but a step through which they give the main window
    // back.
    registerWindow(Id::Settings,
                   [](ReturnStep returned) { return new SettingsWindow(std::move(returned)); });
    registerWindow(Id::Utilities,
                   [](ReturnStep returned) { return new UtilitiesWindow(std::move(returned)); });
    UtilitiesActions::registerRosterImport([](QWidget* owner, UtilitiesActions::Imported imported) {
        RosterImportWindow::start(owner, std::move(imported));
    });
    registerResultsPages();
}

void registerStewardDesk() {
    // A phone's places are saved under the booth's own rules.
    StationSends::setSave(ClassPlacings::saveSent);
}

void registerResultsPages() {
    // Every committed write to the season reaches the results board from here.
    Db::setSeasonChanged(ResultsSharing::seasonChanged);
    // Filled in field order: first what the link opens, then the question asked before closing,
    // where false keeps the program running.
    Activities::registerShowDay({ResultsSharing::present, ResultsSharing::mayClose});
    registerStewardDesk();
}

} // namespace CompositionRoot
