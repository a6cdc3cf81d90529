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

// A step whose work failed stops the benchmark rather than be timed.
void say(bool ok, const char* what) {
    StepTimer::require(ok, QString("%1 failed").arg(what));
}

ClassPlacings::Picks stored(const ClassInRing& key) {
    const PlacingTrail::Placed placed = PlacingTrail::readPlaced(key);
    say(placed.ok(), "reading the placings");
    return placed.riders;
}

// The stored riders moved one place up, saved: something for undo to put back.
void saveMoved(const ClassInRing& key) {
    const ClassPlacings::Picks now = stored(key);
    ClassPlacings::Picks moved;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        moved[i] = now[(i + 1) % ClassPlacings::Places];
    say(ClassPlacings::save(key, moved).ok, "a save");
}

} // namespace

static int runBenchmark(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    if (!LargeSeason::addTrail(5000)) {
        std::fprintf(stderr, "the trail could not be written\n");
        return 1;
    }
    const ClassInRing key{.meet = 2, .ring = 1, .classNumber = 15};
    ClassPlacings::Picks card;
    ClassPlacings::Picks wrongCard;
    const QList<StepTimer::Step> steps = {
        {"Undo: plan the question", [&] { ClassPlacings::planUndo(key); }, [&] { saveMoved(key); }},
        {"Undo: ask's plan and put back",
         [&] {
             const ClassPlacings::UndoPlan plan = ClassPlacings::planUndo(key);
             say(ClassPlacings::undo(key, plan.lastNumber).done == ClassPlacings::UndoDone::PutBack,
                 "an undo");
         },
         [&] { saveMoved(key); }},
        {"Check: matching card",
         [&] {
             say(ClassPlacings::checkCard(key, card).done == ClassPlacings::CheckDone::Checked,
                 "a check");
         },
         [&] {
             saveMoved(key);
             card = stored(key);
         }},
        {"Check: card that differs",
         [&] {
             say(ClassPlacings::checkCard(key, wrongCard).done == ClassPlacings::CheckDone::Differs,
                 "a differing check");
         },
         [&] {
             wrongCard = stored(key);
             std::swap(wrongCard[0], wrongCard[1]);
         }},
        {"Placings screen: states of the meet's classes",
         [&] { say(PlacingTrail::stages(key.meet).ok(), "the states"); }},
        {"Show Changes: the trail of one class",
         [&] { say(PlacingTrail::read(key).ok(), "the trail"); }},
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

int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] { return runBenchmark(argc, argv); });
}
