#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/StationSends.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// The first to eighth places of a class in a ring at a meet: who may be placed, what is
// stored, and the points each place earns. The points are defined here and nowhere else.
namespace ClassPlacings {

inline constexpr int Places = PlacingTrail::Places;

// Place p (1 to 8) earns 9 - p points.
double points(int place);
// "First Place" ... "Eighth Place".
QString caption(int place);

// One rider a place list offers, with the rider number the row stores.
struct Choice {
    QString riderNumber;
    QString text;
    bool eligible = true;
};

// What a placings form offers: the class, the riders who may be placed and the stored places.
struct Offer {
    QString classText;        // "Class 15 - Cloverleaf Race"
    QVector<Choice> eligible; // in rider-number order
    // The stored rider of each place (index place - 1); a rider who is no longer eligible
    // is kept, marked, so a second save never drops the placing unasked.
    std::array<std::optional<Choice>, Places> stored;
};

struct Loaded {
    Offer offer;
    // The trail as it stood before the offer was read: a save over it refuses once it moved.
    PlacingTrail::Basis basis;
    QString checkedAt; // UTC, when the stored placings are checked against the card; else empty
    Db::Result result;
    bool ok() const { return result.ok; }
};

// The riders entered in the class at the meet whose team rides in the ring, and the stored
// placings; with no eligible rider the stored placings are not read.
Loaded load(const ClassInRing& key);

// The rider number chosen for each place (index place - 1), empty for "N/A".
using Picks = PlacingTrail::Riders;

// True when one rider holds two places.
bool hasDuplicate(const Picks& picks);
// "12 - Ann Lee is placed both 1st and 4th." for each rider who holds more than one place.
Db::ReadOf<QStringList> duplicates(const Picks& picks);

// What a rider number typed at a place stands for. Both forms read typed numbers through
// here, so a number is that rider or a refusal, never another rider.
struct TypedRider {
    // The rider the place stores; for the relay a partner's number stands for the rider who
    // holds the pair's entry. Empty when refused.
    QString rider;
    QString text;      // "12 - Ann Lee"; "9 - Nia Nine (relay with 10)"; the number alone
    QString refusal;   // "No rider has the number 207."
    bool known = true; // false: no rider has the number
};
// What each typed number stands for in the class in the ring at the meet: a rider who may be
// placed there (load's riders), or for the relay such a rider's partner.
Db::ReadOf<QHash<QString, TypedRider>> readTyped(const ClassInRing& key,
                                                 const QStringList& numbers);

// Replaces the placings of the class, ring and meet with a row per filled place and writes a
// trail row per changed place, in one transaction: the old placings and trail stay when any
// write fails.
// A save that changes no place writes nothing, so a checked class stays checked.
[[nodiscard]] Db::Result save(const ClassInRing& key, const Picks& picks);

// What a form opened at `basis` adds to save: "this form was opened".
inline const QString FormOpened = QStringLiteral("this form was opened");
// The advice after a form's refusal.
inline const QString OpenAgain = QStringLiteral("Close it and open the class again.");

enum class SaveDone { Saved, Unchanged, ChangedMeanwhile, Failed };
struct SaveOutcome {
    SaveDone done = SaveDone::Failed;
    QString told; // for ChangedMeanwhile: who changed the class when, and what to do
    Db::Result result;
};
// The save of a form that read the class at `basis`: refused, writing nothing, when the
// class's trail moved since (another window or station saved, undid or checked it).
SaveOutcome saveOver(const PlacingTrail::Basis& basis, const ClassInRing& key, const Picks& picks);

// "1st" ... "8th".
QString ordinal(int place);

// What "Undo Last Change" would do now: put back the placings as they were before the latest
// save not yet undone.
struct UndoPlan {
    bool any = false;                      // false: there is no earlier state to put back
    QVector<PlacingTrail::Change> changes; // place, rider now, rider put back
    int lastNumber = 0;                    // the trail as read, to see a change made since
    QString question;                      // "Put back 1st: 12 - Ann Lee in place of 1st: ...?"
    bool notHeld = false;                  // the change is a closing as not held
    // Not empty: it cannot be put back, and says why (a number no rider has; for a redo, no
    // change undone, or another change since the undo).
    QString refusal;
    Db::Result result;
    bool ok() const { return result.ok; }
};
UndoPlan planUndo(const ClassInRing& key);
// What "Redo" would do now: put back the change undone last, while nothing else changed
// since; otherwise `refusal` says why not.
UndoPlan planRedo(const ClassInRing& key);

enum class UndoDone { PutBack, NothingToUndo, ChangedMeanwhile, UnknownRider, Failed };
struct UndoOutcome {
    UndoDone done = UndoDone::Failed;
    // For ChangedMeanwhile: who changed the class when, and what to do; for UnknownRider: the
    // number no rider has.
    QString told;
    Db::Result result;
};
// Puts the placings back and writes the undo to the trail, in one transaction; nothing is
// written when the trail has moved on from `plannedNumber` (another window saved since the
// question was asked).
UndoOutcome undo(const ClassInRing& key, int plannedNumber);
// Repeats the change undone last, written to the trail as that change, under the same rule;
// NothingToUndo (with `told`) when another change came after the undo.
UndoOutcome redo(const ClassInRing& key, int plannedNumber);

// One place of the judge's card against the saved placings.
struct CardPlace {
    enum class Status { Matches, Differs, UnknownRider, NotEntered, Duplicate };
    Status status = Status::Matches;
    QString savedText; // "12 - Ann Lee", "none"
    QString typedText;
    // Why a typed number cannot be placed; at a matching place, that its rider is no longer
    // entered.
    QString told;
};

enum class CheckDone { Checked, Differs, InvalidRiders, NothingPlaced, ChangedMeanwhile, Failed };
struct CheckOutcome {
    CheckDone done = CheckDone::Failed;
    QString told; // for ChangedMeanwhile: who changed the class when, and what to do
    std::array<CardPlace, Places> places;
    int differing = 0;
    // The rider each place of the card stands for (a relay partner's number is the pair's
    // rider): what "Save the Card's Places" saves when the card differs.
    Picks placed{};
    Db::Result result;
};
// Compares the rider numbers typed from the card (index place - 1, empty for none) with the
// saved placings; when every place matches, writes a check row for each place 1 to 8. A
// number that names no rider, a rider who may not be placed in the class in that ring, or a
// rider typed at two places is told at its place and nothing is written. A number equal to
// the saved one matches even when its rider's entry was removed since; that is told. With a
// basis (the form's), nothing is written either when the class's trail moved since.
CheckOutcome checkCard(const ClassInRing& key, const Picks& typed,
                       const PlacingTrail::Basis* basis = nullptr);

// Closing a class nobody rode as not held: it has entries in the ring but no placings. It then
// counts as done for the results; an undo takes the closing back, placings saved later open
// the class again.
enum class NotHeldDone { Closed, HasPlacings, NoEntries, AlreadyClosed, Failed };
struct NotHeldOutcome {
    NotHeldDone done = NotHeldDone::Failed;
    Db::Result result;
};
// Whether the class can be closed now; Closed when it can. Writes nothing.
NotHeldOutcome canCloseNotHeld(const ClassInRing& key);
// Writes the closing to the trail when the class can be closed, in one transaction.
NotHeldOutcome closeNotHeld(const ClassInRing& key);

// The places a phone sent, saved under the booth's rules in one transaction with their trail
// rows (Station "phone: <name>") and the submission's row. A submission already saved is
// answered as it was (already received), never saved twice; a form whose class moved since
// it was made, a place the rules refuse or the same form with other places write nothing.
// The class becomes entered, never checked.
StationSends::Outcome saveSent(const StationSends::Sent& sent);

} // namespace ClassPlacings
