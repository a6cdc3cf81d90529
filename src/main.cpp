#include "CompositionRoot.h"
#include "app/Startup.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The main window alone ends the program: not the first-set-up screen, not an open preview.
    QApplication::setQuitOnLastWindowClosed(false);
    CompositionRoot::registerActivities();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const Startup::Outcome outcome = Startup::run(QCoreApplication::applicationDirPath(), screen);
    if (outcome == Startup::Outcome::ScreenTooSmall)
        return 0;
    if (outcome == Startup::Outcome::DatabaseFailed || outcome == Startup::Outcome::DamagedDeclined)
        return 1;
    return app.exec();
}
