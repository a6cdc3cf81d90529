// Builds the largest season the tables allow and prints what it holds and how long the
// seeding took; the other benchmarks start from the same season.
//   bench_season
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    // The class heading images are drawn with the application's palette and fonts.
    BenchSession session(argc, argv);
    LargeSeason::Counts counts;
    double ms = 0;
    const bool built = session.openSeason([&] {
        bool seeded = false;
        ms = StepTimer::once([&] { seeded = LargeSeason::seed({}, &counts); });
        return seeded;
    });
    if (!built)
        return 1;
    const Db::Read check = Db::read("SELECT (SELECT count(*) FROM TblEntry) AS Entries, "
                                    "(SELECT count(*) FROM TblPlacing) AS Placings");
    std::printf("teams %d, riders %d, entries %d (stored %d), relay pairs %d, placings %d "
                "(stored %d); seeded in %.0f ms\n",
                counts.teams, counts.riders, counts.entries,
                check.ok() ? check.rows.value(0).toInt("Entries") : -1, counts.pairings,
                counts.placings, check.ok() ? check.rows.value(0).toInt("Placings") : -1, ms);
    // What the entry grid's Submit would refuse: a partner who rides the relay himself at
    // that meet, or one named twice by the same team.
    const Db::Read refused = Db::read(
        "SELECT (SELECT count(*) FROM TblPairing p WHERE EXISTS (SELECT 1 FROM TblEntry e "
        "WHERE e.RiderNumber = p.PartnerNumber AND e.Week = p.Week AND e.ClassNumber = 17)) "
        "AS Riding, (SELECT count(*) FROM (SELECT p.Week, r.TeamCode, p.PartnerNumber "
        "FROM TblPairing p JOIN TblPerson r ON r.RiderNumber = p.RiderNumber "
        "GROUP BY p.Week, r.TeamCode, p.PartnerNumber HAVING count(*) > 1)) AS Twice");
    std::printf("relay partners a save refuses: riding the relay %d, named twice by a team %d\n",
                refused.ok() ? refused.rows.value(0).toInt("Riding") : -1,
                refused.ok() ? refused.rows.value(0).toInt("Twice") : -1);
    return 0;
}
