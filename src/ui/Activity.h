#pragma once

#include <functional>

class ActivityScreen;
class QWidget;

// What an activity is to the screens that implement one: its number and kind, and the steps
// the main window hands it. The main window's table of activities is app/Activities.h.
namespace Activities {

// The fourteen activities by number: 1 to 12 behind the menu buttons, 13 and 14 behind
// the two links. Always written Id::ClassSheets, so an activity never reads as the subsystem
// of the same name (the ClassSheets, JudgesCards or MeetStandings namespace).
namespace Id {
enum : int {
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
    Utilities = 14, // the data export, back-up, restore, import and results pages
};
} // namespace Id
inline constexpr int Count = 14;

// A screen inside the main window, a report in its own preview, or a window of its own.
enum class Kind { None, Screen, Report, Window };

// Builds a fresh screen inside host (the main window).
using ScreenFactory = std::function<ActivityScreen*(QWidget* host)>;
// Runs when a report activity's preview goes: closes the activity in the main window.
using CloseStep = std::function<void()>;
// Builds and shows a report above owner (the main window); meet is the current meet, or 0
// for reports that need none. The preview runs closeStep when it goes; a report that
// cannot be shown runs it at once.
using ReportAction = std::function<void(int meet, QWidget* owner, CloseStep closeStep)>;

// How the main window takes over when a window of its own closes: the settings window has
// it initialised again (new title, no meet, nothing open); the Utilities window only has it
// enabled again, with the chosen meet left as it was.
enum class Return { KeepMeet, Reinitialise };
// Handed to a window of its own; the window calls it once, when it closes.
using ReturnStep = std::function<void(Return how)>;
// Builds a window of its own (settings, utilities): it has no parent, so it stays usable
// while the main window is disabled.
using WindowFactory = std::function<QWidget*(ReturnStep returned)>;

} // namespace Activities
