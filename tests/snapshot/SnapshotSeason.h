#pragma once

#include "RosterFixture.h"

#include <QDateTime>

// The one season every snapshot shows: district 7 with three rings; five teams in three
// divisions, one of them numbering its riders from 101, one without riders; coaches; entries
// in every ring at meets 1 and 2, relay pairs among them; placings in some classes, one class
// checked against its card, one placed but not checked, one closed as not held. The clocks
// stand still at one moment, so everything stamped or shown as made is the same every run.
class SnapshotSeason : public RosterFixture {
public:
    SnapshotSeason();

    static QDateTime moment(); // 19 Dec 2026, 16:45 UTC
    // Fixed clocks, an ordered key source for random orders, a fixed pairing code, choosers
    // that cancel, and scripted message boxes that are recorded rather than held against a
    // script.
    static void fixSeams();
    // The season's teams by name.
    static int team(const QString& name);
    // Show day, added once everything else is written so that stays as it was: two phones
    // paired at 15:00 and 15:05, one named with markup, and from each a class of meet 2 sent
    // at 16:10 and 16:20 (class 3 in ring 1, class 1 in ring 2), neither checked.
    static void pairAndSendFromPhones();
    static inline const QString MarkupStation = QStringLiteral("<b>Ring 1</b> & co");
    static inline const QString Ring2Station = QStringLiteral("Ring 2 steward");

private:
    void seed();
};
