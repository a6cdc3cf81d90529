#pragma once

#include "results/report/ReportData.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

// What a report command runs: one query, flat or grouped on columns, optionally with
// child queries related level by level on a common column (up to three levels in all).
class CommandSource {
public:
    static CommandSource flat(const QString& sql, const QVariantList& binds = {},
                              const QString& levelName = {});
    static CommandSource grouped(const QString& sql, const QVariantList& binds,
                                 const QStringList& groupColumns, const QString& parentName = {},
                                 const QString& childName = {});
    // A child query under the deepest level so far, related on parentField = childField.
    CommandSource& relate(const QString& sql, const QVariantList& binds, const QString& parentField,
                          const QString& childField, const QString& levelName = {});
    // Reorders the rows of the first query in code (a shuffle) before they are grouped, for
    // orders SQL cannot give; the rows themselves stay those the query read.
    using Arrangement = std::function<void(Db::Rows& rows)>;
    CommandSource& arrange(Arrangement step);
    const Arrangement& arrangement() const { return m_arrangement; }

    struct Query {
        QString sql;
        QVariantList binds;
        QString levelName;
        QString parentField; // related levels only
        QString childField;
    };
    const QVector<Query>& queries() const { return m_queries; }
    const QStringList& groupColumns() const { return m_groupColumns; }
    const QString& childName() const { return m_childName; }

private:
    QVector<Query> m_queries;
    QStringList m_groupColumns;
    QString m_childName;
    Arrangement m_arrangement;
};

// A named report command. Opening runs its source over the reporting connection and keeps
// the rows in memory, every query read to its end, so nothing open blocks a save.
class ReportCommand {
public:
    explicit ReportCommand(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    bool isOpen() const { return m_open; }
    const QString& lastError() const { return m_error; }

    void setDesign(const CommandSource& design) { m_design = design; }
    // Runs the design source, or the given one (new text and bound values). An open
    // command is closed first. False (and lastError) when a query fails; nothing is kept.
    bool open();
    bool open(const CommandSource& source);
    void close();
    // The rows of the open command; an empty source when closed.
    const Report::Data& data() const { return m_data; }

private:
    QString m_name;
    CommandSource m_design;
    Report::Data m_data;
    bool m_open = false;
    QString m_error;
};

// The reporting path: named report commands over their own connection, ZELADistricts,
// directed at the season's database file at start-up and opened when a command first runs.
class ZELAConnection {
public:
    static ZELAConnection& instance();

    static constexpr const char* ConnectionName = "ZELADistricts";

    // Points the connection at a file; an open connection is closed and every open command
    // with it.
    void setDataSource(const QString& path);
    QString dataSource() const { return m_path; }
    QString connectionDescription() const { return "Data Source=" + m_path; }

    // The reporting connection, opened (read-only) on first use; invalid when it cannot open.
    QSqlDatabase database();

    // Declares a command with its design source; a command declared again keeps its rows.
    ReportCommand& define(const QString& name, const CommandSource& design);
    bool isDefined(const QString& name) const;
    // A declared command; Report::NameError for an unknown name.
    ReportCommand& command(const QString& name);
    // The close step for a preview fed by this command.
    std::function<void()> closer(const QString& name);
    void closeAll();

    // Select list "all columns of" the tables as the program defines them, a column found in
    // more than one of them aliased with its table ("TblEntry.RiderNumber"), so every column
    // keeps its value. Report::NameError for a table the program does not define.
    QString allColumns(const QStringList& tables);

private:
    ZELAConnection() = default;
    void closeConnection();

    QString m_path;
    QHash<QString, std::shared_ptr<ReportCommand>> m_commands; // lower-case name
};
