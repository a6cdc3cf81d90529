#include "standings/SheetsMade.h"

#include "data/PlacingTrail.h"
#include "data/Wording.h"

#include <QMap>
#include <QVarLengthArray>

#include <algorithm>
#include <span>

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

// Every making of a sheet, oldest first.
const QString Made = QStringLiteral("SELECT Sheet, Week, MadeAt, ChangeNumber, Output FROM "
                                    "TblSheetMade ORDER BY MadeAt, Sheet, Week");

// The whole trail of every class changed after a trail position, oldest row first: what a
// sheet made at that position or later can differ by.
const QString ChangedClasses = QStringLiteral(
    "SELECT ChangeNumber, Week, Ring, ClassNumber, Place, RiderBefore, RiderAfter, Action"
    " FROM TblPlacingChange WHERE (Week, Ring, ClassNumber) IN"
    " (SELECT Week, Ring, ClassNumber FROM TblPlacingChange WHERE ChangeNumber > ?)"
    " ORDER BY ChangeNumber");

using Trails = QMap<ClassInRing, QVector<PlacingTrail::ChangedPlace>>;

Trails trailsOf(const Db::Rows& rows) {
    Trails out;
    QVector<PlacingTrail::ChangedPlace>* last = nullptr;
    ClassInRing lastKey;
    for (const Db::Row& r : rows) {
        const ClassInRing key{r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt()};
        if (!last || key != lastKey) {
            last = &out[key];
            lastKey = key;
        }
        PlacingTrail::ChangedPlace& row = last->emplace_back();
        row.number = r.value(0).toInt();
        row.place = r.value(4).toInt();
        row.before = r.value(5).toString();
        row.after = r.value(6).toString();
        row.action = r.value(7).toString();
    }
    return out;
}

// The rows of a trail after a position.
std::span<const PlacingTrail::ChangedPlace>
rowsAfter(const QVector<PlacingTrail::ChangedPlace>& rows, int position) {
    const auto from =
        std::upper_bound(rows.begin(), rows.end(), position,
                         [](int n, const PlacingTrail::ChangedPlace& r) { return n < r.number; });
    return {from, rows.end()};
}

// The places of a class that differ now from a sheet made at `position`: for each place
// changed since, the rider before its first change against the rider after its last. A place
// changed and changed back counts nothing; a check changes no place.
int placesChanged(const QVector<PlacingTrail::ChangedPlace>& rows, int position) {
    struct Place {
        int place;
        QString first;
        QString last;
    };
    QVarLengthArray<Place, PlacingTrail::Places + 1> places;
    for (const PlacingTrail::ChangedPlace& r : rowsAfter(rows, position)) {
        if (r.action == PlacingTrail::Check)
            continue;
        auto it = std::find_if(places.begin(), places.end(),
                               [&](const Place& p) { return p.place == r.place; });
        if (it == places.end())
            places.append({r.place, r.before, r.after});
        else
            it->last = r.after;
    }
    return int(std::count_if(places.begin(), places.end(),
                             [](const Place& p) { return p.first != p.last; }));
}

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
    const Db::Read made = Db::read(Made);
    out.result = made.result;
    if (!made.ok())
        return out;
    QVector<std::pair<OutOfDate, int>> sheets; // each with its trail position
    for (const Db::Row& row : made.rows) {
        const Kind* kind = kindNamed(row.text("Sheet"));
        if (!kind)
            continue; // a sheet this program does not make
        OutOfDate late;
        late.sheet = kind->sheet;
        late.meet = row.value("Week").isNull() ? 0 : row.toInt("Week");
        late.madeAt = QDateTime::fromString(row.text("MadeAt"), Qt::ISODate);
        late.how = outputStored(row.text("Output"));
        sheets.append({late, row.toInt("ChangeNumber")});
    }
    if (sheets.isEmpty())
        return out;
    const int oldest = std::min_element(sheets.begin(), sheets.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->second;
    const Db::Read trail = Db::read(ChangedClasses, {oldest});
    out.result = trail.result;
    if (!trail.ok())
        return out;
    const Trails trails = trailsOf(trail.rows);
    for (auto& [late, position] : sheets) {
        for (auto it = trails.cbegin(); it != trails.cend(); ++it)
            if (late.meet == 0 || it.key().meet == late.meet)
                late.changes += placesChanged(it.value(), position);
        if (late.changes > 0)
            out.sheets << late;
    }
    return out;
}

} // namespace SheetsMade
