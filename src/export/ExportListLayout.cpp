#include "export/ExportListLayout.h"

#include <algorithm>

namespace ExportListLayout {

int scrollMaximum(int teamCount) {
    return std::max(0, teamCount - VisibleRows);
}

bool scrollEnabled(int teamCount) {
    return teamCount > VisibleRows;
}

int firstVisible(int teamCount, int scrollValue) {
    return std::clamp(scrollValue, 0, scrollMaximum(teamCount)) + 1;
}

int lastVisible(int teamCount, int scrollValue) {
    const int value = std::clamp(scrollValue, 0, scrollMaximum(teamCount));
    return std::min(teamCount, value + VisibleRows);
}

RowPlace row(int teamCount, int scrollValue, int i) {
    const int value = std::clamp(scrollValue, 0, scrollMaximum(teamCount));
    const int first = firstVisible(teamCount, value);
    const int last = lastVisible(teamCount, value);
    // Rows before the shown run wait at the first place, rows after it below the last.
    const int shownBefore = std::clamp(i - first, 0, last - first + 1);
    return {FirstTop + RowHeight * shownBefore, i >= first && i <= last};
}

QList<RowPlace> rows(int teamCount, int scrollValue) {
    QList<RowPlace> out;
    out.reserve(teamCount);
    for (int i = 1; i <= teamCount; ++i)
        out.append(row(teamCount, scrollValue, i));
    return out;
}

} // namespace ExportListLayout
