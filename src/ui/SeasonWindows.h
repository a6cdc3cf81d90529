#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// The add/edit windows open over rows read from the season (placings form, entry grid, ring
// grid, team, coach and rider forms). A restore or an import replaces those rows under them,
// and a later Submit would write the old choices back; so before either they are closed
// after asking, and afterwards every screen still open reads the season again.
namespace SeasonWindows {

// What the window would write when saved, for the question: "the places of class 3 in
// ring 1 at meet 2".
using Holding = std::function<QString()>;

// The window takes part until it is closed or destroyed.
void join(QWidget* window, Holding holding);
// The open windows, each as "Class Placings: the places of class 3 in ring 1 at meet 2".
QStringList openWindows();
// Before the season is replaced (`replacing`: "the season is restored"): when windows are
// open, asks to close them, naming what each holds unsaved, and closes them. False when the
// user keeps them, or one of them stays open: then nothing may be replaced.
bool closeAsked(QWidget* parent, const QString& replacing);

// `reread` runs whenever the season was replaced, for as long as context lives.
void onReplaced(QObject* context, std::function<void()> reread);
// The season now holds other rows: every screen that asked reads it again.
void replaced();

} // namespace SeasonWindows
