/*
 * Works out the season table from all placings. One pass adds each placing's whole points to the
 * sums of its rider's team, by meet and in total; then each stored team is matched to its sums by
 * code, sorted and written as a row, with its code kept beside it in teamCodes. A failed read
 * returns early with its error in result.
 */
#include "standings/OverallStandings.h"

#include "data/Meets.h"
#include "standings/Points.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace OverallStandings {

namespace {

struct Sums {
    std::array<qint64, Meets::Count> meets{};
    qint64 total = 0;
};

struct TeamRow {
    int teamCode = 0;
    QString name;
    QString division;
    Sums sums;
};

bool standsBefore(const TeamRow& a, const TeamRow& b) {
    if (const int c = Db::compareNames(a.division, b.division))
        return c < 0;
    if (a.sums.total != b.sums.total)
        return a.sums.total > b.sums.total;
    if (const int c = Db::compareNames(a.name, b.name))
        return c < 0;
    return a.teamCode < b.teamCode;
}

} // namespace

const QStringList& fields() {
    // buildOverallStandings fills its rows by position, so a change of order here needs the same
    // change there.
    static const QStringList names{"Division", "Team", "Meet1", "Meet2", "Meet3", "Total"};
    return names;
}

Standings buildOverallStandings(const QSqlDatabase& db) {
    Standings out;
    const Db::Read placings =
        Db::read("SELECT TblPerson.TeamCode AS TeamCode, TblPlacing.Week AS Week, " +
                     Points::wholeSql("TblPlacing.Points") +
                     " AS WholePoints FROM TblPlacing INNER JOIN TblPerson ON "
                     "TblPerson.RiderNumber = TblPlacing.RiderNumber",
                 {}, db);
    out.result = placings.result;
    if (!placings.ok())
        return out;
    const Db::Read teams = Db::read("SELECT TeamName, Division, TeamCode FROM TblTeam", {}, db);
    out.result = teams.result;
    // Empty tables are no error: ok() stays true and there are simply no rows.
    if (!teams.ok() || placings.rows.isEmpty() || teams.rows.isEmpty())
        return out;

    // Summed by team code, so a placing whose team is gone is simply never looked up.
    QHash<int, Sums> sums;
    for (const Db::Row& p : placings.rows) {
        const QVariant team = p.value("TeamCode");
        // toInt() would turn a null into 0 and gather such riders under a team code of 0.
        if (team.isNull())
            continue;
        Sums& s = sums[team.toInt()];
        const qint64 points = p.value("WholePoints").toLongLong();
        const int week = p.toInt("Week");
        // Weeks count from 1: week 2 adds to meets[1].
        if (Meets::isSeasonMeet(week))
            s.meets[week - 1] += points;
        s.total += points;
    }

    QVector<TeamRow> rows;
    rows.reserve(teams.rows.size());
    for (const Db::Row& t : teams.rows) {
        const int code = t.toInt("TeamCode");
        // value() gives zero sums for a team without placings, so it still gets its row.
        rows.append({code, t.text("TeamName"), t.text("Division"), sums.value(code)});
    }
    std::stable_sort(rows.begin(), rows.end(), standsBefore);
    for (const TeamRow& team : rows) {
        out.rows.addRow({team.division, team.name, int(team.sums.meets[0]), int(team.sums.meets[1]),
                         int(team.sums.meets[2]), int(team.sums.total)});
        out.teamCodes.append(team.teamCode);
    }
    return out;
}

} // namespace OverallStandings
