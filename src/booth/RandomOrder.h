#pragma once

#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <utility>

// Random riding orders. Every row draws a fresh key and the rows are sorted by it, so each
// order is independent of the last. Keys come from the seeded system generator; tests put
// their own keys in its place.
namespace RandomOrder {

using KeySource = std::function<quint64()>;

// Replaces the key generator; an empty source restores QRandomGenerator::global().
void setKeySource(KeySource keys);
quint64 nextKey();

// Puts the items in the order of one fresh key each; equal keys keep their earlier order.
template <typename T> void apply(QVector<T>& items) {
    QVector<std::pair<quint64, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.append({nextKey(), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<T> ordered;
    ordered.reserve(items.size());
    for (const auto& key : keys)
        ordered.append(std::move(items[key.second]));
    items = std::move(ordered);
}

} // namespace RandomOrder
