/*
 * Counts the records stored under a rider number and words the counts as a list. One query gathers
 * them all, so they come from the same moment.
 */
#include "roster/CarriedRecords.h"
#include "data/Wording.h"

#include <QStringList>

QString countedRecords(int count, const QString& one, const QString& many) {
    return count == 0 ? QString() : Wording::counted(count, one, many);
}

QString CarriedRecords::described() const {
    QStringList parts{countedRecords(placings, "placing", "placings"),
                      countedRecords(placingChanges, "placing change", "placing changes"),
                      countedRecords(entries, "entry", "entries"),
                      countedRecords(partners, "relay partner", "relay partners")};
    // A count of zero gives an empty string, removed here so that no stray comma is left: 2
    // placings, 0 changes and 1 entry make two parts. The riders count is not part of the text.
    parts.removeAll(QString());
    return parts.join(", ");
}

CarriedRecords CarriedRecords::read(const QString& number) {
    const QVariant n = Db::text(number);
    // The number is bound seven times, once for each placeholder. A pairing or change that has it
    // in both columns counts once, because OR tests the row as a whole.
    const Db::Read carried =
        Db::read("SELECT (SELECT count(*) FROM TblPerson WHERE RiderNumber = ?) AS Riders, "
                 "(SELECT count(*) FROM TblEntry WHERE RiderNumber = ?) AS Entries, "
                 "(SELECT count(*) FROM TblPlacing WHERE RiderNumber = ?) AS Placings, "
                 "(SELECT count(*) FROM TblPairing WHERE RiderNumber = ? OR PartnerNumber = ?) "
                 "AS Partners, "
                 "(SELECT count(*) FROM TblPlacingChange WHERE RiderBefore = ? OR RiderAfter = ?) "
                 "AS PlacingChanges",
                 {n, n, n, n, n, n, n});
    CarriedRecords counts;
    // Copied before the check, so a caller can tell a failed read from a number without records.
    counts.result = carried.result;
    if (!carried.ok() || carried.rows.isEmpty())
        return counts;
    const Db::Row& row = carried.rows.first();
    counts.riders = row.toInt("Riders");
    counts.entries = row.toInt("Entries");
    counts.placings = row.toInt("Placings");
    counts.partners = row.toInt("Partners");
    counts.placingChanges = row.toInt("PlacingChanges");
    return counts;
}
