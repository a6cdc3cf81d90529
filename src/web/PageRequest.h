#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What a request for a results page asks for, read from the bytes a client sent. Only a plain
// path of decoded segments names a page; dot segments, encoded slashes, backslashes and NUL are
// refused outright, so no request can be read as a way to a file.
namespace PageRequest {

// The longest request target (path and query, as sent) answered with a page.
constexpr int maxTargetBytes = 2048;
// More header fields than this are answered 431 rather than read in part.
constexpr int maxHeaderFields = 100;

// What a request target is taken as: a page, or refused as bad or too long.
enum class Taken { Page, BadRequest, TargetTooLong };

struct Target {
    Taken taken = Taken::BadRequest;
    QByteArray path; // the page asked for (decoded UTF-8), "/index.html" for "/"; for Page only
};

// target: the request target as sent: origin form ("/a.html?q") or absolute ("http://h/a.html").
Target readTarget(QByteArrayView target);

// Whether an If-None-Match header names the tag: a list of quoted tags, weak or not, or "*".
bool matchesTag(QByteArrayView ifNoneMatch, QByteArrayView etag);

// Whether an Accept-Encoding header takes gzip (not refused with q=0).
bool acceptsGzip(QByteArrayView acceptEncoding);

enum class Method { Get, Head, Post, Other };

// One request head read from the front of the bytes received. The views point into those
// bytes and live as long as they do.
struct Head {
    enum class Completion {
        Incomplete, // the head has not ended yet
        Complete,   // a request to answer (status set when it is to be refused)
        Unreadable, // not HTTP at all: closed without an answer
    };
    Completion completion = Completion::Incomplete;
    qsizetype length = 0; // bytes of the head, its blank line included
    Method method = Method::Other;
    QByteArrayView target;
    bool http10 = false;
    bool close = false; // Connection: close, HTTP/1.0, or a body that is not read
    bool gzip = false;  // Accept-Encoding takes gzip
    int refusal = 0;    // 400, 431 or 505 when the head itself is refused, else 0
    QByteArrayView ifNoneMatch;
    // For the steward's pages, which read a body: its declared length (-1 none, -2 not a
    // plain number or given twice), whether it is chunked, and who sent it.
    qint64 contentLength = -1;
    bool chunked = false;
    QByteArrayView host;
    QByteArrayView origin;
    QByteArrayView cookie;
};

Head readHead(QByteArrayView bytes);

} // namespace PageRequest
