#pragma once

#include <QRect>

// Window and sheet geometry is given in twips: 1440 per inch, 15 per pixel at 96 dpi.
namespace Twips {
inline constexpr int PerPixel = 15;
constexpr int toPixels(int twips) {
    return (twips + (twips >= 0 ? PerPixel / 2 : -PerPixel / 2)) / PerPixel;
}
constexpr int fromPixels(int pixels) {
    return pixels * PerPixel;
}
// A rectangle by its edges: each edge converted once, so rectangles that meet in twips meet in
// pixels too.
inline QRect edgesToPixels(int left, int top, int width, int height) {
    const int x = toPixels(left);
    const int y = toPixels(top);
    return {x, y, toPixels(left + width) - x, toPixels(top + height) - y};
}
// A rectangle by its corner and size, each converted on its own (a size in twips keeps its
// size in pixels wherever it stands).
inline QRect partsToPixels(const QRect& twips) {
    return {toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()),
            toPixels(twips.height())};
}
} // namespace Twips
