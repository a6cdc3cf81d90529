#include "registerActivities.h"

#include "app/Activities.h"
#include "app/FrmSettings.h"

void registerActivities() {
    Activities::registerWindow(Activities::Settings, [] { return new FrmSettings; });
}
