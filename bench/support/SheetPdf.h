#pragma once

// Reads, lays out and writes a sheet as a PDF file, as its preview's Save does.
#include <QByteArray>
#include <QString>

namespace Report {
class Sheet;
}

namespace SheetPdf {

// False, told on stderr, when the sheet cannot be read or the file cannot be written; pages
// (when given) is the page count of the document written, 0 when none was.
bool write(Report::Sheet& sheet, const QString& path, int* pages = nullptr);

// The PDF with the value of its /CreationDate blanked: two writings of the same document
// are then equal byte for byte.
QByteArray maskCreationDate(QByteArray pdf);

} // namespace SheetPdf
