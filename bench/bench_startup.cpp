// Start-up time of Hoofline, each start its own process, timed from the process start to the
// end of the first paint of its first window (not to its exit), against the floor: a program
// linked to Qt Widgets alone that shows one window (startup_floor.cpp). Runs alternate floor,
// empty season, largest season and first start, so each meets the same load of a shared
// machine. Prints medians and each one's ratio to the floor; beside them the floor's window
// also loading the libraries of the spreadsheet writer, the results board and the QR code,
// which the program now loads only on first use: what that saves the program at most.
//   bench_startup [runs]
// On a machine busy with other work, `chrt -f 10 bench_startup` keeps that work from taking the
// cores from under the runs (the starts then meet an idle machine's scheduling).
// One start alone, for an instruction count:
//   valgrind --tool=callgrind bench_startup_floor
//   bench_startup seasons <folder>     (makes <folder>/empty and <folder>/largest)
//   valgrind --tool=callgrind bench_startup hoofline <folder>/empty
// whose count is in parts: to the first paint (.1), to start-up done (.2), to the exit.
#include "BenchSession.h"
#include "CompositionRoot.h"
#include "LargeSeason.h"
#include "app/Startup.h"
#include "data/SeasonBackup.h"
#include "data/SeasonPaths.h"
#include "data/SettingsStore.h"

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
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define COUNT_UNTIL(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define COUNT_UNTIL(what)
#endif

namespace {

// Under callgrind each thing said also ends a part of the count (callgrind.out.<pid>.1, .2).
void say(const char* what) {
    COUNT_UNTIL(what);
    std::fputs(what, stdout);
    std::fflush(stdout);
}

// Says "painted" once the first paint of a window has ended, which may be while start-up still
// checks the season; the program ends when both that and start-up are done.
struct TellFirstPaint : QObject {
    bool painted = false;
    bool started = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            painted = true;
            QTimer::singleShot(0, qApp, [this] {
                say("painted\n");
                if (started)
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
    TellFirstPaint tell;
    app.installEventFilter(&tell);
    Startup::run(folder, QGuiApplication::primaryScreen()->geometry().size());
    // The season is checked and may be written from here on.
    say("ready\n");
    tell.started = true;
    if (tell.painted)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return app.exec();
}

// Milliseconds from the process start to the end of its first paint, and to start-up done
// (the floor says only the first).
struct Run {
    double painted = -1;
    double ready = -1;
};
Run timeRun(const QString& program, const QStringList& args) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    Run run;
    QByteArray said;
    while (p.waitForReadyRead(60000)) {
        said += p.readAllStandardOutput();
        const double now = t.nsecsElapsed() / 1e6;
        if (run.painted < 0 && said.contains("painted"))
            run.painted = now;
        if (run.ready < 0 && said.contains("ready"))
            run.ready = now;
    }
    p.waitForFinished(60000);
    if (run.painted < 0)
        std::fprintf(stderr, "%s never painted\n", qPrintable(program));
    return run;
}

double median(const QList<Run>& runs, double Run::*which) {
    QList<double> v;
    for (const Run& r : runs)
        v << r.*which;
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
    const bool keep = argc >= 3 && QString(argv[1]) == "seasons";
    const QString kept = keep ? QString(argv[2]) : QString();
    BenchSession session(argc, argv);
    const int runs = session.runs(15);
    const QString self = QCoreApplication::applicationFilePath();

    // An empty season: the file and settings one first start leaves behind.
    QTemporaryDir empty;
    const QString emptyFolder = keep ? kept + "/empty" : empty.path();
    QDir().mkpath(emptyFolder);
    writeSettings(emptyFolder);
    timeRun(self, {"hoofline", emptyFolder});
    // The largest season, copied out of the benchmark's own folder beside its settings.
    QTemporaryDir largest;
    const QString largestFolder = keep ? kept + "/largest" : largest.path();
    QDir().mkpath(largestFolder);
    writeSettings(largestFolder);
    const QString largestFile = SeasonPaths::databasePath(largestFolder);
    if (!session.openSeason() || !SeasonBackup::copy(Db::main(), largestFile).isEmpty()) {
        std::fprintf(stderr, "could not make the largest season\n");
        return 1;
    }
    session.closeSeason();
    timeRun(self, {"hoofline", largestFolder});
    if (keep)
        return 0;

    QList<Run> floor, libraries, warm, large, first;
    for (int i = 0; i < runs; ++i) {
        floor << timeRun(STARTUP_FLOOR, {});
        libraries << timeRun(STARTUP_FLOOR_LIBRARIES, {});
        warm << timeRun(self, {"hoofline", emptyFolder});
        // Changed since its last backup, so this start backs it up, as after a day's work.
        QFile season(largestFile);
        if (season.open(QIODevice::ReadWrite))
            season.setFileTime(QDateTime::currentDateTime().addSecs(i + 1),
                               QFileDevice::FileModificationTime);
        season.close();
        large << timeRun(self, {"hoofline", largestFolder});
        QTemporaryDir fresh;
        writeSettings(fresh.path());
        first << timeRun(self, {"hoofline", fresh.path()});
    }
    const double f = median(floor, &Run::painted);
    std::printf("runs %d (medians from the process start: to the end of the first paint, and to "
                "the season checked and start-up done)\n",
                runs);
    std::printf("floor: a Qt Widgets window     painted %7.1f ms\n", f);
    const double loaded = median(libraries, &Run::painted);
    std::printf("the floor loading the libraries of spreadsheets, board and QR code  painted "
                "%7.1f ms  %5.2f x of the floor\n",
                loaded, loaded / f);
    for (const auto& [name, times] : {std::pair{"Hoofline, empty season   ", warm},
                                      std::pair{"Hoofline, largest season ", large},
                                      std::pair{"Hoofline, first start    ", first}}) {
        const double painted = median(times, &Run::painted);
        std::printf("%s painted %7.1f ms  %5.2f x of the floor   done %7.1f ms\n", name, painted,
                    painted / f, median(times, &Run::ready));
    }
    return 0;
}
