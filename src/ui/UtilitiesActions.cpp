/*
 * Keeps one import action in a function static; while it is empty, callers get null instead.
 */
#include "ui/UtilitiesActions.h"

namespace UtilitiesActions {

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

} // namespace UtilitiesActions
