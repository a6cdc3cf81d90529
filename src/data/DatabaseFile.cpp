/*
 * Checks a database file before the program relies on it, and brings an older one up to date.
 * Opening runs a series of probes on a named connection, which stays open for the caller when all
 * pass and is removed when one fails. Adding tables is a separate step on a connection that is
 * already open. Both report by text, where an empty one means success.
 */
#include "data/DatabaseFile.h"

#include "data/Db.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {
QString probeDatabaseFile(const QString& path, const QString& connectionName) {
    if (QFileInfo(path).isDir())
        return "A folder stands where the file must be.";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return db.lastError().text();
    // SQLite keeps collations per connection, so the name order has to be registered on each new
    // one, after open() has given it a handle.
    if (!Db::registerNameOrder(db))
        return "The name order could not be set up on the database connection.";
    const Db::Result probe = Db::exec("SELECT count(*) FROM sqlite_master", {}, db);
    if (!probe.ok)
        return probe.message();
    // Taking the write lock and letting it go proves the file can be written, and changes nothing.
    const Db::Result lock = Db::exec("BEGIN IMMEDIATE", {}, db);
    if (!lock.ok)
        return lock.message();
    const Db::Result release = Db::exec("ROLLBACK", {}, db);
    return release.ok ? QString() : release.message();
}
} // namespace

QString openDatabaseFile(const QString& path, const QString& connectionName) {
    const QString why = probeDatabaseFile(path, connectionName);
    if (why.isEmpty())
        return {};
    // The probe's own QSqlDatabase went out of scope on return, so the connection can be removed
    // here. A folder at path fails before any connection is added, hence the check.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return QString("The database file %1 could not be opened.\n\n%2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString addMissingTables(const QSqlDatabase& db) {
    const Db::Read present =
        Db::read("SELECT name FROM sqlite_master WHERE type = 'table'", {}, db);
    if (!present.ok())
        return present.message();
    QStringList names;
    for (const Db::Row& r : present.rows)
        names << r.value(0).toString().toLower();
    QStringList missing;
    // Names are compared in lower case because SQLite ignores case in table names. A missing table
    // that is not marked addedLater is passed over.
    for (const Schema::Table& t : Schema::tables())
        if (t.addedLater && !names.contains(t.name.toLower()))
            missing << t.name;
    if (missing.isEmpty())
        return {};
    const Db::Result added = Db::inTransaction(
        [&] {
            for (const QString& name : missing) {
                const Db::Result r = Db::exec(Schema::createStatement(Schema::table(name)), {}, db);
                if (!r.ok)
                    return Db::failure(
                        QString("The table %1 could not be added.\n%2").arg(name, r.message()));
            }
            return Db::success();
        },
        db);
    return added.ok ? QString() : added.message();
}
