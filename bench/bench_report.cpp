// A rider list of 500 pages (one team per page, a ruled grid on every row) laid out and
// painted into a PDF. Prints the median of the layout, the PDF and both together.
//   bench_report [runs] [pdf path to keep]
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Report;

namespace {

constexpr int Teams = 500;
constexpr int RidersPerTeam = 30;

Definition riderList() {
    const Font title = Font::bolded("Times New Roman", 14.25);
    const Font heading = Font::boldItalic("Times New Roman", 12);
    const Font body = Font::regular("Times New Roman", 12);
    Definition d("RptRiderList");
    d.setWidth(9360).setMargins(1440, 1440, 1440, 1440).setDefaultFont(body);
    d.pageHeader("PageHeader", 500)
        .label("LblHead", {0, 0, 9360, 0}, "Rider's List", title, Align::Centre)
        .hline("LnHead", 0, 9360, 420);
    d.groupHeader("RiderListReports_Grouping_Header", 800, 0)
        .label("LblTeam", {0, 0, 800, 0}, "Team:", title)
        .field("TxtDivision", {900, 0, 300, 0}, "Division", title)
        .label("LblDash", {1250, 0, 200, 0}, "-", title)
        .field("TxtTeamName", {1500, 0, 5000, 0}, "TeamName", title)
        .label("LblRider", {0, 450, 1400, 0}, "Rider #:", heading)
        .label("LblFirst", {1500, 450, 2000, 0}, "FirstName:", heading)
        .label("LblLast", {4000, 450, 2000, 0}, "LastName:", heading)
        .hline("LnColumns", 0, 9360, 760);
    d.detail("RiderListReports_Detail", 330)
        .field("TxtRiderNumber", {0, 0, 1400, 0}, "RiderNumber", body, Align::Centre)
        .field("TxtFirstName", {1500, 0, 2400, 0}, "FirstName")
        .field("TxtLastName", {4000, 0, 2400, 0}, "LastName")
        .vrule("LnA", 1450)
        .vrule("LnB", 3950)
        .hline("LnRow", 0, 9360, 315);
    d.groupFooter("RiderListReports_Grouping_Footer", 200, 0)
        .hline("LnTeam", 0, 9360, 100)
        .setPageBreakAfter();
    d.pageFooter("PageFooter", 300)
        .label("LblPage", {5000, 0, 4360, 0}, "Page %p of %P",
               Font::bolded("Times New Roman", 8.25), Align::Right);
    return d;
}

Data riders() {
    RecordSet rs({"Division", "TeamName", "RiderNumber", "FirstName", "LastName"});
    for (int t = 0; t < Teams; ++t)
        for (int r = 0; r < RidersPerTeam; ++r)
            rs.addRow({QString(QChar('A' + t % 4)), QString("Team number %1").arg(t + 1),
                       QString::number(r + 1), QString("Firstname%1").arg(r),
                       QString("Lastname of rider %1").arg(t * RidersPerTeam + r)});
    return Data::grouped(rs.rows(), {"Division", "TeamName"});
}

qint64 median(QVector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = argc > 2 ? QString(argv[2]) : dir.filePath("bench.pdf");
    const Definition definition = riderList();
    const Data data = riders();

    QVector<qint64> layoutMs, pdfMs, totalMs;
    int pages = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Document doc = layout(definition, data);
        const qint64 laidOut = timer.elapsed();
        QString error;
        if (!writePdf(doc, path, &error)) {
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
            return 1;
        }
        const qint64 total = timer.elapsed();
        pages = doc.pageCount();
        layoutMs << laidOut;
        pdfMs << total - laidOut;
        totalMs << total;
    }
    std::printf("%d pages, %d runs: layout %lld ms, PDF %lld ms, together %lld ms (median); "
                "file %lld kB\n",
                pages, runs, median(layoutMs), median(pdfMs), median(totalMs),
                QFileInfo(path).size() / 1024);
    return 0;
}
