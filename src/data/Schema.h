#pragma once

#include <QString>
#include <QStringList>

// The tables of the season database, written once as SQLite DDL that enforces their rules:
// text sizes, the empty-text rule, integer and single ranges, the keys named PrimaryKey.
namespace Schema {

enum class Type { Int16, Int32, Single, Text };

struct Field {
    QString name;
    Type type;
    int size = 0;            // text only
    bool allowEmpty = false; // text only
    bool key = false;
    bool autoNumber = false;
};

struct Table {
    QString name;
    QList<Field> fields;
    // Added by a later version of the program: a season file made before it lacks the table,
    // which is created when the file is opened (DatabaseFile.h, addMissingTables).
    bool addedLater = false;
    // A copy for another program (the export file): its codes are copied from the season, so
    // an integer is declared INT and no key is the row id that would number a missing code.
    bool copiedCodes = false;
};

// Every table in creation order: the eight of the first season files, then those added later.
const QList<Table>& tables();
const Table& table(const QString& name);

// The size of a text field, for setMaxLength on the box that edits it; unknown names and
// fields that are not text throw std::out_of_range.
int maxLength(const QString& table, const QString& field);

// The copy of a season table that the export file holds: only `fields` (in the table's
// order), no field auto-numbered. Unknown names throw std::out_of_range.
Table copyOf(const QString& table, const QStringList& fields);

// CREATE TABLE statement for one table.
QString createStatement(const Table& table);
// INSERT of one row, every field of the table in its order, each bound.
QString insertStatement(const Table& table);

} // namespace Schema
