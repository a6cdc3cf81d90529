/*
 * Writes a small, repeatable season and turns databases and folders into sorted lists of text that
 * tests can compare directly. While a Seams object lives, the clock stands still and a request for
 * a file or a restore choice fails the test. seed fills the main database in one transaction, and
 * dump reads a database back through a given connection. dumpFile does the same for a file by
 * opening a separate connection and handing it to dump.
 */
#include "BackupFixture.h"

#include "TestFixture.h"

#include "app/Startup.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "data/Seam.h"
#include "data/SeasonBackup.h"
#include "ui/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <stdexcept>

namespace BackupFixture {

QDateTime fixedTime() {
    return QDateTime(QDate(2026, 12, 18), QTime(9, 30, 12));
}

Seams::Seams() {
    Clock::setSource([] { return fixedTime(); });
    FileChooser::setChooser([](const FileChooser::Request& request) {
        // qFail records the failure but does not stop the code, so the chooser still has to return
        // something.
        QTest::qFail(qPrintable("a file was asked for: " + request.caption), __FILE__, __LINE__);
        return QString();
    });
    Startup::setRestoreChooser([](const QString&, const QString&) {
        QTest::qFail("the restore list was asked for", __FILE__, __LINE__);
        return QString();
    });
}

Seams::~Seams() {
    TestSeams::resetAll();
}

namespace {
// Through the shared seeding steps, which throw on the first refusal.
void seedRows(int teams, int ridersPerTeam) {
    // The count runs on across teams, so rider numbers are unique: two teams of three get 100 to
    // 102 and 103 to 105.
    int rider = 0;
    for (int t = 1; t <= teams; ++t) {
        // The letter cycles through A to D, so team 5 gets A again. The ring below cycles through
        // 1 to 3 in the same way, which puts team 4 back in ring 1.
        const int team =
            TestFixture::addTeam(QString("Team %1").arg(t), QString(QChar('A' + (t - 1) % 4)));
        TestFixture::exec("INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) VALUES "
                          "(?, 'Lane', 'Head Coach', ?)",
                          {QString("Coach%1").arg(t), team});
        TestFixture::assignRing(team, 1 + (t - 1) % 3, 1);
        for (int r = 0; r < ridersPerTeam; ++r) {
            const QString number = QString::number(100 + rider++);
            TestFixture::addRider(number, "Rider" + number, "Hill", team);
            for (int c = 1; c <= 3; ++c)
                TestFixture::addEntry(number, c, 1);
        }
    }
    // The pair names riders 100 and 101, so it needs at least two riders.
    if (rider >= 2)
        TestFixture::addPairing(1, "100", "101", "Rider101", "Hill");
    // At most eight places are given: place 1 goes to rider 100 with 8 points, place 8 to rider
    // 107 with 1 point.
    for (int place = 1; place <= std::min(rider, 8); ++place)
        TestFixture::addPlacing({.meet = 1, .ring = 1, .classNumber = 1}, place,
                                QString::number(99 + place), double(9 - place));
}
} // namespace

bool seed(int teams, int ridersPerTeam, QString* why) {
    // One transaction: a commit per row would wait for the disk a thousand times.
    if (!Db::begin().ok)
        return false;
    try {
        seedRows(teams, ridersPerTeam);
    } catch (const std::exception& e) {
        // The rollback takes back the rows written before the refusal, so no part of a season is
        // left behind.
        Db::rollback();
        if (why)
            *why = QString::fromUtf8(e.what());
        return false;
    }
    return Db::commit().ok;
}

QStringList dump(const QSqlDatabase& db) {
    QStringList out;
    for (const Schema::Table& table : Schema::tables()) {
        const Db::Read read = Db::read(QString("SELECT * FROM \"%1\"").arg(table.name), {}, db);
        // A table that cannot be read becomes a line of its own, so it differs from an empty
        // table, which adds no line.
        if (!read.ok()) {
            out << table.name + "|unreadable: " + read.message();
            continue;
        }
        QStringList rows;
        for (const Db::Row& row : read.rows) {
            QStringList values{table.name};
            // Null is spelled out to keep it apart from empty text.
            for (int c = 0; c < row.size(); ++c)
                values << (row.value(c).isNull() ? QString("<null>") : row.value(c).toString());
            rows << values.join("|");
        }
        // SQLite promises no row order without ORDER BY, so the rows are sorted as text. Tables
        // keep the order of the schema.
        rows.sort();
        out << rows;
    }
    return out;
}

QStringList dumpFile(const QString& path) {
    // A fresh name keeps this connection from replacing one that is already open.
    const QString name = "BackupFixture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        // Opened read-only, SQLite does not create a missing file, so a wrong path is reported as
        // unopened.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.setDatabaseName(path);
        if (db.open())
            out = dump(db);
        else
            out << "unopened: " + db.lastError().text();
        db.close();
    }
    // Qt requires every handle to a connection to be gone before it is removed, which is why db
    // lives in the inner block.
    QSqlDatabase::removeDatabase(name);
    return out;
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                               QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QStringList backupNames(const QString& appFolder) {
    return filesIn(SeasonBackup::folder(appFolder));
}

} // namespace BackupFixture
