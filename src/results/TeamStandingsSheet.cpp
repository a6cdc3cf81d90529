/*
 * Lays out one meet as a grid with a row for each team and a column for each class, and gives the
 * same rows as a table. Reading comes first: it finds the usable heading images and builds the
 * standings, and the design then draws an image or a class number over each column. Header and
 * rows take their column positions from the same constants, so the rules of both bands line up.
 * The numbered field names, such as "Placings3" and "Points3", tie the rows to the detail band and
 * to the table.
 */
#include "results/TeamStandingsSheet.h"
#include "data/ClassCatalogue.h"
#include "data/SeasonPaths.h"

#include "data/Globals.h"
#include "standings/MeetStandings.h"

#include <QDir>
#include <QImageReader>

using Report::Align;
using Report::Font;

namespace {

const QString Family = QStringLiteral("Arial");
constexpr int HeaderHeight = 1605;
constexpr int RowHeight = 735;
// Divides a row into places above and points below; the points box ends at 432 + 285 = 717, within
// the row's 735.
constexpr int PointsTop = 432;

// The rules between the columns, in every band alike, so the grid runs down the page.
void columnRules(Report::Section& band) {
    // The loop includes both ends, because the columns need one more rule than there are classes.
    // With 17 classes the first rule is at 2016 and the last at 2016 + 17 * 675 = 13491, where the
    // total begins.
    for (int k = 0; k <= ClassCatalogue::ClassCount; ++k)
        band.vrule(QString("LineColumn%1").arg(k),
                   TeamStandingsSheet::NameWidth + k * TeamStandingsSheet::ColumnWidth);
}

// The pictures are keyed by class number, and a class without an entry yields an empty path. The
// image is inset by 8 and is 660 wide, so it ends at 668 of the column's 675 and stays clear of
// the rule.
void pageHeader(Report::Definition& def, int meet, const QHash<int, QString>& pictures) {
    Report::Section& band = def.pageHeader("PageHeader", HeaderHeight);
    const int name = TeamStandingsSheet::NameWidth;
    band.label("lblShow", {0, 0, name, 0}, "District: " + Global::districtNumber,
               Font::bolded(Family, 15.75))
        .label("lblTitle", {0, 420, name, 0}, "Team Standings", Font::bolded(Family, 12))
        .label("lblMeet", {0, 720, name, 0}, "Meet: " + QString::number(meet),
               Font::bolded(Family, 12));
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const int left = TeamStandingsSheet::columnLeft(k);
        const QString picture = pictures.value(k);
        band.image(QString("Class%1").arg(k), {left + 8, 0, 660, 1575}, picture);
        // Without its heading image a column still says which class it is.
        band.label(QString("LblClass%1").arg(k), {left, 0, TeamStandingsSheet::ColumnWidth, 0},
                   QString::number(k), Font::bolded(Family, 9.75), Align::Centre);
        // The number is placed for each class and hidden where there is a picture, so the two do
        // not print over each other.
        band.element(QString("LblClass%1").arg(k)).setVisible(picture.isEmpty());
    }
    columnRules(band);
    // Drawn a rule's thickness above the lower edge, so it lies inside the band; the row rule in
    // the detail band does the same.
    band.hline("LineHeader", 0, TeamStandingsSheet::Width, HeaderHeight - Report::ThinRule);
}

// The team name ends at 288 + 1725 = 2013, just short of the first rule at 2016. Its box is 690
// high to leave a long name room to wrap within the row.
void detail(Report::Definition& def) {
    Report::Section& band = def.detail("Detail", RowHeight);
    band.setKeepTogether();
    const Font name = Font::regular(Family, 9.75);
    band.field("TxtDivision", {0, 0, 288, 0}, "Division", name)
        .field("TxtTeamName", {288, 0, 1725, 690}, "TeamName", name);
    const Font cell = Font::regular(Family, 8.25);
    const int width = TeamStandingsSheet::ColumnWidth;
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const int left = TeamStandingsSheet::columnLeft(k);
        band.field(QString("TxtPlacings%1").arg(k), {left, 0, width, 435},
                   QString("Placings%1").arg(k), cell, Align::Centre)
            .field(QString("TxtPoints%1").arg(k), {left, PointsTop, width, 285},
                   QString("Points%1").arg(k), cell, Align::Centre);
    }
    band.field("TxtTotalPoints",
               {TeamStandingsSheet::TotalLeft, 240,
                TeamStandingsSheet::Width - TeamStandingsSheet::TotalLeft, 0},
               "TotalPoints", Font::bolded(Family, 9.75), Align::Centre);
    columnRules(band);
    // This rule parts places from points, so it spans the class columns and leaves out the name
    // and the total.
    band.hline("LinePlacings", TeamStandingsSheet::NameWidth, TeamStandingsSheet::TotalLeft,
               PointsTop)
        .hline("LineRow", 0, TeamStandingsSheet::Width, RowHeight - Report::ThinRule);
}

} // namespace

// The meet goes to the base class as well, which uses it to choose the state of this one meet and
// to note the printing; its own copy is private there.
TeamStandingsSheet::TeamStandingsSheet(int meet)
    : ResultsSheet(SheetsMade::Sheet::TeamStandings, meet), m_meet(meet) {}

QString TeamStandingsSheet::noPlacingsText(int meet) {
    return QString("There are currently no placings for Meet %1.").arg(meet);
}

// Uses the pictures found by the last read. Before a read there are none, and each column shows
// its class number instead.
Report::Definition TeamStandingsSheet::design() const {
    Report::Definition def(Name);
    def.setCaption("Team Standings");
    def.setTitle(QString("Team Standings, Meet %1").arg(m_meet));
    def.setWidth(Width).setMargins(600, 350, 360, 360).setLandscape();
    def.setDefaultFont(Font::regular(Family, 8.25));
    def.reportHeader("ReportHeader", 0);
    pageHeader(def, m_meet, m_pictures);
    detail(def);
    def.pageFooter("PageFooter", 0);
    def.reportFooter("ReportFooter", 0);
    return def;
}

// With 17 classes there are 2 + 34 + 1 = 37 headings, and each row adds its cells in the same
// order: places before points for each class, the total last.
std::optional<Report::Table> TeamStandingsSheet::table(const Report::Data& data) const {
    using Report::Cell;
    Report::Table t;
    // The rows do not say which meet they are: the workbook's title does, as the sheet's
    // heading does.
    t.title = QString("Team Standings, Meet %1").arg(m_meet);
    t.headings = {"Division", "Team"};
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k)
        t.headings << QString("Class %1 Places").arg(k) << QString("Class %1 Points").arg(k);
    t.headings << "Total Points";
    for (const Report::Node& team : data.roots()) {
        Report::TableRow row{Cell::of(team.row.value("Division")),
                             Cell::of(team.row.value("TeamName"))};
        for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
            // The sheet prints a blank for a class without a place; the table leaves it empty.
            row << Cell::text(team.row.text(QString("Placings%1").arg(k)).trimmed())
                << Cell::numberIn(team.row.value(QString("Points%1").arg(k)));
        }
        row << Cell::numberIn(team.row.value("TotalPoints"));
        t.addRow(std::move(row));
    }
    return t;
}

// The time takes 9.75 * 20 * 14 = 2730, which leaves the note 14256 - 2730 - 120 = 11406. Three
// lines are 732 high after rounding up, so the footer is 90 + 732 + 60 = 882.
ResultsSheet::NotePlace TeamStandingsSheet::notePlace() const {
    // The team names' size, bold; three lines hold three classes named and the rest counted.
    return footerPlace(Width, Font::bolded(Family, 9.75), 3, Font::regular(Family, 9.75));
}

Report::Read TeamStandingsSheet::readResults() {
    // Reset before the first query, so a repeated read keeps no picture or flag from the one
    // before, even when it fails.
    m_pictures.clear();
    m_noPlacings = false;
    const Db::Read classes = Db::read("SELECT * FROM TblClass ORDER BY ClassNumber");
    if (!classes.ok())
        return Report::Read::failed("classes", classes.result);
    const QString folder = SeasonPaths::labelFolder(Global::appFolder);
    for (const Db::Row& c : classes.rows) {
        const QString file = ClassCatalogue::headingImage(folder, ClassCatalogue::Heading::Sheet,
                                                          c.text("ImagePath"));
        // A file that is missing or is no readable image is not an error: the class gets no entry
        // and its column falls back to the number.
        if (QImageReader(file).canRead())
            m_pictures.insert(c.toInt("ClassNumber"), file);
    }
    MeetStandings::Standings standings = MeetStandings::buildMeetStandings(m_meet);
    if (!standings.ok())
        return Report::Read::failed("team standings", standings.result);
    m_noPlacings = standings.noPlacings;
    // The rows form a single level without groups, so each one prints as one detail band.
    return {Report::Data::flat(standings.rows.rows(), "Detail")};
}
