// Spreadsheets over the largest season (300 teams, 999 riders, about 51,000 entries, 1,632
// placings): the rider results read, laid out and saved as XLSX and as CSV; then the
// roster of 999 riders of 300 teams imported into an empty season (preview and write) and
// planned again over the full one. Prints the median and the slowest of each step in ms.
//   bench_spreadsheet [runs]
#include "LargeSeason.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "report/Report.h"
#include "report/SpreadsheetWriter.h"
#include "results/RiderResultsSheet.h"
#include "roster/RiderListSheet.h"
#include "roster/RosterImport.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// An empty prepare means the step needs no setup. False from either function ends the benchmark
// with exit code 1, so no median is printed for a step that did not do its work.
struct Step {
    const char* name;
    std::function<bool()> prepare; // untimed, before each run
    std::function<bool()> run;
};

// Takes its own copy of the times, so sorting leaves the caller's list in run order. The list must
// not be empty. With 11 runs the median is index 5, the sixth smallest; with an even count such as
// 4 it is index 2, the upper of the middle two, not their mean.
void report(const char* name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.2f ms   slowest %8.2f ms\n", name, ms[ms.size() / 2], ms.last());
}

// Builds the sheet afresh on each call, so the database read and the layout are timed along with
// the save. The two steps using it differ only in the path's extension.
bool resultsTo(const QString& path, int* rows) {
    RiderResultsSheet sheet;
    std::optional<Report::Document> doc = sheet.build();
    if (!doc || !doc->table)
        return false;
    *rows = int(doc->table->rows.size());
    if (const Db::Result written = SpreadsheetWriter::write(*doc->table, path); !written.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message()));
        return false;
    }
    return true;
}

// Riders go before teams, and a failed first delete leaves the teams in place.
bool emptySeason() {
    return Db::exec("DELETE FROM TblPerson").ok && Db::exec("DELETE FROM TblTeam").ok;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number converts to 0 and is raised to 1, as is a negative count, so report()
    // gets at least one time.
    const int runs = argc >= 2 ? std::max(1, QString(argv[1]).toInt()) : 11;

    QTemporaryDir folder;
    Global::appFolder = folder.path();
    Global::districtNumber = "7";
    Messages::setScripted(true);
    const QString file = SeasonPaths::databasePath(folder.path());
    LargeSeason::Counts counts;
    // The order matters: the file is built, then opened as the main connection, then seeded
    // through it; the first failure skips the rest.
    if (!DatabaseBuilder().buildDatabase(file, SeasonPaths::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !LargeSeason::seed({}, &counts)) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    ReportConnection::instance().setDataSource(file);
    const QDir out(folder.path());

    // The roster file: the rider list of the largest season saved as CSV.
    const QString roster = out.filePath("roster.csv");
    {
        // Written while the season is still full, since both roster steps read this file and the
        // last one empties the tables.
        std::optional<Report::Document> list = RiderListSheet().build();
        if (!list || !list->table || !SpreadsheetWriter::write(*list->table, roster).ok) {
            std::fprintf(stderr, "could not write the roster file\n");
            return 1;
        }
    }

    int resultRows = 0;
    // Shared by both roster steps and overwritten on each run, so the closing summary shows the
    // plan of the last run.
    RosterImport::Plan last;
    // The step that empties the season stays last, because those before it need the seeded riders.
    const QList<Step> steps = {
        {"Rider results: read, lay out, save as XLSX",
         {},
         [&] { return resultsTo(out.filePath("results.xlsx"), &resultRows); }},
        {"Rider results: read, lay out, save as CSV",
         {},
         [&] { return resultsTo(out.filePath("results.csv"), &resultRows); }},
        {"Roster over the full season: plan (nothing to do)",
         {},
         [&] {
             last = RosterImport::planFile(roster);
             return last.ok() && !last.hasWrites() && last.unchanged == counts.riders;
         }},
        {"Roster into an empty season: plan and write", emptySeason,
         [&] {
             last = RosterImport::planFile(roster);
             // The plan is applied only if it adds every seeded rider; a partial plan fails the
             // step before anything is written.
             return last.ok() && last.added.size() == counts.riders && RosterImport::apply(last).ok;
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d placings; %d runs each\n", counts.teams,
                counts.riders, counts.entries, counts.placings, runs);
    for (const Step& step : steps) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            // Runs before the timer starts, and again for each run, since the previous import has
            // filled the season.
            if (step.prepare && !step.prepare()) {
                std::fprintf(stderr, "%s: could not prepare\n", step.name);
                return 1;
            }
            QElapsedTimer t;
            t.start();
            if (!step.run()) {
                std::fprintf(stderr, "%s failed\n", step.name);
                return 1;
            }
            // Nanoseconds to milliseconds with the fraction kept: 2,500,000 ns becomes 2.5.
            ms << t.nsecsElapsed() / 1e6;
        }
        report(step.name, ms);
    }
    std::printf("rider results: %d lines; roster: %d teams and %d riders added\n", resultRows,
                int(last.teams.size()), int(last.added.size()));
    return 0;
}
