#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <span>

// The trail of every placing change (TblPlacingChange): one row per changed place, written in
// the same transaction as the placings it describes, and what it tells about a class: who was
// placed before each save, and whether the placings were checked against the judge's card.
// The booth writes it; the sheets and the results pages read the same stages.
namespace PlacingTrail {

inline constexpr const char* Table = "TblPlacingChange";
inline constexpr int Places = 8;

// What made a change, as stored in Action.
inline const QString Save = QStringLiteral("save");
inline const QString Undo = QStringLiteral("undo");
inline const QString Check = QStringLiteral("check");
// A class with entries but no placings closed as not held: one row, place 0, no riders. It is
// undone like a save; placings saved later open the class again.
inline const QString NotHeld = QStringLiteral("close");

// The rider number in each place (index place - 1); empty for none.
using Riders = std::array<QString, Places>;

// One place as it was and as it became; empty for none.
struct Change {
    int place = 0;
    QString before;
    QString after;
    bool operator==(const Change&) const = default;
};

// The places where `to` differs from `from`, by place.
QVector<Change> differences(const Riders& from, const Riders& to);

struct Placed {
    Riders riders;
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The stored placings of a class (the first row of a place when old files hold two).
Placed readPlaced(const ClassInRing& key, const QSqlDatabase& db = Db::main());

struct TrailRows {
    QVector<Db::Statement> inserts;
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The trail rows of one change. Their numbers follow one number left unused, so the rows of
// one change are exactly a run of consecutive numbers: that is how reading the trail tells one
// change from the next. Planned inside the transaction that writes the placings.
TrailRows trailRows(const ClassInRing& key, const QString& action, const QVector<Change>& changes,
                    const QSqlDatabase& db = Db::main());
// The same, for a change made by another station than this computer ("phone: Ring 2 steward").
TrailRows trailRowsAs(const QString& station, const ClassInRing& key, const QString& action,
                      const QVector<Change>& changes, const QSqlDatabase& db = Db::main());

// One row of the trail, one place as it changed, with the riders' names where they are known.
struct ChangedPlace {
    int number = 0;
    QString changedAt; // UTC, "2026-12-18T22:54:18Z"
    int place = 0;
    QString before;
    QString after;
    QString beforeText; // "12 - Ann Lee", the number alone for an unknown rider, "" for none
    QString afterText;
    QString action;
    QString station;
    bool redo = false; // a row of a redo, which is written as the change it repeats
};

struct Trail {
    QVector<ChangedPlace> rows;
    Db::Result result;
    bool ok() const { return result.ok; }
};

// The trail of one class, newest first, its redos marked.
Trail read(const ClassInRing& key, const QSqlDatabase& db = Db::main());

// The change an undo puts back: the latest change not yet undone. Each undo takes back one
// change, so undo after undo walks back through the changes instead of undoing itself. A
// check is no change; every other kind of step (a save, a redo) is.
struct Undoable {
    bool any = false;
    QVector<Change> changes; // of that change: before is what an undo puts back
    int lastNumber = 0;      // the highest trail number read, to see a change made meanwhile
    QString action;          // of that change
    Db::Result result;
    bool ok() const { return result.ok; }
};
Undoable lastUndoable(const ClassInRing& key, const QSqlDatabase& db = Db::main());

// The change a redo puts back: the one undone last, while nothing but undos and redos came
// after it. A redo is written as the change it repeats (same action, same places), so the
// class's state after it is that change's; any other step after an undo (a save, a check,
// another kind) ends what can be redone.
struct Redoable {
    bool any = false;
    QVector<Change> changes; // of the change undone: after is what a redo puts back
    QString action;          // of the change undone, written again by the redo
    int lastNumber = 0;
    // When an undone change can no longer be redone: the newest trail row of the step that
    // came after the undo.
    bool endedByChange = false;
    ChangedPlace endedBy;
    Db::Result result;
    bool ok() const { return result.ok; }
};
Redoable lastRedoable(const ClassInRing& key, const QSqlDatabase& db = Db::main());

struct LastAction {
    QString action; // empty when the class has no trail
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The action of the newest trail row of a class.
LastAction lastAction(const ClassInRing& key, const QSqlDatabase& db = Db::main());

// What a form read a class at: its newest trail row when the form opened. Every write over
// a reading (the placings form, the card check, undo, a later station) passes staleSince()
// in its own transaction, so no save silently undoes one made since.
struct Basis {
    int changeNumber = 0; // 0 while the class has no trail
    QString changedAt;    // UTC, of that row
    QString action;
    QString station;
    // The stored placings as read; a write that changed them without a trail row (an old
    // program, a repair by hand) moves the basis too. None: only the trail counts.
    std::optional<Riders> placed;
};
struct BasisRead {
    Basis basis;
    Db::Result result;
    bool ok() const { return result.ok; }
};
BasisRead readBasis(const ClassInRing& key, const QSqlDatabase& db = Db::main());

struct Stale {
    bool stale = false;
    Basis now;
    // "The placings of class 7 in ring 1 were changed at 17:21 (station OFFICE-1) after
    // <opened>."; empty when the class is where the basis left it.
    QString told;
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The one basis rule: the class moved on when its newest trail row is not the one read.
// `opened` says what read it: "this form was opened".
Stale staleSince(const ClassInRing& key, const Basis& basis, const QString& opened,
                 const QSqlDatabase& db = Db::main());

// A stored UTC time as the station's clock shows it: "17:21", with its date when it is not
// of today ("2026-12-18 17:21").
QString clockText(const QString& changedAt);

// How far a class's placings have come. A class is checked when it has placings and its
// newest trail row is a check, entered when it has placings otherwise, and not placed without
// placings; not held without placings when the latest change not undone closed it as not held.
enum class Stage { NotPlaced, Entered, Checked, NotHeld };
// "not placed", "entered", "checked", "not held".
QString stageText(Stage stage);

struct Stages {
    // Every class of the meet with placings, and every class closed as not held.
    QMap<ClassInRing, Stage> placed;
    // The Station of the newest trail row of every class with placings.
    QMap<ClassInRing, QString> stations;
    Db::Result result;
    bool ok() const { return result.ok; }
    Stage of(const ClassInRing& key) const { return placed.value(key, Stage::NotPlaced); }
};
// The phone a class's placings came from: the name in a Station "phone: Ring 2 steward",
// empty for any other station.
QString phoneOf(const QString& station);
// "entered", or "entered by phone Ring 2 steward" while its newest step is the phone's.
QString stageText(Stage stage, const QString& station);

// The stage of every placed class of a meet.
Stages stages(int meet, const QSqlDatabase& db = Db::main());

// One row of a class's trail as its stage is read from it.
struct TrailRow {
    int number = 0;
    int place = 0;
    QString before; // empty for none
    QString after;
    QString action;
};
// The stage of a class read from its trail rows (oldest first, from its first row; the rows
// up to any point between two changes give its stage then) and whether it has placings:
// what stages() tells of it.
Stage stageOf(std::span<const TrailRow> rows, bool placed);

// Seam for tests: the station's name.
void setStation(std::function<QString()> step);
// Now by the program's clock in UTC, as stored in ChangedAt.
QString stamp();
// The computer's host name.
QString stationName();

} // namespace PlacingTrail
