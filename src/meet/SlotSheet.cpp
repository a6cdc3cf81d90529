/*
 * Builds the landscape slot sheets, for every team or for those of one name, as data and layout.
 * read() loads the classes into m_classes, then runs the shared report command with the all-teams
 * or one-team source. The source groups the joined rows into a team level and a rider level.
 * definition() turns m_classes into column headings and places bands on those levels: header and
 * footer once per team, detail once per rider. It therefore needs read() to have run first, or the
 * headings have no class names or pictures.
 */
#include "meet/SlotSheet.h"

#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "report/ReportConnection.h"

#include <QDir>
#include <QImage>

namespace {

// The detail level of the sheet's command, for all teams or one.
constexpr const char* DetailLevel = "SlotSheetsReport";
using Report::Align;
using Report::Font;

const QString Family = QStringLiteral("Times New Roman");
// Half the spare width, (675 - 660) / 2 = 7.5, rounded up to whole twips.
constexpr int ImageInset = 8; // centres the 660-twip picture box in its 675-twip column

// Both tables have a TeamCode, so the rider's copy is aliased and plain TeamCode means the team's
// own. The inner join drops a team without riders.
const QString Columns = "SELECT TblTeam.TeamCode, TblTeam.TeamName, TblTeam.Division, "
                        "TblPerson.FirstName, TblPerson.LastName, TblPerson.RiderNumber, "
                        "TblPerson.TeamCode AS \"TblPerson.TeamCode\" "
                        "FROM TblTeam INNER JOIN TblPerson ON TblTeam.TeamCode = "
                        "TblPerson.TeamCode";

// The vertical rules of a row of boxes, from the grid's left to the 18th column's right.
void boxRules(Report::Section& band, bool lastColumn) {
    // Runs one past the last class because n columns need n + 1 rules; the last one closes the
    // final class column.
    for (int k = 0; k <= ClassCatalogue::ClassCount; ++k)
        band.vrule("LineColumn" + QString::number(k), SlotSheet::columnLeft(k + 1));
    if (lastColumn)
        band.vrule("LineColumn18", SlotSheet::LastColumnRight);
}

// Decodes the whole picture, so a file that exists but is damaged or of an unknown format counts
// as unreadable too.
bool readable(const QString& file) {
    return !file.isEmpty() && !QImage(file).isNull();
}

// Both kinds of sheet use this one command. Defining it again only replaces the design and returns
// the same object, and the one-team source is handed over when the command is run.
ReportCommand& command() {
    return ReportConnection::instance().define(SlotSheet::Command, SlotSheet::allTeamsSource());
}
} // namespace

SlotSheet::SlotSheet(int meet, const QString& district, const QString& labelFolder)
    : m_meet(meet), m_district(district), m_labelFolder(labelFolder) {}

// m_single, not the name, decides which query read() uses, so an empty teamName still looks for a
// team of that name and does not print all.
SlotSheet::SlotSheet(int meet, const QString& district, const QString& labelFolder,
                     const QString& teamName)
    : m_meet(meet), m_district(district), m_labelFolder(labelFolder), m_single(true),
      m_teamName(teamName) {}

CommandSource SlotSheet::allTeamsSource() {
    // The team code is a group key as well: two teams of one name and division each keep
    // a sheet of their own.
    return CommandSource::grouped(Columns + " ORDER BY " + Db::byName("TblTeam.TeamName") + ", " +
                                      Db::byName("TblTeam.Division") +
                                      ", TblTeam.TeamCode, TblPerson.RiderNumber",
                                  {}, {"Division", "TeamName", "TeamCode"}, Command, DetailLevel);
}

// The name is a bound value, so an apostrophe in it cannot break the SQL. Several teams may share
// the name; grouping by TeamCode gives each its own sheet.
CommandSource SlotSheet::oneTeamSource(const QString& teamName) {
    return CommandSource::grouped(Columns + " WHERE TblTeam.TeamName = ? "
                                            "ORDER BY TblTeam.TeamCode, TblPerson.RiderNumber",
                                  {Db::text(teamName)}, {"TeamCode", "TeamName", "Division"},
                                  Command, DetailLevel);
}

Report::Definition SlotSheet::definition() const {
    Report::Definition def(Name);
    def.setCaption("Slot Sheets");
    def.setTitle(QString("Slot Sheets, Meet %1").arg(m_meet));
    def.setWidth(Width);
    def.setMargins(600, 350, 360, 360);
    def.setLandscape();
    def.setDefaultFont(Font::regular(Family, 12));
    def.reportHeader("ReportHeader", 0);
    def.pageHeader("PageHeader", 0);

    const Font bold = Font::bolded(Family, 12);
    Report::Section& header =
        def.groupHeader("SlotSheetsReport_Grouping_Header", 1890, 0).setKeepTogether();
    // The texts stay left of the grid at 2160: these labels end at 2100, and the team name ends at
    // 432 + 1716 = 2148.
    header.label("LblDistrict", {0, 0, GridLeft - 60, 0}, "District  " + m_district, bold)
        .label("LblMeet", {0, 432, GridLeft - 60, 0}, "Meet:  " + QString::number(m_meet), bold)
        .label("LblTeam", {0, 864, GridLeft - 60, 0}, "Team:", bold)
        .field("Division", {0, 1296, 288, 0}, "Division", bold)
        .label("LblDash", {288, 1296, 144, 0}, "-", bold)
        .field("TeamName", {432, 1296, 1716, 576}, "TeamName", bold);
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const QString n = QString::number(k);
        // For k = 3 the column starts at 2160 + 2 * 675 = 3510, so the picture runs from 3518 to
        // 4178, clear of the rule at 4185.
        const Report::Box box{columnLeft(k) + ImageInset, 0, ImageWidth, ImageHeight};
        // A heading image that cannot be read gives way to the class name itself.
        QString picture, name;
        // Classes fill the columns by their position in ClassNumber order. With fewer rows than
        // columns, the remaining headings keep just their number; surplus rows are not shown.
        if (k <= m_classes.size()) {
            const Db::Row& c = m_classes[k - 1];
            picture = ClassCatalogue::headingImage(m_labelFolder, ClassCatalogue::Heading::Sheet,
                                                   c.text("ImagePath"));
            name = c.text("ClassName");
        }
        const bool shown = readable(picture);
        // Picture and name share one box and both are defined for each column; visibility lets
        // only one of them print.
        header.image("Class" + n, box, shown ? picture : QString());
        header.label("LblClass" + n, box, name, Font::regular("Arial", 8), Align::Centre);
        header.element("LblClass" + n).setVisible(!shown);
        header.label("LblNumber" + n, {columnLeft(k), 1625, ColumnWidth, 0}, n,
                     Font::bolded(Family, 9.75), Align::Centre);
    }
    // The header leaves out the right rule of the 18th column, which has no heading.
    boxRules(header, false);
    // Rules across the sheet end at the 18th column's right rule, not at the report's edge,
    // so none sticks out of the grid.
    header.hline("LineClasses", GridLeft, columnLeft(ClassCatalogue::ClassCount + 1), 1584)
        .hline("LineHeader", 0, LastColumnRight, 1872);

    Report::Section& rider = def.detail("SlotSheetsReport_Detail", 695).setKeepTogether();
    rider
        .field("RiderNumber", {0, 144, 435, 0}, "RiderNumber", Font::regular(Family, 12),
               Align::Centre)
        .field("FirstName", {576, 10, 1584, 0}, "FirstName", Font::regular(Family, 11.25))
        .field("LastName", {576, 350, 1584, 0}, "LastName", Font::regular(Family, 11.25));
    boxRules(rider, true);
    rider.hline("LineRow", 0, LastColumnRight, 680);

    // The footer is the extra row of empty boxes after a team's last rider. Its page break starts
    // the next team on a new page, and its rule begins at the grid because there is no rider name
    // to underline.
    Report::Section& footer = def.groupFooter("SlotSheetsReport_Grouping_Footer", 675, 0)
                                  .setKeepTogether()
                                  .setPageBreakAfter();
    boxRules(footer, true);
    footer.hline("LineRow", GridLeft, LastColumnRight, 660);
    def.pageFooter("PageFooter", 0);
    def.reportFooter("ReportFooter", 0);
    return def;
}

Report::Read SlotSheet::read() {
    const Db::Read classes = Db::read("SELECT * FROM TblClass ORDER BY ClassNumber");
    if (!classes.ok())
        return Report::Read::failed("classes", classes.result);
    m_classes = classes.rows;
    ReportCommand& cmd = command();
    Report::Read teams =
        readCommand(cmd, m_single ? oneTeamSource(m_teamName) : allTeamsSource(), "slot sheets");
    if (teams.ok() && teams.data.isEmpty()) {
        // A query without rows still succeeds, so the command is closed here before the refusal
        // goes back.
        cmd.close();
        return Report::Read::refused(
            m_single
                ? "The team " + m_teamName + " has no riders, so there is no slot sheet to print."
                : QString("No team has any riders, so there are no slot sheets to print."));
    }
    return teams;
}

std::function<void()> SlotSheet::release() {
    return releaseCommand(Command);
}
