/*
 * Runs a command's queries over the reporting connection and keeps the rows in memory until
 * close() or the next open().
 */
#include "report/ReportCommand.h"

#include "data/Db.h"
#include "report/ReportConnection.h"

Db::Result ReportCommand::open() {
    return open(m_design);
}

Db::Result ReportCommand::open(const CommandSource& source) {
    // Old rows go before any check, so a failed open leaves the command closed and empty.
    close();
    if (source.queries().isEmpty())
        return Db::failure(QString("The report command %1 has no query.").arg(m_name));
    QSqlDatabase db = ReportConnection::instance().database();
    if (!db.isOpen())
        return Db::failure(QString("The report data could not be read from %1.")
                               .arg(ReportConnection::instance().dataSource()));
    Report::Data data;
    for (int i = 0; i < source.queries().size(); ++i) {
        const CommandSource::Query& q = source.queries()[i];
        Db::Read read = Db::read(q.sql, q.binds, db);
        if (!read.ok())
            return read.result;
        Db::Rows& rows = read.rows;
        // Must run before grouping, which builds the levels from the rows in the order they have
        // here.
        if (i == 0 && source.arrangement())
            source.arrangement()(rows);
        if (i == 0)
            data = source.groupColumns().isEmpty()
                       ? Report::Data::flat(rows, q.levelName)
                       : Report::Data::grouped(rows, source.groupColumns(), q.levelName,
                                               source.childName());
        else
            data.relate(rows, q.parentField, q.childField, q.levelName);
    }
    // The levels are gathered in a local and stored only after the last query succeeds, so a
    // failure at the second query keeps nothing of the first.
    m_data = std::move(data);
    m_open = true;
    return Db::success();
}

void ReportCommand::close() {
    m_data = Report::Data();
    m_open = false;
}
