// The roster screens over a full district: 300 teams with two coaches each and 999 riders
// (rider numbers 1 to 999). Opens each screen, refreshes its list, runs searches and lays
// out the printed lists; prints the median and the slowest of each step in milliseconds.
//   bench_roster [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"
#include "report/Report.h"
#include "roster/CoachListSheet.h"
#include "roster/CoachesScreen.h"
#include "roster/RiderForm.h"
#include "roster/RiderListSheet.h"
#include "roster/RidersScreen.h"
#include "roster/TeamsScreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

namespace {

constexpr int Teams = 300;
constexpr int Riders = 999;

bool seedRows() {
    {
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
    }
}

bool seed() {
    return Db::inTransaction([] {
               return seedRows() ? Db::success() : Db::failure("The season was not seeded.");
           })
        .ok;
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
    TeamsScreen* teams = nullptr;
    CoachesScreen* coaches = nullptr;
    RidersScreen* riders = nullptr;
    auto search = [&](int by, const QString& text) {
        riders->findChild<QComboBox*>("LbSearchBy")->setCurrentIndex(by);
        riders->findChild<QLineEdit*>("TxtSearchFor")->setText(text);
        riders->findChild<QPushButton*>("CmdSearch")->click();
    };
    const QList<StepTimer::Step> steps = {
        {"Teams: open (300 teams listed)",
         [&] {
             delete teams;
             teams = new TeamsScreen(&host);
             teams->show();
             teams->becameActive();
         }},
        {"Teams: refresh the list", [&] { teams->refreshList(); }},
        {"Coaches: open",
         [&] {
             delete coaches;
             coaches = new CoachesScreen(&host);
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
             riders = new RidersScreen(&host);
             riders->show();
             riders->becameActive();
         }},
        {"Riders: search last name \"müller\"", [&] { search(0, "müller"); }},
        {"Riders: search rider number \"9\"", [&] { search(2, "9"); }},
        {"Riders: search team \"team 15\"", [&] { search(3, "team 15"); }},
        {"Riders: refresh on activation", [&] { riders->becameActive(); }},
        {"Rider form: open for edit (300 teams)",
         [&] {
             const RiderForm::Stored stored = RiderForm::read("500");
             if (stored.rider)
                 RiderForm::open(*stored.rider)->present();
         }},
        {"Coach list: read and lay out", [&] { CoachListSheet().build(); }},
        {"Rider list: read and lay out",
         [&] { RiderListSheet(RiderListSheet::Kind::Complete).build(); }},
        {"Separated rider list: read and lay out",
         [&] { RiderListSheet(RiderListSheet::Kind::Separated).build(); }},
    };
    std::printf("%d teams, %d coaches, %d riders; %d runs each\n", Teams, 2 * Teams, Riders, runs);
    const StepTimer timer(runs, 44);
    for (const StepTimer::Step& step : steps) {
        timer.time(step);
        if (riders && step.name.contains("search"))
            std::printf("%44s %d riders listed\n", "",
                        riders->findChild<QListWidget*>("LbResults")->count());
    }
    if (RiderForm* form = RiderForm::current())
        delete form;
    return 0;
}
