#include "standings/SheetsMade.h"

#include "data/PlacingTrail.h"
#include "data/Seam.h"
#include "data/Wording.h"

#include <QMap>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <span>
#include <utility>

namespace SheetsMade {

namespace {

Seam<void()> betweenReads("SheetsMade::betweenReads");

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

// The trail after a trail position, oldest row first: what a sheet made there or later can
// differ by.
const QString Recent = QStringLiteral(
    "SELECT ChangeNumber, Week, Ring, ClassNumber, Place, RiderBefore, RiderAfter, Action"
    " FROM TblPlacingChange WHERE ChangeNumber > ? ORDER BY ChangeNumber");
// The trail up to that position of the classes changed after it: their stage then.
const QString History = QStringLiteral(
    "SELECT ChangeNumber, Week, Ring, ClassNumber, Place, RiderBefore, RiderAfter, Action"
    " FROM TblPlacingChange WHERE ChangeNumber <= ? AND (Week, Ring, ClassNumber) IN"
    " (SELECT Week, Ring, ClassNumber FROM TblPlacingChange WHERE ChangeNumber > ?)"
    " ORDER BY ChangeNumber");

// The places every class holds now; those of the classes changed since the oldest sheet are
// kept.
const QString Placed = QStringLiteral("SELECT Week, Ring, ClassNumber, Place FROM TblPlacing");

using PlacingTrail::Stage;
using PlacingTrail::TrailRow;

// One class changed since the oldest sheet: its whole trail, the places it holds now and
// its stage now.
struct ClassTrail {
    QVector<TrailRow> rows;
    QVarLengthArray<int, PlacingTrail::Places> placesNow;
    Stage stageNow = Stage::NotPlaced;
};
using Trails = QMap<ClassInRing, ClassTrail>;

// A whole number as the engine gives it (64 bits), read without a conversion.
int number(const Db::Row& r, int column) {
    return int(r.value(column).toLongLong());
}

// Adds trail rows, oldest first, to the trails of their classes.
void addRows(Trails& trails, const Db::Rows& rows) {
    ClassTrail* last = nullptr;
    ClassInRing lastKey;
    for (const Db::Row& r : rows) {
        // The rows of one change are of one class: the class is looked up once per change.
        const ClassInRing key{number(r, 1), number(r, 2), number(r, 3)};
        if (!last || key != lastKey) {
            last = &trails[key];
            lastKey = key;
        }
        last->rows.append({number(r, 0), number(r, 4), r.value(5).toString(), r.value(6).toString(),
                           r.value(7).toString()});
    }
}

// The classes changed since the oldest sheet, from their rows up to it and after it.
Trails trailsOf(const Db::Rows& history, const Db::Rows& recent, const Db::Rows& placed) {
    Trails out;
    addRows(out, history);
    addRows(out, recent);
    for (const Db::Row& r : placed) {
        auto it = out.find({number(r, 0), number(r, 1), number(r, 2)});
        if (it != out.end())
            it->placesNow.append(number(r, 3));
    }
    for (ClassTrail& t : out)
        t.stageNow = PlacingTrail::stageOf(t.rows, !t.placesNow.isEmpty());
    return out;
}

// The rows of a trail after a position.
std::span<const TrailRow> rowsAfter(const QVector<TrailRow>& rows, int position) {
    const auto from = std::upper_bound(rows.begin(), rows.end(), position,
                                       [](int n, const TrailRow& r) { return n < r.number; });
    return {from, rows.end()};
}

// The places of a class that differ now from a sheet made before `since`: for each place
// changed since, the rider before its first change against the rider after its last. A place
// changed and changed back counts nothing; a check changes no place.
int placesChanged(std::span<const TrailRow> since) {
    struct Place {
        int place;
        const QString* first;
        const QString* last;
    };
    QVarLengthArray<Place, PlacingTrail::Places + 1> places;
    for (const TrailRow& r : since) {
        if (r.action == PlacingTrail::Check)
            continue;
        auto it = std::find_if(places.begin(), places.end(),
                               [&](const Place& p) { return p.place == r.place; });
        if (it == places.end())
            places.append({r.place, &r.before, &r.after});
        else
            it->last = &r.after;
    }
    return int(std::count_if(places.begin(), places.end(),
                             [](const Place& p) { return *p.first != *p.last; }));
}

// Whether a class had placings before `since`: a place changed since held the rider before
// its first change, any other place what it holds now.
bool placedBefore(const ClassTrail& t, std::span<const TrailRow> since) {
    QVarLengthArray<int, PlacingTrail::Places + 1> changed;
    for (const TrailRow& r : since) {
        if (changed.contains(r.place))
            continue;
        if (!r.before.isEmpty())
            return true;
        changed.append(r.place);
    }
    return std::any_of(t.placesNow.begin(), t.placesNow.end(),
                       [&](int place) { return !changed.contains(place); });
}

// Checked, closed as not held, or neither: what of a class's stage a sheet's note tells.
Stage doneness(Stage stage) {
    return stage == Stage::Checked || stage == Stage::NotHeld ? stage : Stage::NotPlaced;
}

// What a class changed by since a sheet made at a trail position.
struct Since {
    int places = 0;
    // Checked, closed, or its check or closing ended: its note would say otherwise now. A
    // check or closing ended by a change of its placings is told by the places instead.
    bool state = false;
};

Since sinceMade(const ClassTrail& t, int position) {
    Since out;
    const std::span<const TrailRow> since = rowsAfter(t.rows, position);
    if (since.empty())
        return out;
    out.places = placesChanged(since);
    const std::span<const TrailRow> before(t.rows.constData(), since.data() - t.rows.constData());
    const Stage then = doneness(PlacingTrail::stageOf(before, placedBefore(t, since)));
    const Stage now = doneness(t.stageNow);
    out.state = then != now && !(now == Stage::NotPlaced && out.places > 0);
    return out;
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
    QStringList since;
    if (changes > 0 || classes == 0)
        since << QString("%1 %2 changed")
                     .arg(changes)
                     .arg(Wording::word(changes, "placing", "placings"));
    if (classes > 0)
        since << QString("%1 %2 checked, closed or reopened")
                     .arg(classes)
                     .arg(Wording::word(classes, "class", "classes"));
    return out + QString(", %1 %2: %3 since").arg(outputOf(how).verb, when, since.join(" and "));
}

namespace {

List readOutOfDate() {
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
    const Db::Read recent = Db::read(Recent, {oldest});
    out.result = recent.result;
    if (!recent.ok())
        return out;
    if (recent.rows.isEmpty())
        return out; // nothing changed since any sheet was made
    const Db::Read history = Db::read(History, {oldest, oldest});
    out.result = history.result;
    if (!history.ok())
        return out;
    if (betweenReads)
        betweenReads();
    const Db::Read placed = Db::read(Placed);
    out.result = placed.result;
    if (!placed.ok())
        return out;
    const Trails trails = trailsOf(history.rows, recent.rows, placed.rows);
    // Sheets made at one position (those printed together) share what changed since.
    QVector<int> positions;
    for (const auto& sheet : sheets)
        positions << sheet.second;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = trails.cbegin(); it != trails.cend(); ++it) {
        QVarLengthArray<Since, 8> at;
        for (int position : positions)
            at.append(sinceMade(it.value(), position));
        for (auto& [late, position] : sheets) {
            if (late.meet != 0 && it.key().meet != late.meet)
                continue;
            const Since& since = at[std::lower_bound(positions.begin(), positions.end(), position) -
                                    positions.begin()];
            late.changes += since.places;
            late.classes += since.state ? 1 : 0;
        }
    }
    for (const auto& sheet : sheets)
        if (sheet.first.changes > 0 || sheet.first.classes > 0)
            out.sheets << sheet.first;
    return out;
}

} // namespace

void setBetweenReads(std::function<void()> step) {
    betweenReads.set(std::move(step));
}

List outOfDate() {
    // One read transaction, so a save between the reads cannot set the counts against
    // each other.
    return Db::inTransaction(readOutOfDate);
}

} // namespace SheetsMade
