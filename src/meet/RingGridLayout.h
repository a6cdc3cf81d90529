#pragma once

#include "ui/ScrolledRows.h"

#include <QVector>

// Where the ring grid's controls stand, in twips within the grid window: ring headings
// centred on one axis, a row per team, ten rows shown at a time. The window only follows
// these numbers, so a test checks them without building widgets.
namespace RingGridLayout {

inline constexpr int HeadingTop = 1200;
inline constexpr int HeadingCentre = 5450;
inline constexpr int RingSpacing = 800;
inline constexpr int FirstRowTop = 1800;
inline constexpr int RowSpacing = 400;
inline constexpr int VisibleRows = ScrolledRows::Shown;
inline constexpr int TeamLeft = 1400;
inline constexpr int FrameRaise = 130;  // a row's frame stands this much above its label
inline constexpr int ButtonInset = 100; // first button's left within its frame
inline constexpr int ButtonSize = 255;  // an option button without caption, 17 pixels
inline constexpr int RowHeight = 255;
inline constexpr int FrameHeight = RowSpacing; // frames of neighbouring rows never overlap

// top: the team label's top; the frame stands FrameRaise above it.
using RowPlace = ScrolledRows::RowPlace;

struct Layout {
    int rings = 0;
    QVector<int> headingLefts; // ring r at index r - 1
    int frameLeft = 0;
    int frameWidth = 0;
    QVector<int> buttonLefts; // within the frame, ring r at index r - 1
    QVector<RowPlace> rows;   // team row t at index t - 1
    bool scrollEnabled = false;
    int scrollMaximum = 0;

    int frameTop(int row) const { return rows[row - 1].top - FrameRaise; }
    // The button's left in the window: under its heading.
    int buttonLeft(int ring) const { return frameLeft + buttonLefts[ring - 1]; }
};

int headingLeft(int rings, int ring);

// The grid for `rings` rings and `teams` teams with row `firstVisible` (from 1) at the top.
// Shown rows stand 400 apart from 1800; a hidden row keeps the top the rows have reached.
Layout layout(int rings, int teams, int firstVisible = 1);

// The first visible row for a scroll bar value (0 to teams - 10).
inline int firstVisibleRow(int scrollValue) {
    return scrollValue + 1;
}

} // namespace RingGridLayout
