#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QWidget;

// The steps every GUI test takes as a user would: find controls by name, click, choose, type,
// and read what the screens and message boxes show.
namespace Ui {

// A named child of root; a null pointer fails the calling test through the caller's check.
template <typename T> T* get(const QObject* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}
// The same, with a warning naming the control when it is missing.
template <typename T> T* child(const QObject* root, const QString& name) {
    T* found = get<T>(root, name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}
// Clicks the named button of root.
bool click(const QObject* root, const QString& name);
QStringList items(const QListWidget* list);
QStringList items(const QComboBox* box);
// Clicks the row as the user does (selects it).
bool choose(QListWidget* list, int row);
bool choose(QListWidget* list, const QString& text);
// Chooses an item as the user does (activated).
bool choose(QComboBox* box, int index);
bool choose(QComboBox* box, const QString& text);
// Chooses item index of root's named combo box (activated).
bool chooseItem(const QObject* root, const QString& box, int index);
// Replaces the text of a box by typing it.
bool type(const QObject* root, const QString& box, const QString& text);
QString text(const QObject* root, const QString& box);
QStringList selected(const QListWidget* list);
// A visible top-level window with that object name, or null.
QWidget* window(const QString& objectName);
// A visible top-level window with that title, or null.
QWidget* windowTitled(const QString& title);
// Deletes what deleteLater scheduled (closed forms).
void settle();
// Message boxes shown since the last call, as "title|text".
QStringList boxes();
// What is wrong with how a label or box shows a caption that may be too long for it: it must
// fit, keep the caption's end (`end`: "North (A)") and lose only its middle, with the whole
// caption as tooltip and accessible name. Empty when it is right.
QString elisionFault(const QWidget* shown, const QString& caption, const QString& end);
// Sends n wheel steps of delta each over widget, as a touchpad or a wheel does.
void wheel(QWidget* widget, const QPoint& at, int delta, int n = 1);

} // namespace Ui
