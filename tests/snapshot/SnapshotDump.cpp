/*
 * Turns report documents and live widget windows into lines of plain text, and writes such lines
 * or raw bytes to files, so that two runs can be compared as text. document() walks pages and then
 * the table; widgetTree() and classNames() walk the same child widgets, one naming Qt's classes
 * and the other the program's own. The text writer masks the season folder, the one piece of
 * shared state, so setSeasonFolder() has to run before writeText(); writeBytes() writes its bytes
 * unmasked.
 */
#include "SnapshotDump.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <stdexcept>

namespace SnapshotDump {
namespace {

// Empty until setSeasonFolder() is called; while it is empty, masked() leaves the text as it is.
QString seasonFolder;

// Keeps a value on one line with clear ends. Backslashes are doubled first; done later, that step
// would also double the ones put in for line breaks and quotes. A text of a, line break, b becomes
// "a\nb" with a visible backslash.
QString quoted(QString text) {
    text.replace("\\", "\\\\").replace("\n", "\\n").replace("\"", "\\\"");
    return '"' + text + '"';
}

QString rect(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString font(const Report::Font& f) {
    return QString("font=%1 %2%3%4")
        .arg(quoted(f.family))
        .arg(f.points)
        .arg(f.bold ? " bold" : "")
        .arg(f.italic ? " italic" : "");
}

// Always three decimals and a point, whatever the locale: 12.5 gives 12.500. Differences too small
// for the third decimal do not show.
QString number(double v) {
    return QString::number(v, 'f', 3);
}

// Items are grouped by kind, and within a kind keep the order of the page's list. A changed order
// inside one list therefore shows, while the drawing order between kinds does not.
void pageLines(QStringList& out, const Report::Page& page) {
    for (const Report::BandItem& b : page.bands)
        out << QString("  band %1 top=%2 height=%3").arg(b.section).arg(b.top).arg(b.height);
    // The printed text goes in with the last arg() call, which fills its places in one pass, so a
    // "%1" inside the text is kept and not taken for a place to fill.
    for (const Report::TextItem& t : page.texts)
        out << QString("  text %1.%2 box=%3 x=%4 top=%5 baseline=%6 width=%7 align=%8 %9%10 %11")
                   .arg(t.section, t.element, rect(t.box), number(t.x), number(t.top),
                        number(t.baseline), number(t.width))
                   .arg(int(t.align))
                   .arg(font(t.font), t.clipped ? " clipped" : "", quoted(t.text));
    for (const Report::LineItem& l : page.lines)
        out << QString("  line %1.%2 from=%3,%4 to=%5,%6 width=%7 style=%8")
                   .arg(l.section, l.element)
                   .arg(l.from.x())
                   .arg(l.from.y())
                   .arg(l.to.x())
                   .arg(l.to.y())
                   .arg(l.width)
                   .arg(int(l.style));
    for (const Report::ImageItem& i : page.images) {
        // Brought to one format first, so the hash depends on the pixels and not on how the image
        // happened to be stored.
        const QImage image = i.image.convertToFormat(QImage::Format_ARGB32);
        QByteArray bits;
        // Four bytes a pixel and only the row's own pixels: a 10x5 image hashes 200 bytes.
        for (int y = 0; y < image.height(); ++y)
            bits.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
        out << QString("  image %1.%2 rect=%3 pixels=%4x%5 sha1=%6")
                   .arg(i.section, i.element, rect(i.rect))
                   .arg(image.width())
                   .arg(image.height())
                   .arg(QString(QCryptographicHash::hash(bits, QCryptographicHash::Sha1).toHex()));
    }
}

// Each entry is quoted, so a comma inside one cannot pass for the separator; an empty list gives
// [].
QString items(const QStringList& list) {
    QStringList q;
    for (const QString& s : list)
        q << quoted(s);
    return "[" + q.join(", ") + "]";
}

QString treeItem(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int c = 0; c < item->columnCount(); ++c)
        cells << item->text(c);
    return cells.join(" | ");
}

// What a control shows, by the Qt class it is.
QString shown(const QWidget* w) {
    QStringList parts;
    if (!w->toolTip().isEmpty())
        parts << "tip=" + quoted(w->toolTip());
    if (!w->accessibleName().isEmpty())
        parts << "accessible=" + quoted(w->accessibleName());
    // The first match decides. The classes tested here lie on separate branches of Qt's
    // inheritance, so their order does not matter now, but a test for a derived class, such as
    // QFontComboBox, would have to come before its base. A widget that matches none shows just its
    // tool tip and accessible name.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        parts << "text=" + quoted(b->text());
        if (b->isCheckable())
            parts << QString("checked=%1").arg(b->isChecked());
        if (!b->shortcut().isEmpty())
            parts << "shortcut=" + quoted(b->shortcut().toString());
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
        parts << "text=" + quoted(l->text());
        if (l->pixmap().isNull() == false)
            parts << QString("pixmap=%1x%2").arg(l->pixmap().width()).arg(l->pixmap().height());
        if (l->buddy())
            parts << "buddy=" + l->buddy()->objectName();
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        parts << "text=" + quoted(e->text()) << QString("maxLength=%1").arg(e->maxLength());
        if (!e->placeholderText().isEmpty())
            parts << "placeholder=" + quoted(e->placeholderText());
        if (e->isReadOnly())
            parts << "readOnly";
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QStringList list;
        for (int i = 0; i < c->count(); ++i)
            list << c->itemText(i);
        // Index and text are both needed: the index is -1 when nothing is chosen, and an editable
        // box can hold a text that is none of its items.
        parts << QString("current=%1").arg(c->currentIndex()) << "text=" + quoted(c->currentText())
              << "items=" + items(list);
        if (c->isEditable())
            parts << "editable";
    } else if (auto* lw = qobject_cast<const QListWidget*>(w)) {
        QStringList list, selected;
        for (int i = 0; i < lw->count(); ++i) {
            list << lw->item(i)->text();
            if (lw->item(i)->isSelected())
                selected << QString::number(i);
        }
        // The current row and the selected rows are separate things in Qt: a list can have a
        // current row that is not selected, or several rows selected.
        parts << QString("current=%1").arg(lw->currentRow()) << "selected=" + selected.join(",")
              << "items=" + items(list);
    } else if (auto* tw = qobject_cast<const QTreeWidget*>(w)) {
        QStringList list;
        if (tw->headerItem())
            parts << "header=" + quoted(treeItem(tw->headerItem()));
        // Two levels are written, a child set in by two spaces under its parent; items below a
        // child are not listed.
        for (int i = 0; i < tw->topLevelItemCount(); ++i) {
            list << treeItem(tw->topLevelItem(i));
            for (int k = 0; k < tw->topLevelItem(i)->childCount(); ++k)
                list << "  " + treeItem(tw->topLevelItem(i)->child(k));
        }
        parts << "items=" + items(list);
    } else if (auto* tb = qobject_cast<const QTableWidget*>(w)) {
        QStringList list;
        for (int r = 0; r < tb->rowCount(); ++r) {
            QStringList cells;
            // A cell that was never given an item has a null one; it is written as empty text so
            // the later cells keep their column.
            for (int c = 0; c < tb->columnCount(); ++c)
                cells << (tb->item(r, c) ? tb->item(r, c)->text() : QString());
            list << cells.join(" | ");
        }
        parts << "items=" + items(list);
    } else if (auto* s = qobject_cast<const QSpinBox*>(w)) {
        parts
            << QString("value=%1 range=%2..%3").arg(s->value()).arg(s->minimum()).arg(s->maximum());
    } else if (auto* sl = qobject_cast<const QAbstractSlider*>(w)) {
        parts << QString("value=%1 range=%2..%3 page=%4")
                     .arg(sl->value())
                     .arg(sl->minimum())
                     .arg(sl->maximum())
                     .arg(sl->pageStep());
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        parts << "title=" + quoted(g->title());
    } else if (auto* pt = qobject_cast<const QPlainTextEdit*>(w)) {
        parts << "text=" + quoted(pt->toPlainText());
    } else if (auto* te = qobject_cast<const QTextEdit*>(w)) {
        parts << "text=" + quoted(te->toPlainText());
    }
    return parts.join(' ');
}

// The nearest class of Qt itself, so a renamed class of the program leaves the tree alone.
QString qtClass(const QObject* o) {
    // Climbs from the object's own class to the first name that starts with Q, so a program class
    // derived from QDialog gives "QDialog". This relies on the program's own classes not starting
    // with Q, as classLines() does too.
    const QMetaObject* m = o->metaObject();
    while (m && !QByteArray(m->className()).startsWith('Q'))
        m = m->superClass();
    return m ? QString(m->className()) : QString("?");
}

// Children of the widget's own (inner parts of Qt's composite controls are skipped).
bool ownPart(const QWidget* w) {
    const QString name = w->objectName();
    return !name.startsWith("qt_");
}

// Writes a widget and then its children, depth first. Visibility is asked relative to the window,
// so a child counts as visible when nothing between it and the window is hidden, even if the
// window itself is not on screen.
void treeLines(QStringList& out, const QWidget* w, const QWidget* window, int depth) {
    out << QString("%1%2 %3 geometry=%4 %5%6 %7")
               .arg(QString(depth * 2, ' '), qtClass(w),
                    w->objectName().isEmpty() ? QString("-") : w->objectName(), rect(w->geometry()),
                    w->isEnabled() ? "enabled" : "disabled",
                    w->isVisibleTo(window) ? " visible" : " hidden", shown(w))
               .trimmed();
    // Composite controls (lists, combo boxes, spin boxes) show their inside through shown().
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w))
        return;
    // Follows Qt's child order, which is the order of creation until a widget is raised or
    // lowered. A child that is a window of its own, such as a dialog, is left out.
    for (const QObject* child : w->children()) {
        auto* cw = qobject_cast<const QWidget*>(child);
        if (cw && !cw->isWindow() && ownPart(cw))
            treeLines(out, cw, window, depth + 1);
    }
}

// Qt's own widgets get no line but still count in the depth: a program widget inside a plain
// QFrame of a program window stands four spaces in, not two. Unlike treeLines(), this also goes
// into lists and other composite controls.
void classLines(QStringList& out, const QWidget* w, int depth) {
    const QString own = w->metaObject()->className();
    if (!own.startsWith('Q'))
        out << QString("%1%2 %3").arg(QString(depth * 2, ' '), own, w->objectName());
    for (const QObject* child : w->children()) {
        auto* cw = qobject_cast<const QWidget*>(child);
        if (cw && !cw->isWindow())
            classLines(out, cw, depth + 1);
    }
}

QString masked(QString text) {
    // The check is needed because replacing an empty string would put the mark between all the
    // characters. With the folder "/tmp/a", the text "/tmp/a/x.db" becomes "<SEASON>/x.db".
    if (!seasonFolder.isEmpty())
        text.replace(seasonFolder, "<SEASON>");
    return text;
}

} // namespace

QStringList document(const Report::Document& doc) {
    QStringList out{QString("document name=%1 caption=%2 title=%3 size=%4x%5 orientation=%6 "
                            "pages=%7")
                        .arg(doc.name, quoted(doc.caption), quoted(doc.title))
                        .arg(doc.pageSize.width())
                        .arg(doc.pageSize.height())
                        .arg(int(doc.orientation))
                        .arg(doc.pageCount())};
    for (int p = 0; p < doc.pageCount(); ++p) {
        out << QString("page %1").arg(p + 1);
        pageLines(out, doc.pages[p]);
    }
    if (doc.table) {
        out << "table title=" + quoted(doc.table->title) +
                   " headings=" + items(doc.table->headings);
        for (const Report::TableRow& row : doc.table->rows) {
            QStringList cells;
            // The kind stands beside the shown text, so cells that display alike but differ in
            // kind give different lines.
            for (const Report::Cell& c : row)
                cells << QString("%1:%2").arg(int(c.kind())).arg(quoted(c.display()));
            out << "  row " + cells.join(" ");
        }
    }
    return out;
}

QStringList widgetTree(const QWidget* window) {
    QStringList out{QString("window title=%1 modality=%2")
                        .arg(quoted(window->windowTitle()))
                        .arg(int(window->windowModality()))};
    treeLines(out, window, window, 0);
    return out;
}

QStringList classNames(const QWidget* window) {
    QStringList out;
    classLines(out, window, 0);
    return out;
}

// Masking works on the joined text, so the folder is replaced wherever it occurs in a line. The
// file ends with one line break.
void writeText(const QDir& folder, const QString& name, const QStringList& lines) {
    writeBytes(folder, name, masked(lines.join('\n') + '\n').toUtf8());
}

void writeBytes(const QDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    // The name may itself hold folders, so the file's own parent is created and not just the given
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Replaces an existing file. A failed open or a short write throws, so the caller cannot go on
    // as if the snapshot had been written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

void setSeasonFolder(const QString& folder) {
    seasonFolder = folder;
}

} // namespace SnapshotDump
