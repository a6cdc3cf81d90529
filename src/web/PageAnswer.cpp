/*
 * Answers page requests from byte arrays made beforehand. Prepared::make() runs once for a set of
 * pages and writes the headers of each page for each connection mode, plain and gzipped; answer()
 * then only picks among them by the request's mode, its accepted encoding and its If-None-Match.
 * Requests that get no page go to refuse(), whose texts are also made once. made() stands apart:
 * it builds its headers anew for each call, with the same status line and connection ending.
 */
#include "web/PageAnswer.h"

#include <zlib.h>

namespace PageAnswer {

namespace {

using Mode = Prepared::Mode;

const QByteArray htmlType = "text/html; charset=utf-8";

// HTTP/1.0 is echoed only to a request of that version; the kept and closed modes both speak
// HTTP/1.1.
QByteArray statusLine(Mode mode, const char* status) {
    return QByteArray(mode == Prepared::Http10 ? "HTTP/1.0 " : "HTTP/1.1 ") + status + "\r\n";
}

// The header that tells the browser the connection ends here, when it does.
QByteArray ending(Mode mode) {
    return mode == Prepared::Kept ? QByteArray() : QByteArray("Connection: close\r\n");
}

// The version is looked at first, so an HTTP/1.0 request gets the Http10 mode whatever its close
// flag says. That loses nothing, as ending() announces the close in both of the modes that are not
// Kept.
Mode modeOf(const PageRequest::Head& head) {
    if (head.http10)
        return Prepared::Http10;
    return head.close ? Prepared::Closed : Prepared::Kept;
}

// A refusal: its whole answer in each mode, made once for the life of the program.
struct Refusal {
    QByteArray head[Prepared::Modes];
    QByteArray body;
};

// The body comes first because its size goes into the Content-Length of all three heads. The text
// is put into the markup as it stands, so it must hold no characters that need escaping. `allow`
// adds the Allow line that a 405 has to carry.
Refusal makeRefusal(const char* status, const QByteArray& text, bool allow) {
    Refusal refusal;
    refusal.body = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                   "<title>" +
                   text + "</title></head><body><p>" + text + "</p></body></html>\n";
    for (int m = 0; m < Prepared::Modes; ++m) {
        const Mode mode = Mode(m);
        refusal.head[m] = statusLine(mode, status) + "Content-Type: " + htmlType +
                          "\r\nContent-Length: " + QByteArray::number(refusal.body.size()) +
                          "\r\n" + (allow ? "Allow: GET, HEAD\r\n" : "") +
                          "Cache-Control: no-cache\r\n" + ending(mode) + "\r\n";
    }
    return refusal;
}

// The refusals are function-local statics, built together on the first call; later calls only hand
// out shared byte arrays. `close` can force the connection to end but cannot keep open one that
// the head already closes.
Out refuse(int status, const PageRequest::Head& head, bool close = false) {
    static const Refusal badRequest =
        makeRefusal("400 Bad Request", "This address names no page.", false);
    static const Refusal notFound =
        makeRefusal("404 Not Found", "There is no such page of results.", false);
    static const Refusal notAllowed =
        makeRefusal("405 Method Not Allowed", "Only pages can be read here.", true);
    static const Refusal tooLong =
        makeRefusal("414 URI Too Long", "This address is too long.", false);
    static const Refusal tooManyFields = makeRefusal(
        "431 Request Header Fields Too Large", "This request has too many header fields.", false);
    static const Refusal unavailable = makeRefusal(
        "503 Service Unavailable", "The results are being prepared. Try again in a moment.", false);
    static const Refusal badVersion = makeRefusal(
        "505 HTTP Version Not Supported", "Only HTTP/1.0 and HTTP/1.1 are spoken here.", false);
    // Every status not named here falls through to the 505 answer, so a new refusal needs both a
    // static above and a branch in this chain.
    const Refusal& refusal = status == 400   ? badRequest
                             : status == 404 ? notFound
                             : status == 405 ? notAllowed
                             : status == 414 ? tooLong
                             : status == 431 ? tooManyFields
                             : status == 503 ? unavailable
                                             : badVersion;
    // The caller's head is const, so the forced close goes into a copy before the mode is chosen.
    // The mode then settles both the Connection header and the flag returned, and the two cannot
    // disagree.
    PageRequest::Head ends = head;
    ends.close = ends.close || close;
    const Mode mode = modeOf(ends);
    // A refusal of a HEAD is its headers alone, as for a page.
    const bool withBody = head.method != PageRequest::Method::Head || status == 405;
    return {refusal.head[mode], withBody ? refusal.body : QByteArray(), mode != Prepared::Kept};
}

// "abc" in its quotes becomes "abc-gzip" in the same quotes, and a tag without quotes just gets
// the suffix. An empty tag stays empty, which matchesTag() takes as matching nothing.
QByteArray gzipTag(const QByteArray& etag) {
    // Another encoding is another representation: its tag differs, inside the same quotes.
    if (etag.size() >= 2 && etag.endsWith('"'))
        return etag.left(etag.size() - 1) + "-gzip\"";
    return etag.isEmpty() ? etag : etag + "-gzip";
}

// Compressing is the costly step, so it is skipped when both tag and body equal those of `before`;
// comparing the body as well guards against a tag that stayed while the content changed. If gzip()
// fails it returns an empty array, which leaves gzipBody empty just as a page that would not
// shrink does.
Prepared::Page preparePage(const WebPages::Page& page, const Prepared::Page* before) {
    Prepared::Page out;
    out.body = page.body;
    out.etag = page.etag;
    // A page that did not change keeps its bytes and tag: its compression is kept too.
    if (before && before->etag == page.etag && before->body == page.body)
        out.gzipBody = before->gzipBody;
    else if (const QByteArray packed = gzip(page.body); packed.size() < page.body.size())
        out.gzipBody = packed;
    out.gzipEtag = gzipTag(page.etag);
    for (int m = 0; m < Prepared::Modes; ++m) {
        const Mode mode = Mode(m);
        const QByteArray common = "Content-Type: " + htmlType + "\r\n";
        // The last "\r\n" is the blank line that ends the headers, so nothing may be appended
        // after tail.
        const QByteArray tail =
            "Cache-Control: no-cache\r\nVary: Accept-Encoding\r\n" + ending(mode) + "\r\n";
        out.ok[m] = statusLine(mode, "200 OK") + common +
                    "Content-Length: " + QByteArray::number(out.body.size()) +
                    "\r\nETag: " + out.etag + "\r\n" + tail;
        out.notModified[m] = statusLine(mode, "304 Not Modified") + "ETag: " + out.etag + "\r\n" +
                             ending(mode) + "\r\n";
        // Without a compressed body the two gzip slots stay empty. answer() must therefore test
        // gzipBody before it takes one of them.
        if (out.gzipBody.isEmpty())
            continue;
        out.okGzip[m] = statusLine(mode, "200 OK") + common + "Content-Encoding: gzip\r\n" +
                        "Content-Length: " + QByteArray::number(out.gzipBody.size()) +
                        "\r\nETag: " + out.gzipEtag + "\r\n" + tail;
        out.notModifiedGzip[m] = statusLine(mode, "304 Not Modified") + "ETag: " + out.gzipEtag +
                                 "\r\n" + ending(mode) + "\r\n";
    }
    return out;
}

// A status used with made() needs its own case here, or its number goes out with the default
// words.
const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

} // namespace

// `headers` is inserted just before the connection line, so it may be empty, but a last line
// without its "\r\n" would run into what follows. For HEAD the Content-Length still gives the size
// of the body that is left out.
Out made(int status, const QByteArray& headers, const QByteArray& body,
         const PageRequest::Head& head, bool close) {
    PageRequest::Head ends = head;
    ends.close = ends.close || close;
    const Mode mode = modeOf(ends);
    const QByteArray line =
        statusLine(mode, (QByteArray::number(status) + ' ' + reason(status)).constData());
    // The steward's answers are made for one device and one moment: never kept by a cache.
    // Referrers go to the board alone: under no-referrer a browser sends "Origin: null" with
    // its forms, and the board's own forms would be refused as foreign.
    QByteArray out = line + "Content-Type: " + htmlType +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                     "Referrer-Policy: same-origin\r\n" +
                     headers + ending(mode) + "\r\n";
    return {out, head.method == PageRequest::Method::Head ? QByteArray() : body,
            mode != Prepared::Kept};
}

// Compresses in a single deflate() call, with no loop for more output. Returns an empty array on
// failure, which preparePage() takes as "send it plain".
QByteArray gzip(const QByteArray& body) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper, not zlib's own.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() gives the most that the output can need with these settings, so one call with
    // Z_FINISH has room to reach Z_STREAM_END. It must come after deflateInit2(), since the bound
    // depends on the wrapper chosen there.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(body.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(written);
    // The buffer was sized for the worst case; the spare memory is given back because the result
    // is kept as long as the page set.
    out.squeeze();
    return out;
}

// `previous` is only read during the call and may be null, as for the first set. The new object
// keeps its own share of the page set, so source() stays valid as long as the object lives.
std::shared_ptr<const Prepared> Prepared::make(WebPages::PageSetPtr pages,
                                               const Prepared* previous) {
    auto prepared = std::make_shared<Prepared>();
    prepared->m_pages = std::move(pages);
    if (!prepared->m_pages)
        return prepared;
    prepared->m_prepared.reserve(prepared->m_pages->pages.size());
    for (auto it = prepared->m_pages->pages.cbegin(); it != prepared->m_pages->pages.cend(); ++it) {
        // Keys are UTF-8 bytes because readTarget() gives the decoded path as bytes: a request for
        // "/caf%C3%A9.html" finds the page "/café.html".
        const QByteArray path = it.key().toUtf8();
        const Page* before = nullptr;
        if (previous) {
            const auto found = previous->m_prepared.constFind(path);
            if (found != previous->m_prepared.cend())
                before = &found.value();
        }
        prepared->m_prepared.insert(path, preparePage(it.value(), before));
    }
    return prepared;
}

// The order of the checks decides which refusal wins. A fault found in the headers comes first and
// ends the connection, then the method, then the address, and only then whether a page exists. The
// head's completion is not looked at here, so the caller has to do that.
Out Prepared::answer(const PageRequest::Head& head) const {
    if (head.refusal)
        return refuse(head.refusal, head, true);
    if (head.method == PageRequest::Method::Other || head.method == PageRequest::Method::Post)
        return refuse(405, head);
    const PageRequest::Target asked = PageRequest::readTarget(head.target);
    if (asked.taken == PageRequest::Taken::TargetTooLong)
        return refuse(414, head);
    if (asked.taken == PageRequest::Taken::BadRequest)
        return refuse(400, head);
    // Tested before the lookup, since with no page set each path would be missing and a 404 would
    // wrongly say that the page does not exist.
    if (!m_pages)
        return refuse(503, head);
    const auto found = m_prepared.constFind(asked.path);
    if (found == m_prepared.cend())
        return refuse(404, head);
    const Page& page = found.value();
    const Mode mode = modeOf(head);
    const bool close = mode != Kept;
    const bool gzipped = head.gzip && !page.gzipBody.isEmpty();
    // Either tag counts, whichever encoding the browser has stored, because both stand for the
    // same content. The 304 carries the tag of the encoding this request would get now.
    if (!head.ifNoneMatch.isEmpty() && (PageRequest::matchesTag(head.ifNoneMatch, page.etag) ||
                                        PageRequest::matchesTag(head.ifNoneMatch, page.gzipEtag)))
        return {gzipped ? page.notModifiedGzip[mode] : page.notModified[mode], {}, close};
    // Other and Post were turned away above, so what is not Get here is a HEAD: it gets the
    // headers of the GET, Content-Length included, and no body.
    const bool withBody = head.method == PageRequest::Method::Get;
    if (gzipped)
        return {page.okGzip[mode], withBody ? page.gzipBody : QByteArray(), close};
    return {page.ok[mode], withBody ? page.body : QByteArray(), close};
}

} // namespace PageAnswer
