/*
 * Lays out the printed rider list and supplies its rows. One design carries both title bands, and
 * the kind of list decides which band shows and whether a team's group ends its page. The rows
 * come from a join of riders and teams, grouped by division and team name, and the same grouped
 * data feeds the printed bands and the table. The command is declared before it is read, and
 * declaring, reading and releasing go by one command name.
 */
#include "roster/RiderListSheet.h"

#include "data/Teams.h"
#include "roster/RosterReport.h"

using Report::Align;
using Report::Font;
using RosterReport::Family;
using RosterReport::Width;

namespace {
void title(Report::Section& band, const QString& caption) {
    band.label("LblTitle", {0, 0, Width, 0}, caption, Font::bolded(Family, 14.25), Align::Centre)
        .hline("LineTitle", 0, Width, 420);
}

// Columns of the rider rows and their headings.
constexpr int NumberX = 360;
// A column's width is the distance to the next column's start: the number column runs from 360 to
// 1800, so it is 1440 wide, and the first-name column is 3600. Moving one start resizes its
// neighbour in headings and rows alike.
constexpr int FirstX = 1800;
constexpr int LastX = 5400;
} // namespace

Report::Definition RiderListSheet::designed() {
    Report::Definition def = RosterReport::sheet(Name, "Complete Rider's List");
    title(def.reportHeader("ReportHeader", 600), "Complete Rider's List");
    title(def.pageHeader("PageHeader", 600).setVisible(false), "Rider's List");

    Report::Section& header = def.groupHeader("RiderListReports_Grouping_Header", 840, 0);
    header.setKeepTogether();
    RosterReport::teamLine(header);
    const Font heading = Font::boldItalic(Family, 12);
    header.label("LblRiderNumber", {NumberX, 420, FirstX - NumberX, 0}, "Rider #:", heading)
        .label("LblFirstName", {FirstX, 420, LastX - FirstX, 0}, "FirstName:", heading)
        .label("LblLastName", {LastX, 420, Width - LastX, 0}, "LastName:", heading)
        .hline("LineHeadings", NumberX, Width, 720);

    const Font regular = Font::regular(Family, 12);
    def.detail("RiderListReports_Detail", 300)
        .field("TxtRiderNumber", {NumberX, 0, FirstX - NumberX, 0}, "RiderNumber", regular)
        .field("TxtFirstName", {FirstX, 0, LastX - FirstX, 0}, "FirstName", regular)
        .field("TxtLastName", {LastX, 0, Width - LastX, 0}, "LastName", regular);

    def.groupFooter("RiderListReports_Grouping_Footer", 240, 0).hline("LineTeam", 0, Width, 90);
    RosterReport::pageFooter(def);
    def.reportFooter("ReportFooter", 0);
    return def;
}

Report::Definition RiderListSheet::definition() const {
    // The sections below are looked up by name, so these texts must match the names given in
    // designed().
    Report::Definition def = designed();
    if (m_kind == Kind::Complete)
        return def;
    def.section("ReportHeader").setVisible(false);
    def.section("PageHeader").setVisible(true);
    def.section("RiderListReports_Grouping_Footer").setPageBreakAfter(true);
    return def;
}

CommandSource RiderListSheet::source() {
    // The inner join leaves out a rider whose team code is null or matches no team.
    const QString sql = "SELECT " +
                        ReportConnection::instance().allColumns({"TblPerson", "TblTeam"}) +
                        " FROM TblPerson INNER JOIN TblTeam ON TblPerson.TeamCode = "
                        "TblTeam.TeamCode ORDER BY " +
                        Teams::divisionOrder("TblTeam") + ", TblPerson.RiderNumber";
    return CommandSource::grouped(sql, {}, {"Division", "TeamName"}, Command, "RiderListReports");
}

ReportCommand& RiderListSheet::command() {
    return ReportConnection::instance().define(Command, source());
}

std::optional<Report::Table> RiderListSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    // The headings the roster import reads, so a saved list can be imported again.
    t.headings = {"Division", "Team", "Rider Number", "First Name", "Last Name"};
    // The roots are the teams and their children the riders. Division and team stand on the team's
    // row and are repeated on each rider's line, in the order of the headings above.
    for (const Report::Node& team : data.roots())
        for (const Report::Node& rider : team.children)
            t.addRow({Cell::of(team.row.value("Division")), Cell::of(team.row.value("TeamName")),
                      Cell::text(rider.row.text("RiderNumber")),
                      Cell::of(rider.row.value("FirstName")),
                      Cell::of(rider.row.value("LastName"))});
    return t;
}

Report::Read RiderListSheet::read() {
    // The command must stand on the connection before readCommand() asks for it by name.
    command();
    return readCommand(Command, source(), "list");
}

std::function<void()> RiderListSheet::release() {
    return releaseCommand(Command);
}
