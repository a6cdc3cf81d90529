/*
 * Makes test data for a rider list and offers two ways to the same pages: definition and data
 * describe them to the report engine, while draw paints them directly. In draw, a Face holds a
 * font with its measurements, place turns a text and its box into a position, and Drawing sends
 * lines and texts to the painter. What is alike on each page is placed once before the page loop;
 * team names, rows and page numbers are placed inside it. Both ways share the fonts and band
 * heights below, but the positions within a band are written out twice.
 */
#include "RiderListFloor.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace RiderListFloor {

namespace {

// draw puts a whole team on one page without checking the height, so this count and the band
// heights must leave the rows clear of the page footer. The rows run from 1440 + 500 + 800 = 2740
// to 2740 + 30 x 330 = 12640.
constexpr int RidersPerTeam = 30;
constexpr int Left = 1440;
constexpr int Top = 1440;
constexpr int Width = 9360;
constexpr int PageHeaderHeight = 500;
constexpr int GroupHeaderHeight = 800;
constexpr int DetailHeight = 330;
constexpr int PageFooterTop = Report::LetterHeight - 1440 - 300;

const Report::Font TitleFont = Report::Font::bolded("Times New Roman", 14.25);
const Report::Font HeadingFont = Report::Font::boldItalic("Times New Roman", 12);
const Report::Font BodyFont = Report::Font::regular("Times New Roman", 12);
const Report::Font PageFont = Report::Font::bolded("Times New Roman", 8.25);

// A font with what drawing it needs, measured at 1440 dpi (a pixel is a twip), unhinted.
struct Face {
    // make sets up qfont while metrics is being initialised, so qfont must stay declared before
    // metrics: members are initialised in the order of their declaration.
    explicit Face(const Report::Font& f) : font(f), qfont(f.family), metrics(make(f, qfont)) {
        lineHeight = int(std::ceil(metrics.height()));
        ascent = metrics.ascent();
        maxWidth = metrics.maxWidth();
    }
    static QFontMetricsF make(const Report::Font& f, QFont& q) {
        q.setPointSizeF(f.points);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setWeight(f.bold ? QFont::Bold : QFont::Normal);
        q.setHintingPreference(QFont::PreferNoHinting);
        q.setKerning(true);
        // Font metrics take their resolution from the paint device they are given, so a one-pixel
        // image set to 1440 dpi (about 56693 dots a metre) makes them measure in the writer's
        // units. One image serves every face.
        static QImage surface = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
            image.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
            return image;
        }();
        return QFontMetricsF(q, &surface);
    }
    Report::Font font;
    QFont qfont;
    QFontMetricsF metrics;
    int lineHeight = 0;
    double ascent = 0;
    double maxWidth = 0;
    // Widths measured so far: the numbers and first names come back on every page.
    mutable QHash<QString, double> widths;
    // Keyed by the text alone, since each face keeps its own cache; the cache is mutable so that a
    // const face can fill it.
    double width(const QString& text) const {
        auto it = widths.constFind(text);
        if (it == widths.constEnd())
            it = widths.insert(text, metrics.horizontalAdvance(text));
        return *it;
    }
};

enum class Align { Left, Centre, Right };

// A text where the engine puts it: x and baseline from the box within its band, clipped to
// the box when it reaches beyond it.
struct Placed {
    double x = 0;
    double baseline = 0;
    bool clipped = false;
    QRect box;
};

Placed place(const Face& face, const QString& text, int bx, int by, int bw, Align align,
             int bandTop) {
    Placed p;
    p.box = QRect(bx + Left, by + bandTop, bw, face.lineHeight);
    // Only a text that may reach beyond its box, or is not set at its left edge, is measured.
    double width = 0;
    // The widest character times the length is taken as a bound on the width: with a maxWidth of
    // 240, ten characters pass unmeasured in a box of 2400 and eleven are measured. A text left
    // unmeasured keeps width 0 and is never clipped.
    const bool measure = align != Align::Left || text.size() * face.maxWidth > bw + 0.5;
    if (measure)
        width = face.width(text);
    switch (align) {
    case Align::Left:
        p.x = bx;
        break;
    case Align::Centre:
        // A number 200 wide in a box of 1400 starts 600 from the box's left edge.
        p.x = bx + (bw - width) / 2.0;
        break;
    case Align::Right:
        p.x = bx + bw - width;
        break;
    }
    p.x += Left;
    // Added in two steps: floating-point sums may round differently when regrouped, which could
    // show in the PDF's bytes.
    p.baseline = by + face.ascent;
    p.baseline += bandTop;
    p.clipped = measure && width > bw + 0.5;
    return p;
}

class Drawing {
public:
    explicit Drawing(QPainter& painter) : m_painter(painter) {
        // A cosmetic pen would keep its width whatever the painter's scale. The square cap set
        // below carries each line half its width beyond both ends.
        m_pen.setCosmetic(false);
        m_pen.setWidthF(Report::ThinRule);
        m_pen.setStyle(Qt::SolidLine);
        m_pen.setCapStyle(Qt::SquareCap);
    }
    void line(int x1, int y1, int x2, int y2) {
        m_painter.setPen(m_pen);
        m_painter.drawLine(QPoint(x1, y1), QPoint(x2, y2));
    }
    // Call this after the page's last line and before its first text: line sets its own pen each
    // time, while text relies on the pen set here. Clearing m_face makes the first text set its
    // font.
    void beginTexts() {
        m_painter.setPen(Qt::black);
        m_face = nullptr;
    }
    void text(const Face& face, const Placed& p, const QString& text) {
        // Faces are told apart by address, so a Face must stay in place while a Drawing uses it;
        // draw keeps its faces outside the page loop.
        if (m_face != &face) {
            m_painter.setFont(face.qfont);
            m_face = &face;
        }
        if (p.clipped) {
            // The font is set before this save, so restore brings it back and m_face still names
            // the painter's font.
            m_painter.save();
            m_painter.setClipRect(p.box, Qt::IntersectClip);
            m_painter.drawText(QPointF(p.x, p.baseline), text);
            m_painter.restore();
        } else {
            m_painter.drawText(QPointF(p.x, p.baseline), text);
        }
    }

private:
    QPainter& m_painter;
    QPen m_pen{Qt::black};
    const Face* m_face = nullptr;
};

} // namespace

Riders riders(int teams) {
    Riders out;
    out.reserve(teams);
    for (int t = 0; t < teams; ++t) {
        Team team{QString(QChar('A' + t % 4)), QString("Team number %1").arg(t + 1), {}};
        // Rider numbers and first names start over in each team, while last names run on: the
        // fourth rider of the third team (t = 2, r = 3) is "Lastname of rider 63".
        for (int r = 0; r < RidersPerTeam; ++r)
            team.riders.append({QString::number(r + 1), QString("Firstname%1").arg(r),
                                QString("Lastname of rider %1").arg(t * RidersPerTeam + r)});
        out.append(team);
    }
    return out;
}

// Positions, texts and rules here have their counterparts in draw, so a change on one side must be
// made on the other. LnHead, from 0 to 9360 at 420, is the line draw puts at Top + 420.
Report::Definition definition() {
    using Report::Align;
    Report::Definition d("RptRiderList");
    d.setWidth(Width).setMargins(Left, 1440, Top, 1440).setDefaultFont(BodyFont);
    d.pageHeader("PageHeader", PageHeaderHeight)
        .label("LblHead", {0, 0, 9360, 0}, "Rider's List", TitleFont, Align::Centre)
        .hline("LnHead", 0, 9360, 420);
    d.groupHeader("RiderListReports_Grouping_Header", GroupHeaderHeight, 0)
        .label("LblTeam", {0, 0, 800, 0}, "Team:", TitleFont)
        .field("TxtDivision", {900, 0, 300, 0}, "Division", TitleFont)
        .label("LblDash", {1250, 0, 200, 0}, "-", TitleFont)
        .field("TxtTeamName", {1500, 0, 5000, 0}, "TeamName", TitleFont)
        .label("LblRider", {0, 450, 1400, 0}, "Rider #:", HeadingFont)
        .label("LblFirst", {1500, 450, 2000, 0}, "FirstName:", HeadingFont)
        .label("LblLast", {4000, 450, 2000, 0}, "LastName:", HeadingFont)
        .hline("LnColumns", 0, 9360, 760);
    d.detail("RiderListReports_Detail", DetailHeight)
        .field("TxtRiderNumber", {0, 0, 1400, 0}, "RiderNumber", BodyFont, Align::Centre)
        .field("TxtFirstName", {1500, 0, 2400, 0}, "FirstName")
        .field("TxtLastName", {4000, 0, 2400, 0}, "LastName")
        .vrule("LnA", 1450)
        .vrule("LnB", 3950)
        .hline("LnRow", 0, 9360, 315);
    // The page break after each team's footer answers to the newPage call in draw.
    d.groupFooter("RiderListReports_Grouping_Footer", 200, 0)
        .hline("LnTeam", 0, 9360, 100)
        .setPageBreakAfter();
    d.pageFooter("PageFooter", 300)
        .label("LblPage", {5000, 0, 4360, 0}, "Page %p of %P", PageFont, Align::Right);
    return d;
}

Report::Data data(const Riders& riders) {
    // Each row repeats its team's division and name because the grouping works on rows. A team
    // without riders gives no row here, though draw still makes a page for it.
    Report::RecordSet rs({"Division", "TeamName", "RiderNumber", "FirstName", "LastName"});
    for (const Team& team : riders)
        for (const Rider& r : team.riders)
            rs.addRow({team.division, team.name, r.number, r.firstName, r.lastName});
    return Report::Data::grouped(rs.rows(), {"Division", "TeamName"});
}

bool draw(const Riders& riders, QIODevice* device) {
    QPdfWriter writer(device);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Portrait);
    // Without margins the painter's origin is the corner of the paper, which is why Left and Top
    // are added to each position. The resolution set next makes one unit the twip the faces were
    // measured in.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1440);
    writer.setTitle(QStringLiteral("RptRiderList"));
    writer.setCreator(QStringLiteral("Hoofline"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;

    const Face title(TitleFont), heading(HeadingFont), body(BodyFont), pageFont(PageFont);
    const QString head = QStringLiteral("Rider's List"), team = QStringLiteral("Team:"),
                  dash = QStringLiteral("-"), rider = QStringLiteral("Rider #:"),
                  first = QStringLiteral("FirstName:"), last = QStringLiteral("LastName:");
    constexpr int GroupTop = Top + PageHeaderHeight;
    constexpr int DetailTop = GroupTop + GroupHeaderHeight;
    // What stands on every page in the same place is placed once.
    const Placed headAt = place(title, head, 0, 0, 9360, Align::Centre, Top);
    const Placed teamAt = place(title, team, 0, 0, 800, Align::Left, GroupTop);
    const Placed dashAt = place(title, dash, 1250, 0, 200, Align::Left, GroupTop);
    const Placed riderAt = place(heading, rider, 0, 450, 1400, Align::Left, GroupTop);
    const Placed firstAt = place(heading, first, 1500, 450, 2000, Align::Left, GroupTop);
    const Placed lastAt = place(heading, last, 4000, 450, 2000, Align::Left, GroupTop);

    const int pages = int(riders.size());
    for (int p = 0; p < pages; ++p) {
        const Team& t = riders[p];
        if (p > 0)
            writer.newPage();
        // The two saves need the two restores at the end of the page, which also undo the hints
        // and fonts set in between. Scaling by 1 moves nothing.
        painter.save();
        painter.scale(1.0, 1.0);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A new Drawing for each page starts with no font remembered, as the restores have undone
        // the last one.
        Drawing drawing(painter);
        drawing.line(Left, Top + 420, Left + Width, Top + 420);
        drawing.line(Left, GroupTop + 760, Left + Width, GroupTop + 760);
        const int rows = int(t.riders.size());
        for (int r = 0; r < rows; ++r) {
            const int y = DetailTop + r * DetailHeight;
            drawing.line(Left + 1450, y, Left + 1450, y + DetailHeight);
            drawing.line(Left + 3950, y, Left + 3950, y + DetailHeight);
            drawing.line(Left, y + 315, Left + Width, y + 315);
        }
        // Thirty rows end at 12640, so the team's closing line falls at 12740.
        const int footerTop = DetailTop + rows * DetailHeight;
        drawing.line(Left, footerTop + 100, Left + Width, footerTop + 100);

        drawing.beginTexts();
        drawing.text(title, headAt, head);
        drawing.text(title, teamAt, team);
        drawing.text(title, place(title, t.division, 900, 0, 300, Align::Left, GroupTop),
                     t.division);
        drawing.text(title, dashAt, dash);
        drawing.text(title, place(title, t.name, 1500, 0, 5000, Align::Left, GroupTop), t.name);
        drawing.text(heading, riderAt, rider);
        drawing.text(heading, firstAt, first);
        drawing.text(heading, lastAt, last);
        for (int r = 0; r < rows; ++r) {
            const Rider& row = t.riders[r];
            const int y = DetailTop + r * DetailHeight;
            drawing.text(body, place(body, row.number, 0, 0, 1400, Align::Centre, y), row.number);
            drawing.text(body, place(body, row.firstName, 1500, 0, 2400, Align::Left, y),
                         row.firstName);
            drawing.text(body, place(body, row.lastName, 4000, 0, 2400, Align::Left, y),
                         row.lastName);
        }
        // Placed afresh on each page, since the width changes with the page number; the box ends
        // at 5000 + 4360 = 9360, the full Width.
        const QString pageText = QString("Page %1 of %2").arg(p + 1).arg(pages);
        drawing.text(pageFont,
                     place(pageFont, pageText, 5000, 0, 4360, Align::Right, PageFooterTop),
                     pageText);
        painter.restore();
        painter.restore();
    }
    // Ended explicitly because the painter's destructor could not hand back whether finishing the
    // PDF succeeded.
    return painter.end();
}

} // namespace RiderListFloor
