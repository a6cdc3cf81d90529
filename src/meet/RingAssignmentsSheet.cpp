/*
 * Produces the ring assignments report from a grouped command over the ring and team tables. The
 * same SELECT serves two sources: designSource covers all meets and defines the command, while
 * meetSource narrows it to one meet for the actual read. definition lays out a header for each
 * ring and a line for each team, taking its values by column name from that SELECT. read and
 * release work on the command under the same name.
 */
#include "meet/RingAssignmentsSheet.h"

#include "data/Teams.h"
#include "report/ReportConnection.h"

namespace {

// The detail level of the sheet's command, whatever its rows are read from.
constexpr const char* DetailLevel = "RingAssignmentReport";
using Report::Align;
using Report::Font;

const QString Family = QStringLiteral("Times New Roman");
constexpr int DivisionX = 720;
constexpr int DivisionWidth = 1440;
constexpr int TeamX = 2520;

// where goes straight between the join and ORDER BY, so it must be empty or start with a space.
// The inner join leaves out ring rows whose team no longer exists. Both tables have a TeamCode, so
// the ring's copy gets an alias of its own.
QString select(const QString& where) {
    // Columns named here rather than looked up, so a file that lacks a table fails the read
    // (and says so) instead of the sheet's definition.
    return "SELECT TblRing.RingNumber, TblRing.Week, TblRing.TeamCode AS \"TblRing.TeamCode\", "
           "TblTeam.TeamCode, TblTeam.TeamName, TblTeam.Division FROM TblRing INNER JOIN TblTeam "
           "ON TblRing.TeamCode = TblTeam.TeamCode" +
           where +
           // Groups follow in order of first appearance, so rings come out in ring order.
           " ORDER BY TblRing.RingNumber, " + Teams::divisionOrder("TblTeam");
}

// Defines the command on each call, so read needs no earlier setup step.
ReportCommand& command() {
    return ReportConnection::instance().define(RingAssignmentsSheet::Command,
                                               RingAssignmentsSheet::designSource());
}
} // namespace

RingAssignmentsSheet::RingAssignmentsSheet(int meet, const QString& district)
    : m_meet(meet), m_district(district) {}

CommandSource RingAssignmentsSheet::designSource() {
    // No filter, hence no parameters: the list of values must match the question marks in the
    // SELECT.
    return CommandSource::grouped(select(QString()), {}, {"RingNumber"}, Command, DetailLevel);
}

CommandSource RingAssignmentsSheet::meetSource(int meet) {
    // The meet is bound to the placeholder, not pasted into the text. Group column, command name
    // and detail level equal those of designSource, so the report's structure is the same for
    // either source.
    return CommandSource::grouped(select(" WHERE TblRing.Week = ?"), {meet}, {"RingNumber"},
                                  Command, DetailLevel);
}

Report::Definition RingAssignmentsSheet::definition() const {
    Report::Definition def(Name);
    def.setCaption("Ring Assignments");
    def.setTitle(QString("Ring Assignments, Meet %1").arg(m_meet));
    def.setWidth(Width);
    def.setMargins(1080, 1080, 720, 720);
    def.setDefaultFont(Font::regular(Family, 14.25));
    def.reportHeader("ReportHeader", 720)
        .label("LblRptTitle", {0, 0, Width, 0},
               "District " + m_district + " Ring Assigments for Meet " + QString::number(m_meet),
               Font::bolded(Family, 18), Align::Centre);
    def.pageHeader("PageHeader", 0);

    const Font ring = Font::bolded(Family, 15.75);
    const Font heading = Font::boldItalic(Family, 14.25);
    // Printed once for each ring and kept whole. The column headings sit here and not in the page
    // header, so every ring's teams get their own; the rule at 840 closes them off within the 900
    // high band.
    def.groupHeader("RingAssignmentReport_Header", 900, 0)
        .setKeepTogether()
        .label("LblRing", {0, 60, 900, 0}, "Ring:", ring)
        .field("TxtRingNumber", {960, 60, 720, 0}, "RingNumber", ring)
        .label("LblDivision", {DivisionX, 480, DivisionWidth, 0}, "Division:", heading,
               Align::Centre)
        .label("LblTeam", {TeamX, 480, Width - TeamX, 0}, "Team:", heading)
        .hline("LineHeadings", DivisionX, Width, 840);

    const Font regular = Font::regular(Family, 14.25);
    // Uses the same DivisionX and TeamX as the headings, which keeps the columns aligned. The team
    // name takes the rest of the width, 10080 - 2520 = 7560.
    def.detail("Teams_Detail", 360)
        .setKeepTogether()
        .field("TxtDivision", {DivisionX, 20, DivisionWidth, 0}, "Division", regular, Align::Centre)
        .field("TxtTeamName", {TeamX, 20, Width - TeamX, 0}, "TeamName", regular);
    def.groupFooter("RingAssignmentReport_Footer", 240, 0);
    def.pageFooter("PageFooter", 360)
        .label("LblPage", {Width - 3000, 60, 3000, 0}, "Page %p of %P", Font::bolded(Family, 8.25),
               Align::Right);
    def.reportFooter("ReportFooter", 0);
    return def;
}

Report::Read RingAssignmentsSheet::read() {
    // The command is defined for all meets, and the meet's own source goes along to limit this
    // read to m_meet.
    return readCommand(command(), meetSource(m_meet), "ring assignments");
}

std::function<void()> RingAssignmentsSheet::release() {
    // Names the command that read used, so the two must keep sharing the Command constant.
    return releaseCommand(Command);
}
