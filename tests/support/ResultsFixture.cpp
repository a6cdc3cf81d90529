/*
 * Fills a season with teams, riders and placings, and changes or damages it for the results tests.
 * The steps write straight to the tables, so a test picks its own order: riders need a team code
 * first, and placings should exist before the classes are checked. District and ring count are set
 * both in the stored settings and in the globals.
 */
#include "ResultsFixture.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "report/ReportDocument.h"

#include <stdexcept>

ResultsFixture::ResultsFixture() {
    storeSettings("7", "3");
    Global::districtNumber = "7";
    Global::ringCount = 3;
}

void ResultsFixture::checkEverything() {
    // DISTINCT gives one row per class however many riders were placed in it, so a class is
    // checked once. Placings added later are not covered by an earlier call.
    const Db::Read classes =
        Db::read("SELECT DISTINCT Week, Ring, ClassNumber FROM TblPlacing ORDER BY 1, 2, 3");
    if (!classes.ok())
        throw std::runtime_error(classes.message().toStdString());
    for (const Db::Row& c : classes.rows)
        checkClass({.meet = c.toInt("Week"),
                    .ring = c.toInt("Ring"),
                    .classNumber = c.toInt("ClassNumber")});
}

void ResultsFixture::breakTable(const QString& table) {
    // Renaming the table away makes every read of it fail with the engine's own message.
    exec(QString("ALTER TABLE %1 RENAME TO %1Gone").arg(table));
}

void ResultsFixture::place(const QString& rider, const ClassInRing& key, int place) {
    // First place earns 8 points, sixth 3 and ninth 0.
    placeWithPoints(rider, key, place, double(9 - place));
}

void ResultsFixture::placeWithPoints(const QString& rider, const ClassInRing& key, int place,
                                     const QVariant& points) {
    addPlacing(key, place, rider, points);
}

void ResultsFixture::moveRider(const QString& rider, int team) {
    // Changes the team on the rider's own row and leaves the placing rows as they are.
    exec("UPDATE TblPerson SET TeamCode = ? WHERE RiderNumber = ?", {team, rider});
}

void ResultsFixture::deleteTeam(int team) {
    // Addresses the team's row and has no step of its own for riders who still carry the code.
    exec("DELETE FROM TblTeam WHERE TeamCode = ?", {team});
}

void ResultsFixture::deleteRider(const QString& rider) {
    exec("DELETE FROM TblPerson WHERE RiderNumber = ?", {rider});
}

void ResultsFixture::addSixTeams() {
    // The adding order is neither by name nor by division, so a sheet that forgot to sort would
    // differ from a sorted one. The returned codes link the riders to their teams.
    const int oak = addTeam("Oakwood", "B");
    const int elm = addTeam("Elm", "A");
    const int birch = addTeam("Birch", "B");
    addTeam("Pine", "B"); // never placed
    const int aspen = addTeam("Aspen", "A");
    const int cedar = addTeam("Cedar", "B");
    addRider("101", "Ona", "Oak", oak);
    addRider("102", "Ben", "Oak", oak);
    addRider("201", "Cy", "Elm", elm);
    addRider("301", "Di", "Birch", birch);
    addRider("401", "Al", "Aspen", aspen);
    addRider("501", "Ed", "Cedar", cedar);
}

namespace ResultsText {} // namespace ResultsText
