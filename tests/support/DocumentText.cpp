/*
 * Turns a laid-out report into plain string lists, so that a test can compare a whole result in
 * one step. The readers walk pages and items in their stored order, so a changed order counts as a
 * difference. Most keep the text of items that pass one test, such as section, element or the
 * clipped flag. The layout dump instead writes the geometry, fonts and styles as well, with small
 * helpers to format boxes and fonts. Nothing is kept between calls.
 */
#include "DocumentText.h"

#include <QCryptographicHash>

namespace DocumentText {

// Section names must match exactly, case included. A section that placed nothing gives an empty
// list, the same as an unknown name.
QStringList ofSection(const Report::Page& page, const QString& section) {
    QStringList out;
    for (const Report::TextItem& t : page.texts)
        if (t.section == section)
            out << t.text;
    return out;
}

QStringList ofElement(const Report::Document& doc, const QString& element) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        for (const Report::TextItem& t : page.texts)
            if (t.element == element)
                out << t.text;
    return out;
}

QStringList all(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        out += page.textList();
    return out;
}

// Goes by the flag stored on the item and measures nothing itself.
QStringList clipped(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        for (const Report::TextItem& t : page.texts)
            if (t.clipped)
                out << t.text;
    return out;
}

namespace {

QString boxText(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The two flags are printed as digits without a space: Arial at 10 points, bold but not italic,
// gives "Arial 10 10".
QString fontText(const Report::Font& f) {
    return QString("%1 %2 %3%4").arg(f.family).arg(f.points).arg(f.bold).arg(f.italic);
}

} // namespace

// Bands, texts, lines and images follow in that fixed order under their page's heading. The
// leaveOut filter is applied to text items.
QStringList layout(const Report::Document& doc, const QString& leaveOut) {
    QStringList out{QString("document %1 \"%2\" %3x%4 %5 %6 pages")
                        .arg(doc.name, doc.caption)
                        .arg(doc.pageSize.width())
                        .arg(doc.pageSize.height())
                        .arg(int(doc.orientation))
                        .arg(doc.pageCount())};
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Report::Page& page = doc.pages[p];
        out << QString("page %1").arg(p + 1);
        for (const Report::BandItem& b : page.bands)
            out << QString("band %1 %2 %3").arg(b.section).arg(b.top).arg(b.height);
        for (const Report::TextItem& t : page.texts)
            if (t.element != leaveOut || leaveOut.isEmpty())
                out << QString("text %1.%2 \"%3\" %4 %5 %6 %7 %8 %9 %10 %11")
                           .arg(t.section, t.element, t.text, fontText(t.font))
                           .arg(int(t.align))
                           .arg(boxText(t.box))
                           .arg(t.x)
                           .arg(t.top)
                           .arg(t.baseline)
                           .arg(t.width)
                           .arg(t.clipped);
        for (const Report::LineItem& l : page.lines)
            out << QString("line %1.%2 %3,%4 %5,%6 %7 %8")
                       .arg(l.section, l.element)
                       .arg(l.from.x())
                       .arg(l.from.y())
                       .arg(l.to.x())
                       .arg(l.to.y())
                       .arg(l.width)
                       .arg(int(l.style));
        for (const Report::ImageItem& i : page.images) {
            // The raw pixel bytes are hashed, so a changed pixel changes the line while the line
            // stays short enough to read in a failure message.
            const QByteArray bits(reinterpret_cast<const char*>(i.image.constBits()),
                                  int(i.image.sizeInBytes()));
            out << QString("image %1.%2 %3 %4")
                       .arg(i.section, i.element, boxText(i.rect))
                       .arg(QString(
                           QCryptographicHash::hash(bits, QCryptographicHash::Sha1).toHex()));
        }
    }
    return out;
}

// The footer is told by its section name, not by its position on the page.
QStringList aboveFooter(const Report::Page& page) {
    QStringList out;
    for (const Report::TextItem& t : page.texts)
        if (t.section != "PageFooter")
            out << t.text;
    return out;
}

} // namespace DocumentText
