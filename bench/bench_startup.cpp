// Start-up time of Hoofline against a bare Qt Widgets program that shows one window,
// each run as its own process, side by side, alternating. Prints medians and ratios.
//   bench_startup [runs]
// One start of either alone, for an instruction count:
//   valgrind --tool=callgrind bench_startup bare
//   valgrind --tool=callgrind bench_startup hoofline <folder with settings.ini and season>
#include "CompositionRoot.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

int child(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mode = argv[1];
    // The bare window shows one line of text: a window without any text never loads the font
    // database, which alone is most of the start-up of any program that shows words.
    QLabel bare("Hoofline");
    if (mode == "bare") {
        bare.resize(640, 480);
        bare.show();
    } else {
        const QString folder = argv[2];
        QApplication::setQuitOnLastWindowClosed(false);
        SettingsStore::setFilePath(QDir(folder).filePath("settings.ini"));
        CompositionRoot::registerActivities();
        Startup::run(folder, QGuiApplication::primaryScreen()->geometry().size());
    }
    // Start-up ends when the first window has been painted.
    struct QuitOnPaint : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return false;
        }
    } quitOnPaint;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->installEventFilter(&quitOnPaint);
    return app.exec();
}

qint64 timeRun(const QStringList& args) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(60000);
    return t.nsecsElapsed() / 1000;
}

double median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : double(v[v.size() / 2]);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 2 && QString(argv[1]) != "--runs")
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc >= 3 ? QString(argv[2]).toInt() : 15;

    QTemporaryDir existing;
    {
        // A season folder with its file and stored settings, made by one first start.
        SettingsStore::setFilePath(QDir(existing.path()).filePath("settings.ini"));
        SettingsStore::write(SettingsStore::DistrictKey, "7");
        SettingsStore::write(SettingsStore::RingsKey, "3");
        timeRun({"hoofline", existing.path()});
    }
    QList<qint64> bare, warm, first;
    for (int i = 0; i < runs; ++i) {
        bare << timeRun({"bare"});
        warm << timeRun({"hoofline", existing.path()});
        QTemporaryDir fresh;
        SettingsStore::setFilePath(QDir(fresh.path()).filePath("settings.ini"));
        SettingsStore::write(SettingsStore::DistrictKey, "7");
        SettingsStore::write(SettingsStore::RingsKey, "3");
        first << timeRun({"hoofline", fresh.path()});
    }
    const double b = median(bare), w = median(warm), f = median(first);
    std::printf("runs %d (medians, process start to window shown and quit)\n", runs);
    std::printf("bare Qt window      %8.1f ms\n", b / 1000);
    std::printf("Hoofline, existing  %8.1f ms  (%.2fx)\n", w / 1000, w / b);
    std::printf("Hoofline, first     %8.1f ms  (%.2fx)\n", f / 1000, f / b);
    return 0;
}
