#pragma once

#include "web/PageSet.h"

#include <QString>
#include <QStringList>

// What a results page shows, read the way a person reads it: headings and table rows as text.
namespace PageText {

// The page's HTML, or an empty text when the set lacks it.
QString html(const WebPages::PageSetPtr& pages, const QString& path);
// Every <h1>/<h2> as "# text", every body row of a table as its cells' text joined by
// " | ", a "none" line as "(text)", a state as "[checked]", a class's short line as
// "- Class 7: Trail - no placings yet" and a team's standing as "= 2nd of 5 teams ...", in
// page order; markup dropped, entities read back.
QStringList outline(const QString& html);
// The outline from the heading (or short line) of class k to the next class's.
QStringList classSection(const QString& html, int k);
// Markup dropped, entities read back, white space collapsed.
QString plain(const QString& fragment);

} // namespace PageText
