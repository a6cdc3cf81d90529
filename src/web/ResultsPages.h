#pragma once

#include "data/Db.h"
#include "web/PageSet.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// The one renderer of the results pages, for the live board and the saved site alike: an
// index of the meets and of the teams with their rings, the team standings of each meet by
// division (the rows of the printed sheet), the places of every class in every ring, the
// overall standings, and a page per team (its places in every class, its standing). Small
// self-contained HTML5 pages with relative links; every stored text escaped.
namespace ResultsPages {

inline const QString IndexPath = QStringLiteral("/index.html");
inline const QString OverallPath = QStringLiteral("/overall.html");
QString meetPath(int meet);           // "/meet-1.html"
QString ringPath(int meet, int ring); // "/meet-1-ring-2.html"
QString teamPath(int teamCode);       // "/team-12.html": by code, never by name

struct Options {
    QString district;        // shown in every title; empty shows none
    int rings = 0;           // the district's rings; a ring with placings beyond them shows too
    bool riderNames = false; // riders are often minors: numbers and teams only, unless turned on
    QDateTime made;          // when the pages are made
};

struct Rendered {
    WebPages::PageSetPtr pages; // null when a read failed
    QString error;              // what failed
    // Each page's content apart from its time: a page that did not change keeps its bytes,
    // its time and its ETag in the next rendering.
    QHash<QString, QByteArray> content;
    bool ok() const { return pages != nullptr; }
};

// Reads the season through db in one read transaction, so every page shows one committed
// state. previous (may be null) hands over the pages that did not change.
Rendered render(const Options& options, const QSqlDatabase& db = Db::main(),
                const Rendered* previous = nullptr);

// The ETag of a body: a hash of its bytes, quoted.
QByteArray etagOf(const QByteArray& body);
// "3:05:09 PM on Saturday, June 12, 2027"
QString madeText(const QDateTime& when);

} // namespace ResultsPages
