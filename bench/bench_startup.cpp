// Start-up time of Hoofline, each start its own process, timed from the process start to the
// end of the first paint of its first window (not to its exit), against the floor: a program
// linked to Qt Widgets alone that shows one window (startup_floor.cpp). Runs alternate floor,
// empty season, largest season and first start, so each meets the same load of a shared
// machine. Prints medians and each one's ratio to the floor.
//   bench_startup [runs]
// One start alone, for an instruction count:
//   valgrind --tool=callgrind bench_startup_floor
//   valgrind --tool=callgrind bench_startup hoofline <folder with settings.ini and season>
#include "BenchSession.h"
#include "CompositionRoot.h"
#include "LargeSeason.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "data/SeasonBackup.h"
#include "data/SeasonPaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// Says "painted" once the first paint of a shown window has ended, then ends the program.
struct TellFirstPaint : QObject {
    bool told = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !told) {
            told = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

int child(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString folder = argv[2];
    QApplication::setQuitOnLastWindowClosed(false);
    SettingsStore::setFilePath(QDir(folder).filePath("settings.ini"));
    CompositionRoot::registerActivities();
    Startup::run(folder, QGuiApplication::primaryScreen()->geometry().size());
    TellFirstPaint tell;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->installEventFilter(&tell);
    return app.exec();
}

// Milliseconds from the process start to the end of its first paint.
double timeRun(const QString& program, const QStringList& args) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    double ms = -1;
    while (ms < 0 && p.waitForReadyRead(60000))
        if (p.readAllStandardOutput().contains("painted"))
            ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(60000);
    if (ms < 0)
        std::fprintf(stderr, "%s never painted\n", qPrintable(program));
    return ms;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void writeSettings(const QString& folder) {
    SettingsStore::setFilePath(QDir(folder).filePath("settings.ini"));
    SettingsStore::write(SettingsStore::DistrictKey, "7");
    SettingsStore::write(SettingsStore::RingsKey, "3");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QString(argv[1]) == "hoofline")
        return child(argc, argv);
    BenchSession session(argc, argv);
    const int runs = session.runs(15);
    const QString self = QCoreApplication::applicationFilePath();

    // An empty season: the file and settings one first start leaves behind.
    QTemporaryDir empty;
    writeSettings(empty.path());
    timeRun(self, {"hoofline", empty.path()});
    // The largest season, copied out of the benchmark's own folder beside its settings.
    QTemporaryDir largest;
    writeSettings(largest.path());
    const QString largestFile = SeasonPaths::databasePath(largest.path());
    if (!session.openSeason() || !SeasonBackup::copy(Db::main(), largestFile).isEmpty()) {
        std::fprintf(stderr, "could not make the largest season\n");
        return 1;
    }
    session.closeSeason();
    timeRun(self, {"hoofline", largest.path()});

    QList<double> floor, warm, large, first;
    for (int i = 0; i < runs; ++i) {
        floor << timeRun(STARTUP_FLOOR, {});
        warm << timeRun(self, {"hoofline", empty.path()});
        // Changed since its last backup, so this start backs it up, as after a day's work.
        QFile season(largestFile);
        if (season.open(QIODevice::ReadWrite))
            season.setFileTime(QDateTime::currentDateTime().addSecs(i + 1),
                               QFileDevice::FileModificationTime);
        season.close();
        large << timeRun(self, {"hoofline", largest.path()});
        QTemporaryDir fresh;
        writeSettings(fresh.path());
        first << timeRun(self, {"hoofline", fresh.path()});
    }
    const double f = median(floor);
    std::printf("runs %d (medians, process start to the end of the first paint)\n", runs);
    std::printf("floor: a Qt Widgets window      %8.1f ms\n", f);
    for (const auto& [name, times] : {std::pair{"Hoofline, empty season    ", warm},
                                      std::pair{"Hoofline, largest season  ", large},
                                      std::pair{"Hoofline, first start     ", first}})
        std::printf("%s     %8.1f ms  %5.2f x of the floor\n", name, median(times),
                    median(times) / f);
    return 0;
}
