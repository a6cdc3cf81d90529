#include "data/RingEntries.h"

namespace RingEntries {

namespace {

QString joined(const QString& join) {
    return " FROM TblEntry " + join +
           " TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber " + join +
           " TblTeam ON TblTeam.TeamCode = TblPerson.TeamCode " + join +
           " TblRing ON TblRing.TeamCode = TblPerson.TeamCode AND TblRing.Week = TblEntry.Week";
}

} // namespace

QString fromClause() {
    return joined("INNER JOIN");
}

QString fromEntriesFirst() {
    // SQLite keeps the order of CROSS JOIN's tables as written.
    return joined("CROSS JOIN");
}

} // namespace RingEntries
