// The meet setup over the largest season (300 teams, 999 riders, 4 rings, 3 meets): opens
// the ring grid, scrolls it, and lays out and writes the three sheets as PDF; prints the
// median and the slowest of each step in milliseconds.
//   bench_meet [runs] [folder for the PDFs]
#include "LargeSeason.h"
#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "meet/FrmAssignRings.h"
#include "meet/FrmRingAssign.h"
#include "meet/RptJudgesCards.h"
#include "meet/RptRingAssignments.h"
#include "meet/RptSlotSheets.h"
#include "results/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Step {
    const char* name;
    std::function<void()> run;
};

void report(const char* name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.2f ms   slowest %8.2f ms\n", name, ms[ms.size() / 2], ms.last());
}

// Lays the sheet out and writes it; the page count goes to the figures.
int writeSheet(Report::Sheet& sheet, const QString& path) {
    const std::optional<Report::Document> doc = sheet.build();
    if (!doc || !Report::writePdf(*doc, path)) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path),
                     qPrintable(sheet.error()));
        return 0;
    }
    return doc->pageCount();
}

} // namespace

int main(int argc, char* argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    const int runs = argc >= 2 ? std::max(1, QString(argv[1]).toInt()) : 11;

    QTemporaryDir folder;
    const QDir out(argc >= 3 ? QString(argv[2]) : folder.path());
    Global::AppFolder = folder.path();
    Global::ScreenWidth = 12000;
    Global::ScreenHeight = 9000;
    Global::DistrictNum = "7";
    Global::NumRings = 4;
    Messages::setScripted(true);
    const QString file = Startup::databasePath(folder.path());
    LargeSeason::Counts counts;
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !LargeSeason::seed({}, &counts)) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    ZELAConnection::instance().setDataSource(file);

    QWidget host;
    host.resize(780, 520);
    host.show();
    auto* screen = new FrmRingAssign(&host);
    screen->Set_Meet(2);
    screen->show();
    int value = 0;
    const QString labels = Startup::labelFolder(folder.path());
    int pages = 0;
    const QList<Step> steps = {
        {"Ring grid: open (300 teams x 4 rings)",
         [&] {
             if (FrmAssignRings* open = screen->grid())
                 delete open;
             screen->findChild<QPushButton*>("CmdAssignRings")->click();
             screen->grid()->repaint();
         }},
        {"Ring grid: one scroll step and repaint",
         [&] {
             FrmAssignRings* grid = screen->grid();
             auto* bar = grid->findChild<QScrollBar*>("TeamScroll");
             value = value >= bar->maximum() ? 0 : value + 1;
             bar->setValue(value);
             grid->repaint();
         }},
        {"Ring grid: scroll a page and repaint",
         [&] {
             FrmAssignRings* grid = screen->grid();
             auto* bar = grid->findChild<QScrollBar*>("TeamScroll");
             value = value + 10 > bar->maximum() ? 0 : value + 10;
             bar->setValue(value);
             grid->repaint();
         }},
        {"Ring assignments sheet: lay out and write PDF",
         [&] {
             RptRingAssignments sheet(2, "7");
             pages = writeSheet(sheet, out.filePath("RingAssignments.pdf"));
         }},
        {"Judges cards (4 rings): lay out and write PDF",
         [&] {
             RptJudgesCards sheet(2, 4, "7");
             pages = writeSheet(sheet, out.filePath("JudgesCards.pdf"));
         }},
        {"Slot sheets, Create All: lay out and write PDF",
         [&] {
             RptSlotSheets sheet(2, "7", labels);
             pages = writeSheet(sheet, out.filePath("SlotSheets.pdf"));
         }},
        {"Slot sheets, Create All: lay out only",
         [&] {
             RptSlotSheets sheet(2, "7", labels);
             const std::optional<Report::Document> doc = sheet.build();
             pages = doc ? doc->pageCount() : 0;
         }},
    };
    std::printf("%d teams, %d riders, %d entries; %d runs each\n", counts.teams, counts.riders,
                counts.entries, runs);
    for (const Step& step : steps) {
        QList<double> ms;
        pages = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            step.run();
            QCoreApplication::processEvents();
            ms << t.nsecsElapsed() / 1e6;
        }
        report(step.name, ms);
        if (pages > 0)
            std::printf("%52s %d pages\n", "", pages);
    }
    delete screen;
    return 0;
}
