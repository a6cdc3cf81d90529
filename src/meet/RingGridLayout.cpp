/*
 * Computes the ring grid's positions from the ring count, team count and first visible row,
 * leaving the rows to ScrolledRows.
 */
#include "meet/RingGridLayout.h"

namespace RingGridLayout {

int headingLeft(int rings, int ring) {
    // Three rings give 4650, 5450 and 6250, centred on the middle one.
    return HeadingCentre - (RingSpacing / 2) * (rings - 1) + RingSpacing * (ring - 1);
}

Layout layout(int rings, int teams, int firstVisible) {
    Layout out;
    out.rings = rings;
    for (int r = 1; r <= rings; ++r) {
        out.headingLefts.append(headingLeft(rings, r));
        out.buttonLefts.append(ButtonInset + RingSpacing * (r - 1));
    }
    // Places each button under its heading: for three rings 4550, plus the first inset of 100, is
    // 4650.
    out.frameLeft = HeadingCentre - ButtonInset - (RingSpacing / 2) * (rings - 1);
    out.frameWidth = RingSpacing * (rings - 1) + 2 * ButtonInset + ButtonSize;

    out.scrollEnabled = ScrolledRows::scrollEnabled(teams);
    out.scrollMaximum = ScrolledRows::scrollMaximum(teams);
    out.rows = ScrolledRows::rows(teams, firstVisible - 1, FirstRowTop, RowSpacing);
    return out;
}

} // namespace RingGridLayout
