#include "web/ResultsSharing.h"

#include "data/Globals.h"
#include "data/SeasonPaths.h"
#include "web/ResultsBoard.h"

#include <QCoreApplication>

#include <memory>

namespace ResultsSharing {

namespace {

std::unique_ptr<ResultsBoard>& theBoard() {
    static std::unique_ptr<ResultsBoard> board;
    return board;
}

QString statusText() {
    const ResultsBoard* b = theBoard().get();
    return b ? b->problem() : QString();
}

} // namespace

void seasonChanged() {
    if (ResultsBoard* b = theBoard().get())
        b->seasonChanged();
}

ResultsBoard& board() {
    std::unique_ptr<ResultsBoard>& b = theBoard();
    if (!b) {
        b = std::make_unique<ResultsBoard>(SeasonPaths::databasePath(Global::AppFolder));
        // The board's thread ends while the application still stands.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { shutDown(); });
    }
    return *b;
}

void watch(QObject* receiver, UtilitiesActions::ResultsActions::Told told) {
    told(statusText());
    QObject::connect(&board(), &ResultsBoard::problemChanged, receiver,
                     [told] { told(statusText()); });
}

void shutDown() {
    theBoard().reset();
}

} // namespace ResultsSharing
