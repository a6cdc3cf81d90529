#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A sheet's rows as a table: headings and typed cells in the order the sheet prints them,
// for the spreadsheet files. Rider numbers stay text, so "010" and "10" stay apart.
namespace Report {

class Cell {
public:
    enum class Kind { Empty, Text, Number };

    Cell() = default;
    static Cell text(const QString& text);
    static Cell number(double value);
    // Numbers stay numbers, NULL and empty text are empty, everything else is text.
    static Cell of(const QVariant& value);
    // Text that holds a number becomes that number; blank text is empty.
    static Cell numberIn(const QVariant& value);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    const QString& textValue() const { return m_text; }
    double numberValue() const { return m_number; }
    // The cell as written in a text file: whole numbers without a decimal part.
    QString display() const;

    bool operator==(const Cell& other) const = default;

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0;
};

using TableRow = QVector<Cell>;

struct Table {
    QString title; // the sheet's title, kept in the file's properties
    QStringList headings;
    QVector<TableRow> rows;

    // Adds a row, padded or cut to the headings.
    void addRow(TableRow cells);
    int columnCount() const { return int(headings.size()); }
};

// How a number is written in text: "13", "2.5", "-0.25"; never in the locale's digits.
QString numberText(double value);

} // namespace Report
