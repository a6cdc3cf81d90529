// The floor of bench_startup: a program linked to Qt Widgets alone that shows one window with
// one line of text and tells its caller when the first paint has ended. A window without any
// text never loads the font database, which alone is most of the start-up of any program that
// shows words.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

// Says "painted" once the first paint of a watched window has ended, then ends the program.
struct TellFirstPaint : QObject {
    bool told = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !told) {
            told = true;
            QTimer::singleShot(0, qApp, [] {
#ifdef CALLGRIND_DUMP_STATS_AT
                // Under callgrind the count to here is a part of its own, as in bench_startup.
                CALLGRIND_DUMP_STATS_AT("painted");
#endif
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel bare("Hoofline");
    bare.resize(640, 480);
    TellFirstPaint tell;
    bare.installEventFilter(&tell);
    bare.show();
    return app.exec();
}
