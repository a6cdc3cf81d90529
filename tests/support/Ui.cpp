/*
 * Works widgets the way a user would, with mouse, key and wheel events, and reads back what lists,
 * fields and windows show. The click, choose and type calls return false when the control is
 * missing, so a test should check their result. Choosing by text looks up the row and hands it to
 * the choice by index, where the range is checked. The window searches see only visible top-level
 * windows.
 */
#include "Ui.h"

#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

namespace Ui {

// A disabled button would swallow the click without a sign, so it is reported as false. True means
// the click was sent, not that it had an effect.
bool click(const QObject* root, const QString& name) {
    auto* button = get<QPushButton>(root, name);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

bool choose(QListWidget* list, int row) {
    if (!list || row < 0 || row >= list->count())
        return false;
    QListWidgetItem* item = list->item(row);
    // visualItemRect is in viewport coordinates, so a row scrolled out of view would put the click
    // outside the viewport. The click goes to the viewport because that widget receives the list's
    // mouse events.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return item->isSelected();
}

bool choose(QListWidget* list, const QString& text) {
    // A text not found gives -1, which the row check refuses; of equal texts the first is taken.
    return choose(list, items(list).indexOf(text));
}

bool choose(QComboBox* box, int index) {
    if (!box || index < 0 || index >= box->count())
        return false;
    box->setCurrentIndex(index);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand. It also comes when the index was current already, as when a user picks the same entry
    // again.
    emit box->activated(index);
    return true;
}

bool choose(QComboBox* box, const QString& text) {
    return choose(box, box ? box->findText(text) : -1);
}

bool chooseItem(const QObject* root, const QString& name, int index) {
    return choose(child<QComboBox>(root, name), index);
}

// Characters go in as key events, so the field's validator, length limit and textEdited signal
// work as in real typing. True does not promise that each was accepted; read the field back with
// text. An empty text just clears the field.
bool type(const QObject* root, const QString& name, const QString& text) {
    auto* box = get<QLineEdit>(root, name);
    if (!box)
        return false;
    box->clear();
    // QTest::keyClicks handles only Latin-1 keys; a typed character is a key event with text.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
    return true;
}

QString text(const QObject* root, const QString& name) {
    auto* box = get<QLineEdit>(root, name);
    // A missing field gives a marker with its name, so it cannot pass for an empty one.
    return box ? box->text() : QString("<no %1>").arg(name);
}

// Unlike items, this needs a list that exists.
QStringList selected(const QListWidget* list) {
    QStringList out;
    for (const QListWidgetItem* item : list->selectedItems())
        out << item->text();
    return out;
}

QWidget* window(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

QWidget* windowTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

// Carries out deletions queued by deleteLater, so a test can then check that an object is gone.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Checks a text that may be shortened in the middle; an empty result means no fault. For the
// caption "Junior Hunter Class 12" and the end "Class 12", "Junior…Class 12" passes if it fits and
// both tooltip and accessible name hold the full caption.
QString elisionFault(const QWidget* shown, const QString& caption, const QString& end) {
    if (!shown)
        return "no such control";
    const QString text = shown->property("text").toString();
    // A label with a buddy shows "&&" for "&".
    const QString seen =
        qobject_cast<const QLabel*>(shown) && static_cast<const QLabel*>(shown)->buddy()
            ? QString(text).replace("&&", "&")
            : text;
    // A line edit has a frame and margins around its text, so 200 pixels of width count as 192.
    const int room = qobject_cast<const QLineEdit*>(shown) ? shown->width() - 8 : shown->width();
    QStringList faults;
    if (shown->fontMetrics().horizontalAdvance(seen) > room)
        faults << QString("\"%1\" is wider than its %2 pixels").arg(seen).arg(room);
    if (!seen.endsWith(end))
        faults << QString("\"%1\" does not end in \"%2\"").arg(seen, end);
    if (seen != caption && !seen.contains(QChar(0x2026)))
        faults << QString("\"%1\" is cut without a mark").arg(seen);
    // The part before the first ellipsis must begin the caption; without an ellipsis that is the
    // whole text.
    if (!caption.startsWith(seen.section(QChar(0x2026), 0, 0)))
        faults << QString("\"%1\" does not begin as \"%2\"").arg(seen, caption);
    if (shown->toolTip() != caption)
        faults << "tooltip \"" + shown->toolTip() + "\"";
    if (shown->accessibleName() != caption)
        faults << "accessible name \"" + shown->accessibleName() + "\"";
    return faults.join("; ");
}

// Sends n separate events, each handled before the next. delta is the vertical angle: 120 is one
// notch of a common mouse wheel, and a positive value turns it away from the user.
void wheel(QWidget* widget, const QPoint& at, int delta, int n) {
    for (int i = 0; i < n; ++i) {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
}

QStringList boxes() {
    QStringList out;
    for (const Messages::Record& r : Messages::takeRecords())
        out << r.title + "|" + r.text;
    return out;
}

} // namespace Ui
