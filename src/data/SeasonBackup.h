#pragma once

#include "data/Db.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;

// Copies of the season file made with the engine's online backup, never by copying bytes
// of a file a connection has open. The automatic copies live in the folder Backups beside
// the program, named after the season file with the date and time to the second.
namespace SeasonBackup {

inline const QString FolderName = QStringLiteral("Backups");
inline constexpr int Kept = 20;

QString folder(const QString& appFolder);

// "ZELAZorozovod2006-2026-12-18-093012.mdb", or "...-093012-2.mdb" for suffix 2.
QString fileName(const QDateTime& at, int suffix = 0);

// An automatic backup found in the folder: only files of exactly that name pattern.
struct Entry {
    QString path;
    QDateTime at;
    int suffix = 0;
};
// Newest first, by the time in the name, then by the suffix.
QList<Entry> list(const QString& backupFolder);

// Copies everything the connection `from` holds into a new file at target: written under a
// temporary name beside it and renamed into place only when whole, so no half copy ever
// carries the final name. An existing target is replaced only when mayReplace is set. The
// copy takes the modification time `stamp` when valid. Returns an empty text or the reason.
QString copy(sqlite3* from, const QString& target, bool mayReplace = false,
             const QDateTime& stamp = {});
QString copy(const QSqlDatabase& from, const QString& target, bool mayReplace = false,
             const QDateTime& stamp = {});

// Online backup of one open connection into another, in one write transaction of `to`,
// PagesPerStep pages at a time.
Db::Result transfer(sqlite3* from, sqlite3* to);
inline constexpr int PagesPerStep = 8;
// Test seam: called between the steps of a transfer (a test's helper process ends there).
void setAfterTransferStep(std::function<void(sqlite3* to, int stepsDone)> step);

// A copy of everything `from` holds into `to` (an in-memory database, say) in one step, so
// the copy is one committed state and `from` is read-locked only while it is taken. Waits a
// moment while a writer is committing.
Db::Result snapshot(sqlite3* from, sqlite3* to);

// A new backup's path (empty when none was made) and how the backup went.
struct Taken {
    QString made;
    Db::Result result = Db::success();
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// Writes a new automatic backup of the open season into backupFolder under the next free
// name for now, then keeps only the newest Kept unless told not to rotate yet.
Taken takeNew(const QSqlDatabase& season, const QString& backupFolder, const QDateTime& stamp = {},
              bool rotateAfter = true);

// "Back Up Season...": a copy at a file the user chose, which may replace a file the user
// agreed to replace but never the season file or the files beside it that are part of it.
QString onDemand(const QSqlDatabase& season, const QString& seasonPath, const QString& target);

// Makes a rename in the folder lasting: the folder's entry list is written to the disk.
void syncFolder(const QString& folder);

// True when both paths name one file on disk (also through another path or a link).
bool sameFile(const QString& a, const QString& b);

// Removes the automatic backups that are neither among the newest Kept nor the newest of a day
// before today; other files are never touched.
void rotate(const QString& backupFolder);

// The backup at start: none when the newest backup has the season file's size and
// modification time (the season has not changed since). `made` is empty when none was
// needed; `error` tells why one failed.
struct Outcome {
    QString made;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Outcome atStart(const QSqlDatabase& season, const QString& seasonPath, const QString& backupFolder);

// A copy as the work goes on, not only at start: after a placings save, a check, an undo, an
// entries save or an import, a backup is due when the newest is older than WorkMinutes.
inline constexpr int WorkMinutes = 15;
// True when no backup in the folder was made in the WorkMinutes before `at`. A backup named an
// hour or more after `at` (a clock set wrong once) is not counted, so it never stops the copies.
bool due(const QString& backupFolder, const QDateTime& at);
// A new backup when one is due; `made` stays empty when none was.
Outcome whenDue(const QSqlDatabase& season, const QString& backupFolder);
// The one call of every save point, once its write is committed: nothing when `written`
// failed; otherwise a backup of MainDb into the Backups folder beside the program when due. A
// failure goes to workBackupFailed, told once until a backup succeeds again.
void afterWork(const Db::Result& written);
void setWorkBackupFailed(std::function<void(const QString& error)> step);

} // namespace SeasonBackup
