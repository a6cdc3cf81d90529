/*
 * Turns a report definition and a tree of data rows into pages of items positioned in twips. The
 * tree is walked depth first; each visible group or detail section becomes a band with positions
 * of its own, which then goes onto the current page, moves to the next or is split. Requested page
 * breaks are held back until something visible follows. Page header and footer are built once,
 * before the first page, because their heights limit the room for the body. Page number labels are
 * filled in last, when the page count is final. Texts are measured at 1440 dpi, and definition and
 * data that do not match end in a thrown NameError.
 */
#include "report/ReportLayout.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace Report {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw NameError(message.toStdString());
}

// The cheap members first: most fonts of a sheet share their family.
bool sameFont(const Font& a, const Font& b) {
    return a.points == b.points && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

bool hasPageNumbers(const QString& text) {
    return text.contains("%p") || text.contains("%P");
}

QString resolvePageNumbers(QString text, int page, int pages) {
    text.replace("%P", QString::number(pages));
    text.replace("%p", QString::number(page));
    return text;
}

// A band's content, positioned within the band.
struct BandContent {
    const Section* section = nullptr;
    int height = 0;
    bool keepTogether = false;
    bool blank = true; // no visible element: takes space but shows nothing
    QVector<TextItem> texts;
    QVector<LineItem> lines;
    QVector<ImageItem> images;
    QVector<const Element*> pageNumberLabels; // resolved once the page count is known
};

// Good for one run: pages, pending break and label list are not reset. The definition and the data
// are held by reference and must outlive it.
class Layouter {
public:
    Layouter(const Definition& definition, const Data& data)
        : m_def(definition), m_data(data), m_tm(TextMetrics::instance()) {}

    Document run();

private:
    // Building band content
    BandContent build(const Section* section, const QVector<const Node*>& chain, int level);
    void addText(BandContent& band, const Element& e, const QString& text);
    void addLine(BandContent& band, const Element& e, const TextMetrics::Face& face,
                 const QRect& box, int line, QString text);
    QRect boxOf(const Element& e, const TextMetrics::Face& face) const;
    double widthOf(const TextMetrics::Face& face, const QString& text);
    QVariant aggregate(const Element& e, const QVector<const Node*>& chain, int bandLevel) const;
    QImage picture(const QString& file);
    QImage shown(const QString& file, const QImage& image, const QSize& size);

    // Flow
    void walk(const QVector<Node>& nodes, int level, QVector<const Node*>& chain);
    void flow(BandContent band);
    void place(BandContent& band);
    // `take`: the band is placed for the last time, so its items are moved onto the page.
    void placeSlice(BandContent& band, int from, int to, bool take = false);
    int cutAbove(const BandContent& band, int from, int to);
    bool showsBelow(const BandContent& band, int from) const;
    void newPage();
    void finishPage();
    int bodyBottom() const { return m_bodyBottom; }

    const Definition& m_def;
    const Data& m_data;
    TextMetrics& m_tm;
    Document m_doc;
    QHash<QString, QImage> m_pictures;
    QHash<QString, QVector<QImage>> m_cuts; // the pictures cut to a box, by file
    // Widths measured so far, by font and text: a sheet repeats most of its texts.
    struct Widths {
        // Compared by address, which works because TextMetrics keeps one Face per distinct font
        // and does not move it.
        const TextMetrics::Face* face;
        QHash<QString, double> byText;
    };
    std::vector<Widths> m_widths;

    const Section* m_pageHeader = nullptr;
    const Section* m_pageFooter = nullptr;
    BandContent m_pageHeaderBand;
    BandContent m_pageFooterBand;
    int m_y = 0;
    // Where the body ends, from the top of the paper: above the bottom margin and the page footer.
    int m_bodyBottom = 0;
    bool m_pageOpen = false;
    bool m_hasContent = false; // anything but the page bands on the current page
    // Set after a band that asks for a break and acted on when a band that shows something
    // follows, so a report does not end with an empty page.
    bool m_pendingBreak = false;
    QVector<BandContent> m_deferred; // blank bands waiting behind a pending page break

    struct PageNumberLabel {
        int page;
        const Element* element;
        QString section;
        QPoint origin;
    };
    QVector<PageNumberLabel> m_pageNumberLabels;
};

// A width of 0 or less reaches to the report's right edge: at x 2000 in a report 9000 wide it
// becomes 7000. A height of 0 or less becomes one line, rounded up. The page size must already be
// set in m_doc.
QRect Layouter::boxOf(const Element& e, const TextMetrics::Face& face) const {
    int width = e.box.width;
    if (width <= 0) {
        const int reportWidth =
            m_def.width() > 0 ? m_def.width()
                              : m_doc.pageSize.width() - m_def.leftMargin() - m_def.rightMargin();
        width = qMax(1, reportWidth - e.box.x);
    }
    int height = e.box.height;
    if (height <= 0)
        height = int(std::ceil(face.lineHeight));
    return QRect(e.box.x, e.box.y, width, height);
}

double Layouter::widthOf(const TextMetrics::Face& face, const QString& text) {
    auto widths = std::find_if(m_widths.begin(), m_widths.end(),
                               [&](const Widths& w) { return w.face == &face; });
    if (widths == m_widths.end())
        widths = m_widths.insert(m_widths.end(), Widths{&face, {}});
    auto it = widths->byText.constFind(text);
    if (it == widths->byText.constEnd())
        it = widths->byText.insert(text, face.metrics.horizontalAdvance(text));
    return *it;
}

void Layouter::addText(BandContent& band, const Element& e, const QString& text) {
    const TextMetrics::Face& face = m_tm.face(e.font);
    const QRect box = boxOf(e, face);
    // A box lower than one and a half lines holds a single, unwrapped line: with a line height of
    // 240, a box of 300 does and one of 360 is broken into lines. breakLines() applies the same
    // limit, so change both together.
    if (box.height() < 1.5 * face.lineHeight) {
        // One line: the text up to its first line break.
        const qsizetype end = text.indexOf(QChar('\n'));
        addLine(band, e, face, box, 0, end < 0 ? text : text.left(end));
        return;
    }
    const QStringList lines = TextMetrics::breakLines(face, text, box.width(), box.height());
    for (int i = 0; i < lines.size(); ++i)
        addLine(band, e, face, box, i, lines[i]);
}

void Layouter::addLine(BandContent& band, const Element& e, const TextMetrics::Face& face,
                       const QRect& box, int line, QString text) {
    TextItem& t = band.texts.emplace_back();
    t.section = band.section->name();
    t.element = e.name;
    t.font = e.font;
    t.align = e.align;
    t.box = box;
    t.top = box.y() + line * face.lineSpacing;
    t.baseline = t.top + face.ascent;
    t.width = widthOf(face, text);
    t.text = std::move(text);
    switch (e.align) {
    case Align::Left:
        t.x = box.x();
        break;
    case Align::Centre:
        // A text wider than its box starts left of it: 1200 in a box of 1000 begins 100 before the
        // edge and loses 100 on either side when clipped.
        t.x = box.x() + (box.width() - t.width) / 2.0;
        break;
    case Align::Right:
        t.x = box.x() + box.width() - t.width;
        break;
    }
    // Half a twip of tolerance keeps rounding in the measured sizes from counting as overflow.
    t.clipped =
        t.width > box.width() + 0.5 || t.top + face.lineHeight > box.y() + box.height() + 0.5;
}

QImage Layouter::picture(const QString& file) {
    auto it = m_pictures.constFind(file);
    if (it != m_pictures.constEnd())
        return *it;
    QImage image;
    if (!file.isEmpty() && QFile::exists(file))
        image = QImageReader(file).read();
    // A null image is stored too, so a missing or unreadable file is tried once.
    m_pictures.insert(file, image);
    return image;
}

// The part of a picture a box shows: the picture itself when nothing is cut off, else one
// cut per size, so that every use shares one image (which a PDF then holds once).
QImage Layouter::shown(const QString& file, const QImage& image, const QSize& size) {
    if (size == image.size())
        return image;
    QVector<QImage>& cuts = m_cuts[file];
    for (const QImage& cut : cuts)
        if (cut.size() == size)
            return cut;
    cuts.append(image.copy(QRect(QPoint(0, 0), size)));
    return cuts.last();
}

// Rows of `level` under the band's current row; the whole report for report and page bands.
QVariant Layouter::aggregate(const Element& e, const QVector<const Node*>& chain,
                             int bandLevel) const {
    if (e.level < 0 || e.level >= m_data.levelCount())
        fail(QString("%1 adds up level %2, but the source has %3 levels")
                 .arg(e.name)
                 .arg(e.level)
                 .arg(m_data.levelCount()));
    // The scope is the band's own row when the level lies below it, otherwise the row
    // above the counted level (the report itself for level 0).
    QVector<const Node*> scope;
    // The level of the rows in `current`, which starts with the scope's children. A band of level
    // 0 that adds up level 2 starts from its own row at depth 1 and goes down once; a band of
    // level 2 that counts level 2 starts from the row of level 1 and covers all its children.
    int depth;
    if (bandLevel >= 0 && e.level > bandLevel) {
        scope.append(chain[bandLevel]);
        depth = bandLevel + 1;
    } else if (e.level > 0 && bandLevel >= 0) {
        scope.append(chain[e.level - 1]);
        depth = e.level;
    } else {
        // Page and report bands come with level -1 and an empty chain, so the chain must not be
        // read here.
        depth = 0;
    }
    QVector<const Node*> current;
    if (scope.isEmpty()) {
        for (const Node& n : m_data.roots())
            current.append(&n);
    } else {
        for (const Node& n : scope.first()->children)
            current.append(&n);
    }
    while (depth < e.level) {
        QVector<const Node*> next;
        for (const Node* n : current)
            for (const Node& c : n->children)
                next.append(&c);
        current.swap(next);
        ++depth;
    }
    if (e.kind == ElementKind::Count)
        return qlonglong(current.size());
    double total = 0;
    for (const Node* n : current) {
        const QVariant v = fieldValue(n->row, e.text);
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Nulls and values that are not numbers are passed over; a sum over no rows is 0, not
        // null.
        if (!v.isNull() && ok)
            total += d;
    }
    return total;
}

// Positions the visible elements within the band without choosing a page. `level` is the level of
// the band's row in `chain`; page and report bands pass -1 and have no row, so a field box in them
// fails.
BandContent Layouter::build(const Section* section, const QVector<const Node*>& chain, int level) {
    BandContent band;
    band.section = section;
    band.height = section->height();
    band.keepTogether = section->keepTogether();
    for (const Element& e : section->elements()) {
        if (!e.visible)
            continue;
        switch (e.kind) {
        case ElementKind::Label:
            if (hasPageNumbers(e.text)) {
                band.pageNumberLabels.append(&e);
                // The `continue` skips the line at the end of the loop that clears `blank`, so it
                // is cleared here.
                band.blank = false;
                continue;
            }
            addText(band, e, e.text);
            break;
        case ElementKind::Field: {
            // A field may read an outer row: level 0 in a band of level 2 reads chain[0]. A row
            // deeper than the band's own has not been chosen yet and is refused.
            const int fieldLevel = e.level >= 0 ? e.level : level;
            if (level < 0 || fieldLevel > level)
                fail(QString("Field box %1 in %2 has no row of level %3 to read")
                         .arg(e.name, section->name())
                         .arg(fieldLevel));
            addText(band, e, displayText(fieldValue(chain[fieldLevel]->row, e.text)));
            break;
        }
        case ElementKind::Count:
        case ElementKind::Sum:
            addText(band, e, displayText(aggregate(e, chain, level)));
            break;
        case ElementKind::Image: {
            const QImage image = picture(e.picture);
            // This leaves only the switch: a picture that could not be read adds no item, yet the
            // band no longer counts as blank.
            if (image.isNull())
                break;
            // Pictures are cut by their box, not scaled, at 15 twips a pixel. A picture 100 pixels
            // wide measures 1500; a box of 1000 takes 67 pixels, rounded up, and painting clips
            // the 5 twips left over.
            const int naturalW = image.width() * 15, naturalH = image.height() * 15;
            const int w = e.box.width > 0 ? qMin(e.box.width, naturalW) : naturalW;
            const int h = e.box.height > 0 ? qMin(e.box.height, naturalH) : naturalH;
            ImageItem item;
            item.section = section->name();
            item.element = e.name;
            item.rect = QRect(e.box.x, e.box.y, w, h);
            item.image = shown(e.picture, image, QSize((w + 14) / 15, (h + 14) / 15));
            band.images.append(item);
            break;
        }
        case ElementKind::Line: {
            LineItem item;
            item.section = section->name();
            item.element = e.name;
            item.from = QPoint(e.box.x, e.spanBand ? 0 : e.box.y);
            item.to = QPoint(e.spanBand ? e.box.x : e.x2, e.spanBand ? band.height : e.y2);
            item.width = e.lineWidth;
            item.style = e.lineStyle;
            band.lines.append(item);
            break;
        }
        }
        band.blank = false;
    }
    return band;
}

// Leaves m_y below the header bands. The footer's height is taken off the body here, though
// finishPage() places the footer. Page bands do not set m_hasContent, so a page holding only them
// still counts as empty.
void Layouter::newPage() {
    m_doc.pages.append(Page{});
    m_pageOpen = true;
    m_hasContent = false;
    m_y = m_def.topMargin();
    const int pageHeight = m_doc.pageSize.height();
    m_bodyBottom = pageHeight - m_def.bottomMargin() - (m_pageFooter ? m_pageFooterBand.height : 0);
    if (m_doc.pages.size() == 1) {
        // On the first page only, above the page header. It is placed directly rather than through
        // flow(), so what exceeds the body is cut off and not carried over. Its page break waits
        // for the next band that shows something.
        if (const Section* rh = m_def.find(SectionKind::ReportHeader); rh && rh->visible()) {
            BandContent band = build(rh, {}, -1);
            placeSlice(band, 0, qMin(band.height, qMax(0, m_bodyBottom - m_y)));
            m_y += qMin(band.height, qMax(0, m_bodyBottom - m_y));
            m_hasContent = !band.blank || band.height > 0;
            m_pendingBreak = rh->pageBreakAfter();
        }
    }
    if (m_pageHeader) {
        // Copied, not taken, because the following pages need the same band.
        placeSlice(m_pageHeaderBand, 0, qMin(m_pageHeaderBand.height, qMax(0, m_bodyBottom - m_y)));
        m_y += m_pageHeaderBand.height;
    }
}

void Layouter::finishPage() {
    if (!m_pageOpen)
        return;
    if (m_pageFooter) {
        const int top = m_doc.pageSize.height() - m_def.bottomMargin() - m_pageFooterBand.height;
        // placeSlice() places at m_y, so the footer's position is lent to it and the body's put
        // back afterwards.
        const int saved = m_y;
        m_y = top;
        placeSlice(m_pageFooterBand, 0, m_pageFooterBand.height);
        m_y = saved;
    }
    m_pageOpen = false;
}

// Puts the part of the band between `from` and `to` at m_y; the caller moves m_y on. Items shift
// by m_y - from: a slice starting at 3000 and placed at 1440 moves its items up by 1560.
void Layouter::placeSlice(BandContent& band, int from, int to, bool take) {
    Page& page = m_doc.pages.last();
    const int pageIndex = int(m_doc.pages.size()) - 1;
    const int dx = m_def.leftMargin();
    const int dy = m_y - from;
    page.bands.append(BandItem{band.section->name(), m_y, to - from});
    // An item belongs to the slice its top lies in, and one exactly at `to` to the next slice. The
    // last slice has no successor and takes that item itself, which also lets a band of height 0
    // show its items.
    const bool last = to >= band.height;
    auto inSlice = [&](double top) { return top >= from && (top < to || (last && top <= to)); };
    for (TextItem& t : band.texts) {
        if (!inSlice(t.top))
            continue;
        TextItem moved = take ? std::move(t) : t;
        moved.box.translate(dx, dy);
        moved.x += dx;
        moved.top += dy;
        moved.baseline += dy;
        page.texts.append(std::move(moved));
    }
    for (ImageItem& i : band.images) {
        if (!inSlice(i.rect.top()))
            continue;
        ImageItem moved = take ? std::move(i) : i;
        moved.rect.translate(dx, dy);
        page.images.append(std::move(moved));
    }
    for (LineItem& l : band.lines) {
        int y1 = qMin(l.from.y(), l.to.y()), y2 = qMax(l.from.y(), l.to.y());
        if (y1 == y2) {
            if (!inSlice(y1))
                continue;
        } else {
            // A vertical or slanted line is cut at the slice's edges.
            if (y2 <= from || y1 >= to)
                continue;
            y1 = qMax(y1, from);
            y2 = qMin(y2, to);
        }
        const QPoint lineFrom = l.from, lineTo = l.to;
        LineItem moved = take ? std::move(l) : l;
        if (lineFrom.y() == lineTo.y()) {
            moved.from += QPoint(dx, dy);
            moved.to += QPoint(dx, dy);
        } else {
            // Keeps the line's direction while cutting it. A line from (0, 0) to (1000, 2000) cut
            // to 500 and 1500 runs from x 250 to x 750. The heights differ in this branch, so
            // xAt() does not divide by zero.
            const bool down = lineFrom.y() <= lineTo.y();
            const auto xAt = [&](int y) {
                const double t = double(y - lineFrom.y()) / double(lineTo.y() - lineFrom.y());
                return int(std::lround(lineFrom.x() + t * (lineTo.x() - lineFrom.x())));
            };
            const int ya = down ? y1 : y2, yb = down ? y2 : y1;
            moved.from = QPoint(xAt(ya) + dx, ya + dy);
            moved.to = QPoint(xAt(yb) + dx, yb + dy);
        }
        page.lines.append(std::move(moved));
    }
    if (from == 0)
        for (const Element* e : band.pageNumberLabels)
            m_pageNumberLabels.append({pageIndex, e, band.section->name(), QPoint(dx, dy)});
}

// Where a slice of a band that ends at `to` must end so that no text or picture is cut
// through: above every one that starts in the slice but reaches beyond it.
int Layouter::cutAbove(const BandContent& band, int from, int to) {
    // Raising the cut can make it run through an item that was clear of it, so the pass repeats
    // until nothing moves. With `to` at 1000, a text from 900 to 1100 raises the cut to 900, and
    // one from 700 to 950 then raises it to 700. A result equal to `from` means the item at the
    // very top does not fit.
    int cut = to;
    for (bool moved = true; moved;) {
        moved = false;
        auto keepWhole = [&](double top, double bottom) {
            if (top >= from && top < cut && bottom > cut) {
                cut = int(std::floor(top));
                moved = true;
            }
        };
        // A text counts only down to the edge of its box, where it is clipped; QRect::bottom() is
        // one less than that edge.
        for (const TextItem& t : band.texts)
            keepWhole(t.top, qMin(t.top + m_tm.lineHeight(t.font), double(t.box.bottom() + 1)));
        for (const ImageItem& i : band.images)
            keepWhole(i.rect.top(), i.rect.top() + i.rect.height());
    }
    return qMax(from, cut);
}

// Whether anything is drawn at or below `from` in the band.
bool Layouter::showsBelow(const BandContent& band, int from) const {
    // These labels have no text items yet, so they count only when the whole band is asked about.
    if (from <= 0 && !band.pageNumberLabels.isEmpty())
        return true;
    for (const TextItem& t : band.texts)
        if (t.top >= from)
            return true;
    for (const ImageItem& i : band.images)
        if (i.rect.top() >= from)
            return true;
    for (const LineItem& l : band.lines)
        if (l.from.y() == l.to.y() ? l.from.y() >= from : qMax(l.from.y(), l.to.y()) > from)
            return true;
    return false;
}

// Whole bands give their items away to the page, so a band must not be placed twice.
void Layouter::place(BandContent& band) {
    const int h = band.height;
    if (h <= 0) {
        if (!band.blank)
            placeSlice(band, 0, 0, true);
        return;
    }
    const int room = bodyBottom() - m_y;
    if (h <= room) {
        placeSlice(band, 0, h, true);
        m_y += h;
        m_hasContent = true;
        return;
    }
    // Empty space never opens a page: what fits ends this one.
    if (!showsBelow(band, 0)) {
        if (room > 0) {
            placeSlice(band, 0, room);
            m_y += room;
        }
        return;
    }
    const bool pageHasContent = m_hasContent;
    const int fullBody =
        bodyBottom() - (m_def.topMargin() + (m_pageHeader ? m_pageHeaderBand.height : 0));
    // A band to be kept together moves only if an empty page could hold it; others move only when
    // no room is left. With 5000 of a 12000 body free, a band of 6000 moves if kept together and
    // is split otherwise.
    if (pageHasContent && (band.keepTogether ? h <= fullBody : room <= 0)) {
        finishPage();
        newPage();
        if (h <= bodyBottom() - m_y) {
            placeSlice(band, 0, h, true);
            m_y += h;
            m_hasContent = true;
            return;
        }
    }
    // Split: what fits here, the rest on the following pages; never moved forever. A text
    // or picture that would be cut goes whole to the next page.
    int from = 0;
    while (from < h) {
        int roomNow = bodyBottom() - m_y;
        if (roomNow <= 0) {
            finishPage();
            newPage();
            roomNow = bodyBottom() - m_y;
            // Even a fresh page has no room, so going on would open pages without end.
            if (roomNow <= 0)
                fail(QString("The page bands of %1 leave no room on the page").arg(m_def.name()));
        }
        int to = qMin(h, from + roomNow);
        if (to < h) {
            // If an item at the top of the slice does not fit, it gets a fresh page first. On a
            // page without content it is placed all the same and reaches past the slice, so the
            // loop still advances.
            const int cut = cutAbove(band, from, to);
            if (cut > from) {
                to = cut;
            } else if (m_hasContent) {
                finishPage();
                newPage();
                continue;
            }
        }
        placeSlice(band, from, to);
        m_y += to - from;
        m_hasContent = true;
        from = to;
        if (from < h && !showsBelow(band, from))
            break; // only empty space is left of the band
    }
}

void Layouter::flow(BandContent band) {
    if (m_pendingBreak) {
        if (band.blank) {
            // Held until something visible follows; if nothing does, these bands are dropped.
            m_deferred.append(std::move(band));
            return;
        }
        m_pendingBreak = false;
        if (m_hasContent) {
            finishPage();
            newPage();
        }
        // The held bands go first, so their space stands above the band that opened the page.
        for (BandContent& d : m_deferred)
            place(d);
        m_deferred.clear();
    }
    place(band);
    if (band.section->pageBreakAfter()) {
        m_pendingBreak = true;
        m_deferred.clear();
    }
}

// Each row gives header, children and footer, and a row of the deepest level gives the detail
// band. `chain` needs one entry per level. Deeper calls write only deeper entries, so chain[level]
// is still this row when the footer is built.
void Layouter::walk(const QVector<Node>& nodes, int level, QVector<const Node*>& chain) {
    const int deepest = m_data.levelCount() - 1;
    const Section* header = m_def.find(SectionKind::GroupHeader, level);
    const Section* footer = m_def.find(SectionKind::GroupFooter, level);
    const Section* detail = m_def.find(SectionKind::Detail);
    for (const Node& node : nodes) {
        chain[level] = &node;
        if (level < deepest) {
            if (header && header->visible())
                flow(build(header, chain, level));
            walk(node.children, level + 1, chain);
            if (footer && footer->visible())
                flow(build(footer, chain, level));
        } else if (detail && detail->visible()) {
            flow(build(detail, chain, level));
        }
    }
}

Document Layouter::run() {
    if (m_data.levelCount() != m_def.levelCount())
        fail(QString("%1 shows %2 levels of data, but its source has %3")
                 .arg(m_def.name())
                 .arg(m_def.levelCount())
                 .arg(m_data.levelCount()));
    m_doc.name = m_def.name();
    m_doc.caption = m_def.caption();
    m_doc.title = m_def.title();
    m_doc.orientation = m_def.orientation();
    m_doc.pageSize = m_def.pageSize();

    m_pageHeader = m_def.find(SectionKind::PageHeader);
    if (m_pageHeader && !m_pageHeader->visible())
        m_pageHeader = nullptr;
    m_pageFooter = m_def.find(SectionKind::PageFooter);
    if (m_pageFooter && !m_pageFooter->visible())
        m_pageFooter = nullptr;
    // Built after the page size is set, which boxOf() reads, and before newPage(), which needs
    // both heights.
    if (m_pageHeader)
        m_pageHeaderBand = build(m_pageHeader, {}, -1);
    if (m_pageFooter)
        m_pageFooterBand = build(m_pageFooter, {}, -1);

    // Opened before any row is seen, so a report without rows still has one page.
    newPage();
    QVector<const Node*> chain(m_data.levelCount(), nullptr);
    walk(m_data.roots(), 0, chain);
    if (const Section* rf = m_def.find(SectionKind::ReportFooter); rf && rf->visible()) {
        BandContent band = build(rf, {}, -1);
        band.keepTogether = true;
        flow(std::move(band));
    }
    finishPage();

    const int pages = m_doc.pageCount();
    for (const PageNumberLabel& l : m_pageNumberLabels) {
        BandContent band;
        Section fake(SectionKind::PageFooter, l.section, 0, 0, {});
        band.section = &fake;
        addText(band, *l.element, resolvePageNumbers(l.element->text, l.page + 1, pages));
        for (TextItem& t : band.texts) {
            t.box.translate(l.origin);
            t.x += l.origin.x();
            t.top += l.origin.y();
            t.baseline += l.origin.y();
            // These texts follow the page's other texts, whatever the label's place in its band.
            m_doc.pages[l.page].texts.append(std::move(t));
        }
    }
    return m_doc;
}

} // namespace

TextMetrics& TextMetrics::instance() {
    static TextMetrics metrics;
    return metrics;
}

// Painters draw in twips, so the size is set to give points times 20 units on the device. 10
// points at 96 dpi become 150, which is 200 pixels there; the painter's scale then brings them
// down to true size. At 1440 dpi the size stays 10.
QFont qtFont(const Font& font, double dpi) {
    QFont f(font.family);
    f.setPointSizeF(font.points * 1440.0 / dpi);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    // Hinting would fit glyphs to each device's pixels and the painted widths would drift from the
    // measured ones.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

TextMetrics::Face::Face(const Font& f, const QFontMetricsF& m)
    : font(f), metrics(m), lineHeight(m.height()), lineSpacing(m.lineSpacing()),
      ascent(m.ascent()) {}

const TextMetrics::Face& TextMetrics::face(const Font& font) {
    if (m_last && sameFont(m_last->font, font))
        return *m_last;
    for (const std::unique_ptr<Face>& f : m_faces)
        if (sameFont(f->font, font)) {
            m_last = f.get();
            return *f;
        }
    // A 1440 dpi surface: one pixel is one twip, the same on every device.
    static QImage surface = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
        return image;
    }();
    // Held by pointer, so references already given out stay valid when the vector grows.
    m_faces.push_back(std::make_unique<Face>(font, QFontMetricsF(qtFont(font, 1440), &surface)));
    m_last = m_faces.back().get();
    return *m_last;
}

// Fills each line with as many words as fit. Runs of blanks shrink to one, a word wider than the
// box stays whole on its own line, and an empty paragraph keeps an empty line.
QStringList TextMetrics::breakLines(const Face& face, const QString& text, double width,
                                    int height) {
    const double lineHeight = face.lineHeight;
    const double spacing = face.lineSpacing;
    const bool wraps = height >= 1.5 * lineHeight;
    QStringList out;
    const QStringList paragraphs = text.split('\n');
    if (!wraps) {
        out.append(paragraphs.first());
        return out;
    }
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(' ', Qt::SkipEmptyParts);
        QString current;
        for (const QString& word : words) {
            const QString candidate = current.isEmpty() ? word : current + ' ' + word;
            if (!current.isEmpty() && face.metrics.horizontalAdvance(candidate) > width) {
                out.append(current);
                current = word;
            } else {
                current = candidate;
            }
        }
        out.append(current);
    }
    // Lines that start below the box are never seen.
    int fits = 0;
    // A line that starts inside the box is kept even if its lower part is cut: with a height of
    // 700 and a spacing of 300, lines at 0, 300 and 600 stay. At least one line is returned.
    while (fits < out.size() && fits * spacing < height)
        ++fits;
    return out.mid(0, qMax(1, fits));
}

// The document holds copies, so the definition and the data are needed only until this returns.
Document layout(const Definition& definition, const Data& data) {
    return Layouter(definition, data).run();
}

} // namespace Report
