// The entry grid over the largest season: opening the grid for a team, scrolling rows and
// columns, a tick in a full class, and Submit (a save that fails stops the benchmark with its
// message rather than be timed). Two seasons: the yardstick one (300 teams of
// three or four riders) and one of 10 teams with 100 riders each, every class of every team
// at its limit. Prints the median and the slowest of each step in milliseconds, and opening
// against its floor: a bare window of the grid's size with as many tick boxes and rider labels,
// shown and painted the same way.
//   bench_entries [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "booth/EntryGridWindow.h"
#include "booth/EntrySave.h"
#include "data/Db.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void show(QWidget* window);

EntryGridWindow* openGrid(int team) {
    EntryGridWindow* grid = EntryGridWindow::open(team, 1);
    if (!grid)
        return nullptr;
    show(grid);
    return grid;
}

// Shown as the program shows a window: the events its widgets posted are delivered, then it
// is painted, as the operator first sees it.
void show(QWidget* window) {
    window->show();
    QCoreApplication::sendPostedEvents();
    window->repaint();
}

// The floor: what any grid of that team must make, with no reading and no partner boxes.
std::unique_ptr<QWidget> openFloor(const QSize& size, int riders) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->resize(size);
    QFont small = window->font();
    small.setPixelSize(11);
    window->setFont(small);
    for (int r = 0; r < riders; ++r) {
        auto* label = new QLabel(QString("Rider %1").arg(r), window.get());
        label->setGeometry(24, 125 + 40 * r, 145, 25);
        for (int c = 0; c < ClassCatalogue::ClassCount; ++c) {
            auto* tick = new QCheckBox(window.get());
            tick->setGeometry(184 + 40 * c, 125 + 40 * r, 25, 25);
            tick->setVisible(r < 8 && c < 14);
        }
        label->setVisible(r < 8);
    }
    show(window.get());
    return window;
}

// A refused or failed save stops the benchmark: it would time the refusal, not a save.
void saved(const EntrySave::Outcome& outcome) {
    StepTimer::require(outcome.saved(), "save failed: " + outcome.text);
}

void closeGrid(EntryGridWindow* grid) {
    grid->close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool runSeason(BenchSession& session, const QString& title, const LargeSeason::Size& size,
               int runs) {
    LargeSeason::Counts counts;
    if (!session.openSeason(size, &counts))
        return false;
    const int team = 1;
    const int riders =
        BenchSession::value("SELECT count(*) FROM TblPerson WHERE TeamCode = ?", {team}).toInt();
    std::printf("\n%s: %d teams, %d riders, %d entries; team %d has %d riders\n", qPrintable(title),
                counts.teams, counts.riders, counts.entries, team, riders);
    const QString tag = QString("%1 riders").arg(riders);

    const StepTimer timer(runs, 58, false);
    // Grid and floor alternate, so both meet the same load of the shared machine.
    QList<double> opening, floor;
    QSize windowSize;
    for (int i = 0; i < runs; ++i) {
        EntryGridWindow* shown = nullptr;
        opening << StepTimer::once([&] { shown = openGrid(team); });
        StepTimer::require(shown, QString("The grid of team %1 did not open.").arg(team));
        windowSize = shown->size();
        closeGrid(shown);
        floor << StepTimer::once([&] { openFloor(windowSize, riders); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    timer.print("open the grid (" + tag + ")", opening);
    timer.print("floor: a bare window of as many boxes (" + tag + ")", floor);
    std::printf("%-58s %8.2f x of the floor\n", qPrintable("open the grid (" + tag + ")"),
                StepTimer::median(opening) / StepTimer::median(floor));

    EntryGridWindow* grid = openGrid(team);
    if (!grid)
        return false;
    QScrollBar* v = grid->findChild<QScrollBar*>("Chbvscroll");
    QScrollBar* h = grid->findChild<QScrollBar*>("Chbhscroll");
    if (!v->isHidden())
        timer.time({"scroll one row and repaint (" + tag + ")", [&] {
                        v->setValue(v->value() >= v->maximum() ? 0 : v->value() + 1);
                        grid->repaint();
                    }});
    if (!h->isHidden())
        timer.time({"scroll one column and repaint (" + tag + ")", [&] {
                        h->setValue(h->value() >= h->maximum() ? 0 : h->value() + 1);
                        grid->repaint();
                    }});
    // Class 1 is full: unticking one of its four enables the column, ticking it disables it.
    v->setValue(0);
    QCheckBox* full = grid->findChild<QCheckBox*>("ChbArrayControl_1");
    timer.time({"tick or untick in a full class (" + tag + ")", [&] {
                    full->setChecked(!full->isChecked());
                    grid->repaint();
                }});
    if (!full->isChecked())
        full->setChecked(true);
    const QVector<EntryRow> rows = grid->shownRows();
    timer.time({QString("Submit: save %1 entries (%2)").arg(EntrySave::entryCount(rows)).arg(tag),
                [&] { saved(EntrySave::save(1, grid->shownRows())); }});
    // The grid's own Submit first reads again what it read when it opened.
    QStringList numbers;
    for (const EntryRow& row : rows)
        numbers << row.riderNumber;
    const EntrySave::BasisRead read = EntrySave::readBasis(1, grid->teamCode(), numbers);
    StepTimer::require(read.ok(), "basis not read: " + read.result.message());
    const EntrySave::Basis& basis = read.basis;
    timer.time({QString("Submit over what the grid read: save %1 entries (%2)")
                    .arg(EntrySave::entryCount(rows))
                    .arg(tag),
                [&] { saved(EntrySave::save(1, grid->shownRows(), &basis)); }});
    closeGrid(grid);
    session.closeSeason();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] {
        BenchSession session(argc, argv); // 800 x 600 pixels: both bars in use
        const int runs = session.runs(21);
        if (!runSeason(session, "Yardstick season", {}, runs))
            return 1;
        LargeSeason::Size hundred;
        hundred.teams = 10;
        if (!runSeason(session, "Teams of 100 riders", hundred, runs))
            return 1;
        return 0;
    });
}
