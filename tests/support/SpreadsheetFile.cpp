/*
 * Reads spreadsheet and CSV files back into rows of cells without using the code that wrote them.
 * An xlsx file is a zip of XML parts: unzip extracts each part, and the shared strings and bold
 * styles are read first because the sheet's cells refer to them by index. The sheet reader then
 * fills in values, widths and the frozen heading. The CSV reader is separate, a
 * character-by-character parser that also reports line ends other than CRLF.
 */
#include "SpreadsheetFile.h"

#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>

namespace SpreadsheetFile {

namespace {

// Reads the letters as a base-26 number with A as 1, then shifts to a zero-based index: "AB12"
// gives 1, then 1 * 26 + 2 = 28, so 27. A reference without letters gives -1.
int columnOf(const QString& ref) {
    int column = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        column = column * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

// The position in the list is the index that cells use, so an entry without text must still add an
// empty string.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inside = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inside = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inside) {
            // Rich text splits one entry into several runs, which are joined here.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si") {
            out << current;
            inside = false;
        }
    }
    return out;
}

// Style index -> bold, from the cell formats and their fonts.
QVector<bool> boldStyles(const QByteArray& xml) {
    QVector<bool> fonts;
    QVector<bool> styles;
    QXmlStreamReader r(xml);
    // The flags are needed because xf and font elements also occur in other sections of the styles
    // part, and counting those would shift the indexes. Fonts come before the cell formats in the
    // file, so one pass can look up each fontId.
    bool inFonts = false, inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"fonts")
                inFonts = true;
            else if (r.name() == u"cellXfs")
                inXfs = true;
            else if (inFonts && r.name() == u"font")
                fonts << false;
            else if (inFonts && r.name() == u"b" && !fonts.isEmpty())
                fonts.back() = true;
            else if (inXfs && r.name() == u"xf")
                styles << fonts.value(r.attributes().value("fontId").toInt(), false);
        } else if (r.isEndElement()) {
            if (r.name() == u"fonts")
                inFonts = false;
            else if (r.name() == u"cellXfs")
                inXfs = false;
        }
    }
    return styles;
}

QString elementText(const QByteArray& xml, const QString& name) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // Compares the name with its prefix, such as "dc:title", and returns the first match.
        if (r.isStartElement() && r.qualifiedName() == name)
            return r.readElementText();
    }
    return {};
}

QString firstSheetName(const QByteArray& workbook) {
    QXmlStreamReader r(workbook);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"sheet")
            return r.attributes().value("name").toString();
    }
    return {};
}

void readSheet(const QByteArray& xml, const QStringList& strings, const QVector<bool>& bold,
               Xlsx& out) {
    QXmlStreamReader r(xml);
    // Points into a row's storage, which may move when the row grows. It is therefore taken anew
    // for each cell, after the resize.
    Cell* cell = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == u"pane") {
            // True just when the pane is frozen with exactly one row above the split.
            out.headingFrozen = a.value("state") == u"frozen" && a.value("ySplit") == u"1";
        } else if (r.name() == u"col") {
            // One element covers a range, counted from 1 with both ends included: min 2, max 4
            // sets indexes 1 to 3. Columns in no range keep the default width.
            const int first = a.value("min").toInt() - 1, last = a.value("max").toInt() - 1;
            if (last >= out.widths.size())
                out.widths.resize(last + 1);
            for (int c = qMax(0, first); c <= last; ++c)
                out.widths[c] = a.value("width").toDouble();
        } else if (r.name() == u"row") {
            // Rows the file leaves out become empty rows: number 4 after two rows grows the list
            // to four. Cells go into the last row, so this counts on rising row numbers.
            const int index = a.value("r").toInt() - 1;
            if (index >= out.rows.size())
                out.rows.resize(index + 1);
        } else if (r.name() == u"c") {
            const int column = columnOf(a.value("r").toString());
            QVector<Cell>& row = out.rows.back();
            // Cells the file leaves out stay as default cells, so an index still names the right
            // column.
            if (column >= row.size())
                row.resize(column + 1);
            cell = &row[column];
            // A cell without a type attribute is a number in this format.
            cell->type = a.hasAttribute("t") ? a.value("t").toString() : QString("n");
            cell->bold = bold.value(a.value("s").toInt(), false);
        } else if (r.name() == u"f" && cell) {
            cell->formula = true;
        } else if (r.name() == u"v" && cell) {
            const QString v = r.readElementText();
            // For type "s" the content is an index into the shared strings; an index out of range
            // gives an empty value.
            cell->value = cell->type == "s" ? strings.value(v.toInt()) : v;
        } else if (r.name() == u"t" && cell && cell->type == "inlineStr") {
            // Appends, since inline text can also be split into several runs.
            cell->value += r.readElementText();
        }
    }
    // Rows read before the XML error stay in the result, so a test should look at the error first.
    if (r.hasError())
        out.error = r.errorString();
}

} // namespace

QByteArray member(const QString& zipPath, const QString& name) {
    QProcess unzip;
    unzip.start("unzip", {"-p", zipPath, name});
    // A missing member and a failed tool look the same to the caller: empty bytes.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

Xlsx readXlsx(const QString& path) {
    Xlsx out;
    const QByteArray sheet = member(path, "xl/worksheets/sheet1.xml");
    // The sheet is the one part that must be there. Without the others the title, sheet name,
    // shared texts or bold flags just come out empty.
    if (sheet.isEmpty()) {
        out.error = "no xl/worksheets/sheet1.xml in " + path;
        return out;
    }
    out.title = elementText(member(path, "docProps/core.xml"), "dc:title");
    out.sheetName = firstSheetName(member(path, "xl/workbook.xml"));
    readSheet(sheet, sharedStrings(member(path, "xl/sharedStrings.xml")),
              boldStyles(member(path, "xl/styles.xml")), out);
    return out;
}

// Rows keep their own lengths; short ones are not padded to the widest.
QVector<QStringList> Xlsx::texts() const {
    QVector<QStringList> out;
    for (const QVector<Cell>& row : rows) {
        QStringList line;
        for (const Cell& c : row)
            line << c.value;
        out << line;
    }
    return out;
}

QVector<QStringList> readCsv(const QByteArray& bytes, QString* error) {
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in the text would otherwise become part of the first field.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QVector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra step skips its second
            // half. This test must come before the one for a closing quote. The field "a ""b"""
            // reads as a "b".
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // Commas and line ends inside quotes are plain content and end nothing.
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields << field;
            field.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The last field has no comma after it, so it is stored here before the record is
            // closed.
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else if (ch == '\n' || ch == '\r') {
            // Reading goes on with the character kept in the field, and a later problem overwrites
            // this message. The position counts from 0.
            if (error)
                *error = QString("a bare line end at character %1").arg(i);
            field += ch;
        } else {
            field += ch;
        }
    }
    // After a final CRLF both are empty, so no extra record appears. Anything left means the last
    // line was not ended, or a quote was still open; it is reported but still returned.
    if (!field.isEmpty() || !fields.isEmpty()) {
        if (error)
            *error = "the last record has no CRLF";
        fields << field;
        records << fields;
    }
    return records;
}

} // namespace SpreadsheetFile
