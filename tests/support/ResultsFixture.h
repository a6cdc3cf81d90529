#pragma once

#include "DocumentText.h"
#include "TestFixture.h"

#include <QStringList>
#include <QVariantList>

// A fresh season database in district 7 and the steps the results tests take to fill it:
// teams, riders and placings written straight into the tables, as the booth would leave them.
// The steps are static, so a test with the main window (AppFixture) can seed its season too.
class ResultsFixture : public TestFixture {
public:
    ResultsFixture();

    // Six teams, Pine never placed: Oakwood (B) with riders 101 and 102, Elm (A) with 201,
    // Birch (B) 301, Pine (B), Aspen (A) 401 and Cedar (B) 501, added in that order.
    static void addSixTeams();
    // A placing with the points of its place (9 - place) unless points are given.
    static void place(const QString& rider, const ClassInRing& key, int place);
    static void placeWithPoints(const QString& rider, const ClassInRing& key, int place,
                                const QVariant& points);
    static void moveRider(const QString& rider, int team);
    static void deleteTeam(int team);
    static void deleteRider(const QString& rider);
    // Checks every placed class against its card, so the sheets are final.
    static void checkEverything();
    // Makes every read of `table` fail from now on, as a damaged file would.
    static void breakTable(const QString& table);
};

namespace ResultsText {

using DocumentText::clipped;
using DocumentText::ofSection;
inline QStringList allTexts(const Report::Document& doc) {
    return DocumentText::all(doc);
}

} // namespace ResultsText
