#pragma once

#include <QString>

// The reporting path: named report commands over their own connection, ZELADistricts,
// directed at the season's database file at start-up and opened when a command first runs.
class ZELAConnection {
public:
    static ZELAConnection& instance();

    static constexpr const char* ConnectionName = "ZELADistricts";

    void setDataSource(const QString& path);
    QString dataSource() const { return m_path; }
    QString connectionDescription() const { return "Data Source=" + m_path; }

private:
    QString m_path;
};
