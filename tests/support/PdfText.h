#pragma once

#include <QString>
#include <QStringList>

namespace Report {
struct Document;
}

// Reads written PDFs back with the poppler tools, as a reader of the file would see them.
namespace PdfText {

// The output of a poppler tool (pdftotext, pdfinfo) run on its arguments; a text starting
// "<" that names the failure when the tool cannot be run.
QString run(const QString& tool, const QStringList& args);
// The text of the file with its layout kept (pdftotext -layout); pages first to last, from 1,
// or every page when not given.
QString text(const QString& path, int firstPage = 0, int lastPage = 0);
// pdfinfo's report on the file: page size, page count.
QString info(const QString& path);
// Writes the document as a PDF at path and returns its text with the layout kept.
QString of(const Report::Document& document, const QString& path);

} // namespace PdfText
