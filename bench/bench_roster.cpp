// The roster screens over a full district: 300 teams with two coaches each and 999 riders
// (rider numbers 1 to 999). Opens each screen, refreshes its list, runs searches and lays
// out the printed lists; prints the median and the slowest of each step in milliseconds.
//   bench_roster [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"
#include "results/report/Report.h"
#include "roster/FrmCoachMgmt.h"
#include "roster/FrmRider.h"
#include "roster/FrmRiderMgmt.h"
#include "roster/FrmTeamMgmt.h"
#include "roster/RptCoachList.h"
#include "roster/RptRiderList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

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

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    if (!session.openSeason(seed))
        return 1;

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
    const QList<StepTimer::Step> steps = {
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
    const StepTimer timer(runs, 44);
    for (const StepTimer::Step& step : steps) {
        timer.time(step);
        if (riders && step.name.contains("search"))
            std::printf("%44s %d riders listed\n", "",
                        riders->findChild<QListWidget*>("LbResults")->count());
    }
    if (FrmRider* form = FrmRider::openForm())
        delete form;
    return 0;
}
