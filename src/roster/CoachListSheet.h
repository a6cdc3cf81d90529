#pragma once

#include "report/Report.h"
#include "report/Sheet.h"

// "Complete Coach's List": every team by division and name, each with its coaches in the
// order of the coach screen. Fed by the reporting command TeamCoachsReport.
class CoachListSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptCoachList";
    static constexpr const char* Command = "TeamCoachsReport";

    // The report as designed.
    Report::Definition definition() const override;
    // One line per coach (a team without coaches on a line of its own), as printed.
    std::optional<Report::Table> table(const Report::Data& data) const override;
    // The command's design (the two tables related, unordered) and the ordered source the
    // sheet reopens it with.
    static CommandSource designSource();
    static CommandSource orderedSource();
    // Declares the command on the reporting connection (once is enough; again does no harm).
    static ReportCommand& command();

protected:
    Report::Read read() override;
    std::function<void()> release() override;
};
