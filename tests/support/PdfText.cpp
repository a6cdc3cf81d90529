/*
 * Reads PDFs back through external command-line tools and returns what they print. Failures come
 * back as text starting with "<" instead of as an exception, so they appear in the comparison that
 * fails.
 */
#include "PdfText.h"

#include "report/ReportDocument.h"

#include <QProcess>

namespace PdfText {

QString run(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    // Covers a tool that is not installed, one that runs past 30 seconds and one that crashes.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return "<" + tool + " could not be run: " + process.errorString() + ">";
    if (process.exitCode() != 0)
        return "<" + tool + " failed: " + QString::fromUtf8(process.readAllStandardError()) + ">";
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A page number of 0 leaves its option out, so the tool uses its own first or last page.
QString text(const QString& path, int firstPage, int lastPage) {
    QStringList args{"-layout"};
    if (firstPage > 0)
        args << "-f" << QString::number(firstPage);
    if (lastPage > 0)
        args << "-l" << QString::number(lastPage);
    // The final "-" sends the text to standard output, where run() collects it.
    return run("pdftotext", args << path << "-");
}

QString info(const QString& path) {
    return run("pdfinfo", {path});
}

QString of(const Report::Document& document, const QString& path) {
    if (const Db::Result written = Report::writePdf(document, path); !written.ok)
        return "<no PDF: " + written.message() + ">";
    return text(path);
}

} // namespace PdfText
