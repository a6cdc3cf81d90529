#pragma once

#include <QString>

// The program's global state: set by start-up, read by every screen.
namespace Global {
inline int screenWidthTwips = 0;
inline int screenHeightTwips = 0;
inline QString districtNumber; // from the settings; "" until the district is set up
inline int ringCount = 0;
inline QString appFolder; // the folder that holds the program, or a test's temporary folder
} // namespace Global
