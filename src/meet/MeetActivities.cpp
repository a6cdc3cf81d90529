/*
 * Builds the judges cards sheet from the meet, the current ring count and the district number, and
 * previews it.
 */
#include "meet/MeetActivities.h"

#include "data/Globals.h"
#include "data/Rings.h"
#include "meet/JudgesCardsSheet.h"

namespace MeetActivities {

void judgesCards(int meet, QWidget* owner, Activities::CloseStep closeStep) {
    JudgesCardsSheet(meet, Rings::current(), Global::districtNumber)
        .previewOrClose(owner, closeStep);
}

} // namespace MeetActivities
