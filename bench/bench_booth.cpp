// The class sheets and the placings over the largest season: 300 teams, 999 riders, four
// rings, every class at its team limit (about 51,000 entries) and 1,632 placings. Prints the
// median and the slowest of each step in milliseconds.
//   bench_booth [runs] [folder for the sheets as PDF]
#include "LargeSeason.h"

#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "booth/ClassSheet.h"
#include "booth/FrmClassSheets.h"
#include "booth/FrmPlaceAssign.h"
#include "booth/FrmPlacings.h"
#include "booth/RptClassEntries.h"
#include "booth/RptClassEntries17.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "results/report/Report.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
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
    std::printf("%-52s median %7.2f ms   slowest %7.2f ms\n", name, ms[ms.size() / 2], ms.last());
}

ClassSheet::Request request(int classNumber, ClassSheet::Order order) {
    const QString name =
        Db::scalar("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber})
            .toString();
    return {2, 1, classNumber, QString("%1 - %2").arg(classNumber).arg(name), order};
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
    Startup::connectReportPreviews();

    const ClassSheet::Request standard = request(15, ClassSheet::Order::Sequential);
    const ClassSheet::Request shuffled = request(15, ClassSheet::Order::Random);
    const ClassSheet::Request relay = request(17, ClassSheet::Order::Sequential);
    const QString pdfFolder = argc >= 3 ? QString(argv[2]) : folder.path();
    Report::Document standardSheet;

    QWidget host;
    host.resize(780, 520);
    host.show();
    FrmClassSheets* sheets = nullptr;
    FrmPlacings* picker = nullptr;
    const QList<Step> steps = {
        {"Class sheet: read and lay out (rider-number order)",
         [&] { standardSheet = *RptClassEntries(standard).build(); }},
        {"Class sheet: read and lay out (random order)",
         [&] { RptClassEntries(shuffled).build(); }},
        {"Relay sheet: read and lay out", [&] { RptClassEntries17(relay).build(); }},
        {"Class sheet: preview", [&] { ClassSheet::preview(standard); }},
        {"Class sheet: preview again in random order", [&] { ClassSheet::preview(shuffled); }},
        {"Relay sheet: preview", [&] { ClassSheet::preview(relay); }},
        {"Class sheet: write as PDF",
         [&] { Report::writePdf(standardSheet, QDir(pdfFolder).filePath("RptClassEntries.pdf")); }},
        {"Relay sheet: lay out and write as PDF",
         [&] {
             Report::writePdf(*RptClassEntries17(relay).build(),
                              QDir(pdfFolder).filePath("RptClassEntries17.pdf"));
         }},
        {"Class sheets screen: open",
         [&] {
             delete sheets;
             sheets = new FrmClassSheets(&host);
             sheets->Set_Meet(2);
             sheets->show();
         }},
        {"Placings picker: open",
         [&] {
             delete picker;
             picker = new FrmPlacings(&host);
             picker->Set_Meet(2);
             picker->show();
         }},
        {"Placings form: open (class 15, ring 1)",
         [&] {
             auto* form = new FrmPlaceAssign;
             form->InitializeForm(1, 15, 2);
             form->present();
             delete form;
         }},
        {"Placings form: open (relay, ring 1)",
         [&] {
             auto* form = new FrmPlaceAssign;
             form->InitializeForm(1, 17, 2);
             form->present();
             delete form;
         }},
        {"Placings: replace eight places",
         [&] {
             const ClassPlacings::Loaded loaded = ClassPlacings::load(1, 15, 2);
             ClassPlacings::Picks picks;
             for (int i = 0; i < ClassPlacings::Places && i < loaded.sheet.eligible.size(); ++i)
                 picks[i] = loaded.sheet.eligible[i].riderNumber;
             if (!ClassPlacings::save(1, 15, 2, picks).ok)
                 std::fprintf(stderr, "the placings could not be saved\n");
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d pairings, %d placings; %d runs each\n",
                counts.teams, counts.riders, counts.entries, counts.pairings, counts.placings,
                runs);
    for (const Step& step : steps) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            step.run();
            QCoreApplication::processEvents();
            ms << t.nsecsElapsed() / 1e6;
        }
        report(step.name, ms);
    }
    int riders = 0;
    for (const Report::Page& page : standardSheet.pages)
        for (const Report::TextItem& t : page.texts)
            riders += t.element == "TxtRiderNumber";
    std::printf("class sheet: %d riders on %d pages; eligible for the relay in ring 1: %d\n",
                riders, standardSheet.pageCount(),
                int(ClassPlacings::load(1, 17, 2).sheet.eligible.size()));
    return 0;
}
