/*
 * Builds a sheet into a document and saves it as a PDF, and removes the one date from a PDF's
 * bytes for comparisons.
 */
#include "SheetPdf.h"

#include "report/Report.h"

#include <cstdio>

namespace SheetPdf {

bool write(Report::Sheet& sheet, const QString& path, int* pages) {
    if (pages)
        *pages = 0;
    const std::optional<Report::Document> doc = sheet.build();
    QString error = sheet.error();
    if (doc)
        error = Report::writePdf(*doc, path).message();
    // An empty message from writePdf means success; without a document, the sheet's own error is
    // told.
    if (!doc || !error.isEmpty()) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    if (pages)
        *pages = doc->pageCount();
    return true;
}

QByteArray maskCreationDate(QByteArray pdf) {
    const QByteArray key = "/CreationDate (";
    const qsizetype at = pdf.indexOf(key);
    if (at < 0)
        return pdf;
    // Only the text between the parentheses goes; the key stays.
    const qsizetype end = pdf.indexOf(')', at + key.size());
    if (end > at)
        pdf.remove(at + key.size(), end - at - key.size());
    return pdf;
}

} // namespace SheetPdf
