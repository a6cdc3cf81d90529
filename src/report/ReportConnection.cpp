#include "report/ReportConnection.h"

#include "data/Db.h"
#include "data/Schema.h"
#include "report/ReportDefinition.h"

ReportConnection& ReportConnection::instance() {
    static ReportConnection connection;
    return connection;
}

void ReportConnection::setDataSource(const QString& path) {
    // Also for the same path: the file there may have been made anew.
    closeConnection();
    m_path = path;
}

void ReportConnection::closeConnection() {
    closeAll();
    if (QSqlDatabase::contains(ConnectionName)) {
        QSqlDatabase::database(ConnectionName, false).close();
        QSqlDatabase::removeDatabase(ConnectionName);
    }
}

QSqlDatabase ReportConnection::database() {
    if (!QSqlDatabase::contains(ConnectionName)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", ConnectionName);
        db.setDatabaseName(m_path);
        // Reports only read; a read-only connection can never hold a write lock.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
    }
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    // The name order is registered on every opening: it lives with the connection.
    if (!db.isOpen() && !m_path.isEmpty() && db.open() && !Db::registerNameOrder(db))
        db.close();
    return db;
}

ReportCommand& ReportConnection::define(const QString& name, const CommandSource& design) {
    auto& slot = m_commands[name.toLower()];
    if (!slot)
        slot = std::make_shared<ReportCommand>(name);
    slot->setDesign(design);
    return *slot;
}

bool ReportConnection::isDefined(const QString& name) const {
    return m_commands.contains(name.toLower());
}

ReportCommand& ReportConnection::command(const QString& name) {
    auto it = m_commands.find(name.toLower());
    if (it == m_commands.end())
        throw Report::NameError(
            QString("ZELAConnection has no command %1").arg(name).toStdString());
    return **it;
}

std::function<void()> ReportConnection::closer(const QString& name) {
    std::weak_ptr<ReportCommand> weak = m_commands.value(name.toLower());
    if (weak.expired())
        command(name); // fails loudly for an unknown name
    return [weak] {
        if (auto cmd = weak.lock())
            cmd->close();
    };
}

void ReportConnection::closeAll() {
    for (auto& cmd : m_commands)
        cmd->close();
}

QString ReportConnection::allColumns(const QStringList& tables) {
    // The columns come from the program's schema, not from the file: a table or column the
    // file lacks then fails the query that names it, a read that fails and says what is missing.
    QVector<QPair<QString, QString>> columns;
    QHash<QString, int> seen;
    for (const QString& table : tables) {
        const Schema::Table* known = nullptr;
        for (const Schema::Table& t : Schema::tables())
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                known = &t;
        if (!known)
            throw Report::NameError(
                QString("The program has no table %1").arg(table).toStdString());
        for (const Schema::Field& f : known->fields) {
            columns.append({known->name, f.name});
            seen[f.name.toLower()] += 1;
        }
    }
    QStringList list;
    for (const auto& [table, column] : columns) {
        const QString qualified = QString("\"%1\".\"%2\"").arg(table, column);
        if (seen.value(column.toLower()) > 1)
            list << QString("%1 AS \"%2.%3\"").arg(qualified, table, column);
        else
            list << QString("%1 AS \"%2\"").arg(qualified, column);
    }
    return list.join(", ");
}
