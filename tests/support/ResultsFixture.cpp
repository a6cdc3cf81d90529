#include "ResultsFixture.h"

#include "PdfText.h"
#include "app/Globals.h"
#include "data/Db.h"
#include "results/report/ReportDocument.h"

#include <stdexcept>

ResultsFixture::ResultsFixture() {
    storeSettings("7", "3");
    Global::DistrictNum = "7";
    Global::NumRings = 3;
}

void ResultsFixture::exec(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        throw std::runtime_error((sql + ": " + r.message()).toStdString());
}

void ResultsFixture::breakTable(const QString& table) {
    // Renaming the table away makes every read of it fail with the engine's own message.
    exec(QString("ALTER TABLE %1 RENAME TO %1Gone").arg(table));
}

int ResultsFixture::addTeam(const QString& name, const QString& division) {
    Db::Result r;
    const int code = Db::insertReturningId("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                                           {name, division}, &r);
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return code;
}

void ResultsFixture::addRider(const QString& number, const QString& first, const QString& last,
                              int team) {
    exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode) "
         "VALUES (?, ?, ?, '', '', '', ?)",
         {number, first, last, team});
}

void ResultsFixture::place(const QString& rider, int classNumber, int place, int meet, int ring) {
    placeWithPoints(rider, classNumber, place, meet, ring, double(9 - place));
}

void ResultsFixture::placeWithPoints(const QString& rider, int classNumber, int place, int meet,
                                     int ring, const QVariant& points) {
    exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         {classNumber, place, ring, meet, rider, points});
}

void ResultsFixture::moveRider(const QString& rider, int team) {
    exec("UPDATE TblPerson SET TeamCode = ? WHERE RiderNumber = ?", {team, rider});
}

void ResultsFixture::deleteTeam(int team) {
    exec("DELETE FROM TblTeam WHERE TeamCode = ?", {team});
}

void ResultsFixture::deleteRider(const QString& rider) {
    exec("DELETE FROM TblPerson WHERE RiderNumber = ?", {rider});
}

namespace ResultsText {

QStringList ofSection(const Report::Page& page, const QString& section) {
    QStringList out;
    for (const Report::TextItem& t : page.texts)
        if (t.section == section)
            out << t.text;
    return out;
}

QStringList allTexts(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        out += page.textList();
    return out;
}

QStringList clipped(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        for (const Report::TextItem& t : page.texts)
            if (t.clipped)
                out << t.text;
    return out;
}

QString pdfText(const Report::Document& doc, const QString& path) {
    return PdfText::of(doc, path);
}

} // namespace ResultsText
