/*
 * Ties activities 1 to 3 and Settings to functions that create their screens or window;
 * registering builds none of them, and each call makes a new one.
 */
#include "registerActivities.h"

#include "app/Activities.h"
#include "app/FrmSettings.h"
#include "roster/FrmCoachMgmt.h"
#include "roster/FrmRiderMgmt.h"
#include "roster/FrmTeamMgmt.h"

void registerActivities() {
    Activities::registerScreen(1, [](QWidget* host) { return new FrmTeamMgmt(host); });
    Activities::registerScreen(2, [](QWidget* host) { return new FrmCoachMgmt(host); });
    Activities::registerScreen(3, [](QWidget* host) { return new FrmRiderMgmt(host); });
    Activities::registerWindow(Activities::Settings, [] { return new FrmSettings; });
}
