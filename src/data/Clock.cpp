/*
 * Takes the time from a replaceable source or else the system clock, brings it to UTC, and derives
 * local time from that.
 */
#include "data/Clock.h"
#include "data/Seam.h"

namespace {
Seam<QDateTime()> source("Clock::source");
} // namespace

namespace Clock {

QDateTime nowUtc() {
    return (source ? source() : QDateTime::currentDateTimeUtc()).toUTC();
}

QDateTime now() {
    return nowUtc().toLocalTime();
}

void setSource(std::function<QDateTime()> next) {
    source.set(std::move(next));
}

} // namespace Clock
