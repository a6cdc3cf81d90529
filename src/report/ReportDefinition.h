#pragma once

#include <QSize>
#include <QString>
#include <deque>
#include <stdexcept>

// A banded report definition: page, sections and their elements, all in twips.
// Definitions are plain values: build one per request (or copy a built one), change
// it by name, lay it out. Nothing done to one copy reaches another.
namespace Report {

// An unknown section, element, field or wrong kind of change: a fault in the calling
// code, so it fails loudly instead of printing a sheet that silently lacks something.
class NameError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline constexpr int LetterWidth = 12240;  // 8.5 in
inline constexpr int LetterHeight = 15840; // 11 in
inline constexpr int ThinRule = 15;        // one pixel at 96 dpi, never a cosmetic pen

enum class Align { Left, Centre, Right };
enum class Orientation { Portrait, Landscape };
enum class LineStyle { Solid, Dashed };

struct Font {
    QString family = QStringLiteral("Times New Roman");
    double points = 8.25; // fractional sizes (11.25, 14.25, 15.75, 21.75) as designed
    bool bold = false;
    bool italic = false;

    static Font regular(const QString& family, double points) {
        return {family, points, false, false};
    }
    static Font bolded(const QString& family, double points) {
        return {family, points, true, false};
    }
    static Font italics(const QString& family, double points) {
        return {family, points, false, true};
    }
    static Font boldItalic(const QString& family, double points) {
        return {family, points, true, true};
    }
    bool operator==(const Font&) const = default;
};

// A box within its band. A width of 0 reaches to the report's right edge, a height of 0
// is one line of the element's font.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ElementKind { Label, Field, Count, Sum, Image, Line };

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    Box box; // for a line: x, y is the start, x2, y2 the end
    int x2 = 0;
    int y2 = 0;
    QString text;   // label: caption ("%p" page number, "%P" page count); field/count/sum: field
    int level = -1; // field: its data level (-1: the section's); count/sum: the level added up
    Font font;
    Align align = Align::Left;
    QString picture; // image: bitmap file, drawn at its own size (15 twips a pixel), clipped
    LineStyle lineStyle = LineStyle::Solid;
    int lineWidth = ThinRule;
    bool spanBand = false; // vertical line from the band's top to its bottom
    bool visible = true;

    // Changes by name before showing; each refuses an element of the wrong kind.
    void setCaption(const QString& caption);
    void setPicture(const QString& file);
    void setVisible(bool shown);
};

enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

class Section {
public:
    Section(SectionKind kind, QString name, int height, int level, Font font);

    SectionKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    int level() const { return m_level; } // group header and footer: their group level
    int height() const { return m_height; }
    bool keepTogether() const { return m_keepTogether; }
    bool pageBreakAfter() const { return m_pageBreakAfter; }
    bool visible() const { return m_visible; }
    const std::deque<Element>& elements() const { return m_elements; }

    Section& setHeight(int twips);
    Section& setKeepTogether(bool on = true);
    Section& setPageBreakAfter(bool on = true);
    Section& setVisible(bool shown);
    Section& setFont(const Font& font); // for the elements added after it

    // Finds an element by name (case-blind); NameError when there is none.
    Element& element(const QString& name);
    const Element& element(const QString& name) const;
    bool hasElement(const QString& name) const;

    // Builders. Names must be unique within the section; elements without a given name
    // get one of their own ("Label1", "Line3", ...), which callers should not rely on.
    Section& label(const QString& name, Box box, const QString& caption, Align align = Align::Left);
    Section& label(const QString& name, Box box, const QString& caption, const Font& font,
                   Align align = Align::Left);
    Section& field(const QString& name, Box box, const QString& field, Align align = Align::Left);
    Section& field(const QString& name, Box box, const QString& field, const Font& font,
                   Align align = Align::Left, int level = -1);
    // Number of rows of `level` under this band's current row (the whole report in the
    // report and page bands).
    Section& count(const QString& name, Box box, int level, const Font& font,
                   Align align = Align::Left);
    // Sum of `field` over the rows of `level` under this band's current row.
    Section& sum(const QString& name, Box box, const QString& field, int level, const Font& font,
                 Align align = Align::Left);
    Section& image(const QString& name, Box box, const QString& file = {});
    Section& line(const QString& name, int x1, int y1, int x2, int y2,
                  LineStyle style = LineStyle::Solid, int width = ThinRule);
    Section& hline(const QString& name, int x1, int x2, int y, LineStyle style = LineStyle::Solid);
    Section& vline(const QString& name, int x, int y1, int y2, LineStyle style = LineStyle::Solid);
    // A vertical rule over the band's whole height, so grids join across bands.
    Section& vrule(const QString& name, int x, LineStyle style = LineStyle::Solid);

private:
    Element& add(ElementKind kind, const QString& name);

    SectionKind m_kind;
    QString m_name;
    int m_height = 0;
    int m_level = 0;
    bool m_keepTogether = false;
    bool m_pageBreakAfter = false;
    bool m_visible = true;
    Font m_font;
    std::deque<Element> m_elements; // a deque keeps references valid while building
};

class Definition {
public:
    explicit Definition(QString name);

    const QString& name() const { return m_name; }
    const QString& caption() const { return m_caption; }
    // The sheet's title, for the name of a file it is saved as: "Team Standings, Meet 2";
    // the caption when none is given.
    const QString& title() const { return m_title.isEmpty() ? m_caption : m_title; }
    int width() const { return m_width; }
    int leftMargin() const { return m_left; }
    int rightMargin() const { return m_right; }
    int topMargin() const { return m_top; }
    int bottomMargin() const { return m_bottom; }
    Orientation orientation() const { return m_orientation; }
    QSize pageSize() const; // twips, US Letter turned by the orientation
    const Font& defaultFont() const { return m_font; }
    const std::deque<Section>& sections() const { return m_sections; }

    Definition& setCaption(const QString& caption); // the preview's window title
    Definition& setTitle(const QString& title);
    Definition& setWidth(int twips);
    Definition& setMargins(int left, int right, int top, int bottom);
    Definition& setOrientation(Orientation orientation);
    Definition& setLandscape(bool on = true);
    Definition& setDefaultFont(const Font& font); // for sections added after it

    // One section of each kind (per level for group bands). Group level 0 is the outermost;
    // the detail band belongs to the level below the last group level.
    Section& reportHeader(const QString& name, int height);
    Section& pageHeader(const QString& name, int height);
    Section& groupHeader(const QString& name, int height, int level = 0);
    Section& detail(const QString& name, int height);
    Section& groupFooter(const QString& name, int height, int level = 0);
    Section& pageFooter(const QString& name, int height);
    Section& reportFooter(const QString& name, int height);

    // Finds a section by name (case-blind); NameError when there is none.
    Section& section(const QString& name);
    const Section& section(const QString& name) const;
    bool hasSection(const QString& name) const;
    // The section of a kind (and level), or null.
    const Section* find(SectionKind kind, int level = 0) const;

    // Data levels the definition expects: its group levels plus the detail level.
    int levelCount() const;

private:
    Section& add(SectionKind kind, const QString& name, int height, int level);

    QString m_name;
    QString m_caption;
    QString m_title;
    int m_width = 0;
    int m_left = 1440;
    int m_right = 1440;
    int m_top = 1440;
    int m_bottom = 1440;
    Orientation m_orientation = Orientation::Portrait;
    Font m_font;
    std::deque<Section> m_sections;
};

} // namespace Report
