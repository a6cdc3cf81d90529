// The entry grid over the largest season: opening the grid for a team, scrolling rows and
// columns, a tick in a full class, and Submit. Two seasons: the yardstick one (300 teams of
// three or four riders) and one of 10 teams with 100 riders each, every class of every team
// at its limit. Prints the median and the slowest of each step in milliseconds.
//   bench_entries [runs]
#include "LargeSeason.h"
#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "booth/EntrySave.h"
#include "booth/frmClassAssignments.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void report(const QString& name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %7.2f ms   slowest %7.2f ms\n", qPrintable(name), ms[ms.size() / 2],
                ms.last());
}

QList<double> measure(int runs, const std::function<void()>& step) {
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms << t.nsecsElapsed() / 1e6;
    }
    return ms;
}

frmClassAssignments* openGrid(int team) {
    auto* grid = new frmClassAssignments;
    if (!grid->InitializeForm(team, 1))
        return nullptr;
    grid->show();
    grid->repaint(); // painted, as the operator first sees it
    return grid;
}

void closeGrid(frmClassAssignments* grid) {
    grid->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool runSeason(const QString& title, const LargeSeason::Size& size, int runs) {
    QTemporaryDir folder;
    Global::AppFolder = folder.path();
    const QString file = Startup::databasePath(folder.path());
    LargeSeason::Counts counts;
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() ||
        !LargeSeason::seed(size, &counts)) {
        std::fprintf(stderr, "could not build the season file\n");
        return false;
    }
    const int team = 1;
    const int riders =
        Db::scalar("SELECT count(*) FROM TblPerson WHERE TeamCode = ?", {team}).toInt();
    std::printf("\n%s: %d teams, %d riders, %d entries; team %d has %d riders\n", qPrintable(title),
                counts.teams, counts.riders, counts.entries, team, riders);
    const QString tag = QString("%1 riders").arg(riders);

    QList<double> opening;
    for (int i = 0; i < runs; ++i) {
        frmClassAssignments* shown = nullptr;
        opening << measure(1, [&] { shown = openGrid(team); }).first();
        closeGrid(shown);
    }
    report("open the grid (" + tag + ")", opening);

    frmClassAssignments* grid = openGrid(team);
    if (!grid)
        return false;
    QScrollBar* v = grid->findChild<QScrollBar*>("Chbvscroll");
    QScrollBar* h = grid->findChild<QScrollBar*>("Chbhscroll");
    if (!v->isHidden())
        report("scroll one row and repaint (" + tag + ")", measure(runs, [&] {
                   v->setValue(v->value() >= v->maximum() ? 0 : v->value() + 1);
                   grid->repaint();
               }));
    if (!h->isHidden())
        report("scroll one column and repaint (" + tag + ")", measure(runs, [&] {
                   h->setValue(h->value() >= h->maximum() ? 0 : h->value() + 1);
                   grid->repaint();
               }));
    // Class 1 is full: unticking one of its four enables the column, ticking it disables it.
    v->setValue(0);
    QCheckBox* full = grid->findChild<QCheckBox*>("ChbArrayControl_1");
    report("tick or untick in a full class (" + tag + ")", measure(runs, [&] {
               full->setChecked(!full->isChecked());
               grid->repaint();
           }));
    if (!full->isChecked())
        full->setChecked(true);
    // The season pairs relay riders with each other, which Submit refuses; partners of
    // another team, entered in no relay of this one, pass.
    for (int r = 1; r <= grid->riderCount(); ++r)
        if (auto* box = grid->findChild<QComboBox*>(QString("Cbpartner_%1").arg(r)))
            box->setEditText(LargeSeason::riderNumber(size.riders - r));
    const QVector<EntryRow> rows = grid->shownRows();
    report(QString("Submit: save %1 entries (%2)").arg(EntrySave::entryCount(rows)).arg(tag),
           measure(runs, [&] {
               const QVector<EntryRow> shown = grid->shownRows();
               if (const EntrySave::Outcome o = EntrySave::save(1, shown); !o.saved())
                   std::fprintf(stderr, "save failed: %s\n", qPrintable(o.text));
           }));
    closeGrid(grid);
    QSqlDatabase::database(Db::MainConnection, false).close();
    QSqlDatabase::removeDatabase(Db::MainConnection);
    return true;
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
    const int runs = argc >= 2 ? std::max(1, QString(argv[1]).toInt()) : 21;
    Global::ScreenWidth = 12000; // 800 x 600 pixels: both bars in use
    Global::ScreenHeight = 9000;
    Messages::setScripted(true);
    if (!runSeason("Yardstick season", {}, runs))
        return 1;
    LargeSeason::Size hundred;
    hundred.teams = 10;
    if (!runSeason("Teams of 100 riders", hundred, runs))
        return 1;
    return 0;
}
