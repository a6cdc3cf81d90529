/*
 * Exercises the class entry grid through its real widgets: riders down the side, classes 1 to 17
 * across, and the relay partner as column 18. A test stores teams, entries and pairings through
 * EntriesFixture, opens a grid for one team and meet, and works the boxes, scroll bars and
 * buttons. It then compares widget state, the message boxes collected by Ui::boxes() and the rows
 * left in the database. Answers to questions are queued in Messages before the click that asks
 * them. The anonymous helpers turn widgets into plain lists, so a failed comparison prints
 * readable values.
 */
#include "EntriesFixture.h"
#include "Ui.h"

#include "Ui.h"
#include "booth/EntryGridWindow.h"
#include "data/Clock.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// The text before the bar is the title of the box and the rest is its message, the form in which
// Ui::boxes() reports it. A test fills %1 with the number of ticks it expects, counted over the
// classes; partners add nothing to it.
const QString SaveAsk = "Confirm Cancel|This will save all the changes made to this form. There "
                        "are currently %1 entries for this team. Are you sure you want to "
                        "continue?";
// Both questions carry the same title, so only the text after the bar tells which button asked.
const QString CancelAsk = "Confirm Cancel|Cancelling will result in a loss of all changes. Are "
                          "you sure you want to continue?";

// Riders "01" to "nn" in team Oakwood (A).
int teamOf(int riders) {
    const int team = EntriesFixture::addTeam("Oakwood", "A");
    // The zero keeps text order equal to number order, so row r holds rider r. Unpadded, "10"
    // would sort before "2" and the row numbers used in the tests would point at other riders.
    for (int i = 1; i <= riders; ++i)
        EntriesFixture::addRiders(team, {QString("%1").arg(i, 2, 10, QChar('0'))});
    return team;
}

// Headings count from 1; k = 18 is the partner column. findChild gives null when no child has the
// name, so callers that dereference the result rely on k being in range.
QLabel* heading(const QWidget* grid, int k) {
    return grid->findChild<QLabel*>(QString("lbltitlearray_%1").arg(k));
}
QLabel* riderLabel(const QWidget* grid, int r) {
    return grid->findChild<QLabel*>(QString("lblrider_%1").arg(r));
}
QPushButton* button(const QWidget* grid, const QString& name) {
    return grid->findChild<QPushButton*>(name);
}
// The rows whose label is shown, top to bottom.
QList<int> shownRows(const EntryGridWindow* grid) {
    QList<int> out;
    // isHidden() asks about the label's own state, so the result does not depend on whether the
    // window itself is on screen. Rows count from 1.
    for (int r = 1; r <= grid->riderCount(); ++r)
        if (!riderLabel(grid, r)->isHidden())
            out << r;
    return out;
}
// The classes whose box is shown in row r, left to right.
QList<int> shownClasses(const EntryGridWindow* grid, int r) {
    QList<int> out;
    // Stops at 17 because column 18 holds a combo box, which the tests look up through partner().
    for (int c = 1; c <= 17; ++c)
        if (!EntriesFixture::box(grid, r, c)->isHidden())
            out << c;
    return out;
}
// The list starts at 0 while rows start at 1, so the state of row r stands at index r - 1.
QList<bool> enabledInClass(const EntryGridWindow* grid, int c) {
    QList<bool> out;
    for (int r = 1; r <= grid->riderCount(); ++r)
        out << EntriesFixture::box(grid, r, c)->isEnabled();
    return out;
}
QString countText(const QWidget* grid, int c) {
    return Ui::get<QLabel>(grid, QString("LblClassCount_%1").arg(c))->text();
}
// Row by row, the tooltip of each box of class c and whether its accessible description
// says the same: "" for none, "=" after a tooltip when both agree.
QStringList reasons(const EntryGridWindow* grid, int c) {
    QStringList out;
    for (int r = 1; r <= grid->riderCount(); ++r) {
        const QCheckBox* b = EntriesFixture::box(grid, r, c);
        // Agreement adds nothing: a row without a reason gives "", and matching texts give the
        // tooltip alone. A difference appends " but " and the description, so the comparison with
        // reasonOn() fails and prints both texts.
        out << b->toolTip() + (b->toolTip() == b->accessibleDescription()
                                   ? ""
                                   : " but " + b->accessibleDescription());
    }
    return out;
}
// The reason on the rows listed, none on the others.
QStringList reasonOn(int rows, const QString& reason, const QList<int>& on) {
    QStringList out;
    // For example, 5 rows with the reason on {2, 5} give "", reason, "", "", reason. With an empty
    // list the result is blank throughout and the reason passed in has no effect.
    for (int r = 1; r <= rows; ++r)
        out << (on.contains(r) ? reason : QString());
    return out;
}
// A real click respects the enabled state, so a greyed box stays as it is. Tests that must tick a
// box scrolled out of the window call setChecked() instead.
void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
}
// The rows Submit would save, one text each: "03 00000000000000001 05".
QStringList rowTexts(const QVector<EntryRow>& rows) {
    QStringList out;
    for (const EntryRow& row : rows) {
        QString ticks;
        // ticked is indexed by class number, so index 0 is left out and the text has 17 digits. A
        // row without a partner ends in a space.
        for (int c = 1; c <= 17; ++c)
            ticks += row.ticked[c] ? '1' : '0';
        out << row.riderNumber + " " + ticks + " " + row.partner;
    }
    return out;
}
// The grid as it looks at a scroll position, with the keyboard on Cancel in both windows.
QImage looks(EntryGridWindow* grid, int h, int v) {
    // Scrolling comes before the focus is set, because hiding the focused widget makes Qt move the
    // focus elsewhere.
    EntriesFixture::bar(grid, "Chbhscroll")->setValue(h);
    EntriesFixture::bar(grid, "Chbvscroll")->setValue(v);
    grid->activateWindow();
    // An inactive window may be drawn differently, which would spoil a comparison of two pictures.
    // If activation fails the null image makes the caller's check fail.
    if (!QTest::qWaitForWindowActive(grid))
        return {};
    button(grid, "CmdCancel")->setFocus(Qt::OtherFocusReason);
    return grid->grab().toImage();
}

} // namespace

// Qt Test runs the private slots in the order declared here, not the order they are defined below.
// Apart from the _data slots, each makes its own EntriesFixture before it adds teams or opens a
// grid, so a new test should begin the same way.
class TestBoothEntriesGrid : public QObject {
    Q_OBJECT
private slots:
    void longTeamNameKeepsItsEnd();
    void opensLaidOutForTheSmallestScreen();
    void ridersInTextOrderWithTheirCaptions();
    void riderNamesShowAsTyped();
    void missingHeadingImageShowsTheClassNumber();
    void verticalBarScrollsToTheLastRiders();
    void fewRidersGetNoVerticalBar();
    void allColumnsFitWithoutHorizontalBar();
    void seventeenColumnsShowThePartnerAfterOneStep();
    void partnerBoxesStandUnderTheirHeadingScrolledRight();
    void fullClassDisablesScrolledOutRowsAndReleases();
    void storedEntriesAboveTheLimitAllLoadTicked();
    void relayBoxClearsItsPartner();
    void storedPartnersShownUnchanged();
    void storedClassOutsideTheLineUpIsSkipped();
    void teamWithoutRidersIsNotReached();
    void submitWithNothingTicked();
    void submitSavesAndCloses();
    void emptyPartnerScrolledOutOfViewIsRefused();
    void typedPartnerIsTakenAsTyped();
    void answeringNoKeepsTheGrid();
    void failedWriteKeepsGridAndRows();
    void cancelAsksAndCloseBoxDoesNot();
    void tabWalksShownBoxesRowByRow();
    void partnerMadeLateJoinsTabAfterItsRow();
    // Qt Test calls the slot ending in _data first and then runs the test of the same name once
    // for each row it added.
    void partnersMadeLateLookAndSaveAsMadeAtOnce_data();
    void partnersMadeLateLookAndSaveAsMadeAtOnce();
    void olderGridIsRefused_data();
    void olderGridIsRefused();
    void countAndReasonFollowEveryTick();
    void relayLimitLeavesPartnerBoxesTheirOwnState();
    void countStandsUnderItsHeadingAsScrolled();
};

void TestBoothEntriesGrid::opensLaidOutForTheSmallestScreen() {
    EntriesFixture fx; // 800 x 600 pixels
    const int team = teamOf(3);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 2);
    QVERIFY(grid);
    QCOMPARE(grid->windowTitle(), QString("Class Assignments"));
    // One pixel is 15 twips: 11900 / 15 = 793.3 gives 793 and 8400 / 15 gives 560. The position
    // follows the same rule, 50 / 15 = 3.3 giving 3.
    QCOMPARE(grid->size(), QSize(793, 560));                 // 11900 x 8400 twips
    QCOMPARE(grid->frameGeometry().topLeft(), QPoint(3, 3)); // 50, 50 twips
    // Without a parent the grid is a window of its own, which lets a test hold two of them open
    // side by side.
    QVERIFY(!grid->parentWidget());
    QCOMPARE(grid->findChild<QLineEdit*>("TxtTeam")->text(), QString("Oakwood (A)"));
    QVERIFY(grid->findChild<QLineEdit*>("TxtTeam")->isReadOnly());
    // 14 of the 18 columns and 8 rows fit at this screen size; the scroll ranges in the tests
    // below follow from these two numbers.
    QCOMPARE(grid->entryLayout().columnSlots, 14);
    QCOMPARE(grid->entryLayout().rowSlots, 8);
    for (int k = 1; k <= 18; ++k)
        QCOMPARE(heading(grid, k)->isVisible(), k <= 14);
    QCOMPARE(heading(grid, 1)->geometry(), QRect(184, 7, 25, 105));
    // Columns stand 40 pixels apart, so the fourteenth begins at 184 + 13 * 40 = 704.
    QCOMPARE(heading(grid, 14)->geometry(), QRect(184 + 13 * 40, 7, 25, 105));
    QVERIFY(!heading(grid, 1)->pixmap().isNull());
    // Rows also stand 40 pixels apart, from y = 125: row 3 is at 125 + 2 * 40 = 205.
    QCOMPARE(riderLabel(grid, 3)->geometry(), QRect(24, 125 + 80, 145, 25));
    // Row 2, class 3 is one step down and two steps right: x = 184 + 80 = 264, y = 125 + 40 = 165.
    QCOMPARE(EntriesFixture::box(grid, 2, 3)->geometry(), QRect(184 + 80, 125 + 40, 25, 25));
    QCOMPARE(shownClasses(grid, 1), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Column 18 is out of the window: no partner box is made yet.
    QCOMPARE(EntriesFixture::partner(grid, 1), nullptr);
    // Three riders fit in eight row slots, so there is nothing to scroll to.
    QVERIFY(EntriesFixture::bar(grid, "Chbvscroll")->isHidden());
    QScrollBar* h = EntriesFixture::bar(grid, "Chbhscroll");
    QVERIFY(h->isVisible());
    // 18 columns less 14 slots leave 4 steps; at 4 the window shows columns 5 to 18.
    QCOMPARE(h->maximum(), 4);
    QCOMPARE(h->singleStep(), 1);
    QCOMPARE(h->pageStep(), 1);
    QCOMPARE(h->geometry(), QRect(0, 513, 763, 17));
    QCOMPARE(button(grid, "CmdApply")->text(), QString("Submit"));
    QCOMPARE(button(grid, "CmdApply")->geometry(), QRect(224, 483, 80, 25));
    QCOMPARE(button(grid, "CmdCancel")->text(), QString("Cancel"));
    QCOMPARE(button(grid, "CmdCancel")->geometry(), QRect(489, 483, 80, 25));
    QCOMPARE(grid->meet(), 2);
    // No entry was stored for this team, so the counts start at zero.
    for (int c = 1; c <= 17; ++c)
        QCOMPARE(grid->entryCount(c), 0);
    // The limit depends on the class: 5 and 17 take three riders of a team, class 1 takes four.
    // Tests about full classes rest on these values.
    QCOMPARE(grid->classLimit(5), 3);
    QCOMPARE(grid->classLimit(17), 3);
    QCOMPARE(grid->classLimit(1), 4);
}

void TestBoothEntriesGrid::ridersInTextOrderWithTheirCaptions() {
    EntriesFixture fx;
    const int team = EntriesFixture::addTeam("Birch Hill", "C");
    // The riders are stored out of order on purpose. As text "100" comes before "20" and "20"
    // before "9"; sorted as numbers the rows would be reversed.
    EntriesFixture::addRider("9", "Ann", "Lee", team);
    EntriesFixture::addRider("100", "Bo", "Day", team);
    EntriesFixture::addRider("20", "Cy", "Fox", team);
    // A rider of another team, who would show up as a fourth row if the grid did not select by
    // team.
    EntriesFixture::addRiders(EntriesFixture::addTeam("Other"), {"15"});
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QCOMPARE(grid->riderCount(), 3);
    QCOMPARE(riderLabel(grid, 1)->toolTip(), QString("Bo Day - (100)"));
    QCOMPARE(riderLabel(grid, 1)->text(), QString("Bo Day - (100)"));
    QCOMPARE(riderLabel(grid, 2)->toolTip(), QString("Cy Fox - (20)"));
    QCOMPARE(riderLabel(grid, 3)->toolTip(), QString("Ann Lee - (9)"));
    // Every partner list holds the team's riders in the same order, and nothing is chosen.
    EntriesFixture::bar(grid, "Chbhscroll")->setValue(4);
    QComboBox* partner = EntriesFixture::partner(grid, 2);
    QStringList items;
    for (int i = 0; i < partner->count(); ++i)
        items << partner->itemText(i);
    QCOMPARE(items, QStringList({"100", "20", "9"}));
    QCOMPARE(partner->currentText(), QString());
    // Qt makes the first item of an empty combo box current when items are added. The index must
    // therefore be back at -1, or a row without a partner would show rider 100.
    QCOMPARE(partner->currentIndex(), -1);
}

void TestBoothEntriesGrid::riderNamesShowAsTyped() {
    EntriesFixture fx;
    const int team = EntriesFixture::addTeam("Birch Hill", "C");
    // A name that looks like markup is still a name: its brackets show, nothing is styled.
    EntriesFixture::addRider("7", "<b>Al</b>", "Lee", team);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QLabel* label = riderLabel(grid, 1);
    const QString caption = "<b>Al</b> Lee - (7)";
    QCOMPARE(label->text(), caption);
    // text() returns the source string either way, so the check above cannot tell plain from rich
    // text. Drawn as rich text the label would leave out the tags and need less width than the
    // full caption.
    QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(caption),
             "the name is drawn as rich text");
}

void TestBoothEntriesGrid::missingHeadingImageShowsTheClassNumber() {
    EntriesFixture fx;
    // The removal itself is verified, since a wrong file name would otherwise leave the picture in
    // place and hide the reason for a later failure. It must come before the grid opens, which is
    // when the headings get their pictures.
    QVERIFY(QFile::remove(QDir(fx.path("LabelFiles")).filePath("formSSP.bmp")));
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(1), 1);
    QVERIFY(heading(grid, 5)->pixmap().isNull());
    QCOMPARE(heading(grid, 5)->text(), QString("5"));
    QCOMPARE(heading(grid, 5)->toolTip(), QString("Saddle Seat Pattern"));
    // A neighbouring heading keeps its picture: one absent file affects one column.
    QVERIFY(!heading(grid, 4)->pixmap().isNull());
}

void TestBoothEntriesGrid::verticalBarScrollsToTheLastRiders() {
    EntriesFixture fx;
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(11), 1);
    QScrollBar* v = EntriesFixture::bar(grid, "Chbvscroll");
    QVERIFY(v->isVisible());
    QCOMPARE(v->minimum(), 0);
    // 11 riders less 8 row slots leave 3 steps.
    QCOMPARE(v->maximum(), 3);
    QCOMPARE(v->pageStep(), 1);
    QCOMPARE(v->geometry(), QRect(766, 0, 17, 510));
    QCOMPARE(shownRows(grid), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    // One line above each shown row and one below the last: 8 rows give 9, and 2 rows give 3 in
    // the test without a horizontal bar.
    QCOMPARE(grid->entryLayout().horizontalLineCount, 9);
    // The page step is 1, so clicking in the trough moves a single row rather than a windowful.
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(v->value(), 1);
    v->setValue(3);
    QCOMPARE(shownRows(grid), QList<int>({4, 5, 6, 7, 8, 9, 10, 11}));
    // Scrolled by 3, row 4 takes the first slot at y = 125 and row 11 the eighth, at 125 + 7 * 40
    // = 405.
    QCOMPARE(riderLabel(grid, 4)->y(), 125);
    QCOMPARE(EntriesFixture::box(grid, 11, 2)->geometry(), QRect(224, 125 + 7 * 40, 25, 25));
    QVERIFY(EntriesFixture::box(grid, 3, 2)->isHidden());
    QVERIFY(EntriesFixture::box(grid, 11, 15)->isHidden()); // its column is out of the window
}

void TestBoothEntriesGrid::fewRidersGetNoVerticalBar() {
    EntriesFixture fx;
    // Eight riders are the boundary case: they fill the eight slots exactly and must not bring up
    // the bar.
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(8), 1);
    QVERIFY(EntriesFixture::bar(grid, "Chbvscroll")->isHidden());
    QCOMPARE(shownRows(grid).size(), 8);
    QCOMPARE(grid->entryLayout().horizontalLineCount, 9);
}

void TestBoothEntriesGrid::allColumnsFitWithoutHorizontalBar() {
    EntriesFixture fx(15360, 11520); // 1024 x 768 pixels: VC 20
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(2), 1);
    // 20 slots are more than the 18 columns, so the horizontal bar stays hidden and the partner
    // boxes exist from the start. Tests that type partners at once use this screen size for that
    // reason.
    QVERIFY(EntriesFixture::bar(grid, "Chbhscroll")->isHidden());
    QCOMPARE(shownClasses(grid, 2).size(), 17);
    QVERIFY(heading(grid, 18)->isVisible());
    QVERIFY(EntriesFixture::partner(grid, 2)->isVisible());
    // Column 18 begins at 184 + 17 * 40 = 864, which is also 12960 / 15.
    QCOMPARE(EntriesFixture::partner(grid, 2)->x(), 864); // 12960 twips
    QCOMPARE(grid->entryLayout().horizontalLineCount, 3);
}

void TestBoothEntriesGrid::seventeenColumnsShowThePartnerAfterOneStep() {
    // The case one short of a full fit: the 17 classes have room but the partner column does not,
    // so 18 - 17 leaves a single step.
    EntriesFixture fx(13835, 9000); // VC 17
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(2), 1);
    QCOMPARE(grid->entryLayout().columnSlots, 17);
    QScrollBar* h = EntriesFixture::bar(grid, "Chbhscroll");
    QVERIFY(h->isVisible());
    QCOMPARE(h->maximum(), 1);
    QVERIFY(heading(grid, 18)->isHidden());
    QCOMPARE(EntriesFixture::partner(grid, 1), nullptr);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(h->value(), 1);
    QVERIFY(heading(grid, 1)->isHidden());
    QVERIFY(heading(grid, 18)->isVisible());
    // After one step column 2 stands where column 1 stood.
    QCOMPARE(heading(grid, 2)->x(), 184);
    QCOMPARE(shownClasses(grid, 1).first(), 2);
    QVERIFY(EntriesFixture::partner(grid, 1)->isVisible());
    QCOMPARE(EntriesFixture::partner(grid, 1)->x(), heading(grid, 18)->x());
}

void TestBoothEntriesGrid::partnerBoxesStandUnderTheirHeadingScrolledRight() {
    EntriesFixture fx; // 800 x 600: VC 14
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(10), 1);
    // setChecked() because column 17 is outside the 14 shown; a click needs the box in view.
    EntriesFixture::box(grid, 2, 17)->setChecked(true);
    // A ticked relay row has no partner box until column 18 is in the window.
    QCOMPARE(EntriesFixture::partner(grid, 2), nullptr);
    QScrollBar* h = EntriesFixture::bar(grid, "Chbhscroll");
    // At 3 the window shows columns 4 to 17, one short of the partner column. This is the last
    // position at which no partner box may exist.
    h->setValue(3);
    QCOMPARE(EntriesFixture::partner(grid, 2), nullptr);
    h->setValue(4);
    QComboBox* p2 = EntriesFixture::partner(grid, 2);
    QVERIFY(p2);
    QVERIFY(p2->isEnabled());
    QVERIFY(p2->isVisible());
    QCOMPARE(p2->x(), heading(grid, 18)->x());
    // Class 5 is the first column shown at position 4, so its box gives the height of row 2 in the
    // present view.
    QCOMPARE(p2->y(), EntriesFixture::box(grid, 2, 5)->y());
    QCOMPARE(heading(grid, 18)->x(), 184 + 13 * 40);
    // Inside the window, left of the vertical bar.
    QScrollBar* v = EntriesFixture::bar(grid, "Chbvscroll");
    QVERIFY(v->isVisible());
    // The partner column takes the last slot at x = 704 and the vertical bar starts at 766; a box
    // that is too wide would run under the bar.
    QVERIFY(p2->geometry().right() < v->x());
    QVERIFY(grid->rect().contains(p2->geometry()));
    // Rows scrolled out keep their partner boxes hidden; rows scrolled in show theirs.
    v->setValue(2);
    QVERIFY(p2->isHidden());
    // With 10 riders position 2 shows rows 3 to 10, so row 10 gets its partner box now, in the
    // eighth slot.
    QVERIFY(EntriesFixture::partner(grid, 10)->isVisible());
    QCOMPARE(EntriesFixture::partner(grid, 10)->y(), 125 + 7 * 40);
    // Scrolling back hides the partner box but does not remove it: the pointer is still valid
    // here.
    h->setValue(0);
    QVERIFY(EntriesFixture::partner(grid, 10)->isHidden());
}

void TestBoothEntriesGrid::fullClassDisablesScrolledOutRowsAndReleases() {
    EntriesFixture fx;
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(10), 1);
    QCOMPARE(grid->classLimit(1), 4);
    // Three ticks stay one below the limit of 4, so no box may be greyed yet.
    for (int r = 1; r <= 3; ++r)
        clickBox(EntriesFixture::box(grid, r, 1));
    QCOMPARE(grid->entryCount(1), 3);
    QCOMPARE(enabledInClass(grid, 1), QList<bool>(10, true));
    // The fourth tick fills the class. Unticked boxes are greyed, while rows 1, 2, 3 and 5 stay
    // enabled so that a tick can be taken back.
    clickBox(EntriesFixture::box(grid, 5, 1));
    QCOMPARE(grid->entryCount(1), 4);
    QCOMPARE(enabledInClass(grid, 1),
             QList<bool>({true, true, true, false, true, false, false, false, false, false}));
    // Rows 9 and 10 are out of view and stay out of reach too when scrolled in.
    EntriesFixture::bar(grid, "Chbvscroll")->setValue(2);
    QTest::mouseClick(EntriesFixture::box(grid, 10, 1), Qt::LeftButton);
    QVERIFY(!EntriesFixture::box(grid, 10, 1)->isChecked());
    QCOMPARE(grid->entryCount(1), 4);
    // Other classes are not touched.
    QCOMPARE(enabledInClass(grid, 2), QList<bool>(10, true));
    // Going from 4 to 3 entries opens the class again in every row, whether in view or not.
    clickBox(EntriesFixture::box(grid, 3, 1));
    QCOMPARE(grid->entryCount(1), 3);
    QCOMPARE(enabledInClass(grid, 1), QList<bool>(10, true));
}

void TestBoothEntriesGrid::storedEntriesAboveTheLimitAllLoadTicked() {
    EntriesFixture fx;
    const int team = teamOf(6);
    // Five stored entries exceed the limit of 3. Loading must keep them, because dropping some
    // would lose entries at the next save.
    for (const char* r : {"01", "02", "04", "05", "06"})
        EntriesFixture::addEntry(r, 5, 1); // class 5 takes 3
    EntriesFixture::addEntry("03", 5, 2);  // another meet
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QCOMPARE(grid->entryCount(5), 5);
    QList<bool> ticked;
    for (int r = 1; r <= 6; ++r)
        ticked << EntriesFixture::box(grid, r, 5)->isChecked();
    QCOMPARE(ticked, QList<bool>({true, true, false, true, true, true}));
    // A class is full at its limit and also above it: only the unticked row 3 is greyed.
    QCOMPARE(enabledInClass(grid, 5), QList<bool>({true, true, false, true, true, true}));
    clickBox(EntriesFixture::box(grid, 1, 5));
    clickBox(EntriesFixture::box(grid, 2, 5));
    QCOMPARE(grid->entryCount(5), 3);
    // Two ticks off leave 5 - 2 = 3 entries, which is still full, so row 3 stays greyed. The next
    // tick taken off brings the count to 2 and releases it.
    QVERIFY(!EntriesFixture::box(grid, 3, 5)->isEnabled());
    clickBox(EntriesFixture::box(grid, 4, 5));
    QCOMPARE(enabledInClass(grid, 5), QList<bool>(6, true));
}

void TestBoothEntriesGrid::relayBoxClearsItsPartner() {
    EntriesFixture fx(15360, 11520);
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(3), 1);
    QCheckBox* relay = EntriesFixture::box(grid, 1, 17);
    QComboBox* partner = EntriesFixture::partner(grid, 1);
    clickBox(relay);
    QVERIFY(partner->isEnabled());
    EntriesFixture::typePartner(partner, "02");
    QCOMPARE(partner->currentText(), QString("02"));
    // Unticking the relay empties the partner as well as disabling it, so no partner stays behind
    // for a rider who is out of the relay.
    clickBox(relay);
    QVERIFY(!partner->isEnabled());
    QCOMPARE(partner->currentText(), QString());
    QCOMPARE(partner->currentIndex(), -1);
    clickBox(relay);
    QVERIFY(partner->isEnabled());
    // Ticking again starts with an empty partner; the earlier "02" does not come back.
    QCOMPARE(partner->currentText(), QString());
    QCOMPARE(grid->entryCount(17), 1);
}

void TestBoothEntriesGrid::storedPartnersShownUnchanged() {
    EntriesFixture fx(15360, 11520);
    const int team = teamOf(3);
    EntriesFixture::addRiders(EntriesFixture::addTeam("Other"), {"77"});
    for (const char* r : {"02", "03"})
        EntriesFixture::addEntry(r, 17, 1);
    // The same riders' pairings at meet 2, stored before and after those of meet 1, stay out.
    EntriesFixture::addEntry("01", 17, 2);
    EntriesFixture::addPairing(2, "03", "77", "First77", "Last77");
    EntriesFixture::addPairing(1, "02", "77", "First77", "Last77");
    EntriesFixture::addPairing(1, "03", "02", "First02", "Last02");
    EntriesFixture::addPairing(2, "01", "03", "First03", "Last03");
    EntriesFixture::addPairing(2, "02", "03", "First03", "Last03");
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QCOMPARE(EntriesFixture::partner(grid, 1)->currentText(), QString());
    QVERIFY(!EntriesFixture::partner(grid, 1)->isEnabled());
    // Rider 77 belongs to another team and is not in the list, yet the stored number is shown as
    // text.
    QCOMPARE(EntriesFixture::partner(grid, 2)->currentText(), QString("77"));
    QVERIFY(EntriesFixture::partner(grid, 2)->isEnabled());
    QCOMPARE(EntriesFixture::partner(grid, 3)->currentText(), QString("02"));
    // The list still holds just the three riders of this team.
    QCOMPARE(EntriesFixture::partner(grid, 3)->count(), 3);
}

void TestBoothEntriesGrid::storedClassOutsideTheLineUpIsSkipped() {
    EntriesFixture fx;
    const int team = teamOf(2);
    // 0 and 18 lie directly outside the classes 1 to 17. The grid must open without them instead
    // of failing or reaching past its columns.
    EntriesFixture::addEntry("01", 0, 1);
    EntriesFixture::addEntry("01", 18, 1);
    EntriesFixture::addEntry("02", 4, 1);
    EntriesFixture::addEntry("02", 4, 1); // a duplicate row ticks once
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QVERIFY(grid);
    QCOMPARE(grid->entryCount(4), 1);
    QVERIFY(EntriesFixture::box(grid, 2, 4)->isChecked());
    QCOMPARE(shownRows(grid), QList<int>({1, 2}));
}

void TestBoothEntriesGrid::teamWithoutRidersIsNotReached() {
    EntriesFixture fx;
    const int team = EntriesFixture::addTeam("Empty");
    // Calls open() directly, because a refusal is the expected result here.
    QVERIFY(!EntryGridWindow::open(team, 1));
    QCOMPARE(Ui::boxes(), QStringList({"Hoofline|This error should not be reached"}));
    // Closed windows are looked for after settle(), as in the tests that watch a grid through a
    // QPointer.
    Ui::settle();
    // The grid that could not be built closed itself: none is left behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<EntryGridWindow*>(window));
}

void TestBoothEntriesGrid::submitWithNothingTicked() {
    EntriesFixture fx;
    const int team = teamOf(2);
    EntriesFixture::addEntry("01", 3, 1);
    EntriesFixture::addEntry("01", 3, 2);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    // QPointer turns null when the object is destroyed, so the last check proves that the window
    // is gone and not merely hidden.
    QPointer<EntryGridWindow> guard(grid);
    clickBox(EntriesFixture::box(grid, 1, 3));
    // Queued before the click, because the question is asked while the click is being handled.
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    QCOMPARE(Ui::boxes(), QStringList({SaveAsk.arg(0)}));
    // Saving an empty grid is allowed and takes away the stored entry of this meet; the same entry
    // at meet 2 stays.
    QCOMPARE(EntriesFixture::entries(1), QStringList());
    QCOMPARE(EntriesFixture::entries(2), QStringList({"01:3"}));
    Ui::settle();
    QVERIFY(!guard);
}

void TestBoothEntriesGrid::submitSavesAndCloses() {
    EntriesFixture fx(15360, 11520);
    const int team = teamOf(3);
    const int other = EntriesFixture::addTeam("Other");
    EntriesFixture::addRider("77", "Zed", "Far", other);
    // Rider 77 already has an own relay entry at this meet, which the save of another team must
    // leave in place.
    EntriesFixture::addEntry("77", 17, 1);
    // Its pair with 03 is at another meet, so neither is taken at this one.
    EntriesFixture::addPairing(2, "77", "03", "First03", "Last03");
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QPointer<EntryGridWindow> guard(grid);
    clickBox(EntriesFixture::box(grid, 1, 2));
    clickBox(EntriesFixture::box(grid, 1, 17));
    clickBox(EntriesFixture::box(grid, 3, 17));
    clickBox(EntriesFixture::box(grid, 3, 9));
    EntriesFixture::typePartner(EntriesFixture::partner(grid, 1), "77"); // another team's rider
    EntriesFixture::typePartner(EntriesFixture::partner(grid, 3), "02");
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    // Four ticks: 01 in classes 2 and 17, 03 in classes 9 and 17. The partners 77 and 02 are not
    // counted.
    QCOMPARE(Ui::boxes(), QStringList({SaveAsk.arg(4)}));
    // The entries are compared in text order, which puts "01:17" before "01:2".
    QCOMPARE(EntriesFixture::entries(1), QStringList({"01:17", "01:2", "03:17", "03:9", "77:17"}));
    // The saved pairing carries the partner's name along with the number. Rider 02 is accepted
    // although row 2 has no tick in the relay.
    QCOMPARE(EntriesFixture::pairings(1), QStringList({"01>77 Zed Far", "03>02 First02 Last02"}));
    QCOMPARE(EntriesFixture::pairings(2), QStringList({"77>03 First03 Last03"}));
    Ui::settle();
    QVERIFY(!guard);
}

void TestBoothEntriesGrid::emptyPartnerScrolledOutOfViewIsRefused() {
    EntriesFixture fx;
    const int team = teamOf(10);
    EntriesFixture::addEntry("01", 1, 1);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    EntriesFixture::box(grid, 10, 17)->setChecked(true); // row 10, column 17: both out of view
    QCOMPARE(EntriesFixture::partner(grid, 10), nullptr);
    const QStringList before = EntriesFixture::everything();
    Messages::queueAnswers({true});
    // The row is checked although it is scrolled out and has no partner box, so the check cannot
    // depend on which widgets exist.
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    // The question comes first and the refusal after it. The count of 2 is the stored 01 in class
    // 1 plus the new 10 in class 17.
    QCOMPARE(Ui::boxes(),
             QStringList({SaveAsk.arg(2), "Hoofline|All riders entered in the 2 Person Relay "
                                          "must have a relay partner listed"}));
    QVERIFY(grid->isVisible());
    QCOMPARE(EntriesFixture::everything(), before);
}

void TestBoothEntriesGrid::typedPartnerIsTakenAsTyped() {
    EntriesFixture fx(15360, 11520);
    const int team = EntriesFixture::addTeam("Oakwood");
    EntriesFixture::addRiders(team, {"10", "20", "Ab"});
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    clickBox(EntriesFixture::box(grid, 1, 17));
    QComboBox* partner = EntriesFixture::partner(grid, 1);
    // "2" is the beginning of "20". A combo box that completes while typing would turn it into
    // that rider, who was not meant.
    EntriesFixture::typePartner(partner, "2");
    QCOMPARE(partner->currentText(), QString("2"));
    QTest::keyClick(partner->lineEdit(), Qt::Key_Return);
    // By default an editable Qt combo box adds the typed text to its list on Enter, which would
    // offer a number that belongs to no rider.
    QCOMPARE(partner->count(), 3); // Enter adds no item
    QCOMPARE(partner->currentText(), QString("2"));
    EntriesFixture::typePartner(partner, "ab12");
    // The lower case is kept although the list holds "Ab", and the fourth character is not taken.
    QCOMPARE(partner->currentText(), QString("ab1")); // stopped at three characters, as typed
    EntriesFixture::typePartner(partner, "2");
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    QCOMPARE(Ui::boxes(),
             QStringList({SaveAsk.arg(1), "Hoofline|Relay partner 2 is not a rider."}));
    QVERIFY(grid->isVisible());
    // Nothing was stored beforehand, so an empty list shows that the refused save wrote no row.
    QCOMPARE(EntriesFixture::everything(), QStringList());
    // The refused grid is still usable: the corrected partner saves from the same window.
    EntriesFixture::typePartner(partner, "20");
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    QCOMPARE(Ui::boxes(), QStringList({SaveAsk.arg(1)}));
    QCOMPARE(EntriesFixture::pairings(1), QStringList({"10>20 First20 Last20"}));
}

void TestBoothEntriesGrid::answeringNoKeepsTheGrid() {
    EntriesFixture fx;
    const int team = teamOf(2);
    EntriesFixture::addEntry("02", 6, 1);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    clickBox(EntriesFixture::box(grid, 1, 6));
    Messages::queueAnswers({false});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    // Two entries: the stored one of rider 02 and the new tick for rider 01. Answering no keeps
    // that tick and leaves the database alone.
    QCOMPARE(Ui::boxes(), QStringList({SaveAsk.arg(2)}));
    QVERIFY(grid->isVisible());
    QVERIFY(EntriesFixture::box(grid, 1, 6)->isChecked());
    QCOMPARE(EntriesFixture::entries(1), QStringList({"02:6"}));
}

void TestBoothEntriesGrid::failedWriteKeepsGridAndRows() {
    EntriesFixture fx(15360, 11520);
    const int team = teamOf(3);
    EntriesFixture::addEntry("01", 1, 1);
    EntriesFixture::addEntry("02", 17, 1);
    EntriesFixture::addPairing(1, "02", "03", "First03", "Last03");
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    const QStringList before = EntriesFixture::everything();
    // Set after the fixture has stored its own pairing and after the snapshot, since from now on
    // inserts into this table fail.
    EntriesFixture::refuse("INSERT", "TblPairing");
    clickBox(EntriesFixture::box(grid, 3, 4));
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdApply"), Qt::LeftButton);
    const QStringList shown = Ui::boxes();
    QCOMPARE(shown.size(), 2);
    // Three ticks: 01 in class 1, 02 in class 17 and the new one of 03 in class 4.
    QCOMPARE(shown[0], SaveAsk.arg(3));
    QVERIFY2(shown[1].startsWith("Hoofline|The entries could not be saved.\n"),
             qPrintable(shown[1]));
    QVERIFY(shown[1].contains("disk full"));
    QVERIFY(grid->isVisible());
    QVERIFY(EntriesFixture::box(grid, 3, 4)->isChecked());
    QCOMPARE(EntriesFixture::partner(grid, 2)->currentText(), QString("03"));
    // The failure comes from the pairings, yet the entries must be unchanged too: the save takes
    // effect as a whole or not at all.
    QCOMPARE(EntriesFixture::everything(), before);
}

void TestBoothEntriesGrid::cancelAsksAndCloseBoxDoesNot() {
    EntriesFixture fx;
    const int team = teamOf(2);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    QPointer<EntryGridWindow> guard(grid);
    clickBox(EntriesFixture::box(grid, 1, 1));
    Messages::queueAnswers({false});
    QTest::mouseClick(button(grid, "CmdCancel"), Qt::LeftButton);
    QCOMPARE(Ui::boxes(), QStringList({CancelAsk}));
    QVERIFY(grid->isVisible());
    Messages::queueAnswers({true});
    QTest::mouseClick(button(grid, "CmdCancel"), Qt::LeftButton);
    // One question again, not two: each call of Ui::boxes() reports what was shown since the call
    // before it.
    QCOMPARE(Ui::boxes(), QStringList({CancelAsk}));
    Ui::settle();
    QVERIFY(!guard);
    QCOMPARE(EntriesFixture::entries(1), QStringList());

    grid = EntriesFixture::openGrid(team, 1);
    guard = grid;
    clickBox(EntriesFixture::box(grid, 1, 1));
    // close() stands for the close box of the window: it discards the tick without asking, unlike
    // Cancel.
    QVERIFY(grid->close());
    Ui::settle();
    QVERIFY(!guard);
    QCOMPARE(Ui::boxes(), QStringList());
    QCOMPARE(EntriesFixture::entries(1), QStringList());
}

void TestBoothEntriesGrid::tabWalksShownBoxesRowByRow() {
    EntriesFixture fx;
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(3), 1);
    grid->activateWindow();
    // Without an active window QApplication::focusWidget() would not follow the keys sent below.
    QVERIFY(QTest::qWaitForWindowActive(grid));
    QCheckBox* first = EntriesFixture::box(grid, 1, 13);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), EntriesFixture::box(grid, 1, 14));
    // Columns 15 to 17 and the partner box are out of view: the next row begins.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), EntriesFixture::box(grid, 2, 1));
    // Space ticks the box reached by Tab, and the count follows as it does for the mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(EntriesFixture::box(grid, 2, 1)->isChecked());
    QCOMPARE(grid->entryCount(1), 1);
}

void TestBoothEntriesGrid::partnerMadeLateJoinsTabAfterItsRow() {
    EntriesFixture fx; // 800 x 600: VC 14, VR 8
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(12), 1);
    grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid));
    // The partner boxes of rows 5 to 12 are made before those of rows 1 to 4.
    EntriesFixture::bar(grid, "Chbhscroll")->setValue(4);
    EntriesFixture::bar(grid, "Chbvscroll")->setValue(4);
    EntriesFixture::bar(grid, "Chbvscroll")->setValue(0);
    // The partner boxes of these rows must be enabled by a relay tick, because Tab passes over
    // disabled widgets.
    for (int r : {3, 4})
        EntriesFixture::box(grid, r, 17)->setChecked(true);
    QCheckBox* from = EntriesFixture::box(grid, 3, 16);
    from->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked;
    // Five steps are enough to leave row 3 through its partner box and enter row 4, which begins
    // at class 5 because columns 1 to 4 are scrolled out.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    QCOMPARE(walked,
             QList<QWidget*>({EntriesFixture::box(grid, 3, 17), EntriesFixture::partner(grid, 3),
                              EntriesFixture::box(grid, 4, 5), EntriesFixture::box(grid, 4, 6),
                              EntriesFixture::box(grid, 4, 7)}));
    // Back from the next row the keyboard reaches the partner box again.
    EntriesFixture::box(grid, 5, 5)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), EntriesFixture::partner(grid, 4));
}

void TestBoothEntriesGrid::partnersMadeLateLookAndSaveAsMadeAtOnce_data() {
    // h and v are the values of the horizontal and vertical bar. Both reach 4 here: 18 columns
    // less 14 slots, and 12 riders less 8. The partner column is in the window only when h is 4.
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::newRow("top left") << 0 << 0;
    QTest::newRow("partners, top") << 4 << 0;
    QTest::newRow("partners, bottom") << 4 << 4;
    QTest::newRow("middle") << 2 << 2;
}

// One grid makes its partner boxes as they come into the window, holding what was stored for
// them until then; the other has made every box before the same ticks and partners are set
// on them. Both look the same and would save the same rows.
void TestBoothEntriesGrid::partnersMadeLateLookAndSaveAsMadeAtOnce() {
    QFETCH(int, h);
    QFETCH(int, v);
    EntriesFixture fx; // 800 x 600: VC 14, VR 8; 12 riders
    const int team = teamOf(12);
    // row counts from 1 and is also the rider's number; an empty partner means that none is
    // stored.
    struct Relay {
        int row;
        QString partner;
    };
    // Shown at the top, at the bottom, a relay without a partner, a partner without a relay.
    const QList<Relay> relays = {{2, "05"}, {11, "03"}, {12, ""}, {6, ""}};
    // Row 9 has a pairing but no relay entry. It is kept out of relays because the loops over that
    // list would also enter or tick it in class 17.
    const QList<Relay> pairingsOnly = {{9, "04"}};
    for (const Relay& r : relays) {
        const QString rider = QString("%1").arg(r.row, 2, 10, QChar('0'));
        EntriesFixture::addEntry(rider, 17, 1);
        if (!r.partner.isEmpty())
            EntriesFixture::addPairing(1, rider, r.partner, "First" + r.partner,
                                       "Last" + r.partner);
    }
    EntriesFixture::addPairing(1, "09", "04", "First04", "Last04");
    EntriesFixture::addEntry("07", 1, 1);

    EntryGridWindow* late = EntriesFixture::openGrid(team, 1);
    QCOMPARE(EntriesFixture::partner(late, 11), nullptr);
    // This is the grid's own shownRows(), which gives the rows to save, not the helper above that
    // lists row numbers. Its list starts at 0, so saved[1] is row 2.
    const QStringList saved = rowTexts(late->shownRows());
    QCOMPARE(saved[1], QString("02 00000000000000001 05"));
    QCOMPARE(saved[10], QString("11 00000000000000001 03"));
    // A stored partner without a relay tick is kept as it was, even though no box has been made
    // for it yet.
    QCOMPARE(saved[8], QString("09 00000000000000000 04"));

    // Meet 2 holds nothing: the same state is set on boxes that all exist already.
    EntryGridWindow* atOnce = EntriesFixture::openGrid(team, 2);
    // Walks through the 25 scroll positions, so that the partner boxes of all 12 rows have been
    // made before any state is set.
    for (int hv = 0; hv <= 4; ++hv)
        for (int vv = 0; vv <= 4; ++vv) {
            EntriesFixture::bar(atOnce, "Chbhscroll")->setValue(hv);
            EntriesFixture::bar(atOnce, "Chbvscroll")->setValue(vv);
        }
    for (int r = 1; r <= 12; ++r)
        QVERIFY(EntriesFixture::partner(atOnce, r));
    // Matches the entry of rider 07 in class 1 that was stored for the other grid.
    EntriesFixture::box(atOnce, 7, 1)->setChecked(true);
    for (const Relay& r : relays)
        EntriesFixture::box(atOnce, r.row, 17)->setChecked(true);
    // The text is set directly rather than typed because row 9 is not in the relay and its partner
    // box is disabled.
    for (const Relay& r : relays + pairingsOnly)
        if (!r.partner.isEmpty())
            EntriesFixture::partner(atOnce, r.row)->setEditText(r.partner);
    QCOMPARE(rowTexts(atOnce->shownRows()), saved);

    const QImage expected = looks(atOnce, h, v);
    QVERIFY(!expected.isNull());
    // The late grid is scrolled for the first time in this call, so the boxes needed at this
    // position are made just before the picture. The windows are open on meets 1 and 2, so a meet
    // number drawn inside the grid would make the pictures differ.
    const QImage shown = looks(late, h, v);
    // Comparing sizes first catches a null image from looks() and gives a clearer failure than the
    // comparison of the pixels.
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
    // Making the boxes late must not change what would be saved.
    QCOMPARE(rowTexts(late->shownRows()), saved);
    late->close();
    atOnce->close();
}

// The team box showed the end of a long name scrolled in, its beginning lost.
void TestBoothEntriesGrid::longTeamNameKeepsItsEnd() {
    EntriesFixture fx;
    const QString team = "Saint Bartholomew's Equestrian Academy North";
    const int code = EntriesFixture::addTeam(team, "A");
    EntriesFixture::addRiders(code, {"01"});
    EntryGridWindow* grid = EntriesFixture::openGrid(code, 1);
    QVERIFY(grid);
    auto* box = Ui::get<QLineEdit>(grid, "TxtTeam");
    QCOMPARE(Ui::elisionFault(box, team + " (A)", "North (A)"), QString());
    // With the cursor at 0 the box shows its text from the start; a cursor at the end would scroll
    // the beginning out of sight.
    QCOMPARE(box->cursorPosition(), 0);
    grid->close();
}

void TestBoothEntriesGrid::olderGridIsRefused_data() {
    // The steps made in the second grid: "tick row class" clicks a box, "partner row number" types
    // a partner, and "other" opens another team instead. An empty told means that the older grid
    // is expected to save.
    QTest::addColumn<QStringList>("newer");
    QTest::addColumn<QString>("told");
    // Stored: 02 in class 6 and in the relay with 03.
    QTest::newRow("a class ticked")
        << QStringList{"tick 1 3"} << "01 - First01 Last01 was entered in class 3";
    // Rider 02 is stored in class 6, so the same "tick" step takes the entry off.
    QTest::newRow("an entry removed")
        << QStringList{"tick 2 6"} << "02 - First02 Last02 is no longer entered in class 6";
    QTest::newRow("a relay partner changed")
        << QStringList{"partner 2 01"}
        << "the relay partner of 02 - First02 Last02 is now 01 (was 03)";
    // One click gives two changes, because giving up the relay also empties the partner.
    QTest::newRow("the relay given up")
        << QStringList{"tick 2 17"}
        << "02 - First02 Last02 is no longer entered in class 17; the relay partner of 02 - "
           "First02 Last02 is now none (was 03)";
    // Five steps become four changes, since the two classes of rider 01 are told together. Three
    // are spelled out and the fourth is counted as "1 more".
    QTest::newRow("more than three changes")
        << QStringList{"tick 1 1", "tick 1 2", "tick 2 6", "partner 2 01", "tick 3 4"}
        << "01 - First01 Last01 was entered in classes 1 and 2; 02 - First02 Last02 is no longer "
           "entered in class 6; the relay partner of 02 - First02 Last02 is now 01 (was 03); and "
           "1 more";
    QTest::newRow("another team saved") << QStringList{"other"} << QString();
}

// Two grids of one team: the one opened first refuses its save once the other saved, and
// says what changed; the database keeps the newer save.
void TestBoothEntriesGrid::olderGridIsRefused() {
    QFETCH(QStringList, newer);
    QFETCH(QString, told);
    EntriesFixture fx(15360, 11520);
    const QDateTime opened({2026, 12, 19}, {17, 20}, QTimeZone::utc());
    // A fixed clock makes the opening time in the refusal predictable. It is set before the grid
    // opens, as that is the time the message gives.
    Clock::setSource([opened] { return opened; });
    const int team = teamOf(3);
    const int elm = EntriesFixture::addTeam("Elm", "B");
    EntriesFixture::addRiders(elm, {"77"});
    EntriesFixture::addEntry("02", 6, 1);
    EntriesFixture::addEntry("02", 17, 1);
    EntriesFixture::addPairing(1, "02", "03", "First03", "Last03");
    EntriesFixture::addEntry("77", 1, 1);

    EntryGridWindow* older = EntriesFixture::openGrid(team, 1);
    QPointer<EntryGridWindow> olderGuard(older);
    // An unsaved tick in the older grid. With the stored 02 in classes 6 and 17 it makes the count
    // of 3 in the question below.
    clickBox(EntriesFixture::box(older, 3, 9));

    EntryGridWindow* other =
        EntriesFixture::openGrid(newer == QStringList{"other"} ? elm : team, 1);
    QPointer<EntryGridWindow> otherGuard(other);
    // The steps are real clicks and typing, so the newer save goes the same way as an operator's.
    for (const QString& step : newer) {
        const QStringList part = step.split(' ');
        if (part[0] == "tick")
            clickBox(EntriesFixture::box(other, part[1].toInt(), part[2].toInt()));
        else if (part[0] == "partner")
            EntriesFixture::typePartner(EntriesFixture::partner(other, part[1].toInt()), part[2]);
        else
            clickBox(EntriesFixture::box(other, 1, 2));
    }
    Messages::queueAnswers({true});
    QTest::mouseClick(button(other, "CmdApply"), Qt::LeftButton);
    // One box means that the question was asked and no refusal followed.
    QCOMPARE(Ui::boxes().size(), 1);
    Ui::settle();
    QVERIFY(!otherGuard);
    // Taken after the newer save, since this is the state the older grid must not overwrite.
    const QStringList after = EntriesFixture::everything();

    Messages::queueAnswers({true});
    QTest::mouseClick(button(older, "CmdApply"), Qt::LeftButton);
    // Rows of rider 77 changed in between, but they belong to the other team; the older grid saves
    // and leaves 77:1 and 77:2 in place.
    if (told.isEmpty()) {
        // Another team's entries are not this grid's: it saves.
        QCOMPARE(Ui::boxes(), QStringList({SaveAsk.arg(3)}));
        QCOMPARE(EntriesFixture::entries(1),
                 QStringList({"02:17", "02:6", "03:9", "77:1", "77:2"}));
        Ui::settle();
        QVERIFY(!olderGuard);
        return;
    }
    QCOMPARE(Ui::boxes(),
             QStringList({SaveAsk.arg(3),
                          "Hoofline|The entries of Oakwood (A) at meet 1 were changed after this "
                          "grid was opened at " +
                              opened.toLocalTime().toString("HH:mm") + ": " + told +
                              ". Close it and open the team again."}));
    // The refused grid stays open with its tick, so the operator can still see what was not saved.
    QVERIFY(older->isVisible());
    QVERIFY(EntriesFixture::box(older, 3, 9)->isChecked());
    QCOMPARE(EntriesFixture::everything(), after);
    older->close();
}

// The count under each heading follows the operator's ticks and the grid's own; the boxes
// the limit greys say why, in their tooltip and to a screen reader, and only while it holds.
void TestBoothEntriesGrid::countAndReasonFollowEveryTick() {
    EntriesFixture fx; // 800 x 600: VR 8, rows 9 and 10 out of view
    const int team = teamOf(10);
    for (const char* r : {"01", "02", "04"})
        EntriesFixture::addEntry(r, 1, 1); // class 1 takes 4: one below
    for (const char* r : {"02", "03", "09"})
        EntriesFixture::addEntry(r, 5, 1); // class 5 takes 3: full
    // Another meet's and another team's entries in class 1 are not counted.
    EntriesFixture::addEntry("05", 1, 2);
    EntriesFixture::addRiders(EntriesFixture::addTeam("Elm"), {"77"});
    EntriesFixture::addEntry("77", 1, 1);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    const QString class1 = "Class 1 takes 4 riders of a team";
    const QString class5 = "Class 5 takes 3 riders of a team";
    QCOMPARE(countText(grid, 1), QString("3 of 4"));
    QCOMPARE(countText(grid, 5), QString("3 of 3"));
    QCOMPARE(countText(grid, 2), QString("0 of 4"));
    QCOMPARE(countText(grid, 17), QString("0 of 3"));
    QCOMPARE(reasons(grid, 1), reasonOn(10, class1, {}));
    // Riders 02, 03 and 09 fill class 5; the seven other rows are greyed and give the reason, row
    // 10 among them although it is out of view.
    QCOMPARE(reasons(grid, 5), reasonOn(10, class5, {1, 4, 5, 6, 7, 8, 10}));

    // The fourth tick fills class 1: every other box says why, also those out of view.
    clickBox(EntriesFixture::box(grid, 7, 1));
    QCOMPARE(countText(grid, 1), QString("4 of 4"));
    QCOMPARE(reasons(grid, 1), reasonOn(10, class1, {3, 5, 6, 8, 9, 10}));
    QCOMPARE(enabledInClass(grid, 1),
             QList<bool>({true, true, false, true, false, false, true, false, false, false}));
    QCOMPARE(reasons(grid, 2), reasonOn(10, class1, {}));

    // A tick the program takes off counts as the operator's: the limit no longer holds.
    EntriesFixture::box(grid, 2, 1)->setChecked(false);
    QCOMPARE(countText(grid, 1), QString("3 of 4"));
    QCOMPARE(reasons(grid, 1), reasonOn(10, class1, {}));
    QCOMPARE(enabledInClass(grid, 1), QList<bool>(10, true));
    // Class 5 is full and row 7 is greyed, so the click changes nothing and the count stays at 3.
    clickBox(EntriesFixture::box(grid, 7, 5)); // row 7 is unticked in class 5: no tick
    QCOMPARE(countText(grid, 5), QString("3 of 3"));
    clickBox(EntriesFixture::box(grid, 3, 5));
    QCOMPARE(countText(grid, 5), QString("2 of 3"));
    QCOMPARE(reasons(grid, 5), reasonOn(10, class5, {}));
    // Row 6 takes the place freed by row 3, so the reason is now missing on rows 2, 6 and 9 and
    // shown on the others.
    EntriesFixture::box(grid, 6, 5)->setChecked(true);
    QCOMPARE(countText(grid, 5), QString("3 of 3"));
    QCOMPARE(reasons(grid, 5), reasonOn(10, class5, {1, 3, 4, 5, 7, 8, 10}));
    grid->close();
}

// A full relay greys its unticked boxes; the partner boxes keep the relay rule's own state
// and take no reason of the limit.
void TestBoothEntriesGrid::relayLimitLeavesPartnerBoxesTheirOwnState() {
    EntriesFixture fx(15360, 11520); // all columns and rows in view: every partner box made
    const int team = teamOf(5);
    EntryGridWindow* grid = EntriesFixture::openGrid(team, 1);
    // Three ticks fill class 17, whose limit is 3, and leave rows 2 and 5 greyed.
    for (int r : {1, 3, 4})
        clickBox(EntriesFixture::box(grid, r, 17));
    QCOMPARE(countText(grid, 17), QString("3 of 3"));
    QCOMPARE(reasons(grid, 17), reasonOn(5, "Class 17 takes 3 riders of a team", {2, 5}));
    QList<bool> enabled;
    for (int r = 1; r <= 5; ++r) {
        QComboBox* partner = EntriesFixture::partner(grid, r);
        enabled << partner->isEnabled();
        QCOMPARE(partner->toolTip(), QString());
        QCOMPARE(partner->accessibleDescription(), QString());
    }
    // A partner box follows the relay tick of its own row: enabled in rows 1, 3 and 4, disabled in
    // 2 and 5.
    QCOMPARE(enabled, QList<bool>({true, false, true, true, false}));
    clickBox(EntriesFixture::box(grid, 3, 17));
    QCOMPARE(countText(grid, 17), QString("2 of 3"));
    QCOMPARE(reasons(grid, 17), reasonOn(5, QString(), {}));
    // The class has room again, so the relay boxes of rows 2 and 3 can be ticked, but their
    // partner boxes stay disabled until that happens.
    QVERIFY(!EntriesFixture::partner(grid, 3)->isEnabled());
    QVERIFY(!EntriesFixture::partner(grid, 2)->isEnabled());
    grid->close();
}

void TestBoothEntriesGrid::countStandsUnderItsHeadingAsScrolled() {
    EntriesFixture fx; // 800 x 600: VC 14
    EntryGridWindow* grid = EntriesFixture::openGrid(teamOf(2), 1);
    auto count = [grid](int c) {
        return Ui::get<QLabel>(grid, QString("LblClassCount_%1").arg(c));
    };
    // Rounded to the nearest pixel: 2677 / 15 = 178.5 gives 178, 1675 / 15 = 111.7 gives 112, 540
    // / 15 is 36 and 200 / 15 = 13.3 gives 13.
    QCOMPARE(count(1)->geometry(), QRect(178, 112, 36, 13)); // 2677, 1675, 540 x 200 twips
    QCOMPARE(count(14)->geometry(), QRect(178 + 13 * 40, 112, 36, 13));
    for (int c = 1; c <= 17; ++c) {
        QCOMPARE(count(c)->isVisible(), c <= 14);
        // QRect::bottom() is the last row of pixels inside the rectangle, so the next free one is
        // bottom() + 1: 7 + 105 = 112, where the count begins.
        if (c <= 14)
            QCOMPARE(count(c)->y(), heading(grid, c)->geometry().bottom() + 1);
    }
    // The partner column is no class and has no limit, so it gets no count.
    QVERIFY(!grid->findChild<QLabel*>("LblClassCount_18"));
    EntriesFixture::bar(grid, "Chbhscroll")->setValue(4);
    QVERIFY(count(4)->isHidden());
    QVERIFY(count(17)->isVisible());
    // Scrolled by 4, class 5 takes the first slot and its count moves there with it.
    QCOMPARE(count(5)->geometry(), QRect(178, 112, 36, 13));
    // The count is 36 pixels wide and the heading 25, so it starts 6 pixels further left to stand
    // centred below it.
    QCOMPARE(count(17)->x(), heading(grid, 17)->x() - 6);
    // Between the heading and the first row's boxes.
    QCOMPARE(count(17)->geometry().bottom() + 1, EntriesFixture::box(grid, 1, 17)->y());
    grid->close();
}

// QTEST_MAIN creates the QApplication that widgets need and runs the slots. The moc file is
// included after it because a class with Q_OBJECT defined in a .cpp file needs its generated code
// in the same unit.
QTEST_MAIN(TestBoothEntriesGrid)
#include "tst_booth_entries_grid.moc"
