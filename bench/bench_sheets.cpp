// The program's own sheets over the largest season (300 teams, 999 riders, 4 rings, 3 meets):
// each read, laid out and written as a PDF as its preview's Save does. Prints the medians of
// the read and layout, of the PDF and of both (ms), the ratio to the floor, the pages, the
// file's size and its image objects. A sheet's floor is the PDF of its laid-out pages alone:
// for the rider list that costs what drawing the pages by hand does (bench_report).
// With a folder, the PDFs are kept there under the sheet's name; with a second folder (of an
// earlier build), each is compared with its namesake there, creation date left out. Run with
// QT_HASH_SEED=0 when comparing: Qt writes the fonts of a PDF in the order of a hash. The
// results sheets print the minute they were made, so compare two runs of one minute.
//   bench_sheets [runs] [folder for the PDFs] [folder to compare with]
#include "BenchSession.h"
#include "SheetPdf.h"

#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/SeasonPaths.h"
#include "meet/JudgesCardsSheet.h"
#include "meet/RingAssignmentsSheet.h"
#include "meet/SlotSheet.h"
#include "report/Report.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "roster/CoachListSheet.h"
#include "roster/RiderListSheet.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Entry {
    const char* name;
    std::function<std::unique_ptr<Report::Sheet>()> make;
};

ClassSheets::Request classRequest(int classNumber, const char* text) {
    return {{.meet = 2, .ring = 1, .classNumber = classNumber},
            QString("%1 - %2").arg(classNumber).arg(text),
            ClassSheets::Order::Sequential};
}

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(5);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    const QString keep = session.argument(2, {});
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    const QString labels = SeasonPaths::labelFolder(session.folder());
    const QString reference = session.argument(3, {});

    const QList<Entry> sheets = {
        {"CoachList", [] { return std::make_unique<CoachListSheet>(); }},
        {"RiderList",
         [] { return std::make_unique<RiderListSheet>(RiderListSheet::Kind::Complete); }},
        {"RiderListSeparated",
         [] { return std::make_unique<RiderListSheet>(RiderListSheet::Kind::Separated); }},
        {"RingAssignments", [] { return std::make_unique<RingAssignmentsSheet>(2, "7"); }},
        {"JudgesCards", [] { return std::make_unique<JudgesCardsSheet>(2, 4, "7"); }},
        {"SlotSheets", [&] { return std::make_unique<SlotSheet>(2, "7", labels); }},
        {"ClassSheet",
         [] { return std::make_unique<StandardClassSheet>(classRequest(15, "Cloverleaf Race")); }},
        {"RelayClassSheet",
         [] { return std::make_unique<RelayClassSheet>(classRequest(17, "Relay")); }},
        {"TeamStandings", [] { return std::make_unique<TeamStandingsSheet>(2); }},
        {"RiderResults", [] { return std::make_unique<RiderResultsSheet>(); }},
        {"OverallStandings", [] { return std::make_unique<OverallStandingsSheet>(); }},
    };

    std::printf("%d teams, %d riders, %d entries; %d runs each\n", counts.teams, counts.riders,
                counts.entries, runs);
    std::printf("%-20s %6s %11s %7s %9s %9s %7s %7s%s\n", "sheet", "pages", "read+layout", "PDF",
                "together", "x floor", "kB", "images",
                reference.isEmpty() ? "" : "  against the earlier PDF");
    bool ok = true;
    for (const Entry& entry : sheets) {
        QVector<double> layoutMs, pdfMs, totalMs;
        QByteArray pdf;
        int pages = 0;
        for (int i = 0; i < runs; ++i) {
            const std::unique_ptr<Report::Sheet> sheet = entry.make();
            QElapsedTimer timer;
            timer.start();
            const std::optional<Report::Document> doc = sheet->build();
            const double laidOut = timer.nsecsElapsed() / 1e6;
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QString error = sheet->error();
            if (doc)
                error = Report::writePdf(*doc, &buffer).message();
            if (!doc || !error.isEmpty()) {
                std::fprintf(stderr, "%s failed: %s\n", entry.name, qPrintable(error));
                ok = false;
                break;
            }
            totalMs << timer.nsecsElapsed() / 1e6;
            layoutMs << laidOut;
            pdfMs << totalMs.last() - laidOut;
            pages = doc->pageCount();
            pdf = buffer.data();
        }
        if (layoutMs.isEmpty())
            continue;
        QString against;
        if (!reference.isEmpty()) {
            QFile earlier(QDir(reference).filePath(QString(entry.name) + ".pdf"));
            against =
                !earlier.open(QIODevice::ReadOnly) ? "  none"
                : SheetPdf::maskCreationDate(earlier.readAll()) == SheetPdf::maskCreationDate(pdf)
                    ? "  the same bytes"
                    : "  DIFFERS";
        }
        std::printf("%-20s %6d %11.1f %7.1f %9.1f %8.2fx %7lld %7lld%s\n", entry.name, pages,
                    median(layoutMs), median(pdfMs), median(totalMs),
                    median(totalMs) / median(pdfMs), qint64(pdf.size() / 1024),
                    qint64(pdf.count("/Subtype /Image")), qPrintable(against));
        if (!keep.isEmpty()) {
            QFile file(QDir(keep).filePath(QString(entry.name) + ".pdf"));
            ok = file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && ok;
        }
    }
    return ok ? 0 : 1;
}
