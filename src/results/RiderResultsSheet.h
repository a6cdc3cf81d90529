#pragma once

#include "report/Report.h"
#include "results/ResultsSheet.h"

// "Individual Results Report": every team on a page of its own, each rider with the
// placings of the whole season, the rider's total and the team's total. Fed by the
// three-level reporting command "RptTeam" (teams, their riders, the riders' placings).
class RiderResultsSheet : public ResultsSheet {
public:
    static constexpr const char* Name = SheetsMade::RiderResultsName;
    static constexpr const char* Command = "RptTeam";
    static constexpr int Width = 10083;

    // Teams by division and name; riders in rider-number order; placings by class, then
    // meet. Riders of no existing team and placings of no existing rider are left out.
    static CommandSource source();
    // Declares "RptTeam" on the reporting connection.
    static ReportCommand& command();

    RiderResultsSheet() : ResultsSheet(SheetsMade::Sheet::RiderResults, 0) {}

    Report::Definition design() const override;
    // One line per placing under its team and rider; a rider without placings and a team
    // without riders on a line of their own. The totals are left to the spreadsheet.
    std::optional<Report::Table> table(const Report::Data& data) const override;

protected:
    Report::Read readResults() override;
    // At the foot of every page.
    NotePlace notePlace() const override;
    std::function<void()> release() override;
};
