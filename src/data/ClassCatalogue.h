#pragma once

#include "data/Db.h"

#include <QList>
#include <QString>

// The 17 classes of a meet as a new database holds them, and the two line-ups of rows 2 and 3.
namespace ClassCatalogue {

struct ClassRow {
    int number;
    QString name;
    double maxEntries;
    QString imagePath;
};

const QList<ClassRow>& asCreated();

// The most riders of one team that may be entered in the class at one meet (MaxEntries);
// the same in both line-ups. 0 for a number that is no class.
int teamLimit(int classNumber);

enum Lineup { Standard = 0, Modified = 1 };

// Rows 2 and 3 as the line-up switch writes them.
ClassRow row2(Lineup lineup);
ClassRow row3(Lineup lineup);

// The line-up a database holds, read from the name of class 2.
Lineup lineupOf(const QString& class2Name);

// The line-up the season's database holds, with how the read went.
struct LineupRead {
    Lineup lineup = Standard;
    Db::Result result;
    bool ok() const { return result.ok; }
};
LineupRead readLineup(const QSqlDatabase& db = Db::main());

// Writes rows 2 and 3 of the line-up in one transaction: both rows change or neither.
[[nodiscard]] Db::Result switchLineup(Lineup lineup, const QSqlDatabase& db = Db::main());

inline constexpr int RelayClass = 17;

} // namespace ClassCatalogue
