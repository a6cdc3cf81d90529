// The results pages over the largest season (300 teams, 999 riders, 4 rings, 3 meets, about
// 51,000 entries, 1,632 placings): one rendering of every page on the window thread's
// connection, on a read-only connection of its own and from an in-memory copy of the season
// (the board's way), how long the copy holds the file's read lock, and a placings save alone
// and while the board renders beside it. Prints the median and
// the slowest of each step in milliseconds.
//   bench_web [runs] [folder to write the site into, to look at]
#include "BenchSession.h"
#include "StepTimer.h"

#include "booth/ClassPlacings.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "standings/MeetStandings.h"
#include "standings/OverallStandings.h"
#include "web/ResultsBoard.h"
#include "web/ResultsPages.h"
#include "web/ResultsSite.h"
#include "web/SiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <cstdio>
#include <utility>

namespace {

ClassPlacings::Picks picksOf(const ClassInRing& key) {
    ClassPlacings::Picks picks;
    const Db::Read stored =
        Db::read("SELECT Place, RiderNumber FROM TblPlacing WHERE Ring = ? AND ClassNumber = ? "
                 "AND Week = ?",
                 {key.ring, key.classNumber, key.meet});
    for (const Db::Row& r : stored.rows)
        if (r.toInt("Place") >= 1 && r.toInt("Place") <= ClassPlacings::Places)
            picks[r.toInt("Place") - 1] = r.text("RiderNumber");
    return picks;
}

} // namespace

static int runBenchmark(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    std::printf("%d teams, %d riders, %d entries, %d placings; %d runs each\n", counts.teams,
                counts.riders, counts.entries, counts.placings, runs);

    {
        QSqlDatabase ro = QSqlDatabase::addDatabase("QSQLITE", "BenchWeb");
        ro.setConnectOptions("QSQLITE_OPEN_READONLY");
        ro.setDatabaseName(session.seasonFile());
        if (!ro.open() || !Db::registerNameOrder(ro)) {
            std::fprintf(stderr, "the read-only connection did not open\n");
            return 1;
        }
    }
    const QSqlDatabase ro = QSqlDatabase::database("BenchWeb", false);
    const StepTimer timer(runs, 56, false);
    ResultsPages::Rendered last;
    int pages = 0;
    qint64 bytes = 0;
    timer.time({"Render every page (window thread's connection)",
                [&] { last = ResultsPages::render(ResultsSite::currentOptions()); }});
    if (!last.ok()) {
        std::fprintf(stderr, "rendering failed: %s\n", qPrintable(last.error));
        return 1;
    }
    for (const WebPages::Page& p : last.pages->pages) {
        ++pages;
        bytes += p.body.size();
    }
    timer.time({"Render every page (read-only connection of its own)",
                [&] { ResultsPages::render(ResultsSite::currentOptions(), ro); }});
    QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "BenchWebCopy");
    copy.setDatabaseName(":memory:");
    if (!copy.open() || !Db::registerNameOrder(copy)) {
        std::fprintf(stderr, "the in-memory connection did not open\n");
        return 1;
    }
    timer.time({"Copy the season into memory (the file's read lock)", [&] {
                    const Db::Result copied =
                        SeasonBackup::snapshot(Db::handle(ro), Db::handle(copy));
                    if (!copied.ok)
                        std::fprintf(stderr, "%s\n", qPrintable(copied.message()));
                }});
    std::printf(
        "the copy holds %s placings\n",
        qPrintable(
            Db::read("SELECT count(*) AS n FROM TblPlacing", {}, copy).rows.value(0).text("n")));
    timer.time({"Render every page from the copy",
                [&] { ResultsPages::render(ResultsSite::currentOptions(), copy); }});
    timer.time({"Read alone: the three meet standings", [&] {
                    for (int m = 1; m <= 3; ++m)
                        (void)MeetStandings::buildMeetStandings(m, ro);
                }});
    timer.time({"Read alone: the overall standings",
                [&] { (void)OverallStandings::buildOverallStandings(ro); }});
    timer.time({"Render again over the last set (pages kept)",
                [&] { ResultsPages::render(ResultsSite::currentOptions(), ro, &last); }});

    // The booth's save, alone and with the board rendering after every save on its thread.
    const ClassInRing key{.meet = 2, .ring = 1, .classNumber = 5};
    // Each save swaps the first two places: a save that changes no place writes nothing, so
    // saving the stored places again would time no write at all.
    ClassPlacings::Picks picks = picksOf(key);
    StepTimer::require(!picks[0].isEmpty() && !picks[1].isEmpty(),
                       "the benchmarked class has fewer than two places");
    const auto save = [&] {
        std::swap(picks[0], picks[1]);
        const Db::Result saved = ClassPlacings::save(key, picks);
        StepTimer::require(saved.ok, "a placings save failed: " + saved.message());
    };
    timer.time({"Placings save (one class, ring and meet)", save});
    {
        ResultsBoard board(session.seasonFile());
        Db::setSeasonChanged([&board] { board.seasonChanged(); });
        // Unhooked before the board goes, also when a failed save stops the benchmark.
        const auto unhook = qScopeGuard([] { Db::setSeasonChanged({}); });
        board.setLive(true);
        const auto settle = [&] {
            while (!board.isIdle())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        };
        settle();
        QList<double> whileRendering;
        for (int i = 0; i < runs; ++i) {
            // A save right after the last one's rendering has started, so they meet.
            board.seasonChanged();
            QCoreApplication::processEvents();
            whileRendering << StepTimer::once(save);
            settle();
        }
        timer.print("Placings save while the board renders beside it", whileRendering);
    }
    std::printf("pages: %d, %lld bytes in all\n", pages, static_cast<long long>(bytes));

    const QString folder = session.argument(2, QString());
    if (!folder.isEmpty()) {
        const QString error =
            SiteFolder::write(*last.pages, QDir(folder).filePath("District7-Results"));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("site written to %s\n", qPrintable(QDir(folder).filePath("District7-Results")));
    }
    return 0;
}

int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] { return runBenchmark(argc, argv); });
}
