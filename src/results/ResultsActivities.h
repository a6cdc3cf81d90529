#pragma once

#include "ui/Activity.h"

class QWidget;

// The three results activities of the main window: each builds its sheet afresh from the
// database and previews it above owner; closing the preview runs closeStep (the activity
// closes), and a sheet that cannot be shown runs it at once.
namespace ResultsActivities {

// Activity 10, for the current meet. A meet without placings is told first, then its sheet
// is shown with the page header alone.
void meetStandings(int meet, QWidget* owner, Activities::CloseStep closeStep);
// Activity 11, the whole season.
void riderResults(int meet, QWidget* owner, Activities::CloseStep closeStep);
// Activity 12, the whole season.
void overallStandings(int meet, QWidget* owner, Activities::CloseStep closeStep);

} // namespace ResultsActivities
