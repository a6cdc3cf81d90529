#pragma once

#include "data/Db.h"
#include "report/ReportData.h"

#include <QStringList>
#include <QVector>

// The season table: every team's points at each of the three meets and in total.
namespace OverallStandings {

// Division, Team, Meet1, Meet2, Meet3, Total.
const QStringList& fields();

struct Standings {
    Report::RecordSet rows{fields()};
    QVector<int> teamCodes; // the team of each row, in the rows' order (names may repeat)
    Db::Result result;      // a failed read carries the engine's error
    bool ok() const { return result.ok; }
};

// One row per team, ordered by division, total descending, then team name; no rows at all
// when there is no team or no placing of an existing rider. A placing counts for the team
// its rider belongs to now; one whose rider's team is gone counts for nobody.
Standings buildOverallStandings(const QSqlDatabase& db = Db::main());

} // namespace OverallStandings
