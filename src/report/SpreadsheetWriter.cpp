#include "report/SpreadsheetWriter.h"

#include "data/Seam.h"
#include "report/SpreadsheetWorkbook.h"
#include "report/ZipParts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace SpreadsheetWriter {

namespace {
Seam<QString()> moduleFolder("SpreadsheetWriter::moduleFolder");
} // namespace

void setModuleFolder(std::function<QString()> step) {
    moduleFolder.set(std::move(step));
}

namespace {

Db::Result failed(const QString& why) {
    return Db::failure(why);
}

QByteArray csvField(const Report::Cell& cell) {
    QString text = cell.display();
    if (cell.kind() == Report::Cell::Kind::Text && looksLikeFormula(text))
        text.prepend('\'');
    const bool quote = text.contains(',') || text.contains('"') || text.contains('\n') ||
                       text.contains('\r') || text.contains(';');
    if (!quote)
        return text.toUtf8();
    text.replace('"', "\"\"");
    return '"' + text.toUtf8() + '"';
}

void csvLine(QByteArray& out, const QVector<Report::Cell>& cells) {
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvField(cells[i]);
    }
    out += "\r\n";
}

// An XLSX sheet name: at most 31 characters, none of []:*?/\.
QByteArray sheetName(const QString& title) {
    QString name = title;
    name.remove(QRegularExpression(R"([\[\]:*?/\\])"));
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = "Sheet1";
    return name.toUtf8();
}

// Width in characters of the widest text of each column, heading included.
QVector<double> columnWidths(const Report::Table& table) {
    QVector<double> widths(table.columnCount(), 0);
    for (int c = 0; c < table.columnCount(); ++c)
        widths[c] = table.headings[c].size();
    for (const Report::TableRow& row : table.rows)
        for (int c = 0; c < std::min(int(row.size()), table.columnCount()); ++c)
            widths[c] = std::max(widths[c], double(row[c].display().size()));
    for (double& w : widths)
        w = std::clamp(w * 1.1 + 2, 6.0, 80.0);
    return widths;
}

// A file beside `path` that no one else uses, left for the caller to fill.
Db::ReadOf<QString> temporaryBeside(const QString& path) {
    const QFileInfo info(path);
    QTemporaryFile file(info.absoluteDir().filePath("." + info.fileName() + ".XXXXXX.part"));
    file.setAutoRemove(false);
    if (!file.open())
        return {{}, failed(file.errorString())};
    file.close();
    return {file.fileName(), Db::success()};
}

// The permissions the finished file takes: the old file's, or those any new file gets (the
// temporary file is its owner's alone), as the CSV gets them from its save.
QFileDevice::Permissions finishedPermissions(const QString& path) {
    if (QFileInfo::exists(path))
        return QFile::permissions(path);
    QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther;
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IWGRP)
        all &= ~QFileDevice::WriteGroup;
    if (mask & S_IRGRP)
        all &= ~QFileDevice::ReadGroup;
    if (mask & S_IWOTH)
        all &= ~QFileDevice::WriteOther;
    if (mask & S_IROTH)
        all &= ~QFileDevice::ReadOther;
#endif
    return all;
}

// The module beside the program, loaded on first use and kept loaded.
Db::ReadOf<SpreadsheetWorkbook::Write> workbookWriter() {
    const QString folder = moduleFolder ? moduleFolder() : QCoreApplication::applicationDirPath();
    QLibrary module(QDir(folder).filePath(SpreadsheetWorkbook::ModuleFile));
    const auto write = reinterpret_cast<SpreadsheetWorkbook::Write>(
        module.resolve(SpreadsheetWorkbook::EntryPoint));
    if (!write)
        return {nullptr, failed(QString("The spreadsheet writer %1 could not be loaded.\n%2")
                                    .arg(QDir::toNativeSeparators(module.fileName()),
                                         module.errorString()))};
    return {write, Db::success()};
}

Db::Result writeWorkbook(const Report::Table& table, const QString& file) {
    const Db::ReadOf<SpreadsheetWorkbook::Write> write = workbookWriter();
    if (!write.ok())
        return write.result;
    // The module's entry point keeps a plain C++ signature: it is resolved from a file.
    QString why;
    if (!write.value({&table, sheetName(table.title), columnWidths(table), file}, &why))
        return failed(why);
    // The library writes each part into a temporary file first and does not notice when
    // that write fails (a full disk): it then zips a part cut short and says nothing.
    if (const QString flaw = ZipParts::flaw(file); !flaw.isEmpty())
        return failed("The spreadsheet could not be written whole: " + flaw + ".");
    return Db::success();
}

} // namespace

Format formatFor(const QString& path) {
    return QFileInfo(path).suffix().compare("csv", Qt::CaseInsensitive) == 0 ? Format::Csv
                                                                             : Format::Xlsx;
}

bool looksLikeFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
           first == '\r';
}

QByteArray csv(const Report::Table& table) {
    QByteArray out("\xEF\xBB\xBF");
    QVector<Report::Cell> headings;
    for (const QString& h : table.headings)
        headings.append(Report::Cell::text(h));
    csvLine(out, headings);
    for (const Report::TableRow& row : table.rows)
        csvLine(out, row);
    return out;
}

Db::Result write(const Report::Table& table, const QString& path) {
    return formatFor(path) == Format::Csv ? writeCsv(table, path) : writeXlsx(table, path);
}

Db::Result writeCsv(const Report::Table& table, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const QByteArray bytes = csv(table);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    return Db::success();
}

Db::Result writeXlsx(const Report::Table& table, const QString& path) {
    const Db::ReadOf<QString> beside = temporaryBeside(path);
    if (!beside.ok())
        return beside.result;
    const QString& part = beside.value;
    if (const Db::Result written = writeWorkbook(table, part); !written.ok) {
        QFile::remove(part);
        return written;
    }
    QFile::setPermissions(part, finishedPermissions(path));
    // rename replaces an existing file in one step on every platform.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), failed);
    if (failed) {
        QFile::remove(part);
        return Db::failure(QString::fromLocal8Bit(failed.message()));
    }
    return Db::success();
}

} // namespace SpreadsheetWriter
