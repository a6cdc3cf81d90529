/*
 * Keeps two lists, the windows that hold rows of the season and the screens that read it, for code
 * that is about to replace those rows. Such code calls closeAsked() first, goes on only when it
 * returns true, and calls replaced() once the new rows are in. Both lists hold QPointers, so a
 * destroyed window or context turns null and its entry is dropped at the next pass.
 */
#include "ui/SeasonWindows.h"

#include "ui/Confirm.h"
#include "ui/Messages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace SeasonWindows {

namespace {

struct Joined {
    QPointer<QWidget> window;
    Holding holding;
};

struct Reader {
    QPointer<QObject> context;
    std::function<void()> reread;
};

QList<Joined>& joined() {
    static QList<Joined> windows;
    return windows;
}

QList<Reader>& readers() {
    static QList<Reader> list;
    return list;
}

// Closed windows wait for deleteLater while hidden; they hold nothing any more.
QList<Joined> open() {
    joined().removeIf([](const Joined& j) { return j.window.isNull(); });
    QList<Joined> out;
    for (const Joined& j : joined())
        if (j.window->isVisible())
            out << j;
    return out;
}

} // namespace

void join(QWidget* window, Holding holding) {
    joined().append({window, std::move(holding)});
}

QStringList openWindows() {
    QStringList out;
    for (const Joined& j : open())
        out << j.window->windowTitle() + ": " + j.holding();
    return out;
}

bool closeAsked(QWidget* parent, const QString& replacing) {
    // A copy, so closing windows can't disturb the loop below; each pointer is looked at again
    // there because a window may be destroyed while the question is up.
    const QList<Joined> windows = open();
    if (windows.isEmpty())
        return true;
    const QString question =
        QString("These windows hold rows read from the season and must close before %1. "
                "What is chosen or typed in them and not saved will be lost:\n\n%2\n\n"
                "Close them and go on?")
            .arg(replacing, "- " + openWindows().join("\n- "));
    if (!Confirm::askBeforeLoss(parent, question))
        return false;
    for (const Joined& j : windows)
        if (j.window)
            j.window->close();
    // close() can be refused. A closed window is already hidden, though not yet deleted, so asking
    // again lists just those that stayed.
    if (const QStringList left = openWindows(); !left.isEmpty()) {
        Messages::tell(parent, Messages::AppTitle,
                       QString("Nothing has been changed: these windows are still open.\n\n%1")
                           .arg("- " + left.join("\n- ")),
                       Messages::Icon::Exclamation);
        return false;
    }
    return true;
}

void onReplaced(QObject* context, std::function<void()> reread) {
    readers().append({context, std::move(reread)});
}

void replaced() {
    readers().removeIf([](const Reader& r) { return r.context.isNull(); });
    // A reader may add readers (a screen built anew); run the ones there are now.
    const QList<Reader> now = readers();
    // An earlier reread may destroy a later context, hence the second look.
    for (const Reader& r : now)
        if (r.context)
            r.reread();
}

} // namespace SeasonWindows
