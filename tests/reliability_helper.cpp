// The process the reliability tests kill or starve. It reads its whole task from standard
// input, one item a line, and takes no arguments and no environment:
//   <season file>
//   rings | entries | placings | undo | check | phone
//                                then <statements run before it kills itself>, 0 for none,
//                                -1 right after the commit; the changed pages are written
//                                into the file first unless " held" follows the number
//   backup | start               then <file size limit in bytes> (every write beyond it fails)
//   backup-kill                  then <steps of the backup before it kills itself>
//   restore                      then <steps of the restore before it kills itself>, then
//                                <the file to restore from>
// or, to write a spreadsheet of 20000 rows instead of touching a season:
//   <spreadsheet file>
//   spreadsheet                  then <file size limit in bytes>
// It prints what happened on standard output.
#include "CompositionRoot.h"
#include "TestFixture.h"
#include "app/Startup.h"
#include "booth/ClassPlacings.h"
#include "booth/EntrySave.h"
#include "data/Clock.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/SeasonBackup.h"
#include "data/SeasonRestore.h"
#include "data/SettingsStore.h"
#include "report/SpreadsheetWriter.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimeZone>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QString& text) {
    std::fputs(qPrintable(text + "\n"), stdout);
    std::fflush(stdout);
}

// The ring assignment screen's save: every team of meet 1 moved one ring on.
Db::Result saveRings() {
    QVector<Db::Statement> inserts;
    for (const Db::Row& team : TestFixture::rows("SELECT TeamCode FROM TblTeam ORDER BY TeamCode"))
        inserts.append({"INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, ?, ?)",
                        {1 + team.toInt("TeamCode") % 3, 1, team.toInt("TeamCode")}});
    return Db::replaceGroup({{"DELETE FROM TblRing WHERE Week = ?", {1}}}, inserts);
}

// Team 1's six riders entered in classes 4 to 8, the first in the relay with rider 103.
Db::Result saveEntries() {
    QVector<EntryRow> rows;
    for (int r = 0; r < 6; ++r) {
        EntryRow row;
        row.riderNumber = QString::number(100 + r);
        for (int c = 4; c <= 8; ++c)
            row.ticked[c] = true;
        if (r == 0) {
            row.ticked[17] = true;
            row.partner = "103";
        }
        rows << row;
    }
    const EntrySave::Outcome out = EntrySave::save(1, rows);
    Db::Result r;
    r.ok = out.saved();
    if (!r.ok)
        r.error = QSqlError(QString(), out.text);
    return r;
}

// Class 1 in ring 1 of meet 1 placed in the reverse order.
Db::Result savePlacings() {
    ClassPlacings::Picks picks;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        picks[i] = QString::number(107 - i);
    return ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 1}, picks);
}

// The last save of class 1 in ring 1 of meet 1 undone.
Db::Result undoPlacings() {
    const ClassPlacings::UndoPlan plan =
        ClassPlacings::planUndo({.meet = 1, .ring = 1, .classNumber = 1});
    if (!plan.ok() || !plan.any)
        return plan.ok() ? Db::Result{false, QSqlError(QString(), "nothing to undo")} : plan.result;
    return ClassPlacings::undo({.meet = 1, .ring = 1, .classNumber = 1}, plan.lastNumber).result;
}

// The card of class 1 in ring 1 of meet 1 typed as team 1's riders 105 to 100 placed.
Db::Result checkPlacings() {
    ClassPlacings::Picks card;
    for (int i = 0; i < 6; ++i)
        card[i] = QString::number(105 - i);
    const ClassPlacings::CheckOutcome out =
        ClassPlacings::checkCard({.meet = 1, .ring = 1, .classNumber = 1}, card);
    if (out.done == ClassPlacings::CheckDone::Checked || !out.result.ok)
        return out.result;
    return Db::Result{false, QSqlError(QString(), "the card did not match")};
}

// Class 1 in ring 1 of meet 1 placed as team 1's riders 105 to 100 by station 1's phone, with the
// form "phone-1" made before any change of the class.
Db::Result savePhone() {
    StationSends::Sent sent;
    sent.id = "phone-1";
    sent.station = 1;
    sent.stationName = "Ring 1 steward";
    sent.key = {1, 1, 1};
    for (int i = 0; i < 6; ++i)
        sent.numbers[i] = QString::number(105 - i);
    const StationSends::Outcome out = ClassPlacings::saveSent(sent);
    Db::Result r;
    r.ok = out.wrote;
    if (!r.ok)
        r.error = QSqlError(QString(), QString("not saved: answer %1").arg(int(out.answer)));
    return r;
}

int groupSave(const QString& season, const QString& kind, int killAt, bool flush) {
    const QString error = openDatabaseFile(season, Db::MainConnection);
    if (!error.isEmpty()) {
        say("failed: " + error);
        return 2;
    }
    // Every run writes the same trail, so a killed run compares with one run to its end.
    Clock::setSource([] { return QDateTime({2026, 12, 18}, {22, 54, 18}, QTimeZone::utc()); });
    Db::setAfterGroupStep([killAt, flush](int run, bool committed) {
        if (killAt > 0 && !committed && run == killAt && flush)
            // What the engine does by itself when its page cache fills: the changed pages go
            // into the file, after the journal holding the old ones is on disk.
            sqlite3_db_cacheflush(Db::handle(Db::main()));
        if ((killAt == -1 && committed) || (killAt > 0 && !committed && run == killAt))
            ::kill(::getpid(), SIGKILL);
    });
    const Db::Result saved = kind == "rings"     ? saveRings()
                             : kind == "entries" ? saveEntries()
                             : kind == "undo"    ? undoPlacings()
                             : kind == "check"   ? checkPlacings()
                             : kind == "phone"   ? savePhone()
                                                 : savePlacings();
    say(saved.ok ? QString("saved") : "failed: " + saved.message());
    return saved.ok ? 0 : 2;
}

void limitFileSize(qint64 bytes) {
    // Beyond the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

int backup(const QString& season, qint64 limit) {
    const QString error = openDatabaseFile(season, Db::MainConnection);
    if (!error.isEmpty()) {
        say("failed: " + error);
        return 2;
    }
    limitFileSize(limit);
    const QString folder = SeasonBackup::folder(QFileInfo(season).absolutePath());
    const SeasonBackup::Taken taken = SeasonBackup::takeNew(Db::main(), folder);
    say(taken.ok() ? QString("saved") : "failed: " + taken.message());
    return taken.ok() ? 0 : 3;
}

int restore(const QString& season, int killAfter, const QString& candidate) {
    const QString error = openDatabaseFile(season, Db::MainConnection);
    if (!error.isEmpty()) {
        say("failed: " + error);
        return 2;
    }
    // Only the steps into the season count, not those of the backup made first.
    SeasonBackup::setAfterTransferStep([killAfter](sqlite3* to, int steps) {
        if (to == Db::handle(Db::main()) && steps == killAfter) {
            // The copied pages go into the file, as when the page cache fills, then the end.
            sqlite3_db_cacheflush(to);
            ::kill(::getpid(), SIGKILL);
        }
    });
    const SeasonRestore::Restored restored = SeasonRestore::restoreInto(
        Db::main(), season, candidate, SeasonBackup::folder(QFileInfo(season).absolutePath()));
    say(restored.ok() ? QString("saved") : "failed: " + restored.message());
    return restored.ok() ? 0 : 2;
}

int backupKilled(const QString& season, int killAfter) {
    const QString error = openDatabaseFile(season, Db::MainConnection);
    if (!error.isEmpty()) {
        say("failed: " + error);
        return 2;
    }
    SeasonBackup::setAfterTransferStep([killAfter](sqlite3*, int steps) {
        if (steps == killAfter)
            ::kill(::getpid(), SIGKILL);
    });
    const SeasonBackup::Taken taken =
        SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(QFileInfo(season).absolutePath()));
    say(taken.ok() ? QString("saved") : "failed: " + taken.message());
    return taken.ok() ? 0 : 3;
}

int start(const QString& season, qint64 limit) {
    const QString folder = QFileInfo(season).absolutePath();
    SettingsStore::setFilePath(QDir(folder).filePath("settings.ini"));
    Messages::setScripted(true);
    CompositionRoot::registerActivities();
    limitFileSize(limit);
    const Startup::Outcome outcome = Startup::run(folder, QSize(1280, 1024));
    say(QString("outcome %1").arg(int(outcome)));
    for (const Messages::Record& box : Messages::records())
        say("box " + box.title + "|" + QString(box.text).replace('\n', "\\n"));
    return 0;
}

int spreadsheet(const QString& path, qint64 limit) {
    Report::Table table;
    table.title = "Complete Rider's List";
    table.headings = {"Rider Number", "Name", "Points"};
    for (int r = 0; r < 20000; ++r)
        table.addRow({Report::Cell::text(QString::number(r)),
                      Report::Cell::text(QString("Rider %1 of team %2").arg(r * 7919).arg(r % 97)),
                      Report::Cell::number(r % 9)});
    limitFileSize(limit);
    const Db::Result written = SpreadsheetWriter::write(table, path);
    say(written.ok ? QString("saved") : "failed: " + written.message());
    return written.ok ? 0 : 3;
}

} // namespace

int main(int, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    QApplication app(argc, argv);
    QTextStream in(stdin);
    const QString season = in.readLine();
    const QString kind = in.readLine();
    const QStringList point = in.readLine().split(' ');
    const qint64 number = point.value(0).toLongLong();
    if (kind == "rings" || kind == "entries" || kind == "placings" || kind == "undo" ||
        kind == "check" || kind == "phone")
        return groupSave(season, kind, int(number), point.value(1) != "held");
    if (kind == "backup")
        return backup(season, number);
    if (kind == "start")
        return start(season, number);
    if (kind == "backup-kill")
        return backupKilled(season, int(number));
    if (kind == "spreadsheet")
        return spreadsheet(season, number);
    if (kind == "restore")
        return restore(season, int(number), in.readLine());
    say("failed: unknown task " + kind);
    return 2;
}
