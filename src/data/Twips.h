#pragma once

// Window and sheet geometry is given in twips: 1440 per inch, 15 per pixel at 96 dpi.
namespace Twips {
inline constexpr int PerPixel = 15;
constexpr int toPixels(int twips) {
    return (twips + (twips >= 0 ? PerPixel / 2 : -PerPixel / 2)) / PerPixel;
}
constexpr int fromPixels(int pixels) {
    return pixels * PerPixel;
}
} // namespace Twips
