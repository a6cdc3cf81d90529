#include "meet/MeetActivities.h"

#include "app/Globals.h"
#include "meet/Rings.h"
#include "meet/RptJudgesCards.h"

namespace MeetActivities {

void judgesCards(int meet, QWidget* owner, Activities::CloseStep closeStep) {
    RptJudgesCards(meet, Rings::current(), Global::DistrictNum).previewOrClose(owner, closeStep);
}

} // namespace MeetActivities
