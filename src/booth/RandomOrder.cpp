#include "booth/RandomOrder.h"
#include "data/Seam.h"

#include <QRandomGenerator>

namespace RandomOrder {

namespace {
Seam<quint64()> source("RandomOrder::keySource");
} // namespace

void setKeySource(KeySource keys) {
    source.set(std::move(keys));
}

quint64 nextKey() {
    // The global generator is seeded by the system; a default-constructed one would give
    // the same order after every start.
    return source ? source() : QRandomGenerator::global()->generate64();
}

} // namespace RandomOrder
