#pragma once

#include <QString>

// Which entries of a meet belong to a ring: those whose rider's team is assigned to that ring
// at that meet. The class sheets, the count on their screen and the results state all read
// the ring's entries through this one join.
namespace RingEntries {

// "FROM TblEntry INNER JOIN TblPerson ... INNER JOIN TblTeam ... INNER JOIN TblRing ...":
// every entry of a rider of an existing team with a ring at the entry's meet. The ring is
// TblRing.RingNumber, the meet TblEntry.Week.
QString fromClause();

} // namespace RingEntries
