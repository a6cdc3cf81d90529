#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where windows go on the screen measured at start-up (the screen size in Global).
namespace Placement {

// Top-left corner in twips of a window of the given outer size, centred on the screen and
// raised by raiseTwips; never above or left of the screen, so the title bar stays reachable.
QPoint centredTwips(QSize screenTwips, QSize windowTwips, int raiseTwips = 0);

// Centres a top-level window by its outer frame; call it once its size is final.
void centre(QWidget* window, int raiseTwips = 0);

// Centres the window when it is first shown, once its final size is known; later shows
// leave it where the user put it.
void centreOnFirstShow(QWidget* window, int raiseTwips = 0);

} // namespace Placement
