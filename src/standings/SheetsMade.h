#pragma once

#include "data/Clock.h"
#include "data/Db.h"
#include "report/ReportDocument.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// The results sheets as they left the program (printed or saved), and those a later change of
// their placings, or of whether their classes are checked or closed, has put out of date. Each
// sheet of each meet keeps its last making in TblSheetMade: the sheet, the meet (none for the two
// season sheets), when (UTC, to the millisecond, so the list keeps the order they were made in),
// how, and the trail position (highest ChangeNumber of TblPlacingChange) its placings were read at.
//   const SheetsMade::Position at = SheetsMade::trailPosition();  // before reading the sheet
//   ... the sheet prints ...
//   Db::Result r = SheetsMade::note(SheetsMade::Sheet::TeamStandings, 2, at.changeNumber, how);
//   SheetsMade::List late = SheetsMade::outOfDate();
//   late.sheets[0].text()   // "Team Standings, Meet 2, printed 10:42: 3 placings changed since"
//                           // "Overall Standings, saved 10:45: 1 class checked, closed or reopened
//                           since"
namespace SheetsMade {

// The team standings show one meet; the rider results and the overall standings every meet.
enum class Sheet { TeamStandings, RiderResults, OverallStandings };

// The report names of the sheets: their definitions' names and what TblSheetMade stores.
inline constexpr const char* TeamStandingsName = "RptTeamStandings";
inline constexpr const char* RiderResultsName = "RptIndividualResults";
inline constexpr const char* OverallStandingsName = "RptOverallStandings";

// The report name a sheet is stored under, and its title in the list.
QString nameOf(Sheet sheet);
QString titleOf(Sheet sheet);

struct Position {
    int changeNumber = 0; // 0 while the trail is empty
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The trail position now: read it before the placings a sheet shows, so a change made while
// the sheet is read counts as after it.
Position trailPosition();

// Notes that sheet (of meet, 0 for the season sheets) was made at `at` from the placings of
// trail position `changeNumber`; replaces its earlier making, in one transaction.
[[nodiscard]] Db::Result note(Sheet sheet, int meet, int changeNumber, Report::Output how,
                              const QDateTime& at = Clock::nowUtc());

struct OutOfDate {
    Sheet sheet = Sheet::TeamStandings;
    int meet = 0;
    QDateTime madeAt; // UTC
    Report::Output how = Report::Output::Print;
    int changes = 0; // places that differ now from the sheet, over the meets it shows
    // Classes of those meets whose note differs now: checked, closed as not held, or with a
    // closing undone or redone since, or whose check ended with their places as printed.
    int classes = 0;
    // "Team Standings, Meet 2, printed 10:42: 3 placings changed since", "...: 1 class checked,
    // closed or reopened since", "...: 3 placings changed and 1 class checked, closed or
    // reopened since"; the time is local, with its date when it is not of the day of `now`.
    QString text(const QDateTime& now = Clock::now()) const;
};

struct List {
    QVector<OutOfDate> sheets; // oldest making first
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The sheets made before a later change of what they show: while a place differs from them,
// or a class of theirs stands checked or closed otherwise than when they were made (its
// note would say otherwise: Final for Provisional, or back). A check of a class that stood
// checked changes nothing, and a save that changes no place writes nothing.
List outOfDate();
// Test seam: runs between the list's reads of the trail and of the placings.
void setBetweenReads(std::function<void()> step);

} // namespace SheetsMade
