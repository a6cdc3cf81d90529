/*
 * Makes the season's main SQLite file on a first start. Tables and class rows go in one
 * transaction into a side file, which is closed, renamed to its real path and reopened read-only
 * to render the heading images. A failing step returns false through fail(), which keeps the
 * reason in m_error for buildDatabase() to report. Once the file has its name, further trouble
 * only adds warnings. Both phases use m_db under the same connection name, so each has to end in
 * closeDatabase().
 */
#include "data/DatabaseBuilder.h"

#include "data/ClassCatalogue.h"
#include "data/ClassHeadingImages.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "data/Seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// The random part keeps two builders apart: addDatabase() with a name already in use would replace
// the other's connection.
DatabaseBuilder::DatabaseBuilder()
    : m_connection("DatabaseBuilder-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DatabaseBuilder::~DatabaseBuilder() {
    closeDatabase();
}

bool DatabaseBuilder::fail(const QString& what) {
    m_error = what;
    return false;
}

bool DatabaseBuilder::createDatabase(const QString& path) {
    // A leftover of an interrupted build has to go first, or creating tables that it already holds
    // would fail.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(QString("The old unfinished file %1 could not be removed.")
                        .arg(QDir::toNativeSeparators(path)));
    m_db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open())
        return fail(m_db.lastError().text());
    // open() is lazy: the first statement is what really creates the file.
    const Db::Result probe = Db::exec("SELECT count(*) FROM sqlite_master", {}, m_db);
    return probe.ok || fail(probe.message());
}

void DatabaseBuilder::closeDatabase() {
    if (m_db.isValid()) {
        m_db.close();
        // Qt counts a connection as in use while a QSqlDatabase still refers to it, so m_db lets
        // go before removeDatabase().
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

namespace {
Seam<int()> interruptAfterTables("DatabaseBuilder::interruptAfterTables");
Seam<void(int tablesMade)> afterTable("DatabaseBuilder::afterTable");
} // namespace

void DatabaseBuilder::setInterruptAfterTables(int tables) {
    // A negative count stores an empty step, which createTable() takes as no limit; 0 stops the
    // build before its first table.
    interruptAfterTables.set(tables < 0 ? Seam<int()>::Step() : [tables] { return tables; });
}

void DatabaseBuilder::setAfterTable(std::function<void(int tablesMade)> step) {
    afterTable.set(std::move(step));
}

bool DatabaseBuilder::createTable(const QString& name) {
    // With a limit of 3 the counter is compared as 0, 1 and 2, and the fourth call finds 3 >= 3
    // and fails before making its table.
    if (interruptAfterTables && m_tablesMade++ >= interruptAfterTables())
        return fail("The build was interrupted.");
    const Db::Result r = Db::exec(Schema::createStatement(Schema::table(name)), {}, m_db);
    if (!r.ok)
        return fail(r.message());
    if (afterTable)
        afterTable(++m_tablesBuilt);
    return true;
}

bool DatabaseBuilder::createLaterTables() {
    for (const Schema::Table& t : Schema::tables())
        if (t.addedLater && !createTable(t.name))
            return false;
    return true;
}

bool DatabaseBuilder::insertClasses() {
    for (const ClassCatalogue::ClassRow& c : ClassCatalogue::asCreated()) {
        const Db::Result r = Db::exec("INSERT INTO TblClass (ClassNumber, ClassName, MaxEntries, "
                                      "ImagePath) VALUES (?, ?, ?, ?)",
                                      {c.number, c.name, c.maxEntries, c.imagePath}, m_db);
        if (!r.ok || r.rowsAffected != 1)
            return fail(r.message());
    }
    return true;
}

DatabaseBuilder::BuildOutcome DatabaseBuilder::buildDatabase(const QString& path,
                                                             const QString& labelFolder) {
    BuildOutcome out;
    // An existing file is left as it is: the outcome is ok() with created false, and no images are
    // rendered.
    if (QFileInfo::exists(path))
        return out;

    // Built under another name and renamed when complete, so an interrupted first start
    // never leaves a half-made file that later starts would take as it is.
    const QString building = path + ".building";
    const QString shown = QDir::toNativeSeparators(path);
    // Closes before removing, because Windows does not delete a file that is still open. It works
    // at any stage, as closeDatabase() does nothing without a connection.
    auto abandon = [&](const QString& why) {
        closeDatabase();
        QFile::remove(building);
        out.error = QString("The database file %1 could not be created.\n\n%2").arg(shown, why);
        return out;
    };

    if (!createDatabase(building))
        return abandon(m_error);
    const Db::Result built = Db::inTransaction(
        [&] {
            // The chain stops at the first failure, so m_error still holds that step's reason when
            // it is passed on.
            const bool made = createClassTable() && createCoachTable() && createEntryTable() &&
                              createPairingTable() && createPersonTable() && createPlacingTable() &&
                              createRingTable() && createTeamTable() && createLaterTables() &&
                              insertClasses();
            return made ? Db::success() : Db::failure(m_error);
        },
        m_db);
    if (!built.ok)
        return abandon(built.message());
    closeDatabase();
    // QFile::rename does not overwrite, so a file that appeared at path during the build is kept
    // and this build is abandoned.
    if (!QFile::rename(building, path))
        return abandon("The finished file could not be given its name.");
    out.created = true;

    if (!QDir().mkpath(labelFolder)) {
        out.warnings << QString("The folder %1 for the class heading images could not be made.")
                            .arg(QDir::toNativeSeparators(labelFolder));
        return out;
    }
    m_db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions("QSQLITE_OPEN_READONLY");
    ClassHeadingImages::Built images;
    if (m_db.open())
        images = ClassHeadingImages().buildLabels(m_db, labelFolder);
    else
        images.readError = m_db.lastError().text();
    closeDatabase();
    if (!images.readError.isEmpty())
        out.warnings << "The classes for the class heading images could not be read.\n" +
                            images.readError;
    if (!images.failed.isEmpty()) {
        QStringList names;
        for (const QString& f : images.failed)
            names << QDir::toNativeSeparators(f);
        out.warnings << "These class heading images could not be written:\n" + names.join('\n');
    }
    return out;
}
