#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

struct sqlite3;

// The record access path: small helpers over QSqlDatabase so screens never handle
// QSqlQuery themselves. Every outside value travels as a bound parameter.
namespace Db {

inline constexpr const char* MainConnection = "MainDb";

// One row of a result, fields found by name without regard to case.
class Row {
public:
    Row() = default;
    Row(QSharedPointer<const QHash<QString, int>> index, QVector<QVariant> values)
        : m_index(std::move(index)), m_values(std::move(values)) {}

    QVariant value(const QString& field) const;
    QVariant value(int column) const { return m_values.value(column); }
    QString text(const QString& field) const { return value(field).toString(); }
    int toInt(const QString& field) const { return value(field).toInt(); }
    bool has(const QString& field) const;
    int size() const { return int(m_values.size()); }
    QStringList fieldNames() const;

private:
    QSharedPointer<const QHash<QString, int>> m_index; // lower-case name -> column
    QVector<QVariant> m_values;
};

using Rows = QVector<Row>;

// How a statement or a transaction went. `ok` false carries the engine's error.
struct Result {
    bool ok = false;
    QSqlError error;
    int rowsAffected = 0;
    QVariant lastInsertId;

    QString message() const { return error.text(); }
    // The auto-number the database gave the row an INSERT added; -1 when it added none.
    int insertedId() const { return ok && lastInsertId.isValid() ? lastInsertId.toInt() : -1; }
    // True when the write was refused by a key (duplicate or null key value).
    bool isKeyViolation() const;
    // True for any CHECK, NOT NULL or key refusal.
    bool isConstraintViolation() const;
};

// A statement or transaction that went well.
inline Result success() {
    Result r;
    r.ok = true;
    return r;
}
// A failure the program itself finds (a row that is no longer there), told like the engine's.
Result failure(const QString& why);

// "The <what> could not be <done>." and the reason on the next line: the words every failed
// read or write is told in (Messages::tellFailure shows them in a box).
QString failureText(const QString& what, const QString& done, const QString& detail);

QSqlDatabase main();

// The rows of a read together with how the read went. A failed read (a missing table or
// column, a file that went away) must be told to the user, never shown as an empty list.
struct Read {
    Rows rows;
    Result result;
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// The same shape for a read that gives something other than rows (a text, a set of numbers):
// what it found, and how the read went.
template <typename T> struct ReadOf {
    T value{};
    Result result = success();
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// Runs a query and returns all of its rows and its outcome; the query is read to its end
// so it holds no lock once this returns.
[[nodiscard]] Read read(const QString& sql, const QVariantList& binds = {},
                        const QSqlDatabase& db = main());

// One statement with its bound values, for group writes.
struct Statement {
    QString sql;
    QVariantList binds = {};
};

// Replaces a group of rows in one transaction: runs every delete, then every insert
// (each insert must write one row). Either the old rows or the new rows stay, never half;
// the first failure rolls back and is returned.
[[nodiscard]] Result replaceGroup(const QVector<Statement>& deletes,
                                  const QVector<Statement>& inserts,
                                  const QSqlDatabase& db = main());
// The statements of a group save, planned from what its own transaction read.
struct Group {
    QVector<Statement> deletes;
    QVector<Statement> inserts;
};
// What a group save's plan found: the group to write, that there is nothing to write (the
// transaction ends, writing nothing, and the save's outcome says why), or a failed read.
struct Plan {
    enum class Step { Write, NothingToWrite };
    Step step = Step::Write;
    // How the plan's reads went; not ok: nothing is written and this is returned.
    Result result = success();
    bool ok() const { return result.ok; }

    // Its reads went well: write the group it filled.
    static Plan writeGroup() { return {}; }
    // Its reads went well and found nothing to write.
    static Plan nothingToWrite() { return {Step::NothingToWrite}; }
    // As its last read went: `r` not ok stops the save, ok writes the group.
    static Plan from(const Result& r) { return {Step::Write, r}; }
};
// Like replaceGroup, but the transaction takes the write lock before `plan` reads, so a
// second connection's write waits for this one and then reads what it wrote: two saves never
// mix. `plan` reads and fills the group. When it finds nothing to write, nothing is written
// and the outcome is ok with no rows written; when its reads fail, that failure is returned.
[[nodiscard]] Result replaceGroupPlanned(const std::function<Plan(Group&)>& plan,
                                         const QSqlDatabase& db = main());
// Test seam: called after each statement of a group save (committed false) and once after
// its commit (committed true), so a test's helper process can be killed at a chosen point.
void setAfterGroupStep(std::function<void(int statementsRun, bool committed)> step);

// Runs after every committed write to the season through MainDb: a statement outside a
// transaction that changed rows, a commit (Db::commit) of a transaction that changed rows, or
// a restore. Called on the window thread right after the commit; a listener only takes note
// (the results pages are made anew from it once the event loop runs again).
void setSeasonChanged(std::function<void()> step);
// Calls seasonChanged when one is set; for writes the engine does not count as changes.
void tellSeasonChanged();

// The collation names are ordered by: case-blind, an accented letter with its plain
// letter, ties broken by binary comparison so the order is total. For ORDER BY only, written
// through byName (the team orders are Teams::nameOrder and Teams::divisionOrder):
//   "ORDER BY " + Db::byName("LastName") + ", " + Db::byName("FirstName") + ", CoachCode"
inline constexpr const char* NameOrder = "NAMEORDER";
// "column COLLATE NAMEORDER".
QString byName(const QString& column);
// Registers NameOrder on an open SQLite connection; false when the handle is not SQLite's.
// Every connection registers it when it opens.
[[nodiscard]] bool registerNameOrder(const QSqlDatabase& db);
// The engine's own handle of an open SQLite connection, or null for any other connection.
sqlite3* handle(const QSqlDatabase& db);
// The same comparison for sorting in memory: <0, 0 (identical text only) or >0.
int compareNames(const QString& a, const QString& b);

// Runs one statement.
[[nodiscard]] Result exec(const QString& sql, const QVariantList& binds = {},
                          const QSqlDatabase& db = main());

// Runs an INSERT; the outcome carries the auto-number of the new row (insertedId()).
[[nodiscard]] Result insert(const QString& sql, const QVariantList& binds,
                            const QSqlDatabase& db = main());

// A failed begin or commit carries the engine's error.
[[nodiscard]] Result begin(const QSqlDatabase& db = main());
[[nodiscard]] Result commit(const QSqlDatabase& db = main());
// A failed rollback leaves nothing more to do: the engine drops the transaction itself.
bool rollback(const QSqlDatabase& db = main());

// Text for a bind: never NULL, so an empty box is refused where empty text is not allowed.
inline QVariant text(const QString& s) {
    return s.isNull() ? QVariant(QString("")) : QVariant(s);
}

// A NULL of no particular type, for fields left without a value.
inline QVariant null() {
    return QVariant();
}

namespace detail {
inline bool succeeded(const Result& r) {
    return r.ok;
}
template <typename T> bool succeeded(const T& outcome) {
    return outcome.ok();
}
inline Result& resultOf(Result& r) {
    return r;
}
template <typename T> Result& resultOf(T& outcome) {
    return outcome.result;
}
} // namespace detail

// Runs `work` inside a transaction and returns what it returned: a Result, or an outcome with
// its own cases, a member `result` and ok(). Commits when that is ok, rolls back otherwise;
// a failed begin or commit is put into the returned `result`.
template <typename F>
[[nodiscard]] auto inTransaction(F&& work, const QSqlDatabase& db = main())
    -> std::decay_t<decltype(work())> {
    std::decay_t<decltype(work())> done{};
    if (const Result begun = begin(db); !begun.ok) {
        detail::resultOf(done) = begun;
        return done;
    }
    done = work();
    if (!detail::succeeded(done)) {
        rollback(db);
        return done;
    }
    if (const Result committed = commit(db); !committed.ok) {
        rollback(db);
        detail::resultOf(done) = committed;
    }
    return done;
}

} // namespace Db
