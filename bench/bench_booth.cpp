// The class sheets and the placings over the largest season: 300 teams, 999 riders, four
// rings, every class at its team limit (about 51,000 entries) and 1,632 placings. Prints the
// median and the slowest of each step in milliseconds.
//   bench_booth [runs] [folder for the sheets as PDF]
#include "BenchSession.h"
#include "StepTimer.h"

#include "app/Startup.h"
#include "booth/ClassSheets.h"
#include "booth/ClassSheetsScreen.h"
#include "booth/PlacingsForm.h"
#include "booth/PlacingsScreen.h"
#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/Db.h"
#include "report/Report.h"

#include <QComboBox>
#include <QDir>
#include <cstdio>

namespace {

// Fills a sheet request for one class of meet 2, ring 1. The class name comes out of TblClass by a
// query, so a season must be open before the call; runBenchmark asks for its three requests only
// once openSeason has succeeded.
ClassSheets::Request request(int classNumber, ClassSheets::Order order) {
    const QString name =
        BenchSession::value("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber})
            .toString();
    // The title for class 15 reads "15 - " and then the class name. The name is put in last, so a
    // percent sign with a digit inside it is not taken for a place marker.
    return {{.meet = 2, .ring = 1, .classNumber = classNumber},
            QString("%1 - %2").arg(classNumber).arg(name),
            order};
}

} // namespace

// Opens the season, builds the requests and the list of steps, then times the steps in the order
// they stand in. Returns 1 when the season does not open.
static int runBenchmark(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    Startup::connectReportPreviews();

    const ClassSheets::Request standard = request(15, ClassSheets::Order::Sequential);
    const ClassSheets::Request shuffled = request(15, ClassSheets::Order::Random);
    const ClassSheets::Request relay = request(17, ClassSheets::Order::Sequential);
    const QString pdfFolder = session.argument(2, session.folder());
    // Filled by the first step and kept from its last run. The step that writes the class sheet as
    // PDF and the rider count at the end both read it, so the layout step has to stay ahead of
    // them.
    Report::Document standardSheet;

    QWidget host;
    host.resize(780, 520);
    host.show();
    ClassSheetsScreen* sheets = nullptr;
    PlacingsScreen* picker = nullptr;
    // The steps hold the locals above by reference and hand results on through them, so those
    // locals must outlive the timing loop.
    const QList<StepTimer::Step> steps = {
        {"Class sheet: read and lay out (rider-number order)",
         [&] { standardSheet = *StandardClassSheet(standard).build(); }},
        {"Class sheet: read and lay out (random order)",
         [&] { StandardClassSheet(shuffled).build(); }},
        {"Relay sheet: read and lay out", [&] { RelayClassSheet(relay).build(); }},
        {"Class sheet: preview", [&] { ClassSheets::preview(standard); }},
        {"Class sheet: preview again in random order", [&] { ClassSheets::preview(shuffled); }},
        {"Relay sheet: preview", [&] { ClassSheets::preview(relay); }},
        {"Class sheet: write as PDF",
         [&] {
             // Only the writing is timed here, as the document was laid out by the first step. A
             // failure is reported and the runs go on.
             if (!Report::writePdf(standardSheet, QDir(pdfFolder).filePath("RptClassEntries.pdf"))
                      .ok)
                 std::fprintf(stderr, "the class sheet's PDF failed\n");
         }},
        {"Relay sheet: lay out and write as PDF",
         [&] {
             // Unlike the step before, this one builds its sheet inside the timed action, so the
             // two PDF figures do not measure the same work.
             if (!Report::writePdf(*RelayClassSheet(relay).build(),
                                   QDir(pdfFolder).filePath("RptClassEntries17.pdf"))
                      .ok)
                 std::fprintf(stderr, "the relay sheet's PDF failed\n");
         }},
        {"Class sheets screen: open",
         [&] {
             // The screen of the run before is deleted within the timed action. In the first run
             // the pointer is null, which delete ignores.
             delete sheets;
             sheets = new ClassSheetsScreen(&host);
             sheets->setMeet(2);
             sheets->show();
         }},
        {"Placings picker: open",
         [&] {
             delete picker;
             picker = new PlacingsScreen(&host);
             picker->setMeet(2);
             picker->show();
         }},
        {"Placings form: open (class 15, ring 1)",
         [&] {
             // Making, presenting and deleting the form all count towards the time, and no form is
             // left over for the next run.
             auto* form = new PlacingsForm({.meet = 2, .ring = 1, .classNumber = 15});
             form->present();
             delete form;
         }},
        {"Placings form: open (relay, ring 1)",
         [&] {
             auto* form = new PlacingsForm({.meet = 2, .ring = 1, .classNumber = 17});
             form->present();
             delete form;
         }},
        {"Placings: replace eight places",
         [&] {
             // Loading the class is part of the timed work, since the picks are taken from the
             // riders it offers.
             const ClassPlacings::Loaded loaded =
                 ClassPlacings::load({.meet = 2, .ring = 1, .classNumber = 15});
             ClassPlacings::Picks picks;
             // Stops at whichever ends first, the places or the eligible riders. With five
             // eligible riders only picks 0 to 4 are set and the others keep their initial value.
             for (int i = 0; i < ClassPlacings::Places && i < loaded.offer.eligible.size(); ++i)
                 picks[i] = loaded.offer.eligible[i].riderNumber;
             const Db::Result saved =
                 ClassPlacings::save({.meet = 2, .ring = 1, .classNumber = 15}, picks);
             // A refused save ends the benchmark with its message, because its time would not be
             // that of a save.
             StepTimer::require(saved.ok, "the placings could not be saved: " + saved.message());
         }},
    };
    std::printf("%d teams, %d riders, %d entries, %d pairings, %d placings; %d runs each\n",
                counts.teams, counts.riders, counts.entries, counts.pairings, counts.placings,
                runs);
    const StepTimer timer(runs, 52);
    for (const StepTimer::Step& step : steps)
        timer.time(step);
    int riders = 0;
    // Each text whose element is TxtRiderNumber adds one, as the comparison gives 1 or 0: two
    // pages with 30 and 12 such texts make 42.
    for (const Report::Page& page : standardSheet.pages)
        for (const Report::TextItem& t : page.texts)
            riders += t.element == "TxtRiderNumber";
    std::printf(
        "class sheet: %d riders on %d pages; eligible for the relay in ring 1: %d\n", riders,
        standardSheet.pageCount(),
        int(ClassPlacings::load({.meet = 2, .ring = 1, .classNumber = 17}).offer.eligible.size()));
    return 0;
}

// The work sits in a function of its own so that a failed requirement inside it can end the run
// through stopOnFailure.
int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] { return runBenchmark(argc, argv); });
}
