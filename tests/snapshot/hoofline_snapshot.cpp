// Writes what the program shows for one fixed season into a folder, so two builds can be
// compared file by file (tools/compare-snapshots.sh): every sheet as its laid-out document,
// every results page as HTML, every screen and window as its controls and as a picture.
//   hoofline_snapshot FOLDER
#include "SnapshotDump.h"
#include "SnapshotSeason.h"
#include "SnapshotWindows.h"

#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/Globals.h"
#include "data/SeasonPaths.h"
#include "meet/JudgesCardsSheet.h"
#include "meet/RingAssignmentsSheet.h"
#include "meet/SlotSheet.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "roster/CoachListSheet.h"
#include "roster/RiderListSheet.h"
#include "web/QrCode.h"
#include "web/ResultsPages.h"
#include "web/ResultsSignSheet.h"
#include "web/ResultsSite.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

// A sheet that cannot be built still leaves its .txt file, holding the sheet's error, so a failure
// shows up as changed content in the comparison instead of stopping the run. The sheet is taken as
// an rvalue because the callers pass temporaries that are built here once and then dropped.
void writeSheet(const QDir& out, const QString& name, Report::Sheet&& sheet) {
    const std::optional<Report::Document> doc = sheet.build();
    if (!doc)
        SnapshotDump::writeText(out, "sheets/" + name + ".txt", {"not built: " + sheet.error()});
    else
        SnapshotDump::writeText(out, "sheets/" + name + ".txt", SnapshotDump::document(*doc));
}

ClassSheets::Request request(const ClassInRing& key, ClassSheets::Order order) {
    const QString name = TestFixture::value("SELECT ClassName FROM TblClass WHERE ClassNumber = ?",
                                            {key.classNumber})
                             .toString();
    return {key, QString("%1 - %2").arg(key.classNumber).arg(name), order};
}

// The sign of the results board at a fixed address, as Show Day prints it, with and without
// the Wi-Fi's name.
void writeSigns(const QDir& out) {
    const QString address = "http://192.168.1.20:8080/";
    // The folder and the picture in it are deleted when this function returns. Both signs are
    // given only the picture's path, and writeSheet builds each of them before it returns, so the
    // file is still there when they need it.
    QTemporaryDir folder;
    const QString picture = folder.filePath("ResultsQrCode.png");
    const QImage code = QrCode::imageOfSize(address, ResultsSignSheet::CodePixels);
    // QImage::save also returns false for a null image, so a code that could not be drawn and a
    // picture that could not be written both end here. One text file then takes the place of both
    // signs.
    if (!folder.isValid() || !code.save(picture, "PNG")) {
        SnapshotDump::writeText(out, "sheets/results-sign.txt",
                                {"no picture of the code: " + QrCode::problem()});
        return;
    }
    const QString district = Global::districtNumber;
    writeSheet(out, "results-sign-wifi",
               ResultsSignSheet({district, "Showground Guest", address, picture}));
    writeSheet(out, "results-sign-no-wifi", ResultsSignSheet({district, "", address, picture}));
}

void writeSheets(const QDir& out) {
    using Order = ClassSheets::Order;
    // The globals are read at the time of the call, so this must run after main has made the
    // season.
    const QString district = Global::districtNumber;
    const QString labels = SeasonPaths::labelFolder(Global::appFolder);
    writeSheet(out, "coach-list", CoachListSheet());
    writeSheet(out, "rider-list-complete", RiderListSheet(RiderListSheet::Kind::Complete));
    writeSheet(out, "rider-list-separated", RiderListSheet(RiderListSheet::Kind::Separated));
    for (int meet : {1, 2}) {
        const QString m = QString::number(meet);
        writeSheet(out, "ring-assignments-meet" + m, RingAssignmentsSheet(meet, district));
        writeSheet(out, "slot-sheets-meet" + m, SlotSheet(meet, district, labels));
        writeSheet(out, "judges-cards-meet" + m, JudgesCardsSheet(meet, 3, district));
    }
    writeSheet(out, "slot-sheets-meet1-oakwood", SlotSheet(1, district, labels, "Oakwood"));
    writeSheet(
        out, "class-sheet-meet1-ring1-class1",
        StandardClassSheet(request({.meet = 1, .ring = 1, .classNumber = 1}, Order::Sequential)));
    writeSheet(
        out, "class-sheet-meet1-ring2-class7",
        StandardClassSheet(request({.meet = 1, .ring = 2, .classNumber = 7}, Order::Sequential)));
    writeSheet(
        out, "class-sheet-meet1-ring1-class15-random",
        StandardClassSheet(request({.meet = 1, .ring = 1, .classNumber = 15}, Order::Random)));
    writeSheet(
        out, "class-sheet-meet2-ring1-class1",
        StandardClassSheet(request({.meet = 2, .ring = 1, .classNumber = 1}, Order::Sequential)));
    writeSheet(
        out, "class-sheet-meet2-ring3-class5-empty",
        StandardClassSheet(request({.meet = 2, .ring = 3, .classNumber = 5}, Order::Sequential)));
    writeSheet(
        out, "relay-sheet-meet1-ring1",
        RelayClassSheet(request({.meet = 1, .ring = 1, .classNumber = 17}, Order::Sequential)));
    writeSheet(out, "relay-sheet-meet2-ring2",
               RelayClassSheet(request({.meet = 2, .ring = 2, .classNumber = 17}, Order::Random)));
    for (int meet : {1, 2, 3})
        writeSheet(out, QString("team-standings-meet%1").arg(meet), TeamStandingsSheet(meet));
    writeSheet(out, "rider-results", RiderResultsSheet());
    writeSheet(out, "overall-standings", OverallStandingsSheet());
    writeSigns(out);
}

void writePages(const QDir& out) {
    for (bool names : {false, true}) {
        // Both rounds start from the program's current options and override just two of them:
        // whether riders are named, and the time the pages say they were made. That time is the
        // season's fixed moment, since the real clock would make the pages differ between runs.
        ResultsPages::Options options = ResultsSite::currentOptions();
        options.riderNames = names;
        options.made = SnapshotSeason::moment().toLocalTime();
        const ResultsPages::Rendered site = ResultsPages::render(options);
        const QString folder = names ? "pages/with-names" : "pages/numbers-only";
        // A failed rendering is written down as failed.txt and the loop goes on, so the other
        // variant still gets its pages.
        if (!site.ok()) {
            SnapshotDump::writeText(out, folder + "/failed.txt", {site.error});
            continue;
        }
        QStringList paths = site.pages->pages.keys();
        // Sorting makes the order of writing the same in each run, whatever order keys() gives.
        paths.sort();
        SnapshotDump::writeText(out, folder + "/made.txt", {site.pages->made});
        // Folder and key are joined with no separator, so a key has to bring its own leading
        // slash: "/a.html" lands in pages/numbers-only/a.html.
        for (const QString& path : paths)
            SnapshotDump::writeBytes(out, folder + path, site.pages->pages[path].body);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // The environment has to be set before the QApplication exists, because Qt picks its platform
    // plugin while constructing it. With TZ at UTC, and tzset making the C library read it again,
    // the toLocalTime in writePages gives the same hour on any machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QApplication app(argc, argv);
    // Windows are opened and closed one after another during the walk, and closing the last
    // visible one must not ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setCursorFlashTime(0); // a text cursor that never blinks grabs alike
    if (argc != 2) {
        std::fprintf(stderr, "usage: hoofline_snapshot FOLDER\n");
        // Exit codes: 2 for wrong usage, 1 for a folder that cannot be made or an exception, 0
        // otherwise. A sheet or page set that failed is recorded in its own file and still ends in
        // 0.
        return 2;
    }
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    // mkpath also succeeds for a folder that exists already. Nothing is emptied here, so files of
    // an earlier run stay unless this run writes the same names.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    try {
        SnapshotSeason season;
        // The dump is told the season's folder before anything is written. Sheets and pages come
        // before the windows, so nothing the walk through the forms does to the season can reach
        // them.
        SnapshotDump::setSeasonFolder(season.folder());
        writeSheets(out);
        writePages(out);
        SnapshotWindows(out).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hoofline_snapshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
