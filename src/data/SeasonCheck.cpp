#include "data/SeasonCheck.h"

#include "data/Db.h"

#include <QFileInfo>
#include <QUuid>

namespace SeasonCheck {

namespace {

Verdict run(const QSqlDatabase& db, const QString& pragma) {
    Verdict v;
    const Db::Read check = Db::read(pragma, {}, db);
    if (!check.ok()) {
        bool numeric = false;
        const int code = check.result.error.nativeErrorCode().toInt(&numeric);
        v.health = numeric && isDamageCode(code) ? Health::Damaged : Health::Unreadable;
        v.detail = check.message();
        return v;
    }
    QStringList problems;
    for (const Db::Row& row : check.rows)
        if (row.value(0).toString() != "ok")
            problems << row.value(0).toString();
    // A sound file answers with one row, "ok", so an answer without rows must not pass as sound.
    if (check.rows.isEmpty())
        problems << "The check gave no answer.";
    if (!problems.isEmpty()) {
        v.health = Health::Damaged;
        v.detail = problems.mid(0, 5).join("\n");
    }
    return v;
}

} // namespace

bool isDamageCode(int engineCode) {
    // Extended codes carry the primary code in their low byte: 267 & 0xff is 11, so that code
    // counts as damage too.
    const int primary = engineCode & 0xff;
    return primary == 11 /* SQLITE_CORRUPT */ || primary == 26 /* SQLITE_NOTADB */;
}

Verdict quickCheck(const QSqlDatabase& db) {
    return run(db, "PRAGMA quick_check");
}

Verdict integrityCheck(const QSqlDatabase& db) {
    return run(db, "PRAGMA integrity_check");
}

Verdict inspectFile(const QString& path,
                    const std::function<void(const QSqlDatabase&)>& whenSound) {
    Verdict v;
    if (!QFileInfo(path).isFile()) {
        v.health = Health::Unreadable;
        v.detail = "There is no file.";
        return v;
    }
    const QString name = "SeasonCheck-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.setDatabaseName(path);
        if (!db.open()) {
            v.health = Health::Unreadable;
            v.detail = db.lastError().text();
        } else {
            v = quickCheck(db);
            if (v.sound() && whenSound)
                whenSound(db);
        }
        db.close();
    }
    // The handle has to be out of scope by now, or Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(name);
    return v;
}

} // namespace SeasonCheck
