#pragma once

#include "results/report/Report.h"

class QWidget;

// "Complete Coach's List": every team by division and name, each with its coaches in the
// order of the coach screen. Fed by the reporting command TeamCoachsReport.
namespace RptCoachList {

inline constexpr const char* Name = "RptCoachList";
inline constexpr const char* Command = "TeamCoachsReport";

// The report as designed.
Report::Definition definition();
// The command's design (the two tables related, unordered) and the ordered source the
// preview reopens it with.
CommandSource designSource();
CommandSource orderedSource();
// Declares the command on the reporting connection (once is enough; again does no harm).
ReportCommand& command();

// Reopens the command over the ordered source and previews the list, owned by owner.
void preview(QWidget* owner);

} // namespace RptCoachList
