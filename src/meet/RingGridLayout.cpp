#include "meet/RingGridLayout.h"

#include <algorithm>

namespace RingGridLayout {

int headingLeft(int rings, int ring) {
    return HeadingCentre - (RingSpacing / 2) * (rings - 1) + RingSpacing * (ring - 1);
}

Layout layout(int rings, int teams, int firstVisible) {
    Layout out;
    out.rings = rings;
    for (int r = 1; r <= rings; ++r) {
        out.headingLefts.append(headingLeft(rings, r));
        out.buttonLefts.append(ButtonInset + RingSpacing * (r - 1));
    }
    out.frameLeft = HeadingCentre - ButtonInset - (RingSpacing / 2) * (rings - 1);
    out.frameWidth = RingSpacing * (rings - 1) + 2 * ButtonInset + ButtonSize;

    out.scrollEnabled = teams > VisibleRows;
    out.scrollMaximum = out.scrollEnabled ? teams - VisibleRows : 0;
    const int first = out.scrollEnabled ? std::clamp(firstVisible, 1, out.scrollMaximum + 1) : 1;
    const int last = first + VisibleRows - 1;

    int y = FirstRowTop;
    out.rows.reserve(teams);
    for (int e = 1; e <= teams; ++e) {
        const bool shown = e >= first && e <= last;
        out.rows.append({y, shown});
        if (shown)
            y += RowSpacing;
    }
    return out;
}

} // namespace RingGridLayout
