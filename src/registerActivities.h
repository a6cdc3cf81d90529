#pragma once

// Fills the main window's table of activities with the screens and reports of the program.
void registerActivities();
