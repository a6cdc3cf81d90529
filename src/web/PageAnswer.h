#pragma once

#include "web/PageRequest.h"
#include "web/PageSet.h"

#include <QByteArray>
#include <QHash>

#include <memory>

// Every answer of the results board made whole once per published set: the status line and
// headers of each page (GET, HEAD and 304, for each way a connection goes on), its body, and
// its body compressed with gzip for a browser that accepts it. A request is answered by
// handing out two of these byte arrays, never by building any.
//   auto answers = PageAnswer::Prepared::make(pages, previous); // previous: its gzip is reused
//   PageAnswer::Out out = answers->answer(head);                 // write out.head, out.body
// Besides pages: 304, and 400, 404, 405, 414, 431, 503 (nothing published yet) and 505.
namespace PageAnswer {

struct Out {
    QByteArray head;    // status line and headers, blank line included
    QByteArray body;    // empty for HEAD, 304 and a HEAD of a refusal
    bool close = false; // the connection ends once this is sent
};

class Prepared {
public:
    // pages may be null: every page then answers 503.
    static std::shared_ptr<const Prepared> make(WebPages::PageSetPtr pages,
                                                const Prepared* previous);

    Out answer(const PageRequest::Head& head) const;
    const WebPages::PageSet* source() const { return m_pages.get(); }

    // How a connection goes on after an answer: kept (HTTP/1.1), closed, closed on HTTP/1.0.
    enum Mode { Kept, Closed, Http10, Modes };

    struct Page {
        QByteArray body, gzipBody; // gzipBody empty when gzip would not be smaller
        QByteArray etag, gzipEtag; // the tag of each encoding
        QByteArray ok[Modes], okGzip[Modes];
        QByteArray notModified[Modes], notModifiedGzip[Modes];
    };

private:
    WebPages::PageSetPtr m_pages;
    QHash<QByteArray, Page> m_prepared; // by decoded path
};

using PreparedPtr = std::shared_ptr<const Prepared>;

// An answer made for one request (the steward's pages): the status with its reason, the
// extra header lines (each ending "\r\n"), the body; `close` ends the connection after it.
Out made(int status, const QByteArray& headers, const QByteArray& body,
         const PageRequest::Head& head, bool close = false);

// The body gzip-compressed (RFC 1952), as a browser inflates it.
QByteArray gzip(const QByteArray& body);

} // namespace PageAnswer
