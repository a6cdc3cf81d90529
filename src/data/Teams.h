#pragma once

#include "data/Db.h"

#include <QString>
#include <QVector>

// The season's teams as every list shows them.
namespace Teams {

struct Team {
    int code = 0;
    QString name;
    QString division;
    // "Oakwood (B)"
    QString caption() const;
};

struct List {
    QVector<Team> teams;
    Db::Result result;
    bool ok() const { return result.ok; }
    QString message() const { return result.message(); }
};

// By name (NAMEORDER), teams of one name by their code.
List byName(const QSqlDatabase& db = Db::main());
// By division, then as byName.
List byDivision(const QSqlDatabase& db = Db::main());

// The ORDER BY terms of the two orders, for queries that join more tables; `table` qualifies
// the columns ("TblTeam") where it is given.
QString nameOrder(const QString& table = {});
QString divisionOrder(const QString& table = {});

} // namespace Teams
