// The entry grid over the largest season: opening the grid for a team, scrolling rows and
// columns, a tick in a full class, and Submit. Two seasons: the yardstick one (300 teams of
// three or four riders) and one of 10 teams with 100 riders each, every class of every team
// at its limit. Prints the median and the slowest of each step in milliseconds.
//   bench_entries [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "booth/EntryGridWindow.h"
#include "booth/EntrySave.h"
#include "data/Db.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <cstdio>

namespace {

EntryGridWindow* openGrid(int team) {
    auto* grid = new EntryGridWindow;
    if (!grid->initializeForm(team, 1))
        return nullptr;
    grid->show();
    grid->repaint(); // painted, as the operator first sees it
    return grid;
}

void closeGrid(EntryGridWindow* grid) {
    grid->close();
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
    QList<double> opening;
    for (int i = 0; i < runs; ++i) {
        EntryGridWindow* shown = nullptr;
        opening << StepTimer::once([&] { shown = openGrid(team); });
        closeGrid(shown);
    }
    timer.print("open the grid (" + tag + ")", opening);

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
    timer.time(
        {QString("Submit: save %1 entries (%2)").arg(EntrySave::entryCount(rows)).arg(tag), [&] {
             const QVector<EntryRow> shown = grid->shownRows();
             if (const EntrySave::Outcome o = EntrySave::save(1, shown); !o.saved())
                 std::fprintf(stderr, "save failed: %s\n", qPrintable(o.text));
         }});
    // The grid's own Submit first reads again what it read when it opened.
    QStringList numbers;
    for (const EntryRow& row : rows)
        numbers << row.riderNumber;
    EntrySave::Basis basis;
    if (const EntrySave::Outcome o = EntrySave::readBasis(1, grid->teamCode(), numbers, basis);
        !o.saved())
        std::fprintf(stderr, "basis not read: %s\n", qPrintable(o.text));
    timer.time({QString("Submit over what the grid read: save %1 entries (%2)")
                    .arg(EntrySave::entryCount(rows))
                    .arg(tag),
                [&] {
                    if (const EntrySave::Outcome o = EntrySave::save(1, grid->shownRows(), &basis);
                        !o.saved())
                        std::fprintf(stderr, "save failed: %s\n", qPrintable(o.text));
                }});
    closeGrid(grid);
    session.closeSeason();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv); // 800 x 600 pixels: both bars in use
    const int runs = session.runs(21);
    if (!runSeason(session, "Yardstick season", {}, runs))
        return 1;
    LargeSeason::Size hundred;
    hundred.teams = 10;
    if (!runSeason(session, "Teams of 100 riders", hundred, runs))
        return 1;
    return 0;
}
