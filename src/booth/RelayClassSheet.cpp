/*
 * Lays out the printed sheet for a class ridden in pairs and turns the same rows into a plain
 * table. design() builds the fixed layout section by section and leaves the title labels empty.
 * definition() starts from that layout and fills in the document title and those labels from the
 * request. table() bypasses the layout and reads the rows directly, by the same column names the
 * detail fields are bound to, so a renamed column has to change in both places.
 */
#include "booth/RelayClassSheet.h"

using Report::Align;
using Report::Font;

namespace {
const QString Arial = QStringLiteral("Arial");

// Columns of the pair lines and their headings.
constexpr int TimeX = 72;
constexpr int NumberX = 864;
// Each heading is as wide as the gap to the next start, so moving one of these also resizes the
// column to its left: first names get 3168 - 1728 = 1440, and the last column runs to the sheet's
// edge, 9360 - 7488 = 1872.
constexpr int FirstX = 1728;
constexpr int LastX = 3168;
constexpr int PartnerX = 5184;
constexpr int PartnerFirstX = 6048;
constexpr int PartnerLastX = 7488;
// Measured from the top of the detail section: the team stands below the names, which print at 0,
// and within the section's height of 720.
constexpr int TeamLineY = 288;
constexpr int TeamLabelX = 1296;
constexpr int TeamX = 2736;
} // namespace

Report::Definition RelayClassSheet::design() {
    Report::Definition def(Name);
    def.setCaption("Class Sheet");
    def.setWidth(Width);
    def.setMargins(1440, 1440, 1440, 1440);
    def.setDefaultFont(Font::regular(Arial, 8.25));

    // The rule ends where the title's box does, at 864 + 5325 = 6189, so the two widths change
    // together.
    def.reportHeader("Section4", 360)
        .label("LblReportTitle", {NumberX, 0, 5325, 0}, "", Font::bolded(Arial, 12))
        .hline("LnReportTitle", NumberX, NumberX + 5325, 330);

    const Font heading = Font::bolded(Arial, 9.75);
    def.pageHeader("Section2", 1005)
        .label("RhTitle", {NumberX, 0, 7050, 0}, "", heading)
        .hline("LnHeadingsTop", 0, Width, 432)
        .label("LblTime", {TimeX, 576, NumberX - TimeX, 0}, "Time", heading)
        .label("LblRiderNumber", {NumberX, 576, FirstX - NumberX, 0}, "Rider#", heading)
        .label("LblFirstname", {FirstX, 576, LastX - FirstX, 0}, "Firstname:", heading)
        .label("LblLastName", {LastX, 576, PartnerX - LastX, 0}, "LastName:", heading)
        .label("LblPartner", {PartnerX, 576, PartnerFirstX - PartnerX, 0}, "Partner", heading)
        .label("LblPartnerFirst", {PartnerFirstX, 576, PartnerLastX - PartnerFirstX, 0},
               "Firstname:", heading)
        .label("LblPartnerLast", {PartnerLastX, 576, Width - PartnerLastX, 0}, "LastName:", heading)
        .hline("LnHeadingsBottom", 0, Width, 864);

    const Font value = Font::regular(Arial, 8.25);
    // The time blank runs from 0 to 720 and so stops short of the rider number at 864.
    def.detail("Section1", 720)
        .field("TxtRiderNumber", {NumberX, 0, 720, 0}, "TblPerson.RiderNumber", value,
               Align::Centre)
        .field("TxtFirstname", {FirstX, 0, LastX - FirstX, 0}, "Firstname", value)
        .field("TxtLastName", {LastX, 0, PartnerX - LastX, 0}, "LastName", value)
        .field("TxtPartnerNumber", {PartnerX, 0, PartnerFirstX - PartnerX, 0}, "PartnerNumber",
               value)
        .field("TxtPartnerFirst", {PartnerFirstX, 0, PartnerLastX - PartnerFirstX, 0},
               "PartnerFirst", value)
        .field("TxtPartnerLast", {PartnerLastX, 0, Width - PartnerLastX, 0}, "PartnerLast", value)
        .label("LblTeamName", {TeamLabelX, TeamLineY, TeamX - TeamLabelX, 0}, "TeamName:", heading)
        .field("TxtTeamName", {TeamX, TeamLineY, 4035, 0}, "TeamName", value)
        .hline("LnTime", 0, 720, 432);

    def.pageFooter("PageFooter", 0);
    def.reportFooter("Section5", 540)
        .label("LblTotal", {NumberX, 120, 2304 - NumberX, 0}, "Total Entries", heading)
        .count("TxtTotal", {2304, 120, 1440, 0}, 0, heading);
    return def;
}

Report::Definition RelayClassSheet::definition() const {
    Report::Definition def = design();
    def.setTitle(QString("Class Sheet, Meet %1, Ring %2, Class %3")
                     .arg(m_request.key.meet)
                     .arg(m_request.key.ring)
                     .arg(m_request.key.classNumber));
    // Sections and elements are found by the names given in design(), so a name changed there has
    // to change here too.
    def.section("Section4").element("LblReportTitle").setCaption(ClassSheets::reportTitle());
    def.section("Section2").element("RhTitle").setCaption(ClassSheets::riderListTitle(m_request));
    return def;
}

std::optional<Report::Table> RelayClassSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    t.title = ClassSheets::riderListTitle(m_request);
    // The order must match the eight cells added per pair below. The team follows the rider here,
    // although on paper it has its own line.
    t.headings = {"Time", "Rider Number",   "First Name",         "Last Name",
                  "Team", "Partner Number", "Partner First Name", "Partner Last Name"};
    // The empty first cell keeps the other values under their headings. Without pairs the table
    // has headings and no rows.
    for (const Report::Node& pair : data.roots())
        t.addRow({Cell(), Cell::text(pair.row.text("TblPerson.RiderNumber")),
                  Cell::of(pair.row.value("Firstname")), Cell::of(pair.row.value("LastName")),
                  Cell::of(pair.row.value("TeamName")), Cell::text(pair.row.text("PartnerNumber")),
                  Cell::of(pair.row.value("PartnerFirst")),
                  Cell::of(pair.row.value("PartnerLast"))});
    return t;
}
