/*
 * Gives a test its own folder, settings file and database, and seeds and reads the tables for it.
 * The constructor points the program's globals at the temporary folder, resets the seams and makes
 * the message script strict before it builds and opens the database; the destructor judges the
 * script, then takes everything down. The seeding helpers go through Db and turn a failed result
 * into an exception, so a test never goes on with half its data. Globals, seams and the main
 * connection belong to the whole process, so only one fixture may live at a time.
 */
#include "TestFixture.h"
#include "data/SeasonPaths.h"

#include "app/Activities.h"
#include "app/Startup.h"
#include "booth/PlacingsScreen.h"
#include "booth/RandomOrder.h"
#include "data/Clock.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "data/Seam.h"
#include "data/SeasonBackup.h"
#include "data/SettingsStore.h"
#include "report/ReportConnection.h"
#include "report/ReportPreview.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/ResultsSharing.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

TestFixture::TestFixture(bool buildDatabase) : m_dir(std::make_unique<QTemporaryDir>()) {
    if (!m_dir->isValid())
        throw std::runtime_error("no temporary folder");
    SettingsStore::setFilePath(settingsFile());
    Global::appFolder = folder();
    Global::screenWidthTwips = 12000;
    Global::screenHeightTwips = 9000;
    Global::districtNumber = QString("");
    Global::ringCount = 0;
    // This must come before resetSeams, which settles the seams anew and so wipes out what the
    // check looks for.
    failOnSeamsLeftSet();
    resetSeams();
    // resetSeams turns strictness off, so it can only be turned on after it.
    Messages::setStrict(true);
    if (buildDatabase) {
        const auto outcome =
            DatabaseBuilder().buildDatabase(databasePath(), SeasonPaths::labelFolder(folder()));
        if (!outcome.ok())
            throw std::runtime_error(outcome.error.toStdString());
        openMainDb();
    }
}

// The script is checked first because resetSeams clears it. Windows go before the connection, so
// their destructors still find the database open. The temporary folder is a member and is removed
// after this body, when the database file is closed.
TestFixture::~TestFixture() {
    checkMessageScript();
    closeAllWindows();
    closeMainDb();
    resetSeams();
}

// Leaves the messages scripted but not strict, which is the state between two fixtures; the
// constructor makes them strict again. The refusing choosers are set after resetAll so that they
// are what remains, and settle comes last so that none of this counts as a seam left set.
void TestFixture::resetSeams() {
    Messages::setScripted(true);
    Messages::setStrict(false);
    Messages::clear();
    TestSeams::resetAll();
    // qFail records the failure and returns, so the chooser must still give an answer: false here,
    // and an empty path from the file chooser below.
    ReportPreview::setPrinterChooser([](QWidget*, QPrinter&) {
        QTest::qFail("a printer was asked for with no chooser set", __FILE__, __LINE__);
        return false;
    });
    FileChooser::setChooser([](const FileChooser::Request& request) {
        QTest::qFail(qPrintable("a path was asked for with no chooser set: " + request.caption +
                                " " + request.start),
                     __FILE__, __LINE__);
        return QString();
    });
    PlacingsScreen::forgetChoice();
    ResultsSharing::shutDown();
    Startup::connectReportPreviews();
    Activities::clear();
    // The refusing choosers are the fixture's own; anything set from here on is a test's.
    TestSeams::settle();
}

// Compares against the last settle. A failure is only recorded, not thrown, so the constructor
// goes on to reset the seams and the next test starts from the usual state.
void TestFixture::failOnSeamsLeftSet() {
    const QStringList left = TestSeams::setSinceSettled();
    if (!left.isEmpty())
        QTest::qFail(qPrintable("a seam was left set before this test began: " + left.join(", ")),
                     __FILE__, __LINE__);
}

void TestFixture::checkMessageScript() {
    // After a failed check the script is off anyway; only a passing test is held to it.
    if (!Messages::isStrict() || QTest::currentTestFailed())
        return;
    const QStringList faults = Messages::unscripted();
    if (!faults.isEmpty())
        QTest::qFail(qPrintable("message boxes against the script:\n  " + faults.join("\n  ")),
                     __FILE__, __LINE__);
}

QString TestFixture::path(const QString& name) const {
    return QDir(folder()).filePath(name);
}
QString TestFixture::databasePath() const {
    return SeasonPaths::databasePath(folder());
}

void TestFixture::storeSettings(const QString& district, const QString& rings) {
    SettingsStore::write(SettingsStore::DistrictKey, district);
    SettingsStore::write(SettingsStore::RingsKey, rings);
}

// The reports get their data source only after the open has worked; a failed open throws before
// the report connection is touched.
void TestFixture::openMainDb() {
    const QString error = openDatabaseFile(databasePath(), Db::MainConnection);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    ReportConnection::instance().setDataSource(databasePath());
}

// Does nothing when the connection is not there, so a test may close it early and the destructor
// can call this again.
void TestFixture::closeMainDb() {
    if (QSqlDatabase::contains(Db::MainConnection)) {
        // The false asks for the connection without opening it. The handle is a temporary that
        // ends with this statement; Qt warns of a connection still in use when a copy outlives
        // removeDatabase.
        QSqlDatabase::database(Db::MainConnection, false).close();
        QSqlDatabase::removeDatabase(Db::MainConnection);
    }
}

// The exception carries the SQL beside the engine's message, so a failed seed shows which
// statement it was.
void TestFixture::exec(const QString& sql, const QVariantList& binds) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        throw std::runtime_error((sql + ": " + r.message()).toStdString());
}

Db::Rows TestFixture::rows(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    Db::Read read = Db::read(sql, binds, db);
    if (!read.ok())
        throw std::runtime_error((sql + ": " + read.message()).toStdString());
    return read.rows;
}

QVariant TestFixture::value(const QString& sql, const QVariantList& binds, const QSqlDatabase& db) {
    const Db::Rows found = rows(sql, binds, db);
    return found.isEmpty() ? QVariant() : found.first().value(0);
}

// Names cannot be bound in SQL, so both are written into the text: "INSERT" on TblPlacing makes
// the trigger RefuseINSERTTblPlacing. A second call with the same pair throws, since the trigger
// exists already. It fires per row, so an UPDATE or DELETE that matches no row still succeeds.
// ABORT undoes the refused statement but leaves an open transaction open.
void TestFixture::refuse(const QString& statement, const QString& table) {
    exec(QString("CREATE TRIGGER Refuse%1%2 BEFORE %1 ON %2 BEGIN "
                 "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(statement, table));
}

int TestFixture::addTeam(const QString& name, const QString& division) {
    const Db::Result r =
        Db::insert("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)", {name, division});
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return r.insertedId();
}

QList<int> TestFixture::addTeams(int count) {
    QList<int> codes;
    // Two digits with a leading zero, "Team 03" before "Team 12", keep the order by name equal to
    // the order of adding up to 99 teams.
    for (int i = 1; i <= count; ++i)
        codes << addTeam(QString("Team %1").arg(i, 2, 10, QChar('0')), "A");
    return codes;
}

void TestFixture::addRider(const QString& number, const QString& first, const QString& last,
                           int team, const QString& address, const QString& city,
                           const QString& zip) {
    exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {number, first, last, Db::text(address), Db::text(city), Db::text(zip), team});
}

// Place 1 going from nobody to rider 12 by a save reads "1:->12:save". Sorting by ChangeNumber
// gives the order of writing, which the time in ChangedAt could not tell within one second.
QStringList TestFixture::placingChanges(const ClassInRing& key) {
    const Db::Read read = Db::read("SELECT Place, RiderBefore, RiderAfter, Action "
                                   "FROM TblPlacingChange WHERE ClassNumber = ? AND Ring = ? AND "
                                   "Week = ? ORDER BY ChangeNumber",
                                   {key.classNumber, key.ring, key.meet});
    if (!read.ok())
        throw std::runtime_error(read.message().toStdString());
    QStringList out;
    auto rider = [](const QVariant& v) { return v.isNull() ? QString("-") : v.toString(); };
    for (const Db::Row& r : read.rows)
        out << QString("%1:%2>%3:%4")
                   .arg(r.text("Place"), rider(r.value("RiderBefore")),
                        rider(r.value("RiderAfter")), r.text("Action"));
    return out;
}

void TestFixture::assignRing(int team, int ring, int meet) {
    exec("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, ?, ?)", {ring, meet, team});
}

void TestFixture::addEntry(const QString& rider, int classNumber, int meet) {
    exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (?, ?, ?)",
         {classNumber, rider, meet});
}

void TestFixture::addPairing(int meet, const QString& rider, const QString& partner,
                             const QString& partnerFirst, const QString& partnerLast) {
    exec("INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, PartnerLast) "
         "VALUES (?, ?, ?, ?, ?)",
         {meet, rider, partner, partnerFirst, Db::text(partnerLast)});
}

void TestFixture::addPlacing(const ClassInRing& key, int place, const QString& rider,
                             const QVariant& points) {
    exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
         "VALUES (?, ?, ?, ?, ?, ?)",
         {key.classNumber, place, key.ring, key.meet, rider, points});
}

// The time is UTC to the whole second, so rows added quickly may share it. The station is "TEST"
// in every row.
int TestFixture::addChange(const ClassInRing& key, int place, const QVariant& before,
                           const QVariant& after, const QString& action) {
    const Db::Result r = Db::insert(
        "INSERT INTO TblPlacingChange (ChangedAt, Week, Ring, ClassNumber, Place, RiderBefore, "
        "RiderAfter, Action, Station) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), key.meet, key.ring, key.classNumber,
         place, before, after, action, QString("TEST")});
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return r.insertedId();
}

// Reads the placings as they stand now, so seed them first. The rider found goes in as both before
// and after: rider 12 in place 1 reads "1:12>12:check" in placingChanges, and an empty place 5
// reads "5:->-:check".
void TestFixture::checkClass(const ClassInRing& key) {
    for (int place = 1; place <= 8; ++place) {
        const Db::Read rider = Db::read("SELECT RiderNumber FROM TblPlacing WHERE Week = ? AND "
                                        "Ring = ? AND ClassNumber = ? AND Place = ?",
                                        {key.meet, key.ring, key.classNumber, place});
        if (!rider.ok())
            throw std::runtime_error(rider.message().toStdString());
        const QVariant number = rider.rows.isEmpty() ? QVariant() : rider.rows[0].value(0);
        addChange(key, place, number, number, "check");
    }
}

// topLevelWidgets returns a list of its own, so closing windows does not disturb the loop. Each
// window is deleted even if it refuses to close, so a window still open here must have been made
// with new, and pointers to it are dead afterwards.
void TestFixture::closeAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    // deleteLater only queues the deletion. Sending the queued deletions here makes the windows go
    // now, before the destructor closes the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
