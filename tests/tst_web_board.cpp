/*
 * Drives the shared results board over a small seeded season and checks which pages it serves
 * after writes that commit, fail, stop halfway or are undone by a restore. Each test seeds a
 * ResultsFixture, wraps the board of ResultsSharing in a LiveBoard that counts its signals, then
 * writes, settles and only then reads pages. Rendering goes on beside the test's own thread, so a
 * page read before settling may still be the old one. The expected counts include the first
 * rendering, which going live sets off.
 */
#include "PageText.h"
#include "ResultsFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "booth/ClassPlacings.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "web/ResultsBoard.h"
#include "web/ResultsSharing.h"
#include "web/ShowDayWindow.h"

#include <QLabel>
#include <QSemaphore>
#include <QtTest>

#include <functional>

// The shared pages follow the season: one rendering after each committed write, made from a
// committed state only, the last good pages kept when a rendering fails.
class TestWebBoard : public QObject {
    Q_OBJECT
private slots:
    void everyCommittedWriteRendersThePagesAnew_data();
    void everyCommittedWriteRendersThePagesAnew();
    void aBurstOfWritesRendersOnce();
    void nothingIsRenderedUntilShared();
    void aSaveThatFailsLeavesTheOldPages();
    void aSaveHalfDoneIsNeverShown();
    void aFailedRenderingKeepsThePagesAndSaysSoOnce();
    void aPlacingCommittedWhileRenderingIsShownAfter();
};

namespace {

using Write = std::function<void()>;

// A live board over the fixture's season, with its renderings counted.
struct LiveBoard {
    ResultsBoard& board;
    int renderings = 0;
    // Counts changes of the problem, not failed renderings: one when it appears, one more when it
    // is cleared.
    int problems = 0;
    explicit LiveBoard(bool live = true) : board(ResultsSharing::board()) {
        QObject::connect(&board, &ResultsBoard::published, &board, [this] { ++renderings; });
        QObject::connect(&board, &ResultsBoard::problemChanged, &board, [this] { ++problems; });
        // Going live comes after the connections, so that the first rendering is counted too.
        if (live)
            board.setLive(true);
    }
    // Lets the renderings run until none is waiting.
    bool settle() {
        // The event loop turns for a moment first, so a rendering a write has only asked for can
        // start; otherwise the board might still look idle. False comes back if it is not idle
        // within 5 seconds.
        QTest::qWait(20);
        return QTest::qWaitFor([this] { return board.isIdle(); }, 5000);
    }
    QString page(const QString& path) const { return PageText::html(board.pages(), path); }
};

// The team codes as addTeam returned them, for tests that move a rider between the teams.
struct Season {
    int oak = 0;
    int elm = 0;
};

Season seed(ResultsFixture& fx) {
    Global::districtNumber = "7";
    Global::ringCount = 1;
    CompositionRoot::registerResultsPages();
    Season s;
    // Oakwood is added first and so has code 1, Elm code 2; the data rows below name the teams by
    // these numbers.
    s.oak = fx.addTeam("Oakwood", "B");
    s.elm = fx.addTeam("Elm", "A");
    fx.addRider("101", "Ona", "Oak", s.oak);
    fx.addRider("201", "Cy", "Elm", s.elm);
    fx.addEntry("101", 5, 1);
    fx.addEntry("201", 5, 1);
    fx.assignRing(s.oak, 1, 1);
    fx.assignRing(s.elm, 1, 1);
    // Both riders are entered in class 5 but only 101 is placed, so the first pages show "1 | 101
    // | Oakwood" and 201 is left for the tests to place.
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    return s;
}

// Index 0 holds first place, index 1 second. A save replaces the whole class: picks("201") puts
// 201 first and also takes 101 off the page.
ClassPlacings::Picks picks(const QString& first, const QString& second = {}) {
    ClassPlacings::Picks p;
    p[0] = first;
    p[1] = second;
    return p;
}

QStringList class5(const LiveBoard& live) {
    return PageText::classSection(live.page("/meet-1-ring-1.html"), 5);
}

} // namespace

// Each row holds a write, the page to look at and an outline line it must then have. The writes
// are stored as callables because the season is seeded later, in the test itself, and they must
// run after the board has settled.
void TestWebBoard::everyCommittedWriteRendersThePagesAnew_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("placings saved") << Write([] {
        // Inside a lambda QVERIFY returns from the lambda alone: the failure is recorded, but the
        // test that called it carries on.
        QVERIFY(
            ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201", "101")).ok);
    }) << "/meet-1-ring-1.html"
                                    << "1 | 201 | Elm";
    QTest::newRow("team added") << Write([] { TestFixture::addTeam("Zed", "C"); }) << "/meet-1.html"
                                << "Zed | 0";
    // The placing itself is untouched; the page names the team the rider is in now, so 101 keeps
    // first place and Oakwood becomes Elm.
    QTest::newRow("rider moved") << Write([] { ResultsFixture::moveRider("101", 2); })
                                 << "/meet-1-ring-1.html"
                                 << "1 | 101 | Elm";
    // Two updates, one commit, so one rendering. Oak Hill's 8 is 101's first place at meet 1 (9 -
    // 1), with nothing from meets 2 and 3.
    QTest::newRow("several writes in one transaction") << Write([] {
        QVERIFY(Db::inTransaction([] {
                    const Db::Result first =
                        Db::exec("UPDATE TblTeam SET TeamName = 'Oak Hill' WHERE TeamCode = 1");
                    return first.ok
                               ? Db::exec(
                                     "UPDATE TblTeam SET TeamName = 'Elm Run' WHERE TeamCode = 2")
                               : first;
                }).ok);
    }) << "/overall.html"
                                                       << "Oak Hill | 8 | 0 | 0 | 8";
    QTest::newRow("rings assigned") << Write([] {
        QVERIFY(Db::replaceGroup(
                    {{"DELETE FROM TblRing WHERE Week = ?", {1}}},
                    {{"INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (2, 1, 1)"}})
                    .ok);
    }) << "/index.html"
                                    << "";
}

void TestWebBoard::everyCommittedWriteRendersThePagesAnew() {
    QFETCH(Write, write);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    ResultsFixture fx;
    seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 1);
    const WebPages::PageSetPtr before = live.board.pages();
    QVERIFY(before);
    write();
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 2);
    QVERIFY(live.board.pages() != before); // a new set, swapped in whole
    // A row may leave the line empty; then only the new page set and the count are checked.
    if (!shown.isEmpty())
        QVERIFY2(PageText::outline(live.page(path)).contains(shown),
                 qPrintable(PageText::outline(live.page(path)).join('\n')));
}

void TestWebBoard::aBurstOfWritesRendersOnce() {
    ResultsFixture fx;
    const Season s = seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 1);
    // Writes one after the other, before the window thread is free again.
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201")).ok);
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201", "101")).ok);
    // Puts 201 into Oakwood as well, so both lines below name that team and show that the last
    // write of the burst is on the pages.
    ResultsFixture::moveRider("201", s.oak);
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 2);
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 201 | Oakwood", "2 | 101 | Oakwood"}));

    // A restore puts the season back: the pages follow it too.
    const QString backup = fx.path("before.mdb");
    // The backup holds 201 first and 101 second. The save after it leaves 101 alone, so the
    // restore has a visible change to undo.
    QCOMPARE(SeasonBackup::onDemand(Db::main(), fx.databasePath(), backup), QString());
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("101")).ok);
    QVERIFY(live.settle());
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 101 | Oakwood"}));
    const SeasonRestore::Restored restored =
        SeasonRestore::restoreInto(Db::main(), fx.databasePath(), backup, fx.path("Backups"));
    QVERIFY2(restored.ok(), qPrintable(restored.message()));
    QVERIFY(live.settle());
    // Going live, the burst, the save after the backup and the restore make four; taking the
    // backup adds none.
    QCOMPARE(live.renderings, 4);
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 201 | Oakwood", "2 | 101 | Oakwood"}));
}

void TestWebBoard::nothingIsRenderedUntilShared() {
    ResultsFixture fx;
    seed(fx);
    LiveBoard live(false);
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201")).ok);
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 0);
    QVERIFY(!live.board.pages());
    // Going live renders the season as it stands, so the placing saved before sharing is on the
    // first pages.
    live.board.setLive(true);
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, 1);
    QCOMPARE(class5(live),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]", "1 | 201 | Elm"}));
}

void TestWebBoard::aSaveThatFailsLeavesTheOldPages() {
    ResultsFixture fx;
    seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    const WebPages::PageSetPtr before = live.board.pages();
    TestFixture::refuse("INSERT", "TblPlacing"); // a change of the schema, no change of rows
    QVERIFY(live.settle());
    const WebPages::PageSetPtr current = live.board.pages();
    QCOMPARE(current, before);
    // Counted after the schema change has settled, so the comparison below measures the refused
    // save alone.
    const int renderings = live.renderings;
    // The delete ran, the insert was refused: the whole save rolled back.
    QVERIFY(!ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201", "101")).ok);
    QVERIFY(live.settle());
    QCOMPARE(live.renderings, renderings);
    QCOMPARE(live.board.pages(), current);
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 101 | Oakwood"}));
    QCOMPARE(current->pages.value("/meet-1.html").body, before->pages.value("/meet-1.html").body);
}

void TestWebBoard::aSaveHalfDoneIsNeverShown() {
    ResultsFixture fx;
    seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    QStringList midway;
    bool hooked = false;
    // After the delete and before the inserts, the board renders (as if something else had
    // changed): it must see the season as it was before the save.
    Db::setAfterGroupStep([&](int run, bool committed) {
        if (committed || run != 1 || hooked)
            return;
        // Set before settling, which turns the event loop: a nested call of the hook then returns
        // at once.
        hooked = true;
        // Asked for by hand, because the save is still open and has committed nothing to follow.
        live.board.seasonChanged();
        // If this fails, only the hook returns; midway stays empty and the comparison after the
        // save fails too.
        QVERIFY(live.settle());
        midway = class5(live);
    });
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201", "101")).ok);
    // The hook refers to locals of this test, so it is taken off once the save is through.
    Db::setAfterGroupStep({});
    QVERIFY(hooked);
    QCOMPARE(midway, QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                  "1 | 101 | Oakwood"}));
    QVERIFY(live.settle());
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 201 | Elm", "2 | 101 | Oakwood"}));
}

void TestWebBoard::aFailedRenderingKeepsThePagesAndSaysSoOnce() {
    ResultsFixture fx;
    seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    ShowDayWindow screen;
    auto* status = Ui::child<QLabel>(&screen, "LblResultsPages");
    QVERIFY(status);
    QCOMPARE(status->text(), QString());
    const WebPages::PageSetPtr good = live.board.pages();
    // The table goes by another name until it is renamed back below, so a rendering fails on
    // reading it while teams can still be added.
    ResultsFixture::breakTable("TblPlacing");
    // This write commits and sets off the rendering that fails.
    fx.addTeam("Yew", "C");
    QVERIFY(live.settle());
    QCOMPARE(live.board.pages(), good);
    QCOMPARE(live.problems, 1);
    const QString told = status->text();
    QVERIFY2(told.startsWith("The results pages could not be made anew; the pages shown are "
                             "those made " +
                             good->made + ".\n"),
             qPrintable(told));
    QVERIFY(told.contains("TblPlacing"));
    // Told once: another failing rendering says nothing more.
    fx.addTeam("Zed", "C");
    QVERIFY(live.settle());
    QCOMPARE(live.problems, 1);
    QCOMPARE(live.board.pages(), good);
    // Mended, the pages are current again and the line goes.
    TestFixture::exec("ALTER TABLE TblPlacingGone RENAME TO TblPlacing");
    // The save is the committed write that brings on the next rendering, the first to succeed
    // again.
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201")).ok);
    QVERIFY(live.settle());
    QCOMPARE(live.problems, 2);
    QCOMPARE(status->text(), QString());
    // Zed was added while renderings failed; the first good one reads the whole season, so nothing
    // committed meanwhile is lost.
    QVERIFY(PageText::outline(live.page("/meet-1.html")).contains("Zed | 0"));
    QCOMPARE(class5(live),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]", "1 | 201 | Elm"}));
}

// A placing committed after the rendering took its copy of the season is not on that
// rendering's pages: the board renders again once it ends, and the placing shows.
void TestWebBoard::aPlacingCommittedWhileRenderingIsShownAfter() {
    ResultsFixture fx;
    seed(fx);
    LiveBoard live;
    QVERIFY(live.settle());
    // The rendering releases copied once it has its copy, then waits on proceed while the test
    // commits another save.
    QSemaphore copied, proceed;
    bool held = false;
    live.board.afterCopy = [&] {
        // Only the first rendering after the hook is set is held; the follow-up passes straight
        // through.
        if (held)
            return;
        held = true;
        copied.release();
        // The wait is bounded, so a rendering is not held for good when proceed is never released.
        proceed.tryAcquire(1, 10000);
    };
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("201")).ok);
    // This wait keeps the event loop turning, which the rendering needs to get started; a plain
    // acquire would block it.
    QTRY_VERIFY_WITH_TIMEOUT(copied.available() > 0, 5000);
    // The rendering holds its copy, with 201 first; now 101 is put back first.
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, picks("101", "201")).ok);
    proceed.release();
    QVERIFY(live.settle());
    live.board.afterCopy = {};
    // Going live, the held rendering with 201 first, and the one that follows it with 101 first.
    QCOMPARE(live.renderings, 3);
    QCOMPARE(class5(live), QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                                        "1 | 101 | Oakwood", "2 | 201 | Elm"}));
}

// The Show Day window is a widget, so the tests need the application object this macro sets up.
QTEST_MAIN(TestWebBoard)
#include "tst_web_board.moc"
