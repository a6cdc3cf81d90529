#pragma once

#include <QSqlDatabase>
#include <QString>

// Opens an existing database file as a named connection and proves it is a database that
// can be written, without changing a byte of it. Returns an empty text or what went wrong;
// on failure no connection of that name is left.
QString openDatabaseFile(const QString& path, const QString& connectionName);

// Creates the tables the program added later (Schema::Table::addedLater) that the open file
// lacks, all in one transaction, touching no other table; a file that has them all is not
// written. Returns an empty text or what went wrong, with the file as it was.
QString addMissingTables(const QSqlDatabase& db);
