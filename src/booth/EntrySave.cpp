#include "booth/EntrySave.h"

#include "data/ClassCatalogue.h"
#include "data/Db.h"

#include <QHash>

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

QString EntrySave::unknownPartner(const QString& number) {
    return QString("Relay partner %1 is not a rider.").arg(number);
}

EntrySave::Outcome EntrySave::save(int meet, const QVector<EntryRow>& rows) {
    if (const QString refusal = partnerRefusal(rows); !refusal.isEmpty())
        return {Kind::Refused, refusal};
    QHash<QString, Partner> partners;
    if (const Outcome found = findPartners(rows, partners); !found.saved())
        return found;
    const Db::Result written = Db::replaceGroup(deletes(meet, rows), inserts(meet, rows, partners));
    if (!written.ok)
        return {Kind::WriteFailed, written.message()};
    return {};
}
