#pragma once

#include "data/Db.h"
#include "data/PlacingTrail.h"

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
    Db::Result result;
    bool ok() const { return result.ok; }
};

// The riders entered in the class at the meet whose team rides in the ring, and the stored
// placings; with no eligible rider the stored placings are not read.
Loaded load(int ring, int classNumber, int meet);

// The rider number chosen for each place (index place - 1), empty for "N/A".
using Picks = PlacingTrail::Riders;

// True when one rider holds two places.
bool hasDuplicate(const Picks& picks);

// Replaces the placings of the class, ring and meet with a row per filled place and writes a
// trail row per changed place, in one transaction: the old placings and trail stay when any
// write fails.
[[nodiscard]] Db::Result save(int ring, int classNumber, int meet, const Picks& picks);

// "1st" ... "8th".
QString ordinal(int place);

// What "Undo Last Change" would do now: put back the placings as they were before the latest
// save not yet undone.
struct UndoPlan {
    bool any = false;                      // false: there is no earlier state to put back
    QVector<PlacingTrail::Change> changes; // place, rider now, rider put back
    int lastNumber = 0;                    // the trail as read, to see a change made since
    QString question;                      // "Put back 1st: 12 - Ann Lee in place of 1st: ...?"
    QString refusal; // not empty: it would put back a number no rider has, and says so
    Db::Result result;
    bool ok() const { return result.ok; }
};
UndoPlan planUndo(int ring, int classNumber, int meet);

enum class UndoDone { PutBack, NothingToUndo, ChangedMeanwhile, UnknownRider, Failed };
struct UndoOutcome {
    UndoDone done = UndoDone::Failed;
    QString refusal; // for UnknownRider
    Db::Result result;
};
// Puts the placings back and writes the undo to the trail, in one transaction; nothing is
// written when the trail has moved on from `plannedNumber` (another window saved since).
UndoOutcome undo(int ring, int classNumber, int meet, int plannedNumber);

// One place of the judge's card against the saved placings.
struct CardPlace {
    enum class Status { Matches, Differs, UnknownRider, NotEntered };
    Status status = Status::Matches;
    QString savedText; // "12 - Ann Lee", "none"
    QString typedText;
};

enum class CheckDone { Checked, Differs, InvalidRiders, NothingPlaced, Failed };
struct CheckOutcome {
    CheckDone done = CheckDone::Failed;
    std::array<CardPlace, Places> places;
    int differing = 0;
    Db::Result result;
};
// Compares the rider numbers typed from the card (index place - 1, empty for none) with the
// saved placings; when every place matches, writes a check row for each place 1 to 8. A
// number that names no rider, or a rider who may not be placed in the class in that ring, is
// told at its place and nothing is written.
CheckOutcome checkCard(int ring, int classNumber, int meet, const Picks& typed);

} // namespace ClassPlacings
