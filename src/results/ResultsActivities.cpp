/*
 * Opens the results sheets through previewOrClose(), so the activity's close step runs even when a
 * sheet cannot be shown.
 */
#include "results/ResultsActivities.h"

#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "ui/Messages.h"

namespace ResultsActivities {

void meetStandings(int meet, QWidget* owner, Activities::CloseStep closeStep) {
    TeamStandingsSheet sheet(meet);
    // noPlacings() is asked inside the step, once the sheet has been built. Capturing by reference
    // works because the step runs before previewOrClose() returns.
    sheet.previewOrClose(owner, closeStep, [&] {
        if (sheet.noPlacings())
            Messages::tell(owner, Messages::AppTitle, TeamStandingsSheet::noPlacingsText(meet),
                           Messages::Icon::Exclamation);
    });
}

void riderResults(int, QWidget* owner, Activities::CloseStep closeStep) {
    RiderResultsSheet().previewOrClose(owner, closeStep);
}

void overallStandings(int, QWidget* owner, Activities::CloseStep closeStep) {
    OverallStandingsSheet().previewOrClose(owner, closeStep);
}

} // namespace ResultsActivities
