#include "booth/RandomOrder.h"

#include <QRandomGenerator>

namespace RandomOrder {

namespace {
KeySource& source() {
    static KeySource keys;
    return keys;
}
} // namespace

void setKeySource(KeySource keys) {
    source() = std::move(keys);
}

quint64 nextKey() {
    // The global generator is seeded by the system; a default-constructed one would give
    // the same order after every start.
    return source() ? source()() : QRandomGenerator::global()->generate64();
}

} // namespace RandomOrder
