#include "web/PageRequest.h"

#include <QUrl>

namespace PageRequest {

namespace {

// A segment as a browser would name it; empty when it could step outside a plain page name.
bool segmentIsPlain(const QByteArray& encoded) {
    const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
    if (decoded == "." || decoded == "..")
        return false;
    return !decoded.contains('/') && !decoded.contains('\\') && !decoded.contains('\0');
}

} // namespace

Judgement judge(const QUrl& url) {
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    if (path.size() + query.size() > maxTargetBytes)
        return {Verdict::TargetTooLong, {}};
    // "//x" arrives as a host with an empty path: no page is named that way.
    if (!url.isValid() || !path.startsWith('/') || path.contains('\\'))
        return {};
    const QList<QByteArray> segments = path.mid(1).split('/');
    QStringList decoded;
    for (const QByteArray& segment : segments) {
        if (!segmentIsPlain(segment))
            return {};
        decoded << QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
    }
    QString page = "/" + decoded.join('/');
    if (page == "/")
        page = "/index.html";
    return {Verdict::Page, page};
}

bool matchesTag(const QByteArray& ifNoneMatch, const QByteArray& etag) {
    if (etag.isEmpty())
        return false;
    for (QByteArray tag : ifNoneMatch.split(',')) {
        tag = tag.trimmed();
        if (tag == "*")
            return true;
        if (tag.startsWith("W/"))
            tag = tag.mid(2);
        if (tag == etag)
            return true;
    }
    return false;
}

} // namespace PageRequest
