#pragma once

#include "TestFixture.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QScrollBar;
class QWidget;
class EntryGridWindow;

// A fresh season database with the steps the entry tests take: seed teams, riders, entries
// and pairings, read back what is stored, open the entry grid and find its boxes.
class EntriesFixture : public TestFixture {
public:
    // The screen size the grid is laid out for, in twips (800 x 600 pixels by default).
    explicit EntriesFixture(int screenWidth = 12000, int screenHeight = 9000);

    // Riders named "First<number>" "Last<number>".
    static void addRiders(int team, const QStringList& numbers);

    // The stored entries of a meet as "rider:class", and its pairings as
    // "rider>partner first last", both sorted.
    static QStringList entries(int meet);
    static QStringList pairings(int meet);
    // Every stored entry and pairing of every meet, to show that nothing changed.
    static QStringList everything();

    // Creates the grid for team and meet; shows it when it could be built.
    static EntryGridWindow* openGrid(int team, int meet, bool show = true);
    static QCheckBox* box(const QWidget* grid, int row, int classNumber);
    static QComboBox* partner(const QWidget* grid, int row);
    static QScrollBar* bar(const QWidget* grid, const QString& name);
    // Types text into a partner box as the user does, replacing what it shows.
    static void typePartner(QComboBox* box, const QString& text);
};
