#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// What a request for a results page asks for, judged before any page is looked up. Only a
// plain path of decoded segments names a page; dot segments, encoded slashes, backslashes and
// NUL are refused outright, so no request can be read as a way to a file.
namespace PageRequest {

// The longest request target (path and query, as sent) answered with a page.
constexpr int maxTargetBytes = 2048;

enum class Verdict { Page, BadRequest, TargetTooLong };

struct Judgement {
    Verdict verdict = Verdict::BadRequest;
    QString path; // the page asked for, "/index.html" for "/"; set only for Verdict::Page
};

// url: the request's URL as the server parsed it (decoded path, host from the Host header);
// only its encoded path and query are read.
Judgement judge(const QUrl& url);

// Whether an If-None-Match header names the tag: a list of quoted tags, weak or not, or "*".
bool matchesTag(const QByteArray& ifNoneMatch, const QByteArray& etag);

} // namespace PageRequest
