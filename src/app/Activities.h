#pragma once

#include "ui/Activity.h"

#include <functional>

class ActivityScreen;
class QWidget;

// The table of activities the main window opens: 1 to 12 from the menus, 13 the settings
// window, 14 the Utilities window. What each activity is (its caption, sub-menu and meet) is
// fixed here; what opens it is registered once by the composition root. An activity
// without a registration is inert in the main window.
namespace Activities {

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

// Registration, once per activity and of the activity's kind: a second registration or one
// of the wrong kind is a fault in the program and throws std::logic_error.
void registerScreen(int activity, ScreenFactory factory);
void registerReport(int activity, ReportAction action);
void registerWindow(int activity, WindowFactory factory);
// A screen the main window shows in the area right of the menu while sub-menu `menu` is
// open and no activity screen is (the Reports sub-menu, whose activities are all previews):
// built on first showing, told becameActive() whenever it shows and whenever the main window
// comes back from another window of the program. Once per menu, as the activities.
void registerMenuPanel(int menu, ScreenFactory factory);
const ScreenFactory* menuPanel(int menu);
// The Show Day window beside the activities: opened by the link beside "Utilities", it
// leaves the main window usable; and the question the program asks before it closes (the
// results shared to phones).
struct ShowDay {
    std::function<void(QWidget* owner)> open;
    // False keeps the program open.
    std::function<bool(QWidget* owner)> mayClose;
};
void registerShowDay(ShowDay showDay);
const ShowDay& showDay();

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
// The menu's panel, or none for an empty factory.
void replaceMenuPanel(int menu, ScreenFactory factory);
// Back to the table as registered.
void reset();
} // namespace Seam

} // namespace Activities
