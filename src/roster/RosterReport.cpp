/*
 * Builds the pieces that the roster's printed lists have in common. A list starts from the
 * definition that sheet returns, can put teamLine into a band and hands the same definition to
 * pageFooter.
 */
#include "roster/RosterReport.h"

namespace RosterReport {

using Report::Align;
using Report::Font;

Report::Definition sheet(const QString& name, const QString& caption) {
    Report::Definition def(name);
    def.setCaption(caption);
    def.setWidth(Width);
    def.setMargins(LeftMargin, LeftMargin, TopMargin, TopMargin);
    def.setDefaultFont(Font::regular(Family, 12));
    return def;
}

void teamLine(Report::Section& band) {
    const Font bold = Font::bolded(Family, 14.25);
    // The team name takes the rest of the line: 10080 - 1620 = 8460 wide.
    band.label("LblTeam", {0, 0, 900, 0}, "Team:", bold)
        .field("TxtDivision", {960, 0, 360, 0}, "Division", bold)
        .label("LblDash", {1320, 0, 240, 0}, "-", bold)
        .field("TxtTeamName", {1620, 0, Width - 1620, 0}, "TeamName", bold);
}

void pageFooter(Report::Definition& definition) {
    definition.pageFooter("PageFooter", 360)
        .label("LblPage", {Width - 3000, 60, 3000, 0}, "Page %p of %P", Font::bolded(Family, 8.25),
               Align::Right);
}

} // namespace RosterReport
