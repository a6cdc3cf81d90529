/*
 * Vets a file as a replacement for the season, then either copies it into the open season or
 * builds a new season file from it. Vetting goes from cheap to costly: the raw file first, then a
 * read-only connection, the integrity check, the tables and columns, and last the counts. A
 * restore works through the season's open connection. Moving a damaged file aside, rebuilding and
 * putting it back work on the file by path instead, and the last serves to undo the first when no
 * rebuild succeeds.
 */
#include "data/SeasonRestore.h"
#include "data/Clock.h"

#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/Schema.h"
#include "data/SeasonBackup.h"
#include "data/SeasonCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace SeasonRestore {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

enum class Header { Rollback, Wal, NotDatabase, Unreadable };

// The first 100 bytes of a file no connection has open: the engine's magic text and, at 18
// and 19, the write and read versions, 2 in write-ahead mode.
Header readHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Header::Unreadable;
    const QByteArray head = f.read(100);
    // The length 16 is given so that the closing zero byte of the magic text is compared too. A
    // file under 100 bytes, an empty one included, cannot hold the header and counts as no
    // database.
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Header::NotDatabase;
    return head[18] == 2 || head[19] == 2 ? Header::Wal : Header::Rollback;
}

// A read-only connection of its own to a candidate, gone when this goes.
class ReadOnlyFile {
public:
    // The fresh UUID keeps two of these alive at once from sharing a connection name, as adding a
    // name again replaces the earlier connection. A failed open is only kept as text, so callers
    // look at error() before they use db().
    explicit ReadOnlyFile(const QString& path)
        : m_name("SeasonRestore-" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.setDatabaseName(path);
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~ReadOnlyFile() {
        // The false stops Qt from opening the connection again just to close it. This temporary
        // handle is gone by the end of the statement, and handles given out by db() must be gone
        // as well before the name is removed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

// The first table or column a season file needs that the file lacks, in words; none when it
// has them all.
Db::ReadOf<QString> missingPart(const QSqlDatabase& db) {
    for (const Schema::Table& table : Schema::tables()) {
        const Db::Read columns =
            Db::read("SELECT name FROM pragma_table_info(?)", {table.name}, db);
        if (!columns.ok())
            return {{}, columns.result};
        QSet<QString> names;
        for (const Db::Row& c : columns.rows)
            names.insert(c.value(0).toString().toLower());
        // A file made before the program added a table is a season file all the same: the
        // table is added once it is restored.
        if (names.isEmpty() && table.addedLater)
            continue;
        if (names.isEmpty())
            return {QString("it has no table %1").arg(table.name)};
        // Both sides are compared in lower case because the engine ignores case in column names: a
        // file's "RING" satisfies a field "Ring".
        for (const Schema::Field& field : table.fields)
            if (!names.contains(field.name.toLower()))
                return {QString("its table %1 has no column %2").arg(table.name, field.name)};
    }
    return {};
}

// The candidate with the counts it shows.
Db::ReadOf<Candidate> readCounts(const QSqlDatabase& db, const Candidate& candidate) {
    Db::ReadOf<Candidate> read{candidate, Db::success()};
    Candidate& c = read.value;
    // One statement fetches all three counts, so they belong to the same state of the file. If one
    // of the tables is missing the whole query fails and the candidate goes back without counts.
    const Db::Read counts =
        Db::read("SELECT (SELECT count(*) FROM TblTeam), (SELECT count(*) FROM TblPerson), "
                 "(SELECT count(*) FROM TblPlacing)",
                 {}, db);
    if (!counts.ok() || counts.rows.isEmpty())
        return {candidate, counts.ok() ? Db::failure(QString()) : counts.result};
    c.teams = counts.rows.first().value(0).toInt();
    c.riders = counts.rows.first().value(1).toInt();
    c.placings = counts.rows.first().value(2).toInt();
    // A file made before the trail was kept has no table of it: no change to tell.
    const Db::Read trail =
        Db::read("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                 {QString(PlacingTrail::Table)}, db);
    if (!trail.ok())
        return {c, trail.result};
    if (trail.rows.isEmpty())
        return read;
    // The highest ChangeNumber decides which change is the newest, not the stored time. A trail
    // without rows leaves lastChangeAt empty.
    const Db::Read last = Db::read(QString("SELECT ChangedAt, Ring, ClassNumber FROM %1 ORDER BY "
                                           "ChangeNumber DESC LIMIT 1")
                                       .arg(PlacingTrail::Table),
                                   {}, db);
    if (!last.ok())
        return {c, last.result};
    if (!last.rows.isEmpty()) {
        c.lastChangeAt = last.rows.first().value(0).toString();
        c.lastChangeRing = last.rows.first().value(1).toInt();
        c.lastChangeClass = last.rows.first().value(2).toInt();
    }
    return read;
}

// The checks before a candidate is opened at all.
QString fileRefusal(const QString& path, const QString& seasonPath) {
    // These tests read the file directly, so a file that fails one never gets a connection. Their
    // order matters to the user: a missing file is reported as missing, not as unreadable.
    const QFileInfo info(path);
    if (!info.isFile())
        return QString("The file %1 does not exist.").arg(shown(path));
    if (SeasonBackup::sameFile(path, seasonPath))
        return QString("The file %1 is the season file itself.").arg(shown(path));
    switch (readHeader(path)) {
    case Header::Unreadable:
        return QString("The file %1 could not be read.").arg(shown(path));
    case Header::NotDatabase:
        return QString("The file %1 is not a season file: it is not a database.").arg(shown(path));
    case Header::Wal:
        return QString("The file %1 is kept in write-ahead mode, in which some of its rows may "
                       "lie in another file beside it; it cannot be restored.")
            .arg(shown(path));
    case Header::Rollback:
        break;
    }
    // Its rows are only whole once the journal is rolled back, which a read-only open never does.
    if (QFileInfo(path + "-journal").size() > 0)
        return QString("The file %1 has the journal of an unfinished save beside it; it cannot "
                       "be restored as it stands.")
            .arg(shown(path));
    return {};
}

} // namespace

// Skips the integrity check and the search for missing columns to stay quick over a list, so a
// file that looks fine here may still be refused by inspect. The empty season path is passed
// because there is no season to compare with.
Candidate summarize(const QString& path) {
    Candidate c;
    c.path = path;
    c.refusal = fileRefusal(path, QString());
    if (!c.ok())
        return c;
    ReadOnlyFile file(path);
    if (!file.error().isEmpty()) {
        c.refusal = QString("The file %1 could not be read.\n%2").arg(shown(path), file.error());
        return c;
    }
    const Db::ReadOf<Candidate> counted = readCounts(file.db(), c);
    // The whole candidate is replaced first and the refusal set afterwards; the other way round
    // the assignment would wipe the refusal.
    c = counted.value;
    if (!counted.ok())
        c.refusal =
            QString("The file %1 could not be read.\n%2").arg(shown(path), counted.message());
    return c;
}

Candidate inspect(const QString& path, const QString& seasonPath) {
    Candidate c;
    c.path = path;
    c.refusal = fileRefusal(path, seasonPath);
    if (!c.ok())
        return c;
    ReadOnlyFile file(path);
    if (!file.error().isEmpty()) {
        c.refusal = QString("The file %1 could not be read.\n%2").arg(shown(path), file.error());
        return c;
    }
    // The full check takes longer than the quick one but also finds index entries that do not
    // match their table rows.
    const SeasonCheck::Verdict check = SeasonCheck::integrityCheck(file.db());
    if (check.damaged()) {
        c.refusal = QString("The file %1 is damaged.\n%2").arg(shown(path), check.detail);
        return c;
    }
    if (!check.sound()) {
        c.refusal = QString("The file %1 could not be read.\n%2").arg(shown(path), check.detail);
        return c;
    }
    const Db::ReadOf<QString> missing = missingPart(file.db());
    if (!missing.ok()) {
        c.refusal =
            QString("The file %1 could not be read.\n%2").arg(shown(path), missing.message());
        return c;
    }
    if (!missing.value.isEmpty()) {
        c.refusal =
            QString("The file %1 is not a season file: %2.").arg(shown(path), missing.value);
        return c;
    }
    const Db::ReadOf<Candidate> counted = readCounts(file.db(), c);
    c = counted.value;
    if (!counted.ok())
        c.refusal =
            QString("The file %1 could not be read.\n%2").arg(shown(path), counted.message());
    return c;
}

Restored restoreInto(const QSqlDatabase& season, const QString& seasonPath,
                     const QString& candidate, const QString& backupFolder) {
    Restored restored;
    // Returns a copy of the result as filled so far, so a failure after the backup still carries
    // the path of the safety copy.
    auto fail = [&](const QString& why) {
        restored.result = Db::failure(why);
        return restored;
    };
    // Inspected here whatever the caller has already checked, before the backup is made, so a
    // refused candidate leaves no extra backup behind.
    const Candidate c = inspect(candidate, seasonPath);
    if (!c.ok())
        return fail(c.refusal);
    // Rotated only once the restore is done: the candidate may be the oldest backup kept.
    const SeasonBackup::Taken backedUp = SeasonBackup::takeNew(season, backupFolder, {}, false);
    if (!backedUp.ok())
        return fail("The current season could not be backed up first, so nothing was restored.\n" +
                    backedUp.message());
    restored.safetyCopy = backedUp.made;
    ReadOnlyFile file(candidate);
    if (!file.error().isEmpty())
        return fail(
            QString("The file %1 could not be read.\n%2").arg(shown(candidate), file.error()));
    const Db::Result transferred =
        SeasonBackup::transfer(Db::handle(file.db()), Db::handle(season));
    // Runs whether or not the transfer worked, because the safety copy was added either way. It
    // must stay after the transfer, which still reads the candidate.
    SeasonBackup::rotate(backupFolder);
    if (!transferred.ok)
        return fail("The season was not restored; it is as it was.\n" + transferred.message());
    // The engine's backup copies pages, which it does not count as changed rows.
    if (season.connectionName() == QLatin1String(Db::MainConnection))
        Db::tellSeasonChanged();
    // Supplies the tables that missingPart let pass as added later. A failure here comes after the
    // rows were replaced, so a failed result does not by itself mean that the season is unchanged.
    const QString added = addMissingTables(season);
    if (!added.isEmpty())
        return fail("The season was restored, but it could not be given the tables of this version "
                    "of the program; placings cannot be saved until it is.\n" +
                    added);
    return restored;
}

MovedAside moveAside(const QString& seasonPath) {
    const QFileInfo info(seasonPath);
    const QDir dir = info.absoluteDir();
    const QString stamp = Clock::now().toString("yyyy-MM-dd-HHmmss");
    QString target;
    // The first try has no suffix: "A.mdb" becomes "A-damaged-2026-12-18-093012.mdb", then the
    // same name with "-1" before the ending, and so on. A name is also passed over when a journal
    // already lies there, as the engine would pair it with the moved file. If no name is free,
    // target stays empty and nothing is moved.
    for (int suffix = 0; suffix < 10000 && target.isEmpty(); ++suffix) {
        const QString name = info.completeBaseName() + "-damaged-" + stamp +
                             (suffix ? "-" + QString::number(suffix) : QString()) + ".mdb";
        if (!QFileInfo::exists(dir.filePath(name)) &&
            !QFileInfo::exists(dir.filePath(name) + "-journal"))
            target = dir.filePath(name);
    }
    const QStringList sides = {"-journal", "-wal", "-shm"};
    // Gives the side files moved so far their old names again, so that they stay paired with the
    // season file, which has not moved when this is called.
    auto fail = [&](const QStringList& moved) {
        for (const QString& side : moved)
            QFile::rename(target + side, seasonPath + side);
        return MovedAside{
            .result = Db::failure(
                QString("The damaged file %1 could not be moved aside.").arg(shown(seasonPath)))};
    };
    if (target.isEmpty())
        return fail({});
    // Its journal goes first, under the name the engine pairs with the moved file: a journal
    // left behind alone could be taken for one of a new season file at the old name.
    QStringList moved;
    for (const QString& side : sides) {
        if (!QFileInfo::exists(seasonPath + side))
            continue;
        if (!QFile::rename(seasonPath + side, target + side))
            return fail(moved);
        moved << side;
    }
    // The main file goes last, so every failure before this point can be undone by renaming side
    // files alone.
    if (!QFile::rename(seasonPath, target))
        return fail(moved);
    SeasonBackup::syncFolder(dir.absolutePath());
    return MovedAside{.aside = target};
}

Db::Result putBack(const QString& aside, const QString& seasonPath) {
    // The existence test comes first, so a season file already at the path is left alone and the
    // damaged one keeps its name aside.
    if (QFileInfo::exists(seasonPath) || !QFile::rename(aside, seasonPath))
        return Db::failure(QString("The damaged file stays as %1.").arg(shown(aside)));
    for (const char* side : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(aside + side))
            QFile::rename(aside + side, seasonPath + side);
    SeasonBackup::syncFolder(QFileInfo(seasonPath).absolutePath());
    return Db::success();
}

Db::Result rebuild(const QString& candidate, const QString& seasonPath) {
    const Candidate c = inspect(candidate, seasonPath);
    if (!c.ok())
        return Db::failure(c.refusal);
    ReadOnlyFile file(candidate);
    if (!file.error().isEmpty())
        return Db::failure(
            QString("The file %1 could not be read.\n%2").arg(shown(candidate), file.error()));
    // Replacing is not allowed by default, so a season file present at the path makes the copy
    // fail instead of being overwritten.
    const QString copied = SeasonBackup::copy(Db::handle(file.db()), seasonPath);
    return copied.isEmpty() ? Db::success() : Db::failure(copied);
}

} // namespace SeasonRestore
