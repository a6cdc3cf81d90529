#pragma once

#include <QString>

// Every sum of placing points goes through this expression, so the meet standings, the
// rider results and the overall standings add exactly the same whole numbers.
namespace Points {

// SQL for the placing points in `column` as a whole number: halves to even (2.5 gives 2,
// 3.5 gives 4), a placing without points as 0.
QString wholeSql(const QString& column);

} // namespace Points
