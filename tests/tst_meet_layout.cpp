/*
 * Checks the arithmetic behind the ring grid and the judges cards without opening a window. The
 * grid tests ask RingGridLayout for positions in twips, given a number of rings, a number of teams
 * and the first row to show. The card tests pair the classes ring after ring, two cards to a
 * record, and compare chosen records as short strings. They need a MeetFixture to exist before the
 * class catalogue is read, since the names come from its database.
 */
#include "MeetFixture.h"
#include "TestFixture.h"

#include "meet/JudgesCards.h"
#include "meet/JudgesCardsSheet.h"
#include "meet/RingGridLayout.h"

#include <QtTest>

namespace {
// Gives the tops in row order, so a comparison also proves that the rows run downwards in
// sequence.
QList<int> tops(const RingGridLayout::Layout& grid, bool shown) {
    QList<int> out;
    for (const RingGridLayout::RowPlace& row : grid.rows)
        if (row.visible == shown)
            out << row.top;
    return out;
}

// Returns row numbers counted from 1, while the list itself is indexed from 0.
QList<int> visibleRows(const RingGridLayout::Layout& grid) {
    QList<int> out;
    for (int t = 1; t <= grid.rows.size(); ++t)
        if (grid.rows[t - 1].visible)
            out << t;
    return out;
}

// The order by class number matters: the expected ninth and last records below assume classes 1 to
// 17 in sequence.
Db::Rows catalogue() {
    return TestFixture::rows("SELECT ClassName, ClassNumber FROM TblClass ORDER BY ClassNumber");
}

// The side, C1 or C2, is the prefix of the field names, so C1 and Meet read C1Meet. Rows count
// from 0. An empty card comes out as four single spaces with bars between them.
QString card(const Report::RecordSet& cards, int row, const QString& side) {
    QStringList parts;
    for (const QString& f : {"Meet", "Ring", "ClassNumber", "ClassName"})
        parts << cards.value(row, side + f).toString();
    return parts.join('|');
}
} // namespace

class TestMeetLayout : public QObject {
    Q_OBJECT
private slots:
    void headingsAreCentredAndButtonsUnderThem_data();
    void headingsAreCentredAndButtonsUnderThem();
    void tenRowsShowWithoutScrolling_data();
    void tenRowsShowWithoutScrolling();
    void scrollingShowsTheNextTenRows();
    void cardsPairRingAfterRing_data();
    void cardsPairRingAfterRing();
    void cardsFollowTheCatalogue();
};

// Headings stand 800 twips apart and centre on 5450: two rings lie 400 to either side, at 5050 and
// 5850, and four begin 1200 to the left, at 4250. The frame starts 100 before the first heading.
void TestMeetLayout::headingsAreCentredAndButtonsUnderThem_data() {
    QTest::addColumn<int>("rings");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("frameLeft");
    QTest::newRow("one ring") << 1 << QList<int>{5450} << 5350;
    QTest::newRow("two rings") << 2 << QList<int>{5050, 5850} << 4950;
    QTest::newRow("three rings") << 3 << QList<int>{4650, 5450, 6250} << 4550;
    QTest::newRow("four rings") << 4 << QList<int>{4250, 5050, 5850, 6650} << 4150;
}

void TestMeetLayout::headingsAreCentredAndButtonsUnderThem() {
    QFETCH(int, rings);
    QFETCH(QList<int>, lefts);
    QFETCH(int, frameLeft);
    const RingGridLayout::Layout grid = RingGridLayout::layout(rings, 3);
    // Copied into a QList so that it can be compared with the list from the data row.
    QCOMPARE(QList<int>(grid.headingLefts.begin(), grid.headingLefts.end()), lefts);
    QCOMPARE(grid.frameLeft, frameLeft);
    // The width leaves 100 twips before the first button and 100 after the last. For two rings
    // that is 800 + 200 plus the size of a button.
    QCOMPARE(grid.frameWidth, 800 * (rings - 1) + 200 + RingGridLayout::ButtonSize);
    for (int r = 1; r <= rings; ++r) {
        // buttonLefts counts from the frame's edge and buttonLeft() from the form's. With two
        // rings the first button is at 100 in a frame at 4950, so at 5050 on the form, exactly its
        // heading's left.
        QCOMPARE(grid.buttonLefts[r - 1], 100 + 800 * (r - 1));
        QCOMPARE(grid.buttonLeft(r), lefts[r - 1]);
    }
    // Row 2 has its top at 1800 + 400 = 2200, and its frame begins 130 twips above that.
    QCOMPARE(grid.frameTop(2), 2200 - 130);
}

// The bar's maximum is the number of teams beyond ten: 11 teams give 1 and 300 give 290. Up to ten
// teams it stays 0 and disabled.
void TestMeetLayout::tenRowsShowWithoutScrolling_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<int>("maximum");
    QTest::newRow("no teams") << 0 << false << 0;
    QTest::newRow("one team") << 1 << false << 0;
    QTest::newRow("ten teams") << 10 << false << 0;
    QTest::newRow("eleven teams") << 11 << true << 1;
    QTest::newRow("three hundred teams") << 300 << true << 290;
}

void TestMeetLayout::tenRowsShowWithoutScrolling() {
    QFETCH(int, teams);
    QFETCH(bool, scroll);
    QFETCH(int, maximum);
    const RingGridLayout::Layout grid = RingGridLayout::layout(4, teams);
    QCOMPARE(grid.rows.size(), teams);
    QCOMPARE(grid.scrollEnabled, scroll);
    QCOMPARE(grid.scrollMaximum, maximum);
    // However many teams there are, at most ten tops are expected, from 1800 to 5400 in steps of
    // 400.
    QList<int> expected;
    for (int t = 1; t <= qMin(teams, 10); ++t)
        expected << 1800 + 400 * (t - 1);
    QCOMPARE(tops(grid, true), expected);
}

void TestMeetLayout::scrollingShowsTheNextTenRows() {
    // The bar counts from 0 and rows from 1, so firstVisibleRow() turns value 1 into row 2. With
    // 11 teams that hides row 1 and brings in row 11.
    const RingGridLayout::Layout moved =
        RingGridLayout::layout(2, 11, RingGridLayout::firstVisibleRow(1));
    QCOMPARE(visibleRows(moved), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(tops(moved, true),
             (QList<int>{1800, 2200, 2600, 3000, 3400, 3800, 4200, 4600, 5000, 5400}));
    QVERIFY(!moved.rows[0].visible);

    // Here the third argument is the first row itself. Row 11 moves up to the place at 1800 and
    // row 20 takes the tenth place, 1800 + 9 * 400 = 5400. Of 30 rows the last ten start at 21,
    // which is where a request for row 99 ends up.
    const RingGridLayout::Layout middle = RingGridLayout::layout(2, 30, 11);
    QCOMPARE(visibleRows(middle).first(), 11);
    QCOMPARE(visibleRows(middle).last(), 20);
    QCOMPARE(middle.rows[10].top, 1800);
    QCOMPARE(middle.rows[19].top, 5400);
    // A value beyond the bar's range shows the last ten rows, never an empty grid.
    QCOMPARE(visibleRows(RingGridLayout::layout(2, 30, 99)).first(), 21);
}

// Two cards share a record, so 17, 34, 51 and 68 cards need 9, 17, 26 and 34 records. The ninth
// record holds cards 17 and 18: the last class of ring 1 beside the first of ring 2, or beside a
// blank if there is one ring. An odd total leaves the last right side blank.
void TestMeetLayout::cardsPairRingAfterRing_data() {
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("ninthRow");
    QTest::addColumn<QString>("lastRow");
    const QString blank = " | | | ";
    QTest::newRow("one ring") << 1 << 9 << "2|1|17|Two Person Relay / " + blank
                              << "2|1|17|Two Person Relay / " + blank;
    QTest::newRow("two rings") << 2 << 17
                               << "2|1|17|Two Person Relay / 2|2|1|Western Fitting and Showing"
                               << "2|2|16|Timed Event / 2|2|17|Two Person Relay";
    QTest::newRow("three rings") << 3 << 26
                                 << "2|1|17|Two Person Relay / 2|2|1|Western Fitting and Showing"
                                 << "2|3|17|Two Person Relay / " + blank;
    QTest::newRow("four rings") << 4 << 34
                                << "2|1|17|Two Person Relay / 2|2|1|Western Fitting and Showing"
                                << "2|4|16|Timed Event / 2|4|17|Two Person Relay";
}

void TestMeetLayout::cardsPairRingAfterRing() {
    QFETCH(int, rings);
    QFETCH(int, rows);
    QFETCH(QString, ninthRow);
    QFETCH(QString, lastRow);
    // The fixture must come first, because catalogue() reads the database it sets up.
    MeetFixture fx(rings);
    const Report::RecordSet cards = JudgesCards::buildJudgesCards(2, rings, catalogue());
    QCOMPARE(cards.fields(), (QStringList{"C1Meet", "C1Ring", "C1ClassNumber", "C1ClassName",
                                          "C2Meet", "C2Ring", "C2ClassNumber", "C2ClassName"}));
    QCOMPARE(cards.size(), rows);
    QCOMPARE(card(cards, 8, "C1") + " / " + card(cards, 8, "C2"), ninthRow);
    QCOMPARE(card(cards, rows - 1, "C1") + " / " + card(cards, rows - 1, "C2"), lastRow);

    // Every class in every ring has exactly one card.
    QStringList all;
    // Blank cards carry a single space as their ring and are left out. The list and the set made
    // from it must both hold 17 cards a ring, so a class that is missing or dealt twice fails the
    // test.
    for (int row = 0; row < cards.size(); ++row)
        for (const QString side : {"C1", "C2"})
            if (cards.value(row, side + "Ring").toString() != " ")
                all << cards.value(row, side + "Ring").toString() + "/" +
                           cards.value(row, side + "ClassNumber").toString();
    QCOMPARE(all.size(), 17 * rings);
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 17 * rings);
    QCOMPARE(all.first(), QString("1/1"));
    QCOMPARE(all.last(), QString("%1/17").arg(rings));
}

void TestMeetLayout::cardsFollowTheCatalogue() {
    MeetFixture fx(1);
    // The modified line-up: the cards take the names as the catalogue holds them now.
    RosterFixture::exec("UPDATE TblClass SET ClassName = 'Hunt Seat Fitting & Showing' "
                        "WHERE ClassNumber = 2");
    // Unlike buildJudgesCards(), which is handed its rows, readCards() fetches the catalogue
    // itself and so can fail. Class 2 is the second card, on the right side of the first record.
    const JudgesCards::Cards cards = JudgesCards::readCards(3, 1);
    QVERIFY(cards.ok());
    QCOMPARE(card(cards.cards, 0, "C2"), QString("3|1|2|Hunt Seat Fitting & Showing"));

    // With the table renamed, the failure must show at both levels: the cards are not ok, and the
    // sheet refuses to build and keeps an error text whose first line is checked.
    RosterFixture::exec("ALTER TABLE TblClass RENAME TO Gone");
    QVERIFY(!JudgesCards::readCards(3, 1).ok());
    JudgesCardsSheet sheet(3, 1, "District 7");
    QVERIFY(!sheet.build());
    QVERIFY2(sheet.error().startsWith("The classes could not be read from the database.\n"),
             qPrintable(sheet.error()));
}

QTEST_MAIN(TestMeetLayout)
#include "tst_meet_layout.moc"
