// The data export over the largest season: 300 teams, 600 coaches, 999 riders. Opens the
// export screen, scrolls its list and exports every team, with the writer alone and through
// the screen's Export button; prints the median and the slowest of each step in milliseconds.
//   bench_export [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "export/ExportPath.h"
#include "export/ExportWriter.h"
#include "export/UtilitiesWindow.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <cstdio>

namespace {

// Counts the rows of one table in an export file over a connection of its own, apart from the
// season's. Gives -1 when the file cannot be opened, which sets that case apart from an empty
// table with 0. The table name is joined into the SQL because a name cannot be bound as a
// parameter.
int count(const QString& file, const QString& table) {
    const QString connection = "bench_export-check";
    int rows = -1;
    {
        // The handle lives in this inner block so that it is gone before removeDatabase; Qt warns
        // of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        // Takes effect only when set before open. Opened read-only, a missing file is an error and
        // is not created empty.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open())
            rows = BenchSession::value("SELECT count(*) FROM " + table, {}, db).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    if (!session.openSeason())
        return 1;
    const QString exports = QDir(session.folder()).filePath("exports");
    QDir().mkpath(exports);
    const QString target = ExportPath::inFolder(exports, Global::districtNumber);
    // Answers the folder question at once, so that a click on Export does not wait for an
    // operator. The folder is captured by value, and the chooser is taken out again before main
    // returns.
    FileChooser::setChooser([exports](const FileChooser::Request&) { return exports; });

    QList<int> allTeams;
    for (const Db::Row& row : BenchSession::rows("SELECT TeamCode FROM TblTeam ORDER BY TeamCode"))
        allTeams << row.toInt("TeamCode");

    // Turns null by itself when the window is destroyed, which is what ensureOpen tests. It does
    // not own the window, hence the delete at the end.
    QPointer<UtilitiesWindow> screen;
    auto open = [&] {
        delete screen.data();
        screen = new UtilitiesWindow;
        screen->show();
    };
    // Runs as untimed preparation, so a scroll step that finds no screen does not have the opening
    // counted in its time.
    auto ensureOpen = [&] {
        if (!screen)
            open();
    };
    // Swaps between 0 and 1 from run to run, because a scroll bar set to the value it already has
    // reports no change and nothing would scroll.
    int scrollTo = 0;
    const QList<StepTimer::Step> steps = {
        {"Export screen: open (300 teams listed)", open},
        {"Export list: scroll one row",
         [&] {
             scrollTo = scrollTo == 0 ? 1 : 0;
             screen->findChild<QScrollBar*>("TeamScroll")->setValue(scrollTo);
         },
         ensureOpen},
        {"Export list: jump from the top to the end",
         [&] { screen->findChild<QScrollBar*>("TeamScroll")->setValue(290); },
         [&] {
             // Back to the top outside the timed action; otherwise the second run would already
             // stand at the end and measure nothing.
             ensureOpen();
             screen->findChild<QScrollBar*>("TeamScroll")->setValue(0);
         }},
        {"Export: write all 300 teams (writer)",
         [&] {
             if (ExportWriter::write(target, allTeams, [] { return true; }).status !=
                 ExportWriter::Status::Written)
                 std::fprintf(stderr, "the export failed\n");
         }},
        {"Export screen: all 300 ticked, click Export",
         [&] { screen->findChild<QPushButton*>("CmdExport")->click(); },
         [&] {
             // A fresh screen for each run, with every box except CbArray_0 ticked one by one. All
             // of this is preparation, so the time covers the click alone.
             open();
             for (QCheckBox* tick : screen->findChildren<QCheckBox*>())
                 if (tick->objectName() != "CbArray_0")
                     tick->setChecked(true);
             Messages::clear();
             Messages::queueAnswers({true}); // the file of the run before is replaced
         }},
    };
    std::printf("%d teams, %d coaches, %d riders; %d runs each\n",
                int(BenchSession::value("SELECT count(*) FROM TblTeam").toInt()),
                int(BenchSession::value("SELECT count(*) FROM TblCoach").toInt()),
                int(BenchSession::value("SELECT count(*) FROM TblPerson").toInt()), runs);
    const StepTimer timer(runs, 46);
    for (const StepTimer::Step& step : steps)
        timer.time(step);
    // Read from the file itself after the last step, as a check that the timed exports really
    // wrote the teams, coaches and riders.
    std::printf("the export file holds %d teams, %d coaches, %d riders\n", count(target, "TblTeam"),
                count(target, "TblCoach"), count(target, "TblPerson"));
    delete screen.data();
    FileChooser::setChooser({});
    return 0;
}
