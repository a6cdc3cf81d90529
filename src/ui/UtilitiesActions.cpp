#include "ui/UtilitiesActions.h"

namespace UtilitiesActions {

namespace {
Action& importAction() {
    static Action action;
    return action;
}
ResultsActions& results() {
    static ResultsActions actions;
    return actions;
}
} // namespace

void registerRosterImport(Action action) {
    importAction() = std::move(action);
}

const Action* rosterImport() {
    return importAction() ? &importAction() : nullptr;
}

void registerResultsActions(ResultsActions actions) {
    results() = std::move(actions);
}

const ResultsActions* resultsActions() {
    return results().saveSite ? &results() : nullptr;
}

} // namespace UtilitiesActions
