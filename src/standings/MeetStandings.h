#pragma once

#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "report/ReportData.h"

#include <QStringList>
#include <QVector>

#include <array>

// The team standings of one meet, computed from its placings each time: per team and
// class the places won and their points, and the team's total.
namespace MeetStandings {

// TeamName, Division, TotalPoints, then Placings1, Points1 ... Placings17, Points17.
const QStringList& fields();

// What stands beside a row without being printed: the team it is (two teams may share a
// name) and, class by class, the riders of its places in the order of Placings<k>.
struct RowTeam {
    int teamCode = 0;
    std::array<QStringList, ClassCatalogue::ClassCount> riders;
};

struct Standings {
    Report::RecordSet rows{fields()};
    QVector<RowTeam> teams; // one per row, in the rows' order
    // No placing of the meet belongs to a rider of an existing team: the rows stay empty.
    bool noPlacings = false;
    Db::Result result; // a failed read carries the engine's error
    bool ok() const { return result.ok; }
};

// Every team gets a row, ordered by division, total descending, then team name. A placing
// counts for the team its rider belongs to now, whatever ring it was won in.
// db: the connection to read through (a render off the window thread has its own).
Standings buildMeetStandings(int meet, const QSqlDatabase& db = Db::main());

} // namespace MeetStandings
