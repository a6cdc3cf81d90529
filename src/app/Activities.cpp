/*
 * Answers what each activity is and what opens it. The constant Table holds the traits, while
 * function-local tables hold the registered factories and actions, with a second layer of
 * replacements above them. Registering goes through add(), which checks the kind and refuses
 * duplicates; screen(), report() and window() look up through entry(), where a replacement wins.
 * They return pointers into these tables, so a result should be used before the tables change, and
 * null means there is nothing to open.
 */
#include "app/Activities.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

namespace Activities {
namespace {

// A screen that needs a meet is also handed it, so withMeet fills both needsMeet and toldMeet.
constexpr Traits screenTraits(int id, const char* caption, int menu, bool withMeet) {
    return {id, caption, menu, Kind::Screen, withMeet, withMeet, false};
}
constexpr Traits reportTraits(int id, const char* caption, int menu, bool forMeet) {
    return {id, caption, menu, Kind::Report, forMeet, false, forMeet};
}

// Rows must stand in id order, because traits() indexes by number: activity 6 reads Table[5],
// Judges Cards. The last two rows leave the meet flags at false.
constexpr std::array<Traits, Count> Table = {{
    screenTraits(Id::Teams, "Teams", 1, false),
    screenTraits(Id::Coaches, "Coaches", 1, false),
    screenTraits(Id::Riders, "Riders", 1, false),
    screenTraits(Id::RingAssignments, "Ring Assignments", 2, true),
    screenTraits(Id::SlotSheets, "Slot Sheets", 2, true),
    reportTraits(Id::JudgesCards, "Judges Cards", 2, true),
    screenTraits(Id::RiderEntries, "Rider Entries", 3, true),
    screenTraits(Id::ClassSheets, "Class Sheets", 3, true),
    screenTraits(Id::Placings, "Placings", 3, true),
    reportTraits(Id::MeetStandings, "Meet Standings", 4, true),
    reportTraits(Id::RiderResults, "Rider Results", 4, false),
    reportTraits(Id::OverallStandings, "Overall Standings", 4, false),
    {Id::Settings, "Settings", 0, Kind::Window},
    {Id::Utilities, "Utilities", 0, Kind::Window},
}};
// Raising Count without adding a row would leave the last one at its defaults, with id 0, and stop
// the build here.
static_assert(Table[Count - 1].id == Count, "the table runs 1 to 14 in order");

// What opens one activity: exactly one of the three, as its kind says.
struct Entry {
    ScreenFactory screen;
    ReportAction report;
    WindowFactory window;
};

QHash<int, Entry>& registered() {
    static QHash<int, Entry> table;
    return table;
}
// A replacement without a value stands for a removed activity.
QHash<int, std::optional<Entry>>& replaced() {
    static QHash<int, std::optional<Entry>> table;
    return table;
}

// The replacements can give three answers: a value wins, an empty optional hides the registered
// entry, and a missing key falls through to the registered table.
const Entry* entry(int activity) {
    const auto over = replaced().constFind(activity);
    if (over != replaced().constEnd())
        return over->has_value() ? &**over : nullptr;
    const auto it = registered().constFind(activity);
    return it == registered().constEnd() ? nullptr : &*it;
}

// Numbers outside 1 to 14 have Kind::None and so throw here as well.
void requireKind(int activity, Kind kind) {
    if (traits(activity).kind != kind)
        throw std::logic_error(QString("Activity %1 is not of the kind registered for it")
                                   .arg(activity)
                                   .toStdString());
}

void add(int activity, Kind kind, Entry e) {
    requireKind(activity, kind);
    // Checked first, since QHash::insert would silently overwrite the earlier entry.
    if (registered().contains(activity))
        throw std::logic_error(
            QString("Activity %1 is registered twice").arg(activity).toStdString());
    registered().insert(activity, std::move(e));
}

// Unlike add(), this may run repeatedly for one activity; the latest replacement counts, even
// after remove().
void replace(int activity, Kind kind, Entry e) {
    requireKind(activity, kind);
    replaced().insert(activity, std::move(e));
}

} // namespace

const Traits& traits(int activity) {
    // Static, because a reference to it is returned.
    static const Traits none;
    return activity >= 1 && activity <= Count ? Table[activity - 1] : none;
}

void registerScreen(int activity, ScreenFactory factory) {
    add(activity, Kind::Screen, {std::move(factory), {}, {}});
}

void registerReport(int activity, ReportAction action) {
    add(activity, Kind::Report, {{}, std::move(action), {}});
}

void registerWindow(int activity, WindowFactory factory) {
    add(activity, Kind::Window, {{}, {}, std::move(factory)});
}

namespace {
QHash<int, ScreenFactory>& panels() {
    static QHash<int, ScreenFactory> table;
    return table;
}
QHash<int, ScreenFactory>& replacedPanels() {
    static QHash<int, ScreenFactory> table;
    return table;
}
} // namespace

void registerMenuPanel(int menu, ScreenFactory factory) {
    if (panels().contains(menu))
        throw std::logic_error(
            QString("The panel of menu %1 is registered twice").arg(menu).toStdString());
    panels().insert(menu, std::move(factory));
}

const ScreenFactory* menuPanel(int menu) {
    const auto over = replacedPanels().constFind(menu);
    // An empty factory stands for no panel, even where one is registered.
    if (over != replacedPanels().constEnd())
        return *over ? &*over : nullptr;
    const auto it = panels().constFind(menu);
    return it == panels().constEnd() ? nullptr : &*it;
}

// Starts with both functions empty, so callers test them before calling.
static ShowDay& showDayEntry() {
    static ShowDay entry;
    return entry;
}

void registerShowDay(ShowDay showDay) {
    showDayEntry() = std::move(showDay);
}

const ShowDay& showDay() {
    return showDayEntry();
}

void clear() {
    showDayEntry() = {};
    registered().clear();
    replaced().clear();
    panels().clear();
    replacedPanels().clear();
}

// Null also for an activity of another kind: screen(6) finds the entry of Judges Cards, but its
// screen slot is empty.
const ScreenFactory* screen(int activity) {
    const Entry* e = entry(activity);
    return e && e->screen ? &e->screen : nullptr;
}

const ReportAction* report(int activity) {
    const Entry* e = entry(activity);
    return e && e->report ? &e->report : nullptr;
}

const WindowFactory* window(int activity) {
    const Entry* e = entry(activity);
    return e && e->window ? &e->window : nullptr;
}

bool isRegistered(int activity) {
    return screen(activity) || report(activity) || window(activity);
}

namespace Seam {

void replaceScreen(int activity, ScreenFactory factory) {
    replace(activity, Kind::Screen, {std::move(factory), {}, {}});
}

void replaceReport(int activity, ReportAction action) {
    replace(activity, Kind::Report, {{}, std::move(action), {}});
}

void replaceWindow(int activity, WindowFactory factory) {
    replace(activity, Kind::Window, {{}, {}, std::move(factory)});
}

// No kind is checked, as nothing is supplied to open.
void remove(int activity) {
    replaced().insert(activity, std::nullopt);
}

void replaceMenuPanel(int menu, ScreenFactory factory) {
    replacedPanels().insert(menu, std::move(factory));
}

// The registered tables and the Show Day entry stay untouched.
void reset() {
    replaced().clear();
    replacedPanels().clear();
}

} // namespace Seam

} // namespace Activities
