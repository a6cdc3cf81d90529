#pragma once

#include "report/ReportTable.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The one part of the spreadsheet writer that needs libxlsxwriter (and through it libcrypto
// and minizip), built as a module of its own beside the program and loaded the first time a
// sheet is saved as XLSX, so no start pays for loading those libraries.
namespace SpreadsheetWorkbook {

// The module's file name beside the program, and the entry point it exports.
inline constexpr char ModuleFile[] = "hoofline-spreadsheet.so";
inline constexpr char EntryPoint[] = "hooflineWriteWorkbook";

// What the workbook holds, worked out by the writer: the module reads the table and writes.
struct Request {
    const Report::Table* table = nullptr;
    QByteArray sheetName;
    QVector<double> widths; // per column, in characters
    QString file;
};

// Writes the workbook at request.file; false with the library's reason in `error`.
using Write = bool (*)(const Request& request, QString* error);

} // namespace SpreadsheetWorkbook
