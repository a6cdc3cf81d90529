#pragma once

#include "ui/ScrolledRows.h"

#include <QList>

// Where the rows of the export list stand, in twips of the window: at most ten shown, 400
// twips apart from top 1300, the scroll bar moving the window over the teams. Rows are
// numbered from 1 in list order.
namespace ExportListLayout {

inline constexpr int FirstTop = 1300;
inline constexpr int RowHeight = 400;
inline constexpr int VisibleRows = ScrolledRows::Shown;
inline constexpr int LabelLeft = 2000;
inline constexpr int CheckLeft = 6300;
inline constexpr int CheckRaise = 50; // a tick box stands this much above its label

// top: the label's top; the tick box's is top - CheckRaise.
using RowPlace = ScrolledRows::RowPlace;

// The scroll bar: its maximum (0 when every team fits) and whether it is enabled.
int scrollMaximum(int teamCount);
bool scrollEnabled(int teamCount);

// The first and last row shown for a scroll value (last < first when there are no teams).
int firstVisible(int teamCount, int scrollValue);
int lastVisible(int teamCount, int scrollValue);

// Every row for a scroll value. A hidden row keeps the top of the next shown place, so the
// rows shown always start at FirstTop whatever was scrolled away.
QList<RowPlace> rows(int teamCount, int scrollValue);
// Row i alone (1 based), as rows() would place it.
RowPlace row(int teamCount, int scrollValue, int i);

} // namespace ExportListLayout
