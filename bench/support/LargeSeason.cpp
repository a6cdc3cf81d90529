/*
 * Fills the open database with a season worked out from counters, so each row follows from team,
 * rider, meet and class numbers. seed runs roster, meets and placings in that order inside one
 * transaction: the meets rebuild each team's riders with teamOf, as the roster stored them, and
 * hand on a map of who rides each class in each ring, from which the placings are picked. A false
 * from any insert travels up and fails the transaction. addTrail works later on stored placings,
 * saving them in changed order to lengthen the trail.
 */
#include "LargeSeason.h"

#include "booth/ClassPlacings.h"
#include "data/ClassCatalogue.h"
#include "data/Db.h"

#include <QHash>
#include <QVector>

namespace LargeSeason {

QString riderNumber(int i) {
    return QString("%1").arg(i, 3, 10, QChar('0'));
}

// Deals riders to the teams in turn: with 300 teams, rider 300 falls to team 300 and rider 301 to
// team 1 again, so 999 riders give teams 1 to 99 four riders and the others three.
int teamOf(int rider, const Size& size) {
    return 1 + (rider - 1) % size.teams;
}

// Moves a team on by one ring each meet: with four rings, team 1 rides in ring 3, then 4, then 1.
int ringOf(int team, int meet, const Size& size) {
    return 1 + (team + meet) % size.rings;
}

namespace {

// Succeeds only when exactly one row went in, so an insert that runs but adds nothing stops the
// seeding too.
bool write(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    return r.ok && r.rowsAffected == 1;
}

bool seedRoster(const Size& size, Counts& counts) {
    for (int t = 1; t <= size.teams; ++t) {
        const QString name = QString("Team %1 Stables").arg(t, 3, 10, QChar('0'));
        if (!write("INSERT INTO TblTeam (TeamCode, TeamName, Division) VALUES (?, ?, ?)",
                   {t, name, QString(QChar('A' + t % 4))}))
            return false;
        for (const char* position : {"Head Coach", "Assistant Coach"})
            if (!write("INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) "
                       "VALUES ('Coach', ?, ?, ?)",
                       {QString("Coachman%1").arg(t), QString(position), t}))
                return false;
        ++counts.teams;
    }
    for (int r = 1; r <= size.riders; ++r) {
        if (!write("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, "
                   "Zip, TeamCode) VALUES (?, ?, ?, '1 Barn Lane', 'Springfield', '12345', ?)",
                   {riderNumber(r), QString("Rider%1").arg(r), QString("Müller-Lee%1").arg(r),
                    teamOf(r, size)}))
            return false;
        ++counts.riders;
    }
    return true;
}

constexpr int Relay = 17;

// A rider rides the relay in one pair a meet, so at most half the riders ride it. Every team in
// turn enters one more relay rider, up to the class's limit, while half the riders are not
// reached; its `relay` riders are its first ones.
QVector<int> relayRiders(const QVector<QStringList>& ridersOf, int limit, const Size& size) {
    QVector<int> relay(size.teams + 1, 0);
    int left = size.riders / 2;
    // With 999 riders, 300 teams and a limit of three, 499 places are shared out: the first round
    // gives every team one, the second gives teams 1 to 199 another, and none are left.
    for (int round = 0; round < limit && left > 0; ++round)
        for (int t = 1; t <= size.teams && left > 0; ++t)
            if (ridersOf[t].size() > round) {
                ++relay[t];
                --left;
            }
    return relay;
}

// The partners of each team's relay riders: riders of other teams who ride no relay, each
// named once in the season's meet, so every team's grid saves as it stands. A relay rider for
// whom no such rider is left rides no relay.
QVector<QStringList> relayPartners(const QVector<QStringList>& ridersOf, const QVector<int>& relay,
                                   const Size& size) {
    // A team's first relay[t] riders ride the relay, so the rest of its list may be named as
    // partners.
    QStringList pool;
    for (int t = 1; t <= size.teams; ++t)
        pool << ridersOf[t].mid(relay[t]);
    QVector<bool> named(pool.size(), false);
    QVector<QStringList> partners(size.teams + 1);
    int next = 0;
    for (int t = 1; t <= size.teams; ++t)
        for (int i = 0; i < relay[t]; ++i) {
            int found = -1;
            // The search starts after the last partner named and goes at most once round the pool,
            // so riders passed over for being in the same team come up again for later teams. At
            // the default size team 1 skips its own 601 and 901 and takes 602 and 902 from team 2.
            for (int k = 0; k < pool.size() && found < 0; ++k) {
                const int at = (next + k) % int(pool.size());
                if (!named[at] && teamOf(pool[at].toInt(), size) != t)
                    found = at;
            }
            if (found < 0)
                break;
            named[found] = true;
            // The i-th partner belongs to the team's i-th rider, an order seedMeets relies on when
            // it writes the pairs.
            partners[t] << pool[found];
            next = found + 1;
        }
    return partners;
}

// The partner's names are rebuilt by the patterns seedRoster uses, so the two must change
// together.
bool writePairing(int meet, const QString& rider, const QString& partner, Counts& counts) {
    if (!write("INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
               "PartnerLast) VALUES (?, ?, ?, ?, ?)",
               {meet, rider, partner, QString("Rider%1").arg(partner.toInt()),
                QString("Müller-Lee%1").arg(partner.toInt())}))
        return false;
    ++counts.pairings;
    return true;
}

// Entries, relay pairs and ring assignments; fills who rides each class in each ring.
bool seedMeets(const Size& size, Counts& counts,
               QHash<QString, QStringList>& entered /* "meet:ring:class" -> riders */) {
    QVector<QStringList> ridersOf(size.teams + 1);
    for (int r = 1; r <= size.riders; ++r)
        ridersOf[teamOf(r, size)] << riderNumber(r);
    const QList<ClassCatalogue::ClassRow>& classes = ClassCatalogue::asCreated();
    int relayLimit = 0;
    for (const ClassCatalogue::ClassRow& c : classes)
        if (c.number == Relay)
            relayLimit = int(c.maxEntries);
    const QVector<QStringList> partners =
        relayPartners(ridersOf, relayRiders(ridersOf, relayLimit, size), size);
    for (int meet = 1; meet <= size.meets; ++meet) {
        for (int t = 1; t <= size.teams; ++t) {
            const int ring = ringOf(t, meet, size);
            if (!write("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, ?, ?)",
                       {ring, meet, t}))
                return false;
            for (const ClassCatalogue::ClassRow& c : classes) {
                // The relay takes as many riders as found a partner, which may be fewer than
                // relayRiders allotted. For a team smaller than the limit, mid gives the whole
                // list.
                const QStringList riders = ridersOf[t].mid(
                    0, c.number == Relay ? int(partners[t].size()) : int(c.maxEntries));
                for (int i = 0; i < riders.size(); ++i) {
                    if (!write("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) "
                               "VALUES (?, ?, ?)",
                               {c.number, riders[i], meet}))
                        return false;
                    ++counts.entries;
                    // seedPlacings must build the same key: one it does not find reads as an empty
                    // list and yields no placings.
                    entered[QString("%1:%2:%3").arg(meet).arg(ring).arg(c.number)] << riders[i];
                }
                if (c.number != Relay)
                    continue;
                for (int i = 0; i < riders.size(); ++i)
                    if (!writePairing(meet, riders[i], partners[t][i], counts))
                        return false;
            }
        }
    }
    return true;
}

bool seedPlacings(const Size& size, Counts& counts, const QHash<QString, QStringList>& entered) {
    for (int meet = 1; meet <= size.meets; ++meet)
        for (int ring = 1; ring <= size.rings; ++ring)
            for (int c = 1; c <= 17; ++c) {
                const QStringList riders =
                    entered.value(QString("%1:%2:%3").arg(meet).arg(ring).arg(c));
                // Spread the places over the ring's teams rather than the first few.
                const int step = qMax(1, int(riders.size()) / 8);
                // With 20 riders the step is 2 and the places go to indexes 0, 2, 4 up to 14; with
                // five riders the step is 1 and only five places are given. Points fall from 8 for
                // first place to 1 for eighth.
                for (int place = 1; place <= 8 && (place - 1) * step < riders.size(); ++place) {
                    if (!write(
                            "INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, "
                            "RiderNumber, Points) VALUES (?, ?, ?, ?, ?, ?)",
                            {c, place, ring, meet, riders[(place - 1) * step], double(9 - place)}))
                        return false;
                    ++counts.placings;
                }
            }
    return true;
}

} // namespace

bool seed(const Size& size, Counts* out) {
    Counts counts;
    QHash<QString, QStringList> entered;
    const bool ok = Db::inTransaction([&] {
                        const bool seeded = seedRoster(size, counts) &&
                                            seedMeets(size, counts, entered) &&
                                            seedPlacings(size, counts, entered);
                        return seeded ? Db::success() : Db::failure("The season was not seeded.");
                    }).ok;
    // The counters have already risen for rows written before a failure, so zeros are given out
    // then.
    if (out)
        *out = ok ? counts : Counts{};
    return ok;
}

int trailRows() {
    const Db::Read read = Db::read("SELECT count(*) FROM TblPlacingChange");
    return read.rows.isEmpty() ? -1 : read.rows.first().value(0).toInt();
}

bool addTrail(int rows, const Size& size) {
    while (trailRows() < rows)
        for (int meet = 1; meet <= size.meets; ++meet)
            for (int ring = 1; ring <= size.rings; ++ring)
                for (int c = 1; c <= 17; ++c) {
                    const ClassInRing key{.meet = meet, .ring = ring, .classNumber = c};
                    const PlacingTrail::Placed placed = PlacingTrail::readPlaced(key);
                    if (!placed.ok())
                        return false;
                    const PlacingTrail::Riders& now = placed.riders;
                    PlacingTrail::Riders moved;
                    // Each place takes the rider from the place below and the last takes the
                    // first's, so the same riders stay placed.
                    for (int i = 0; i < PlacingTrail::Places; ++i)
                        moved[i] = now[(i + 1) % PlacingTrail::Places];
                    if (!ClassPlacings::save(key, moved).ok)
                        return false;
                    // Checked after each save, so adding stops in the middle of a pass once enough
                    // rows are there; otherwise the outer loop starts another pass.
                    if (trailRows() >= rows)
                        return true;
                }
    return true;
}

} // namespace LargeSeason
