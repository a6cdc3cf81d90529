#include "RosterImportFixture.h"

#include "data/Db.h"

#include <QFile>
#include <stdexcept>

QString RosterImportFixture::file(const QString& name, const QByteArray& bytes) const {
    const QString p = path(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + p).toStdString());
    return p;
}

void RosterImportFixture::exec(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        throw std::runtime_error((sql + ": " + r.message()).toStdString());
}

int RosterImportFixture::addTeam(const QString& name, const QString& division) {
    Db::Result r;
    const int code = Db::insertReturningId("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                                           {name, division}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}

void RosterImportFixture::addRider(const QString& number, const QString& first, const QString& last,
                                   int team, const QString& address, const QString& city,
                                   const QString& zip) {
    exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {number, first, last, Db::text(address), Db::text(city), Db::text(zip), team});
}

QStringList RosterImportFixture::teams() {
    QStringList out;
    for (const Db::Row& r : Db::rows("SELECT TeamName, Division FROM TblTeam ORDER BY TeamName, "
                                     "Division, TeamCode"))
        out << r.text("TeamName") + " (" + r.text("Division") + ")";
    return out;
}

QStringList RosterImportFixture::riders() {
    QStringList out;
    for (const Db::Row& r :
         Db::rows("SELECT RiderNumber, FirstName, LastName, Address, City, Zip, TeamName, "
                  "Division FROM TblPerson LEFT JOIN TblTeam ON TblTeam.TeamCode = "
                  "TblPerson.TeamCode ORDER BY RiderNumber"))
        out << QStringList{r.text("RiderNumber"),
                           r.text("FirstName"),
                           r.text("LastName"),
                           r.text("Address"),
                           r.text("City"),
                           r.text("Zip"),
                           r.text("TeamName") + " (" + r.text("Division") + ")"}
                   .join('|');
    return out;
}

void RosterImportFixture::refuseInsert(const QString& table, const QString& when) {
    exec(QString("CREATE TRIGGER RefuseImport%1 BEFORE INSERT ON %1 WHEN %2 BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(table, when));
}
