#pragma once

#include "ui/UtilitiesActions.h"

class ResultsBoard;

// The program's one results board and what the Utilities screen is told of it. Nothing runs
// until the results are shared; the board follows every committed write from then on.
namespace ResultsSharing {

// Db::seasonChanged lands here.
void seasonChanged();

// The board of the open season, made on first use.
ResultsBoard& board();

// What the Utilities screen says of the pages, now and on every change while receiver lives.
void watch(QObject* receiver, UtilitiesActions::ResultsActions::Told told);

// Stops sharing and ends the board's thread; before the program ends, and between tests.
void shutDown();

} // namespace ResultsSharing
