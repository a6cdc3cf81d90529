/*
 * Runs SQL for the rest of the program and turns Qt's query state into plain results. Reads and
 * writes share one prepare, bind and run path; grouped writes run inside a transaction that is
 * committed whole or rolled back at the first failure. On the main connection it also compares the
 * engine's running count of changed rows, so that listeners hear of a change only once it is
 * committed: exec() tells them for a lone write, commit() for a transaction. It also supplies one
 * name order for both SQL and C++ sorting.
 */
#include "data/Db.h"
#include "data/Seam.h"

#include "data/SqliteLibrary.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstring>

namespace Db {

namespace {
Seam<void()> seasonChanged("Db::seasonChanged");
} // namespace

void setSeasonChanged(std::function<void()> step) {
    seasonChanged.set(std::move(step));
}

namespace {
Seam<void(int statementsRun, bool committed)> afterGroupStep("Db::afterGroupStep");
} // namespace

void setAfterGroupStep(std::function<void(int statementsRun, bool committed)> step) {
    afterGroupStep.set(std::move(step));
}

// Field names match in any case because read() stores its keys in lower case. An unknown field
// gives an invalid QVariant, the same as a row without an index; has() tells an absent field from
// a NULL one.
QVariant Row::value(const QString& field) const {
    if (!m_index)
        return {};
    auto it = m_index->constFind(field.toLower());
    return it == m_index->constEnd() ? QVariant() : m_values.value(*it);
}

bool Row::has(const QString& field) const {
    return m_index && m_index->contains(field.toLower());
}

// Names come back in lower case at their column positions. Of two columns with the same name only
// the first is indexed, so columns a, b, a give "a", "b" and an empty text.
QStringList Row::fieldNames() const {
    QStringList names(m_values.size());
    if (m_index)
        for (auto it = m_index->constBegin(); it != m_index->constEnd(); ++it)
            names[*it] = it.key();
    return names;
}

bool Result::isConstraintViolation() const {
    // SQLITE_CONSTRAINT is 19; extended codes keep it in their low byte.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // For example, 2067 & 0xff is 19. An error without a numeric code, such as one made by
    // failure(), is no violation.
    return ok && (code & 0xff) == 19;
}

bool Result::isKeyViolation() const {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // SQLITE_CONSTRAINT_PRIMARYKEY (1555), SQLITE_CONSTRAINT_UNIQUE (2067), NOT NULL (1299).
    return ok && (code == 1555 || code == 2067 || code == 1299);
}

Result failure(const QString& why) {
    Result r;
    r.error = QSqlError(QString(), why, QSqlError::StatementError);
    return r;
}

QString failureText(const QString& what, const QString& done, const QString& detail) {
    return QString("The %1 could not be %2.\n%3").arg(what, done, detail);
}

// The false keeps Qt from opening the connection as a side effect of asking for it.
QSqlDatabase main() {
    return QSqlDatabase::database(MainConnection, false);
}

namespace {

// Rows changed on MainDb when its open transaction began, to tell at commit whether it wrote.
qint64 changesAtBegin = 0;

bool isMain(const QSqlDatabase& db) {
    return db.connectionName() == QLatin1String(MainConnection);
}

// For MainDb only: the engine's count of changed rows, and whether no transaction is open.
struct ChangeMark {
    sqlite3* raw = nullptr;
    qint64 changes = 0;
    bool autocommit = false;
};

// A null raw means the connection is not watched, either because it is not the main one or because
// it has no SQLite handle; callers test it before they use the other fields.
ChangeMark markOf(const QSqlDatabase& db) {
    ChangeMark m;
    if (!isMain(db) || !(m.raw = handle(db)))
        return m;
    m.changes = Sqlite::calls().total_changes64(m.raw);
    m.autocommit = Sqlite::calls().get_autocommit(m.raw) != 0;
    return m;
}

QVariant bindable(const QVariant& v) {
    // A QVariant holding a null QString would reach the engine as NULL.
    if (v.typeId() == QMetaType::QString)
        return text(v.toString());
    return v;
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& binds) {
    // Has to be set before the query runs; it spares the driver from caching rows already passed.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, bindable(binds[i]));
    return q.exec();
}

} // namespace

Read read(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    Read r;
    QSqlQuery q(db);
    const bool ok = prepareAndRun(q, sql, binds);
    if (ok) {
        const QSqlRecord rec = q.record();
        // One index serves all rows of the result through a shared pointer, so a row carries only
        // its values.
        auto index = QSharedPointer<QHash<QString, int>>::create();
        for (int c = 0; c < rec.count(); ++c) {
            const QString key = rec.fieldName(c).toLower();
            if (!index->contains(key))
                index->insert(key, c);
        }
        QSharedPointer<const QHash<QString, int>> shared = index;
        while (q.next()) {
            QVector<QVariant> values(rec.count());
            for (int c = 0; c < rec.count(); ++c)
                values[c] = q.value(c);
            r.rows.append(Row(shared, std::move(values)));
        }
    }
    // next() returns false at the end and on an error alike, so the error is checked again after
    // the loop. After a failure midway, the rows read so far stay in the result with ok false. The
    // error is copied before finish() resets the query.
    r.result.ok = ok && !q.lastError().isValid();
    r.result.error = q.lastError();
    q.finish();
    return r;
}

namespace {

// The connection's error of a failed begin or commit, which the engine names.
Result transactionFailure(const QSqlDatabase& db, const QString& step) {
    Result failed;
    failed.error = db.lastError();
    if (!failed.error.isValid())
        failed.error = QSqlError(QString(), QString("The transaction could not %1.").arg(step),
                                 QSqlError::TransactionError);
    return failed;
}

// Runs the statements of a group inside the open transaction; the first failure is returned.
Result runGroup(const QVector<Statement>& deletes, const QVector<Statement>& inserts,
                const QSqlDatabase& db) {
    int run = 0;
    Result outcome = success();
    for (const Statement& st : deletes) {
        // A delete may match no row at all, whereas each insert below has to write exactly one.
        outcome = exec(st.sql, st.binds, db);
        if (!outcome.ok)
            return outcome;
        if (afterGroupStep)
            afterGroupStep(++run, false);
    }
    for (const Statement& st : inserts) {
        outcome = exec(st.sql, st.binds, db);
        if (!outcome.ok)
            return outcome;
        if (outcome.rowsAffected != 1) {
            outcome.ok = false;
            outcome.error = QSqlError(QString(), "A row of the group was not written.",
                                      QSqlError::StatementError);
            return outcome;
        }
        // The count runs on across both lists: two deletes and three inserts report 1 to 5 with
        // false, then writeGroup() reports 5 with true after the commit.
        if (afterGroupStep)
            afterGroupStep(++run, false);
    }
    return outcome;
}

// Runs the group and commits it, or rolls back and returns the first failure.
Result writeGroup(const Group& group, const QSqlDatabase& db) {
    // Expects the caller to have opened the transaction, and ends it on every path.
    Result outcome = runGroup(group.deletes, group.inserts, db);
    if (outcome.ok) {
        const Result committed = commit(db);
        if (!committed.ok)
            outcome = committed;
    }
    if (!outcome.ok) {
        // A failed commit can leave the SQLite transaction open, so it is rolled back too. The
        // first failure is what the caller gets, whatever the rollback returns.
        rollback(db);
        return outcome;
    }
    if (afterGroupStep)
        afterGroupStep(int(group.deletes.size() + group.inserts.size()), true);
    // Otherwise this would be the count of the last statement alone, which says nothing about the
    // group.
    outcome.rowsAffected = 0;
    return outcome;
}

} // namespace

Result replaceGroup(const QVector<Statement>& deletes, const QVector<Statement>& inserts,
                    const QSqlDatabase& db) {
    const Result begun = begin(db);
    if (!begun.ok)
        return begun;
    return writeGroup({deletes, inserts}, db);
}

Result replaceGroupPlanned(const std::function<Plan(Group&)>& plan, const QSqlDatabase& db) {
    // Takes the write lock before plan() reads, so no other connection can change what the plan
    // rests on before its group is written. A plain BEGIN would take that lock only at the first
    // write.
    const Result begun = exec("BEGIN IMMEDIATE", {}, db);
    if (!begun.ok)
        return begun;
    Group group;
    const Plan planned = plan(group);
    if (!planned.ok()) {
        rollback(db);
        return planned.result;
    }
    if (planned.step == Plan::Step::NothingToWrite) {
        // Nothing was written: ending the transaction either way leaves the file as it was.
        rollback(db);
        return success();
    }
    return writeGroup(group, db);
}

namespace {

// A fixed locale: the process's could be C.UTF-8, where a system collator compares bytes.
const QCollator& nameCollator() {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits are compared as characters, so "10" sorts before "9".
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// Compares the shared length first, then lets the shorter one go first: "ab" against "abc" is
// equal over 2 bytes and gives -1.
int binaryCompare(const QByteArray& a, const QByteArray& b) {
    const int n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int nameOrderCallback(void*, int lenA, const void* a, int lenB, const void* b) {
    // SQLite passes lengths with text that need not end in a zero byte. The arrays only wrap that
    // memory and must not outlive the call.
    const QByteArray ua = QByteArray::fromRawData(static_cast<const char*>(a), lenA);
    const QByteArray ub = QByteArray::fromRawData(static_cast<const char*>(b), lenB);
    const int c = nameCollator().compare(QString::fromUtf8(ua), QString::fromUtf8(ub));
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Names the collator finds equal are settled by their bytes, so "Anna" comes before "anna" and
    // only identical text gives 0. This keeps the order the same from one query to the next.
    return binaryCompare(ua, ub);
}

} // namespace

// Has to follow the same two steps as nameOrderCallback(), ties by UTF-8 bytes included, or lists
// sorted in C++ would differ from those sorted by SQL.
int compareNames(const QString& a, const QString& b) {
    const int c = nameCollator().compare(a, b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return binaryCompare(a.toUtf8(), b.toUtf8());
}

sqlite3* handle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant native = db.driver()->handle();
    if (!native.isValid() || qstrcmp(native.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so data() is the address of a sqlite3*. The type name
    // is checked first because the cast would accept any driver's handle.
    return *static_cast<sqlite3* const*>(native.data());
}

// A query using this fails on a connection where registerNameOrder() has not run.
QString byName(const QString& column) {
    return column + " COLLATE " + NameOrder;
}

bool registerNameOrder(const QSqlDatabase& db) {
    sqlite3* raw = handle(db);
    if (!raw)
        return false;
    return Sqlite::calls().create_collation_v2(raw, NameOrder, SQLITE_UTF8, nullptr,
                                               nameOrderCallback, nullptr) == SQLITE_OK;
}

void tellSeasonChanged() {
    if (seasonChanged)
        seasonChanged();
}

Result exec(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    // Taken before the statement runs, as its effect shows only in the difference between two
    // marks.
    const ChangeMark before = markOf(db);
    Result res;
    QSqlQuery q(db);
    res.ok = prepareAndRun(q, sql, binds);
    res.error = q.lastError();
    if (res.ok) {
        res.rowsAffected = q.numRowsAffected();
        res.lastInsertId = q.lastInsertId();
    }
    q.finish();
    // A write outside a transaction is committed when it returns.
    if (res.ok && before.raw && before.autocommit) {
        // Statements inside a transaction do not get here, since autocommit was off before them;
        // commit() speaks for them. A statement that changed no row stays silent.
        const ChangeMark after = markOf(db);
        if (after.autocommit && after.changes != before.changes)
            tellSeasonChanged();
    }
    return res;
}

Result insert(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    return exec(sql, binds, db);
}

Result begin(const QSqlDatabase& db) {
    // transaction() is not const, and a copy refers to the same connection.
    QSqlDatabase d = db;
    const ChangeMark mark = markOf(db);
    if (!d.transaction())
        return transactionFailure(db, "begin");
    // Only a begun transaction on the main connection moves the mark; one on another connection
    // has a null raw and leaves it alone.
    if (mark.raw)
        changesAtBegin = mark.changes;
    return success();
}

Result commit(const QSqlDatabase& db) {
    QSqlDatabase d = db;
    if (!d.commit())
        return transactionFailure(db, "be committed");
    const ChangeMark after = markOf(db);
    // If the count stood at 40 when the transaction began and is 42 now, listeners are told; if it
    // is still 40, nothing was written and they are not.
    if (after.raw && after.autocommit && after.changes != changesAtBegin)
        tellSeasonChanged();
    return success();
}

bool rollback(const QSqlDatabase& db) {
    QSqlDatabase d = db;
    return d.rollback();
}

} // namespace Db
