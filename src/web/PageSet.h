#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// One rendering of the results pages: every page by its path ("/index.html"), each with its
// bytes and the tag a browser sends back to ask whether it changed. A set is never changed
// once made; the server is handed a whole new set after each change of the season.
namespace WebPages {

struct Page {
    QByteArray body; // UTF-8 HTML
    QByteArray etag; // quoted, as sent in the ETag header
};

struct PageSet {
    QHash<QString, Page> pages; // by path, each starting with "/"
    QString made;               // when it was rendered, as shown on the pages
};

using PageSetPtr = std::shared_ptr<const PageSet>;

} // namespace WebPages
