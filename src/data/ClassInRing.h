#pragma once

#include <QHashFunctions>
#include <compare>

// A class as it is ridden: its number in one ring at one meet. The same class number in another
// ring or at another meet is another class, so the three always travel together, in this order.
struct ClassInRing {
    int meet = 0;
    int ring = 0;
    int classNumber = 0;
    auto operator<=>(const ClassInRing&) const = default;
};

inline size_t qHash(const ClassInRing& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.meet, key.ring, key.classNumber);
}
