#pragma once

#include <QString>

// The program's global state: set by start-up, read by every screen.
namespace Global {
inline int ScreenWidth = 0;  // twips
inline int ScreenHeight = 0; // twips
inline QString DistrictNum;
inline int NumRings = 0;
inline QString AppFolder; // the folder that holds the program, or a test's temporary folder
} // namespace Global
