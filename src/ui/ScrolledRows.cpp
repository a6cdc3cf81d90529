/*
 * Pure arithmetic on the row count and scroll value; both are clamped into one window of rows,
 * from which each row's top and visibility follow.
 */
#include "ui/ScrolledRows.h"

#include <algorithm>

namespace ScrolledRows {

int scrollMaximum(int count) {
    return std::max(0, count - Shown);
}

bool scrollEnabled(int count) {
    return count > Shown;
}

int firstShown(int count, int scrollValue) {
    // With 25 rows the maximum is 15, so a scroll value of 30 counts as 15 and row 16 comes first.
    return std::clamp(scrollValue, 0, scrollMaximum(count)) + 1;
}

int lastShown(int count, int scrollValue) {
    const int value = std::clamp(scrollValue, 0, scrollMaximum(count));
    return std::min(count, value + Shown);
}

RowPlace row(int count, int scrollValue, int i, int firstTop, int spacing) {
    const int first = firstShown(count, scrollValue);
    const int last = lastShown(count, scrollValue);
    // With 25 rows scrolled by 5, rows 6 to 15 show: row 3 gives 0, row 8 gives 2, row 20 gives
    // 10.
    const int shownBefore = std::clamp(i - first, 0, last - first + 1);
    return {firstTop + spacing * shownBefore, i >= first && i <= last};
}

QList<RowPlace> rows(int count, int scrollValue, int firstTop, int spacing) {
    QList<RowPlace> out;
    out.reserve(count);
    for (int i = 1; i <= count; ++i)
        out.append(row(count, scrollValue, i, firstTop, spacing));
    return out;
}

} // namespace ScrolledRows
