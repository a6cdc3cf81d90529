#include "data/Clock.h"

namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> held;
    return held;
}
} // namespace

namespace Clock {

QDateTime nowUtc() {
    return (source() ? source()() : QDateTime::currentDateTimeUtc()).toUTC();
}

QDateTime now() {
    return nowUtc().toLocalTime();
}

void setSource(std::function<QDateTime()> next) {
    source() = std::move(next);
}

} // namespace Clock
