#pragma once

#include <QString>

// Opens an existing database file as a named connection and proves it is a database that
// can be written, without changing a byte of it. Returns an empty text or what went wrong;
// on failure no connection of that name is left.
QString openDatabaseFile(const QString& path, const QString& connectionName);
