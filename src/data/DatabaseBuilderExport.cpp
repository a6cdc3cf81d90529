// The export side of DatabaseBuilder: a separate file of chosen teams with their coaches
// and riders, holding only the identifying columns.
#include "data/DatabaseBuilder.h"

#include "data/Db.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <filesystem>
#include <system_error>

namespace {

// The three tables in creation order, each the season's table with only its identifying
// columns (Schema::copyOf): no field accepts empty text, none has a default, none is
// auto-numbered, and the copied codes keep their values.
const QList<Schema::Table>& exportTables() {
    static const QList<Schema::Table> tables = {
        Schema::copyOf("TblCoach", {"FirstName", "LastName", "Position", "TeamCode", "CoachCode"}),
        Schema::copyOf("TblPerson", {"FirstName", "LastName", "TeamCode", "RiderNumber"}),
        Schema::copyOf("TblTeam", {"TeamCode", "TeamName", "Division"}),
    };
    return tables;
}

// A text without a value stays without one in the export.
QVariant textValue(const QString& s) {
    return s.isNull() ? QVariant() : QVariant(s);
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// The export being made: its temporary file, its connection and the inserts prepared on it.
// Whatever ends it before it is put in place removes the temporary file and its journal.
struct DatabaseBuilder::ExportFile {
    QString target;
    QString building;
    QString connection = "DatabaseBuilder-export-" + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    std::unique_ptr<QSqlQuery> team;
    std::unique_ptr<QSqlQuery> coach;
    std::unique_ptr<QSqlQuery> person;
    bool placed = false;

    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    ~ExportFile() {
        disconnect();
        if (!placed && !building.isEmpty())
            for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(building + suffix);
    }

    bool connect(QString& error) {
        db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(building);
        if (!db.open()) {
            error = db.lastError().text();
            return false;
        }
        // open() is lazy: the first statement is what proves the file is a database.
        const Db::Result probe = Db::exec("SELECT count(*) FROM sqlite_master", {}, db);
        error = probe.message();
        return probe.ok;
    }

    // Every query finished and the connection gone: nothing holds the file any more.
    void disconnect() {
        for (auto* q : {&team, &coach, &person})
            if (*q) {
                (*q)->finish();
                q->reset();
            }
        if (db.isValid()) {
            db.close(); // an unfinished export's transaction goes with it
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
        }
    }

    std::unique_ptr<QSqlQuery> prepare(const Schema::Table& table) {
        auto q = std::make_unique<QSqlQuery>(db);
        if (!q->prepare(Schema::insertStatement(table)))
            return nullptr;
        return q;
    }
};

bool DatabaseBuilder::buildExportDatabase(const QString& path,
                                          const std::function<bool()>& mayOverwrite) {
    m_error.clear();
    m_export.reset();
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QString("A folder stands where the file %1 must be.").arg(shown(path)));
    if (info.exists() || info.isSymLink()) {
        if (!mayOverwrite || !mayOverwrite())
            return false;
    }

    // Built under a name of its own in the same folder, so the final rename cannot cross
    // file systems and an interrupted export never leaves a file that looks whole.
    auto file = std::make_shared<ExportFile>();
    file->target = path;
    const QString folder = info.absolutePath();
    const QString building = QDir(folder).filePath(
        info.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".part");
    QFile claim(building);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QString("The folder %1 cannot be written to.\n%2")
                        .arg(shown(folder), claim.errorString()));
    claim.close();
    file->building = building;

    QString why;
    if (!file->connect(why))
        return fail(why);
    bool made = Db::begin(file->db).ok;
    for (const Schema::Table& table : exportTables()) {
        if (!made)
            break;
        const Db::Result r = Db::exec(Schema::createStatement(table), {}, file->db);
        made = r.ok;
        why = r.message();
    }
    if (made && !Db::commit(file->db).ok) {
        made = false;
        why = file->db.lastError().text();
    }
    if (!made)
        return fail(why.isEmpty() ? file->db.lastError().text() : why);
    file->disconnect();
    m_export = std::move(file);
    return true;
}

bool DatabaseBuilder::beginExport(const QString& path) {
    m_error.clear();
    if (!m_export || m_export->target != path || m_export->db.isValid())
        return fail(QString("No export file is being made at %1.").arg(shown(path)));
    QString why;
    if (!m_export->connect(why)) {
        m_export.reset();
        return fail(why);
    }
    // One transaction for every row: committed one by one, each would wait for the disk.
    if (!Db::begin(m_export->db).ok) {
        why = m_export->db.lastError().text();
        m_export.reset();
        return fail(why);
    }
    const QList<Schema::Table>& tables = exportTables();
    m_export->coach = m_export->prepare(tables[0]);
    m_export->person = m_export->prepare(tables[1]);
    m_export->team = m_export->prepare(tables[2]);
    if (!m_export->coach || !m_export->person || !m_export->team) {
        why = m_export->db.lastError().text();
        m_export.reset();
        return fail(why);
    }
    return true;
}

namespace {
bool insertRow(QSqlQuery* q, const QVariantList& values, QString& error) {
    if (!q) {
        error = "No export file is open.";
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values[i]);
    if (!q->exec()) {
        error = q->lastError().text();
        return false;
    }
    if (q->numRowsAffected() != 1) {
        error = "A row of the export was not written.";
        return false;
    }
    return true;
}
} // namespace

bool DatabaseBuilder::exportTeam(int teamCode, const QString& teamName, const QString& division) {
    QString why;
    if (insertRow(m_export ? m_export->team.get() : nullptr,
                  {teamCode, textValue(teamName), textValue(division)}, why))
        return true;
    m_export.reset();
    return fail(why);
}

bool DatabaseBuilder::exportCoach(const QString& firstName, const QString& lastName,
                                  const QString& position, int teamCode, int coachCode) {
    QString why;
    if (insertRow(
            m_export ? m_export->coach.get() : nullptr,
            {textValue(firstName), textValue(lastName), textValue(position), teamCode, coachCode},
            why))
        return true;
    m_export.reset();
    return fail(why);
}

bool DatabaseBuilder::exportPerson(const QString& firstName, const QString& lastName, int teamCode,
                                   const QString& riderNumber) {
    QString why;
    if (insertRow(m_export ? m_export->person.get() : nullptr,
                  {textValue(firstName), textValue(lastName), teamCode, textValue(riderNumber)},
                  why))
        return true;
    m_export.reset();
    return fail(why);
}

bool DatabaseBuilder::finishExport() {
    m_error.clear();
    if (!m_export || !m_export->db.isValid())
        return fail("No export file is open.");
    for (auto* q : {&m_export->team, &m_export->coach, &m_export->person})
        (*q)->finish();
    if (!Db::commit(m_export->db).ok) {
        const QString why = m_export->db.lastError().text();
        m_export.reset();
        return fail(why);
    }
    m_export->disconnect();

    // QFile::rename refuses an existing target; this replaces it in one step.
    std::error_code ec;
    std::filesystem::rename(fsPath(m_export->building), fsPath(m_export->target), ec);
    if (ec) {
        const QString target = m_export->target;
        m_export.reset();
        return fail(QString("The finished file could not take its place at %1.\n%2")
                        .arg(shown(target), QString::fromStdString(ec.message())));
    }
    m_export->placed = true;
    m_export.reset();
    return true;
}
