/*
 * Builds a report definition step by step: a Definition holds sections, a Section holds elements,
 * and both are filled through chained calls. The public builders funnel into a private add() that
 * checks names and hands down the current font, so a font must be set before the parts that should
 * take it. Sections and elements sit in deques, so a reference returned earlier stays valid while
 * more are appended. Name lookups ignore case, and a wrong name or a forbidden change throws
 * NameError through fail().
 */
#include "report/ReportDefinition.h"

namespace Report {

namespace {

// Gives the stem for generated element names.
const char* kindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::Label:
        return "Label";
    case ElementKind::Field:
        return "Field";
    case ElementKind::Count:
        return "Count";
    case ElementKind::Sum:
        return "Sum";
    case ElementKind::Image:
        return "Image";
    case ElementKind::Line:
        return "Line";
    }
    return "Element";
}

[[noreturn]] void fail(const QString& message) {
    throw NameError(message.toStdString());
}

} // namespace

void Element::setCaption(const QString& caption) {
    // Fields and sums keep their field name in the same text member, so a caption set there would
    // change which field they read.
    if (kind != ElementKind::Label)
        fail(QString("%1 is not a label: its caption cannot be set").arg(name));
    text = caption;
}

void Element::setPicture(const QString& file) {
    if (kind != ElementKind::Image)
        fail(QString("%1 is not an image: its picture cannot be set").arg(name));
    picture = file;
}

// Works on elements of any kind, hence no check.
void Element::setVisible(bool shown) {
    visible = shown;
}

// Takes the height as given; Definition::add() clamps it before it gets here.
Section::Section(SectionKind kind, QString name, int height, int level, Font font)
    : m_kind(kind), m_name(std::move(name)), m_height(height), m_level(level),
      m_font(std::move(font)) {}

Section& Section::setHeight(int twips) {
    // A negative height becomes 0.
    m_height = qMax(0, twips);
    return *this;
}

Section& Section::setKeepTogether(bool on) {
    m_keepTogether = on;
    return *this;
}

Section& Section::setPageBreakAfter(bool on) {
    m_pageBreakAfter = on;
    return *this;
}

Section& Section::setVisible(bool shown) {
    m_visible = shown;
    return *this;
}

Section& Section::setFont(const Font& font) {
    // Elements copy the font when they are added, so those already present keep theirs.
    m_font = font;
    return *this;
}

bool Section::hasElement(const QString& name) const {
    for (const Element& e : m_elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Element& Section::element(const QString& name) {
    for (Element& e : m_elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    // fail() does not return, so no result is needed after it.
    fail(QString("Section %1 has no element %2").arg(m_name, name));
}

// The other overload only searches, so casting const away changes nothing and keeps one lookup for
// both.
const Element& Section::element(const QString& name) const {
    return const_cast<Section*>(this)->element(name);
}

Element& Section::add(ElementKind kind, const QString& name) {
    QString given = name;
    // The number counts elements of all kinds: after two labels an unnamed line becomes "Line3".
    if (given.isEmpty())
        given = QString("%1%2").arg(kindName(kind)).arg(m_elements.size() + 1);
    // Generated names are checked too, so an explicit name of that form can collide with one.
    if (hasElement(given))
        fail(QString("Section %1 already has an element %2").arg(m_name, given));
    Element& e = m_elements.emplace_back();
    e.kind = kind;
    e.name = given;
    e.font = m_font;
    return e;
}

Section& Section::label(const QString& name, Box box, const QString& caption, Align align) {
    return label(name, box, caption, m_font, align);
}

Section& Section::label(const QString& name, Box box, const QString& caption, const Font& font,
                        Align align) {
    Element& e = add(ElementKind::Label, name);
    e.box = box;
    e.text = caption;
    e.font = font;
    e.align = align;
    return *this;
}

Section& Section::field(const QString& name, Box box, const QString& fieldName, Align align) {
    return field(name, box, fieldName, m_font, align);
}

Section& Section::field(const QString& name, Box box, const QString& fieldName, const Font& font,
                        Align align, int level) {
    // Checked before add(), so a refused field leaves no half-filled element behind.
    if (fieldName.isEmpty())
        fail(QString("Field box %1 in %2 names no field").arg(name, m_name));
    Element& e = add(ElementKind::Field, name);
    e.box = box;
    e.text = fieldName;
    e.font = font;
    e.align = align;
    // The default of -1 stays as it is here and stands for the section's own level.
    e.level = level;
    return *this;
}

// Leaves the text empty, since counting rows needs no field.
Section& Section::count(const QString& name, Box box, int level, const Font& font, Align align) {
    Element& e = add(ElementKind::Count, name);
    e.box = box;
    e.level = level;
    e.font = font;
    e.align = align;
    return *this;
}

Section& Section::sum(const QString& name, Box box, const QString& fieldName, int level,
                      const Font& font, Align align) {
    if (fieldName.isEmpty())
        fail(QString("Sum box %1 in %2 names no field").arg(name, m_name));
    Element& e = add(ElementKind::Sum, name);
    e.box = box;
    e.text = fieldName;
    e.level = level;
    e.font = font;
    e.align = align;
    return *this;
}

// The file may be empty at first and be set later with setPicture().
Section& Section::image(const QString& name, Box box, const QString& file) {
    Element& e = add(ElementKind::Image, name);
    e.box = box;
    e.picture = file;
    return *this;
}

Section& Section::line(const QString& name, int x1, int y1, int x2, int y2, LineStyle style,
                       int width) {
    Element& e = add(ElementKind::Line, name);
    // Only the start point goes into the box; its zero width and height do not mean "to the right
    // edge" or "one line" here, as the end is in x2 and y2.
    e.box = {x1, y1, 0, 0};
    e.x2 = x2;
    e.y2 = y2;
    e.lineStyle = style;
    // Keeps a line at least one twip wide.
    e.lineWidth = qMax(1, width);
    return *this;
}

Section& Section::hline(const QString& name, int x1, int x2, int y, LineStyle style) {
    return line(name, x1, y, x2, y, style);
}

Section& Section::vline(const QString& name, int x, int y1, int y2, LineStyle style) {
    return line(name, x, y1, x, y2, style);
}

// Stores a line of no length at x and marks it to span the band, so a later setHeight() needs no
// change to the rule.
Section& Section::vrule(const QString& name, int x, LineStyle style) {
    line(name, x, 0, x, 0, style);
    // line() has either appended the new element last or thrown, so back() is the rule just made.
    m_elements.back().spanBand = true;
    return *this;
}

// The caption copies the member, not the parameter, which has been moved from; this relies on
// m_name being declared before m_caption.
Definition::Definition(QString name) : m_name(std::move(name)), m_caption(m_name) {}

QSize Definition::pageSize() const {
    // Landscape swaps the sides: 15840 wide and 12240 high.
    return m_orientation == Orientation::Landscape ? QSize(LetterHeight, LetterWidth)
                                                   : QSize(LetterWidth, LetterHeight);
}

Definition& Definition::setCaption(const QString& caption) {
    // Also changes what title() returns as long as no title is set.
    m_caption = caption;
    return *this;
}

Definition& Definition::setTitle(const QString& title) {
    m_title = title;
    return *this;
}

Definition& Definition::setWidth(int twips) {
    m_width = qMax(0, twips);
    return *this;
}

Definition& Definition::setMargins(int left, int right, int top, int bottom) {
    m_left = qMax(0, left);
    m_right = qMax(0, right);
    m_top = qMax(0, top);
    m_bottom = qMax(0, bottom);
    return *this;
}

Definition& Definition::setOrientation(Orientation orientation) {
    // Margins and width stay as set; turning the page does not swap them.
    m_orientation = orientation;
    return *this;
}

Definition& Definition::setLandscape(bool on) {
    return setOrientation(on ? Orientation::Landscape : Orientation::Portrait);
}

Definition& Definition::setDefaultFont(const Font& font) {
    m_font = font;
    return *this;
}

// Checks everything before appending, so a refused section leaves the definition as it was. The
// section starts with the default font in force now.
Section& Definition::add(SectionKind kind, const QString& name, int height, int level) {
    if (name.isEmpty())
        fail(QString("A section of %1 has no name").arg(m_name));
    if (hasSection(name))
        fail(QString("%1 already has a section %2").arg(m_name, name));
    // Two group levels plus the detail level make three, the most that Data::relate() can build.
    if (level < 0 || level > 1)
        fail(QString("Section %1: group levels are 0 and 1").arg(name));
    // Group bands clash only on the same level, so headers on levels 0 and 1 can coexist, while a
    // second detail band is refused.
    if (find(kind, level))
        fail(QString("%1 already has a section of the kind of %2").arg(m_name, name));
    return m_sections.emplace_back(kind, name, qMax(0, height), level, m_font);
}

Section& Definition::reportHeader(const QString& name, int height) {
    return add(SectionKind::ReportHeader, name, height, 0);
}

Section& Definition::pageHeader(const QString& name, int height) {
    return add(SectionKind::PageHeader, name, height, 0);
}

Section& Definition::groupHeader(const QString& name, int height, int level) {
    return add(SectionKind::GroupHeader, name, height, level);
}

Section& Definition::detail(const QString& name, int height) {
    // The 0 is only a filler: the detail band's depth in the data follows from levelCount(), not
    // from its level().
    return add(SectionKind::Detail, name, height, 0);
}

Section& Definition::groupFooter(const QString& name, int height, int level) {
    return add(SectionKind::GroupFooter, name, height, level);
}

Section& Definition::pageFooter(const QString& name, int height) {
    return add(SectionKind::PageFooter, name, height, 0);
}

Section& Definition::reportFooter(const QString& name, int height) {
    return add(SectionKind::ReportFooter, name, height, 0);
}

bool Definition::hasSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Section& Definition::section(const QString& name) {
    for (Section& s : m_sections)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    fail(QString("%1 has no section %2").arg(m_name, name));
}

const Section& Definition::section(const QString& name) const {
    return const_cast<Definition*>(this)->section(name);
}

const Section* Definition::find(SectionKind kind, int level) const {
    // The level matters for group bands only; for the other kinds the argument is ignored.
    const bool grouped = kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter;
    for (const Section& s : m_sections)
        if (s.kind() == kind && (!grouped || s.level() == level))
            return &s;
    return nullptr;
}

// Goes by the highest group level, not by the number of group bands. A lone footer on level 1
// gives 2 + 1 = 3, a header and footer both on level 0 give 2, and no group bands give 1.
int Definition::levelCount() const {
    int groups = 0;
    for (const Section& s : m_sections)
        if (s.kind() == SectionKind::GroupHeader || s.kind() == SectionKind::GroupFooter)
            groups = qMax(groups, s.level() + 1);
    return groups + 1;
}

} // namespace Report
