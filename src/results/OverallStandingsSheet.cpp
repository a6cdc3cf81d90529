/*
 * Lays out the overall standings with one line per team, and gives the same rows as a table for
 * the spreadsheet. readResults() turns the standings into flat rows for the Detail section;
 * design() prints them by field name and table() reads them by the same names. The Columns array
 * drives the headings, the printed fields and the table's cells, so a change to it reaches all
 * three. Nothing here sorts: the rows keep the order in which the standings come.
 */
#include "results/OverallStandingsSheet.h"

#include "standings/OverallStandings.h"

using Report::Align;
using Report::Font;

namespace {

const QString Family = QStringLiteral("Times New Roman");

// The four number columns: heading and value share the box.
struct Column {
    const char* field;
    const char* heading;
    int x;
    int width;
};
// `field` is both the key into the row and the ending of the control names, so it must match what
// the standings supply. The last column ends at 7344 + 1305 = 8649, just inside the Width of 8655.
constexpr Column Columns[] = {{"Meet1", "Meet 1", 4176, 870},
                              {"Meet2", "Meet 2", 5184, 870},
                              {"Meet3", "Meet 3", 6192, 855},
                              {"Total", "Total Points", 7344, 1305}};

} // namespace

Report::Definition OverallStandingsSheet::design() const {
    Report::Definition def(Name);
    def.setCaption("Overall Standings Report");
    def.setTitle("Overall Standings");
    def.setWidth(Width).setMargins(1800, 1440, 1440, 1440);
    def.setDefaultFont(Font::regular(Family, 12));
    def.reportHeader("ReportHeader", 0);

    const Font heading = Font::bolded(Family, 12);
    Report::Section& header = def.pageHeader("PageHeader", 1410);
    header
        .label("LblTitle", {0, 0, 8640, 0}, "Overall Standings Report", Font::bolded(Family, 21.75),
               Align::Centre)
        .label("LblTeam", {0, 1008, 3600, 0}, "Team", heading);
    for (const Column& c : Columns)
        header.label(QString("Lbl%1").arg(c.field), {c.x, 1008, c.width, 0}, c.heading, heading,
                     Align::Centre);
    header.hline("LineHeadings", 0, Width, 1296);

    const Font text = Font::regular(Family, 12);
    Report::Section& row = def.detail("Detail", 435);
    // The boxes touch, 0 to 288, 288 to 432 and 432 to 4035, so division, dash and team read as
    // one text that ends before the first number column at 4176.
    row.field("TxtDivision", {0, 60, 288, 0}, "Division", text)
        .label("LblDash", {288, 60, 144, 0}, "-", text)
        .field("TxtTeam", {432, 60, 3603, 0}, "Team", text);
    // The total is picked out for bold by its field name, so renaming it in Columns would need the
    // same change here.
    for (const Column& c : Columns)
        row.field(QString("Txt%1").arg(c.field), {c.x, 60, c.width, 0}, c.field,
                  QString(c.field) == "Total" ? Font::bolded(Family, 12) : text, Align::Centre);

    def.pageFooter("PageFooter", 0);
    def.reportFooter("ReportFooter", 0);
    return def;
}

std::optional<Report::Table> OverallStandingsSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    t.headings = {"Division", "Team"};
    for (const Column& c : Columns)
        t.headings << c.heading;
    for (const Report::Node& team : data.roots()) {
        Report::TableRow row{Cell::of(team.row.value("Division")),
                             Cell::of(team.row.value("Team"))};
        // Points held as text still become numbers, so a spreadsheet can add them up, and a blank
        // one leaves its cell empty.
        for (const Column& c : Columns)
            row << Cell::numberIn(team.row.value(c.field));
        t.addRow(std::move(row));
    }
    return t;
}

ResultsSheet::NotePlace OverallStandingsSheet::notePlace() const {
    // Bold at the team names' size.
    return footerPlace(Width, Font::bolded(Family, 12), 3, Font::regular(Family, 11));
}

Report::Read OverallStandingsSheet::readResults() {
    const OverallStandings::Standings standings = OverallStandings::buildOverallStandings();
    if (!standings.ok())
        return Report::Read::failed("overall standings", standings.result);
    // "Detail" ties the rows to the section of that name in design(), so the two must change
    // together.
    return {Report::Data::flat(standings.rows.rows(), "Detail")};
}
