/*
 * Turns database rows into the levelled tree a report prints from, and provides a small table that
 * code can fill itself. Data starts from flat() or grouped(); relate() then hangs further rows
 * under the deepest level, up to three levels. Grouping and relating both match on keyText(),
 * which builds on displayText(), so values match when they print alike. A RecordSet is filled,
 * sorted and turned by rows() into the Db rows that flat() takes. fieldValue() and the RecordSet
 * lookups throw NameError for an unknown field.
 */
#include "report/ReportData.h"

#include "report/ReportDefinition.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Report {

// A failed read takes precedence over a refusal; when the read is ok the text is empty.
QString Read::message() const {
    if (!result.ok)
        return Db::failureText(what, "read from the database", result.message());
    return refusal;
}

namespace {

[[noreturn]] void fail(const QString& message) {
    throw NameError(message.toStdString());
}

// Looks at the first row only, taking the others to have the same columns. An empty set passes, as
// it has no row to ask.
void requireField(const Db::Rows& rows, const QString& field, const char* role) {
    if (!rows.isEmpty() && !rows.first().has(field))
        fail(QString("The rows have no column %1 to %2").arg(field, role));
}

// Key text of a value for grouping and relating; NULL is kept apart from every text.
QString keyText(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("\x01null");
    // Comparing printed text lets columns of different types match: an integer 5, a double 5.0 and
    // the text "5" all give "5". Text keys stay case-sensitive.
    return displayText(value);
}

QSharedPointer<const QHash<QString, int>> indexOf(const QStringList& names) {
    auto index = QSharedPointer<QHash<QString, int>>::create();
    for (int c = 0; c < names.size(); ++c) {
        const QString key = names[c].toLower();
        // The first of two names that differ only in case keeps the entry, so a lookup finds the
        // leftmost column.
        if (!index->contains(key))
            index->insert(key, c);
    }
    return index;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int compareValues(const QVariant& a, const QVariant& b) {
    if (a.isNull() && b.isNull())
        return 0;
    // NULL counts as smaller than a value.
    if (a.isNull() || b.isNull())
        return a.isNull() ? -1 : 1;
    // Both sides must be numeric types; a number against text, or two texts of digits, compares as
    // text.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text sorts as the database's ORDER BY ... COLLATE NAMEORDER does.
    return Db::compareNames(a.toString(), b.toString());
}

// The pointers lead into the vectors that hold the nodes, so they last only while those vectors
// neither grow nor get copied over.
void collectDeepest(QVector<Node>& nodes, int depth, int target, QVector<Node*>& out) {
    for (Node& n : nodes) {
        if (depth == target)
            out.append(&n);
        else
            collectDeepest(n.children, depth + 1, target, out);
    }
}

// Sums the sizes of the vectors at the target depth: two roots with 3 and 0 children count 3 at
// level 1.
int countAt(const QVector<Node>& nodes, int depth, int target) {
    if (depth == target)
        return int(nodes.size());
    int total = 0;
    for (const Node& n : nodes)
        total += countAt(n.children, depth + 1, target);
    return total;
}

} // namespace

QString displayText(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString("");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound keeps the cast to qint64 in range and exact, so 13.0 prints "13"; infinity and
        // NaN fail the test.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // A single carries about seven digits; more would print its binary noise (8.3
        // as 8.300000190734863).
        if (value.typeId() == QMetaType::Float)
            return QString::number(d, 'g', 7);
        // Shortest form without an exponent: the fewest digits that read back as the same double,
        // so 0.1 stays "0.1".
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant fieldValue(const Db::Row& row, const QString& field) {
    // A missing field reads as NULL: only then is the row asked whether it has it.
    QVariant value = row.value(field);
    if (value.isNull() && !row.has(field))
        fail(
            QString("The row has no field %1 (it has %2)").arg(field, row.fieldNames().join(", ")));
    return value;
}

Data Data::flat(const Db::Rows& rows, const QString& levelName) {
    Data d;
    d.m_levelNames = QStringList{levelName};
    d.m_roots.reserve(rows.size());
    for (const Db::Row& r : rows)
        d.m_roots.append(Node{r, {}});
    return d;
}

// Makes one pass, with a hash from the combined key to the parent's place in m_roots. Rows with A,
// B, A in the group column give the parents A and B, with the first and third row under A. An
// empty set still yields two levels, without rows.
Data Data::grouped(const Db::Rows& rows, const QStringList& columns, const QString& parentName,
                   const QString& childName) {
    if (columns.isEmpty())
        fail(QString("Grouping %1 names no column").arg(parentName));
    for (const QString& c : columns)
        requireField(rows, c, "group on");

    Data d;
    d.m_levelNames = QStringList{parentName, childName};
    // One index serves all parent rows; it fits because the values are gathered in the order of
    // the columns.
    const auto index = indexOf(columns);
    // Holds positions, not pointers, because m_roots may move its nodes as it grows.
    QHash<QString, int> parentOf;
    for (const Db::Row& r : rows) {
        QVector<QVariant> values;
        QString key;
        values.reserve(columns.size());
        for (const QString& c : columns) {
            values.append(r.value(c));
            // The separator keeps column boundaries in the key: without it "ab", "c" and "a", "bc"
            // would fall into one group.
            key += keyText(values.last()) + QChar(0x1f);
        }
        auto it = parentOf.constFind(key);
        int at;
        if (it == parentOf.constEnd()) {
            at = int(d.m_roots.size());
            parentOf.insert(key, at);
            d.m_roots.append(Node{Db::Row(index, std::move(values)), {}});
        } else {
            at = *it;
        }
        d.m_roots[at].children.append(Node{r, {}});
    }
    return d;
}

// Indexes the deepest nodes by key, then goes once through the new rows. The checks that throw
// come before the first append, so a refused call adds no rows and no level.
Data& Data::relate(const Db::Rows& rows, const QString& parentField, const QString& childField,
                   const QString& levelName) {
    if (levelCount() >= 3)
        fail(QString("A source holds at most three levels; %1 would be the fourth").arg(levelName));
    requireField(rows, childField, "relate on");

    QVector<Node*> parents;
    collectDeepest(m_roots, 0, levelCount() - 1, parents);
    // Several parents may share a key; each of them then gets its own node for a matching row.
    QHash<QString, QVector<Node*>> byKey;
    for (Node* p : parents) {
        const QVariant v = fieldValue(p->row, parentField);
        if (!v.isNull())
            byKey[keyText(v)].append(p);
    }
    for (const Db::Row& r : rows) {
        const QVariant v = r.value(childField);
        if (v.isNull())
            continue;
        auto it = byKey.constFind(keyText(v));
        if (it == byKey.constEnd())
            continue;
        // Appending touches only the parent's own children, not the vector the parent lies in, so
        // the collected pointers stay valid.
        for (Node* p : *it)
            p->children.append(Node{r, {}});
    }
    // From here levelCount() includes the new level, so a chained relate() goes one level deeper.
    m_levelNames.append(levelName);
    return *this;
}

int Data::rowCount(int level) const {
    if (level < 0 || level >= levelCount())
        return 0;
    return countAt(m_roots, 0, level);
}

RecordSet::RecordSet(const QStringList& fields) : m_fields(fields), m_index(indexOf(fields)) {}

int RecordSet::column(const QString& field) const {
    auto it = m_index->constFind(field.toLower());
    if (it == m_index->constEnd())
        fail(QString("The record set has no field %1").arg(field));
    return *it;
}

int RecordSet::addRow() {
    m_values.append(QVector<QVariant>(m_fields.size()));
    return int(m_values.size()) - 1;
}

// Surplus values are refused before the row is added, so the set stays unchanged.
int RecordSet::addRow(const QVariantList& values) {
    if (values.size() > m_fields.size())
        fail(QString("%1 values for a record set of %2 fields")
                 .arg(values.size())
                 .arg(m_fields.size()));
    const int row = addRow();
    for (int c = 0; c < values.size(); ++c)
        m_values[row][c] = values[c];
    return row;
}

void RecordSet::set(int row, const QString& field, const QVariant& value) {
    const int c = column(field);
    if (row < 0 || row >= size())
        fail(QString("The record set has no row %1").arg(row));
    m_values[row][c] = value;
}

// Unlike set(), a row out of range gives an invalid QVariant; an unknown field still throws.
QVariant RecordSet::value(int row, const QString& field) const {
    const int c = column(field);
    return row >= 0 && row < size() ? m_values[row][c] : QVariant();
}

void RecordSet::sort(const QList<SortKey>& keys) {
    QVector<QPair<int, bool>> columns;
    // Names are resolved once and before sorting, so an unknown one throws while the rows are
    // still in their old order.
    for (const SortKey& k : keys)
        columns.append({column(k.first), k.second == Order::Descending});
    std::stable_sort(m_values.begin(), m_values.end(),
                     [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                         for (const auto& [c, descending] : columns) {
                             const int cmp = compareValues(a[c], b[c]);
                             if (cmp != 0)
                                 return descending ? cmp > 0 : cmp < 0;
                         }
                         // Rows equal in all keys must compare as not less, which stable_sort
                         // needs to keep their order.
                         return false;
                     });
}

Db::Rows RecordSet::rows() const {
    Db::Rows out;
    out.reserve(m_values.size());
    for (const QVector<QVariant>& v : m_values)
        out.append(Db::Row(m_index, v));
    return out;
}

} // namespace Report
