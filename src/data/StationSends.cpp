/*
 * Holds one save function, set at run time, and passes sends on to it; with none set, save answers
 * with the default Outcome, Failed.
 */
#include "data/StationSends.h"

namespace {
std::function<StationSends::Outcome(const StationSends::Sent&)>& joined() {
    static std::function<StationSends::Outcome(const StationSends::Sent&)> held;
    return held;
}
} // namespace

namespace StationSends {

void setSave(std::function<Outcome(const Sent&)> booth) {
    joined() = std::move(booth);
}

bool canSave() {
    return bool(joined());
}

Outcome save(const Sent& sent) {
    return canSave() ? joined()(sent) : Outcome{};
}

} // namespace StationSends
