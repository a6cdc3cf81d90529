// The results over the largest season (300 teams, 999 riders, 4 rings, 3 meets, about
// 51,000 entries, 1,632 placings): each builder alone, then each sheet read, laid out and
// written as PDF; prints the median and the slowest of each step in milliseconds.
//   bench_results [runs]
#include "BenchSession.h"
#include "SheetPdf.h"
#include "StepTimer.h"

#include "report/Report.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "standings/MeetStandings.h"
#include "standings/OverallStandings.h"

#include <QDir>
#include <cstdio>
#include <functional>

namespace {

// A step whose action tells whether it succeeded. The loop in main wraps it into the timer's own
// kind of step, whose action returns nothing.
struct Step {
    const char* name;
    std::function<bool()> run;
};

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(11);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    const QDir out(session.folder());

    // One place for each sheet, in the order meet standings, rider results, overall standings.
    // Each run overwrites its place, and the last line prints them.
    int pages[3] = {0, 0, 0};
    // The two builders count as failed when they give no rows, so that a season without standings
    // is not timed as if it had been computed.
    const QList<Step> steps = {
        {"Build_Meet_Standings(2)",
         [] { return MeetStandings::buildMeetStandings(2).rows.size() > 0; }},
        {"Build_Overall_Standings()",
         [] { return OverallStandings::buildOverallStandings().rows.size() > 0; }},
        {"RptTeam command: open (three levels)",
         [] {
             // A reference to a command that outlives the step, so it is closed again before the
             // next run opens it. The result is taken before the close.
             ReportCommand& cmd = RiderResultsSheet::command();
             const bool ok = cmd.open().ok;
             cmd.close();
             return ok;
         }},
        {"Meet standings: read, lay out, write PDF",
         [&] {
             TeamStandingsSheet sheet(2);
             return SheetPdf::write(sheet, out.filePath("standings.pdf"), &pages[0]);
         }},
        {"Rider results: read, lay out, write PDF",
         [&] {
             RiderResultsSheet sheet;
             return SheetPdf::write(sheet, out.filePath("results.pdf"), &pages[1]);
         }},
        {"Overall standings: read, lay out, write PDF",
         [&] {
             OverallStandingsSheet sheet;
             return SheetPdf::write(sheet, out.filePath("overall.pdf"), &pages[2]);
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d placings; %d runs each\n", counts.teams,
                counts.riders, counts.entries, counts.placings, runs);
    const StepTimer timer(runs, 48, false);
    for (const Step& step : steps) {
        // Stays true once a run has failed, and the test then skips the step's work: if run 3 of
        // 11 fails, runs 4 to 11 do nothing. The flag is looked at after the timer returns, and
        // the program ends there with 1.
        bool failed = false;
        timer.time({step.name, [&] { failed = failed || !step.run(); }});
        if (failed) {
            std::fprintf(stderr, "%s failed\n", step.name);
            return 1;
        }
    }
    std::printf("pages: meet standings %d, rider results %d, overall standings %d\n", pages[0],
                pages[1], pages[2]);
    return 0;
}
