/*
 * Computes the entry grid's geometry in twips. The constructor runs three steps in a fixed order:
 * sizeGrid finds how many slots fit, setScrollBars compares those with the riders and columns, and
 * placeButtons uses the window size alone. Afterwards the bar values are passed in by the caller,
 * so scrolling changes nothing stored here.
 */
#include "booth/EntryGridLayout.h"

#include <algorithm>
#include <cmath>

EntryGridLayout::EntryGridLayout(int screenWidth, int screenHeight, int riders)
    : EntryGridLayout(screenWidth, screenHeight, riders, Metrics{}) {}

EntryGridLayout::EntryGridLayout(int screenWidth, int screenHeight, int riders,
                                 const Metrics& metrics)
    : width(screenWidth - 100), height(screenHeight - 600), m_riders(riders), m_metrics(metrics) {
    sizeGrid();
    setScrollBars();
    placeButtons();
}

int EntryGridLayout::nearest(double x) {
    // The default rounding mode takes halves to even; std::round would take them away from 0.
    return int(std::nearbyint(x));
}

void EntryGridLayout::sizeGrid() {
    // A screen 12000 wide gives width 11900, usable width 8365 and 13.94 slots, taken to 14.
    usableWidth = nearest(width - 360 - 2175 - 225 - 225 - 450 - 100);
    usableHeight = nearest(height - 1875 - 1075 - 450);
    columnSlots = nearest(usableWidth / double(SlotSize));
    rowSlots = nearest(usableHeight / double(SlotSize));
    verticalLineCount = std::min(columnSlots, Columns);
    // One line more than the rows, to close the last one: 8 riders with 13 slots give 9 lines, and
    // the vertical lines end at 1750 + 600 * 8 = 6550.
    horizontalLineCount = std::min(rowSlots, m_riders) + 1;
    horizontalLineRight = 2635 + SlotSize * verticalLineCount;
    verticalLineBottom = 1750 + SlotSize * (horizontalLineCount - 1);
}

void EntryGridLayout::setScrollBars() {
    const int bar = m_metrics.barThickness;
    vertical.shown = rowSlots < m_riders;
    if (vertical.shown) {
        vertical.minimum = 0;
        vertical.maximum = m_riders - rowSlots;
        vertical.geometry = QRect(width - 150 - bar, 0, bar, height - 750);
    }
    // Shown as soon as the 18 columns do not all fit. With 14 slots the maximum is 4, and at 4 the
    // columns 5 to 18 are in the window.
    horizontal.shown = columnSlots <= ClassCatalogue::ClassCount;
    if (horizontal.shown) {
        horizontal.minimum = 0;
        horizontal.maximum = Columns - columnSlots;
        horizontal.geometry = QRect(0, height - 450 - bar, width - 450, bar);
    }
}

void EntryGridLayout::placeButtons() {
    // The buttons keep their place above the horizontal bar also when the bar is hidden.
    const int w = m_metrics.buttonWidth;
    const int h = m_metrics.buttonHeight;
    const int top = height - 150 - 300 - m_metrics.barThickness - h - 75;
    // The buttons are centred on one third and two thirds of the width. At width 11900, u is 1983
    // and Submit's left edge is 3966 - 600 = 3366.
    const int u = nearest(width / 6.0);
    apply = QRect(2 * u - nearest(w / 2.0), top, w, h);
    cancel = QRect(4 * u - nearest(w / 2.0), top, w, h);
}

QVector<QLine> EntryGridLayout::lines() const {
    QVector<QLine> out;
    out.reserve(verticalLineCount + horizontalLineCount);
    for (int i = 1; i <= verticalLineCount; ++i) {
        const int x = 2635 + SlotSize * (i - 1);
        out << QLine(x, 100, x, verticalLineBottom);
    }
    for (int j = 1; j <= horizontalLineCount; ++j) {
        const int y = 1750 + SlotSize * (j - 1);
        out << QLine(360, y, horizontalLineRight, y);
    }
    return out;
}

int EntryGridLayout::lastColumn(int hValue) const {
    return std::min(columnSlots, Columns) + hValue;
}

int EntryGridLayout::lastRow(int vValue) const {
    return std::min(m_riders, rowSlots) + vValue;
}

// Slots count from 1, so 0 is free to mean outside. At bar value 4, column 5 is in slot 1 and
// column 4 gives 0.
int EntryGridLayout::columnSlot(int column, int hValue) const {
    if (column < firstColumn(hValue) || column > lastColumn(hValue))
        return 0;
    return column - hValue;
}

int EntryGridLayout::rowSlot(int row, int vValue) const {
    if (row < firstRow(vValue) || row > lastRow(vValue))
        return 0;
    return row - vValue;
}

QRect EntryGridLayout::heading(int columnSlot) const {
    return {slotLeft(columnSlot), HeadingTop, HeadingWidth, HeadingHeight};
}

QRect EntryGridLayout::count(int columnSlot) const {
    // Centred on the heading though wider than it: in slot 1 it runs from 2677 to 3217, between
    // the lines at 2635 and 3235.
    const int left = slotLeft(columnSlot) + HeadingWidth / 2 - CountWidth / 2;
    return {left, CountTop, CountWidth, CountHeight};
}

QRect EntryGridLayout::rider(int rowSlot) const {
    return {RiderLeft, slotTop(rowSlot), RiderWidth, BoxSize};
}

QRect EntryGridLayout::box(int columnSlot, int rowSlot) const {
    return {slotLeft(columnSlot), slotTop(rowSlot), BoxSize, BoxSize};
}

QRect EntryGridLayout::partner(int columnSlot, int rowSlot) const {
    return {slotLeft(columnSlot), slotTop(rowSlot), m_metrics.partnerWidth, BoxSize};
}
