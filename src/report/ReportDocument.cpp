/*
 * Draws an already laid-out document on paper, into a PDF or into an image. The multi-page routes
 * open a painter on their device and ask it for a new page between pages; the image route paints a
 * single page. Both scale the painter to twips before the page painting, which relies on that and
 * draws pictures first, then lines, then texts on top. Small helpers search a page's texts and
 * turn a title into a file name.
 */
#include "report/ReportDocument.h"

#include "report/ReportLayout.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace Report {

QStringList Page::textList() const {
    QStringList out;
    for (const TextItem& t : texts)
        out << t.text;
    return out;
}

QStringList Page::bandList() const {
    QStringList out;
    for (const BandItem& b : bands)
        out << b.section;
    return out;
}

const TextItem* Page::findText(const QString& text) const {
    for (const TextItem& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// The decrement runs only when the element matches, so `occurrence` counts matches: 0 is the
// first, 2 the third. A text broken into lines has one item per line, and each counts.
const TextItem* Page::findElement(const QString& element, int occurrence) const {
    for (const TextItem& t : texts)
        if (t.element.compare(element, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return &t;
    return nullptr;
}

QString Document::allText() const {
    QStringList out;
    for (const Page& p : pages)
        out << p.textList().join(' ');
    return out.join(' ');
}

void paintPage(QPainter& painter, const Document& document, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return;
    const Page& page = document.pages[pageIndex];
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 1440;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    for (const ImageItem& i : page.images) {
        painter.save();
        // The image holds whole pixels of 15 twips and can be a little larger than the rect: 100
        // twips need 7 pixels, drawn 105 wide, and the clip removes the last 5.
        painter.setClipRect(i.rect, Qt::IntersectClip);
        painter.drawImage(
            QRectF(i.rect.topLeft(), QSizeF(i.image.width() * 15.0, i.image.height() * 15.0)),
            i.image);
        painter.restore();
    }
    for (const LineItem& l : page.lines) {
        QPen pen(Qt::black);
        // The width is in twips and must follow the painter's scale; a cosmetic pen would keep it
        // in device pixels.
        pen.setCosmetic(false);
        pen.setWidthF(l.width);
        pen.setStyle(l.style == LineStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
        pen.setCapStyle(l.style == LineStyle::Dashed ? Qt::FlatCap : Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(l.from, l.to);
    }
    painter.setPen(Qt::black);
    const Font* current = nullptr;
    for (const TextItem& t : page.texts) {
        // Set before the clipped branch saves the painter: set inside it, the font would be lost
        // at restore() while `current` still named it.
        if (!current || !(*current == t.font)) {
            painter.setFont(qtFont(t.font, dpi));
            current = &t.font;
        }
        if (t.clipped) {
            painter.save();
            painter.setClipRect(t.box, Qt::IntersectClip);
            painter.drawText(QPointF(t.x, t.baseline), t.text);
            painter.restore();
        } else {
            painter.drawText(QPointF(t.x, t.baseline), t.text);
        }
    }
    painter.restore();
}

QPageLayout::Orientation pageOrientation(const Document& d) {
    return d.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

namespace {

void paintAll(QPainter& painter, const Document& document, QPagedPaintDevice& device, double dpi) {
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(paintScale(dpi), paintScale(dpi));
        paintPage(painter, document, i);
        painter.restore();
    }
}

} // namespace

bool print(const Document& document, QPagedPaintDevice& printer, double dpi) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintAll(painter, document, printer, dpi);
    return painter.end();
}

Db::Result writePdf(const Document& document, QIODevice* device) {
    QPdfWriter writer(device);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(pageOrientation(document));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 1440 dpi a device unit is a twip, so the scale becomes 1.
    writer.setResolution(1440);
    writer.setTitle(document.caption);
    writer.setCreator(QStringLiteral("Hoofline"));
    QPainter painter;
    if (!painter.begin(&writer))
        return Db::failure(QStringLiteral("The PDF could not be started."));
    paintAll(painter, document, writer, writer.resolution());
    if (!painter.end())
        return Db::failure(QStringLiteral("The PDF could not be finished."));
    return Db::success();
}

Db::Result writePdf(const Document& document, const QString& path) {
    // QSaveFile writes to a temporary file; until commit() an existing file at `path` stays as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Db::failure(file.errorString());
    if (const Db::Result written = writePdf(document, &file); !written.ok) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Db::failure(file.errorString());
    return Db::success();
}

QImage renderPage(const Document& document, int pageIndex, double dpi) {
    const QSize size(int(document.pageSize.width() * dpi / 1440.0 + 0.5),
                     int(document.pageSize.height() * dpi / 1440.0 + 0.5));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // paintPage sizes fonts by the device's dpi, so the image must report the dpi it is scaled
    // for; 96 dpi gives 3780 dots per metre.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QPainter painter(&image);
    painter.scale(paintScale(dpi), paintScale(dpi));
    paintPage(painter, document, pageIndex);
    painter.end();
    return image;
}

QString fileNameFor(const QString& title) {
    QString name;
    for (QChar ch : title)
        name +=
            (ch.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(ch))
                ? QChar('-')
                : ch;
    // Trimming repeats because one removal can bare another: "Q1: 3/4. " becomes "Q1- 3-4".
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == '.'))
        name.chop(1);
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == '.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

} // namespace Report
