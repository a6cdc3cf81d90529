/*
 * Centres windows by arithmetic in twips: the pixel frame is converted, placed by centredTwips and
 * converted back for the move. For a window not yet shown, an event filter waits for the show
 * event and then runs the same centring.
 */
#include "ui/Placement.h"

#include "data/Globals.h"
#include "data/Twips.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace Placement {
namespace {
// Lives as the window's child until the window's first show, then goes.
class FirstShow : public QObject {
public:
    FirstShow(QWidget* window, int raiseTwips) : QObject(window), m_raise(raiseTwips) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            // Taken off at once, since deleteLater acts only back in the event loop and a second
            // show before that would centre again.
            window->removeEventFilter(this);
            centre(window, m_raise);
            deleteLater();
        }
        return false;
    }

private:
    int m_raise;
};
} // namespace

QPoint centredTwips(QSize screenTwips, QSize windowTwips, int raiseTwips) {
    const int left = (screenTwips.width() - windowTwips.width()) / 2;
    // Screen 15000 by 12000, window 6000 by 4000, raise 500: left 4500, top 4000 - 500 = 3500.
    const int top = (screenTwips.height() - windowTwips.height()) / 2 - raiseTwips;
    return {std::max(0, left), std::max(0, top)};
}

void centre(QWidget* window, int raiseTwips) {
    const QSize frame = window->frameGeometry().size();
    const QPoint twips = centredTwips(
        {Global::screenWidthTwips, Global::screenHeightTwips},
        {Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height())}, raiseTwips);
    // move() places the outer frame of a top-level window.
    window->move(Twips::toPixels(twips.x()), Twips::toPixels(twips.y()));
}

void centreOnFirstShow(QWidget* window, int raiseTwips) {
    new FirstShow(window, raiseTwips);
}

} // namespace Placement
