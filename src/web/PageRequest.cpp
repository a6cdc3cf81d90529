/*
 * Reads the head of an HTTP request and the values inside it. readHead() looks for the blank line
 * that ends the head, splits what comes before it into lines, and turns the request line and the
 * known fields into a Head, noting a refusal status where a rule is broken. readTarget() turns the
 * target into the decoded path of a page, and matchesTag() compares an If-None-Match list with a
 * page's tag. The helpers work on views into the caller's bytes where they can, so those bytes
 * must outlive the call.
 */
#include "web/PageRequest.h"

#include <QStringList>

namespace PageRequest {

namespace {

// A segment as a browser would name it; false when it could step outside a plain page name.
bool segmentIsPlain(const QByteArray& decoded) {
    // Works on the decoded segment, so "%2e%2e" is caught as ".." and "%2f" as a slash; tested
    // before decoding, both would pass.
    if (decoded == "." || decoded == "..")
        return false;
    return !decoded.contains('/') && !decoded.contains('\\') && !decoded.contains('\0');
}

bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool isTokenChar(char c) {
    if (c >= 'a' && c <= 'z')
        return true;
    if (c >= 'A' && c <= 'Z')
        return true;
    if (c >= '0' && c <= '9')
        return true;
    // Space, colon and control characters are not in the set, so a field name with a space before
    // its colon is no token.
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Printable ASCII only: a target or version with control bytes is no HTTP.
bool isVisible(QByteArrayView text) {
    for (char c : text)
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7f)
            return false;
    return !text.isEmpty();
}

// Strips spaces and tabs only, the blanks HTTP allows around a value; a stray carriage return
// stays in the text.
QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// Compares whole items, so "keep-alive, Close" holds "close" but "closed" does not.
bool hasToken(QByteArrayView list, QByteArrayView token) {
    for (QByteArrayView item : QByteArray::fromRawData(list.data(), list.size()).split(','))
        if (trimmed(item).compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A Content-Length of digits only, small enough to mean something; -2 otherwise.
qint64 plainLength(QByteArrayView value) {
    // Nine digits at most keep the sum at 999999999 or less, so it cannot overflow. Leading zeros
    // count as digits too: ten characters are refused whatever their value.
    if (value.isEmpty() || value.size() > 9)
        return -2;
    qint64 n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -2;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

Target readTarget(QByteArrayView target) {
    if (target.size() > maxTargetBytes)
        return {Taken::TargetTooLong, {}};
    if (startsWithNoCase(target, "http://") || startsWithNoCase(target, "https://")) {
        const qsizetype authority = target.indexOf("//") + 2;
        const qsizetype slash = target.indexOf('/', authority);
        target = slash < 0 ? QByteArrayView("/") : target.sliced(slash);
    }
    const qsizetype query = target.indexOf('?');
    QByteArrayView path = query < 0 ? target : target.first(query);
    const qsizetype fragment = path.indexOf('#');
    if (fragment >= 0)
        path = path.first(fragment);
    // "//x" and "///x" name no page alike: the first would be read as a host.
    if (!path.startsWith('/') || path.startsWith("//") || path.contains('\\') || !isVisible(path))
        return {};
    QByteArray page;
    page.reserve(path.size());
    // "/a/b" gives "a" from 1 to 2, then "b" from 3 to 4, and stops at 5. The test is <= so that
    // an empty last segment is still taken: "/a/" keeps its final slash, and "/" yields "/", which
    // becomes the index page below.
    for (qsizetype from = 1; from <= path.size();) {
        qsizetype slash = path.indexOf('/', from);
        if (slash < 0)
            slash = path.size();
        const QByteArrayView segment = path.sliced(from, slash - from);
        // Split first and decoded after, so an escaped slash cannot make a new segment. Each
        // segment is decoded once: "%252e" becomes the literal "%2e".
        const QByteArray decoded = segment.contains('%')
                                       ? QByteArray::fromPercentEncoding(segment.toByteArray())
                                       : segment.toByteArray();
        if (!segmentIsPlain(decoded))
            return {};
        page += '/';
        page += decoded;
        from = slash + 1;
    }
    if (page.isEmpty() || page == "/")
        page = "/index.html";
    return {Taken::Page, page};
}

// "*" matches any page that has a tag. The weak mark is dropped from the browser's tag, so W/"abc"
// matches "abc".
bool matchesTag(QByteArrayView ifNoneMatch, QByteArrayView etag) {
    if (etag.isEmpty())
        return false;
    for (QByteArrayView tag :
         QByteArray::fromRawData(ifNoneMatch.data(), ifNoneMatch.size()).split(',')) {
        tag = trimmed(tag);
        if (tag == "*")
            return true;
        if (tag.startsWith("W/"))
            tag = tag.sliced(2);
        if (tag == etag)
            return true;
    }
    return false;
}

// The first gzip item decides: "br, gzip;q=0.5" is a yes, "gzip;q=0" a no. A weight that is no
// number reads as 0, so also a no, and "*" alone is not taken as gzip.
bool acceptsGzip(QByteArrayView acceptEncoding) {
    for (QByteArrayView item :
         QByteArray::fromRawData(acceptEncoding.data(), acceptEncoding.size()).split(',')) {
        const qsizetype semicolon = item.indexOf(';');
        const QByteArrayView name = trimmed(semicolon < 0 ? item : item.first(semicolon));
        if (name.compare("gzip", Qt::CaseInsensitive) != 0 &&
            name.compare("x-gzip", Qt::CaseInsensitive) != 0)
            continue;
        if (semicolon < 0)
            return true;
        QByteArrayView weight = trimmed(item.sliced(semicolon + 1));
        if (!startsWithNoCase(weight, "q="))
            return true;
        return QByteArray(weight.sliced(2).toByteArray()).toDouble() > 0;
    }
    return false;
}

Head readHead(QByteArrayView bytes) {
    Head head;
    // A browser ends lines with CRLF; a bare LF is taken too, as every server does.
    qsizetype end = -1, lineStart = 0;
    // Room for the request line, the allowed fields and one more, so that a count above
    // maxHeaderFields + 1 shows the excess. Further lines are not stored, but the scan goes on to
    // find where the head ends.
    QByteArrayView lines[maxHeaderFields + 2];
    int count = 0;
    bool tooMany = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        QByteArrayView line = bytes.sliced(lineStart, i - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        // Moved on before the blank-line test, so that a skipped blank line does not become part
        // of the next line.
        lineStart = i + 1;
        if (line.isEmpty()) {
            if (count == 0)
                continue; // blank lines before a request are skipped
            end = i + 1;
            break;
        }
        if (count < maxHeaderFields + 2)
            lines[count++] = line;
        else
            tooMany = true;
    }
    // No blank line yet: the head is returned as it was created, with nothing read into it. Each
    // call scans from the start, so the caller passes all bytes so far, not just the new ones.
    if (end < 0)
        return head;
    // Counts from the start of bytes, skipped blank lines and the closing one included: 18 for
    // "GET / HTTP/1.1" with two CRLFs.
    head.length = end;

    const QByteArrayView requestLine = lines[0];
    const qsizetype first = requestLine.indexOf(' ');
    const qsizetype last = requestLine.lastIndexOf(' ');
    // Two separate spaces are needed, so "GET /" alone is unreadable. The target is what lies
    // between the first and the last space; a space inside it fails isVisible() below.
    if (first <= 0 || last <= first || !isToken(requestLine.first(first))) {
        head.completion = Head::Completion::Unreadable;
        return head;
    }
    const QByteArrayView method = requestLine.first(first);
    head.target = trimmed(requestLine.sliced(first + 1, last - first - 1));
    const QByteArrayView version = requestLine.sliced(last + 1);
    if (!isVisible(version) || !isVisible(head.target)) {
        head.completion = Head::Completion::Unreadable;
        return head;
    }
    head.completion = Head::Completion::Complete;
    // Methods are compared with their case, so "get" is Other.
    head.method = method == "GET"    ? Method::Get
                  : method == "HEAD" ? Method::Head
                  : method == "POST" ? Method::Post
                                     : Method::Other;
    if (version == "HTTP/1.0")
        head.http10 = true;
    else if (version != "HTTP/1.1")
        head.refusal = 505;
    // Set before the fields are read, because they only ever turn close on: a "keep-alive" from an
    // HTTP/1.0 client changes nothing.
    head.close = head.http10;
    // The first refusal found stays, here and in the loop: a bad version with too many fields is
    // still 505.
    if (tooMany || count > maxHeaderFields + 1)
        head.refusal = head.refusal ? head.refusal : 431;

    for (int i = 1; i < count; ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A line that continues the one before it starts with a blank, so it is no token and gives
        // 400.
        if (colon <= 0 || !isToken(line.first(colon))) {
            head.refusal = head.refusal ? head.refusal : 400;
            break;
        }
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        if (name.compare("connection", Qt::CaseInsensitive) == 0) {
            if (hasToken(value, "close"))
                head.close = true;
        } else if (name.compare("if-none-match", Qt::CaseInsensitive) == 0) {
            head.ifNoneMatch = value;
        } else if (name.compare("accept-encoding", Qt::CaseInsensitive) == 0) {
            head.gzip = acceptsGzip(value);
        } else if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            // A body is never read: the answer ends the connection, so no body is taken as a
            // request of its own.
            if (value != "0")
                head.close = true;
            // A length is read only while contentLength is still -1; a second Content-Length gives
            // -2, even when both agree.
            head.contentLength = head.contentLength == -1 ? plainLength(value) : -2;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            head.close = true;
            head.chunked = true;
        } else if (name.compare("host", Qt::CaseInsensitive) == 0) {
            head.host = value;
        } else if (name.compare("origin", Qt::CaseInsensitive) == 0) {
            head.origin = value;
        } else if (name.compare("cookie", Qt::CaseInsensitive) == 0) {
            head.cookie = value;
        }
    }
    // After a refusal the rest of the stream cannot be relied on to start with a new request, so
    // the connection ends.
    if (head.refusal)
        head.close = true;
    return head;
}

} // namespace PageRequest
