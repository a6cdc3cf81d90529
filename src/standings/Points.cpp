#include "standings/Points.h"

namespace Points {

QString wholeSql(const QString& column) {
    // CAST truncates towards zero; at an exact half the odd truncations step away from
    // zero (t + t % 2), which lands every half on its even neighbour.
    const QString t = QString("CAST(%1 AS INTEGER)").arg(column);
    return QString("(CASE WHEN %1 IS NULL THEN 0 WHEN abs(%1 - %2) = 0.5 THEN %2 + %2 % 2 "
                   "ELSE CAST(round(%1) AS INTEGER) END)")
        .arg(column, t);
}

} // namespace Points
