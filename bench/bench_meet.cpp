// The meet setup over the largest season (300 teams, 999 riders, 4 rings, 3 meets): opens
// the ring grid, scrolls it, and lays out and writes the three sheets as PDF; prints the
// median and the slowest of each step in milliseconds.
//   bench_meet [runs] [folder for the PDFs]
#include "BenchSession.h"
#include "SheetPdf.h"
#include "StepTimer.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "meet/JudgesCardsSheet.h"
#include "meet/RingAssignmentsScreen.h"
#include "meet/RingAssignmentsSheet.h"
#include "meet/RingGridWindow.h"
#include "meet/SlotSheet.h"
#include "report/Report.h"

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(11);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    const QDir out(session.argument(2, session.folder()));

    QWidget host;
    host.resize(780, 520);
    host.show();
    auto* screen = new RingAssignmentsScreen(&host);
    screen->setMeet(2);
    screen->show();
    // The scroll position, shared by both scroll steps: the page step goes on from where the
    // single steps stopped.
    int value = 0;
    const QString labels = SeasonPaths::labelFolder(session.folder());
    // Set by the steps that make a sheet. The loop below clears it before each step, so a value
    // left from one sheet is not printed under another.
    int pages = 0;
    const QList<StepTimer::Step> steps = {
        {"Ring grid: open (300 teams x 4 rings)",
         [&] {
             // A grid still open from the run before is deleted first, so that the click makes a
             // new one; this is part of the time. The grid of the last run stays open for the two
             // scroll steps, which use it without a test for null, so this step must come before
             // them.
             if (RingGridWindow* open = screen->grid())
                 delete open;
             screen->findChild<QPushButton*>("CmdAssignRings")->click();
             screen->grid()->repaint();
         }},
        {"Ring grid: one scroll step and repaint",
         [&] {
             RingGridWindow* grid = screen->grid();
             auto* bar = grid->findChild<QScrollBar*>("TeamScroll");
             // Goes back to 0 after the end, so that the bar keeps moving however many runs are
             // asked for.
             value = value >= bar->maximum() ? 0 : value + 1;
             bar->setValue(value);
             // Paints at once, where update would only post a request and leave the painting out
             // of the time.
             grid->repaint();
         }},
        {"Ring grid: scroll a page and repaint",
         [&] {
             RingGridWindow* grid = screen->grid();
             auto* bar = grid->findChild<QScrollBar*>("TeamScroll");
             // Wraps before it would pass the end: with a maximum of 285, position 270 goes to 280
             // and 280 goes to 0.
             value = value + 10 > bar->maximum() ? 0 : value + 10;
             bar->setValue(value);
             grid->repaint();
         }},
        {"Ring assignments sheet: lay out and write PDF",
         [&] {
             RingAssignmentsSheet sheet(2, "7");
             SheetPdf::write(sheet, out.filePath("RingAssignments.pdf"), &pages);
         }},
        {"Judges cards (4 rings): lay out and write PDF",
         [&] {
             JudgesCardsSheet sheet(2, 4, "7");
             SheetPdf::write(sheet, out.filePath("JudgesCards.pdf"), &pages);
         }},
        {"Slot sheets, Create All: lay out and write PDF",
         [&] {
             SlotSheet sheet(2, "7", labels);
             SheetPdf::write(sheet, out.filePath("SlotSheets.pdf"), &pages);
         }},
        {"Slot sheets, Create All: lay out only",
         [&] {
             // The same sheet as in the step before without the PDF, so the difference between the
             // two is the cost of writing. When build gives no document the page count is 0 and no
             // line of pages is printed.
             SlotSheet sheet(2, "7", labels);
             const std::optional<Report::Document> doc = sheet.build();
             pages = doc ? doc->pageCount() : 0;
         }},
    };
    std::printf("%d teams, %d riders, %d entries; %d runs each\n", counts.teams, counts.riders,
                counts.entries, runs);
    const StepTimer timer(runs, 52);
    for (const StepTimer::Step& step : steps) {
        pages = 0;
        timer.time(step);
        if (pages > 0)
            std::printf("%52s %d pages\n", "", pages);
    }
    // Deleted here, while the host it was built on still exists.
    delete screen;
    return 0;
}
