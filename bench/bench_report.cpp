// A rider list (one team of 30 riders a page, a ruled grid on every row) of 50, 500 and 2,000
// pages laid out and painted into a PDF, against its floor: the same pages drawn by hand
// straight onto a QPdfWriter. Runs of the engine and of the floor alternate; prints the
// medians of the layout, the PDF, both together and the floor, and the ratio to the floor
// (the median of each run's ratio to the floor's run beside it, which the machine's other
// work disturbs least).
// Fails when the two PDFs differ anywhere but in their creation date.
//   bench_report [runs] [pages] [pdf path to keep]
#include "RiderListFloor.h"
#include "SheetPdf.h"

#include "report/Report.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace Report;

namespace {

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// One size: false when the engine's PDF is not the floor's.
bool measure(int teams, int runs, const QString& keep) {
    const RiderListFloor::Riders riders = RiderListFloor::riders(teams);
    const Definition definition = RiderListFloor::definition();
    const Data data = RiderListFloor::data(riders);

    QVector<double> layoutMs, pdfMs, totalMs, floorMs, ratios;
    QByteArray enginePdf, floorPdf;
    int pages = 0;
    // The first pair only loads the fonts and fills Qt's caches for both: it is not counted.
    for (int i = -1; i < runs; ++i) {
        {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QElapsedTimer timer;
            timer.start();
            const Document doc = layout(definition, data);
            const double laidOut = msSince(timer);
            if (const Db::Result written = writePdf(doc, &buffer); !written.ok) {
                std::fprintf(stderr, "PDF failed: %s\n", qPrintable(written.message()));
                return false;
            }
            const double total = msSince(timer);
            pages = doc.pageCount();
            enginePdf = buffer.data();
            if (i >= 0) {
                layoutMs << laidOut;
                pdfMs << total - laidOut;
                totalMs << total;
            }
        }
        {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QElapsedTimer timer;
            timer.start();
            if (!RiderListFloor::draw(riders, &buffer)) {
                std::fprintf(stderr, "the floor's PDF failed\n");
                return false;
            }
            const double drawn = msSince(timer);
            floorPdf = buffer.data();
            if (i >= 0) {
                floorMs << drawn;
                ratios << totalMs.last() / drawn;
            }
        }
    }
    if (!keep.isEmpty()) {
        QFile file(keep);
        if (!file.open(QIODevice::WriteOnly) || file.write(enginePdf) != enginePdf.size())
            std::fprintf(stderr, "could not keep %s\n", qPrintable(keep));
    }
    const bool same = SheetPdf::maskCreationDate(enginePdf) == SheetPdf::maskCreationDate(floorPdf);
    std::printf("%5d pages, %d runs: layout %6.1f ms, PDF %6.1f ms, together %6.1f ms, floor "
                "%6.1f ms (medians): %.2fx of the floor; file %lld kB, %s\n",
                pages, runs, median(layoutMs), median(pdfMs), median(totalMs), median(floorMs),
                median(ratios), qint64(enginePdf.size() / 1024),
                same ? "the same bytes as the floor" : "NOT the floor's bytes");
    std::fflush(stdout);
    return same;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QList<int> sizes =
        argc > 2 ? QList<int>{std::max(1, atoi(argv[2]))} : QList<int>{50, 500, 2000};
    const QString keep = argc > 3 ? QString(argv[3]) : QString();
    bool ok = true;
    for (int teams : sizes)
        ok = measure(teams, runs, keep) && ok;
    return ok ? 0 : 1;
}
