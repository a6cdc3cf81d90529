#pragma once

// Reads, lays out and writes a sheet as a PDF file, as its preview's Save does.
#include <QString>

namespace Report {
class Sheet;
}

namespace SheetPdf {

// False, told on stderr, when the sheet cannot be read or the file cannot be written; pages
// (when given) is the page count of the document written, 0 when none was.
bool write(Report::Sheet& sheet, const QString& path, int* pages = nullptr);

} // namespace SheetPdf
