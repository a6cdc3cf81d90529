// The data export over the largest season: 300 teams, 600 coaches, 999 riders. Opens the
// export screen, scrolls its list and exports every team, with the writer alone and through
// the screen's Export button; prints the median and the slowest of each step in milliseconds.
//   bench_export [runs]
#include "LargeSeason.h"

#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "export/Cls_Folder_Browser.h"
#include "export/ExportPath.h"
#include "export/ExportWriter.h"
#include "export/FrmDataExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Step {
    const char* name;
    std::function<void()> prepare; // untimed
    std::function<void()> run;
};

void report(const char* name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s median %7.2f ms   slowest %7.2f ms\n", name, ms[ms.size() / 2], ms.last());
}

int count(const QString& file, const QString& table) {
    const QString connection = "bench_export-check";
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open())
            rows = Db::scalar("SELECT count(*) FROM " + table, {}, db).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notes (it cannot raise windows) would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    const int runs = argc >= 2 ? std::max(1, QString(argv[1]).toInt()) : 21;

    QTemporaryDir folder;
    Global::AppFolder = folder.path();
    Global::ScreenWidth = 12000;
    Global::ScreenHeight = 9000;
    Global::DistrictNum = "7";
    Messages::setScripted(true);
    const QString file = Startup::databasePath(folder.path());
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !LargeSeason::seed()) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    const QString exports = QDir(folder.path()).filePath("exports");
    QDir().mkpath(exports);
    const QString target = ExportPath::inFolder(exports, Global::DistrictNum);
    Cls_Folder_Browser::setChooser([exports](const QString&, QWidget*) { return exports; });

    QList<int> allTeams;
    for (const Db::Row& row : Db::rows("SELECT TeamCode FROM TblTeam ORDER BY TeamCode"))
        allTeams << row.toInt("TeamCode");

    QPointer<FrmDataExport> screen;
    auto open = [&] {
        delete screen.data();
        screen = new FrmDataExport;
        screen->show();
    };
    auto ensureOpen = [&] {
        if (!screen)
            open();
    };
    int scrollTo = 0;
    const QList<Step> steps = {
        {"Export screen: open (300 teams listed)", {}, open},
        {"Export list: scroll one row", ensureOpen,
         [&] {
             scrollTo = scrollTo == 0 ? 1 : 0;
             screen->findChild<QScrollBar*>("TeamScroll")->setValue(scrollTo);
         }},
        {"Export list: jump from the top to the end",
         [&] {
             ensureOpen();
             screen->findChild<QScrollBar*>("TeamScroll")->setValue(0);
         },
         [&] { screen->findChild<QScrollBar*>("TeamScroll")->setValue(290); }},
        {"Export: write all 300 teams (writer)",
         {},
         [&] {
             if (ExportWriter::write(target, allTeams, [] { return true; }).status !=
                 ExportWriter::Status::Written)
                 std::fprintf(stderr, "the export failed\n");
         }},
        {"Export screen: all 300 ticked, click Export",
         [&] {
             open();
             for (QCheckBox* tick : screen->findChildren<QCheckBox*>())
                 if (tick->objectName() != "CbArray_0")
                     tick->setChecked(true);
             Messages::clear();
             Messages::queueAnswers({true}); // the file of the run before is replaced
         },
         [&] { screen->findChild<QPushButton*>("CmdExport")->click(); }},
    };

    std::printf("%d teams, %d coaches, %d riders; %d runs each\n",
                int(Db::scalar("SELECT count(*) FROM TblTeam").toInt()),
                int(Db::scalar("SELECT count(*) FROM TblCoach").toInt()),
                int(Db::scalar("SELECT count(*) FROM TblPerson").toInt()), runs);
    for (const Step& step : steps) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            if (step.prepare)
                step.prepare();
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            step.run();
            QCoreApplication::processEvents();
            ms << t.nsecsElapsed() / 1e6;
        }
        report(step.name, ms);
    }
    std::printf("the export file holds %d teams, %d coaches, %d riders\n", count(target, "TblTeam"),
                count(target, "TblCoach"), count(target, "TblPerson"));
    delete screen.data();
    Cls_Folder_Browser::setChooser({});
    return 0;
}
