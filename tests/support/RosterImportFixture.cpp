/*
 * Writes import files for the roster tests, reads teams and riders back as text, and can make
 * chosen inserts fail. Results are ordered in SQL, so they do not depend on the order in which the
 * import stored the rows.
 */
#include "RosterImportFixture.h"
#include "TestFixture.h"

#include "data/Db.h"

#include <QFile>
#include <stdexcept>

QString RosterImportFixture::file(const QString& name, const QByteArray& bytes) const {
    const QString p = path(name);
    QFile f(p);
    // Bytes are written unchanged, so the test decides on encoding and line ends. An existing file
    // of that name is replaced, and a short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + p).toStdString());
    return p;
}

QStringList RosterImportFixture::teams() {
    QStringList out;
    for (const Db::Row& r :
         TestFixture::rows("SELECT TeamName, Division FROM TblTeam ORDER BY TeamName, "
                           "Division, TeamCode"))
        out << r.text("TeamName") + " (" + r.text("Division") + ")";
    return out;
}

QStringList RosterImportFixture::riders() {
    QStringList out;
    for (const Db::Row& r :
         TestFixture::rows("SELECT RiderNumber, FirstName, LastName, Address, City, Zip, TeamName, "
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
    // The trigger's name comes from the table, so a second call for the same table in one database
    // clashes with the first. ABORT undoes the failing statement but leaves earlier ones in the
    // transaction, which lets a test see whether the import rolls back.
    exec(QString("CREATE TRIGGER RefuseImport%1 BEFORE INSERT ON %1 WHEN %2 BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(table, when));
}
