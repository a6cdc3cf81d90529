#pragma once

#include "TestFixture.h"

#include "results/report/ReportDocument.h"

#include <QStringList>
#include <QVariantList>

// A fresh season database in district 7 and the steps the results tests take to fill it:
// teams, riders and placings written straight into the tables, as the booth would leave them.
// The steps are static, so a test with the main window (AppFixture) can seed its season too.
class ResultsFixture : public TestFixture {
public:
    ResultsFixture();

    static int addTeam(const QString& name, const QString& division);
    static void addRider(const QString& number, const QString& first, const QString& last,
                         int team);
    // A placing with the points of its place (9 - place) unless points are given.
    static void place(const QString& rider, int classNumber, int place, int meet, int ring = 1);
    static void placeWithPoints(const QString& rider, int classNumber, int place, int meet,
                                int ring, const QVariant& points);
    static void moveRider(const QString& rider, int team);
    static void deleteTeam(int team);
    static void deleteRider(const QString& rider);

    // Runs a statement that must succeed.
    static void exec(const QString& sql, const QVariantList& binds = {});
    // Makes every read of `table` fail from now on, as a damaged file would.
    static void breakTable(const QString& table);
};

namespace ResultsText {

// The texts of the page placed by one section, in order.
QStringList ofSection(const Report::Page& page, const QString& section);
// The texts of every page of the document, page after page.
QStringList allTexts(const Report::Document& doc);
// Texts that reach beyond their box.
QStringList clipped(const Report::Document& doc);
// The document written as a PDF at path and read back as text (pdftotext -layout).
QString pdfText(const Report::Document& doc, const QString& path);

} // namespace ResultsText
