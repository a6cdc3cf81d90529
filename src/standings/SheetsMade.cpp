#include "standings/SheetsMade.h"

#include "data/PlacingTrail.h"
#include "data/Wording.h"

namespace SheetsMade {

namespace {

struct Kind {
    Sheet sheet;
    const char* name;
    const char* title;
};
constexpr Kind Kinds[] = {
    {Sheet::TeamStandings, TeamStandingsName, "Team Standings"},
    {Sheet::RiderResults, RiderResultsName, "Individual Results"},
    {Sheet::OverallStandings, OverallStandingsName, "Overall Standings"},
};

const Kind* kindNamed(const QString& name) {
    for (const Kind& k : Kinds)
        if (name == k.name)
            return &k;
    return nullptr;
}

struct OutputName {
    Report::Output how;
    const char* stored;
    const char* verb;
};
constexpr OutputName Outputs[] = {{Report::Output::Print, "Print", "printed"},
                                  {Report::Output::Pdf, "PDF", "saved"},
                                  {Report::Output::Xlsx, "XLSX", "saved"},
                                  {Report::Output::Csv, "CSV", "saved"}};

const OutputName& outputOf(Report::Output how) {
    for (const OutputName& o : Outputs)
        if (o.how == how)
            return o;
    return Outputs[0];
}

Report::Output outputStored(const QString& stored) {
    for (const OutputName& o : Outputs)
        if (stored == o.stored)
            return o.how;
    return Report::Output::Print;
}

// A sheet of one meet counts the places of that meet, a season sheet those of every meet,
// that differ now from what it shows: for each place changed since, the rider before its
// first change against the rider after its last. A place changed and changed back counts
// nothing; a check changes no place.
const QString Late = QStringLiteral(
    "SELECT Sheet, Week, MadeAt, Output, Changes FROM ("
    " SELECT Sheet, Week, MadeAt, Output,"
    " (SELECT count(*) FROM (SELECT min(c.ChangeNumber) AS FirstNumber,"
    " max(c.ChangeNumber) AS LastNumber FROM TblPlacingChange c"
    " WHERE c.ChangeNumber > TblSheetMade.ChangeNumber AND c.Action <> ?"
    " AND (TblSheetMade.Week IS NULL OR c.Week = TblSheetMade.Week)"
    " GROUP BY c.Week, c.Ring, c.ClassNumber, c.Place) g"
    " WHERE (SELECT f.RiderBefore FROM TblPlacingChange f WHERE f.ChangeNumber = g.FirstNumber)"
    " IS NOT (SELECT l.RiderAfter FROM TblPlacingChange l WHERE l.ChangeNumber = g.LastNumber))"
    " AS Changes FROM TblSheetMade)"
    " WHERE Changes > 0 ORDER BY MadeAt, Sheet, Week");

} // namespace

QString nameOf(Sheet sheet) {
    for (const Kind& k : Kinds)
        if (k.sheet == sheet)
            return k.name;
    return {};
}

QString titleOf(Sheet sheet) {
    for (const Kind& k : Kinds)
        if (k.sheet == sheet)
            return k.title;
    return {};
}

Position trailPosition() {
    Position out;
    const Db::Read read = Db::read("SELECT coalesce(max(ChangeNumber), 0) FROM TblPlacingChange");
    out.result = read.result;
    if (read.ok() && !read.rows.isEmpty())
        out.changeNumber = read.rows.first().value(0).toInt();
    return out;
}

Db::Result note(Sheet sheet, int meet, int changeNumber, Report::Output how, const QDateTime& at) {
    const QVariant week = meet > 0 ? QVariant(meet) : QVariant();
    const QString name = nameOf(sheet);
    return Db::replaceGroup(
        {{"DELETE FROM TblSheetMade WHERE Sheet = ? AND Week IS ?", {name, week}}},
        {{"INSERT INTO TblSheetMade (Sheet, Week, MadeAt, ChangeNumber, Output) "
          "VALUES (?, ?, ?, ?, ?)",
          {name, week, at.toUTC().toString(Qt::ISODateWithMs), changeNumber,
           QString(outputOf(how).stored)}}});
}

QString OutOfDate::text(const QDateTime& now) const {
    const QDateTime local = madeAt.toLocalTime();
    const QString when = local.date() == now.toLocalTime().date()
                             ? local.toString("HH:mm")
                             : local.toString("yyyy-MM-dd HH:mm");
    QString out = titleOf(sheet);
    if (meet > 0)
        out += QString(", Meet %1").arg(meet);
    return out + QString(", %1 %2: %3 %4 changed since")
                     .arg(outputOf(how).verb, when)
                     .arg(changes)
                     .arg(Wording::word(changes, "placing", "placings"));
}

List outOfDate() {
    List out;
    const Db::Read read = Db::read(Late, {PlacingTrail::Check});
    out.result = read.result;
    for (const Db::Row& row : read.rows) {
        const Kind* kind = kindNamed(row.text("Sheet"));
        if (!kind)
            continue; // a sheet this program does not make
        OutOfDate late;
        late.sheet = kind->sheet;
        late.meet = row.value("Week").isNull() ? 0 : row.toInt("Week");
        late.madeAt = QDateTime::fromString(row.text("MadeAt"), Qt::ISODate);
        late.how = outputStored(row.text("Output"));
        late.changes = row.toInt("Changes");
        out.sheets << late;
    }
    return out;
}

} // namespace SheetsMade
