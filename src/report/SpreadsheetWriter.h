#pragma once

#include "data/Db.h"
#include "report/ReportTable.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Writes a sheet's table as a spreadsheet file: XLSX, or CSV when the name ends in ".csv".
// Either file is written under a temporary name beside the target and renamed over it only
// when whole, so a failure leaves the old file (or none) and never half of a new one.
namespace SpreadsheetWriter {

enum class Format { Xlsx, Csv };

// ".csv" in any case: CSV; every other name: XLSX.
Format formatFor(const QString& path);

// Text a spreadsheet would run as a formula: it begins with =, +, -, @, a tab or a CR.
bool looksLikeFormula(const QString& text);

// RFC 4180 in UTF-8 (with a byte-order mark, so spreadsheets read the accents right):
// fields quoted where needed with quotes doubled, every line ending CRLF, text that looks
// like a formula led by an apostrophe.
QByteArray csv(const Report::Table& table);

// Writes the file in the format its name asks for; not ok with the reason when it fails.
[[nodiscard]] Db::Result write(const Report::Table& table, const QString& path);
[[nodiscard]] Db::Result writeCsv(const Report::Table& table, const QString& path);
// A bold, frozen heading row, columns as wide as their texts, text cells as strings (never
// formulas) and numbers as numbers, the table's title in the document properties. Written by
// the spreadsheet module (SpreadsheetWorkbook) loaded from beside the program.
[[nodiscard]] Db::Result writeXlsx(const Report::Table& table, const QString& path);

// Test seam: the folder the spreadsheet module is loaded from; by default the program's own.
void setModuleFolder(std::function<QString()> step);

} // namespace SpreadsheetWriter
