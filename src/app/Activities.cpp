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
} // namespace

void registerScreen(int activity, ScreenFactory factory) {
    reports().remove(activity);
    screens().insert(activity, std::move(factory));
}

void registerReport(int activity, ReportAction action) {
    screens().remove(activity);
    reports().insert(activity, std::move(action));
}

void clear() {
    screens().clear();
    reports().clear();
}

const ScreenFactory* screen(int activity) {
    auto it = screens().constFind(activity);
    return it == screens().constEnd() ? nullptr : &*it;
}

const ReportAction* report(int activity) {
    auto it = reports().constFind(activity);
    return it == reports().constEnd() ? nullptr : &*it;
}

bool isRegistered(int activity) { return screen(activity) || report(activity); }

} // namespace Activities
