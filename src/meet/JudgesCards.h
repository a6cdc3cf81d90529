#pragma once

#include "data/Db.h"
#include "report/ReportData.h"

// The judges cards of a meet: one card for every class in every ring, two cards a row.
namespace JudgesCards {

// C1Meet, C1Ring, C1ClassNumber, C1ClassName, then the same for the right card.
QStringList fields();

// The cards for `classes` (ClassNumber and ClassName, in class order) in rings 1 to `rings`,
// ring after ring, paired left and right; the right card of an odd last row holds " ".
Report::RecordSet buildJudgesCards(int meet, int rings, const Db::Rows& classes);

// The cards built from the class catalogue as it stands, with how its read went.
struct Cards {
    Report::RecordSet cards{fields()};
    Db::Result result;
    bool ok() const { return result.ok; }
};
Cards readCards(int meet, int rings);

} // namespace JudgesCards
