#pragma once

#include <QList>

// Rows of a list drawn by the window itself, ten shown at a time under a scroll bar whose value
// is how many rows are scrolled away. Rows are numbered from 1. A hidden row keeps the top the
// shown rows have reached (rows before them wait at the first top, rows after below the
// last), so the rows shown always start at the first top.
namespace ScrolledRows {

inline constexpr int Shown = 10;

struct RowPlace {
    int top = 0;
    bool visible = false;
};

// The scroll bar: its maximum (0 when every row fits) and whether it is enabled.
int scrollMaximum(int count);
bool scrollEnabled(int count);

// The first and last row shown for a scroll value (last < first when there are no rows).
int firstShown(int count, int scrollValue);
int lastShown(int count, int scrollValue);

// RowPlace i for a scroll value, the first shown at firstTop and each next one `spacing` below.
RowPlace row(int count, int scrollValue, int i, int firstTop, int spacing);
QList<RowPlace> rows(int count, int scrollValue, int firstTop, int spacing);

} // namespace ScrolledRows
