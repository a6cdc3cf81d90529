#pragma once

#include <QString>

// Which entries of a meet belong to a ring: those whose rider's team is assigned to that ring
// at that meet. The class sheets, the count on their screen, the results state and who may be
// placed all read the ring's entries through this one join.
namespace RingEntries {

// "FROM TblEntry INNER JOIN TblPerson ... INNER JOIN TblTeam ... INNER JOIN TblRing ...":
// every entry of a rider of an existing team with a ring at the entry's meet. The ring is
// TblRing.RingNumber, the meet TblEntry.Week. A deleted team's riders and ring rows stay in
// the file; its riders ride in no ring.
QString fromClause();
// The same rows, with the entries read first and each rider, team and ring looked up from
// them: for a question about a handful of riders among many entries.
QString fromEntriesFirst();

} // namespace RingEntries
