#include "app/Activities.h"

#include <QHash>

namespace Activities {
namespace {
QHash<int, ScreenFactory>& screens() {
    static QHash<int, ScreenFactory> table;
    return table;
}
QHash<int, ReportAction>& reports() {
    static QHash<int, ReportAction> table;
    return table;
}
QHash<int, WindowFactory>& windows() {
    static QHash<int, WindowFactory> table;
    return table;
}

template <typename T> const T* find(const QHash<int, T>& table, int activity) {
    auto it = table.constFind(activity);
    return it == table.constEnd() ? nullptr : &*it;
}
} // namespace

void unregister(int activity) {
    screens().remove(activity);
    reports().remove(activity);
    windows().remove(activity);
}

void registerScreen(int activity, ScreenFactory factory) {
    unregister(activity);
    screens().insert(activity, std::move(factory));
}

void registerReport(int activity, ReportAction action) {
    unregister(activity);
    reports().insert(activity, std::move(action));
}

void registerWindow(int activity, WindowFactory factory) {
    unregister(activity);
    windows().insert(activity, std::move(factory));
}

void clear() {
    screens().clear();
    reports().clear();
    windows().clear();
}

const ScreenFactory* screen(int activity) {
    return find(screens(), activity);
}
const ReportAction* report(int activity) {
    return find(reports(), activity);
}
const WindowFactory* window(int activity) {
    return find(windows(), activity);
}

bool isRegistered(int activity) {
    return screen(activity) || report(activity) || window(activity);
}

} // namespace Activities
