/*
 * Describes a report command's queries without running them. The first query is the base, and the
 * group columns and child name apply to it alone; relate() and arrange() return the object itself
 * so calls can be chained.
 */
#include "report/CommandSource.h"

CommandSource CommandSource::flat(const QString& sql, const QVariantList& binds,
                                  const QString& levelName) {
    CommandSource s;
    s.m_queries.append(Query{sql, binds, levelName, {}, {}});
    return s;
}

CommandSource CommandSource::grouped(const QString& sql, const QVariantList& binds,
                                     const QStringList& groupColumns, const QString& parentName,
                                     const QString& childName) {
    CommandSource s = flat(sql, binds, parentName);
    s.m_groupColumns = groupColumns;
    s.m_childName = childName;
    return s;
}

CommandSource& CommandSource::relate(const QString& sql, const QVariantList& binds,
                                     const QString& parentField, const QString& childField,
                                     const QString& levelName) {
    // Order matters: each query appended becomes the level below the one before it.
    m_queries.append(Query{sql, binds, levelName, parentField, childField});
    return *this;
}

CommandSource& CommandSource::arrange(Arrangement step) {
    m_arrangement = std::move(step);
    return *this;
}
