#pragma once

// The banded report engine. Every printed sheet is a Report::Definition built in code,
// fed a Report::Data, laid out into a Report::Document and shown by ReportPreview.
//
//   Report::Definition def("RiderListSheet");              // a fresh copy per request
//   def.setWidth(9360).setMargins(1440, 1440, 1440, 1440);
//   def.setDefaultFont(Report::Font::regular("Times New Roman", 12));
//   def.reportHeader("ReportHeader", 600)
//       .label("LblTitle", {0, 0, 9360, 400}, "Complete Rider's List",
//              Report::Font::bolded("Times New Roman", 14.25), Report::Align::Centre)
//       .hline("Line1", 0, 9360, 480);
//   def.groupHeader("RiderListReports_Grouping_Header", 800, 0)
//       .field("TxtTeamName", {1000, 0, 4000, 0}, "TeamName");   // a field of level 0
//   def.detail("RiderListReports_Detail", 300).field("TxtRider", {0, 0, 800, 0}, "RiderNumber");
//   def.groupFooter("RiderListReports_Grouping_Footer", 100, 0).setKeepTogether();
//   def.pageFooter("PageFooter", 300)
//       .label("LblPage", {6000, 0, 3360, 0}, "Page %p of %P",
//              Report::Font::bolded("Times New Roman", 8.25), Report::Align::Right);
//
//   // changes by name (unknown names throw Report::NameError)
//   def.section("ReportHeader").setVisible(false);
//   def.section("RiderListReports_Grouping_Footer").setPageBreakAfter(true);
//   def.section("ReportHeader").element("LblTitle").setCaption("...");
//
//   // data from the reporting path (rows held in memory, closed with the preview) ...
//   ReportConnection& reports = ReportConnection::instance();
//   reports.define("RiderListReports_Grouping",
//               CommandSource::grouped(sql, {}, {"Division", "TeamName"}));
//   ReportCommand& cmd = reports.command("RiderListReports_Grouping");
//   if (!cmd.open()) { /* tell cmd.lastError() */ }
//   ReportPreview::open(def, cmd.data(), owner, reports.closer("RiderListReports_Grouping"));
//
//   // ... or built in code
//   Report::RecordSet rs({"TeamName", "Division", "TotalPoints"});
//   rs.addRow({"Oakwood", "B", 13});
//   rs.sort({{"Division", Report::RecordSet::Order::Ascending}});
//   ReportPreview::open(def, Report::Data::flat(rs.rows()), mainWindow, closeActivity);
//
//   // tests read the document without a window
//   Report::Document doc = Report::layout(def, data);
//   doc.pages[0].textList();
//
//   // a printed sheet is a Report::Sheet (Sheet.h): the button and the test share build()
//   CoachListSheet().preview(owner, closeStep);       // shows what build() lays out
//   std::optional<Report::Document> sheet = CoachListSheet().build();
//
// Start-up gives the previews the screen size and the program's message box:
//   ReportPreview::setScreenSize(Global::screenWidthTwips, Global::screenHeightTwips);
//   ReportPreview::setErrorReporter([](QWidget* w, const QString& text) {
//       Messages::tell(w, Messages::AppTitle, text, Messages::Icon::Exclamation); });
//
// Levels: a flat source has one level (0), a grouped one two (0 parents, 1 rows), a related
// one up to three. Group header and footer of level L surround each row of level L; the
// detail band belongs to the deepest level. Field boxes read their section's level unless
// they name one; count and sum boxes add up the rows of the level they name under the
// current row of their band. Labels resolve "%p" (page number) and "%P" (page count).

#include "report/ReportConnection.h"
#include "report/ReportData.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"
#include "report/ReportLayout.h"
#include "report/ReportPreview.h"
#include "report/Sheet.h"
