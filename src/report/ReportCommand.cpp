#include "report/ReportCommand.h"

#include "data/Db.h"
#include "report/ReportConnection.h"

bool ReportCommand::open() {
    return open(m_design);
}

bool ReportCommand::open(const CommandSource& source) {
    close();
    if (source.queries().isEmpty()) {
        m_error = QString("The report command %1 has no query.").arg(m_name);
        return false;
    }
    QSqlDatabase db = ReportConnection::instance().database();
    if (!db.isOpen()) {
        m_error = QString("The report data could not be read from %1.")
                      .arg(ReportConnection::instance().dataSource());
        return false;
    }
    Report::Data data;
    for (int i = 0; i < source.queries().size(); ++i) {
        const CommandSource::Query& q = source.queries()[i];
        Db::Read read = Db::read(q.sql, q.binds, db);
        if (!read.ok()) {
            m_error = read.message();
            return false;
        }
        Db::Rows& rows = read.rows;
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
    m_data = std::move(data);
    m_open = true;
    m_error.clear();
    return true;
}

void ReportCommand::close() {
    m_data = Report::Data();
    m_open = false;
}
