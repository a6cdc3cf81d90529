#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"
#include "data/Meets.h"
#include "data/PlacingTrail.h"

#include <QMap>
#include <QString>
#include <QVector>

// Whether results can be trusted: every class that has entries in a ring at a meet (the
// entries of the teams assigned to that ring, data/RingEntries.h) must be checked there, in
// the sense of PlacingTrail::stages (placings whose newest trail row is a check against the
// judge's card), or closed as not held. A meet's results are final once it has placings and
// every such class is done; the season's once every meet's are. The sheets and the results
// pages read the same state.
//   ResultsStatus::Status s = ResultsStatus::ofMeet(2);
//   if (!s.ok()) ...;              // s.result carries the engine's error
//   s.final, s.ridden, s.unchecked
//   s.note()   // "Provisional: class 7 in ring 2 and class 12 in ring 1 not yet checked"
namespace ResultsStatus {

// A note names this many classes, then "and N more".
inline constexpr int Named = 3;

// What a status covers, and so how its note names a class: "class 7" on a ring's page,
// "class 7 in ring 2" for a meet, "class 7 in ring 2 at meet 1" for the season.
enum class Scope { Ring, Meet, Season };

struct Status {
    Scope scope = Scope::Meet;
    bool final = false;
    bool ridden = false;            // some placing (or class closed as not held) counts
    int classesToCheck = 0;         // class and ring pairs not yet checked
    QVector<ClassInRing> unchecked; // by meet, class number and ring
    QVector<ClassInRing> notHeld;   // the same order
    QVector<int> meetsRidden;       // the season: the meets with results, in order
    Db::Result result;
    bool ok() const { return result.ok; }
    // What a sheet says of its results: "Final", "Final (class 9 in ring 1 not held)",
    // "Provisional: after meet 1 of 3", "Provisional: class 7 in ring 2 not yet checked";
    // empty while nothing is ridden (a sheet then says nothing of final) or not read.
    QString note() const;
    // What a page says: the note, or "Not yet ridden" while nothing is.
    QString pageText() const;
};

// The stage of every class of a meet that counts: those with entries in a ring, those with
// placings (also when their entries have gone: their placings are on the sheets all the
// same), those closed as not held.
struct Classes {
    QMap<ClassInRing, PlacingTrail::Stage> stages;
    Db::Result result;
    bool ok() const { return result.ok; }
    // Whether the class counts for the meet's state, and its stage.
    bool counts(const ClassInRing& key) const { return stages.contains(key); }
    PlacingTrail::Stage of(const ClassInRing& key) const {
        return stages.value(key, PlacingTrail::Stage::NotPlaced);
    }
};
// db: the connection to read through (a render off the window thread has its own).
Classes classesOf(int meet, const QSqlDatabase& db = Db::main());

// One meet.
Status ofMeet(int meet, const QSqlDatabase& db = Db::main());
Status ofMeet(const Classes& classes);
// One ring of a meet: its own classes only.
Status ofRing(const Classes& classes, int ring);
// Every meet of the season (the rider results and the overall standings).
Status ofSeason(const QSqlDatabase& db = Db::main());
Status ofSeason(const QVector<Status>& meets); // the three meets' states, in order

// "checked", "not yet checked", "not held", or empty for a class that does not count.
QString classStageText(const Classes& classes, const ClassInRing& key);

} // namespace ResultsStatus
