// The roster screens over the yardstick season (LargeSeason: 300 teams with two coaches each
// and 999 riders). Opens each screen, refreshes its list, runs searches and lays out the
// printed lists; prints the median and the slowest of each step in milliseconds, and the
// rider list's against its floor: the same rows read and shown in a bare list.
//   bench_roster [runs]
#include "BenchSession.h"
#include "StepTimer.h"

#include "data/Db.h"
#include "data/RosterText.h"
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
#include <QSqlQuery>
#include <cstdio>
#include <memory>

namespace {

// The floor of the rider list: the same rows read straight through QSqlQuery, matched with a
// plain case-blind contains and shown in a bare list, one addItems, as the same texts.
void fillBare(QListWidget* bare, int by, const QString& text) {
    QSqlQuery q(Db::main());
    q.exec("SELECT TblPerson.LastName, TblPerson.FirstName, TblPerson.RiderNumber, "
           "TblTeam.TeamName FROM TblPerson INNER JOIN TblTeam "
           "ON TblPerson.TeamCode = TblTeam.TeamCode");
    QStringList texts;
    while (q.next())
        if (q.value(by).toString().contains(text, Qt::CaseInsensitive))
            texts << RosterText::riderItem(q.value(2).toString(), q.value(0).toString(),
                                           q.value(1).toString(), q.value(3).toString());
    bare->clear();
    bare->addItems(texts);
}

QStringList listed(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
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
    // The floor's bare list stands where the riders' list does, at its size.
    std::unique_ptr<QWidget> bareScreen;
    QListWidget* bare = nullptr;
    auto openBare = [&] {
        bareScreen = std::make_unique<QWidget>(&host);
        bareScreen->setGeometry(riders->geometry());
        bare = new QListWidget(bareScreen.get());
        bare->setGeometry(riders->findChild<QListWidget*>("LbResults")->geometry());
        bareScreen->show();
        fillBare(bare, 0, "");
    };
    auto floor = [&](int by, const QString& text) {
        return StepTimer::Step{"  floor: the same rows read into a bare list",
                               [&, by, text] { fillBare(bare, by, text); }};
    };
    // Each search, as it is timed, against its floor; the riders listed must be the same.
    struct Search {
        QString name;
        int by;
        QString text;
    };
    const QList<Search> searches = {{"Riders: search last name \"müller\"", 0, "müller"},
                                    {"Riders: search rider number \"9\"", 2, "9"},
                                    {"Riders: search team \"team 15\"", 3, "team 15"}};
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
    std::printf("%d teams, %d coaches, %d riders; %d runs each\n", counts.teams, 2 * counts.teams,
                counts.riders, runs);
    const StepTimer timer(runs, 46);
    for (const StepTimer::Step& step : steps) {
        if (!step.name.startsWith("Riders: open")) {
            timer.time(step);
            continue;
        }
        if (!riders)
            step.run();
        openBare();
        timer.time(step, {"  floor: a bare list of every rider, shown", [&] { openBare(); }});
        for (const Search& s : searches) {
            timer.time({s.name, [&] { search(s.by, s.text); }}, floor(s.by, s.text));
            const QListWidget* shown = riders->findChild<QListWidget*>("LbResults");
            std::printf("%46s %d riders listed\n", "", int(shown->count()));
            if (listed(shown) != listed(bare)) {
                std::fprintf(stderr, "%s: the riders listed differ from the floor's\n",
                             qPrintable(s.name));
                return 1;
            }
        }
    }
    if (RiderForm* form = RiderForm::current())
        delete form;
    return 0;
}
