#pragma once

#include "ui/Activity.h"

class QWidget;

// The meet setup's report activity of the main window.
namespace MeetActivities {

// Activity 6: the judges cards of the meet for today's number of rings, previewed above
// owner; closing the preview runs closeStep, and cards that cannot be shown run it at once.
void judgesCards(int meet, QWidget* owner, Activities::CloseStep closeStep);

} // namespace MeetActivities
