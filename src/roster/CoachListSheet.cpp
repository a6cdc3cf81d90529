/*
 * Lays out and feeds the printed list of coaches grouped by team. definition() places the bands
 * and fields, while the sources supply the teams with their coaches as child rows tied by
 * TeamCode. read() first declares the command with the unordered design, then reads it through the
 * ordered source; table() turns the resulting tree into flat rows.
 */
#include "roster/CoachListSheet.h"

#include "data/Teams.h"
#include "roster/RosterReport.h"

using Report::Align;
using Report::Font;
using RosterReport::Family;
using RosterReport::Width;

Report::Definition CoachListSheet::definition() const {
    Report::Definition def = RosterReport::sheet(Name, "Complete Coach's List");
    def.reportHeader("ReportHeader", 600)
        .label("LblTitle", {0, 0, Width, 0}, "Complete Coach's List", Font::bolded(Family, 14.25),
               Align::Centre);
    def.pageHeader("PageHeader", 0);
    RosterReport::teamLine(def.groupHeader("TeamCoachsReport_Header", 420, 0).setKeepTogether());
    // The columns leave gaps of 120: the position ends at 720 + 2400 = 3120 and the first name
    // starts at 3240. The last name takes what is left of Width from 6240 on.
    def.detail("CoachList_Detail", 300)
        .field("TxtPosition", {720, 0, 2400, 0}, "Position", Font::bolded(Family, 12))
        .field("TxtFirstName", {3240, 0, 2880, 0}, "FirstName", Font::regular(Family, 12))
        .field("TxtLastName", {6240, 0, Width - 6240, 0}, "LastName", Font::regular(Family, 12));
    def.groupFooter("TeamCoachsReport_Footer", 240, 0);
    RosterReport::pageFooter(def);
    def.reportFooter("ReportFooter", 0);
    return def;
}

namespace {
// Every column of the table by name, so a column the file lacks fails the read.
QString everyColumn(const QString& table) {
    return "SELECT " + ReportConnection::instance().allColumns({table}) + " FROM " + table;
}
} // namespace

CommandSource CoachListSheet::designSource() {
    return CommandSource::flat(everyColumn("TblTeam"), {}, Command)
        .relate(everyColumn("TblCoach"), {}, "TeamCode", "TeamCode", "CoachList");
}

CommandSource CoachListSheet::orderedSource() {
    // Position DESC puts "Head Coach" before "Assistant Coach"; CoachCode settles equal names, so
    // their order does not vary between reads.
    return CommandSource::flat(everyColumn("TblTeam") + " ORDER BY " + Teams::divisionOrder(), {},
                               Command)
        .relate(everyColumn("TblCoach") + " ORDER BY Position DESC, " + Db::byName("LastName") +
                    ", " + Db::byName("FirstName") + ", CoachCode",
                {}, "TeamCode", "TeamCode", "CoachList");
}

ReportCommand& CoachListSheet::command() {
    return ReportConnection::instance().define(Command, designSource());
}

std::optional<Report::Table> CoachListSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    t.headings = {"Division", "Team", "Position", "First Name", "Last Name"};
    for (const Report::Node& team : data.roots()) {
        // Division and name are taken once per team and repeated on each of its rows; a team
        // without coaches fills just these two of the five columns.
        const Cell division = Cell::of(team.row.value("Division"));
        const Cell name = Cell::of(team.row.value("TeamName"));
        if (team.children.isEmpty())
            t.addRow({division, name});
        for (const Report::Node& coach : team.children)
            t.addRow({division, name, Cell::of(coach.row.value("Position")),
                      Cell::of(coach.row.value("FirstName")),
                      Cell::of(coach.row.value("LastName"))});
    }
    return t;
}

Report::Read CoachListSheet::read() {
    // The command has to be defined before it is read by its name.
    command();
    return readCommand(Command, orderedSource(), "list");
}

std::function<void()> CoachListSheet::release() {
    return releaseCommand(Command);
}
