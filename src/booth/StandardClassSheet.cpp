/*
 * Lays out the one-line-per-rider class sheet and turns the same rows into a plain table. design()
 * gives the layout with the time column present but hidden. definition() fills in the titles,
 * widens the title box where the text needs it, and shows the time column if the class number is a
 * timed one. table() makes the same timed test for itself, since it does not go through the
 * layout, so paper and table agree only while both ask ClassCatalogue.
 */
#include "booth/StandardClassSheet.h"
#include "data/ClassCatalogue.h"

#include <cmath>

using Report::Align;
using Report::Font;

namespace {
const QString Arial = QStringLiteral("Arial");

// Columns of the rider lines and their headings.
constexpr int TimeX = 72;
constexpr int NumberX = 1008;
constexpr int FirstX = 1872;
constexpr int LastX = 3456;
constexpr int TeamX = 5040;
constexpr int LineY = 180; // the rider's line stands just above the time blank
constexpr int TitleWidth = 3165;
// Has to stay below Arial, because objects at namespace level are initialised in the order they
// are written. The title is both drawn and measured with this font; a different one in either
// place would make the fitted width wrong.
const Font TitleFont = Font::bolded(Arial, 12);

// The designed title box holds a one-digit district; a longer title widens it and its rule
// instead of being cut off.
void fitTitle(Report::Section& header, const QString& caption) {
    // Rounded up so that a fraction of a unit is not cut off the last letter.
    const int needed = int(std::ceil(Report::TextMetrics::instance().width(TitleFont, caption)));
    // Never narrower than designed and never past the sheet's right edge, 8655 - 1008 = 7647. A
    // caption measuring 3400.2 gets 3401 and its rule ends at 1008 + 3401 = 4409; one measuring
    // 2900 keeps 3165, with the rule ending at 4173.
    const int width = std::min(std::max(TitleWidth, needed), StandardClassSheet::Width - NumberX);
    Report::Element& title = header.element("LblReportTitle");
    title.setCaption(caption);
    title.box.width = width;
    header.element("LnReportTitle").x2 = NumberX + width;
}
} // namespace

Report::Definition StandardClassSheet::design() {
    Report::Definition def(Name);
    def.setCaption("Class Sheet");
    def.setWidth(Width);
    def.setMargins(1440, 1440, 1440, 1440);
    def.setDefaultFont(Font::regular(Arial, 8.25));

    def.reportHeader("Section4", 375)
        .label("LblReportTitle", {NumberX, 0, TitleWidth, 0}, "", TitleFont)
        .hline("LnReportTitle", NumberX, NumberX + TitleWidth, 330);

    const Font heading = Font::bolded(Arial, 9.75);
    // Held by reference so that hiding the time heading below changes the section inside def and
    // not a copy.
    Report::Section& header = def.pageHeader("Section2", 960);
    header.label("RhTitle", {NumberX, 0, 7050, 0}, "", heading)
        .hline("LnHeadingsTop", 0, Width, 432)
        .label("LblTime", {TimeX, 576, NumberX - TimeX, 0}, "Time", heading)
        .label("LblRiderNumber", {NumberX, 576, FirstX - NumberX, 0}, "Rider #", heading)
        .label("LblFirstname", {FirstX, 576, LastX - FirstX, 0}, "Firstname:", heading)
        .label("LblLastName", {LastX, 576, TeamX - LastX, 0}, "LastName:", heading)
        .label("LblTeamName", {TeamX, 576, Width - TeamX, 0}, "TeamName:", heading)
        .hline("LnHeadingsBottom", 0, Width, 864);
    header.element("LblTime").setVisible(false);

    const Font value = Font::regular(Arial, 9.75);
    // The section is 480 high to leave room for the time blank at 432, below the text line at 180.
    Report::Section& detail = def.detail("Section1", 480);
    detail
        .field("TxtRiderNumber", {NumberX, LineY, 570, 0}, "TblEntry.RiderNumber", value,
               Align::Centre)
        .field("TxtFirstname", {FirstX, LineY, LastX - FirstX, 0}, "Firstname", value)
        .field("TxtLastName", {LastX, LineY, TeamX - LastX, 0}, "LastName", value)
        .field("TxtTeamName", {TeamX, LineY, 3015, 0}, "TeamName", value)
        .hline("LnTime", 0, 720, 432);
    detail.element("LnTime").setVisible(false);

    def.pageFooter("PageFooter", 0);
    def.reportFooter("Section5", 600)
        .label("LblTotal", {NumberX, 120, 2448 - NumberX, 0}, "Total Entries:", heading)
        .count("TxtTotal", {2448, 120, 1440, 0}, 0, Font::regular(Arial, 8.25));
    return def;
}

Report::Definition StandardClassSheet::definition() const {
    Report::Definition def = design();
    def.setTitle(QString("Class Sheet, Meet %1, Ring %2, Class %3")
                     .arg(m_request.key.meet)
                     .arg(m_request.key.ring)
                     .arg(m_request.key.classNumber));
    fitTitle(def.section("Section4"), ClassSheets::reportTitle());
    def.section("Section2").element("RhTitle").setCaption(ClassSheets::riderListTitle(m_request));
    // The heading and the blank sit in different sections and must be switched together, or one
    // would print without the other.
    const bool timed = ClassCatalogue::isTimed(m_request.key.classNumber);
    def.section("Section2").element("LblTime").setVisible(timed);
    def.section("Section1").element("LnTime").setVisible(timed);
    return def;
}

std::optional<Report::Table> StandardClassSheet::table(const Report::Data& data) const {
    using Report::Cell;
    const bool timed = ClassCatalogue::isTimed(m_request.key.classNumber);
    Report::Table t;
    t.title = ClassSheets::riderListTitle(m_request);
    // This test and the one in the loop must agree: class 15 gives five headings and five cells,
    // class 3 four of each. An extra cell on one side would shift each value under the wrong
    // heading.
    if (timed)
        t.headings << "Time";
    t.headings << "Rider Number"
               << "First Name"
               << "Last Name"
               << "Team";
    for (const Report::Node& entry : data.roots()) {
        Report::TableRow row;
        if (timed)
            row << Cell();
        row << Cell::text(entry.row.text("TblEntry.RiderNumber"))
            << Cell::of(entry.row.value("Firstname")) << Cell::of(entry.row.value("LastName"))
            << Cell::of(entry.row.value("TeamName"));
        t.addRow(std::move(row));
    }
    return t;
}
