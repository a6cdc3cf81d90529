/*
 * Sets up a Qt application for a bench and builds a season database in a temporary folder. Opening
 * a season first closes the one before, then builds the file, connects to it, seeds it and points
 * the report connection at it. Closing undoes this, and the destructor closes too. The query
 * helpers throw when a read fails.
 */
#include "BenchSession.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"

#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Runs before the application is made, which reads the platform when it starts.
int& offscreenUnlessAsked(int& argc) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Handing back the same reference lets this run inside the initialiser of m_app, ahead of the
    // QApplication constructor.
    return argc;
}

} // namespace

BenchSession::BenchSession(int& argc, char* argv[])
    : m_argc(argc), m_argv(argv), m_app(offscreenUnlessAsked(argc), argv) {
    // The offscreen platform's notes (it cannot raise windows) would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Critical and fatal messages still reach stderr.
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    Global::screenWidthTwips = 12000; // 800 x 600 pixels
    Global::screenHeightTwips = 9000;
    Global::districtNumber = "7";
    Global::ringCount = 4;
    Messages::setScripted(true);
}

BenchSession::~BenchSession() {
    closeSeason();
}

int BenchSession::runs(int fallback) const {
    // Zero, a negative number or text that is no number (read as 0) gives one run.
    return m_argc >= 2 ? std::max(1, QString(m_argv[1]).toInt()) : fallback;
}

QString BenchSession::argument(int i, const QString& fallback) const {
    return m_argc > i ? QString(m_argv[i]) : fallback;
}

bool BenchSession::openSeason(const LargeSeason::Size& size, LargeSeason::Counts* counts) {
    return openSeason([&] { return LargeSeason::seed(size, counts); });
}

bool BenchSession::openSeason(const std::function<bool()>& seed) {
    closeSeason();
    m_folder = std::make_unique<QTemporaryDir>();
    Global::appFolder = m_folder->path();
    const QString file = seasonFile();
    // The order matters: each step runs only if the one before succeeded. After a failure the
    // folder stays until the next closeSeason().
    if (!DatabaseBuilder().buildDatabase(file, SeasonPaths::labelFolder(folder())).ok() ||
        !openDatabaseFile(file, Db::MainConnection).isEmpty() || !seed()) {
        std::fprintf(stderr, "could not build the season file\n");
        return false;
    }
    ReportConnection::instance().setDataSource(file);
    return true;
}

void BenchSession::closeSeason() {
    if (!m_folder)
        return;
    ReportConnection::instance().setDataSource(QString());
    // The false keeps a closed connection from being opened here. The unnamed handle is gone by
    // the end of the statement, before removeDatabase().
    QSqlDatabase::database(Db::MainConnection, false).close();
    QSqlDatabase::removeDatabase(Db::MainConnection);
    m_folder.reset();
}

QString BenchSession::folder() const {
    return m_folder ? m_folder->path() : QString();
}

QString BenchSession::seasonFile() const {
    return m_folder ? SeasonPaths::databasePath(folder()) : QString();
}

Db::Rows BenchSession::rows(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    Db::Read read = Db::read(sql, binds, db);
    if (!read.ok())
        throw std::runtime_error((sql + ": " + read.message()).toStdString());
    return read.rows;
}

QVariant BenchSession::value(const QString& sql, const QVariantList& binds,
                             const QSqlDatabase& db) {
    const Db::Rows found = rows(sql, binds, db);
    // No row gives an invalid QVariant.
    return found.isEmpty() ? QVariant() : found.first().value(0);
}
