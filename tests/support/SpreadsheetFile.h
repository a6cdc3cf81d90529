#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads written spreadsheet files back as another program would: the XLSX unzipped (unzip)
// and its sheet, strings, styles and properties parsed; the CSV split by RFC 4180.
namespace SpreadsheetFile {

struct Cell {
    QString type;  // "s" shared string, "str"/"inlineStr" text, "n" number, "" empty
    QString value; // the string itself, or the number as written
    bool bold = false;
    bool formula = false; // the cell carries a formula
};

struct Xlsx {
    QString error; // why the file could not be read; empty when it was
    QString title; // dc:title of the document properties
    QString sheetName;
    bool headingFrozen = false; // the first row stays in view
    QVector<double> widths;     // per column, 0 when not set
    QVector<QVector<Cell>> rows;

    // The texts of the rows as they read: strings as written, numbers as written.
    QVector<QStringList> texts() const;
};

Xlsx readXlsx(const QString& path);
// One member of the zip as bytes (unzip -p); empty when missing.
QByteArray member(const QString& zipPath, const QString& name);

// The fields of each CSV record; the byte-order mark dropped, CRLF required between
// records (a line end of another kind makes `error` say so).
QVector<QStringList> readCsv(const QByteArray& bytes, QString* error = nullptr);

} // namespace SpreadsheetFile
