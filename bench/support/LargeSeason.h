#pragma once

// The largest season the tables allow, for the benchmarks: 300 teams with a head and an
// assistant coach each, 999 riders with three-character numbers ("001" to "999"), every
// team in a ring at each of the three meets, every rider of a team entered in every class
// up to the class's team limit but the relay (about 48,000 entries), every relay rider paired
// with a rider of another team who rides no relay and is named by no other relay rider, so
// each team's entries save as they stand, and eight placings for every class in every ring at
// every meet (1,632). A rider rides the relay in one pair a meet, so half the riders at most
// (499 of 999) ride it: every team enters one or two relay riders, not its limit of three.
//   LargeSeason::seed();            // into the open MainDb
#include <QString>

namespace LargeSeason {

struct Size {
    int teams = 300;
    int riders = 999;
    int rings = 4;
    int meets = 3;
};

struct Counts {
    int teams = 0;
    int riders = 0;
    int entries = 0;
    int pairings = 0;
    int placings = 0;
};

// Fills the open MainDb in one transaction; false (nothing written) when a write fails.
bool seed(const Size& size = {}, Counts* counts = nullptr);

// Adds saves to the placings until the trail of placing changes holds at least `rows` rows:
// each save moves the eight placed riders of a class one place up, class by class, ring by
// ring, meet by meet. False when a save fails.
bool addTrail(int rows, const Size& size = {});
int trailRows();

// The rider number of rider i (1 based): three characters, zero-filled.
QString riderNumber(int i);
// The team code rider i belongs to, and the ring team t rides in at a meet.
int teamOf(int rider, const Size& size = {});
int ringOf(int team, int meet, const Size& size = {});

} // namespace LargeSeason
