#pragma once

#include "RosterFixture.h"

#include <QList>
#include <QString>
#include <memory>

// A season database with the booth's rows seeded directly: teams and riders, ring
// assignments, class entries, relay pairings and placings, as the screens that write them
// would store them. District 7, three rings.
class BoothFixture : public RosterFixture {
public:
    BoothFixture();
    ~BoothFixture();

    // The message boxes shown since the last call as "title|text"; a box that is not a plain
    // OK box without an icon carries " [question]" or " [icon]".
    static QStringList plainBoxes();

    // The placings of a class as "place:rider:points", by place.
    static QStringList placings(const ClassInRing& key);

    // A ring steward's phone paired under `name` (its token the name itself); its station
    // number, 0 when the pairing failed (and said so).
    static int pairPhone(const QString& name);
    // A phone's places for a class, sent as the steward's form sends them over the class as it
    // stands; true when they were saved (a refusal is said).
    static bool sendFromPhone(int station, const QString& name, const ClassInRing& key,
                              const QStringList& riders);
};

// Replaces the random generator with keys given in order for as long as it lives.
class ScriptedKeys {
public:
    explicit ScriptedKeys(QList<quint64> keys);
    ~ScriptedKeys();
    int drawn() const { return *m_drawn; }

private:
    std::shared_ptr<int> m_drawn = std::make_shared<int>(0);
};
