/*
 * Prepares a season for export tests, answers the folder chooser from the test and inspects the
 * files that result. Chooser calls and the window's return steps are recorded in two lists on the
 * fixture, so a test can check what was asked and how the screen ended. Exported databases are
 * read through the separate sqlite3 program, not through the application's own data layer.
 */
#include "ExportFixture.h"

#include "data/Globals.h"
#include "export/ExportPath.h"
#include "export/UtilitiesWindow.h"
#include "ui/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

ExportFixture::ExportFixture() {
    // The stored settings and the globals are given the same values, so code reading either one
    // sees district 7 and three rings.
    storeSettings("7", "3");
    Global::districtNumber = "7";
    Global::ringCount = 3;
    if (!QDir().mkpath(exportFolder()))
        throw std::runtime_error("no export folder");
    // No test may reach the real chooser: it would wait for a user.
    answerFolder(QString());
}

ExportFixture::~ExportFixture() {
    // Runs before the fixture's members are destroyed, so a window that reports its return while
    // closing can still append to the list.
    closeAllWindows();
}

QString ExportFixture::exportPath() const {
    // The district is read at the time of the call, so the path follows a test that changes the
    // global.
    return ExportPath::inFolder(exportFolder(), Global::districtNumber);
}

void ExportFixture::answerFolder(const QString& folder) {
    // Replaces the earlier answer. The folder is copied into the callback, but the fixture is held
    // by pointer and must still exist when the chooser is called.
    FileChooser::setChooser([this, folder](const FileChooser::Request& request) {
        chooserCalls.append({request.caption, request.owner});
        return folder;
    });
}

UtilitiesWindow* ExportFixture::openUtilities() {
    auto* screen = new UtilitiesWindow([this](Activities::Return how) { returns << how; });
    screen->show();
    return screen;
}

QStringList ExportFixture::sqlite(const QString& file, const QString& sql) {
    QProcess tool;
    tool.start("sqlite3", {"-batch", "-bail", file, sql});
    // False also when the tool could not be started, not just after the 30 seconds.
    if (!tool.waitForFinished(30000))
        return {"error: sqlite3 did not finish: " + tool.errorString()};
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {"error: " + QString::fromUtf8(tool.readAllStandardError()).trimmed()};
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
    // Output ends in a line break, which split turns into one extra empty string. Without this
    // step, "a\nb\n" would give three lines and empty output one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList ExportFixture::filesIn(const QString& folder) {
    // Hidden names are listed too, so a leftover dot file is noticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

QByteArray ExportFixture::bytes(const QString& file) {
    QFile f(file);
    // The marker tells a file that cannot be opened from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool ExportFixture::writeFile(const QString& file, const QByteArray& content) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}
