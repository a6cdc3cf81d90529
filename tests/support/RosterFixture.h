#pragma once

#include "TestFixture.h"
#include "Ui.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

// A fresh season database plus a host window standing in for the main window, and the rows
// the roster tests seed; the user's steps are in Ui.h.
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

    int addCoach(int team, const QString& first, const QString& last, const QString& position);
    // Oakwood (B) with riders 9, 10 and 2; Elm (A) with rider 1; Pine (C) without riders.
    struct ThreeTeams {
        int oak = 0, elm = 0, pine = 0;
    };
    static ThreeTeams addThreeTeams();
    static int count(const QString& sql, const QVariantList& binds = {});
    static QStringList column(const QString& sql, const QVariantList& binds = {});

private:
    QPointer<QWidget> m_host;
};
