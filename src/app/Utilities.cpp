/*
 * Keeps the one registered roster import action; asking for it gives null while none is set.
 */
#include "app/Utilities.h"

namespace Utilities {

namespace {
Action& importAction() {
    static Action action;
    return action;
}
} // namespace

void registerRosterImport(Action action) {
    importAction() = std::move(action);
}

const Action* rosterImport() {
    return importAction() ? &importAction() : nullptr;
}

} // namespace Utilities
