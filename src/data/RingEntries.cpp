#include "data/RingEntries.h"

namespace RingEntries {

QString fromClause() {
    return QStringLiteral(" FROM TblEntry"
                          " INNER JOIN TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber"
                          " INNER JOIN TblTeam ON TblTeam.TeamCode = TblPerson.TeamCode"
                          " INNER JOIN TblRing ON TblRing.TeamCode = TblPerson.TeamCode"
                          " AND TblRing.Week = TblEntry.Week");
}

} // namespace RingEntries
