#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh program folder, settings file and season database for one test.
// Message boxes are scripted for as long as the fixture lives.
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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
