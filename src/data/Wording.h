#pragma once

#include <QString>
#include <QStringList>

// The few rules of English every message, sheet and page counts and lists with.
namespace Wording {

// "place" for 1, "places" for any other count (0 included).
inline QString word(qint64 n, const QString& one, const QString& many) {
    return n == 1 ? one : many;
}

// "1 point", "3 points", "0 points".
inline QString counted(qint64 n, const QString& one, const QString& many) {
    return QString::number(n) + " " + word(n, one, many);
}

// "a", "a and b", "a, b and c"; empty items are left out.
inline QString listed(QStringList items) {
    items.removeAll(QString());
    if (items.size() <= 1)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(", ") + " and " + last;
}

} // namespace Wording
