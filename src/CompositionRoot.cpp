#include "CompositionRoot.h"

#include "app/Activities.h"
#include "app/FrmSettings.h"
#include "app/Utilities.h"
#include "booth/FrmClassSheets.h"
#include "booth/FrmEntries.h"
#include "booth/FrmPlacings.h"
#include "export/FrmDataExport.h"
#include "meet/FrmRingAssign.h"
#include "meet/FrmSlotSheets.h"
#include "meet/MeetActivities.h"
#include "results/ResultsActivities.h"
#include "roster/FrmCoachMgmt.h"
#include "roster/FrmRiderMgmt.h"
#include "roster/FrmRosterImport.h"
#include "roster/FrmTeamMgmt.h"

namespace CompositionRoot {

// One line per activity, in the order of the menu.
void registerActivities() {
    using namespace Activities;
    registerScreen(Teams, [](QWidget* host) { return new FrmTeamMgmt(host); });
    registerScreen(Coaches, [](QWidget* host) { return new FrmCoachMgmt(host); });
    registerScreen(Riders, [](QWidget* host) { return new FrmRiderMgmt(host); });
    registerScreen(RingAssignments, [](QWidget* host) { return new FrmRingAssign(host); });
    registerScreen(SlotSheets, [](QWidget* host) { return new FrmSlotSheets(host); });
    registerReport(JudgesCards, MeetActivities::judgesCards);
    registerScreen(RiderEntries, [](QWidget* host) { return new FrmEntries(host); });
    registerScreen(ClassSheets, [](QWidget* host) { return new FrmClassSheets(host); });
    registerScreen(Placings, [](QWidget* host) { return new FrmPlacings(host); });
    registerReport(MeetStandings, ResultsActivities::meetStandings);
    registerReport(RiderResults, ResultsActivities::riderResults);
    registerReport(OverallStandings, ResultsActivities::overallStandings);
    registerWindow(Settings,
                   [](ReturnStep returned) { return new FrmSettings(std::move(returned)); });
    registerWindow(DataExport,
                   [](ReturnStep returned) { return new FrmDataExport(std::move(returned)); });
    Utilities::registerRosterImport([](QWidget* owner, Utilities::Imported imported) {
        FrmRosterImport::start(owner, std::move(imported));
    });
}

} // namespace CompositionRoot
