#pragma once

#include "data/Db.h"

#include <QString>

// Whether results can be trusted: every class that has entries in a ring at a meet (the
// entries of the teams assigned to that ring, data/RingEntries.h) must be checked there, in
// the sense of PlacingTrail::states (placings whose newest trail row is a check against the
// judge's card). A meet's results are final when every such
// class is checked; the season's while every meet's are. The sheets and the results pages
// read the same state.
//   ResultsStatus::Status s = ResultsStatus::ofMeet(2);
//   if (!s.ok()) ...;              // s.read carries the engine's error
//   s.final, s.classesToCheck, s.note()   // note: "Provisional: 6 classes not yet checked"
namespace ResultsStatus {

struct Status {
    bool final = false;
    int classesToCheck = 0; // class and ring pairs, over the meet or the season
    Db::Result read;
    bool ok() const { return read.ok; }
    // What a provisional sheet says in its header; empty when final (or not read).
    QString note() const;
};

// One meet. A class with placings in a ring counts too, even when its entries have gone:
// its placings are on the sheets all the same.
Status ofMeet(int meet);
// Every meet of the season (the rider results and the overall standings).
Status ofSeason();

// "Provisional: 6 classes not yet checked", "Provisional: 1 class not yet checked".
QString provisionalText(int classesToCheck);

} // namespace ResultsStatus
