/*
 * Copies the open season database into dated files through SQLite's online backup calls, and thins
 * out old ones. The automatic backups, atStart() and afterWork(), reach takeNew(), which picks a
 * free name and hands it to copy(); onDemand() calls copy() with a target it is given. copy()
 * fills a .part file by way of transfer(), stamps it, then renames it, so an unfinished copy never
 * bears the final name. The file names serve as the index: list() reads time and suffix back from
 * them, and atStart(), due() and rotate() depend on its newest-first order.
 */
#include "data/SeasonBackup.h"
#include "data/Clock.h"
#include "data/Seam.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "data/SqliteLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace SeasonBackup {

namespace {
Seam<void(const QString& error)> workBackupFailed("SeasonBackup::workBackupFailed");
} // namespace

void setWorkBackupFailed(std::function<void(const QString& error)> step) {
    workBackupFailed.set(std::move(step));
}

namespace {
// Runs after a step that leaves pages still to copy, with steps counted from 1. The step that
// completes the copy returns SQLITE_DONE and does not come here.
Seam<void(sqlite3* to, int stepsDone)> afterTransferStep("SeasonBackup::afterTransferStep");
} // namespace

void setAfterTransferStep(std::function<void(sqlite3* to, int stepsDone)> step) {
    afterTransferStep.set(std::move(step));
}

namespace {

// pattern() spells this text out again, and its digit groups follow TimeFormat. Change all three
// together, or existing backups drop out of list() and so out of rotation.
const QString Stem = QStringLiteral("ZELAZorozovod2006");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
// The temporary copy ends in .part, which the name pattern never matches.
const QString PartSuffix = QStringLiteral(".part");

// Capture 1 is the time, capture 2 the optional suffix from 1 to 9999, the same range takeNew()
// tries.
const QRegularExpression& pattern() {
    static const QRegularExpression re(
        "^ZELAZorozovod2006-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-([1-9]\\d{0,3}))?\\.mdb$");
    return re;
}

// A journal left beside a part file must go with it, or SQLite could try to roll it back into the
// new file of that name.
void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

QString engineText(int code, sqlite3* db) {
    const QString detail = db ? QString::fromUtf8(Sqlite::calls().errmsg(db)) : QString();
    const QString general = QString::fromUtf8(Sqlite::calls().errstr(code));
    return detail.isEmpty() || detail == general ? general : general + ": " + detail;
}

bool stampFile(const QString& path, const QDateTime& stamp) {
    // The copy is closed here: no connection has it open.
    QFile f(path);
    // ReadWrite keeps the contents; WriteOnly alone would truncate the finished copy.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(stamp, QFileDevice::FileModificationTime);
}

} // namespace

QString folder(const QString& appFolder) {
    return QDir(appFolder).filePath(FolderName);
}

// For 4 March 2006 at 10:15:00, suffix 0 ends the name in -2006-03-04-101500.mdb and suffix 2 in
// -2006-03-04-101500-2.mdb.
QString fileName(const QDateTime& at, int suffix) {
    QString name = Stem + "-" + at.toString(TimeFormat);
    if (suffix > 0)
        name += "-" + QString::number(suffix);
    return name + ".mdb";
}

QList<Entry> list(const QString& backupFolder) {
    QList<Entry> found;
    const QFileInfoList files =
        QDir(backupFolder).entryInfoList({Stem + "-*.mdb"}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : files) {
        const QRegularExpressionMatch m = pattern().match(info.fileName());
        if (!m.hasMatch())
            continue;
        // The pattern checks digits only, so a month 13 gets this far and is dropped as an invalid
        // time.
        const QDateTime at = QDateTime::fromString(m.captured(1), TimeFormat);
        if (!at.isValid())
            continue;
        // A name without a suffix captures empty text, which toInt() turns into 0.
        found.append({info.absoluteFilePath(), at, m.captured(2).toInt()});
    }
    // Within one second the higher suffix comes first, because takeNew() hands suffixes out
    // upwards.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.at != b.at ? a.at > b.at : a.suffix > b.suffix;
    });
    return found;
}

// Copies in steps of PagesPerStep pages, so the source is not read-locked between steps. If
// another connection writes to the source meanwhile, SQLite starts the copy over at the next step.
Db::Result transfer(sqlite3* from, sqlite3* to) {
    if (!from || !to)
        return Db::failure("The database connection is not open.");
    sqlite3_backup* backup = Sqlite::calls().backup_init(to, "main", from, "main");
    if (!backup)
        return Db::failure(engineText(Sqlite::calls().errcode(to), to));
    int rc = SQLITE_OK;
    int steps = 0;
    int waits = 0;
    // The destination stays locked in one write transaction from the first step to the last.
    // Another connection may hold the write lock for a moment; reading alongside is no obstacle.
    for (;;) {
        rc = Sqlite::calls().backup_step(backup, PagesPerStep);
        if (rc == SQLITE_OK) {
            if (afterTransferStep)
                afterTransferStep(to, ++steps);
            continue;
        }
        // The count covers the whole transfer and is not reset by a good step: 40 waits of 50 ms,
        // about two seconds in all, before the busy code is returned as the error.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits <= 40) {
            Sqlite::calls().sleep(50);
            continue;
        }
        break;
    }
    // Needed on failure too: it releases the backup object and rolls back an unfinished write to
    // the destination.
    const int finished = Sqlite::calls().backup_finish(backup);
    if (rc != SQLITE_DONE)
        return Db::failure(engineText(rc, to));
    return finished == SQLITE_OK ? Db::success() : Db::failure(engineText(finished, to));
}

// Copies everything in one step, so the source stays read-locked throughout and the result shows a
// single moment. A busy attempt is finished and begun afresh, up to 1000 times 5 ms apart, about
// five seconds of waiting.
Db::Result snapshot(sqlite3* from, sqlite3* to) {
    if (!from || !to)
        return Db::failure("The database connection is not open.");
    for (int waits = 0;; ++waits) {
        sqlite3_backup* backup = Sqlite::calls().backup_init(to, "main", from, "main");
        if (!backup)
            return Db::failure(engineText(Sqlite::calls().errcode(to), to));
        const int rc = Sqlite::calls().backup_step(backup, -1);
        const int finished = Sqlite::calls().backup_finish(backup);
        if (rc == SQLITE_DONE)
            return finished == SQLITE_OK ? Db::success() : Db::failure(engineText(finished, to));
        // A commit of the booth holds the file for a few milliseconds at most.
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waits >= 1000)
            return Db::failure(engineText(rc, to));
        Sqlite::calls().sleep(5);
    }
}

// Returns empty text on success, otherwise the reason. The part file lies beside the target, so
// the rename stays within one folder.
QString copy(sqlite3* from, const QString& target, bool mayReplace, const QDateTime& stamp) {
    if (!mayReplace && QFileInfo::exists(target))
        return QString("The file %1 already exists.").arg(QDir::toNativeSeparators(target));
    const QString part = target + PartSuffix;
    removeWithJournal(part);
    sqlite3* to = nullptr;
    const int opened = Sqlite::calls().open_v2(part.toUtf8().constData(), &to,
                                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString error = opened == SQLITE_OK ? transfer(from, to).message() : engineText(opened, to);
    // SQLite usually gives a handle even when opening fails, so it is closed either way; closing
    // null does nothing. The error text above has to be read before this, while the handle still
    // exists.
    const int closed = Sqlite::calls().close(to);
    if (error.isEmpty() && closed != SQLITE_OK)
        error = engineText(closed, nullptr);
    // Done after the close, so that SQLite's last writes cannot change the time again, and before
    // the rename, so the named file already carries it. An invalid stamp leaves the time as it is.
    if (error.isEmpty() && stamp.isValid() && !stampFile(part, stamp))
        error = "The time of the copy could not be set.";
    if (error.isEmpty()) {
        // rename() replaces a target the user chose to replace in one step; QFile::rename
        // refuses any existing target, which is what an automatic backup needs.
        const bool moved = mayReplace ? std::rename(QFile::encodeName(part).constData(),
                                                    QFile::encodeName(target).constData()) == 0
                                      : QFile::rename(part, target);
        if (!moved)
            error = QString("The copy could not be given the name %1.")
                        .arg(QDir::toNativeSeparators(target));
        else
            syncFolder(QFileInfo(target).absolutePath());
    }
    if (!error.isEmpty())
        removeWithJournal(part);
    return error;
}

QString copy(const QSqlDatabase& from, const QString& target, bool mayReplace,
             const QDateTime& stamp) {
    return copy(Db::handle(from), target, mayReplace, stamp);
}

Taken takeNew(const QSqlDatabase& season, const QString& backupFolder, const QDateTime& stamp,
              bool rotateAfter) {
    auto fail = [](const QString& why) { return Taken{.result = Db::failure(why)}; };
    QDir dir(backupFolder);
    if (!dir.exists() && !QDir().mkpath(backupFolder))
        return fail(QString("The folder %1 could not be made.")
                        .arg(QDir::toNativeSeparators(backupFolder)));
    if (!QFileInfo(backupFolder).isDir())
        return fail(QString("The folder %1 could not be made.")
                        .arg(QDir::toNativeSeparators(backupFolder)));
    const QDateTime at = Clock::now();
    QString target;
    // Backups within the same second take suffix 0, then 1, and so on. A name whose part file
    // exists counts as taken, since copy() would delete that part file first.
    for (int suffix = 0; suffix < 10000; ++suffix) {
        const QString candidate = dir.filePath(fileName(at, suffix));
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + PartSuffix)) {
            target = candidate;
            break;
        }
    }
    if (target.isEmpty())
        return fail("No free name was left for the backup.");
    const QString error = copy(season, target, false, stamp);
    if (!error.isEmpty())
        return fail(error);
    // Reached only once the new backup is in place, so a failed one never costs an older one.
    if (rotateAfter)
        rotate(backupFolder);
    return Taken{.made = target};
}

// A rename changes the folder's entries, so the folder itself is synced to make the new name last
// through a power cut. Failure is not reported.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Compares device and inode, which finds the same file behind a link or another spelling of its
// path. A path that cannot be read matches nothing.
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString onDemand(const QSqlDatabase& season, const QString& seasonPath, const QString& target) {
    const QString absolute = QFileInfo(target).absoluteFilePath();
    const QString live = QFileInfo(seasonPath).absoluteFilePath();
    // Comparing the paths as text also covers a journal that does not exist at this moment, which
    // sameFile() cannot match.
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        if (absolute == live + side || sameFile(target, seasonPath + side))
            return QString("The backup cannot be written over the season file %1 or its journal.")
                .arg(QDir::toNativeSeparators(seasonPath));
    if (QFileInfo(target).isDir())
        return QString("A folder stands where the file %1 must be.")
            .arg(QDir::toNativeSeparators(target));
    return copy(season, target, true);
}

// Keeps the newest Kept backups whatever their day, and beyond those the newest of each day before
// today. Past that limit, with yesterday's 17:00 and 16:00 copies next in the list, 17:00 stays
// and 16:00 goes.
void rotate(const QString& backupFolder) {
    const QList<Entry> all = list(backupFolder);
    const QDate today = Clock::now().date();
    QDate lastDay;
    for (int i = 0; i < all.size(); ++i) {
        // Newest first: the first of each day seen is that day's newest.
        const QDate day = all[i].at.date();
        const bool newestOfEarlierDay = day < today && day != lastDay;
        // Updated for the kept entries as well, so a day whose newest copy is among them keeps no
        // second one further down.
        lastDay = day;
        if (i >= Kept && !newestOfEarlierDay)
            QFile::remove(all[i].path);
    }
}

Outcome atStart(const QSqlDatabase& season, const QString& seasonPath,
                const QString& backupFolder) {
    Outcome out;
    // Read from the file system only: opening the live file with QFile would drop its locks.
    const QFileInfo file(seasonPath);
    const QList<Entry> existing = list(backupFolder);
    if (!existing.isEmpty()) {
        const QFileInfo newest(existing.first().path);
        // The copy made below is stamped with the season file's own time, which lets a later start
        // recognise an unchanged season here. The empty outcome means nothing was made and nothing
        // failed.
        if (newest.size() == file.size() && newest.lastModified() == file.lastModified())
            return out;
    }
    const Taken taken = takeNew(season, backupFolder, file.lastModified());
    out.made = taken.made;
    out.error = taken.message();
    return out;
}

bool due(const QString& backupFolder, const QDateTime& at) {
    for (const Entry& e : list(backupFolder)) {
        // Passes over backups dated an hour or more ahead, so a clock that was set back does not
        // hold up new ones. At 10:00 a backup from 11:30 gives -5400 and is skipped; one from 9:20
        // gives 2400 seconds and decides.
        if (e.at.secsTo(at) <= -3600)
            continue;
        return e.at.secsTo(at) >= WorkMinutes * 60;
    }
    return true;
}

Outcome whenDue(const QSqlDatabase& season, const QString& backupFolder) {
    Outcome out;
    if (due(backupFolder, Clock::now())) {
        const Taken taken = takeNew(season, backupFolder);
        out.made = taken.made;
        out.error = taken.message();
    }
    return out;
}

void afterWork(const Db::Result& written) {
    // Lets a run of failures be reported once. Fail, not yet due, fail tells the user once; fail,
    // backup made, fail tells twice.
    static bool failureTold = false;
    if (!written.ok || Global::appFolder.isEmpty())
        return;
    const Outcome out = whenDue(Db::main(), folder(Global::appFolder));
    if (out.ok()) {
        // Only a backup really made clears the flag; an outcome without error because none was due
        // leaves it as it was.
        failureTold = out.made.isEmpty() && failureTold;
        return;
    }
    if (!failureTold && workBackupFailed)
        workBackupFailed(out.error);
    failureTold = true;
}

} // namespace SeasonBackup
