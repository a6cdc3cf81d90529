#include "data/Db.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Db {

QVariant Row::value(const QString& field) const {
    if (!m_index)
        return {};
    auto it = m_index->constFind(field.toLower());
    return it == m_index->constEnd() ? QVariant() : m_values.value(*it);
}

bool Row::has(const QString& field) const {
    return m_index && m_index->contains(field.toLower());
}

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
    return ok && (code & 0xff) == 19;
}

bool Result::isKeyViolation() const {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // SQLITE_CONSTRAINT_PRIMARYKEY (1555), SQLITE_CONSTRAINT_UNIQUE (2067), NOT NULL (1299).
    return ok && (code == 1555 || code == 2067 || code == 1299);
}

QSqlDatabase main() { return QSqlDatabase::database(MainConnection, false); }

namespace {

QVariant bindable(const QVariant& v) {
    // A QVariant holding a null QString would reach the engine as NULL.
    if (v.typeId() == QMetaType::QString)
        return text(v.toString());
    return v;
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& binds) {
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, bindable(binds[i]));
    return q.exec();
}

} // namespace

Rows rows(const QString& sql, const QVariantList& binds, Result* outcome, const QSqlDatabase& db) {
    Rows out;
    QSqlQuery q(db);
    const bool ok = prepareAndRun(q, sql, binds);
    if (ok) {
        const QSqlRecord rec = q.record();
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
            out.append(Row(shared, std::move(values)));
        }
    }
    if (outcome) {
        outcome->ok = ok && !q.lastError().isValid();
        outcome->error = q.lastError();
        outcome->rowsAffected = 0;
    }
    q.finish();
    return out;
}

QVariant scalar(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    const Rows r = rows(sql, binds, nullptr, db);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

Result exec(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    Result res;
    QSqlQuery q(db);
    res.ok = prepareAndRun(q, sql, binds);
    res.error = q.lastError();
    if (res.ok) {
        res.rowsAffected = q.numRowsAffected();
        res.lastInsertId = q.lastInsertId();
    }
    q.finish();
    return res;
}

int insertReturningId(const QString& sql, const QVariantList& binds, Result* outcome,
                      const QSqlDatabase& db) {
    Result res = exec(sql, binds, db);
    if (outcome)
        *outcome = res;
    return res.ok && res.lastInsertId.isValid() ? res.lastInsertId.toInt() : -1;
}

bool begin(const QSqlDatabase& db) {
    QSqlDatabase d = db;
    return d.transaction();
}

bool commit(const QSqlDatabase& db) {
    QSqlDatabase d = db;
    return d.commit();
}

bool rollback(const QSqlDatabase& db) {
    QSqlDatabase d = db;
    return d.rollback();
}

} // namespace Db
