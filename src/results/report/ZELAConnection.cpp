/*
 * Holds the one shared connection object, created on first use, and its file path.
 */
#include "results/report/ZELAConnection.h"

ZELAConnection& ZELAConnection::instance() {
    static ZELAConnection connection;
    return connection;
}

void ZELAConnection::setDataSource(const QString& path) { m_path = path; }
