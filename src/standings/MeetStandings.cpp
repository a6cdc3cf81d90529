/*
 * Works out the team table of one meet from the placings stored for it. buildMeetStandings reads
 * teams and placings, adds the placings up in one Tally per team code, joins each team to its
 * tally and sorts; addRow then writes the printable row and the RowTeam beside it. Teams without a
 * placing keep a row with total 0. A failed read returns its error in result, and a meet without
 * placings sets noPlacings; both leave the rows empty.
 */
#include "standings/MeetStandings.h"

#include "data/ClassCatalogue.h"
#include "data/Teams.h"
#include "standings/Points.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace MeetStandings {

namespace {

struct ClassCell {
    QStringList places;
    QStringList riders; // beside places
    qint64 points = 0;
};

struct Tally {
    std::array<ClassCell, ClassCatalogue::ClassCount> classes;
    qint64 total = 0;
};

struct TeamRow {
    int teamCode = 0;
    QString name;
    QString division;
    // Points into the tallies of buildMeetStandings, so that hash must outlive the rows and stay
    // unchanged while they are used; null for a team without placings.
    const Tally* tally = nullptr;
    qint64 total() const { return tally ? tally->total : 0; }
};

bool standsBefore(const TeamRow& a, const TeamRow& b) {
    if (const int c = Db::compareNames(a.division, b.division))
        return c < 0;
    if (a.total() != b.total())
        return a.total() > b.total();
    if (const int c = Db::compareNames(a.name, b.name))
        return c < 0;
    // The code settles what is left, so teams alike in division, total and name still come in the
    // same order each time.
    return a.teamCode < b.teamCode;
}

void addRow(Standings& out, const TeamRow& team) {
    Report::RecordSet& rs = out.rows;
    RowTeam& beside = out.teams.emplace_back();
    beside.teamCode = team.teamCode;
    const int row = rs.addRow();
    rs.set(row, "TeamName", team.name);
    rs.set(row, "Division", team.division);
    rs.set(row, "TotalPoints", int(team.total()));
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const ClassCell* cell = team.tally ? &team.tally->classes[k - 1] : nullptr;
        const bool placed = cell && !cell->places.isEmpty();
        if (placed)
            beside.riders[k - 1] = cell->riders;
        // A class without a place stays blank, never 0.
        rs.set(row, QString("Placings%1").arg(k), placed ? cell->places.join(',') : " ");
        rs.set(row, QString("Points%1").arg(k), placed ? QString::number(cell->points) : " ");
    }
}

} // namespace

const QStringList& fields() {
    // Built on the first call and kept; addRow sets its values by these same names.
    static const QStringList names = [] {
        QStringList f{"TeamName", "Division", "TotalPoints"};
        for (int k = 1; k <= ClassCatalogue::ClassCount; ++k)
            f << QString("Placings%1").arg(k) << QString("Points%1").arg(k);
        return f;
    }();
    return names;
}

Standings buildMeetStandings(int meet, const QSqlDatabase& db) {
    Standings out;
    const Teams::List teams = Teams::byName(db);
    if (!teams.ok()) {
        out.result = teams.result;
        return out;
    }
    // Ordering by class, place and rider puts the places of each cell in ascending order with the
    // riders in step; the loop below only appends.
    const Db::Read placings = Db::read(
        "SELECT TblPerson.TeamCode AS teamident, TblPlacing.ClassNumber AS ClassNumber, "
        "TblPlacing.Place AS Place, TblPlacing.RiderNumber AS RiderNumber, " +
            Points::wholeSql("TblPlacing.Points") +
            " AS WholePoints FROM (TblPlacing INNER JOIN TblPerson ON TblPerson.RiderNumber = "
            "TblPlacing.RiderNumber) INNER JOIN TblTeam ON TblTeam.TeamCode = TblPerson.TeamCode "
            "WHERE TblPlacing.Week = ? ORDER BY TblPlacing.ClassNumber, TblPlacing.Place, "
            "TblPlacing.RiderNumber",
        {meet}, db);
    out.result = placings.result;
    if (!placings.ok())
        return out;
    if (placings.rows.isEmpty()) {
        out.noPlacings = true;
        return out;
    }

    // Summed by team code: two teams of one name, or placings in any order, stay apart.
    QHash<int, Tally> tallies;
    for (const Db::Row& p : placings.rows) {
        const int k = p.toInt("ClassNumber");
        // Such a placing is left out of the total as well, so the total equals the sum of the
        // class columns.
        if (k < 1 || k > ClassCatalogue::ClassCount)
            continue; // no column to show it in
        Tally& tally = tallies[p.toInt("teamident")];
        // In class 7, kept in classes[6], points of 5 and 3 make a cell of 8 and add 8 to the
        // team's total.
        ClassCell& cell = tally.classes[k - 1];
        const qint64 points = p.value("WholePoints").toLongLong();
        cell.places << Report::displayText(p.value("Place"));
        cell.riders << p.text("RiderNumber");
        cell.points += points;
        tally.total += points;
    }

    QVector<TeamRow> rows;
    rows.reserve(teams.teams.size());
    for (const Teams::Team& t : teams.teams) {
        const int code = t.code;
        auto it = tallies.constFind(code);
        rows.append({code, t.name, t.division, it == tallies.constEnd() ? nullptr : &*it});
    }
    std::stable_sort(rows.begin(), rows.end(), standsBefore);
    out.teams.reserve(rows.size());
    for (const TeamRow& team : rows)
        addRow(out, team);
    return out;
}

} // namespace MeetStandings
