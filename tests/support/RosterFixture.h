#pragma once

#include "TestFixture.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QComboBox;
class QListWidget;

// A fresh season database plus a host window standing in for the main window, and the
// small steps the roster tests take: seed rows, find controls, click and choose as a user.
class RosterFixture : public TestFixture {
public:
    RosterFixture();

    // The stand-in main window; screens are created inside it.
    QWidget* host() { return m_host; }
    // Creates the screen inside the host, shows it and makes it active as the main window
    // would after opening it.
    template <typename Screen> Screen* open() {
        auto* screen = new Screen(m_host);
        m_host->show();
        screen->show();
        screen->becameActive();
        return screen;
    }

    int addTeam(const QString& name, const QString& division);
    void addRider(const QString& number, const QString& first, const QString& last, int team);
    int addCoach(int team, const QString& first, const QString& last, const QString& position);
    // Runs a statement that must succeed.
    static void exec(const QString& sql, const QVariantList& binds = {});
    // Makes the engine refuse every `statement` ("INSERT", "UPDATE", "DELETE") on table, as a
    // full disk would, with "disk full" as its reason.
    static void refuse(const QString& statement, const QString& table);
    static int count(const QString& sql, const QVariantList& binds = {});
    static QStringList column(const QString& sql, const QVariantList& binds = {});

private:
    QPointer<QWidget> m_host;
};

namespace Ui {

// A named child of root; a null pointer fails the calling test through the caller's check.
template <typename T> T* get(const QObject* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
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
// Replaces the text of a box by typing it.
bool type(const QObject* root, const QString& box, const QString& text);
QString text(const QObject* root, const QString& box);
QStringList selected(const QListWidget* list);
// A visible top-level window with that object name, or null.
QWidget* window(const QString& objectName);
// Deletes what deleteLater scheduled (closed forms).
void settle();
// Message boxes shown since the last call, as "title|text".
QStringList boxes();

} // namespace Ui
