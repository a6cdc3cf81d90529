#include "results/ResultsActivities.h"

#include "app/Messages.h"
#include "results/RptIndividualResults.h"
#include "results/RptOverallStandings.h"
#include "results/RptTeamStandings.h"

namespace ResultsActivities {

void meetStandings(int meet, QWidget* owner, Activities::CloseStep closeStep) {
    RptTeamStandings sheet(meet);
    sheet.previewOrClose(owner, closeStep, [&] {
        if (sheet.noPlacings())
            Messages::tell(owner, Messages::AppTitle, RptTeamStandings::noPlacingsText(meet),
                           Messages::Icon::Exclamation);
    });
}

void riderResults(int, QWidget* owner, Activities::CloseStep closeStep) {
    RptIndividualResults().previewOrClose(owner, closeStep);
}

void overallStandings(int, QWidget* owner, Activities::CloseStep closeStep) {
    RptOverallStandings().previewOrClose(owner, closeStep);
}

} // namespace ResultsActivities
