/*
 * Passes the export list's first top and row height to ScrolledRows, which does the scrolling
 * arithmetic.
 */
#include "export/ExportListLayout.h"

namespace ExportListLayout {

int scrollMaximum(int teamCount) {
    return ScrolledRows::scrollMaximum(teamCount);
}

bool scrollEnabled(int teamCount) {
    return ScrolledRows::scrollEnabled(teamCount);
}

int firstVisible(int teamCount, int scrollValue) {
    return ScrolledRows::firstShown(teamCount, scrollValue);
}

int lastVisible(int teamCount, int scrollValue) {
    return ScrolledRows::lastShown(teamCount, scrollValue);
}

// Uses the same measures as rows(), so both agree: shown places stand at 1300, 1700 and on to 4900
// for the tenth.
RowPlace row(int teamCount, int scrollValue, int i) {
    return ScrolledRows::row(teamCount, scrollValue, i, FirstTop, RowHeight);
}

QList<RowPlace> rows(int teamCount, int scrollValue) {
    return ScrolledRows::rows(teamCount, scrollValue, FirstTop, RowHeight);
}

} // namespace ExportListLayout
