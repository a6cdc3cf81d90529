#pragma once

#include "web/ResultsPages.h"

#include <QString>

class QWidget;

// "Save Results Site...": the results pages written into a folder the user picks, for the
// district to put on its web site after the meet.
namespace ResultsSite {

// "District7-Results": the site's folder inside the chosen one.
QString folderName(const QString& district);

// The options of a rendering now: the district, its rings and the rider-name setting.
ResultsPages::Options currentOptions();

// Asks for a folder, renders the season and writes the site there; tells how it went.
void save(QWidget* owner);

} // namespace ResultsSite
