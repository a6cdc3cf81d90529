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

// Reads the class catalogue and builds the cards; false with the reason when the read fails.
bool buildJudgesCards(int meet, int rings, Report::RecordSet& cards, QString& error);

} // namespace JudgesCards
