// Keeping the largest season safe: the online backup into Backups, the quick check at start,
// the full check of a candidate, a restore into the open season, and start-up with its check
// and backup (and without a backup, when the season has not changed since the last one).
// Prints the median and the slowest of each step in milliseconds.
//   bench_backup [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "CompositionRoot.h"
#include "app/Startup.h"
#include "data/Clock.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "data/SeasonCheck.h"
#include "data/SeasonRestore.h"
#include "data/SettingsStore.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"
#include "ui/RestoreListWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void closeWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        delete w;
    }
}

void closeMain() {
    ReportConnection::instance().setDataSource(QString());
    if (QSqlDatabase::contains(Db::MainConnection)) {
        QSqlDatabase::database(Db::MainConnection, false).close();
        QSqlDatabase::removeDatabase(Db::MainConnection);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    const QString season = session.seasonFile();
    const QString folder = SeasonBackup::folder(session.folder());
    std::printf("season: %d teams, %d riders, %d entries, %d placings, %lld KB\n", counts.teams,
                counts.riders, counts.entries, counts.placings, QFileInfo(season).size() / 1024);

    StepTimer timer(runs);
    const QList<double> backup =
        timer.time({"Backup into Backups (online backup, rotation)",
                    [&] {
                        if (!SeasonBackup::takeNew(Db::main(), folder).ok())
                            std::fprintf(stderr, "backup failed\n");
                    },
                    [&] { QDir(folder).removeRecursively(); }});
    // At start the check runs on the connection just opened; the connection that wrote the
    // whole season in one go is measured beside it.
    const QList<double> check =
        timer.time({"Quick check at start (season just opened)",
                    [&] {
                        if (!SeasonCheck::quickCheck(Db::main()).sound())
                            std::fprintf(stderr, "check failed\n");
                    },
                    [&] {
                        closeMain();
                        if (!openDatabaseFile(season, Db::MainConnection).isEmpty())
                            std::fprintf(stderr, "open failed\n");
                    }});
    timer.time({"Quick check on the connection that wrote the season", [&] {
                    if (!SeasonCheck::quickCheck(Db::main()).sound())
                        std::fprintf(stderr, "check failed\n");
                }});
    // The candidate lies outside Backups: each restore's own backup rotates that folder,
    // which after twenty runs would remove the candidate itself.
    const SeasonBackup::Taken taken =
        SeasonBackup::takeNew(Db::main(), QDir(session.folder()).filePath("Candidates"));
    if (!taken.ok())
        return 1;
    const QString candidate = taken.made;
    timer.time({"Candidate inspected for a restore (integrity check)", [&] {
                    if (!SeasonRestore::inspect(candidate, season).ok())
                        std::fprintf(stderr, "inspect failed\n");
                }});
    timer.time({"Restore into the open season (after its own backup)", [&] {
                    if (!SeasonRestore::restoreInto(Db::main(), season, candidate, folder).ok())
                        std::fprintf(stderr, "restore failed\n");
                }});

    // The restore list reads how many teams, riders and placings each of the twenty holds.
    QDir(folder).removeRecursively();
    for (int i = 0; i < SeasonBackup::Kept; ++i) {
        Clock::setSource([i] { return QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(i); });
        if (!SeasonBackup::takeNew(Db::main(), folder).ok())
            return 1;
    }
    Clock::setSource({});
    timer.time({"Restore list opened with 20 backups", [&] {
                    auto* list = new RestoreListWindow(RestoreListWindow::Mode::Restore,
                                                       session.folder(), season);
                    list->show();
                    QCoreApplication::processEvents();
                    delete list;
                }});

    // Start-up as the program runs it, on the same season and folder.
    SettingsStore::setFilePath(QDir(session.folder()).filePath("settings.ini"));
    SettingsStore::write(SettingsStore::DistrictKey, "7");
    SettingsStore::write(SettingsStore::RingsKey, "4");
    CompositionRoot::registerActivities();
    auto startOnce = [&] {
        if (Startup::run(session.folder(), QSize(1280, 1024)) != Startup::Outcome::MainWindowShown)
            std::fprintf(stderr, "start-up failed\n");
    };
    auto prepareStart = [&](bool changed) {
        closeWindows();
        closeMain();
        Messages::clear();
        if (changed) {
            // A season changed since its newest backup, as after a day at the booth.
            QFile f(season);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        }
    };
    const QList<double> started = timer.time(
        {"Start-up with the check and a backup", startOnce, [&] { prepareStart(true); }});
    const QList<double> unchanged = timer.time(
        {"Start-up with the check, season unchanged", startOnce, [&] { prepareStart(false); }});
    closeWindows();

    std::printf("backup median %.1f ms (limit 200): %s\n", median(backup),
                median(backup) < 200 ? "within" : "OVER");
    std::printf("check median %.1f ms (limit 50): %s\n", median(check),
                median(check) < 50 ? "within" : "OVER");
    std::printf("start-up: the backup adds %.1f ms to %.1f ms\n",
                median(started) - median(unchanged), median(unchanged));
    return 0;
}
