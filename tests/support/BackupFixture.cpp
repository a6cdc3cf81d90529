#include "BackupFixture.h"

#include "app/FileChooser.h"
#include "app/Startup.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "data/SeasonBackup.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtTest>
#include <algorithm>

namespace BackupFixture {

QDateTime fixedTime() {
    return QDateTime(QDate(2026, 12, 18), QTime(9, 30, 12));
}

Seams::Seams() {
    SeasonBackup::clock = [] { return fixedTime(); };
    FileChooser::setSaveChooser([](QWidget*, const QString& caption) {
        QTest::qFail(qPrintable("a file to write was asked for: " + caption), __FILE__, __LINE__);
        return QString();
    });
    FileChooser::setOpenChooser([](QWidget*, const QString& caption) {
        QTest::qFail(qPrintable("a file to read was asked for: " + caption), __FILE__, __LINE__);
        return QString();
    });
    Startup::restoreChooser = [](const QString&, const QString&) {
        QTest::qFail("the restore list was asked for", __FILE__, __LINE__);
        return QString();
    };
}

Seams::~Seams() {
    SeasonBackup::clock = {};
    FileChooser::setSaveChooser({});
    FileChooser::setOpenChooser({});
    Startup::restoreChooser = {};
    Db::afterGroupStep = {};
    SeasonBackup::afterTransferStep = {};
}

namespace {
bool write(const QString& sql, const QVariantList& binds, QString* why, const QSqlDatabase& db) {
    const Db::Result r = Db::exec(sql, binds, db);
    if (!r.ok && why)
        *why = r.message() + " in " + sql;
    return r.ok;
}
} // namespace

namespace {
bool seedRows(int teams, int ridersPerTeam, QString* why, const QSqlDatabase& db) {
    int rider = 0;
    for (int t = 1; t <= teams; ++t) {
        if (!write("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                   {QString("Team %1").arg(t), QString(QChar('A' + (t - 1) % 4))}, why, db) ||
            !write("INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) VALUES (?, ?, "
                   "'Head Coach', ?)",
                   {QString("Coach%1").arg(t), QString("Lane"), t}, why, db) ||
            !write("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, 1, ?)",
                   {1 + (t - 1) % 3, t}, why, db))
            return false;
        for (int r = 0; r < ridersPerTeam; ++r) {
            const QString number = QString::number(100 + rider++);
            if (!write("INSERT INTO TblPerson (FirstName, LastName, TeamCode, RiderNumber) VALUES "
                       "(?, ?, ?, ?)",
                       {"Rider" + number, QString("Hill"), t, number}, why, db))
                return false;
            for (int c = 1; c <= 3; ++c)
                if (!write("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (?, ?, 1)",
                           {c, number}, why, db))
                    return false;
        }
    }
    if (rider >= 2 &&
        !write("INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
               "PartnerLast) VALUES (1, '100', '101', 'Rider101', 'Hill')",
               {}, why, db))
        return false;
    for (int place = 1; place <= std::min(rider, 8); ++place)
        if (!write("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
                   "VALUES (1, ?, 1, 1, ?, ?)",
                   {place, QString::number(99 + place), double(9 - place)}, why, db))
            return false;
    return true;
}
} // namespace

bool seed(int teams, int ridersPerTeam, QString* why, const QSqlDatabase& db) {
    // One transaction: a commit per row would wait for the disk a thousand times.
    return Db::inTransaction([&] { return seedRows(teams, ridersPerTeam, why, db); }, db);
}

QStringList dump(const QSqlDatabase& db) {
    QStringList out;
    for (const Schema::Table& table : Schema::tables()) {
        const Db::Read read = Db::read(QString("SELECT * FROM \"%1\"").arg(table.name), {}, db);
        if (!read.ok()) {
            out << table.name + "|unreadable: " + read.message();
            continue;
        }
        QStringList rows;
        for (const Db::Row& row : read.rows) {
            QStringList values{table.name};
            for (int c = 0; c < row.size(); ++c)
                values << (row.value(c).isNull() ? QString("<null>") : row.value(c).toString());
            rows << values.join("|");
        }
        rows.sort();
        out << rows;
    }
    return out;
}

QStringList dumpFile(const QString& path) {
    const QString name = "BackupFixture-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.setDatabaseName(path);
        if (db.open())
            out = dump(db);
        else
            out << "unopened: " + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QByteArray bytes(const QString& path) {
    QFile f(path);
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
