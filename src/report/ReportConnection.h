#pragma once

#include "report/CommandSource.h"
#include "report/ReportCommand.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The reporting path: named report commands over their own connection "ZELADistricts",
// directed at the season's database file at start-up and opened when a command first runs.
class ReportConnection {
public:
    static ReportConnection& instance();

    static constexpr const char* ConnectionName = "ZELADistricts";

    // Points the connection at a file; an open connection is closed and every open command
    // with it.
    void setDataSource(const QString& path);
    QString dataSource() const { return m_path; }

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
    ReportConnection() = default;
    void closeConnection();

    QString m_path;
    QHash<QString, std::shared_ptr<ReportCommand>> m_commands; // lower-case name
};
