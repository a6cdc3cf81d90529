#pragma once

#include <QString>
#include <QTemporaryDir>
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

    // Closes every top-level window the test left open.
    static void closeAllWindows();
    // Puts every test seam back: message script, preview choosers, activity table, build
    // hooks. The choosers left behind refuse and fail the test, so no real dialog can wait.
    static void resetSeams();
    // Fails the running test for every box against the script (see Messages::unscripted).
    static void checkMessageScript();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
