/*
 * Plays the browser's part over plain HTTP: requests are put together as bytes, sent to a loopback
 * port, and the answer is split into status, head and body. Page calls such as pair and openClass
 * build on get and post, which both end in raw. There a worker thread does the blocking socket
 * work while the calling thread keeps its event loop turning. A usual run pairs first, wraps the
 * token with cookieFor, reads the form with openClass and posts what formBody makes of it. Every
 * request has its own connection, so only the cookie ties them together.
 */
#include "StewardClient.h"

#include "web/StewardPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs on the worker thread and touches only its arguments and locals. One budget of timeoutMs
// covers sending and reading together. Unless the head and the whole body arrive, head stays empty
// and status 0, even if some bytes came.
StewardClient::Reply exchange(quint16 port, QByteArray request, int timeoutMs) {
    StewardClient::Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        reply.closed = true;
        return reply;
    }
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < request.size() && clock.elapsed() < timeoutMs) {
        // send may take only part of the request, so the loop goes on from the count sent.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. Reading still follows, so an answer given before the
        // close is not lost.
        const ssize_t n = ::send(fd, request.constData() + sent, std::size_t(request.size() - sent),
                                 MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray in;
    while (clock.elapsed() < timeoutMs) {
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end >= 0) {
            static const QRegularExpression length("\r\nContent-Length: (\\d+)\r\n",
                                                   QRegularExpression::CaseInsensitiveOption);
            // The slice keeps the CRLF of the last header line, so the pattern also matches when
            // Content-Length comes last. Without that header the body counts as empty.
            const auto m = length.match(QString::fromLatin1(in.left(end + 2)));
            const qsizetype want = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            // The 4 is the blank line's CRLF CRLF: with end at 100 and a length of 20, the answer
            // is whole at 124 bytes.
            if (in.size() >= end + 4 + want) {
                reply.head = in.left(end + 4);
                reply.body = in.mid(end + 4, want);
                break;
            }
        }
        pollfd p{fd, POLLIN, 0};
        // Short waits of 50 ms let the loop look at the deadline again when the server stays
        // silent.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            reply.closed = true;
            break;
        }
        in.append(chunk, n);
    }
    ::close(fd);
    // "HTTP/1.1 " is nine characters long, so the three digits at 9 are the status, as in
    // "HTTP/1.1 303 See Other".
    if (!reply.head.isEmpty())
        reply.status = reply.head.mid(9, 3).toInt();
    return reply;
}

} // namespace

// Takes the first line of that name, in any letter case. Splitting at the line feed leaves a
// carriage return that trimmed removes, and cutting at the first colon keeps later colons in the
// value.
QByteArray StewardClient::Reply::header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QString StewardClient::Reply::text() const {
    QString html = QString::fromUtf8(body);
    // The match is lazy, so it ends at the nearest closing tag and keeps the text between two
    // scripts.
    html.remove(QRegularExpression("<script[^>]*>.*?</script>",
                                   QRegularExpression::DotMatchesEverythingOption));
    html.remove(QRegularExpression("<style[^>]*>.*?</style>",
                                   QRegularExpression::DotMatchesEverythingOption));
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

StewardClient::Reply StewardClient::raw(const QByteArray& request, int timeoutMs) const {
    // The exchange runs beside the event loop: the board hands the request to this thread.
    std::future<Reply> pending =
        std::async(std::launch::async, exchange, m_port, request, timeoutMs);
    // Waiting in get() straight away would block the event loop the server needs for its answer,
    // and the exchange would run into its timeout.
    while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pending.get();
}

QByteArray StewardClient::host() const {
    return "127.0.0.1:" + QByteArray::number(m_port);
}

StewardClient::Reply StewardClient::get(const QByteArray& target, const QByteArray& cookie) const {
    QByteArray r = "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + cookie + "\r\n";
    return raw(r + "Connection: close\r\n\r\n");
}

// `from` sets the Origin header: "own" sends this server's origin, an empty value leaves the
// header out, anything else goes out as given.
StewardClient::Reply StewardClient::post(const QByteArray& target, const QByteArray& body,
                                         const QByteArray& cookie, const QByteArray& from) const {
    QByteArray r = "POST " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n";
    if (from == "own")
        r += "Origin: " + origin() + "\r\n";
    else if (!from.isEmpty())
        r += "Origin: " + from + "\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + cookie + "\r\n";
    r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return raw(r);
}

QByteArray StewardClient::pair(const QString& code, const QString& name, Reply* reply) const {
    const Reply r = post("/pair", "code=" + QUrl::toPercentEncoding(code) +
                                      "&name=" + QUrl::toPercentEncoding(name));
    if (reply)
        *reply = r;
    const QByteArray cookie = r.header("Set-Cookie");
    const qsizetype eq = cookie.indexOf('=');
    const qsizetype semi = cookie.indexOf(';');
    // Only a 303 with a cookie counts as paired. In "hoofline_device=abc; Path=/" eq is 15 and
    // semi 19, so three characters from 16 give "abc".
    return r.status == 303 && eq > 0 ? cookie.mid(eq + 1, semi - eq - 1) : QByteArray();
}

QByteArray StewardClient::cookieFor(const QByteArray& token) {
    return "hoofline_device=" + token;
}

QHash<QString, QString> StewardClient::openClass(const QByteArray& token, int ring, int classNumber,
                                                 Reply* reply) const {
    const Reply r = get("/steward/class?ring=" + QByteArray::number(ring) +
                            "&class=" + QByteArray::number(classNumber),
                        cookieFor(token));
    if (reply)
        *reply = r;
    QHash<QString, QString> fields;
    // The pattern needs type, name and value in just this order, so a change to the page's markup
    // leaves the fields empty.
    static const QRegularExpression hidden(
        "<input type=\"hidden\" name=\"([a-z]+)\" value=\"([^\"]*)\">");
    auto it = hidden.globalMatch(QString::fromUtf8(r.body));
    while (it.hasNext()) {
        const auto m = it.next();
        // The form's own fields come first; a later one of the same name is not the form's.
        if (!fields.contains(m.captured(1)))
            fields.insert(m.captured(1), m.captured(2));
    }
    return fields;
}

// A field missing from the hash is sent with an empty value, and a short list of places is filled
// up with empty ones. The places {"12"} give place1=12, then place2= to place8= with nothing after
// the sign.
QByteArray StewardClient::formBody(const QHash<QString, QString>& fields,
                                   const QStringList& places) {
    QByteArray body;
    namespace F = StewardPages::Field;
    for (const QString& name :
         {F::Submission, F::Meet, F::Ring, F::ClassNumber, F::Basis, F::Token})
        body += name.toLatin1() + '=' + QUrl::toPercentEncoding(fields.value(name)) + '&';
    for (int p = 1; p <= 8; ++p)
        body += "place" + QByteArray::number(p) + '=' +
                QUrl::toPercentEncoding(places.value(p - 1)) + (p < 8 ? "&" : "");
    return body;
}
