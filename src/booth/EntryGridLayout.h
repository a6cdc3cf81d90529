#pragma once

#include "data/ClassCatalogue.h"

#include <QLine>
#include <QRect>
#include <QVector>

// Where everything of the entry grid stands, in twips from the top left corner of the
// window's inside, computed from the screen size and the number of riders alone. The grid
// widgets only follow it, so a test reads the same numbers the window uses.
//
// Columns 1 to 17 hold the classes, column 18 the relay partner boxes. Scrolling moves rows
// and columns through fixed slots: with the horizontal bar at h the columns 1 + h to
// last column + h are in the window, and column k stands in slot k - h.
class EntryGridLayout {
public:
    // Sizes the layout does not compute but places by: the scroll bars' thickness, the
    // buttons' and partner boxes' size.
    struct Metrics {
        int barThickness = 255;
        int buttonWidth = 1200;
        int buttonHeight = 375;
        int partnerWidth = 840;
    };

    struct Bar {
        bool shown = false;
        int minimum = 0;
        int maximum = 0;
        QRect geometry;
    };

    static constexpr int Columns = ClassCatalogue::ClassCount + 1; // and the relay partner
    static constexpr int PartnerColumn = Columns;
    static constexpr int WindowLeft = 50;
    static constexpr int WindowTop = 50;
    static constexpr int SlotSize = 600;
    static constexpr int FirstSlotLeft = 2760;
    static constexpr int FirstSlotTop = 1875;
    static constexpr int BoxSize = 375;
    static constexpr int HeadingTop = 100;
    static constexpr int HeadingWidth = 375;
    static constexpr int HeadingHeight = 1575;
    // A class's count of entries stands under its heading, over the first grid line, as wide
    // as the cell between the column's lines allows and reaching down to the first row's boxes.
    static constexpr int CountTop = HeadingTop + HeadingHeight;
    static constexpr int CountHeight = FirstSlotTop - CountTop;
    static constexpr int CountWidth = 540;
    static constexpr int RiderLeft = 360;
    static constexpr int RiderWidth = 2175;

    EntryGridLayout(int screenWidth, int screenHeight, int riders);
    EntryGridLayout(int screenWidth, int screenHeight, int riders, const Metrics& metrics);

    // Taken to the nearest integer, halves to even.
    static int nearest(double x);

    int riders() const { return m_riders; }
    const Metrics& metrics() const { return m_metrics; }
    QRect window() const { return {WindowLeft, WindowTop, width, height}; }

    int width = 0;
    int height = 0;
    int usableWidth = 0;
    int usableHeight = 0;
    int columnSlots = 0; // slots that fit across the usable width
    int rowSlots = 0;    // slots that fit down the usable height
    int verticalLineCount = 0;
    int horizontalLineCount = 0;
    int horizontalLineRight = 0;
    int verticalLineBottom = 0;
    Bar vertical;   // Chbvscroll
    Bar horizontal; // Chbhscroll
    QRect apply;    // CmdApply
    QRect cancel;   // CmdCancel

    // The grid lines, drawn once: vertical ones first, left to right, then horizontal ones.
    QVector<QLine> lines() const;

    // The windows of columns and rows shown for a bar value.
    int firstColumn(int hValue) const { return 1 + hValue; }
    int lastColumn(int hValue) const;
    int firstRow(int vValue) const { return 1 + vValue; }
    int lastRow(int vValue) const;
    // The slot a column or row stands in, or 0 when it is outside the window.
    int columnSlot(int column, int hValue) const;
    int rowSlot(int row, int vValue) const;

    static int slotLeft(int slot) { return FirstSlotLeft + SlotSize * (slot - 1); }
    static int slotTop(int slot) { return FirstSlotTop + SlotSize * (slot - 1); }

    // Places of the pieces in a column slot and row slot (both from 1).
    QRect heading(int columnSlot) const;
    QRect count(int columnSlot) const;
    QRect rider(int rowSlot) const;
    QRect box(int columnSlot, int rowSlot) const;
    QRect partner(int columnSlot, int rowSlot) const;

private:
    void sizeGrid();
    void setScrollBars();
    void placeButtons();

    int m_riders = 0;
    Metrics m_metrics;
};
