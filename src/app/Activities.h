#pragma once

#include <functional>

class ActivityScreen;
class QWidget;

// The table of activities the main window opens: 1 to 12 from the menus, 13 the settings
// screen, 14 the data export. What each activity is (its caption, sub-menu and meet) is
// fixed here; what opens it is registered once by the composition root. An activity
// without a registration is inert in the main window.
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
inline constexpr int Count = 14;

// A screen inside the main window, a report in its own preview, or a window of its own.
enum class Kind { None, Screen, Report, Window };

struct Traits {
    int id = 0;
    const char* caption = ""; // the activity button's or the link's caption
    int menu = 0;             // sub-menu 1 to 4; 0 for the two links
    Kind kind = Kind::None;
    bool needsMeet = false;     // refused with a message until a meet is chosen
    bool toldMeet = false;      // a screen handed the meet through setMeet
    bool reportForMeet = false; // a report built for the current meet
};

// The traits of activity 1 to 14; empty traits (id 0, Kind::None) for any other number.
const Traits& traits(int activity);

// Builds a fresh screen inside host (the main window).
using ScreenFactory = std::function<ActivityScreen*(QWidget* host)>;
// Runs when a report activity's preview goes: closes the activity in the main window.
using CloseStep = std::function<void()>;
// Builds and shows a report above owner (the main window); meet is the current meet, or 0
// for reports that need none. The preview runs closeStep when it goes; a report that
// cannot be shown runs it at once.
using ReportAction = std::function<void(int meet, QWidget* owner, CloseStep closeStep)>;

// How the main window takes over when a window of its own closes: the settings screen has
// it initialised again (new title, no meet, nothing open); the export screen only has it
// enabled again, with the chosen meet left as it was.
enum class Return { KeepMeet, Reinitialise };
// Handed to a window of its own; the window calls it once, when it closes.
using ReturnStep = std::function<void(Return how)>;
// Builds a window of its own (settings, data export): it has no parent, so it stays usable
// while the main window is disabled.
using WindowFactory = std::function<QWidget*(ReturnStep returned)>;

// Registration, once per activity and of the activity's kind: a second registration or one
// of the wrong kind is a fault in the program and throws std::logic_error.
void registerScreen(int activity, ScreenFactory factory);
void registerReport(int activity, ReportAction action);
void registerWindow(int activity, WindowFactory factory);
// Empties the table, replacements included (before the composition root fills it again).
void clear();

const ScreenFactory* screen(int activity);
const ReportAction* report(int activity);
const WindowFactory* window(int activity);
bool isRegistered(int activity);

// --- test seam: replacements stand over the registered table until reset() ---
namespace Seam {
void replaceScreen(int activity, ScreenFactory factory);
void replaceReport(int activity, ReportAction action);
void replaceWindow(int activity, WindowFactory factory);
// The activity answers as unregistered.
void remove(int activity);
// Back to the table as registered.
void reset();
} // namespace Seam

} // namespace Activities
