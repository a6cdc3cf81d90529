#pragma once

#include "TestFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A fresh season for the roster import tests: files written into the fixture's folder,
// teams and riders seeded straight into the tables, and the season read back as text.
class RosterImportFixture : public TestFixture {
public:
    // Writes bytes as a file in the fixture's folder; returns its path.
    QString file(const QString& name, const QByteArray& bytes) const;

    // Every team as "Oakwood (B)", by name and division.
    static QStringList teams();
    // Every rider as "010|Ann|Müller|1 Elm St|Springfield|12345|Oakwood (B)", by number.
    static QStringList riders();
    // Makes every INSERT into table fail for the rows `when` selects (an SQL condition on NEW).
    static void refuseInsert(const QString& table, const QString& when);
};
