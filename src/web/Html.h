#pragma once

#include <QString>
#include <QStringList>

// The pieces every results page is made of: escaped text and the one page shell with its
// inline style sheet and its 30-second refresh.
namespace Html {

inline constexpr int RefreshSeconds = 30;

// Text shown as typed: markup characters escaped, control characters dropped.
QString text(const QString& plain);

// A link to another page of the set (a relative address, escaped as an attribute).
QString link(const QString& href, const QString& caption);

struct Page {
    QString title;    // the heading
    QString site;     // the site's name ("District 7 Results"), beside the title in the browser
    QString made;     // when the page was made, as shown after "Updated"
    QString status;   // "Final", "Provisional: ...", "Not yet ridden" or empty
    QString backHref; // the page one level up, empty on the index
    QString body;     // the page's own content, already escaped
    // A page holding a form must not come back by itself: the places chosen would go.
    bool refresh = true;
    QString backCaption; // the back link's words; "All results" when empty
    QString style;       // more of the style sheet, for this page's own pieces
};

// A whole HTML5 document, UTF-8.
QString document(const Page& page);

} // namespace Html
