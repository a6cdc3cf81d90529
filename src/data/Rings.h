#pragma once

#include "data/Globals.h"

#include <algorithm>

namespace Rings {

// The district's number of rings as the meet setup uses it. The settings window keeps it
// within 1 to 4; a value outside still gives a grid and cards that make sense.
inline int current() {
    return std::clamp(Global::ringCount, 1, 4);
}

} // namespace Rings
