#pragma once

#include "data/Db.h"

#include <QPair>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The rows a report shows, in levels: each row of a level carries the rows of the next
// level that belong to it. Field names are found without regard to case (Db::Row).
namespace Report {

struct Node {
    Db::Row row;
    QVector<Node> children; // rows of the next level under this one
};

class Data {
public:
    Data() = default; // one level, no rows

    // One level: the rows as given (a caller may reorder them first).
    static Data flat(const Db::Rows& rows, const QString& levelName = {});
    // Two levels from one flat set: a parent per distinct combination of `columns`, in
    // order of first appearance, holding only those columns; under it all of its rows in
    // source order, also when they are not adjacent. NameError for a column the rows lack.
    static Data grouped(const Db::Rows& rows, const QStringList& columns,
                        const QString& parentName = {}, const QString& childName = {});

    // Adds a level under the deepest one: each row there gets the `rows` whose `childField`
    // equals its `parentField`, in the order of `rows`. Parents without children stay;
    // children without a parent are dropped. NULL keys match nothing.
    Data& relate(const Db::Rows& rows, const QString& parentField, const QString& childField,
                 const QString& levelName = {});

    int levelCount() const { return int(m_levelNames.size()); }
    const QStringList& levelNames() const { return m_levelNames; }
    const QVector<Node>& roots() const { return m_roots; }
    // Rows of a level over the whole source.
    int rowCount(int level) const;
    bool isEmpty() const { return m_roots.isEmpty(); }

private:
    QStringList m_levelNames{QString()};
    QVector<Node> m_roots;
};

// The rows a sheet read, or why it shows none: a failed read of `what` ("The <what> could not
// be read from the database.") or, when its reads went well, a refusal of its own ("The team
// Pine has no riders, so there is no slot sheet to print.").
struct Read {
    Data data;
    Db::Result result = Db::success();
    QString what;
    QString refusal;
    bool ok() const { return result.ok && refusal.isEmpty(); }
    // What the user is told when it is not ok.
    QString message() const;

    static Read failed(const QString& what, const Db::Result& result) {
        return {Data(), result, what, {}};
    }
    static Read refused(const QString& refusal) { return {Data(), Db::success(), {}, refusal}; }
};

// An in-memory record set built by code (standings, judges cards): fields defined up front,
// rows added and set by name, sorted by a column list, then handed to Data::flat.
class RecordSet {
public:
    enum class Order { Ascending, Descending };
    using SortKey = QPair<QString, Order>;

    explicit RecordSet(const QStringList& fields);

    const QStringList& fields() const { return m_fields; }
    int size() const { return int(m_values.size()); }

    // A new row with every field NULL; returns its position.
    int addRow();
    // A new row with values in field order; missing trailing values stay NULL.
    int addRow(const QVariantList& values);
    void set(int row, const QString& field, const QVariant& value); // NameError if unknown
    QVariant value(int row, const QString& field) const;

    // Stable sort: numbers compare as numbers, text in the name order (Db::compareNames,
    // the NAMEORDER collation), NULL first.
    void sort(const QList<SortKey>& keys);

    Db::Rows rows() const;

private:
    int column(const QString& field) const;

    QStringList m_fields;
    QSharedPointer<const QHash<QString, int>> m_index;
    QVector<QVector<QVariant>> m_values;
};

// How a value prints: NULL empty, whole numbers without a decimal part ("13", not "13.0"),
// other numbers as plain decimal text.
QString displayText(const QVariant& value);

// Case-blind lookup that fails loudly: NameError when the row has no such field.
QVariant fieldValue(const Db::Row& row, const QString& field);

} // namespace Report
