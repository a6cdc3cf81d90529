/*
 * Copies chosen teams from the season into a new export file. The season is read whole into memory
 * and grouped by team code, then DatabaseBuilder makes the file and takes the rows team by team.
 * Its calls must run in order: buildExportDatabase, beginExport, the rows, finishExport. The first
 * failure ends the run, and the builder's last error becomes the outcome's text.
 */
#include "export/ExportWriter.h"

#include "data/DatabaseBuilder.h"
#include "data/Db.h"

#include <QHash>

namespace ExportWriter {
namespace {

using Groups = QHash<int, Db::Rows>;

// Rows grouped by their team, each group in the order of the query.
Groups byTeam(const Db::Rows& rows) {
    Groups groups;
    for (const Db::Row& row : rows) {
        // A row without a team is left out; toInt would turn its null into 0 and file it under
        // team code 0.
        const QVariant team = row.value("TeamCode");
        if (!team.isNull())
            groups[team.toInt()].append(row);
    }
    return groups;
}

struct Season {
    Groups teams;
    Groups coaches;
    Groups riders;
    QString error;
};

Season readSeason() {
    Season s;
    const Db::Read teams = Db::read("SELECT TeamCode, TeamName, Division FROM TblTeam "
                                    "ORDER BY TeamCode");
    const Db::Read coaches = Db::read("SELECT FirstName, LastName, Position, TeamCode, CoachCode "
                                      "FROM TblCoach ORDER BY TeamCode, CoachCode");
    const Db::Read riders = Db::read("SELECT FirstName, LastName, TeamCode, RiderNumber "
                                     "FROM TblPerson ORDER BY TeamCode, RiderNumber");
    // Checked in this order, so when several reads fail the first one's message is reported.
    for (const Db::Read* r : {&teams, &coaches, &riders})
        if (!r->ok()) {
            s.error = "The season's teams, coaches and riders could not be read.\n" + r->message();
            return s;
        }
    s.teams = byTeam(teams.rows);
    s.coaches = byTeam(coaches.rows);
    s.riders = byTeam(riders.rows);
    return s;
}

// A code the season doesn't hold gives empty groups, so nothing is written for it and the result
// is still true.
bool exportTeam(DatabaseBuilder& builder, const Season& s, int code) {
    for (const Db::Row& t : s.teams.value(code))
        if (!builder.exportTeam(t.toInt("TeamCode"), t.text("TeamName"), t.text("Division")))
            return false;
    for (const Db::Row& c : s.coaches.value(code))
        if (!builder.exportCoach(c.text("FirstName"), c.text("LastName"), c.text("Position"),
                                 c.toInt("TeamCode"), c.toInt("CoachCode")))
            return false;
    for (const Db::Row& r : s.riders.value(code))
        if (!builder.exportPerson(r.text("FirstName"), r.text("LastName"), r.toInt("TeamCode"),
                                  r.text("RiderNumber")))
            return false;
    return true;
}

} // namespace

Outcome write(const QString& path, const QList<int>& teamCodes,
              const std::function<bool()>& mayOverwrite) {
    // Read first: a season that cannot be read asks no question and touches no file.
    const Season season = readSeason();
    if (!season.error.isEmpty())
        return {Status::Failed, season.error};

    DatabaseBuilder builder;
    if (!builder.buildExportDatabase(path, mayOverwrite)) {
        // A false result without an error text is taken as the user's refusal to overwrite, not as
        // a failure.
        if (builder.lastError().isEmpty())
            return {Status::Declined, {}};
        return {Status::Failed, builder.lastError()};
    }
    bool written = builder.beginExport(path);
    for (int i = 0; written && i < teamCodes.size(); ++i)
        written = exportTeam(builder, season, teamCodes[i]);
    // Reached with true only when each team went in whole, so a partly filled export is not
    // finished.
    if (written)
        written = builder.finishExport();
    if (!written)
        return {Status::Failed, builder.lastError()};
    return {Status::Written, {}};
}

} // namespace ExportWriter
