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
inline constexpr int RelayClass = 17;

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

struct Sheet {
    QString classText;        // "Class 15 - Cloverleaf Race"
    QVector<Choice> eligible; // in rider-number order
    // The stored rider of each place (index place - 1); a rider who is no longer eligible
    // is kept, marked, so a second save never drops the placing unasked.
    std::array<std::optional<Choice>, Places> stored;
};

struct Loaded {
    Sheet sheet;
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

} // namespace ClassPlacings
