/*
 * Centres a window on the screen, reckoning in twips and turning the result back into pixels for
 * the move.
 */
#include "app/Placement.h"

#include "app/Globals.h"
#include "data/Twips.h"

#include <QWidget>
#include <algorithm>

namespace Placement {

QPoint centredTwips(QSize screenTwips, QSize windowTwips, int raiseTwips) {
    const int left = (screenTwips.width() - windowTwips.width()) / 2;
    const int top = (screenTwips.height() - windowTwips.height()) / 2 - raiseTwips;
    // A window larger than the screen, or raised past its top edge, starts at 0 instead of off
    // screen.
    return {std::max(0, left), std::max(0, top)};
}

void centre(QWidget* window, int raiseTwips) {
    const QSize frame = window->frameGeometry().size();
    const QPoint twips = centredTwips(
        {Global::ScreenWidth, Global::ScreenHeight},
        {Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height())}, raiseTwips);
    // move() places the outer frame of a top-level window.
    window->move(Twips::toPixels(twips.x()), Twips::toPixels(twips.y()));
}

} // namespace Placement
