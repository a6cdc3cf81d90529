// The floor of bench_startup: a program linked to Qt Widgets alone that shows one window with
// one line of text and tells its caller when the first paint has ended. A window without any
// text never loads the font database, which alone is most of the start-up of any program that
// shows words.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {

// Says "painted" once the first paint of a watched window has ended, then ends the program.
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
