#include "RosterFixture.h"

#include "data/Db.h"

#include <stdexcept>

RosterFixture::RosterFixture() : m_host(new QWidget) {
    m_host->setObjectName("Host");
    m_host->setAttribute(Qt::WA_DeleteOnClose);
    m_host->resize(800, 520);
}

void RosterFixture::exec(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        throw std::runtime_error((sql + ": " + r.message()).toStdString());
}

void RosterFixture::refuse(const QString& statement, const QString& table) {
    exec(QString("CREATE TRIGGER Refuse%1%2 BEFORE %1 ON %2 BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(statement, table));
}

int RosterFixture::count(const QString& sql, const QVariantList& binds) {
    return Db::scalar(sql, binds).toInt();
}

QStringList RosterFixture::column(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const Db::Row& r : Db::rows(sql, binds))
        out << r.value(0).toString();
    return out;
}

int RosterFixture::addTeam(const QString& name, const QString& division) {
    Db::Result r;
    const int code = Db::insertReturningId("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                                           {name, division}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}

void RosterFixture::addRider(const QString& number, const QString& first, const QString& last,
                             int team) {
    exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode) "
         "VALUES (?, ?, ?, '', '', '', ?)",
         {number, first, last, team});
}

int RosterFixture::addCoach(int team, const QString& first, const QString& last,
                            const QString& position) {
    Db::Result r;
    const int code = Db::insertReturningId(
        "INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) VALUES (?, ?, ?, ?)",
        {first, last, position, team}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}
