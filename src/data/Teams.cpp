/*
 * Reads the season's teams in one of two orders, both built from the same ORDER BY terms that
 * other queries can borrow.
 */
#include "data/Teams.h"
#include "data/RosterText.h"

namespace Teams {

namespace {

// The order becomes part of the SQL text, so it must be column terms, not something typed.
List read(const QString& order, const QSqlDatabase& db) {
    const Db::Read read =
        Db::read("SELECT TeamCode, TeamName, Division FROM TblTeam ORDER BY " + order, {}, db);
    List out;
    out.result = read.result;
    out.teams.reserve(read.rows.size());
    for (const Db::Row& r : read.rows)
        out.teams.append({r.toInt("TeamCode"), r.text("TeamName"), r.text("Division")});
    return out;
}

} // namespace

QString Team::caption() const {
    return RosterText::team(name, division);
}

List byName(const QSqlDatabase& db) {
    return read(nameOrder(), db);
}

List byDivision(const QSqlDatabase& db) {
    return read(divisionOrder(), db);
}

// With "TblTeam" the terms use TblTeam.TeamName and TblTeam.TeamCode; without a table, the bare
// columns.
QString nameOrder(const QString& table) {
    const QString t = table.isEmpty() ? QString() : table + ".";
    return Db::byName(t + "TeamName") + ", " + t + "TeamCode";
}

QString divisionOrder(const QString& table) {
    const QString t = table.isEmpty() ? QString() : table + ".";
    return Db::byName(t + "Division") + ", " + nameOrder(table);
}

} // namespace Teams
