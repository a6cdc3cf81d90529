#include "registerActivities.h"

void registerActivities() {}
