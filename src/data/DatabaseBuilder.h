#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Creates database files: the season's main file on the first start, and export files of
// chosen teams (DatabaseBuilderExport.cpp).
class DatabaseBuilder {
public:
    struct BuildOutcome {
        bool created = false; // a new file was made
        QString error;        // set when the file could not be made: start-up cannot go on
        QStringList warnings; // images or their folder that could not be written
        bool ok() const { return error.isEmpty(); }
    };

    DatabaseBuilder();
    ~DatabaseBuilder();
    DatabaseBuilder(const DatabaseBuilder&) = delete;
    DatabaseBuilder& operator=(const DatabaseBuilder&) = delete;

    // Creates the main file at path with its tables and classes and renders the class
    // heading images into labelFolder, unless a file already exists there.
    BuildOutcome buildDatabase(const QString& path, const QString& labelFolder);

    // Writes the class line-up into the database being built.
    bool insertClasses();

    QString lastError() const { return m_error; }

    // The export file is built under a temporary name beside path and takes path's place only
    // when finishExport has written it whole; a file already at path is replaced only if
    // mayOverwrite() agrees. False with an empty lastError() when declined, false with the
    // reason when the file cannot be made.
    [[nodiscard]] bool buildExportDatabase(const QString& path,
                                           const std::function<bool()>& mayOverwrite);
    // Opens the file built for path; every row added until finishExport is one
    // transaction.
    [[nodiscard]] bool beginExport(const QString& path);
    [[nodiscard]] bool exportTeam(int teamCode, const QString& teamName, const QString& division);
    [[nodiscard]] bool exportCoach(const QString& firstName, const QString& lastName,
                                   const QString& position, int teamCode, int coachCode);
    [[nodiscard]] bool exportPerson(const QString& firstName, const QString& lastName, int teamCode,
                                    const QString& riderNumber);
    // Commits, closes and puts the file in its place; on failure no file of the export is left.
    [[nodiscard]] bool finishExport();

    // Test seam: make the build fail after this many tables, as a crash or a full disk would;
    // -1 builds every table.
    static void setInterruptAfterTables(int tables);
    // Test seam: called after each table is made, with the count so far (a test pauses there).
    static void setAfterTable(std::function<void(int tablesMade)> step);

private:
    bool createDatabase(const QString& path);
    void closeDatabase();
    bool createTable(const QString& name);
    bool createClassTable() { return createTable("TblClass"); }
    bool createCoachTable() { return createTable("TblCoach"); }
    bool createEntryTable() { return createTable("TblEntry"); }
    bool createPairingTable() { return createTable("TblPairing"); }
    bool createPersonTable() { return createTable("TblPerson"); }
    bool createPlacingTable() { return createTable("TblPlacing"); }
    bool createRingTable() { return createTable("TblRing"); }
    bool createTeamTable() { return createTable("TblTeam"); }
    // The tables later versions of the program added, in their order.
    bool createLaterTables();
    bool fail(const QString& what);

    QString m_connection;
    QSqlDatabase m_db;
    QString m_error;
    int m_tablesMade = 0;
    int m_tablesBuilt = 0;

    struct ExportFile;
    // Shared only so the temporary file is cleaned up without the main build knowing its type.
    std::shared_ptr<ExportFile> m_export;
};
