#pragma once

#include <functional>

class ActivityScreen;
class QWidget;

// The table of activities the main window opens: 1 to 12 from the menus, 13 the settings
// screen, 14 the data export. Filled once by registerActivities(); an activity without an
// entry is inert in the main window.
namespace Activities {

inline constexpr int Settings = 13;
inline constexpr int DataExport = 14;

// Builds a fresh screen inside host (the main window).
using ScreenFactory = std::function<ActivityScreen*(QWidget* host)>;
// Builds and shows a report; meet is the current meet, or 0 for reports that need none.
// Its preview's close step calls FrmMain::reportClosed with the activity's number.
using ReportAction = std::function<void(int meet)>;
// Builds a window of its own (settings, data export): it has no parent, so it stays usable
// while the main window is disabled.
using WindowFactory = std::function<QWidget*()>;

void registerScreen(int activity, ScreenFactory factory);
void registerReport(int activity, ReportAction action);
void registerWindow(int activity, WindowFactory factory);
void unregister(int activity);
void clear();

const ScreenFactory* screen(int activity);
const ReportAction* report(int activity);
const WindowFactory* window(int activity);
bool isRegistered(int activity);

} // namespace Activities
