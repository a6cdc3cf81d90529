/*
 * Checks the entry grid's geometry by building EntryGridLayout from a screen width, a screen
 * height and a rider count, then comparing its fields and methods with figures worked out by hand.
 * The tests share no state: each one builds its own layout, and nothing is drawn. Qt Test runs a
 * slot ending in _data before its namesake, which then runs once per table row and reads the
 * columns with QFETCH by name. The cell size behind the figures is 600 by 600, with the first
 * column line at 2635 and the first row line at 1750.
 */
#include "booth/EntryGridLayout.h"

#include <QtTest>

// The entry grid's numbers for the two example screens and the formulas behind them, in twips.
class TestBoothEntriesLayout : public QObject {
    Q_OBJECT
private slots:
    void exampleScreens_data();
    void exampleScreens();
    void halvesGoToEven_data();
    void halvesGoToEven();
    void horizontalBarByColumnsThatFit_data();
    void horizontalBarByColumnsThatFit();
    void verticalBarOnlyForMoreRidersThanSlots_data();
    void verticalBarOnlyForMoreRidersThanSlots();
    void linesFollowTheCounts();
    void scrollingWalksColumnsThroughSlots();
    void scrollingWalksRowsThroughSlots();
    void countStandsUnderItsHeading_data();
    void countStandsUnderItsHeading();
};

void TestBoothEntriesLayout::exampleScreens_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("riders");
    QTest::addColumn<QList<int>>("numbers");     // width, height, usable w, usable h, VC, VR
    QTest::addColumn<QList<int>>("lineNumbers"); // vertical, horizontal, right end, bottom end
    QTest::addColumn<QRect>("apply");
    QTest::addColumn<QRect>("cancel");

    // 12000 - 100 = 11900 wide, of which 11900 - 3535 = 8365 is usable; 8365 / 600 = 13.94 gives
    // 14 columns. In height, 9000 - 600 = 8400 and 8400 - 3400 = 5000, and 5000 / 600 = 8.33 gives
    // 8 rows. The 20 riders are cut to those 8 rows, so there are 9 horizontal lines and the grid
    // ends at 1750 + 8 * 600 = 6550.
    QTest::newRow("800 x 600, 20 riders")
        << 12000 << 9000 << 20 << QList<int>{11900, 8400, 8365, 5000, 14, 8}
        << QList<int>{14, 9, 11035, 6550} << QRect(3366, 7245, 1200, 375)
        << QRect(7332, 7245, 1200, 375);
    // Here 20 columns fit but the grid has only 18, so the lines stop at 18 and end at 2635 + 18 *
    // 600 = 13435. The 5 riders are fewer than the 13 row slots and so set the height: 6 lines,
    // ending at 1750 + 5 * 600 = 4750.
    QTest::newRow("1024 x 768, 5 riders")
        << 15360 << 11520 << 5 << QList<int>{15260, 10920, 11725, 7520, 20, 13}
        << QList<int>{18, 6, 13435, 4750} << QRect(4486, 9765, 1200, 375)
        << QRect(9572, 9765, 1200, 375);
}

void TestBoothEntriesLayout::exampleScreens() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, riders);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, lineNumbers);
    QFETCH(QRect, apply);
    QFETCH(QRect, cancel);
    const EntryGridLayout g(screenWidth, screenHeight, riders);
    QCOMPARE(g.window(), QRect(50, 50, numbers[0], numbers[1]));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(
        (QList<int>{g.width, g.height, g.usableWidth, g.usableHeight, g.columnSlots, g.rowSlots}),
        numbers);
    QCOMPARE((QList<int>{g.verticalLineCount, g.horizontalLineCount, g.horizontalLineRight,
                         g.verticalLineBottom}),
             lineNumbers);
    QCOMPARE(g.apply, apply);
    QCOMPARE(g.cancel, cancel);
}

void TestBoothEntriesLayout::halvesGoToEven_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("columnSlots");
    QTest::addColumn<int>("rowSlots");
    QTest::addColumn<int>("applyLeft");
    // usable width 8700 = 14.5 columns, 9300 = 15.5; usable height 5100 = 8.5 rows, 4500 = 7.5.
    QTest::newRow("14.5 columns, 8.5 rows") << 12335 << 9100 << 14 << 8 << 2 * 2039 - 600;
    // The two rows together tell rounding to even from rounding up or down: 14.5 goes down to 14
    // while 15.5 goes up to 16, and both 8.5 and 7.5 rows become 8.
    QTest::newRow("15.5 columns, 7.5 rows") << 12935 << 8500 << 16 << 8 << 2 * 2139 - 600;
    // Width 11907: a sixth is 1984.5, taken to 1984.
    QTest::newRow("a sixth of the width on a half") << 12007 << 9000 << 14 << 8 << 2 * 1984 - 600;
}

void TestBoothEntriesLayout::halvesGoToEven() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, columnSlots);
    QFETCH(int, rowSlots);
    QFETCH(int, applyLeft);
    const EntryGridLayout g(screenWidth, screenHeight, 30);
    QCOMPARE(g.columnSlots, columnSlots);
    QCOMPARE(g.rowSlots, rowSlots);
    // The left edge of the button is twice the rounded sixth of the window width, less 600.
    // Rounding comes before doubling: 1984.5 gives 2 * 1984 - 600 = 3368, not 3369.
    QCOMPARE(g.apply.left(), applyLeft);
}

void TestBoothEntriesLayout::horizontalBarByColumnsThatFit_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("columnSlots");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("lastColumn");
    // The bar's maximum is the number of columns that do not fit, 18 - 14 = 4. At 18 slots it
    // reaches 0 and the bar goes away.
    QTest::newRow("VC 14") << 12000 << 14 << true << 4 << 14;
    QTest::newRow("VC 17") << 13835 << 17 << true << 1 << 17;
    QTest::newRow("VC 18") << 14435 << 18 << false << 0 << 18;
    // Slots beyond the 18th stay empty, so the last column is 18 and not 20.
    QTest::newRow("VC 20") << 15360 << 20 << false << 0 << 18;
}

void TestBoothEntriesLayout::horizontalBarByColumnsThatFit() {
    QFETCH(int, screenWidth);
    QFETCH(int, columnSlots);
    QFETCH(bool, shown);
    QFETCH(int, maximum);
    QFETCH(int, lastColumn);
    const EntryGridLayout g(screenWidth, 9000, 3);
    QCOMPARE(g.columnSlots, columnSlots);
    QCOMPARE(g.horizontal.shown, shown);
    QCOMPARE(g.lastColumn(0), lastColumn);
    // The range and geometry of a hidden bar are left unchecked.
    if (shown) {
        QCOMPARE(g.horizontal.minimum, 0);
        QCOMPARE(g.horizontal.maximum, maximum);
        QCOMPARE(g.horizontal.geometry, QRect(0, 8400 - 450 - 255, g.width - 450, 255));
        // Scrolled to its end the partner column is the last one in the window.
        QCOMPARE(g.lastColumn(maximum), 18);
        QCOMPARE(g.columnSlot(18, maximum), columnSlots);
    }
}

void TestBoothEntriesLayout::verticalBarOnlyForMoreRidersThanSlots_data() {
    QTest::addColumn<int>("riders");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("horizontalLines");
    QTest::newRow("fewer riders than slots") << 3 << false << 3 << 4;
    QTest::newRow("as many riders as slots") << 8 << false << 8 << 9;
    // The ninth rider is the first without a slot. From here on the last row and the line count
    // stay at 8 and 9, however many riders there are.
    QTest::newRow("one more rider") << 9 << true << 8 << 9;
    QTest::newRow("a hundred riders") << 100 << true << 8 << 9;
}

void TestBoothEntriesLayout::verticalBarOnlyForMoreRidersThanSlots() {
    QFETCH(int, riders);
    QFETCH(bool, shown);
    QFETCH(int, lastRow);
    QFETCH(int, horizontalLines);
    const EntryGridLayout g(12000, 9000, riders);
    QCOMPARE(g.vertical.shown, shown);
    QCOMPARE(g.firstRow(0), 1);
    QCOMPARE(g.lastRow(0), lastRow);
    QCOMPARE(g.horizontalLineCount, horizontalLines);
    // One line more than there are visible rows closes the grid at the bottom: 3 riders give 4
    // lines and an end at 1750 + 3 * 600 = 3550.
    QCOMPARE(g.verticalLineBottom, 1750 + 600 * (horizontalLines - 1));
    if (shown) {
        // 9 riders on 8 slots leave one step of scrolling, 100 riders leave 92.
        QCOMPARE(g.vertical.maximum, riders - 8);
        QCOMPARE(g.vertical.geometry, QRect(11900 - 150 - 255, 0, 255, 8400 - 750));
    }
}

void TestBoothEntriesLayout::linesFollowTheCounts() {
    const EntryGridLayout g(12000, 9000, 5);
    const QVector<QLine> lines = g.lines();
    // The vertical lines come first in the list, one per visible column, then the horizontal ones.
    // With 14 columns and 5 riders, index 13 is the last vertical line and index 14 the first
    // horizontal one. The tests that index into lines() rely on this order.
    QCOMPARE(lines.size(), 14 + 6);
    QCOMPARE(lines.first(), QLine(2635, 100, 2635, 4750));
    QCOMPARE(lines[13], QLine(2635 + 600 * 13, 100, 2635 + 600 * 13, 4750));
    QCOMPARE(lines[14], QLine(360, 1750, 11035, 1750));
    QCOMPARE(lines.last(), QLine(360, 4750, 11035, 4750));
    // Every box sits 125 right of and below the corner of its cell.
    QCOMPARE(g.box(1, 1).topLeft(), QPoint(lines[0].x1() + 125, lines[14].y1() + 125));
    // The arguments are column slot, then row slot: slot 3 starts two cells to the right, row 2
    // one cell down.
    QCOMPARE(g.box(3, 2), QRect(2635 + 1200 + 125, 1750 + 600 + 125, 375, 375));
}

void TestBoothEntriesLayout::scrollingWalksColumnsThroughSlots() {
    const EntryGridLayout g(12000, 9000, 5); // VC 14
    // A column's slot is its number less the scroll position, counted from 1. Slot 0 means the
    // column is out of view, on either side.
    QCOMPARE(g.columnSlot(1, 0), 1);
    QCOMPARE(g.columnSlot(14, 0), 14);
    QCOMPARE(g.columnSlot(15, 0), 0);
    QCOMPARE(g.columnSlot(18, 0), 0);
    // Fully right: columns 5 to 18 in slots 1 to 14, the partner boxes under their heading.
    QCOMPARE(g.columnSlot(4, 4), 0);
    QCOMPARE(g.columnSlot(5, 4), 1);
    QCOMPARE(g.columnSlot(18, 4), 14);
    QCOMPARE(g.heading(14).left(), 2760 + 600 * 13);
    // The partner box is 840 wide, more than a 600 cell, so in the last slot it reaches past the
    // final line at 11035 to 11399. The check below compares that with 11900 - 150 - 255 = 11495.
    QCOMPARE(g.partner(14, 1), QRect(2760 + 600 * 13, 1875, 840, 375));
    // The partner box stays inside the window, left of the vertical bar's place.
    QVERIFY(g.partner(14, 1).right() < g.width - 150 - 255);
}

void TestBoothEntriesLayout::scrollingWalksRowsThroughSlots() {
    const EntryGridLayout g(12000, 9000, 20); // VR 8
    QCOMPARE(g.vertical.maximum, 12);
    // Rows follow the same rule as columns: at position 12, rider 12 has just left at the top and
    // rider 13 stands in slot 1.
    QCOMPARE(g.rowSlot(9, 0), 0);
    QCOMPARE(g.rowSlot(12, 12), 0);
    QCOMPARE(g.rowSlot(13, 12), 1);
    QCOMPARE(g.rowSlot(20, 12), 8);
    QCOMPARE(g.rider(8), QRect(360, 1875 + 600 * 7, 2175, 375));
}

void TestBoothEntriesLayout::countStandsUnderItsHeading_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QRect>("count");
    QTest::newRow("first slot") << 12000 << 1 << QRect(2677, 1675, 540, 200);
    QTest::newRow("last slot of 14") << 12000 << 14 << QRect(2677 + 600 * 13, 1675, 540, 200);
    QTest::newRow("slot 17 of 20") << 15360 << 17 << QRect(2677 + 600 * 16, 1675, 540, 200);
}

// From the foot of the heading to the top of the first row's boxes, centred on the heading
// and inside the lines of its column; no other piece moves for it.
void TestBoothEntriesLayout::countStandsUnderItsHeading() {
    QFETCH(int, screenWidth);
    QFETCH(int, slot);
    QFETCH(QRect, count);
    const EntryGridLayout g(screenWidth, 9000, 5);
    const QRect c = g.count(slot);
    QCOMPARE(c, count);
    // QRect::bottom() is top + height - 1, hence the + 1 here and below. The heading covers 100 to
    // 1674, the count 1675 to 1874, and the boxes start at 1875, with neither gap nor overlap.
    QCOMPARE(c.top(), g.heading(slot).bottom() + 1);
    QCOMPARE(c.bottom() + 1, g.box(slot, 1).top());
    // The heading is 375 wide: the middles differ by a twip at most.
    QVERIFY(qAbs(c.center().x() - g.heading(slot).center().x()) <= 1);
    const QVector<QLine> lines = g.lines();
    QVERIFY(c.left() > lines[slot - 1].x1());
    // The last slot has no line of its own on the right in lines(), so the column's right edge is
    // taken as its left line plus 600.
    QVERIFY(c.right() < lines[slot - 1].x1() + 600);
    QCOMPARE(g.heading(slot), QRect(2760 + 600 * (slot - 1), 100, 375, 1575));
}

// Only arithmetic on value types is tested, so no application object is created.
QTEST_APPLESS_MAIN(TestBoothEntriesLayout)
#include "tst_booth_entries_layout.moc"
