#include "booth/EntrySave.h"

#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"

#include <QHash>
#include <QSet>

const QString EntrySave::MissingPartner =
    QStringLiteral("All riders entered in the 2 Person Relay must have a relay partner listed");
const QString EntrySave::PartnerTwice =
    QStringLiteral("One rider cannot be involved in two different 2 Person Relay Teams");

namespace {

struct Partner {
    QString number;
    QVariant first;
    QVariant last;
};

// Partner names as stored for that rider, looked up once per partner number.
EntrySave::Outcome findPartners(const QVector<EntryRow>& rows, QHash<QString, Partner>& found) {
    for (const EntryRow& row : rows) {
        if (!row.relay() || found.contains(row.partner))
            continue;
        // Rider numbers are compared as exact text, as the table stores them.
        const Db::Read read =
            Db::read("SELECT RiderNumber, FirstName, LastName FROM TblPerson WHERE RiderNumber = ?",
                     {row.partner});
        if (!read.ok())
            return {EntrySave::Kind::ReadFailed, read.message()};
        if (read.rows.isEmpty())
            return {EntrySave::Kind::Refused, EntrySave::unknownPartner(row.partner)};
        const Db::Row& rider = read.rows.first();
        found.insert(row.partner, {rider.text("RiderNumber"), rider.value("FirstName"),
                                   rider.value("LastName")});
    }
    return {};
}

// A rider rides the relay in one pair per meet: a relay rider or a named partner who already
// stands in a pair another team saved at the meet is refused. Pairs the grid's own riders
// saved are about to be replaced, so they never clash.
EntrySave::Outcome clashWithOtherTeams(int meet, const QVector<EntryRow>& rows) {
    QSet<QString> own;
    for (const EntryRow& row : rows)
        own.insert(row.riderNumber);
    for (const EntryRow& row : rows) {
        if (!row.relay())
            continue;
        const Db::Read stored =
            Db::read("SELECT p.RiderNumber, p.PartnerNumber, t.TeamName FROM TblPairing p "
                     "LEFT JOIN TblPerson r ON r.RiderNumber = p.RiderNumber "
                     "LEFT JOIN TblTeam t ON t.TeamCode = r.TeamCode "
                     "WHERE p.Week = ? AND (p.RiderNumber IN (?, ?) OR p.PartnerNumber IN (?, ?)) "
                     "ORDER BY p.rowid",
                     {meet, row.riderNumber, row.partner, row.riderNumber, row.partner});
        if (!stored.ok())
            return {EntrySave::Kind::ReadFailed, stored.message()};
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

QString EntrySave::partnerRefusal(const QVector<EntryRow>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].relay())
            continue;
        if (rows[i].partner.isEmpty())
            return MissingPartner;
        for (int j = i + 1; j < rows.size(); ++j)
            if (rows[j].relay() && rows[j].partner == rows[i].partner)
                return PartnerTwice;
    }
    // A relay rider cannot also be somebody's partner, nor his own.
    for (const EntryRow& rider : rows) {
        if (!rider.relay())
            continue;
        for (const EntryRow& row : rows)
            if (row.relay() && row.partner == rider.riderNumber)
                return PartnerTwice;
    }
    return {};
}

QString EntrySave::pairedElsewhere(const QString& rider, const QString& partner,
                                   const QString& team) {
    return QString("Rider %1 already rides the relay with rider %2 of %3 at this meet.")
        .arg(rider, partner, team);
}

QString EntrySave::unknownPartner(const QString& number) {
    return QString("Relay partner %1 is not a rider.").arg(number);
}

EntrySave::Outcome EntrySave::save(int meet, const QVector<EntryRow>& rows) {
    if (const QString refusal = partnerRefusal(rows); !refusal.isEmpty())
        return {Kind::Refused, refusal};
    QHash<QString, Partner> partners;
    if (const Outcome found = findPartners(rows, partners); !found.saved())
        return found;
    if (const Outcome clash = clashWithOtherTeams(meet, rows); !clash.saved())
        return clash;
    const Db::Result written = Db::replaceGroup(deletes(meet, rows), inserts(meet, rows, partners));
    if (!written.ok)
        return {Kind::WriteFailed, written.message()};
    SeasonBackup::afterWork(written);
    return {};
}
