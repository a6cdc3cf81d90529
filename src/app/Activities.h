#pragma once

#include <functional>

class ActivityScreen;
class QWidget;

// The table of activities the main window opens: 1 to 12 from the menus, 13 the settings
// screen, 14 the data export. Filled once by registerActivities(); an activity without an
// entry is inert in the main window.
namespace Activities {

// The fourteen activities by number: 1 to 12 behind the menu buttons, 13 and 14 behind
// the two links.
enum Id : int {
    Teams = 1,
    Coaches = 2,
    Riders = 3,
    RingAssignments = 4,
    SlotSheets = 5,
    JudgesCards = 6,
    RiderEntries = 7,
    ClassSheets = 8,
    Placings = 9,
    MeetStandings = 10,
    RiderResults = 11,
    OverallStandings = 12,
    Settings = 13,
    DataExport = 14,
};

// Builds a fresh screen inside host (the main window).
using ScreenFactory = std::function<ActivityScreen*(QWidget* host)>;
// Runs when a report activity's preview goes: closes the activity in the main window.
using CloseStep = std::function<void()>;
// Builds and shows a report above owner (the main window); meet is the current meet, or 0
// for reports that need none. The preview runs closeStep when it goes; a report that
// cannot be shown runs it at once.
using ReportAction = std::function<void(int meet, QWidget* owner, CloseStep closeStep)>;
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
