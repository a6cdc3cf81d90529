#pragma once

#include "data/Db.h"

#include <QSqlDatabase>
#include <QString>

// Taking a season back from a backup or another season file. A candidate is opened read-only
// on a connection of its own and must be a sound season file in the usual journal mode, and
// not the season file itself; the season is restored with the engine's online backup into
// the open connection, never by putting a file over the open one.
namespace SeasonRestore {

struct Candidate {
    QString path;
    QString refusal; // why it cannot be restored; empty when it can
    int teams = 0;
    int riders = 0;
    int placings = 0;
    // The newest row of the placing trail: when (UTC, as stored) and which class in which
    // ring; lastChangeAt is empty when the file has no placing change.
    QString lastChangeAt;
    int lastChangeRing = 0;
    int lastChangeClass = 0;
    bool ok() const { return refusal.isEmpty(); }
};

// The counts for a list of backups: reads the file without checking all of it.
Candidate summarize(const QString& path);
// Every check a candidate must pass before it is restored over the season at seasonPath.
Candidate inspect(const QString& path, const QString& seasonPath);

// What a restore did: the backup of the season taken first (empty when none was made; kept
// even when a later step failed), and how it went, failed with the reason in message().
struct Restored {
    QString safetyCopy;
    Db::Result result = Db::success();
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// Backs the open season up into backupFolder first, then puts the candidate's rows in its
// place in one transaction.
Restored restoreInto(const QSqlDatabase& season, const QString& seasonPath,
                     const QString& candidate, const QString& backupFolder);

// Where a damaged season file went, and how the move went.
struct MovedAside {
    QString aside;
    Db::Result result = Db::success();
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// For a damaged season file at start, with no connection open on it: moves it and its
// journal aside under a name no rotation removes.
MovedAside moveAside(const QString& seasonPath);
// Undoes moveAside when no season could be rebuilt, so a later start finds the file again
// instead of making an empty season.
Db::Result putBack(const QString& aside, const QString& seasonPath);
// Writes the candidate as a new season file at seasonPath (which must not exist) under a
// temporary name, renamed into place when whole.
Db::Result rebuild(const QString& candidate, const QString& seasonPath);

} // namespace SeasonRestore
