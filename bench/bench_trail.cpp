// Undo and the check against the judge's card over the largest season with a trail of 5,000
// placing changes: the question undo asks, the undo itself, a matching and a differing card,
// the class states of the placings screen and the trail Show Changes lists. Prints the median
// and the slowest of each step in milliseconds.
//   bench_trail [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "booth/ClassPlacings.h"
#include "data/PlacingTrail.h"

#include <cstdio>

namespace {

void say(bool ok, const char* what) {
    if (!ok)
        std::fprintf(stderr, "%s failed\n", what);
}

ClassPlacings::Picks stored(int ring, int classNumber, int meet) {
    const PlacingTrail::Placed placed = PlacingTrail::readPlaced({meet, ring, classNumber});
    say(placed.ok(), "reading the placings");
    return placed.riders;
}

// The stored riders moved one place up, saved: something for undo to put back.
void saveMoved(int ring, int classNumber, int meet) {
    const ClassPlacings::Picks now = stored(ring, classNumber, meet);
    ClassPlacings::Picks moved;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        moved[i] = now[(i + 1) % ClassPlacings::Places];
    say(ClassPlacings::save(ring, classNumber, meet, moved).ok, "a save");
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    if (!LargeSeason::addTrail(5000)) {
        std::fprintf(stderr, "the trail could not be written\n");
        return 1;
    }
    const int ring = 1, classNumber = 15, meet = 2;
    ClassPlacings::Picks card;
    ClassPlacings::Picks wrongCard;
    const QList<StepTimer::Step> steps = {
        {"Undo: plan the question", [&] { ClassPlacings::planUndo(ring, classNumber, meet); },
         [&] { saveMoved(ring, classNumber, meet); }},
        {"Undo: ask's plan and put back",
         [&] {
             const ClassPlacings::UndoPlan plan = ClassPlacings::planUndo(ring, classNumber, meet);
             say(ClassPlacings::undo(ring, classNumber, meet, plan.lastNumber).done ==
                     ClassPlacings::UndoDone::PutBack,
                 "an undo");
         },
         [&] { saveMoved(ring, classNumber, meet); }},
        {"Check: matching card",
         [&] {
             say(ClassPlacings::checkCard(ring, classNumber, meet, card).done ==
                     ClassPlacings::CheckDone::Checked,
                 "a check");
         },
         [&] {
             saveMoved(ring, classNumber, meet);
             card = stored(ring, classNumber, meet);
         }},
        {"Check: card that differs",
         [&] {
             say(ClassPlacings::checkCard(ring, classNumber, meet, wrongCard).done ==
                     ClassPlacings::CheckDone::Differs,
                 "a differing check");
         },
         [&] {
             wrongCard = stored(ring, classNumber, meet);
             std::swap(wrongCard[0], wrongCard[1]);
         }},
        {"Placings screen: states of the meet's classes",
         [&] { say(PlacingTrail::states(meet).ok(), "the states"); }},
        {"Show Changes: the trail of one class",
         [&] {
             say(PlacingTrail::read({meet, ring, classNumber}).ok(), "the trail");
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d placings, %d trail rows; %d runs each\n",
                counts.teams, counts.riders, counts.entries, counts.placings,
                LargeSeason::trailRows(), runs);
    const StepTimer timer(runs, 52);
    for (const StepTimer::Step& step : steps)
        timer.time(step);
    std::printf("trail rows at the end: %d\n", LargeSeason::trailRows());
    return 0;
}
