/*
 * Checks the rows of an entry grid and replaces the stored entries and relay pairings of their
 * riders for one meet. Control runs through save(): it tests the rows against each other, then
 * looks up the partners, then searches for pairs saved elsewhere, and the first outcome that is
 * not saved ends the call. The write is planned in a callback, which can compare a fresh
 * readBasis() with the one the caller holds and stop with a text from changedSince(). The helpers
 * return data, texts or statement lists, and only save() starts a write.
 */
#include "booth/EntrySave.h"

#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/RosterText.h"
#include "data/SeasonBackup.h"
#include "data/Wording.h"

#include <QHash>
#include <QSet>

const QString EntrySave::MissingPartner =
    QStringLiteral("All riders entered in the 2 Person Relay must have a relay partner listed");
const QString EntrySave::PartnerTwice =
    QStringLiteral("One rider cannot be involved in two different 2 Person Relay Teams");

namespace {

// The names stay QVariant, so a null name in TblPerson is passed on to TblPairing as null and not
// as empty text.
struct Partner {
    QString number;
    QVariant first;
    QVariant last;
};

// Partner names as stored for each partner number, or the first partner refused.
struct PartnersFound {
    QHash<QString, Partner> found;
    EntrySave::Outcome outcome; // not saved(): a partner names no rider, or the read failed
};

// Looked up once per partner number.
PartnersFound findPartners(const QVector<EntryRow>& rows) {
    // Expects rows that partnerRefusal() has passed: an empty partner would be looked up like any
    // other number and refused as unknown.
    PartnersFound out;
    QHash<QString, Partner>& found = out.found;
    for (const EntryRow& row : rows) {
        if (!row.relay() || found.contains(row.partner))
            continue;
        // Rider numbers are compared as exact text, as the table stores them.
        const Db::Read read =
            Db::read("SELECT RiderNumber, FirstName, LastName FROM TblPerson WHERE RiderNumber = ?",
                     {row.partner});
        if (!read.ok())
            out.outcome = {EntrySave::Kind::ReadFailed, read.message()};
        else if (read.rows.isEmpty())
            out.outcome = {EntrySave::Kind::Refused, EntrySave::unknownPartner(row.partner)};
        // The outcome starts as saved and only the two branches above change it, so this one test
        // covers both a failed read and an unknown number.
        if (!out.outcome.saved())
            return out;
        const Db::Row& rider = read.rows.first();
        found.insert(row.partner, {rider.text("RiderNumber"), rider.value("FirstName"),
                                   rider.value("LastName")});
    }
    return out;
}

// A rider rides the relay in one pair per meet: a relay rider or a named partner who already
// stands in a pair another team saved at the meet is refused. Pairs the grid's own riders
// saved are about to be replaced, so they never clash.
EntrySave::Outcome clashWithOtherTeams(int meet, const QVector<EntryRow>& rows) {
    // The riders being saved now. A stored pair whose saver is in this set is skipped below,
    // because deletes() removes it before the new pairs count.
    QSet<QString> own;
    for (const EntryRow& row : rows)
        own.insert(row.riderNumber);
    for (const EntryRow& row : rows) {
        if (!row.relay())
            continue;
        // A pair is stored once, under the rider who saved it, so both riders are looked for in
        // both columns. The left joins keep a pair whose saver has no person or team row; an inner
        // join would drop it and the clash would go unseen.
        const Db::Read stored =
            Db::read("SELECT p.RiderNumber, p.PartnerNumber, t.TeamName FROM TblPairing p "
                     "LEFT JOIN TblPerson r ON r.RiderNumber = p.RiderNumber "
                     "LEFT JOIN TblTeam t ON t.TeamCode = r.TeamCode "
                     "WHERE p.Week = ? AND (p.RiderNumber IN (?, ?) OR p.PartnerNumber IN (?, ?)) "
                     "ORDER BY p.rowid",
                     {meet, row.riderNumber, row.partner, row.riderNumber, row.partner});
        if (!stored.ok())
            return {EntrySave::Kind::ReadFailed, stored.message()};
        // The row's own rider is tried before the partner, which decides who the refusal names.
        // With 12 naming 30 and a stored pair 45 with 30 from elsewhere, 12 matches nothing; then
        // 30 matches as partner, and the text says rider 30 already rides with rider 45.
        for (const QString& rider : {row.riderNumber, row.partner})
            for (const Db::Row& pair : stored.rows) {
                const QString saver = pair.text("RiderNumber");
                const QString partner = pair.text("PartnerNumber");
                if (own.contains(saver) || (saver != rider && partner != rider))
                    continue;
                const QString team = pair.value("TeamName").isNull()
                                         ? QStringLiteral("another team")
                                         : pair.text("TeamName");
                return {EntrySave::Kind::Refused,
                        EntrySave::pairedElsewhere(rider, saver == rider ? partner : saver, team)};
            }
    }
    return {};
}

// Gives two deletes per row, even for a row without ticks: that is how clearing a rider's last box
// removes the stored entries. Pairings go by the rider who saved them, so a pair where the rider
// is only the partner stays.
QVector<Db::Statement> deletes(int meet, const QVector<EntryRow>& rows) {
    QVector<Db::Statement> out;
    out.reserve(rows.size() * 2);
    for (const EntryRow& row : rows) {
        out.append(
            {"DELETE FROM TblEntry WHERE RiderNumber = ? AND Week = ?", {row.riderNumber, meet}});
        out.append(
            {"DELETE FROM TblPairing WHERE RiderNumber = ? AND Week = ?", {row.riderNumber, meet}});
    }
    return out;
}

// Gives one entry per ticked class, and one pairing more when the relay is ticked with a partner.
// A row with two classes ticked, one of them the relay, yields three inserts.
QVector<Db::Statement> inserts(int meet, const QVector<EntryRow>& rows,
                               const QHash<QString, Partner>& partners) {
    QVector<Db::Statement> out;
    for (const EntryRow& row : rows)
        for (int c = 1; c <= ClassCatalogue::ClassCount; ++c) {
            if (!row.ticked[c])
                continue;
            out.append({"INSERT INTO TblEntry (ClassNumber, Week, RiderNumber) VALUES (?, ?, ?)",
                        {c, meet, row.riderNumber}});
            if (c != ClassCatalogue::RelayClass || row.partner.isEmpty())
                continue;
            // value() would give blank fields for a number not in the map, so partners must come
            // from findPartners() on the same rows.
            const Partner p = partners.value(row.partner);
            out.append({"INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
                        "PartnerLast) VALUES (?, ?, ?, ?, ?)",
                        {meet, row.riderNumber, p.number, p.first, p.last}});
        }
    return out;
}

} // namespace

int EntrySave::entryCount(const QVector<EntryRow>& rows) {
    int n = 0;
    for (const EntryRow& row : rows)
        for (int c = 1; c <= ClassCatalogue::ClassCount; ++c)
            n += row.ticked[c] ? 1 : 0;
    return n;
}

QString EntrySave::confirmation(int count) {
    return QString("This will save all the changes made to this form. There are currently %1 "
                   "entries for this team. Are you sure you want to continue?")
        .arg(count);
}

// Works on the rows alone, without the database. The first fault in row order picks the text: if
// rows 1 and 3 both name 30 and row 2 names nobody, row 1 is compared with row 3 first and
// PartnerTwice is returned, not MissingPartner.
QString EntrySave::partnerRefusal(const QVector<EntryRow>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].relay())
            continue;
        if (rows[i].partner.isEmpty())
            return MissingPartner;
        // Later rows are enough, since earlier ones have already been compared with this one.
        for (int j = i + 1; j < rows.size(); ++j)
            if (rows[j].relay() && rows[j].partner == rows[i].partner)
                return PartnerTwice;
    }
    // A relay rider cannot also be somebody's partner, nor his own.
    for (const EntryRow& rider : rows) {
        if (!rider.relay())
            continue;
        // The row itself is included, which catches 12 naming 12. Two riders naming each other are
        // refused as well, so a pair within the team is entered from one side, and the partner's
        // own relay box stays unticked.
        for (const EntryRow& row : rows)
            if (row.relay() && row.partner == rider.riderNumber)
                return PartnerTwice;
    }
    return {};
}

QString EntrySave::pairedElsewhere(const QString& rider, const QString& partner,
                                   const QString& team) {
    // One arg() call with all three texts fills the places in a single pass, so a "%1" inside a
    // team name is not replaced in turn.
    return QString("Rider %1 already rides the relay with rider %2 of %3 at this meet.")
        .arg(rider, partner, team);
}

QString EntrySave::unknownPartner(const QString& number) {
    return QString("Relay partner %1 is not a rider.").arg(number);
}

namespace {

// Builds the placeholders of an IN list: 3 gives "?, ?, ?". readBasis() returns early for no
// riders, so its lists are not empty.
QString binds(qsizetype count) {
    return QStringList(QList<QString>(count, "?")).join(", ");
}

QString classList(const QList<int>& classes) {
    QStringList parts;
    for (int c : classes)
        parts << QString::number(c);
    return Wording::word(parts.size(), "class ", "classes ") + Wording::listed(parts);
}

QString partnerList(const QStringList& partners) {
    return partners.isEmpty() ? QString("none") : partners.join(" and ");
}

} // namespace

// The riders come from the caller; teamCode serves only to find the team's name. A failed read
// returns what was gathered so far with the failing result, so ok() must be tested before the
// basis is used.
EntrySave::BasisRead EntrySave::readBasis(int meet, int teamCode, const QStringList& riders) {
    BasisRead out;
    Basis& basis = out.basis;
    basis.riders = riders;
    // Stamped before the reads, so the time shown to the operator is not later than the data it
    // describes.
    basis.readAt = PlacingTrail::stamp();
    const Db::Read team =
        Db::read("SELECT TeamName, Division FROM TblTeam WHERE TeamCode = ?", {teamCode});
    if (!team.ok())
        return {basis, team.result};
    basis.team = team.rows.isEmpty() ? QString("the team")
                                     : RosterText::team(team.rows.first().text("TeamName"),
                                                        team.rows.first().text("Division"));
    if (riders.isEmpty())
        return out;
    // The meet comes first because Week is the first placeholder in both queries below. The people
    // query has no Week, so it takes the list from index 1.
    QVariantList riderBinds{meet};
    for (const QString& r : riders)
        riderBinds << r;
    const Db::Read entries =
        Db::read("SELECT RiderNumber, ClassNumber FROM TblEntry "
                 "WHERE Week = ? AND RiderNumber IN (" +
                     binds(riders.size()) + ") ORDER BY RiderNumber, ClassNumber",
                 riderBinds);
    if (!entries.ok())
        return {basis, entries.result};
    const Db::Read pairs = Db::read("SELECT RiderNumber, PartnerNumber FROM TblPairing "
                                    "WHERE Week = ? AND RiderNumber IN (" +
                                        binds(riders.size()) + ") ORDER BY RiderNumber, rowid",
                                    riderBinds);
    if (!pairs.ok())
        return {basis, pairs.result};
    const Db::Read people =
        Db::read("SELECT RiderNumber, FirstName, LastName FROM TblPerson WHERE RiderNumber IN (" +
                     binds(riders.size()) + ")",
                 riderBinds.mid(1));
    if (!people.ok())
        return {basis, people.result};
    // Only riders with rows get an element here; changedSince() reads the others as an empty
    // Stored. Stored compares its lists in order, so the ORDER BY clauses matter: without them
    // equal rows could look changed.
    for (const Db::Row& r : entries.rows)
        basis.stored[r.text("RiderNumber")].classes << r.toInt("ClassNumber");
    for (const Db::Row& r : pairs.rows)
        basis.stored[r.text("RiderNumber")].partners << r.text("PartnerNumber");
    for (const Db::Row& r : people.rows)
        basis.names.insert(
            r.text("RiderNumber"),
            RosterText::rider(r.text("RiderNumber"), r.text("FirstName"), r.text("LastName")));
    return out;
}

// Goes through the riders of the earlier basis only. For stored classes 1 and 4 that are now 1 and
// 6, it reports class 6 as entered and class 4 as no longer entered.
QString EntrySave::changedSince(int meet, const Basis& before, const Basis& now) {
    QStringList said;
    for (const QString& rider : before.riders) {
        const Stored was = before.stored.value(rider);
        const Stored is = now.stored.value(rider);
        if (was == is)
            continue;
        // Prefers the name as it reads now, then the earlier one, then the bare number, so a rider
        // without a person row can still be named.
        const QString who = now.names.value(rider, before.names.value(rider, rider));
        QList<int> added, removed;
        for (int c : is.classes)
            if (!was.classes.contains(c) && !added.contains(c))
                added << c;
        for (int c : was.classes)
            if (!is.classes.contains(c) && !removed.contains(c))
                removed << c;
        if (!added.isEmpty())
            said << QString("%1 was entered in %2").arg(who, classList(added));
        if (!removed.isEmpty())
            said << QString("%1 is no longer entered in %2").arg(who, classList(removed));
        if (was.partners != is.partners)
            said << QString("the relay partner of %1 is now %2 (was %3)")
                        .arg(who, partnerList(is.partners), partnerList(was.partners));
        // The lists can differ with nothing to name, for example when class 3 is now stored twice:
        // it is neither added nor removed. The rider still gets a phrase, so an unequal Stored
        // always leads to a refusal.
        if (added.isEmpty() && removed.isEmpty() && was.partners == is.partners)
            said << QString("the entries of %1 were saved again").arg(who);
    }
    if (said.isEmpty())
        return {};
    // The first few changes say enough to make the operator look again.
    constexpr int Shown = 3;
    // Counts phrases, not riders, and one rider can give up to three. Five phrases show the first
    // three and then "; and 2 more".
    QString list = QStringList(said.mid(0, Shown)).join("; ");
    if (said.size() > Shown)
        list += QString("; and %1 more").arg(said.size() - Shown);
    return QString("The entries of %1 at meet %2 were changed after this grid was opened at %3: "
                   "%4. Close it and open the team again.")
        .arg(before.team)
        .arg(meet)
        .arg(PlacingTrail::clockText(before.readAt), list);
}

// The order matters: partnerRefusal() needs no read and ensures that the two lookups after it get
// a partner number for each relay row. A null basis skips the comparison with the stored rows. The
// comparison covers basis->riders and the replacement covers rows, so both should name the same
// riders.
EntrySave::Outcome EntrySave::save(int meet, const QVector<EntryRow>& rows, const Basis* basis) {
    if (const QString refusal = partnerRefusal(rows); !refusal.isEmpty())
        return {Kind::Refused, refusal};
    const PartnersFound partners = findPartners(rows);
    if (!partners.outcome.saved())
        return partners.outcome;
    if (const Outcome clash = clashWithOtherTeams(meet, rows); !clash.saved())
        return clash;
    // The callback can return only a plan, so it leaves its reason for stopping here. It stays
    // saved when the callback goes on to write.
    Outcome refused;
    const Db::Result written = Db::replaceGroupPlanned([&](Db::Group& group) {
        // Read again under the write lock: another window's save is wholly before this one.
        if (basis) {
            // Team code 0 will do here, because it affects only the team name and changedSince()
            // takes that from the earlier basis.
            const BasisRead now = readBasis(meet, 0, basis->riders);
            if (!now.ok()) {
                refused = {Kind::ReadFailed, now.result.message()};
                return Db::Plan::nothingToWrite();
            }
            if (const QString moved = changedSince(meet, *basis, now.basis); !moved.isEmpty()) {
                refused = {Kind::Refused, moved};
                return Db::Plan::nothingToWrite();
            }
        }
        // The deletes match on rider and meet alone, so they would also take out the new rows if
        // they ran after the inserts.
        group.deletes = deletes(meet, rows);
        group.inserts = inserts(meet, rows, partners.found);
        return Db::Plan::writeGroup();
    });
    // Tested before the write result, since a stop in the callback is explained in refused and not
    // in written.
    if (!refused.saved())
        return refused;
    if (!written.ok)
        return {Kind::WriteFailed, written.message()};
    // Reached only when the group was planned and written without error; refusals and failures
    // have returned above.
    SeasonBackup::afterWork(written);
    return {};
}
