#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Creates database files: the season's main file on the first start, and export files of
// chosen teams (Cls_Db_Manager_Export.cpp).
class Cls_Db_Manager {
public:
    struct BuildOutcome {
        bool created = false; // a new file was made
        QString error;        // set when the file could not be made: start-up cannot go on
        QStringList warnings; // images or their folder that could not be written
        bool ok() const { return error.isEmpty(); }
    };

    Cls_Db_Manager();
    ~Cls_Db_Manager();
    Cls_Db_Manager(const Cls_Db_Manager&) = delete;
    Cls_Db_Manager& operator=(const Cls_Db_Manager&) = delete;

    // Creates the main file at dbname with its tables and classes and renders the class
    // heading images into labelFolder, unless a file already exists there.
    BuildOutcome Build_Database(const QString& dbname, const QString& labelFolder);

    // Writes the class line-up into the database being built.
    bool Populate_Class();

    QString lastError() const { return m_error; }

    // The export file is built under a temporary name beside path and takes path's place only
    // when Close_DB_Connection has written it whole; a file already at path is replaced only if
    // mayOverwrite() agrees. False with an empty lastError() when declined, false with the
    // reason when the file cannot be made.
    [[nodiscard]] bool Build_Export_Database(const QString& path,
                                             const std::function<bool()>& mayOverwrite);
    // Opens the file built for dblocation; every row added until Close_DB_Connection is one
    // transaction.
    [[nodiscard]] bool Open_DB_Connection(const QString& dblocation);
    [[nodiscard]] bool Export_Team(int teamcode, const QString& teamname, const QString& division);
    [[nodiscard]] bool Export_Coach(const QString& firstname, const QString& lastname,
                                    const QString& position, int teamcode, int coachcode);
    [[nodiscard]] bool Export_Person(const QString& firstname, const QString& lastname,
                                     int teamcode, const QString& ridernumber);
    // Commits, closes and puts the file in its place; on failure no file of the export is left.
    [[nodiscard]] bool Close_DB_Connection();

    // Test seam: make the build fail after this many tables, as a crash or a full disk would.
    static inline int interruptAfterTables = -1;
    // Test seam: called after each table is made, with the count so far (a test pauses there).
    static inline std::function<void(int tablesMade)> afterTable;

private:
    bool Create_Database(const QString& path);
    void closeDatabase();
    bool createTable(const QString& name);
    bool Create_Class_Table() { return createTable("TblClass"); }
    bool Create_Coach_Table() { return createTable("TblCoach"); }
    bool Create_Entry_Table() { return createTable("TblEntry"); }
    bool Create_Pairing_Table() { return createTable("TblPairing"); }
    bool Create_Person_Table() { return createTable("TblPerson"); }
    bool Create_Placing_Table() { return createTable("TblPlacing"); }
    bool Create_Ring_Table() { return createTable("TblRing"); }
    bool Create_Team_Table() { return createTable("TblTeam"); }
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
