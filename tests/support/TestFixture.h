#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <memory>

// A fresh program folder, settings file and season database for one test.
// Message boxes are scripted and strict for as long as the fixture lives: a question with no
// answer queued, a box the test never took or an answer never used fails the test. Every
// seam is reset when the fixture goes, also after a failed check.
class TestFixture {
public:
    // buildDatabase: create and open the database file as MainDb, as start-up does.
    explicit TestFixture(bool buildDatabase = true);
    ~TestFixture();

    QString folder() const { return m_dir->path(); }
    QString path(const QString& name) const;
    QString settingsFile() const { return path("settings.ini"); }
    QString databasePath() const;

    // Stores the two settings as the settings screen would.
    void storeSettings(const QString& district, const QString& rings);

    // Opens MainDb over the fixture's database (when not built by the constructor).
    void openMainDb();
    void closeMainDb();

    // The season seeded straight into the tables, as the screens would store it; every step
    // throws when the engine refuses it.
    static void exec(const QString& sql, const QVariantList& binds = {});
    // Reads for checks; a failed read throws, so it can never pass as no rows or a zero.
    static Db::Rows rows(const QString& sql, const QVariantList& binds = {},
                         const QSqlDatabase& db = Db::main());
    // The first value of the first row, or an invalid QVariant when there is none.
    static QVariant value(const QString& sql, const QVariantList& binds = {},
                          const QSqlDatabase& db = Db::main());
    // Makes the engine refuse every `statement` ("INSERT", "UPDATE", "DELETE") on table, as a
    // full disk would, with "disk full" as its reason.
    static void refuse(const QString& statement, const QString& table);
    static int addTeam(const QString& name, const QString& division = "A");
    // "Team 01" to "Team <count>" of division A; their codes in that order.
    static QList<int> addTeams(int count);
    static void addRider(const QString& number, const QString& first, const QString& last, int team,
                         const QString& address = {}, const QString& city = {},
                         const QString& zip = {});
    static void assignRing(int team, int ring, int meet);
    static void addEntry(const QString& rider, int classNumber, int meet);
    static void addPairing(int meet, const QString& rider, const QString& partner,
                           const QString& partnerFirst, const QString& partnerLast);
    static void addPlacing(const ClassInRing& key, int place, const QString& rider,
                           const QVariant& points);
    // One trail row, as a save, an undo or a check writes it (NULL rider: none); its number.
    static int addChange(const ClassInRing& key, int place, const QVariant& before,
                         const QVariant& after, const QString& action = "save");
    // The check of a class against the card: one row per place 1 to 8, rider as placed.
    static void checkClass(const ClassInRing& key);

    // The trail of a class, oldest first, as "place:before>after:action" with "-" for no
    // rider.
    static QStringList placingChanges(const ClassInRing& key);

    // Closes every top-level window the test left open.
    static void closeAllWindows();
    // Puts every test seam back (TestSeams::resetAll) with the message script and the activity
    // table. The file and printer choosers left behind refuse and fail the test, so no real
    // dialog can wait.
    static void resetSeams();
    // Fails the running test when a seam was set since the last reset (by a test outside any
    // fixture's life): a seam left set never passes unseen into the next test.
    static void failOnSeamsLeftSet();
    // Fails the running test for every box against the script (see Messages::unscripted).
    static void checkMessageScript();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
