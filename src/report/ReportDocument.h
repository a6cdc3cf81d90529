#pragma once

#include "data/Db.h"
#include "report/ReportDefinition.h"
#include "report/ReportTable.h"

#include <QImage>
#include <QPageLayout>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

// A laid-out report: pages of positioned texts, lines and images in twips from the
// paper's top left corner. Tests read it directly; painting is a thin layer over it.
namespace Report {

struct TextItem {
    QString section;
    QString element;
    QString text; // one line of the box's text, page numbers resolved
    Font font;
    Align align = Align::Left;
    QRect box;      // the element's box on the paper
    double x = 0;   // left edge of the text itself
    double top = 0; // top of the line
    double baseline = 0;
    double width = 0;     // measured width of the text
    bool clipped = false; // the text reaches beyond its box and is cut at it
};

struct LineItem {
    QString section;
    QString element;
    QPoint from;
    QPoint to;
    int width = ThinRule;
    LineStyle style = LineStyle::Solid;
};

struct ImageItem {
    QString section;
    QString element;
    QRect rect;   // where it is drawn: the box's top left, the picture's own size, clipped
    QImage image; // already cut to `rect`
};

// Where a band stands on its page (its share of the page when it was split).
struct BandItem {
    QString section;
    int top = 0;
    int height = 0;
};

struct Page {
    QVector<BandItem> bands;
    QVector<TextItem> texts;
    QVector<LineItem> lines;
    QVector<ImageItem> images;

    // The page's texts in the order they were placed (band by band, element by element).
    QStringList textList() const;
    QStringList bandList() const;
    const TextItem* findText(const QString& text) const;
    const TextItem* findElement(const QString& element, int occurrence = 0) const;
};

struct Document {
    QString name;    // the definition's name
    QString caption; // the definition's caption
    QString title;   // the sheet's title, for file names
    QSize pageSize{LetterWidth, LetterHeight};
    Orientation orientation = Orientation::Portrait;
    QVector<Page> pages;
    // The same rows as a table, for sheets that are tables (saved as a spreadsheet).
    std::optional<Table> table;

    int pageCount() const { return int(pages.size()); }
    // Every text of every page joined by spaces, page after page.
    QString allText() const;
};

// --- output: the same document on any painter ---

// How a sheet left the preview: on paper or as one of the files it saves.
enum class Output { Print, Pdf, Xlsx, Csv };

// Paints one page. The painter's coordinates must be twips from the paper's corner (see
// paintScale); fonts are sized for the painter's device, so glyphs match the layout.
void paintPage(QPainter& painter, const Document& document, int pageIndex);
// Device pixels per twip for a device of `dpi`: the scale a caller sets before paintPage.
inline double paintScale(double dpi) {
    return dpi / 1440.0;
}

// The name a sheet titled `title` is suggested under, without its ending: what a file name
// cannot hold (/ \ : * ? " < > | and control characters) becomes "-", and neither end is a
// blank or a dot.
QString fileNameFor(const QString& title);

// Prints every page onto a printer already set up (Letter, the document's orientation, the
// whole paper) of `dpi` device pixels per inch.
bool print(const Document& document, QPagedPaintDevice& printer, double dpi);
QPageLayout::Orientation pageOrientation(const Document& document);

// Writes the document as a PDF (US Letter). The file is replaced only when the whole
// document was written; not ok with the reason when it fails.
[[nodiscard]] Db::Result writePdf(const Document& document, const QString& path);
[[nodiscard]] Db::Result writePdf(const Document& document, QIODevice* device);

// One page as a picture at `dpi` on white paper.
QImage renderPage(const Document& document, int pageIndex, double dpi = 96);

} // namespace Report
