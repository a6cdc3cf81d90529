// Builds the largest season the tables allow and prints what it holds and how long the
// seeding took; the other benchmarks start from the same season.
//   bench_season
#include "LargeSeason.h"

#include "app/Globals.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The class heading images are drawn with the application's palette and fonts.
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    Global::AppFolder = folder.path();
    const QString file = Startup::databasePath(folder.path());
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty()) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    LargeSeason::Counts counts;
    if (!LargeSeason::seed({}, &counts)) {
        std::fprintf(stderr, "could not seed the season\n");
        return 1;
    }
    const qint64 ms = clock.elapsed();
    const Db::Read check = Db::read("SELECT (SELECT count(*) FROM TblEntry) AS Entries, "
                                    "(SELECT count(*) FROM TblPlacing) AS Placings");
    std::printf("teams %d, riders %d, entries %d (stored %d), relay pairs %d, placings %d "
                "(stored %d); seeded in %lld ms\n",
                counts.teams, counts.riders, counts.entries,
                check.ok() ? check.rows.value(0).toInt("Entries") : -1, counts.pairings,
                counts.placings, check.ok() ? check.rows.value(0).toInt("Placings") : -1, ms);
    return 0;
}
