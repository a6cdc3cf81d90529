/*
 * Drives the ring screen and its grid window as a user would, and checks the rows left in the ring
 * table. Most tests fill a MeetFixture with teams and stored assignments, open the grid through
 * the Grid helper, click buttons, and then submit, cancel or close. The grid reads its teams,
 * rings and meet when it opens, so anything it should show has to be set up beforehand. Submitting
 * replaces the whole meet's rows or, if the write fails, leaves them all as they were. The rest
 * covers layout, scrolling, long names and the report.
 */
#include "MeetFixture.h"

#include "data/Globals.h"
#include "data/Twips.h"
#include "meet/RingAssignmentsScreen.h"
#include "meet/RingGridLayout.h"
#include "meet/RingGridWindow.h"
#include "report/ReportPreview.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

namespace {
// Boxes are compared as title, bar and text, the form in which Ui::boxes() returns them.
const QString SaveBox = "Confirm Cancel|This will save all the changes made to this form. Are "
                        "you sure you want to continue?";
const QString CancelBox = "Confirm Cancel|Cancelling will result in a loss of all changes. Are "
                          "you sure you want to continue?";

// Expected positions are added up in twips and converted once at the end, because converting the
// parts separately could round differently.
int px(int twips) {
    return Twips::toPixels(twips);
}

// The ring screen for a meet with its grid opened by the button.
struct Grid {
    RingAssignmentsScreen* screen = nullptr;
    RingGridWindow* form = nullptr;

    // The meet must be set before the click, since a grid takes the screen's meet when it opens
    // and keeps it. If no grid opened, form is null.
    Grid(MeetFixture& fx, int meet) {
        screen = fx.open<RingAssignmentsScreen>();
        screen->setMeet(meet);
        Ui::click(screen, "CmdAssignRings");
        form = screen->grid();
    }
    // Buttons are numbered across the rows. With three rings, row 2 ring 3 is (2 - 1) * 3 + 3 = 6.
    QRadioButton* button(int row, int ring) const {
        return Ui::get<QRadioButton>(form,
                                     QString("ObArray_%1").arg((row - 1) * form->rings() + ring));
    }
    QLabel* team(int row) const {
        return Ui::get<QLabel>(form, QString("LblTeamArray_%1").arg(row));
    }
    QScrollBar* scroll() const { return Ui::get<QScrollBar>(form, "TeamScroll"); }
    // The row's button in ring r, clicked as the user does.
    bool choose(int row, int ring) const {
        // A row that is scrolled away cannot be clicked, so a hidden button counts as a failed
        // choice. The mouse event takes the path of a real click, which setting the checked state
        // directly would bypass.
        QRadioButton* b = button(row, ring);
        if (!b || !b->isVisible())
            return false;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
        return b->isChecked();
    }
    // Rows shown, top to bottom, with their tops in twips (as pixels).
    QList<int> shownRows() const {
        QList<int> out;
        // isVisible() also needs the form itself to be showing, so a hidden grid reports no rows.
        for (int t = 1; t <= form->teamCount(); ++t)
            if (team(t)->isVisible())
                out << t;
        return out;
    }
    // The Yes is queued beforehand because the question comes up during the click. The result
    // tells that the button was clicked, not that the rows were saved: it is also true when the
    // write fails.
    bool submit() const {
        Messages::queueAnswers({true});
        return Ui::click(form, "CmdSubmit");
    }
};
} // namespace

// Each test builds its own fixture and none relies on rows left by another. Functions ending in
// _data supply the rows for the test of the same name.
class TestMeetRings : public QObject {
    Q_OBJECT
private slots:
    void longTeamNamesKeepTheirEnds();
    void smallWheelStepsAddUpToARow();
    void cleanup() { Ui::settle(); }
    void screenShowsItsButtons();
    void gridStandsWhereItsLayoutSays_data();
    void gridStandsWhereItsLayoutSays();
    void withoutTeamsOnlyHeadingsShow();
    void eachRowChoosesOneRing();
    void teamNamesShowAsTyped();
    void selectionSurvivesScrollingAndIsSaved();
    void gridShowsTheMeetsAssignmentsOnly();
    void submitWithNothingChosenEmptiesTheMeet();
    void fewerRingsHideTheirAssignments();
    void failedWriteKeepsTheOldAssignments();
    void failedReadCannotBeSaved_data();
    void failedReadCannotBeSaved();
    void cancelAndCloseBoxWriteNothing();
    void gridIsBuiltOnceAndKeepsItsMeet();
    void gridGoesWithItsScreen();
    void reportPreviewsTheMeet();
};

void TestMeetRings::screenShowsItsButtons() {
    MeetFixture fx(3);
    auto* screen = fx.open<RingAssignmentsScreen>();
    QCOMPARE(screen->windowTitle(), QString("Ring Assigments"));
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Ring Assignments"));
    QCOMPARE(Ui::get<QPushButton>(screen, "CmdAssignRings")->text(),
             QString("Create Ring Assignments"));
    QCOMPARE(Ui::get<QPushButton>(screen, "CmdDisplayReport")->text(),
             QString("Ring Assignments Report"));

    // A team added after the ring screen has opened still appears, because the teams are read when
    // the grid opens. Its caption is the name followed by the division in brackets.
    fx.addTeams(1);
    screen->setMeet(3);
    QVERIFY(Ui::click(screen, "CmdAssignRings"));
    RingGridWindow* form = screen->grid();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Ring Assigments"));
    QCOMPARE(Ui::get<QLabel>(form, "LblFormHeader")->text(), QString("Ring Assignments"));
    QCOMPARE(Ui::get<QLabel>(form, "Label1")->text(), QString("For Meet"));
    QCOMPARE(Ui::get<QLabel>(form, "LblWeekNum")->text(), QString("3"));
    QCOMPARE(Ui::get<QLabel>(form, "LblRing")->text(), QString("Ring"));
    QCOMPARE(Ui::get<QPushButton>(form, "CmdSubmit")->text(), QString("Submit"));
    QCOMPARE(Ui::get<QPushButton>(form, "CmdCancel")->text(), QString("Cancel"));
    QCOMPARE(Ui::get<QLabel>(form, "LblTeamArray_1")->text(), QString("Team 01 (A)"));
}

// The expected headings also tell how many rings are drawn, which can differ from the stored
// number: 0 stored draws one and 7 draws four.
void TestMeetRings::gridStandsWhereItsLayoutSays_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("teams");
    QTest::addColumn<QList<int>>("headings");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<int>("maximum");
    QTest::newRow("one ring, ten teams") << 1 << 10 << QList<int>{5450} << false << 0;
    QTest::newRow("four rings, eleven teams")
        << 4 << 11 << QList<int>{4250, 5050, 5850, 6650} << true << 1;
    QTest::newRow("three rings, two teams") << 3 << 2 << QList<int>{4650, 5450, 6250} << false << 0;
    // A number of rings outside 1 to 4 stored is taken as the nearest of them.
    QTest::newRow("none stored yet") << 0 << 2 << QList<int>{5450} << false << 0;
    QTest::newRow("above four") << 7 << 2 << QList<int>{4250, 5050, 5850, 6650} << false << 0;
}

void TestMeetRings::gridStandsWhereItsLayoutSays() {
    QFETCH(int, stored);
    QFETCH(int, teams);
    QFETCH(QList<int>, headings);
    QFETCH(bool, scroll);
    QFETCH(int, maximum);
    // Taken from the expected headings rather than from the stored number, which may lie outside 1
    // to 4.
    const int rings = int(headings.size());
    MeetFixture fx(stored);
    fx.addTeams(teams);
    const Grid grid(fx, 1);
    QVERIFY(grid.form);
    for (int r = 1; r <= rings; ++r) {
        auto* heading = Ui::get<QLabel>(grid.form, QString("LabelArray_%1").arg(r));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QString::number(r));
        QCOMPARE(heading->x(), px(headings[r - 1]));
        QCOMPARE(heading->y(), px(1200));
    }
    // No heading may exist past the last ring. Buttons exist for all teams, hidden rows included:
    // 11 teams with four rings make 44.
    QVERIFY(!Ui::get<QLabel>(grid.form, QString("LabelArray_%1").arg(rings + 1)));
    QCOMPARE(grid.form->findChildren<QRadioButton*>().size(), teams * rings);
    for (int t = 1; t <= qMin(teams, 10); ++t) {
        QCOMPARE(grid.team(t)->pos(), QPoint(px(1400), px(1800 + 400 * (t - 1))));
        auto* frame = Ui::get<QWidget>(grid.form, QString("FrameArray_%1").arg(t));
        QCOMPARE(frame->y(), px(1800 + 400 * (t - 1) - 130));
        for (int r = 1; r <= rings; ++r) {
            // The row's frame has to be the button's parent, because Qt makes radio buttons with
            // the same parent exclude one another. Directly on the form, a choice in one row would
            // clear the others. It also means the button's own x counts from the frame and must be
            // mapped to the form before it is compared with the heading.
            QRadioButton* b = grid.button(t, r);
            QCOMPARE(b->parentWidget(), frame);
            // Exactly under its heading, whatever the rounding.
            QCOMPARE(b->mapTo(grid.form, QPoint(0, 0)).x(), px(headings[r - 1]));
        }
    }
    // Rows past the tenth are created but stay hidden until the bar moves.
    for (int t = 11; t <= teams; ++t)
        QVERIFY(!grid.team(t)->isVisible());
    QCOMPARE(grid.scroll()->isEnabled(), scroll);
    QCOMPARE(grid.scroll()->maximum(), maximum);
    QVERIFY(Ui::get<QPushButton>(grid.form, "CmdSubmit")->isEnabled());
}

void TestMeetRings::withoutTeamsOnlyHeadingsShow() {
    MeetFixture fx(2);
    // The arguments are team, ring and meet. The stored row matches no team, so it must neither
    // add a line to the grid nor raise a message.
    TestFixture::assignRing(5, 1, 1); // a stale row of a team long gone
    const Grid grid(fx, 1);
    QVERIFY(grid.form);
    QVERIFY(Ui::get<QLabel>(grid.form, "LabelArray_2"));
    QVERIFY(grid.form->findChildren<QRadioButton*>().isEmpty());
    QVERIFY(!grid.team(1));
    // With no rows there is nothing to submit, so the button is disabled and the stored row stays
    // out of reach.
    QVERIFY(!Ui::get<QPushButton>(grid.form, "CmdSubmit")->isEnabled());
    QVERIFY(!grid.scroll()->isEnabled());
    QVERIFY(Ui::boxes().isEmpty());
}

void TestMeetRings::eachRowChoosesOneRing() {
    MeetFixture fx(3);
    fx.addTeams(2);
    const Grid grid(fx, 1);
    QVERIFY(grid.choose(1, 1));
    QVERIFY(grid.choose(2, 3));
    // Another ring in the row takes the place of the first; other rows keep theirs.
    QVERIFY(grid.choose(1, 2));
    // Choosing ring 2 has cleared ring 1 in the same row, while row 2 keeps ring 3.
    QVERIFY(!grid.button(1, 1)->isChecked());
    QVERIFY(grid.button(2, 3)->isChecked());
    // A second click on the chosen ring keeps it.
    QVERIFY(grid.choose(1, 2));
    QCOMPARE(grid.form->chosenRing(1), 2);
    QCOMPARE(grid.form->chosenRing(2), 3);
}

void TestMeetRings::teamNamesShowAsTyped() {
    MeetFixture fx(2);
    // A name that looks like markup is still a name: its brackets show, nothing is styled.
    MeetFixture::addTeam("<b>Oak</b> & <i>Elm</i>", "B");
    const Grid grid(fx, 1);
    QLabel* team = grid.team(1);
    const QString caption = "<b>Oak</b> & <i>Elm</i> (B)";
    QCOMPARE(team->text(), caption);
    // As rich text the tags would take no room and the label would ask for less width than the
    // caption's characters need, so the width shows how the text is drawn.
    QVERIFY2(team->sizeHint().width() >= team->fontMetrics().horizontalAdvance(caption),
             "the name is drawn as rich text");
}

void TestMeetRings::selectionSurvivesScrollingAndIsSaved() {
    MeetFixture fx(3);
    // The codes come in the order of the grid's rows: codes[0] is row 1 and codes[10] is row 11.
    const QList<int> codes = fx.addTeams(11);
    TestFixture::assignRing(codes[0], 3, 1); // another meet's row stays
    const Grid grid(fx, 2);
    QVERIFY(grid.choose(1, 2));
    grid.scroll()->setValue(1);
    QCOMPARE(grid.shownRows(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // After one step row 2 stands in the first place, at 1800, and row 11 in the tenth, at 5400.
    for (int t = 2; t <= 11; ++t)
        QCOMPARE(grid.team(t)->y(), px(1800 + 400 * (t - 2)));
    // Scrolling hides a row but does not forget its choice, otherwise Submit would drop teams that
    // are out of view.
    QVERIFY(!grid.button(1, 2)->isVisible());
    QVERIFY(grid.button(1, 2)->isChecked());
    QVERIFY(grid.choose(11, 3));
    grid.scroll()->setValue(0);
    QCOMPARE(grid.shownRows().first(), 1);
    QVERIFY(grid.button(1, 2)->isChecked());
    QVERIFY(!grid.team(11)->isVisible());

    // The wheel over the rows and Page Down move the bar as well.
    const QPointF over = grid.team(3)->geometry().center();
    // A vertical delta of -120 is one notch downwards and moves the bar by one row.
    QWheelEvent down(over, grid.form->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.form, &down);
    QCOMPARE(grid.scroll()->value(), 1);
    // The key is sent to a button inside a row, not to the bar, so the grid must pass it on. From
    // 1 the bar can go back no further than 0.
    QTest::keyClick(grid.button(5, 1), Qt::Key_PageUp);
    QCOMPARE(grid.scroll()->value(), 0);
    QCOMPARE(grid.shownRows().first(), 1);

    QVERIFY(grid.submit());
    QCOMPARE(Ui::boxes(), QStringList{SaveBox});
    // Assignments read as team code, colon, ring. The choice made in row 1 and the one made in row
    // 11 after scrolling are both saved, and the row of meet 1 is left alone.
    QCOMPARE(MeetFixture::assignments(2),
             (QStringList{QString("%1:2").arg(codes[0]), QString("%1:3").arg(codes[10])}));
    QCOMPARE(MeetFixture::assignments(1), QStringList{QString("%1:3").arg(codes[0])});
    Ui::settle();
    // After a successful save the grid closes and the screen no longer holds it.
    QVERIFY(!grid.screen->grid());
}

void TestMeetRings::gridShowsTheMeetsAssignmentsOnly() {
    MeetFixture fx(3);
    const QList<int> codes = fx.addTeams(3);
    // Moving the first team to division B puts it last, since the grid sorts by division before
    // name. Row numbers and the order of codes therefore differ in this test.
    RosterFixture::exec("UPDATE TblTeam SET Division = 'B' WHERE TeamCode = ?", {codes[0]});
    // Rows in the grid: Team 02 (A), Team 03 (A), Team 01 (B).
    TestFixture::assignRing(codes[0], 1, 1);
    TestFixture::assignRing(codes[0], 3, 2);
    TestFixture::assignRing(codes[1], 2, 1);
    TestFixture::assignRing(codes[2], 1, 2);
    const Grid grid(fx, 2);
    QCOMPARE(grid.team(3)->text(), QString("Team 01 (B)"));
    // 0 means that no ring is chosen. Team 02 has a ring in meet 1 only, so its row is empty here.
    QCOMPARE(grid.form->chosenRing(1), 0);
    QCOMPARE(grid.form->chosenRing(2), 1);
    QCOMPARE(grid.form->chosenRing(3), 3);
    QVERIFY(grid.button(3, 3)->isChecked());
    QVERIFY(grid.button(2, 1)->isChecked());
    QCOMPARE(grid.form->findChildren<QRadioButton*>().size(), 9);
    // Counting the checked buttons over the whole grid rules out marks that the single checks
    // above would miss: three teams with three rings make nine buttons, and just two may be
    // checked.
    int checked = 0;
    for (QRadioButton* b : grid.form->findChildren<QRadioButton*>())
        checked += b->isChecked() ? 1 : 0;
    QCOMPARE(checked, 2);
}

void TestMeetRings::submitWithNothingChosenEmptiesTheMeet() {
    MeetFixture fx(2);
    const QList<int> codes = fx.addTeams(2);
    TestFixture::assignRing(codes[0], 1, 1);
    TestFixture::assignRing(codes[0], 4, 3); // a ring beyond today's two
    TestFixture::assignRing(77, 2, 3);       // a team long gone
    const Grid grid(fx, 3);
    // Ring 4 has no button when there are two rings, so its team shows as not chosen.
    QCOMPARE(grid.form->chosenRing(1), 0);
    QCOMPARE(grid.form->chosenRing(2), 0);
    QVERIFY(grid.submit());
    // Submit clears the meet's rows before writing what the grid shows, so the row for ring 4 and
    // the one for team 77 both go. Meet 1 keeps its row.
    QCOMPARE(MeetFixture::assignments(3), QStringList());
    QCOMPARE(MeetFixture::assignments(1), QStringList{QString("%1:1").arg(codes[0])});
}

void TestMeetRings::fewerRingsHideTheirAssignments() {
    MeetFixture fx(4);
    const QList<int> codes = fx.addTeams(2);
    TestFixture::assignRing(codes[0], 4, 1);
    TestFixture::assignRing(codes[1], 2, 1);
    // Lowered before the grid opens, as the number of rings is taken at that moment. Two teams
    // then have four buttons, and the stored ring 4 counts as no choice.
    Global::ringCount = 2; // the settings screen lowered the number of rings
    const Grid grid(fx, 1);
    QVERIFY(!Ui::get<QLabel>(grid.form, "LabelArray_3"));
    QCOMPARE(grid.form->findChildren<QRadioButton*>().size(), 4);
    QCOMPARE(grid.form->chosenRing(1), 0);
    QCOMPARE(grid.form->chosenRing(2), 2);
    QVERIFY(grid.button(2, 2)->isChecked());
    QVERIFY(grid.submit());
    // The ring that no longer exists goes with the next Submit.
    QCOMPARE(MeetFixture::assignments(1), QStringList{QString("%1:2").arg(codes[1])});
}

void TestMeetRings::failedWriteKeepsTheOldAssignments() {
    MeetFixture fx(3);
    const QList<int> codes = fx.addTeams(2);
    TestFixture::assignRing(codes[0], 1, 1);
    TestFixture::assignRing(codes[1], 1, 1);
    const Grid grid(fx, 1);
    // The refusal is set after the two stored rows went in, because it would stop those inserts as
    // well.
    RosterFixture::refuse("INSERT", "TblRing");
    QVERIFY(grid.choose(2, 3));
    QVERIFY(grid.submit());
    const QStringList boxes = Ui::boxes();
    // First comes the question, then the error with the database's own reason on its second line.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0], SaveBox);
    QVERIFY2(boxes[1].startsWith("Hoofline|The ring assignments could not be saved.\ndisk full"),
             qPrintable(boxes[1]));
    // Both old rows are still there although only inserts are refused. The clearing and the
    // writing therefore have to stand or fall together.
    QCOMPARE(MeetFixture::assignments(1),
             (QStringList{QString("%1:1").arg(codes[0]), QString("%1:1").arg(codes[1])}));
    Ui::settle();
    // The grid stays open with the unsaved choice still checked, so the user can try again without
    // choosing afresh.
    QVERIFY(grid.screen->grid() == grid.form);
    QVERIFY(grid.form->isVisible());
    QVERIFY(grid.button(2, 3)->isChecked());
}

// The second column is the wording by which the message names what could not be read.
void TestMeetRings::failedReadCannotBeSaved_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("told");
    QTest::newRow("teams") << "TblTeam"
                           << "teams";
    QTest::newRow("assignments") << "TblRing"
                                 << "stored ring assignments";
}

void TestMeetRings::failedReadCannotBeSaved() {
    QFETCH(QString, table);
    QFETCH(QString, told);
    MeetFixture fx(2);
    const QList<int> codes = fx.addTeams(2);
    TestFixture::assignRing(codes[0], 2, 1);
    // Renaming makes the read fail but keeps the rows, so that they can be compared once the name
    // is restored.
    RosterFixture::exec(QString("ALTER TABLE %1 RENAME TO Hidden").arg(table));
    const Grid grid(fx, 1);
    QVERIFY(grid.form);
    // One box is expected: a failed read is told once, when the grid opens.
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QString("Hoofline|The %1 could not be read from the database, "
                                         "so the ring assignments cannot be changed now.\n")
                                     .arg(told)),
             qPrintable(boxes[0]));
    // A grid that never showed the stored rows must not replace them.
    QVERIFY(!Ui::get<QPushButton>(grid.form, "CmdSubmit")->isEnabled());
    RosterFixture::exec(QString("ALTER TABLE Hidden RENAME TO %1").arg(table));
    QCOMPARE(MeetFixture::assignments(1), QStringList{QString("%1:2").arg(codes[0])});
}

void TestMeetRings::cancelAndCloseBoxWriteNothing() {
    MeetFixture fx(3);
    const QList<int> codes = fx.addTeams(1);
    TestFixture::assignRing(codes[0], 1, 2);
    // Not const, because the form pointer is replaced further down.
    Grid grid(fx, 2);
    QVERIFY(grid.choose(1, 3));
    // Answering No leaves the grid open; the Yes queued next closes it. Ui::boxes() hands over the
    // messages since its last call, which is why the same single box is expected both times.
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(grid.form, "CmdCancel"));
    QCOMPARE(Ui::boxes(), QStringList{CancelBox});
    QVERIFY(grid.form->isVisible());
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(grid.form, "CmdCancel"));
    QCOMPARE(Ui::boxes(), QStringList{CancelBox});
    Ui::settle();
    QVERIFY(!grid.screen->grid());
    QCOMPARE(MeetFixture::assignments(2), QStringList{QString("%1:1").arg(codes[0])});
    // The focus is back on the ring screen.
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(Ui::get<QPushButton>(grid.screen, "CmdAssignRings")));

    // The first grid is gone, so the helper's pointer must be renewed before it is used again.
    // Ring 1 comes back from the stored row, not the cancelled choice of ring 3.
    Ui::click(grid.screen, "CmdAssignRings");
    grid.form = grid.screen->grid();
    QVERIFY(grid.form->chosenRing(1) == 1); // built afresh from the stored rows
    QVERIFY(grid.choose(1, 2));
    // The close box drops the changes without asking, unlike Cancel.
    grid.form->close(); // the close box
    QVERIFY(Ui::boxes().isEmpty());
    Ui::settle();
    QVERIFY(!grid.screen->grid());
    QCOMPARE(MeetFixture::assignments(2), QStringList{QString("%1:1").arg(codes[0])});
}

void TestMeetRings::gridIsBuiltOnceAndKeepsItsMeet() {
    MeetFixture fx(2);
    const QList<int> codes = fx.addTeams(1);
    Grid grid(fx, 2);
    QVERIFY(grid.choose(1, 2));
    // A meet chosen meanwhile is the screen's, not the open grid's.
    grid.screen->setMeet(3);
    // A second click while the grid is open returns to the same window. One team with two rings
    // still has two buttons, and the choice is kept.
    QVERIFY(Ui::click(grid.screen, "CmdAssignRings"));
    QCOMPARE(grid.screen->grid(), grid.form);
    QCOMPARE(grid.form->findChildren<QRadioButton*>().size(), 2);
    QVERIFY(grid.button(1, 2)->isChecked());
    QCOMPARE(Ui::get<QLabel>(grid.form, "LblWeekNum")->text(), QString("2"));
    QVERIFY(grid.submit());
    // The choice is saved under meet 2, for which the grid was opened, although the screen has
    // moved on to meet 3. Only a grid opened afterwards takes meet 3.
    QCOMPARE(MeetFixture::assignments(2), QStringList{QString("%1:2").arg(codes[0])});
    QCOMPARE(MeetFixture::assignments(3), QStringList());
    Ui::settle();

    QVERIFY(Ui::click(grid.screen, "CmdAssignRings"));
    QCOMPARE(grid.screen->grid()->meet(), 3);
}

void TestMeetRings::gridGoesWithItsScreen() {
    MeetFixture fx(2);
    const QList<int> codes = fx.addTeams(1);
    Grid grid(fx, 1);
    // Guarded, because the window may be deleted along with the screen; the check below accepts it
    // either deleted or hidden.
    QPointer<RingGridWindow> form = grid.form;
    QVERIFY(grid.choose(1, 1));
    grid.screen->close(); // another activity, the sub-menu or a link
    Ui::settle();
    QVERIFY(!form || !form->isVisible());
    QVERIFY(Ui::boxes().isEmpty());
    QCOMPARE(MeetFixture::assignments(1), QStringList());
}

void TestMeetRings::reportPreviewsTheMeet() {
    MeetFixture fx(2);
    const QList<int> codes = fx.addTeams(2);
    // Only Team 02 has a ring in meet 2. Team 01 is assigned in meet 1, so its absence from the
    // text shows that the report keeps to the chosen meet.
    TestFixture::assignRing(codes[1], 2, 2);
    TestFixture::assignRing(codes[0], 1, 1);
    auto* screen = fx.open<RingAssignmentsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::click(screen, "CmdDisplayReport"));
    ReportPreview* preview = ReportPreview::find("RptRingAssignments");
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->owner(), screen);
    const QString text = preview->document().allText();
    QVERIFY2(text.startsWith("District 7 Ring Assigments for Meet 2"), qPrintable(text));
    QVERIFY(text.contains("Team 02"));
    QVERIFY(!text.contains("Team 01"));
}

// Two names alike but for their end: cut at a fixed width both read the same, and the
// division is lost, so a team could be put in the wrong ring.
void TestMeetRings::longTeamNamesKeepTheirEnds() {
    MeetFixture fx(3);
    // Ends in a space, so that the two long names differ only in their last word.
    const QString name = "Saint Bartholomew's Equestrian Academy ";
    fx.addTeam(name + "North", "A");
    fx.addTeam(name + "South", "A");
    fx.addTeam("Oak", "B");
    const Grid grid(fx, 1);
    // The arguments are the label, the full caption and the ending that must stay readable; an
    // empty result means no fault was found. The short name has to appear whole.
    QCOMPARE(Ui::elisionFault(grid.team(1), name + "North (A)", "North (A)"), QString());
    QCOMPARE(Ui::elisionFault(grid.team(2), name + "South (A)", "South (A)"), QString());
    QCOMPARE(Ui::elisionFault(grid.team(3), "Oak (B)", "Oak (B)"), QString());
    QCOMPARE(grid.team(3)->text(), QString("Oak (B)"));
}

// A touchpad sends many small steps where a wheel sends one notch of 120.
void TestMeetRings::smallWheelStepsAddUpToARow() {
    MeetFixture fx(3);
    // Twelve teams give the bar a maximum of 2, enough room for both downward moves.
    fx.addTeams(12);
    const Grid grid(fx, 1);
    const QPoint over = grid.team(3)->geometry().center();
    // Fourteen steps of -8 add up to -112, short of 120, so nothing moves. The fifteenth makes
    // -120 and moves one row. A full notch then moves one more, and three steps of 40 come to 120
    // and go one row back.
    Ui::wheel(grid.form, over, -8, 14);
    QCOMPARE(grid.scroll()->value(), 0);
    Ui::wheel(grid.form, over, -8);
    QCOMPARE(grid.scroll()->value(), 1);
    Ui::wheel(grid.form, over, -120);
    QCOMPARE(grid.scroll()->value(), 2);
    Ui::wheel(grid.form, over, 40, 3);
    QCOMPARE(grid.scroll()->value(), 1);
}

QTEST_MAIN(TestMeetRings)
#include "tst_meet_rings.moc"
