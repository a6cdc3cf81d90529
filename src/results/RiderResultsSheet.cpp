/*
 * Builds the season's report of riders by joining three related queries into a tree of teams,
 * riders and placings, then laying bands over its levels. The command's column aliases are the
 * contract between the parts: the field names in the bands and the lookups in table() must match
 * what source() selects. The base class drives the order, calling readResults() first and asking
 * for the design and the note's place once the rows are in. Printed totals are summed by the
 * footer bands, while table() walks the same tree and writes plain lines.
 */
#include "results/RiderResultsSheet.h"

#include "data/ClassCatalogue.h"
#include "data/Teams.h"
#include "standings/Points.h"

using Report::Align;
using Report::Font;

namespace {

const QString Family = QStringLiteral("Times New Roman");

// Columns of the placing lines: the headings and the values under them share their boxes.
constexpr int ClassNumberX = 1008;
constexpr int ClassNameX = 2016;
constexpr int WeekX = 6480;
// Week, Place and Points start 864 twips apart and are 720 wide, which leaves a gap of 144 between
// neighbours. A shift of one of them has to keep that gap, and the rules that end at 8208 + 720 =
// 8928 follow PointsX.
constexpr int PlaceX = 7344;
constexpr int PointsX = 8208;
constexpr int ValueWidth = 720;
constexpr int TotalLabelX = 6624;

// The report title stands in the team's band and not in the page header, so it is printed with
// each team. The band belongs to group level 0, the teams of the first query.
void teamHeader(Report::Definition& def) {
    const Font team = Font::bolded(Family, 15.75);
    def.groupHeader("RptTeam_Header", 1365, 0)
        .setKeepTogether()
        .label("LblTitle", {144, 0, 9792, 0}, "Individual Results Report",
               Font::boldItalic(Family, 18), Align::Centre)
        .field("TxtDivision", {144, 720, 432, 0}, "Division", team)
        .field("TxtTeamName", {576, 720, 4620, 0}, "TeamName", team)
        .hline("LineTeam", 0, RiderResultsSheet::Width, 1152);
}

// The two names are stacked at 0 and 288 and the rider number sits halfway between them at 144.
// The column headings belong to this band, so they are repeated for each rider, just above the
// placings. The rule runs from 1008 to 8928, the right edge of the Points column.
void riderHeader(Report::Definition& def) {
    const Font name = Font::regular(Family, 14.25);
    const Font heading = Font::bolded(Family, 12);
    def.groupHeader("RptRider_Header", 1095, 1)
        .setKeepTogether()
        .field("TxtRiderNumber", {720, 144, 720, 0}, "RiderNumber", name)
        .field("TxtFirstName", {1440, 0, 5040, 0}, "FirstName", name)
        .field("TxtLastName", {1440, 288, 5040, 0}, "LastName", name)
        .label("LblClassNumber", {ClassNumberX, 720, ClassNameX - ClassNumberX, 0}, "Class #",
               heading)
        .label("LblClassName", {ClassNameX, 720, WeekX - ClassNameX, 0}, "Class Name", heading)
        .label("LblWeek", {WeekX, 720, ValueWidth, 0}, "Week", heading, Align::Centre)
        .label("LblPlace", {PlaceX, 720, ValueWidth, 0}, "Place", heading, Align::Centre)
        .label("LblPoints", {PointsX, 720, ValueWidth, 0}, "Points", heading, Align::Centre)
        .hline("LineHeadings", ClassNumberX, ClassNumberX + 7920, 1008);
}

// The class number has a narrower box than its heading: right-aligned, it ends at 1152 + 435 =
// 1587, well before the class name at 2016. Its field name includes the table and the dot, because
// that is the alias the query gives the column.
void placingLine(Report::Definition& def) {
    const Font text = Font::regular(Family, 12);
    def.detail("RptPlacings_Detail", 330)
        .field("TxtClassNumber", {1152, 0, 435, 0}, "TblPlacing.ClassNumber", text, Align::Right)
        .field("TxtClassName", {ClassNameX, 0, 4035, 0}, "ClassName", text)
        .field("TxtWeek", {WeekX, 0, ValueWidth, 0}, "Week", text, Align::Centre)
        .field("TxtPlace", {PlaceX, 0, ValueWidth, 0}, "Place", text, Align::Centre)
        .field("TxtPoints", {PointsX, 0, ValueWidth, 0}, "Points", text, Align::Centre);
}

// Both totals add the same Points column, the rider's over that rider's lines and the team's over
// the lines of all its riders. A line with null points, as a relay partner gets, leaves them
// unchanged.
void footers(Report::Definition& def) {
    const Font rider = Font::regular(Family, 14.25);
    def.groupFooter("RptRider_Footer", 510, 1)
        .setKeepTogether()
        .hline("LineRider", ClassNumberX, ClassNumberX + 7920, 144)
        .label("LblTotalPoints", {TotalLabelX, 180, PointsX - TotalLabelX, 0},
               "Total Points:", rider)
        .sum("SumRiderPoints", {PointsX, 180, ValueWidth, 0}, "Points", 2, rider, Align::Centre);
    const Font team = Font::bolded(Family, 15.75);
    // The page break comes after the team's total, so the next team begins on a new page. The rule
    // ends at 288 + 9795 = 10083, the full width of the sheet.
    def.groupFooter("RptTeam_Footer", 600, 0)
        .setKeepTogether()
        .setPageBreakAfter()
        .hline("LineTotal", 288, 288 + 9795, 144)
        .label("LblTotalTeamPoints", {TotalLabelX, 200, 9360 - TotalLabelX, 0},
               "Total Team Points:", team)
        .sum("SumTeamPoints", {9360, 200, RiderResultsSheet::Width - 9360, 0}, "Points", 2, team);
}

} // namespace

// If rider 201 has a relay placing worth 5 points and is paired with 202 that week, 201 gets a
// line with 5 points and 202 a line for the same place without points. Should both ride for one
// team, its total still rises by 5 and not by 10.
CommandSource RiderResultsSheet::source() {
    // Every column of both tables; the points as the whole numbers every sum adds. A relay
    // placing stands on both riders' pages, each naming the other ("(relay with 201)"); the
    // points stay the placed rider's, so the partner's line has none and adds none.
    const QString relay = QString::number(ClassCatalogue::RelayClass);
    // Just the row with the lowest rowid for a week and rider counts, so a pairing stored twice
    // does not double a placing line. The tests on the partner apply to that one row: if it names
    // nobody, or the rider himself, no later row is tried.
    const QString pairing =
        "(SELECT Week, RiderNumber, PartnerNumber FROM TblPairing p WHERE rowid = (SELECT "
        "min(rowid) FROM TblPairing q WHERE q.Week = p.Week AND q.RiderNumber = p.RiderNumber) "
        "AND PartnerNumber IS NOT NULL AND PartnerNumber <> RiderNumber) pr";
    // Both tables have a ClassNumber, so each is aliased with its table name to keep the two
    // values apart.
    const QString columns =
        "SELECT TblPlacing.ClassNumber AS \"TblPlacing.ClassNumber\", TblPlacing.Place AS Place, "
        "TblPlacing.Ring AS Ring, TblPlacing.Week AS Week, ";
    // The %1 takes the class name expression, which differs between the two halves of the union.
    // The inner join leaves out placings whose class is not in TblClass.
    const QString classColumns =
        "TblClass.ClassNumber AS \"TblClass.ClassNumber\", %1 AS ClassName, "
        "TblClass.MaxEntries AS MaxEntries, TblClass.ImagePath AS ImagePath FROM TblPlacing "
        "INNER JOIN TblClass ON TblPlacing.ClassNumber = TblClass.ClassNumber ";
    // The relay test stands in the ON clause of the left join. In a WHERE it would drop the
    // placings of the other classes, which now stay, with a null partner and the plain class name.
    // The second half joins inner, since without a partner there is no line to add. UNION ALL
    // matches columns by position, so both halves must list them in the same order; the ORDER BY
    // sorts the two halves together.
    const QString placings =
        columns + "TblPlacing.RiderNumber AS RiderNumber, " +
        Points::wholeSql("TblPlacing.Points") + " AS Points, " +
        classColumns.arg("CASE WHEN pr.PartnerNumber IS NULL THEN TblClass.ClassName ELSE "
                         "TblClass.ClassName || ' (relay with ' || pr.PartnerNumber || ')' END") +
        "LEFT JOIN " + pairing + " ON TblPlacing.ClassNumber = " + relay +
        " AND pr.Week = TblPlacing.Week AND pr.RiderNumber = TblPlacing.RiderNumber "
        "UNION ALL " +
        columns + "pr.PartnerNumber AS RiderNumber, NULL AS Points, " +
        classColumns.arg("TblClass.ClassName || ' (relay with ' || TblPlacing.RiderNumber || ')'") +
        "INNER JOIN " + pairing +
        " ON pr.Week = TblPlacing.Week AND pr.RiderNumber = TblPlacing.RiderNumber "
        "WHERE TblPlacing.ClassNumber = " +
        relay + " ORDER BY \"TblPlacing.ClassNumber\", Week, Place, Ring";
    // Columns by name, so a column the file lacks fails the read instead of the layout.
    ReportConnection& reports = ReportConnection::instance();
    // Each relate() hangs its query under the deepest level so far, so the riders must be related
    // before the placings. Asking for the columns of one table at a time keeps their names plain,
    // which the fields "TeamName" and "FirstName" rely on.
    return CommandSource::flat("SELECT " + reports.allColumns({"TblTeam"}) +
                                   " FROM TblTeam ORDER BY " + Teams::divisionOrder(),
                               {}, Command)
        .relate("SELECT " + reports.allColumns({"TblPerson"}) +
                    " FROM TblPerson ORDER BY RiderNumber",
                {}, "TeamCode", "TeamCode", "RptRider")
        .relate(placings, {}, "RiderNumber", "RiderNumber", "RptPlacings");
}

ReportCommand& RiderResultsSheet::command() {
    return ReportConnection::instance().define(Command, source());
}

// The bands of no height still matter: definition() looks up "PageFooter" by name and raises it to
// hold the state and the time.
Report::Definition RiderResultsSheet::design() const {
    Report::Definition def(Name);
    def.setCaption("Individual Results Report");
    def.setTitle("Individual Results");
    def.setWidth(Width).setMargins(720, 720, 1440, 1440);
    def.setDefaultFont(Font::regular(Family, 12));
    def.reportHeader("ReportHeader", 0);
    def.pageHeader("PageHeader", 0);
    teamHeader(def);
    riderHeader(def);
    placingLine(def);
    footers(def);
    def.pageFooter("PageFooter", 0);
    def.reportFooter("ReportFooter", 0);
    return def;
}

// Cells are gathered on the way down: a placing's line starts as a copy of its rider's cells,
// which start as a copy of the team's. A team without riders gives a row of two cells and a rider
// without placings one of five, against ten headings.
std::optional<Report::Table> RiderResultsSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    t.headings = {"Division", "Team",       "Rider Number", "First Name", "Last Name",
                  "Class #",  "Class Name", "Week",         "Place",      "Points"};
    for (const Report::Node& team : data.roots()) {
        const Report::TableRow teamCells{Cell::of(team.row.value("Division")),
                                         Cell::of(team.row.value("TeamName"))};
        if (team.children.isEmpty())
            t.addRow(teamCells);
        for (const Report::Node& rider : team.children) {
            Report::TableRow riderCells = teamCells;
            // The rider number is written as text, unlike its neighbours, which pass on the value
            // as read.
            riderCells << Cell::text(rider.row.text("RiderNumber"))
                       << Cell::of(rider.row.value("FirstName"))
                       << Cell::of(rider.row.value("LastName"));
            if (rider.children.isEmpty())
                t.addRow(riderCells);
            for (const Report::Node& placing : rider.children) {
                Report::TableRow row = riderCells;
                row << Cell::of(placing.row.value("TblPlacing.ClassNumber"))
                    << Cell::of(placing.row.value("ClassName"))
                    << Cell::of(placing.row.value("Week")) << Cell::of(placing.row.value("Place"))
                    << Cell::of(placing.row.value("Points"));
                t.addRow(std::move(row));
            }
        }
    }
    return t;
}

// With these fonts the note gets a box 6603 wide and 1575 high, and the footer of each page takes
// 1725 twips from the room for placings.
ResultsSheet::NotePlace RiderResultsSheet::notePlace() const {
    // The team name's size and weight: four lines of it hold a season's note.
    return footerPlace(Width, Font::bolded(Family, 15.75), 4, Font::regular(Family, 12));
}

Report::Read RiderResultsSheet::readResults() {
    return readCommand(command(), "rider results");
}

// Sheet::preview() takes this step before it opens the preview and runs it on closing, ahead of
// the caller's own close step.
std::function<void()> RiderResultsSheet::release() {
    return releaseCommand(Command);
}
