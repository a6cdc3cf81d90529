/*
 * Turns changes of a class's placings into trail rows, and reads those rows back to tell what can
 * be undone or redone, what stage the class is at and whether it moved since it was read. Writing
 * starts from a list of changes, as differences() makes it, which trailRows() numbers and turns
 * into INSERT statements for the caller to run. For reading, walk() loads a class's rows oldest
 * first, walkRows() cuts them into steps where the numbers break, and take() moves the steps
 * between a done and an undone stack. Undo, redo, redo marks and the not-held stage all rest on
 * those two stacks.
 */
#include "data/PlacingTrail.h"
#include "data/Clock.h"
#include "data/RosterText.h"
#include "data/Seam.h"

#include <QSet>
#include <QSysInfo>

#include <algorithm>

namespace PlacingTrail {

namespace {
Seam<QString()> station("PlacingTrail::station");
} // namespace

void setStation(std::function<QString()> step) {
    station.set(std::move(step));
}

namespace {

// "Nobody in this place" is stored as NULL. It reads back as empty text, so a change compares
// equal to the one it repeats whichever way its empty side was made.
QVariant riderOrNull(const QString& rider) {
    return rider.isEmpty() ? Db::null() : QVariant(rider);
}

QString riderText(const Db::Row& r, const QString& number, const QString& first,
                  const QString& last) {
    const QString n = r.text(number);
    if (n.isEmpty())
        return {};
    // The names come from a LEFT JOIN, so a NULL first name is how a number without a matching
    // person shows; the number then stands alone.
    if (r.value(first).isNull())
        return n;
    return RosterText::rider(n, r.text(first), r.text(last));
}

// The highest number the trail has given out, also of rows since gone.
// The highest change number the trail ever gave, 0 for none.
Db::Read lastNumber(const QSqlDatabase& db) {
    // SQLite keeps the highest number an AUTOINCREMENT table has used in sqlite_sequence, even
    // after the rows are deleted; the second part covers a missing or lower entry there. Both need
    // coalesce, as max() with two arguments gives NULL when either one is NULL.
    return Db::read("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                    "coalesce((SELECT max(ChangeNumber) FROM TblPlacingChange), 0))",
                    {QString(Table)}, db);
}

} // namespace

// Compares place by place, so a swap counts as two changes: "12", "7" becoming "7", "12" gives {1,
// "12", "7"} and {2, "7", "12"}. Equal placings give an empty list, and that in turn gives no
// trail rows.
QVector<Change> differences(const Riders& from, const Riders& to) {
    QVector<Change> out;
    for (int i = 0; i < Places; ++i)
        if (from[i] != to[i])
            out.append({i + 1, from[i], to[i]});
    return out;
}

Placed readPlaced(const ClassInRing& key, const QSqlDatabase& db) {
    Placed out;
    Riders& riders = out.riders;
    // The rowid breaks ties between two rows of one place, so the same row wins at each reading.
    // Without it a class could look changed to staleSince() when nothing was written.
    const Db::Read read = Db::read("SELECT Place, RiderNumber FROM TblPlacing "
                                   "WHERE Week = ? AND Ring = ? AND ClassNumber = ? "
                                   "ORDER BY Place, rowid",
                                   {key.meet, key.ring, key.classNumber}, db);
    for (const Db::Row& r : read.rows) {
        const int place = r.toInt("Place");
        // Places outside 1 to 8 would index past the array and are passed over. A slot counts as
        // free while its text is empty, so a first row without a rider number gives way to a later
        // row of the same place.
        if (place >= 1 && place <= Places && riders[place - 1].isEmpty())
            riders[place - 1] = r.text("RiderNumber");
    }
    out.result = read.result;
    return out;
}

TrailRows trailRows(const ClassInRing& key, const QString& action, const QVector<Change>& changes,
                    const QSqlDatabase& db) {
    return trailRowsAs(stationName(), key, action, changes, db);
}

TrailRows trailRowsAs(const QString& station, const ClassInRing& key, const QString& action,
                      const QVector<Change>& changes, const QSqlDatabase& db) {
    TrailRows out;
    // The numbers given below are counted on from this reading, so it must share a transaction
    // with the inserts; a row written in between would take the same numbers.
    const Db::Read last = lastNumber(db);
    out.result = last.result;
    if (!last.ok())
        return out;
    // With 13 as the highest number, 14 stays unused and two changed places get 15 and 16. The
    // next change then leaves out 17 and starts at 18.
    int number = last.rows.isEmpty() ? 0 : last.rows.first().value(0).toInt();
    const QString at = stamp();
    const QString host = station.left(255);
    // One number is left out before each change: rows of two changes are never consecutive.
    number += 1;
    for (const Change& c : changes)
        out.inserts.append(
            {"INSERT INTO TblPlacingChange (ChangeNumber, ChangedAt, Week, Ring, "
             "ClassNumber, Place, RiderBefore, RiderAfter, Action, Station) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {++number, at, key.meet, key.ring, key.classNumber, c.place, riderOrNull(c.before),
              riderOrNull(c.after), action, host.isEmpty() ? Db::null() : QVariant(host)}});
    return out;
}

namespace {

// One change of the trail: the rows of one run of consecutive numbers.
struct Step {
    QString action;
    QVector<Change> changes;
    QVector<int> numbers;
    // Kept whole, with time and station where the source has them, so that lastRedoable() can tell
    // which step ended the redoing.
    ChangedPlace last; // its newest row
};

// The changes an undo can take back (oldest first) and those a redo can put back (the one
// undone last at the end), after walking the class's trail from its start.
struct Walk {
    // Both lists are used as stacks with the top at the end. A step sits in at most one of them,
    // and checks and undos enter neither.
    QVector<Step> done;
    QVector<Step> undone;
    std::optional<ChangedPlace> endedBy; // the step after which nothing undone could be redone
    QSet<int> redoRows;                  // the numbers of the rows of redos
    int lastNumber = 0;
    Db::Result result;
};

// Plays one step onto the stacks. Save A, save B, undo, undo leaves done empty and undone as B, A;
// a step equal to A is then its redo, giving done A and undone B, so B can still be redone.
void take(Walk& walk, const Step& step) {
    if (step.action == Undo) {
        // The undo's own rows are not looked at: it takes back whatever change is on top. With
        // nothing done there is nothing to move.
        if (!walk.done.isEmpty())
            walk.undone.append(walk.done.takeLast());
        walk.endedBy.reset();
        return;
    }
    // A step that repeats the change undone last is its redo: the change is done again and
    // the changes undone before it stay to be redone.
    if (!walk.undone.isEmpty() && walk.undone.last().action == step.action &&
        walk.undone.last().changes == step.changes && step.action != Check) {
        // The step first undone goes back on the done stack, not the new one, so its numbers stay
        // those of the original rows; the redo's own numbers are kept in redoRows, for read() to
        // mark.
        walk.done.append(walk.undone.takeLast());
        for (int number : step.numbers)
            walk.redoRows.insert(number);
        return;
    }
    // The guard keeps endedBy at the step that really ended the redoing: after save A, undo, save
    // B, save C it still names B, since C found nothing left to clear.
    if (!walk.undone.isEmpty()) {
        walk.undone.clear();
        walk.endedBy = step.last;
    }
    // A check has already ended any redoing above, but is not put on the stack, so an undo after
    // it takes back the change made before the check.
    if (step.action != Check)
        walk.done.append(step);
}

const ChangedPlace& changedPlace(const ChangedPlace& r) {
    return r;
}
// A TrailRow has no time, station or names, so those stay empty here. This overload lets
// walkRows() run on rows already in memory by the same rules as on rows read from the database.
ChangedPlace changedPlace(const TrailRow& r) {
    ChangedPlace out;
    out.number = r.number;
    out.place = r.place;
    out.before = r.before;
    out.after = r.after;
    out.action = r.action;
    return out;
}

// Walks trail rows of one class, oldest first, from the class's first row.
template <class Row> Walk walkRows(std::span<const Row> rows) {
    Walk out;
    Step step;
    int previous = 0;
    for (const Row& r : rows) {
        // A gap in the numbers closes the step gathered so far: rows 12, 13, 15 make one step of
        // 12 and 13 and another of 15. The test for gathered changes keeps the class's first row,
        // whatever its number, from closing an empty step.
        if (r.number != previous + 1 && !step.changes.isEmpty()) {
            take(out, step);
            step = {};
        }
        step.action = r.action;
        step.changes.append({r.place, r.before, r.after});
        step.numbers.append(r.number);
        step.last = changedPlace(r);
        previous = r.number;
    }
    // No gap follows the last run, so it is taken here; without this the newest change would be
    // missing from the walk.
    if (!step.changes.isEmpty())
        take(out, step);
    // The rows come in rising order, so the last number seen is the highest; it stays 0 for a
    // class without a trail.
    out.lastNumber = previous;
    return out;
}

Walk walk(const ClassInRing& key, const QSqlDatabase& db) {
    const Db::Read read =
        Db::read("SELECT ChangeNumber, ChangedAt, Place, RiderBefore, RiderAfter, Action, Station "
                 "FROM TblPlacingChange WHERE Week = ? AND Ring = ? AND ClassNumber = ? "
                 "ORDER BY ChangeNumber",
                 {key.meet, key.ring, key.classNumber}, db);
    if (!read.ok()) {
        // A failed read gives empty stacks and number 0, just like a class without a trail; the
        // result alone tells the two apart.
        Walk out;
        out.result = read.result;
        return out;
    }
    QVector<ChangedPlace> rows;
    rows.reserve(read.rows.size());
    for (const Db::Row& r : read.rows)
        rows.append({r.toInt("ChangeNumber"),
                     r.text("ChangedAt"),
                     r.toInt("Place"),
                     r.text("RiderBefore"),
                     r.text("RiderAfter"),
                     {},
                     {},
                     r.text("Action"),
                     r.text("Station")});
    Walk out = walkRows(std::span<const ChangedPlace>(rows));
    // walkRows() reads nothing and leaves the result at its default, which is not ok, so the
    // outcome of the read has to be put in here.
    out.result = read.result;
    return out;
}

// A closing as not held: one row at place 0.
bool closes(const QVector<Change>& changes) {
    // differences() numbers places from 1, so a row at place 0 cannot come from an ordinary change
    // of placings.
    return changes.size() == 1 && changes.first().place == 0;
}

// The one stage rule: placings make a class entered, checked while its newest row is a check;
// without placings it stands closed while the latest change not undone closed it.
Stage stageFrom(bool placed, const QString& newestAction, bool closingStands) {
    // An undo or a save after a check is the newest row in its place, so the class falls back from
    // checked to entered.
    if (placed)
        return newestAction == Check ? Stage::Checked : Stage::Entered;
    return closingStands ? Stage::NotHeld : Stage::NotPlaced;
}

} // namespace

Trail read(const ClassInRing& key, const QSqlDatabase& db) {
    Trail out;
    const Db::Read read = Db::read(
        "SELECT c.ChangeNumber AS ChangeNumber, c.ChangedAt AS ChangedAt, c.Place AS Place, "
        "c.RiderBefore AS RiderBefore, c.RiderAfter AS RiderAfter, c.Action AS Action, "
        "c.Station AS Station, b.FirstName AS BeforeFirst, b.LastName AS BeforeLast, "
        "a.FirstName AS AfterFirst, a.LastName AS AfterLast FROM TblPlacingChange c "
        "LEFT JOIN TblPerson b ON b.RiderNumber = c.RiderBefore "
        "LEFT JOIN TblPerson a ON a.RiderNumber = c.RiderAfter "
        "WHERE c.Week = ? AND c.Ring = ? AND c.ClassNumber = ? ORDER BY c.ChangeNumber DESC",
        {key.meet, key.ring, key.classNumber}, db);
    out.result = read.result;
    for (const Db::Row& r : read.rows)
        out.rows.append({r.toInt("ChangeNumber"), r.text("ChangedAt"), r.toInt("Place"),
                         r.text("RiderBefore"), r.text("RiderAfter"),
                         riderText(r, "RiderBefore", "BeforeFirst", "BeforeLast"),
                         riderText(r, "RiderAfter", "AfterFirst", "AfterLast"), r.text("Action"),
                         r.text("Station")});
    if (!out.ok())
        return out;
    // The rows above run newest first, but undos and redos can be told apart only from the start
    // of the trail, so the class is walked a second time, oldest first, and matched by row number.
    const Walk steps = walk(key, db);
    out.result = steps.result;
    for (ChangedPlace& row : out.rows)
        row.redo = steps.redoRows.contains(row.number);
    return out;
}

Undoable lastUndoable(const ClassInRing& key, const QSqlDatabase& db) {
    const Walk w = walk(key, db);
    Undoable out;
    out.result = w.result;
    out.lastNumber = w.lastNumber;
    out.any = !w.done.isEmpty();
    if (out.any) {
        // The changes are handed over as they were made, not turned round: the caller puts back
        // each `before`.
        out.changes = w.done.last().changes;
        out.action = w.done.last().action;
    }
    return out;
}

Redoable lastRedoable(const ClassInRing& key, const QSqlDatabase& db) {
    const Walk w = walk(key, db);
    Redoable out;
    out.result = w.result;
    out.lastNumber = w.lastNumber;
    out.any = !w.undone.isEmpty();
    if (out.any) {
        out.changes = w.undone.last().changes;
        out.action = w.undone.last().action;
    }
    // Set when a later step cleared what had been undone. It stays false when nothing was undone,
    // and while a redo is still possible.
    out.endedByChange = !out.any && w.endedBy.has_value();
    if (out.endedByChange)
        out.endedBy = *w.endedBy;
    return out;
}

LastAction lastAction(const ClassInRing& key, const QSqlDatabase& db) {
    const Db::Read read = Db::read("SELECT Action FROM TblPlacingChange "
                                   "WHERE Week = ? AND Ring = ? AND ClassNumber = ? "
                                   "ORDER BY ChangeNumber DESC LIMIT 1",
                                   {key.meet, key.ring, key.classNumber}, db);
    // The action is empty both for a class without a trail and for a failed read, so the result
    // must be looked at first.
    return {read.rows.isEmpty() ? QString() : read.rows.first().text("Action"), read.result};
}

BasisRead readBasis(const ClassInRing& key, const QSqlDatabase& db) {
    BasisRead out;
    Basis& basis = out.basis;
    const Db::Read read = Db::read("SELECT ChangeNumber, ChangedAt, Action, Station "
                                   "FROM TblPlacingChange "
                                   "WHERE Week = ? AND Ring = ? AND ClassNumber = ? "
                                   "ORDER BY ChangeNumber DESC LIMIT 1",
                                   {key.meet, key.ring, key.classNumber}, db);
    out.result = read.result;
    if (!read.ok())
        return out;
    if (!read.rows.isEmpty()) {
        const Db::Row& r = read.rows.first();
        basis = {r.toInt("ChangeNumber"), r.text("ChangedAt"), r.text("Action"), r.text("Station"),
                 std::nullopt};
    }
    const Placed placings = readPlaced(key, db);
    // Replaces the outcome of the first read, which was ok to get here, so that a failure of
    // either read reaches the caller. `placed` then stays unset rather than looking like a class
    // with no riders.
    out.result = placings.result;
    if (placings.ok())
        basis.placed = placings.riders;
    return out;
}

Stale staleSince(const ClassInRing& key, const Basis& basis, const QString& opened,
                 const QSqlDatabase& db) {
    Stale out;
    const BasisRead now = readBasis(key, db);
    out.now = now.basis;
    out.result = now.result;
    if (!out.ok())
        return out;
    // Equal numbers, also 0 and 0 for a class still without a trail, mean no new trail row. The
    // placings themselves are then compared, if the basis holds them, and the message names no
    // time or station, because no row tells them.
    if (out.now.changeNumber == basis.changeNumber) {
        out.stale = basis.placed && out.now.placed != basis.placed;
        if (out.stale)
            out.told = QString("The placings of class %1 in ring %2 were changed after %3.")
                           .arg(key.classNumber)
                           .arg(key.ring)
                           .arg(opened);
        return out;
    }
    out.stale = true;
    const QString what = out.now.action == Check ? "checked against the card" : "changed";
    const QString where =
        out.now.station.isEmpty() ? QString() : QString(" (station %1)").arg(out.now.station);
    // The four texts go in with one arg() call, which fills them in a single pass; in a chain, a
    // station name holding something like "%6" would be taken for a marker.
    out.told = QString("The placings of class %1 in ring %2 were %3 at %4%5 after %6.")
                   .arg(key.classNumber)
                   .arg(key.ring)
                   .arg(what, clockText(out.now.changedAt), where, opened);
    return out;
}

QString clockText(const QString& changedAt) {
    const QDateTime at = QDateTime::fromString(changedAt, Qt::ISODate);
    // Text that is not an ISO time is shown as it is stored, rather than as an empty time.
    if (!at.isValid())
        return changedAt;
    const QDateTime now = Clock::now();
    // The date is compared after the change to local time: a row stamped late in the evening UTC
    // may already belong to the next day at the station.
    const QDateTime local = at.toLocalTime();
    return local.toString(local.date() == now.date() ? "HH:mm" : "yyyy-MM-dd HH:mm");
}

QString stageText(Stage stage) {
    switch (stage) {
    case Stage::NotPlaced:
        return "not placed";
    case Stage::Entered:
        return "entered";
    case Stage::Checked:
        return "checked";
    case Stage::NotHeld:
        return "not held";
    }
    return {};
}

// The prefix must match exactly, with its case and the space: "phone: Ring 2 steward" gives "Ring
// 2 steward", while "Phone: x" gives an empty name.
QString phoneOf(const QString& station) {
    const QString phone = QStringLiteral("phone: ");
    return station.startsWith(phone) ? station.mid(phone.size()) : QString();
}

QString stageText(Stage stage, const QString& station) {
    const QString name = phoneOf(station);
    // The phone is named for an entered class alone; a class checked from a phone still reads
    // "checked".
    if (stage != Stage::Entered || name.isEmpty())
        return stageText(stage);
    return stageText(stage) + " by phone " + name;
}

Stages stages(int meet, const QSqlDatabase& db) {
    Stages out;
    const Db::Read read = Db::read(
        "SELECT p.Ring AS Ring, p.ClassNumber AS ClassNumber, "
        "(SELECT c.Action FROM TblPlacingChange c WHERE c.Week = p.Week AND c.Ring = p.Ring "
        "AND c.ClassNumber = p.ClassNumber ORDER BY c.ChangeNumber DESC LIMIT 1) AS LastAction, "
        "(SELECT c.Station FROM TblPlacingChange c WHERE c.Week = p.Week AND c.Ring = p.Ring "
        "AND c.ClassNumber = p.ClassNumber ORDER BY c.ChangeNumber DESC LIMIT 1) AS LastStation "
        "FROM (SELECT DISTINCT Week, Ring, ClassNumber FROM TblPlacing WHERE Week = ?) p",
        {meet}, db);
    out.result = read.result;
    for (const Db::Row& r : read.rows) {
        const ClassInRing at{meet, r.toInt("Ring"), r.toInt("ClassNumber")};
        // Placings without a trail have a NULL last action, read as empty text, and so count as
        // entered.
        out.placed.insert(at, stageFrom(true, r.text("LastAction"), false));
        out.stations.insert(at, r.text("LastStation"));
    }
    if (!out.ok())
        return out;
    // Only a class without placings can stand closed; whether its closing still holds is for
    // the undo rules to say (an undone later save puts it back).
    const Db::Read closed = Db::read(
        "SELECT DISTINCT c.Ring AS Ring, c.ClassNumber AS ClassNumber FROM TblPlacingChange c "
        "WHERE c.Week = ? AND c.Action = ? AND NOT EXISTS (SELECT 1 FROM TblPlacing p WHERE "
        "p.Week = c.Week AND p.Ring = c.Ring AND p.ClassNumber = c.ClassNumber)",
        {meet, NotHeld}, db);
    out.result = closed.result;
    for (const Db::Row& r : closed.rows) {
        const ClassInRing key{meet, r.toInt("Ring"), r.toInt("ClassNumber")};
        // A closing row may have been undone since, so its presence is not enough. The class is
        // walked, and it stands closed only if the closing is the change on top; otherwise it is
        // left out of the map and of() answers NotPlaced.
        const Undoable last = lastUndoable(key, db);
        if (!last.ok()) {
            out.result = last.result;
            // Stops at the first class that cannot be read. The map is then incomplete, and the
            // result that is not ok says so.
            return out;
        }
        if (last.any && closes(last.changes))
            out.placed.insert(key, Stage::NotHeld);
    }
    return out;
}

// Needs the rows of a single class in rising order: the newest action is taken from the back, and
// the walk plays them from the front.
Stage stageOf(std::span<const TrailRow> rows, bool placed) {
    if (rows.empty())
        return stageFrom(placed, {}, false);
    if (placed)
        return stageFrom(true, rows.back().action, false);
    // Only a class with a closing can stand closed: the walk is for those alone.
    const bool closed = std::any_of(rows.begin(), rows.end(),
                                    [](const TrailRow& r) { return r.action == NotHeld; });
    if (!closed)
        return Stage::NotPlaced;
    const Walk w = walkRows(rows);
    return stageFrom(false, {}, !w.done.isEmpty() && closes(w.done.last().changes));
}

QString stamp() {
    // Written in UTC, so the text ends in "Z" and clockText() can turn it into local time again.
    return Clock::nowUtc().toString(Qt::ISODate);
}

QString stationName() {
    // The name set through setStation() goes before the host name. Both are cut to 255 characters,
    // the same limit trailRowsAs() applies to a station passed to it.
    const QString name = station ? station() : QSysInfo::machineHostName();
    return name.left(255);
}

} // namespace PlacingTrail
