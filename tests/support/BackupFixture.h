#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the backup, restore and reliability tests share: a small season written row by row,
// every row of a file read back as text, the backups found, and the seams of backups set so
// no real chooser can wait and the clock says what the test says.
namespace BackupFixture {

// The time the backup names are made from while Seams lives.
QDateTime fixedTime();

class Seams {
public:
    Seams();
    ~Seams();
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;
};

// Teams with a coach each, riders numbered from 100, ring assignments of meet 1, entries in
// classes 1 to 3 of meet 1, a relay pair and the placings of class 1 in ring 1. Written into
// MainDb in one transaction; false with the reason in `why` on the first failed write.
bool seed(int teams, int ridersPerTeam, QString* why);
// Every row of the eight tables as "Table|value|value...", sorted within each table.
QStringList dump(const QSqlDatabase& db);
// The same of a file, over a read-only connection of its own.
QStringList dumpFile(const QString& path);
// The bytes of a file that no connection has open.
QByteArray bytes(const QString& path);
// The names of the files in the program folder's Backups folder, sorted.
QStringList backupNames(const QString& appFolder);
// A file's names in a folder, every kind, sorted.
QStringList filesIn(const QString& folder);

} // namespace BackupFixture
