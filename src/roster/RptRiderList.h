#pragma once

#include "results/report/Report.h"

class QWidget;

// "Complete Rider's List": riders grouped by division and team, in rider-number order.
// The separated list prints each group on a page of its own headed "Rider's List".
// Fed by the reporting command RiderListReports_Grouping.
namespace RptRiderList {

inline constexpr const char* Name = "RptRiderList";
inline constexpr const char* Command = "RiderListReports_Grouping";

// The report as designed: the continuous list.
Report::Definition definition();
// The design changed for the separated list.
Report::Definition separated();
CommandSource source();
// Declares the command on the reporting connection.
ReportCommand& command();

// Opens the command afresh and previews the list (one preview for both kinds).
void preview(QWidget* owner, bool separatedList);

} // namespace RptRiderList
