// The results over the largest season (300 teams, 999 riders, 4 rings, 3 meets, about
// 51,000 entries, 1,632 placings): each builder alone, then each sheet read, laid out and
// written as PDF; prints the median and the slowest of each step in milliseconds.
//   bench_results [runs]
#include "LargeSeason.h"

#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "results/MeetStandings.h"
#include "results/OverallStandings.h"
#include "results/RptIndividualResults.h"
#include "results/RptOverallStandings.h"
#include "results/RptTeamStandings.h"
#include "results/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Step {
    const char* name;
    std::function<bool()> run;
};

void report(const char* name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %8.2f ms   slowest %8.2f ms\n", name, ms[ms.size() / 2], ms.last());
}

// Reads, lays out and writes the sheet as a PDF file.
bool sheetToPdf(Report::Sheet& sheet, const QString& path, int* pages = nullptr) {
    std::optional<Report::Document> doc = sheet.build();
    if (!doc)
        return false;
    if (pages)
        *pages = doc->pageCount();
    return Report::writePdf(*doc, path);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, QString(argv[1]).toInt()) : 11;

    QTemporaryDir folder;
    Global::AppFolder = folder.path();
    Global::DistrictNum = "7";
    Messages::setScripted(true);
    const QString file = Startup::databasePath(folder.path());
    LargeSeason::Counts counts;
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !LargeSeason::seed({}, &counts)) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    ZELAConnection::instance().setDataSource(file);
    const QDir out(folder.path());

    int pages[3] = {0, 0, 0};
    const QList<Step> steps = {
        {"Build_Meet_Standings(2)",
         [] { return MeetStandings::Build_Meet_Standings(2).rows.size() > 0; }},
        {"Build_Overall_Standings()",
         [] { return OverallStandings::Build_Overall_Standings().rows.size() > 0; }},
        {"RptTeam command: open (three levels)",
         [] {
             ReportCommand& cmd = RptIndividualResults::command();
             const bool ok = cmd.open();
             cmd.close();
             return ok;
         }},
        {"Meet standings: read, lay out, write PDF",
         [&] {
             RptTeamStandings sheet(2);
             return sheetToPdf(sheet, out.filePath("standings.pdf"), &pages[0]);
         }},
        {"Rider results: read, lay out, write PDF",
         [&] {
             RptIndividualResults sheet;
             return sheetToPdf(sheet, out.filePath("results.pdf"), &pages[1]);
         }},
        {"Overall standings: read, lay out, write PDF",
         [&] {
             RptOverallStandings sheet;
             return sheetToPdf(sheet, out.filePath("overall.pdf"), &pages[2]);
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d placings; %d runs each\n", counts.teams,
                counts.riders, counts.entries, counts.placings, runs);
    for (const Step& step : steps) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            if (!step.run()) {
                std::fprintf(stderr, "%s failed\n", step.name);
                return 1;
            }
            ms << t.nsecsElapsed() / 1e6;
        }
        report(step.name, ms);
    }
    std::printf("pages: meet standings %d, rider results %d, overall standings %d\n", pages[0],
                pages[1], pages[2]);
    return 0;
}
