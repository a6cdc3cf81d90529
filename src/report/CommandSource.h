#pragma once

#include "data/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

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
