#include "standings/ResultsStatus.h"

#include "data/RingEntries.h"

namespace ResultsStatus {

namespace {

// The class and ring pairs of a meet (of every meet when it is NULL) that are not checked:
// those with entries in the ring or placings there, less those whose placings stand and
// whose last trail row is a check. SQLite takes the bare Action of an aggregate with max()
// from the row that holds the maximum.
const QString Unchecked = QStringLiteral(
    "WITH Classes AS ("
    " SELECT TblEntry.Week AS Week, TblRing.RingNumber AS Ring,"
    " TblEntry.ClassNumber AS ClassNumber %1"
    " WHERE (? IS NULL OR TblEntry.Week = ?)"
    " UNION SELECT Week, Ring, ClassNumber FROM TblPlacing"
    " WHERE (? IS NULL OR Week = ?)),"
    " Latest AS (SELECT Week, Ring, ClassNumber, Action, max(ChangeNumber) AS Position"
    " FROM TblPlacingChange WHERE (? IS NULL OR Week = ?)"
    " GROUP BY Week, Ring, ClassNumber)"
    " SELECT count(*) AS ToCheck FROM Classes WHERE NOT ("
    " EXISTS (SELECT 1 FROM Latest WHERE Latest.Week = Classes.Week"
    " AND Latest.Ring = Classes.Ring AND Latest.ClassNumber = Classes.ClassNumber"
    " AND Latest.Action = 'check')"
    " AND EXISTS (SELECT 1 FROM TblPlacing WHERE TblPlacing.Week = Classes.Week"
    " AND TblPlacing.Ring = Classes.Ring AND TblPlacing.ClassNumber = Classes.ClassNumber))");

Status count(const QVariant& meet) {
    Status status;
    // The meet stands in three places of the statement, each asking twice.
    const Db::Read read =
        Db::read(Unchecked.arg(RingEntries::fromClause()), {meet, meet, meet, meet, meet, meet});
    status.read = read.result;
    if (!read.ok() || read.rows.isEmpty()) {
        status.read.ok = false;
        return status;
    }
    status.classesToCheck = read.rows.first().toInt("ToCheck");
    status.final = status.classesToCheck == 0;
    return status;
}

} // namespace

QString Status::note() const {
    return ok() && !final ? provisionalText(classesToCheck) : QString();
}

Status ofMeet(int meet) {
    return count(meet);
}

Status ofSeason() {
    return count(QVariant());
}

QString provisionalText(int classesToCheck) {
    return QString("Provisional: %1 %2 not yet checked")
        .arg(classesToCheck)
        .arg(classesToCheck == 1 ? "class" : "classes");
}

} // namespace ResultsStatus
