#pragma once

#include "data/Db.h"

#include <QList>
#include <QString>

// Every fact about the classes of a meet: the 17 classes as a new database holds them, the
// relay and the timed classes, the heading images, and the two line-ups of rows 2 and 3.
namespace ClassCatalogue {

// Classes are numbered 1 to ClassCount.
inline constexpr int ClassCount = 17;
// The two-person relay: entered with a partner, placed by pairs.
inline constexpr int RelayClass = ClassCount;
// The races (14 to 16): their class sheets carry a time column.
bool isTimed(int classNumber);

// The heading image of a class (its ImagePath, such as "WfandS.bmp") for a form, on the
// form's background, or for a sheet, on white; the relay partner column has one of its own.
enum class Heading { Form, Sheet };
QString headingFileName(Heading use, const QString& imagePath);
QString headingImage(const QString& labelFolder, Heading use, const QString& imagePath);
inline const QString RelayPartnerFileName = QStringLiteral("formRelayPartner.bmp");
QString relayPartnerImage(const QString& labelFolder);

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

} // namespace ClassCatalogue
