#pragma once

#include "ui/Confirm.h"

#include <QPointer>

// Windows of which the program shows one at a time (the coach form, the rider form): the
// open one is handed out again, a closed one is never handed out (it is on its way out).
namespace SingleWindow {

template <typename T> bool isOpen(const QPointer<T>& slot) {
    if constexpr (requires(const T& w) { w.isClosing(); })
        return slot && !slot->isClosing();
    else
        return !slot.isNull();
}

// The window in slot while it is open, else a new one from factory, kept in slot.
template <typename T, typename Factory> T* open(QPointer<T>& slot, Factory factory) {
    if (!isOpen(slot))
        slot = factory();
    return slot.data();
}

// The open window, or null.
template <typename T> T* current(const QPointer<T>& slot) {
    return isOpen(slot) ? slot.data() : nullptr;
}

// The window in slot showing the next item: the open one shows it in place (so a window the
// user moved stays put), but first asks Cancel's question when it holds unsaved changes, and
// on No keeps them and shows nothing else; else a new one from factory.
template <typename T, typename Factory, typename Show>
T* showNext(QPointer<T>& slot, Factory factory, Show show) {
    if (T* shown = current(slot)) {
        if (!shown->hasUnsavedChanges() || Confirm::cancel(shown))
            show(shown);
        return shown;
    }
    return open(slot, factory);
}

} // namespace SingleWindow
