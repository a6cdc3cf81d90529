// The roster screens over a full district: 300 teams with two coaches each and 999 riders
// (rider numbers 1 to 999). Opens each screen, refreshes its list, runs searches and lays
// out the printed lists; prints the median and the slowest of each step in milliseconds.
//   bench_roster [runs]
#include "app/Globals.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "results/report/Report.h"
#include "roster/FrmCoachMgmt.h"
#include "roster/FrmRider.h"
#include "roster/FrmRiderMgmt.h"
#include "roster/FrmTeamMgmt.h"
#include "roster/RptCoachList.h"
#include "roster/RptRiderList.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Teams = 300;
constexpr int Riders = 999;

bool seed() {
    return Db::inTransaction([] {
        for (int t = 1; t <= Teams; ++t) {
            const QString name = QString("Team %1 Stables").arg(t, 3, 10, QChar('0'));
            if (!Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                          {name, QString(QChar('A' + t % 4))})
                     .ok)
                return false;
            for (const char* position : {"Head Coach", "Assistant Coach"})
                if (!Db::exec("INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) "
                              "VALUES ('Coach', ?, ?, ?)",
                              {QString("Coachman%1").arg(t), QString(position), t})
                         .ok)
                    return false;
        }
        for (int r = 1; r <= Riders; ++r)
            if (!Db::exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, "
                          "City, Zip, TeamCode) VALUES (?, ?, ?, '', '', '', ?)",
                          {QString::number(r), QString("Rider%1").arg(r),
                           QString("Müller-Lee%1").arg(r), 1 + r % Teams})
                     .ok)
                return false;
        return true;
    });
}

struct Step {
    const char* name;
    std::function<void()> run;
};

void report(const char* name, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms   slowest %7.2f ms\n", name, ms[ms.size() / 2], ms.last());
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
    Messages::setScripted(true);
    const QString file = Startup::databasePath(folder.path());
    if (!Cls_Db_Manager().Build_Database(file, Startup::labelFolder(folder.path())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !seed()) {
        std::fprintf(stderr, "could not build the season file\n");
        return 1;
    }
    ZELAConnection::instance().setDataSource(file);

    QWidget host;
    host.resize(780, 520);
    host.show();
    FrmTeamMgmt* teams = nullptr;
    FrmCoachMgmt* coaches = nullptr;
    FrmRiderMgmt* riders = nullptr;
    auto search = [&](int by, const QString& text) {
        riders->findChild<QComboBox*>("LbSearchBy")->setCurrentIndex(by);
        riders->findChild<QLineEdit*>("TxtSearchFor")->setText(text);
        riders->findChild<QPushButton*>("CmdSearch")->click();
    };
    const QList<Step> steps = {
        {"Teams: open (300 teams listed)",
         [&] {
             delete teams;
             teams = new FrmTeamMgmt(&host);
             teams->show();
             teams->becameActive();
         }},
        {"Teams: refresh the list", [&] { teams->refreshList(); }},
        {"Coaches: open",
         [&] {
             delete coaches;
             coaches = new FrmCoachMgmt(&host);
             coaches->show();
             coaches->becameActive();
         }},
        {"Coaches: choose a team (list its coaches)",
         [&] {
             auto* box = coaches->findChild<QComboBox*>("CbTeam");
             box->setCurrentIndex(150);
             emit box->activated(150);
         }},
        {"Coaches: refresh with a team chosen", [&] { coaches->refresh(); }},
        {"Riders: open",
         [&] {
             delete riders;
             riders = new FrmRiderMgmt(&host);
             riders->show();
             riders->becameActive();
         }},
        {"Riders: search last name \"müller\"", [&] { search(0, "müller"); }},
        {"Riders: search rider number \"9\"", [&] { search(2, "9"); }},
        {"Riders: search team \"team 15\"", [&] { search(3, "team 15"); }},
        {"Riders: refresh on activation", [&] { riders->becameActive(); }},
        {"Rider form: open for edit (300 teams)",
         [&] {
             FrmRider* form = FrmRider::load();
             form->Initialize_edit("500");
             form->present();
         }},
        {"Coach list: read and lay out", [&] { RptCoachList().build(); }},
        {"Rider list: read and lay out",
         [&] { RptRiderList(RptRiderList::Kind::Complete).build(); }},
        {"Separated rider list: read and lay out",
         [&] { RptRiderList(RptRiderList::Kind::Separated).build(); }},
    };
    std::printf("%d teams, %d coaches, %d riders; %d runs each\n", Teams, 2 * Teams, Riders, runs);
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
        if (riders && QString(step.name).contains("search"))
            std::printf("%44s %d riders listed\n", "",
                        riders->findChild<QListWidget*>("LbResults")->count());
    }
    if (FrmRider* form = FrmRider::openForm())
        delete form;
    return 0;
}
