// The sheets out of date and the results state over the largest season with a trail of 5,000
// placing changes: every results sheet noted before the trail was written (so each is out of
// date and counts every change since), the list the Reports sub-menu shows, and the state
// each results sheet reads. Prints the median and the slowest of each step in milliseconds;
// the list with its ratio to its floor, the trail rows after the oldest sheet's position read
// once and nothing counted; the list again with the sheets made at five positions along the
// trail.
//   bench_sheets_made [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"
#include "standings/ResultsStatus.h"
#include "standings/SheetsMade.h"

#include <cstdio>

namespace {

bool noteEverySheet() {
    using SheetsMade::Sheet;
    const int at = SheetsMade::trailPosition().changeNumber;
    bool ok = true;
    for (int meet = 1; meet <= 3; ++meet)
        ok = ok && SheetsMade::note(Sheet::TeamStandings, meet, at, Report::Output::Print).ok;
    ok = ok && SheetsMade::note(Sheet::RiderResults, 0, at, Report::Output::Pdf).ok;
    return ok && SheetsMade::note(Sheet::OverallStandings, 0, at, Report::Output::Csv).ok;
}

// Notes the five sheets at five positions along the trail, the oldest a sixth of the way.
bool noteAlongTheTrail(int last) {
    using SheetsMade::Sheet;
    bool ok = true;
    for (int meet = 1; meet <= 3; ++meet)
        ok =
            ok &&
            SheetsMade::note(Sheet::TeamStandings, meet, last * meet / 6, Report::Output::Print).ok;
    ok = ok && SheetsMade::note(Sheet::RiderResults, 0, last * 4 / 6, Report::Output::Pdf).ok;
    return ok && SheetsMade::note(Sheet::OverallStandings, 0, last * 5 / 6, Report::Output::Csv).ok;
}

struct Listed {
    int sheets = 0;
    int changes = 0; // of the newest making
};

// Times the list against its floor, the plainest way to the rows it needs: every trail row
// after the oldest sheet's position, read once and nothing counted.
Listed timeList(const StepTimer& timer, const QString& name, int oldest) {
    Listed out;
    int floorRows = 0;
    timer.time(
        {name,
         [&] {
             const SheetsMade::List late = SheetsMade::outOfDate();
             StepTimer::require(late.ok(), "the list was not read: " + late.result.message());
             out.sheets = int(late.sheets.size());
             out.changes = out.sheets ? late.sheets.last().changes : -1;
         }},
        {"  floor: the trail after the oldest, read", [&] {
             const Db::Read read =
                 Db::read("SELECT ChangeNumber, Week, Ring, ClassNumber, Place, RiderBefore, "
                          "RiderAfter, Action FROM TblPlacingChange WHERE ChangeNumber > ? "
                          "ORDER BY ChangeNumber",
                          {oldest});
             StepTimer::require(read.ok(), "the trail was not read: " + read.message());
             floorRows = int(read.rows.size());
         }});
    std::printf("  (%d trail rows read by the floor)\n", floorRows);
    return out;
}

int runBenchmark(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    const int position = SheetsMade::trailPosition().changeNumber;
    StepTimer::require(noteEverySheet() && LargeSeason::addTrail(5000),
                       "the sheets made or the trail could not be written");
    int toCheck = 0;
    const QList<StepTimer::Step> steps = {
        {"Sheets made: note one (replace)",
         [] {
             StepTimer::require(
                 SheetsMade::note(SheetsMade::Sheet::TeamStandings, 2, 0, Report::Output::Pdf).ok,
                 "a note failed");
         }},
        {"Results state of meet 2", [] { ResultsStatus::ofMeet(2); }},
        {"Results state of the season",
         [&] { toCheck = ResultsStatus::ofSeason().classesToCheck; }},
    };
    std::printf("%d teams, %d riders, %d entries, %d placings, %d trail rows; %d runs each\n",
                counts.teams, counts.riders, counts.entries, counts.placings,
                LargeSeason::trailRows(), runs);
    const StepTimer timer(runs, 44, false);
    const Listed made = timeList(timer, "Sheets out of date: the list", position);
    const int last = SheetsMade::trailPosition().changeNumber;
    StepTimer::require(noteAlongTheTrail(last), "the sheets made could not be written");
    const Listed along = timeList(timer, "Sheets out of date: made along the trail", last / 6);
    for (const StepTimer::Step& step : steps)
        timer.time(step);
    std::printf("listed %d sheets out of date (overall standings: %d changes since), %d when "
                "made along the trail (overall standings: %d); %d classes to check in the "
                "season\n",
                made.sheets, made.changes, along.sheets, along.changes, toCheck);
    return made.sheets == 5 && along.sheets == 5 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] { return runBenchmark(argc, argv); });
}
