#include "CompositionRoot.h"

#include "app/Activities.h"
#include "app/FrmSettings.h"
#include "roster/FrmCoachMgmt.h"
#include "roster/FrmRiderMgmt.h"
#include "roster/FrmTeamMgmt.h"

namespace CompositionRoot {

// One line per activity, in the order of the menu.
void registerActivities() {
    using namespace Activities;
    registerScreen(Teams, [](QWidget* host) { return new FrmTeamMgmt(host); });
    registerScreen(Coaches, [](QWidget* host) { return new FrmCoachMgmt(host); });
    registerScreen(Riders, [](QWidget* host) { return new FrmRiderMgmt(host); });
    registerWindow(Settings,
                   [](ReturnStep returned) { return new FrmSettings(std::move(returned)); });
}

} // namespace CompositionRoot
