/*
 * Drives a ResultsServer inside this process through plain loopback sockets and checks what comes
 * back byte by byte: statuses, headers, bodies, deadlines, caps and the way a connection ends. A
 * test usually calls startServer, opens one or more RawClients, sends requests made by get() and
 * hands the bytes received to parse(). The client calls block the test's thread, which works
 * because the server answers from threads of its own. Clients bind to different 127.x.y.z
 * addresses, so one computer can play a crowd of phones. Memory, thread names and leftover sockets
 * are read from /proc, so these tests depend on Linux.
 */
#include "web/PageAnswer.h"
#include "web/ResultsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <vector>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A client on a plain socket, so nothing between the test and the server tidies a request.
class RawClient {
public:
    explicit RawClient(quint16 port, const char* from = "127.0.0.1", int receiveBuffer = 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Has to come before connect: the receive window offered to the server in the handshake
        // follows from this buffer. With a small one, little of an unread answer can move to the
        // client's side and the rest stays with the server.
        if (receiveBuffer)
            setReceiveBuffer(receiveBuffer);
        sockaddr_in local{};
        // The port is left at 0, so the kernel picks a free one and many clients can share a
        // source address.
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        // Success means only that the kernel finished the handshake. A client the server then
        // refuses for a cap has connected too, so refusals have to be looked for with ended() or
        // closedWithin().
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawClient() { close(); }
    // The object owns its descriptor and closes it in the destructor; a copy would close the same
    // number a second time, perhaps after another client had been given it.
    RawClient(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        // With -1 in place a second close, such as the destructor's after an explicit one, does
        // nothing.
        m_fd = -1;
    }
    void setReceiveBuffer(int bytes) {
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }

    // False once the server has closed or reset the connection.
    bool send(const QByteArray& bytes, int timeoutMs = 2000) {
        qint64 sent = 0;
        QElapsedTimer clock;
        clock.start();
        // Waits in steps of 50 ms for room in the socket and sends what fits, so a server that has
        // stopped reading holds the caller no longer than about the given time.
        while (sent < bytes.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0) {
                // Without MSG_NOSIGNAL, writing to a connection the server has ended would raise
                // SIGPIPE and kill the test program. MSG_DONTWAIT keeps the call from blocking
                // when the room poll saw is less than the bytes left.
                const ssize_t n = ::send(m_fd, bytes.constData() + sent, bytes.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                // EAGAIN is only a full buffer and is tried again; other errors mean the
                // connection is gone. The end is not noted in m_end here, only by the reading
                // methods.
                if (n < 0 && errno != EAGAIN)
                    return false;
                if (n > 0)
                    sent += n;
            }
            // Running out of time gives false too, and part of the bytes may have gone out by
            // then.
            if (clock.elapsed() > timeoutMs)
                return false;
        }
        return true;
    }

    // What arrives within the time; stops early at a whole answer when one is complete.
    QByteArray receive(int timeoutMs = 3000, bool headOnly = false) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            // Asked before reading, since the buffer may already hold a whole answer from an
            // earlier read. For a HEAD the caller must pass headOnly: the Content-Length then
            // tells of a body that never comes, and the loop would wait out its time.
            if (answerComplete(headOnly))
                break;
            if (!readSome(50))
                break;
        }
        // Hands over the whole buffer, also when the time ran out or the connection ended early. A
        // partial head then parses to status 0, which fails a test's comparison with a real
        // status.
        return take();
    }

    // Whether the server ends the connection within the time, reading whatever it sends.
    bool closedWithin(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        // A step waits up to 50 ms, so a shorter time, such as the 10 ms one test gives, can be
        // overrun by that much. What is read stays in the buffer, where pending() shows whether
        // the server said anything before the end.
        while (clock.elapsed() < timeoutMs)
            if (!readSome(50))
                return true;
        return false;
    }
    QByteArray pending() const { return m_buffer; }

    // Closed is an orderly end, seen as a read of 0 bytes; Reset is an abort, seen as ECONNRESET.
    // The tests tell them apart because a reset drops what was still queued, while an orderly
    // close leaves the kernel to deliver it.
    enum class End { Open, Closed, Reset };
    // How the server ended the connection, as far as has been read.
    End end() const { return m_end; }
    // Reads what has come without waiting; true once the server has ended the connection.
    bool ended() {
        // Keeps reading until nothing is waiting, because the end of a connection shows only after
        // the bytes queued ahead of it have been taken. Call this before end(), which reports no
        // more than earlier reads have found.
        while (m_end == End::Open) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                break;
            char chunk[65536];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            noteEnd(n);
            if (n <= 0)
                break;
            m_buffer.append(chunk, n);
        }
        return m_end != End::Open;
    }
    // Half-closes: the server reads no more from this side.
    void shutdownSending() { ::shutdown(m_fd, SHUT_WR); }
    // Reads at most the bytes now, waiting up to the time for some to come.
    qsizetype readUpTo(qsizetype bytes, int waitMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return 0;
        QByteArray chunk(bytes, Qt::Uninitialized);
        const ssize_t n = ::recv(m_fd, chunk.data(), std::size_t(bytes), MSG_DONTWAIT);
        noteEnd(n);
        if (n > 0)
            m_buffer.append(chunk.constData(), n);
        // 0 stands both for nothing having come in time and for an ended connection; the caller
        // tells them apart with end(). The bytes themselves go to the buffer.
        return std::max<qsizetype>(0, n);
    }

private:
    // False when the connection has ended.
    bool readSome(int waitMs) {
        pollfd p{m_fd, POLLIN, 0};
        // A quiet connection counts as still open, so the callers' loops go on until their own
        // time is up.
        if (::poll(&p, 1, waitMs) <= 0)
            return true;
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        noteEnd(n);
        // noteEnd makes no system call, so errno is still the one recv left. EAGAIN means poll
        // woke without data to take, and the connection goes on; 0 bytes or another error ends it.
        if (n <= 0)
            return n < 0 && errno == EAGAIN;
        m_buffer.append(chunk, n);
        return true;
    }
    // A read of 0 bytes counts as Closed only from Open: after a reset has been reported once,
    // further reads give 0, and Reset must not be overwritten by that. EAGAIN changes nothing.
    void noteEnd(ssize_t n) {
        if (n == 0 && m_end == End::Open)
            m_end = End::Closed;
        else if (n < 0 && errno == ECONNRESET)
            m_end = End::Reset;
    }
    // Works out from the head how long the answer is. For "HTTP/1.1 200 OK", "Content-Length: 5"
    // and "hello", the blank line is found at 34, so the answer is whole at 34 + 4 + 5 = 43 bytes.
    // Without a Content-Length it is never taken as whole, and receive goes on to the end or its
    // time limit.
    bool answerComplete(bool headOnly) const {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // A 304 has no body, so its head is the whole answer whatever the headers say.
        if (headOnly || m_buffer.startsWith("HTTP/1.1 304") || m_buffer.startsWith("HTTP/1.0 304"))
            return true;
        static const QRegularExpression length("\r\nContent-Length: (\\d+)\r\n",
                                               QRegularExpression::CaseInsensitiveOption);
        // Two bytes past `end` keep the line break of the last header, which the pattern asks for;
        // otherwise a Content-Length in last place would not match.
        const auto match = length.match(QString::fromLatin1(m_buffer.left(end + 2)));
        return match.hasMatch() && m_buffer.size() >= end + 4 + match.captured(1).toLongLong();
    }
    // Empties the buffer, so the next receive on a kept connection starts at the next answer.
    // Bytes of a following answer that have already come go out with this one.
    QByteArray take() {
        QByteArray all = m_buffer;
        m_buffer.clear();
        return all;
    }

    int m_fd = -1;
    bool m_connected = false;
    QByteArray m_buffer;
    End m_end = End::Open;
};

// The headers stay in a list in the order they came, not in a map, so that one written twice is
// seen by values(). value() gives the first, or an empty array when there is none.
struct Answer {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArrayList values(const QByteArray& name) const {
        QByteArrayList out;
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                out << v;
        return out;
    }
    QByteArray value(const QByteArray& name) const { return values(name).value(0); }
};

// Without a blank line the status stays 0, which the tests read as no answer. The body is whatever
// follows the blank line, not cut to Content-Length: surplus bytes then show up in the size
// checks, and halfClosedClientIsAnswered can parse the second answer out of the first one's body.
Answer parse(const QByteArray& raw) {
    Answer answer;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    const QByteArrayList lines = raw.left(end).split('\n');
    const QByteArrayList status = lines.value(0).trimmed().split(' ');
    answer.status = status.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        answer.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    answer.body = raw.mid(end + 4);
    return answer;
}

// `extra` must be whole header lines, each ending in \r\n, since the blank line is added straight
// after it. A request body is appended by the caller.
QByteArray get(const QByteArray& target, const QByteArray& method = "GET",
               const QByteArray& extra = {}) {
    return method + " " + target + " HTTP/1.1\r\nHost: board.test\r\n" + extra + "\r\n";
}

// Sends one request on a connection of its own, which is closed on return. A HEAD, also one
// through here, needs headOnly to come back without waiting for a body.
Answer ask(quint16 port, const QByteArray& request, bool headOnly = false) {
    RawClient client(port);
    client.send(request);
    return parse(client.receive(3000, headOnly));
}

// Sockets the kernel still holds for closed ones, to send what was queued on them (over the
// whole machine).
int orphanedSockets() {
    QFile stat("/proc/net/sockstat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("TCP:")) {
            // The line reads like "TCP: inuse 5 orphan 2 tw 0", a name followed by its number, so
            // the word after "orphan" is the count: here 2.
            const QByteArrayList words = line.simplified().split(' ');
            return words.value(words.indexOf("orphan") + 1).toInt();
        }
    return -1;
}

// AddressSanitizer keeps freed memory resident in its quarantine, so under it the resident
// size tells nothing of what the server holds; the plain build measures it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentSizeTells = false;
#else
constexpr bool residentSizeTells = true;
#endif

// The program's resident memory in kB: the server runs inside this process.
qint64 residentKb() {
    // The line looks like "VmRSS:   5120 kB" and gives 5120. The figure covers the test's own
    // clients and buffers as well as the server, so only its growth during a test says something.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The same id and size give the same bodies and tags, so a test can build a second set and compare
// answers with it. For id "A" the index has the tag "A/index.html", quotes included, and its text
// names the set and the path. The filler of equal letters makes a page large and also easy to
// compress.
WebPages::PageSetPtr pageSet(const QString& id, int bodyBytes = 0) {
    auto set = std::make_shared<WebPages::PageSet>();
    set->made = id;
    const QByteArray filler(bodyBytes, 'x');
    for (const char* path : {"/index.html", "/meet1/standings.html", "/meet1/ring2.html"})
        set->pages.insert(
            path, {("<!DOCTYPE html><p>set " + id + " page " + path + "</p>").toUtf8() + filler,
                   ("\"" + id + path + "\"").toUtf8()});
    return set;
}

// Shorter than the 10 s for a later request and the 15 s of idling that defaultLimitsHold expects,
// so a test can see a cut quickly. Limits not named here keep their defaults.
ConnectionLimits quickLimits() {
    ConnectionLimits limits;
    limits.requestMs = 600;
    limits.idleMs = 800;
    return limits;
}

} // namespace

// Qt Test calls init and cleanup around each test function and each row of its _data table, so a
// test begins with a new server that is not yet started. Clients are local to the test function
// and are closed before cleanup destroys the server.
class TestWebServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answersOnlyPlainPathsOfThePublishedSet_data();
    void answersOnlyPlainPathsOfThePublishedSet();
    void writesEachHeaderOnce();
    void headGivesHeadersWithoutBody();
    void matchingTagGivesNotModified_data();
    void matchingTagGivesNotModified();
    void answersUnavailableBeforeAnyPublish();
    void unreadableRequestIsClosedUnanswered();
    void portInUseIsToldWithAFreePort();
    void secondBoardOnTheSamePortIsRefused_data();
    void secondBoardOnTheSamePortIsRefused();
    void addressesReadAndWrittenAsQtNetworkDoes_data();
    void addressesReadAndWrittenAsQtNetworkDoes();
    void servesOnAnIPv6Address();
    void publishSwapsTheSetWhole();

    void slowClientIsCut();
    void idleConnectionIsCutAfterItsAnswer();
    void oversizedRequestIsClosedAtItsDeadline();
    void hugeBodyIsNotHeld();
    void clientThatNeverReadsIsAborted();
    void connectionsPastTheCapsAreRefused();
    void capsHoldOverEveryServerThread_data();
    void capsHoldOverEveryServerThread();
    void everyPageAnsweredFromEitherThread();

    void crowdKeepingConnectionsIsEveryOneAnswered_data();
    void crowdKeepingConnectionsIsEveryOneAnswered();
    void unfinishedRequestsFromManyAddressesGiveWay();
    void refusalsPastTheAddressCapLeaveTheAdmittedAtTheirPace();
    void unsentInAllIsCappedAndTheCutAreReset();
    void answersAsBrowsersExpect_data();
    void answersAsBrowsersExpect();
    void halfClosedClientIsAnswered();
    void pipelinedLargePagesReachAReadingClient();
    void gzipIsSentWhenAccepted();
    void defaultLimitsHold_data();
    void defaultLimitsHold();

private:
    std::unique_ptr<ResultsServer> m_server;
    quint16 startServer(const ConnectionLimits& limits = {}, int bodyBytes = 0, int threads = 1);
};

void TestWebServer::init() {
    m_server = std::make_unique<ResultsServer>();
}

void TestWebServer::cleanup() {
    m_server.reset();
}

// Publishes set A before starting, so the first request already finds pages. Asking for port 0
// lets the system choose a free one, which is returned; 0 means the start failed, after a warning
// with the reason.
quint16 TestWebServer::startServer(const ConnectionLimits& limits, int bodyBytes, int threads) {
    m_server->setLimits(limits);
    m_server->setThreads(threads);
    m_server->publish(pageSet("A", bodyBytes));
    const QString error = m_server->start(0, {HostAddress::localHost()});
    if (!error.isEmpty())
        qWarning() << error;
    return m_server->isRunning() ? m_server->port() : 0;
}

void TestWebServer::answersOnlyPlainPathsOfThePublishedSet_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // The part of the page's text that must come back; empty means no page of the set may appear,
    // though the answer may carry words of its own.
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("root is the index") << get("/") << 200 << QByteArray("page /index.html");
    QTest::newRow("index") << get("/index.html") << 200 << QByteArray("page /index.html");
    QTest::newRow("page in a folder")
        << get("/meet1/standings.html") << 200 << QByteArray("page /meet1/standings.html");
    QTest::newRow("query ignored")
        << get("/meet1/ring2.html?t=17") << 200 << QByteArray("page /meet1/ring2.html");
    QTest::newRow("absolute form")
        << get("http://board.test/index.html") << 200 << QByteArray("page /index.html");
    QTest::newRow("unknown page") << get("/meet9.html") << 404 << QByteArray();
    // Answers 404 like any unknown name: only paths of the published set count, whatever the
    // computer has on its disk.
    QTest::newRow("a file of the computer") << get("/etc/passwd") << 404 << QByteArray();
    QTest::newRow("folder without page") << get("/meet1/") << 404 << QByteArray();
    QTest::newRow("post") << get("/index.html", "POST", "Content-Length: 2\r\n") + "ab" << 405
                          << QByteArray();
    QTest::newRow("put") << get("/index.html", "PUT", "Content-Length: 0\r\n") << 405
                         << QByteArray();
    QTest::newRow("delete") << get("/index.html", "DELETE") << 405 << QByteArray();
    QTest::newRow("options") << get("*", "OPTIONS") << 405 << QByteArray();
    // Roughly over the limit; the exact edge at 2,048 and 2,049 bytes is tried in
    // answersAsBrowsersExpect.
    QTest::newRow("target over 2 KB")
        << get("/index.html?" + QByteArray(2100, 'q')) << 414 << QByteArray();
    QTest::newRow("path over 2 KB") << get("/" + QByteArray(2100, 'p')) << 414 << QByteArray();
    // From here on a path is refused with 400 even where it would lead to a published page:
    // /meet1/../index.html resolves to /index.html. A browser tidies such paths before sending, so
    // it takes a plain socket to get them to the server as written.
    QTest::newRow("dot dot") << get("/meet1/../index.html") << 400 << QByteArray();
    QTest::newRow("dot dot first") << get("/../etc/passwd") << 400 << QByteArray();
    QTest::newRow("dot") << get("/./index.html") << 400 << QByteArray();
    QTest::newRow("encoded dot dot") << get("/%2e%2e/etc/passwd") << 400 << QByteArray();
    QTest::newRow("encoded dot dot upper")
        << get("/meet1/%2E%2E/index.html") << 400 << QByteArray();
    QTest::newRow("half encoded dot dot") << get("/meet1/.%2e/index.html") << 400 << QByteArray();
    // Decoded, this would be /meet1/standings.html, which exists. The 400 shows that an escaped
    // slash does not count as a folder separator.
    QTest::newRow("encoded slash") << get("/meet1%2Fstandings.html") << 400 << QByteArray();
    QTest::newRow("encoded slash lower") << get("/meet1%2fstandings.html") << 400 << QByteArray();
    QTest::newRow("backslash") << get("/meet1\\..\\index.html") << 400 << QByteArray();
    QTest::newRow("encoded backslash") << get("/meet1%5Cstandings.html") << 400 << QByteArray();
    QTest::newRow("encoded NUL") << get("/index.html%00.txt") << 400 << QByteArray();
    QTest::newRow("double slash") << get("//index.html") << 400 << QByteArray();
    QTest::newRow("triple slash") << get("///index.html") << 400 << QByteArray();
}

void TestWebServer::answersOnlyPlainPathsOfThePublishedSet() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const quint16 port = startServer();
    QVERIFY(port);

    const Answer answer = ask(port, request);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.value("Content-Type"), QByteArray("text/html; charset=utf-8"));
    // Holds for error answers too. A wrong length on a kept connection would make the client take
    // the next answer from the wrong place.
    QCOMPARE(answer.value("Content-Length").toLongLong(), answer.body.size());
    if (!body.isEmpty())
        QVERIFY2(answer.body.contains("set A " + body), answer.body.constData());
    else
        QVERIFY(!answer.body.contains("set A"));
    if (status == 405)
        QCOMPARE(answer.value("Allow"), QByteArray("GET, HEAD"));
    // The header belongs to 405 alone; here it is checked to be missing from the 200, 400, 404 and
    // 414 answers.
    QCOMPARE(answer.values("Allow").isEmpty(), status != 405);
}

void TestWebServer::writesEachHeaderOnce() {
    const quint16 port = startServer();
    const Answer answer = ask(port, get("/meet1/standings.html"));
    QCOMPARE(answer.status, 200);
    for (const char* name : {"Content-Type", "Content-Length", "ETag", "Cache-Control"})
        QCOMPARE(answer.values(name).size(), 1);
    QCOMPARE(answer.value("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(answer.value("ETag"), QByteArray("\"A/meet1/standings.html\""));
    QCOMPARE(answer.value("Cache-Control"), QByteArray("no-cache"));
    QCOMPARE(answer.body, pageSet("A")->pages.value("/meet1/standings.html").body);
}

void TestWebServer::headGivesHeadersWithoutBody() {
    const quint16 port = startServer();
    RawClient client(port);
    QVERIFY(client.send(get("/index.html", "HEAD")));
    // receive() stops at the blank line for a HEAD, so a body arriving later would go unnoticed.
    // After the wait it would be read together with the head and fail the comparison below.
    QTest::qWait(300); // a body would have come by now
    const Answer head = parse(client.receive(1000, true));
    QCOMPARE(head.status, 200);
    QCOMPARE(head.value("Content-Length").toLongLong(),
             pageSet("A")->pages.value("/index.html").body.size());
    QCOMPARE(head.value("ETag"), QByteArray("\"A/index.html\""));
    QCOMPARE(head.body, QByteArray());
    // The connection goes on with the next answer right after those headers.
    QVERIFY(client.send(get("/meet1/ring2.html")));
    const Answer next = parse(client.receive());
    QCOMPARE(next.status, 200);
    QVERIFY(next.body.contains("page /meet1/ring2.html"));
}

void TestWebServer::matchingTagGivesNotModified_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("status");
    QTest::newRow("same tag") << QByteArray("If-None-Match: \"A/index.html\"\r\n") << 304;
    QTest::newRow("lower-case name") << QByteArray("if-none-match: \"A/index.html\"\r\n") << 304;
    // A list of tags matches when one of them does, and the W/ mark of a weak tag is ignored in
    // the comparison, as HTTP has it for If-None-Match.
    QTest::newRow("among others") << QByteArray(
                                         "If-None-Match: \"B/index.html\", W/\"A/index.html\"\r\n")
                                  << 304;
    QTest::newRow("any") << QByteArray("If-None-Match: *\r\n") << 304;
    QTest::newRow("older tag") << QByteArray("If-None-Match: \"Z/index.html\"\r\n") << 200;
    // Tags carry the path as well as the set, so the tag of one page does not confirm another page
    // of the same set.
    QTest::newRow("another page's tag")
        << QByteArray("If-None-Match: \"A/meet1/ring2.html\"\r\n") << 200;
    QTest::newRow("unquoted") << QByteArray("If-None-Match: A/index.html\r\n") << 200;
}

void TestWebServer::matchingTagGivesNotModified() {
    QFETCH(QByteArray, header);
    QFETCH(int, status);
    const quint16 port = startServer();
    RawClient client(port);
    QVERIFY(client.send(get("/index.html", "GET", header)));
    // The client takes a 304 as complete at its blank line. The wait gives a body sent by mistake
    // the time to arrive and be caught below.
    QTest::qWait(200);
    const Answer answer = parse(client.receive());
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.value("ETag"), QByteArray("\"A/index.html\""));
    if (status == 304) {
        QCOMPARE(answer.headers.size(), 1); // the tag only
        QCOMPARE(answer.body, QByteArray());
    } else {
        QCOMPARE(answer.body, pageSet("A")->pages.value("/index.html").body);
    }
}

// The board's own address type against Qt Network's, which the tests' clients use.
void TestWebServer::addressesReadAndWrittenAsQtNetworkDoes_data() {
    // The table holds only texts, good and bad ones mixed. What is expected comes from
    // QHostAddress at run time, so both types must agree on which texts are no address at all.
    QTest::addColumn<QString>("text");
    for (const char* text :
         {"127.0.0.1", "127.8.9.10", "192.168.1.20", "0.0.0.0", "255.255.255.255", "::1", "::",
          "fd00::2", "fe80::fc00:ff:fe00:1", "FE80::1%1", "::ffff:10.0.0.1", "::ffff:127.0.0.1",
          "2001:db8::1:0:0:1", "300.1.1.1", "::1::", "", "abc", "fe80::1%", "1.2.3.4%1"})
        QTest::newRow(text) << QString(text);
}

void TestWebServer::addressesReadAndWrittenAsQtNetworkDoes() {
    QFETCH(QString, text);
    const HostAddress ours = HostAddress::fromString(text);
    const QHostAddress qt(text);
    QCOMPARE(ours.isNull(), qt.isNull());
    QCOMPARE(ours.toString(), qt.toString());
    QCOMPARE(ours.isIPv6(), qt.protocol() == QAbstractSocket::IPv6Protocol);
    QCOMPARE(ours.isLoopback(), qt.isLoopback());
    if (ours.isNull())
        return;
    // Round trip through the kernel's form of an address. sockaddr_storage has room for either
    // family, and the returned length must be that of the family actually written.
    sockaddr_storage storage{};
    const socklen_t length = ours.toSocketAddress(8080, &storage);
    QCOMPARE(int(length), int(ours.isIPv6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)));
    QCOMPARE(HostAddress::fromSocketAddress(reinterpret_cast<sockaddr*>(&storage)), ours);
    // The port sits at the same place in sockaddr_in and sockaddr_in6, so this read is right for
    // both. It is stored in network byte order, hence ntohs.
    QCOMPARE(ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port), quint16(8080));
}

void TestWebServer::servesOnAnIPv6Address() {
    QTcpServer probe;
    // Listening on ::1 first tells a computer without IPv6, where the test is skipped, from a
    // server that fails to start. QTcpSocket is used below because RawClient makes IPv4 sockets
    // only.
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        QSKIP("this computer has no IPv6 loopback");
    probe.close();
    m_server->publish(pageSet("A"));
    QCOMPARE(m_server->start(0, {HostAddress::fromString("::1")}), QString());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHostIPv6, m_server->port());
    QVERIFY(client.waitForConnected(3000));
    client.write(get("/index.html"));
    QByteArray answer;
    // Stops once the head is in, as only the status line is checked; the page may still be on its
    // way.
    while (!answer.contains("\r\n\r\n") && client.waitForReadyRead(3000))
        answer += client.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    // Not on IPv4 as well: only the address asked for listens.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(!other.waitForConnected(1000));
}

void TestWebServer::answersUnavailableBeforeAnyPublish() {
    // Starts the server directly, because startServer would publish a set first. The second half
    // shows that publishing to a running server takes effect without a restart.
    QCOMPARE(m_server->start(0, {HostAddress::localHost()}), QString());
    QCOMPARE(ask(m_server->port(), get("/index.html")).status, 503);
    m_server->publish(pageSet("A"));
    QCOMPARE(ask(m_server->port(), get("/index.html")).status, 200);
}

void TestWebServer::unreadableRequestIsClosedUnanswered() {
    const quint16 port = startServer(quickLimits());
    // Three request lines that cannot be read: no target or version, a control character in the
    // version, and no version at all. They get no answer, unlike a readable line with an
    // unsupported version such as HTTP/9.9, which gets 505 in answersAsBrowsersExpect.
    for (const QByteArray& line :
         {QByteArray("GARBAGE\r\n\r\n"), QByteArray("GET /index.html HTTP/9\x01\r\n\r\n"),
          QByteArray("GET /index.html\r\nHost: x\r\n\r\n")}) {
        RawClient client(port);
        QVERIFY(client.send(line));
        QVERIFY2(client.closedWithin(3000), line.constData());
        QCOMPARE(client.pending(), QByteArray());
    }
    // and the server goes on answering others
    QCOMPARE(ask(port, get("/index.html")).status, 200);
}

void TestWebServer::portInUseIsToldWithAFreePort() {
    QTcpServer other;
    // Holds a port for the length of the test, so the server's start on it must fail.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    const quint16 taken = other.serverPort();

    const QString error = m_server->start(taken, {HostAddress::localHost()});
    QVERIFY(!m_server->isRunning());
    const quint16 free = m_server->suggestedPort();
    QVERIFY(free != 0 && free != taken);
    QCOMPARE(error, QString("Port %1 is already in use by another program on this computer. "
                            "Port %2 is free: choose it and share again.")
                        .arg(taken)
                        .arg(free));

    m_server->publish(pageSet("A"));
    // The same server object starts after its failed attempt, on the port it suggested itself.
    QCOMPARE(m_server->start(free, {HostAddress::localHost()}), QString());
    QVERIFY(m_server->isRunning());
    QCOMPARE(m_server->port(), free);
    QCOMPARE(ask(free, get("/")).status, 200);
    m_server->stop();
    QVERIFY(!m_server->isRunning());
    // With no listener left the kernel refuses the handshake itself, so here connected() is the
    // right question.
    QVERIFY(!RawClient(free).connected());
}

void TestWebServer::secondBoardOnTheSamePortIsRefused_data() {
    QTest::addColumn<int>("firstThreads");
    QTest::addColumn<int>("secondThreads");
    QTest::newRow("both on two threads") << 2 << 2;
    QTest::newRow("the first on two, the second on one") << 2 << 1;
    QTest::newRow("the first on one, the second on two") << 1 << 2;
}

// Boards on several threads share their port between their threads: never with another
// board, which would take some of the phones to its own pages.
void TestWebServer::secondBoardOnTheSamePortIsRefused() {
    QFETCH(int, firstThreads);
    QFETCH(int, secondThreads);
    const quint16 port = startServer({}, 0, firstThreads);
    QVERIFY(port);
    ResultsServer second;
    second.setThreads(secondThreads);
    second.publish(pageSet("B"));
    const QString error = second.start(port, {HostAddress::localHost()});
    QVERIFY(!second.isRunning());
    QVERIFY2(error.startsWith(QString("Port %1 is already in use by another program").arg(port)),
             qPrintable(error));
    // When listeners share a port, the kernel picks one by a hash that includes the client's
    // address. A single phone could reach the first board by luck; sixteen addresses make it very
    // likely that a second listener would show.
    for (int i = 0; i < 16; ++i) {
        RawClient phone(port, ("127.0.4." + QByteArray::number(i + 1)).constData());
        phone.send(get("/index.html"));
        QCOMPARE(parse(phone.receive()).body,
                 QByteArray("<!DOCTYPE html><p>set A page /index.html</p>"));
    }
}

void TestWebServer::publishSwapsTheSetWhole() {
    const quint16 port = startServer({}, 20000);
    // The sets differ in letter and in size, so an answer mixing the tag or length of one with the
    // body of the other cannot pass.
    const QList<WebPages::PageSetPtr> sets = {pageSet("A", 20000), pageSet("B", 30000)};
    std::atomic<bool> done = false;
    // Swaps the sets from a second thread as fast as it can while the client below asks, so
    // publish runs in the middle of answers being made.
    std::thread publisher([&] {
        for (int i = 0; !done; ++i)
            m_server->publish(sets[i % 2]);
    });
    RawClient client(port);
    QSet<QByteArray> seen;
    for (int i = 0; i < 300; ++i) {
        client.send(get(i % 2 ? "/index.html" : "/meet1/standings.html"));
        const Answer answer = parse(client.receive());
        QCOMPARE(answer.status, 200);
        // The tag begins with a quote and then the set's letter: "A/index.html" with its quotes
        // gives A.
        const QByteArray set = answer.value("ETag").mid(1, 1);
        seen.insert(set);
        // Tag, length and body all come from the one set of that answer.
        const QString path = i % 2 ? "/index.html" : "/meet1/standings.html";
        QCOMPARE(answer.body, (set == "A" ? sets[0] : sets[1])->pages.value(path).body);
    }
    done = true;
    publisher.join();
    // Both sets must have been met in the 300 answers; otherwise no swap fell between them and the
    // test would have shown nothing.
    QCOMPARE(seen, (QSet<QByteArray>{"A", "B"}));
}

void TestWebServer::slowClientIsCut() {
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    const QByteArray request = get("/index.html");
    QElapsedTimer clock;
    clock.start();
    bool cut = false;
    // The request is 46 bytes, so at about 100 ms a byte it would take some 4.6 s. The limit is
    // 600 ms for the whole request: a deadline that began again with each byte would never cut
    // this client, and the bound of 2 s below would not be met.
    for (char c : request) {
        if (!client.send(QByteArray(1, c)) || client.closedWithin(100)) {
            cut = true;
            break;
        }
    }
    QVERIFY(cut);
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(client.pending(), QByteArray());
}

void TestWebServer::idleConnectionIsCutAfterItsAnswer() {
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    client.send(get("/index.html"));
    QCOMPARE(parse(client.receive()).status, 200);
    QElapsedTimer clock;
    clock.start();
    // Half the idle time of 800 ms, so the connection must still be there. The second request then
    // starts the idle time anew.
    QVERIFY(!client.closedWithin(400)); // kept for the next request a while
    client.send(get("/meet1/ring2.html"));
    QCOMPARE(parse(client.receive()).status, 200);
    clock.restart();
    QVERIFY(client.closedWithin(3000));
    // The clock starts when the answer has been read, a little after the server began to count, so
    // slightly less than 800 ms may be measured.
    QVERIFY(clock.elapsed() >= 700);
}

void TestWebServer::oversizedRequestIsClosedAtItsDeadline() {
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    QByteArray headers;
    // 40 lines of 514 or 515 bytes make about 20 kB. Their number is well within the 100 fields
    // that are accepted, so it is the size of the head that keeps this request from being
    // answered.
    for (int i = 0; i < 40; ++i)
        headers += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(500, 'f') + "\r\n";
    client.send(get("/index.html", "GET", headers));
    QVERIFY(client.closedWithin(3000));
    QCOMPARE(client.pending(), QByteArray());
}

void TestWebServer::hugeBodyIsNotHeld() {
    if (!residentSizeTells)
        QSKIP("AddressSanitizer's quarantine holds freed memory resident");
    ConnectionLimits limits = quickLimits();
    limits.requestMs = 1500;
    const quint16 port = startServer(limits);
    // One ordinary request first, so that memory taken on first use is already in the baseline.
    QCOMPARE(ask(port, get("/index.html")).status, 200);
    const qint64 before = residentKb();

    // Ten posts of 100 MB each, sent as fast as the server takes them.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 10; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        clients.back()->send("POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: "
                             "100000000\r\n\r\n");
    }
    const QByteArray chunk(64 * 1024, 'b');
    QElapsedTimer clock;
    clock.start();
    qint64 peak = before;
    int open = int(clients.size());
    while (open > 0 && clock.elapsed() < 5000) {
        // Counted afresh in each round; the loop ends when no client could pass on a chunk any
        // more.
        open = 0;
        for (auto& client : clients)
            if (client->connected() && client->send(chunk, 20))
                ++open;
        peak = std::max(peak, residentKb());
    }
    QCOMPARE(open, 0); // every post cut at its deadline
    // A growth of 8 MB is allowed against the 1 GB that the ten posts announce.
    QVERIFY2(peak - before < 8 * 1024, qPrintable(QString("grew by %1 kB").arg(peak - before)));
    QCOMPARE(ask(port, get("/index.html")).status, 200);
}

void TestWebServer::clientThatNeverReadsIsAborted() {
    if (!residentSizeTells)
        QSKIP("AddressSanitizer's quarantine holds freed memory resident");
    ConnectionLimits limits = quickLimits();
    limits.idleMs = 5000; // the unsent limit, not the idle time, must cut it
    const quint16 port = startServer(limits, 200 * 1024);
    QCOMPARE(ask(port, get("/index.html")).status, 200);
    const qint64 before = residentKb();

    RawClient client(port);
    client.setReceiveBuffer(4096);
    QElapsedTimer clock;
    clock.start();
    qint64 peak = before;
    bool aborted = false;
    // 200 KB answers asked for again and again, and never read.
    for (int i = 0; i < 400 && !aborted; ++i) {
        aborted = !client.send(get("/index.html"), 200);
        peak = std::max(peak, residentKb());
        QThread::msleep(5);
    }
    // The cut shows either as a send that fails or, if the requests were still accepted, as an end
    // found when reading.
    QVERIFY(aborted || client.closedWithin(2000));
    // Under the 5 s of idle time set above, so the cut cannot have come from idling.
    QVERIFY2(clock.elapsed() < 4000, QByteArray::number(clock.elapsed()).constData());
    QVERIFY2(peak - before < 8 * 1024, qPrintable(QString("grew by %1 kB").arg(peak - before)));
    QCOMPARE(ask(port, get("/index.html")).status, 200);
}

void TestWebServer::connectionsPastTheCapsAreRefused() {
    ConnectionLimits limits;
    limits.maxPerAddress = 3;
    limits.maxConnections = 5;
    const quint16 port = startServer(limits);
    // Three from one address and two from another fill the server.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawClient>(port, "127.0.0.1"));
    held.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
    held.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
    // A fourth from the first address is refused, and so is a sixth from a third address
    // while every place is held by a client that has only just connected.
    RawClient fourth(port, "127.0.0.1");
    RawClient sixth(port, "127.0.0.3");
    // A refused connection is held a moment before it is reset, hence the long wait. The sixth was
    // opened right after, so its end should be there by the time this one's is.
    QVERIFY(fourth.closedWithin(1500));
    QVERIFY(sixth.closedWithin(10));
    QCOMPARE(fourth.pending(), QByteArray());
    for (auto& client : held)
        QVERIFY(!client->ended());
    // Once they have sat without a request a while, a newcomer takes the place of the oldest
    // from the address holding the most.
    QTest::qWait(ConnectionRegister::openerGraceMs + 100);
    RawClient seventh(port, "127.0.0.3");
    seventh.send(get("/index.html"));
    QCOMPARE(parse(seventh.receive()).status, 200);
    // The first address holds three places and the second two, so the one to go is the oldest of
    // the first address.
    QVERIFY(held[0]->closedWithin(1000));
    for (std::size_t i = 1; i < held.size(); ++i)
        QVERIFY(!held[i]->ended());
    held[4]->send(get("/index.html"));
    QCOMPARE(parse(held[4]->receive()).status, 200);
    // Stopping ends every connection still open.
    m_server->stop();
    QVERIFY(seventh.closedWithin(1000));
    for (std::size_t i = 1; i < held.size(); ++i)
        QVERIFY(held[i]->closedWithin(1000));
}

namespace {

// The n-th address of a crowd, each phone from one of its own (127.1.x.y).
QByteArray crowdAddress(int n) {
    return "127.1." + QByteArray::number(n / 250) + "." + QByteArray::number(1 + n % 250);
}

// A phone's browser: asks on the connection it keeps, and on a new one when the server has
// closed that one in between, as a browser does unnoticed.
Answer poll(std::unique_ptr<RawClient>& phone, quint16 port, const QByteArray& from) {
    // ended() takes the connection's last bytes and its end without waiting. Skipping this check
    // would send the request into a closed connection and count the phone as unanswered.
    if (!phone || phone->ended())
        phone = std::make_unique<RawClient>(port, from.constData());
    phone->send(get("/index.html"));
    return parse(phone->receive());
}

} // namespace

namespace {

// The threads of this process with the name, as the kernel lists them.
int threadsNamed(const QByteArray& name) {
    int count = 0;
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread may be gone between the listing and this open; it is then not counted. The
        // kernel keeps at most 15 characters of a thread's name, so a longer one would never
        // compare equal.
        QFile comm("/proc/self/task/" + task + "/comm");
        count += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name;
    }
    return count;
}

} // namespace

void TestWebServer::capsHoldOverEveryServerThread_data() {
    QTest::addColumn<int>("perAddressCap");
    QTest::addColumn<int>("totalCap");
    QTest::addColumn<int>("addresses");
    QTest::addColumn<int>("fromEach"); // connections opened from each address
    QTest::addColumn<int>("kept");     // admitted over the whole board
    // Spread by the kernel over two threads, a cap counted per thread would let through
    // nearly twice as many.
    QTest::newRow("16 from one address past a cap of 4") << 4 << 4096 << 1 << 16 << 4;
    QTest::newRow("one from each of 16 addresses past 6 in all") << 16 << 6 << 16 << 1 << 6;
    // 24 connections are opened. Three for each of the four addresses would allow 12, so here the
    // total of 8 decides, while no address may go past 3.
    QTest::newRow("6 from each of 4 addresses past 3 each and 8 in all") << 3 << 8 << 4 << 6 << 8;
}

void TestWebServer::capsHoldOverEveryServerThread() {
    QFETCH(int, perAddressCap);
    QFETCH(int, totalCap);
    QFETCH(int, addresses);
    QFETCH(int, fromEach);
    QFETCH(int, kept);
    ConnectionLimits limits;
    limits.maxPerAddress = perAddressCap;
    limits.maxConnections = totalCap;
    const quint16 port = startServer(limits, 0, 2);
    QVERIFY(port);
    struct Held {
        std::unique_ptr<RawClient> client;
        int address;
    };
    std::vector<Held> held;
    // Goes round the addresses, one connection from each at a time, so that the total is not used
    // up by the first address alone.
    for (int k = 0; k < fromEach; ++k)
        for (int a = 0; a < addresses; ++a)
            held.push_back({std::make_unique<RawClient>(
                                port, ("127.0.3." + QByteArray::number(a + 1)).constData()),
                            a});
    // The refused are reset once held a moment; the admitted wait for their first request.
    QTest::qWait(1500);
    int admitted = 0;
    std::vector<int> perAddress(std::size_t(addresses), 0);
    for (Held& h : held) {
        // ended() must be asked first: it does the reading from which end() and pending() then
        // tell how the connection finished.
        if (h.client->ended()) {
            QCOMPARE(h.client->end(), RawClient::End::Reset);
            QCOMPARE(h.client->pending(), QByteArray());
            continue;
        }
        ++admitted;
        ++perAddress[std::size_t(h.address)];
        h.client->send(get("/index.html"));
        QCOMPARE(parse(h.client->receive()).status, 200);
    }
    QCOMPARE(admitted, kept);
    for (int count : perAddress)
        QVERIFY2(count <= perAddressCap, QByteArray::number(count).constData());
}

void TestWebServer::everyPageAnsweredFromEitherThread() {
    const quint16 port = startServer({}, 0, 2);
    QVERIFY(port);
    QCOMPARE(threadsNamed("ResultsServer"), 2);
    const QByteArrayList paths = {"/index.html", "/meet1/standings.html", "/meet1/ring2.html"};
    // Phones from addresses of their own, each keeping its connection: the kernel spreads
    // them over both threads.
    std::vector<std::unique_ptr<RawClient>> phones;
    // With 64 addresses it is as good as certain that the kernel's hash gives both threads some of
    // the connections, which the counts below require.
    for (int i = 0; i < 64; ++i)
        phones.push_back(std::make_unique<RawClient>(port, crowdAddress(i).constData()));
    // Asks for the three pages on each kept connection and counts the exact answers, so a full
    // result is 64 * 3 = 192. The bodies can be compared whole because the set has no filler.
    const auto everyPageFrom = [&](const QByteArray& set) {
        int right = 0;
        for (auto& phone : phones)
            for (const QByteArray& path : paths) {
                phone->send(get(path));
                const Answer answer = parse(phone->receive());
                right += answer.status == 200 &&
                         answer.body == "<!DOCTYPE html><p>set " + set + " page " + path + "</p>";
            }
        return right;
    };
    QCOMPARE(everyPageFrom("A"), 64 * 3);
    const QList<qint64> taken = m_server->takenByThread();
    QCOMPARE(taken.size(), 2);
    QVERIFY2(taken[0] > 0 && taken[1] > 0,
             qPrintable(QString("%1 and %2 connections").arg(taken[0]).arg(taken[1])));
    // The sum shows that a connection is counted by one thread only, and that the 64 phones opened
    // no others.
    QCOMPARE(taken[0] + taken[1], 64);
    // A set published reaches both threads: each kept connection is answered from it.
    m_server->publish(pageSet("B"));
    QCOMPARE(everyPageFrom("B"), 64 * 3);
    // Stopping ends every connection on either thread and joins both threads.
    m_server->stop();
    QVERIFY(!m_server->isRunning());
    for (auto& phone : phones)
        QVERIFY(phone->closedWithin(1000));
    // (Qt detaches its threads: the kernel lists one a moment past the end of its run)
    QTRY_COMPARE_WITH_TIMEOUT(threadsNamed("ResultsServer"), 0, 1000);
    QVERIFY(!RawClient(port).connected());
}

void TestWebServer::crowdKeepingConnectionsIsEveryOneAnswered_data() {
    QTest::addColumn<int>("phones");
    QTest::addColumn<int>("cap"); // 0: the default limits
    QTest::newRow("1,000 phones, the default limits") << 1000 << 0;
    QTest::newRow("300 phones past a cap of 100") << 300 << 100;
}

void TestWebServer::crowdKeepingConnectionsIsEveryOneAnswered() {
    QFETCH(int, phones);
    QFETCH(int, cap);
    ConnectionLimits limits;
    if (cap)
        limits.maxConnections = cap;
    const quint16 port = startServer(limits);
    QVERIFY(port);
    // Starts with empty pointers; poll() opens a connection the first time a phone asks, and again
    // when the server has ended the old one.
    std::vector<std::unique_ptr<RawClient>> crowd(static_cast<std::size_t>(phones));
    // Every phone opens the board and keeps its connection; then all of them look again.
    for (int round = 0; round < 2; ++round) {
        int answered = 0;
        for (int i = 0; i < phones; ++i)
            answered += poll(crowd[std::size_t(i)], port, crowdAddress(i)).status == 200;
        QCOMPARE(answered, phones);
    }
    int kept = 0;
    for (auto& phone : crowd)
        kept += !phone->ended();
    // With 300 phones and 100 places the earlier connections have to give way to later ones, yet
    // each phone was answered in both rounds. At the end exactly 100 are left, so the server gives
    // up no more places than it needs.
    QCOMPARE(kept, cap ? cap : phones);
}

void TestWebServer::unfinishedRequestsFromManyAddressesGiveWay() {
    ConnectionLimits limits;
    limits.maxConnections = 64;
    limits.firstRequestMs = 1500;
    const quint16 port = startServer(limits);
    // 32 addresses x 4 connections, each sending the start of a request and no more: twice
    // the places there are.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int a = 0; a < 32; ++a)
        for (int k = 0; k < 4; ++k) {
            held.push_back(std::make_unique<RawClient>(port, crowdAddress(a).constData()));
            // Stops in the middle of a header line, so the request never becomes complete and only
            // a deadline or a newcomer can end it.
            held.back()->send("GET /index.html HTTP/1.1\r\nX-Wait: ");
        }
    // Past this grace a connection without a finished request may be displaced. Before it, a
    // newcomer to a full server would itself be refused.
    QTest::qWait(ConnectionRegister::openerGraceMs + 100);
    // Ordinary phones are answered all the same, each from an address of its own.
    for (int i = 0; i < 10; ++i) {
        // Numbers 100 to 109 lie outside the 32 addresses used above, so these phones hold no
        // places yet.
        RawClient phone(port, crowdAddress(100 + i).constData());
        phone.send(get("/index.html"));
        QCOMPARE(parse(phone.receive()).status, 200);
    }
    // The unfinished ones never got an answer, and none is left past its first deadline.
    QTest::qWait(limits.firstRequestMs + 600);
    int left = 0;
    for (auto& client : held) {
        left += !client->ended();
        QCOMPARE(client->pending(), QByteArray());
    }
    QCOMPARE(left, 0);
}

void TestWebServer::refusalsPastTheAddressCapLeaveTheAdmittedAtTheirPace() {
    const quint16 port = startServer();
    RawClient admitted(port, "127.0.0.5");
    // Time in ms for 400 requests, one after the other on the same connection, or -1 as soon as
    // one is not answered with 200.
    auto pace = [&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 400; ++i) {
            admitted.send(get("/meet1/ring2.html"));
            if (parse(admitted.receive()).status != 200)
                return qint64(-1);
        }
        return clock.elapsed();
    };
    const qint64 alone = pace();
    QVERIFY(alone >= 0);

    // One address takes its 16 places, and opens more again and again as fast as it can.
    std::vector<std::unique_ptr<RawClient>> held;
    // Fills the address's places with connections that stay open, so that whatever the storm opens
    // from there is over the cap.
    for (int i = 0; i < ConnectionLimits().maxPerAddress; ++i)
        held.push_back(std::make_unique<RawClient>(port, "127.0.0.6"));
    std::atomic<bool> done = false;
    std::atomic<int> refused = 0, answered = 0;
    std::vector<std::thread> storm;
    for (int t = 0; t < 16; ++t)
        storm.emplace_back([&] {
            while (!done) {
                RawClient extra(port, "127.0.0.6");
                extra.send(get("/index.html"));
                const QByteArray got = extra.receive(2000);
                // Only a reset without a single byte counts as refused. Any other outcome, also no
                // end within the 2 s, goes to `answered`, which must stay 0.
                if (got.isEmpty() && extra.end() == RawClient::End::Reset)
                    ++refused;
                else
                    ++answered;
            }
        });
    const qint64 stormed = pace();
    QElapsedTimer clock;
    clock.start();
    // The refused are held a moment before their reset, so a quick pace() may finish before the
    // first are counted. This waits up to 3 s for one refusal per thread on average.
    while (refused < 16 && clock.elapsed() < 3000)
        QThread::msleep(20);
    done = true;
    for (auto& thread : storm)
        thread.join();
    QVERIFY(stormed >= 0);
    // Every one past the cap is reset unanswered.
    QVERIFY(refused >= 16);
    QCOMPARE(int(answered), 0);
    // The admitted client's pace: the same but for the machine's own share of the storm.
    QVERIFY2(stormed <= 3 * alone + 300,
             qPrintable(QString("%1 ms alone, %2 ms beside the refusals").arg(alone).arg(stormed)));
    for (auto& client : held)
        QVERIFY(!client->ended());
}

void TestWebServer::unsentInAllIsCappedAndTheCutAreReset() {
    ConnectionLimits limits;
    limits.maxUnsentBytes = 64 * 1024 * 1024; // one client alone is never cut here
    limits.maxUnsentTotal = 4 * 1024 * 1024;
    limits.idleMs = 20'000;
    // Eight clients asking for ten pages of 1 MB want 80 MB in all, against the 4 MB that may be
    // waiting.
    const quint16 port = startServer(limits, 1024 * 1024);
    // Eight clients from addresses of their own each ask for 10 MB and read nothing.
    QByteArray tenPages;
    for (int i = 0; i < 10; ++i)
        tenPages += get("/index.html");
    const int orphansBefore = orphanedSockets();
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 8; ++i) {
        stalled.push_back(std::make_unique<RawClient>(port, crowdAddress(i).constData(), 4096));
        QVERIFY(stalled.back()->send(tenPages));
    }
    QElapsedTimer clock;
    clock.start();
    int cut = 0, reset = 0;
    while (clock.elapsed() < 5000 && cut < 4) {
        QTest::qWait(100);
        // Counted from the start in each pass, since a client found ended stays ended. end() is
        // asked first to spare a read on those already known.
        cut = reset = 0;
        for (auto& client : stalled)
            if (client->end() != RawClient::End::Open || client->ended()) {
                ++cut;
                reset += client->end() == RawClient::End::Reset;
            }
    }
    // Cut long before their idle time, by a reset: no queue is left to the kernel to send.
    QVERIFY2(cut >= 4, QByteArray::number(cut).constData());
    QCOMPARE(reset, cut);
    // The figure covers the whole computer, so only the change is used, and it need only be
    // smaller than the number cut. Where it cannot be read both calls give -1 and the difference
    // is 0.
    const int orphans = orphanedSockets() - orphansBefore;
    QVERIFY2(orphans < cut, qPrintable(QString("%1 sockets left to the kernel").arg(orphans)));
    // A phone that reads is answered beside them.
    QCOMPARE(ask(port, get("/meet1/standings.html")).status, 200);
}

void TestWebServer::answersAsBrowsersExpect_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("version"); // of the answer's status line
    QTest::addColumn<bool>("closes");        // the server ends the connection after it

    auto fields = [](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += "X-Field-" + QByteArray::number(i) + ": " + QByteArray::number(i) + "\r\n";
        return out;
    };
    const QByteArray plain = get("/index.html");
    QTest::newRow("HTTP/1.1 keeps the connection")
        << plain << 200 << QByteArray("HTTP/1.1") << false;
    QTest::newRow("Connection: close") << get("/index.html", "GET", "Connection: close\r\n") << 200
                                       << QByteArray("HTTP/1.1") << true;
    // The header is a list in which case does not matter; a "close" anywhere in it wins over
    // "keep-alive".
    QTest::newRow("Connection: keep-alive, close")
        << get("/index.html", "GET", "Connection: keep-alive, Close\r\n") << 200
        << QByteArray("HTTP/1.1") << true;
    QTest::newRow("HTTP/1.0") << QByteArray("GET /index.html HTTP/1.0\r\n\r\n") << 200
                              << QByteArray("HTTP/1.0") << true;
    QTest::newRow("HTTP/1.0 not found") << QByteArray("GET /nothing.html HTTP/1.0\r\n\r\n") << 404
                                        << QByteArray("HTTP/1.0") << true;
    // A version the server does not speak is answered in its own, so the status line says
    // HTTP/1.1, and the connection ends.
    QTest::newRow("HTTP/2.0") << QByteArray("GET /index.html HTTP/2.0\r\nHost: x\r\n\r\n") << 505
                              << QByteArray("HTTP/1.1") << true;
    QTest::newRow("HTTP/9.9") << QByteArray("GET /index.html HTTP/9.9\r\nHost: x\r\n\r\n") << 505
                              << QByteArray("HTTP/1.1") << true;
    QTest::newRow("HTTPXXXX") << QByteArray("GET /index.html HTTPXXXX\r\nHost: x\r\n\r\n") << 505
                              << QByteArray("HTTP/1.1") << true;
    // "/index.html?" is 12 bytes long, so the letters bring the target to exactly 2,048, the
    // longest that is accepted.
    QTest::newRow("target of 2,048 bytes with a query")
        << get("/index.html?" + QByteArray(2048 - 12, 'q')) << 200 << QByteArray("HTTP/1.1")
        << false;
    QTest::newRow("target of 2,049 bytes with a query")
        << get("/index.html?" + QByteArray(2049 - 12, 'q')) << 414 << QByteArray("HTTP/1.1")
        << false;
    // Each %71 stands for one q: decoded the target would have 1,012 bytes and pass. The 414 shows
    // that the limit counts the bytes as they were sent, here 3,012.
    QTest::newRow("3,000 bytes of %71") << get("/index.html?" + QByteArray("%71").repeated(1000))
                                        << 414 << QByteArray("HTTP/1.1") << false;
    // get() adds the Host line, so 99 fields make 100, the most accepted, and the next row's 100
    // make 101.
    QTest::newRow("100 header fields")
        << get("/index.html", "GET", fields(99)) << 200 << QByteArray("HTTP/1.1") << false;
    QTest::newRow("101 header fields")
        << get("/index.html", "GET", fields(100)) << 431 << QByteArray("HTTP/1.1") << true;
    QTest::newRow("a header line without a colon")
        << get("/index.html", "GET", "Broken line\r\n") << 400 << QByteArray("HTTP/1.1") << true;
}

void TestWebServer::answersAsBrowsersExpect() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, version);
    QFETCH(bool, closes);
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    QVERIFY(client.send(request));
    const QByteArray raw = client.receive();
    const Answer answer = parse(raw);
    QCOMPARE(answer.status, status);
    // The first 8 characters are the version, as in "HTTP/1.1".
    QCOMPARE(raw.left(8), version);
    QCOMPARE(answer.value("Content-Length").toLongLong(), answer.body.size());
    QCOMPARE(answer.value("Connection"), closes ? QByteArray("close") : QByteArray());
    // The end comes right after the answer, not at the idle deadline.
    if (closes)
        QVERIFY(client.closedWithin(300));
    else
        QVERIFY(!client.closedWithin(300));
}

void TestWebServer::halfClosedClientIsAnswered() {
    const quint16 port = startServer();
    RawClient client(port);
    QVERIFY(client.send(get("/meet1/standings.html") + get("/index.html", "HEAD")));
    // Sent right behind two requests, so the server meets the end of the input while it still owes
    // both answers.
    client.shutdownSending();
    QVERIFY(client.closedWithin(2000));
    const QByteArray raw = client.pending();
    // Both answers are in the buffer, so this body runs on into the second answer. Where the first
    // page ends is known from the page itself.
    const Answer first = parse(raw);
    QCOMPARE(first.status, 200);
    const QByteArray page = pageSet("A")->pages.value("/meet1/standings.html").body;
    QVERIFY(first.body.startsWith(page));
    // The HEAD asked after it is answered too, before the end.
    const Answer second = parse(first.body.mid(page.size()));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.value("ETag"), QByteArray("\"A/index.html\""));
    // An orderly end, not a reset, which could have thrown away answers still under way.
    QCOMPARE(client.end(), RawClient::End::Closed);
}

void TestWebServer::pipelinedLargePagesReachAReadingClient() {
    // Thirty asks for a page of 400 kB at once: 12 MB, far past what one client may have
    // waiting, read at a steady pace.
    const quint16 port = startServer({}, 400 * 1024);
    const QByteArray page = pageSet("A", 400 * 1024)->pages.value("/index.html").body;
    RawClient client(port, "127.0.0.1", 64 * 1024);
    QByteArray asks;
    for (int i = 0; i < 30; ++i)
        asks += get("/index.html");
    QVERIFY(client.send(asks));
    // Measures one whole answer, head and page, through a second client. The thirty answers have
    // the same length, so the total to read and the start of each are multiples of it.
    const qsizetype answerBytes = [&] {
        RawClient one(port, "127.0.0.2");
        one.send(get("/index.html"));
        return one.receive().size();
    }();
    QElapsedTimer clock;
    clock.start();
    qsizetype got = 0;
    // Takes at most 32 KB at a time into a receive buffer asked to be 64 KB, so the server has to
    // hold back and go on sending as room appears.
    while (clock.elapsed() < 20'000 && client.end() == RawClient::End::Open &&
           got < 30 * answerBytes) {
        got += client.readUpTo(32 * 1024, 50);
        QThread::msleep(1);
    }
    // Still open: a client that keeps reading is not cut, although it asked for far more than may
    // be waiting for one client.
    QCOMPARE(client.end(), RawClient::End::Open);
    // Thirty whole answers, one after the other, each with the page whole.
    const QByteArray all = client.pending();
    QCOMPARE(all.size(), 30 * answerBytes);
    for (int i = 0; i < 30; ++i) {
        const QByteArrayView one = QByteArrayView(all).sliced(i * answerBytes, answerBytes);
        QVERIFY(one.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(one.endsWith(page));
    }
}

void TestWebServer::gzipIsSentWhenAccepted() {
    const quint16 port = startServer({}, 20000);
    const QByteArray page = pageSet("A", 20000)->pages.value("/index.html").body;
    const Answer packed =
        ask(port, get("/index.html", "GET", "Accept-Encoding: gzip, deflate, br\r\n"));
    QCOMPARE(packed.status, 200);
    QCOMPARE(packed.value("Content-Encoding"), QByteArray("gzip"));
    QCOMPARE(packed.value("Vary"), QByteArray("Accept-Encoding"));
    QVERIFY(packed.body.size() < page.size() / 10);
    // Unpacked it is the page itself (qUncompress reads zlib: the gzip wrapper is swapped).
    QCOMPARE(packed.body.left(2), QByteArray("\x1f\x8b"));
    // The expected bytes are made by the same function from the plain page, so this relies on gzip
    // giving equal output for equal input.
    QCOMPARE(PageAnswer::gzip(page), packed.body);
    // Its own tag answers 304 in gzip; a client that refuses gzip gets the page as it is.
    const QByteArray tag = packed.value("ETag");
    // The packed and the plain form need different tags; with a shared one a cache could take the
    // one for the other.
    QVERIFY(tag != "\"A/index.html\"");
    const Answer again = ask(
        port, get("/index.html", "GET", "Accept-Encoding: gzip\r\nIf-None-Match: " + tag + "\r\n"));
    QCOMPARE(again.status, 304);
    QCOMPARE(again.value("ETag"), tag);
    // A q of 0 means not acceptable, so naming gzip this way must not count as asking for it.
    const Answer refused = ask(port, get("/index.html", "GET", "Accept-Encoding: gzip;q=0\r\n"));
    QCOMPARE(refused.value("Content-Encoding"), QByteArray());
    QCOMPARE(refused.body, page);
    const Answer head = ask(port, get("/index.html", "HEAD", "Accept-Encoding: gzip\r\n"), true);
    // A HEAD tells the length of what a GET with the same headers would send, here the packed
    // page.
    QCOMPARE(head.value("Content-Length").toLongLong(), packed.body.size());
    QCOMPARE(head.body, QByteArray());
}

namespace {

enum class Probe { PerAddress, InAll, FirstRequest, LaterRequest, Idle, UnsentOne, UnsentAll };

// How long the server keeps the connection, the client having done what is given.
qint64 msUntilCut(RawClient& client) {
    QElapsedTimer clock;
    clock.start();
    // The end is looked for every 20 ms, well within the 600 ms of tolerance. A connection that is
    // never cut gives about 30,000, far from the longest time expected, 15,000.
    while (clock.elapsed() < 30'000 && !client.ended())
        QThread::msleep(20);
    return clock.elapsed();
}

// A quarter of a MB, the step in which the two tests of unsent bytes can tell amounts apart.
constexpr int probePage = 256 * 1024;

// Clients from addresses of their own, each asking for the page `pages` times and reading
// nothing; returns whether each is still connected after the server's sweeps.
std::vector<bool> keptWaiting(quint16 port, const std::vector<int>& pages, int firstAddress) {
    // The clients have to stay open until the last has been checked: closing one would free what
    // waits for it and make room for the others. They close on return.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        clients.push_back(std::make_unique<RawClient>(
            port, crowdAddress(firstAddress + int(i)).constData(), 4096));
        clients.back()->send(get("/index.html").repeated(pages[i]));
    }
    QThread::msleep(3000); // past the time a client with too much waiting may read nothing
    std::vector<bool> kept;
    for (auto& client : clients)
        kept.push_back(!client->ended());
    return kept;
}

} // namespace

void TestWebServer::defaultLimitsHold_data() {
    QTest::addColumn<int>("probe");
    QTest::addColumn<qint64>("expected");
    // 0 for the two counts, which must be exact; for the times it is in ms and for the unsent
    // amounts in bytes.
    QTest::addColumn<qint64>("tolerance");
    QTest::newRow("16 connections from one address")
        << int(Probe::PerAddress) << qint64(16) << qint64(0);
    QTest::newRow("4,096 connections in all") << int(Probe::InAll) << qint64(4096) << qint64(0);
    QTest::newRow("3 s to send the first request")
        << int(Probe::FirstRequest) << qint64(3000) << qint64(600);
    QTest::newRow("10 s to finish a later request")
        << int(Probe::LaterRequest) << qint64(10'000) << qint64(600);
    QTest::newRow("15 s idle after an answer") << int(Probe::Idle) << qint64(15'000) << qint64(600);
    QTest::newRow("1 MB waiting for one client")
        << int(Probe::UnsentOne) << qint64(1024 * 1024) << qint64(200 * 1024);
    QTest::newRow("16 MB waiting in all")
        << int(Probe::UnsentAll) << qint64(16 * 1024 * 1024) << qint64(2 * 1024 * 1024);
}

// The limits a show runs with, as a client meets them: each measured from outside.
void TestWebServer::defaultLimitsHold() {
    QFETCH(int, probe);
    QFETCH(qint64, expected);
    QFETCH(qint64, tolerance);
    const quint16 port = startServer({}, probePage);
    QVERIFY(port);
    qint64 observed = -1;
    switch (Probe(probe)) {
    case Probe::PerAddress: {
        std::vector<std::unique_ptr<RawClient>> clients;
        // 24 is eight more than the cap, so a cap that was not kept would show as a higher count.
        for (int i = 0; i < 24; ++i)
            clients.push_back(std::make_unique<RawClient>(port, "127.0.0.7"));
        QTest::qWait(1200); // a refusal is reset after a moment
        observed = 0;
        for (auto& client : clients)
            observed += !client->ended();
        break;
    }
    case Probe::InAll: {
        // Each sends the start of a request, as fast as the connections open.
        std::vector<std::unique_ptr<RawClient>> clients;
        // 64 more than the cap. At 16 per address, the most one may hold, the 4,160 clients use
        // 260 addresses. Both ends are in this process, so it needs more than 8,000 descriptors
        // open at once.
        const int tried = int(expected) + 64;
        for (int i = 0; i < tried; ++i) {
            clients.push_back(std::make_unique<RawClient>(port, crowdAddress(i / 16).constData()));
            clients.back()->send("GET /index.html HTTP/1.1\r\n");
        }
        // Has to stay well below the 3 s for a first request: these clients never finish theirs,
        // and once their deadline passed the admitted would be missing from the count.
        QTest::qWait(1200); // a refusal is reset after a moment
        observed = 0;
        for (auto& client : clients)
            observed += !client->ended();
        break;
    }
    case Probe::FirstRequest: {
        RawClient client(port);
        client.send("GET /index.html HTTP/1.1\r\n");
        observed = msUntilCut(client);
        break;
    }
    case Probe::LaterRequest: {
        RawClient client(port);
        client.send(get("/index.html"));
        // The answer must be in before the next request starts, as the first request of a
        // connection has the shorter deadline of 3 s.
        QCOMPARE(parse(client.receive()).status, 200);
        client.send("GET /index.html HTTP/1.1\r\n");
        observed = msUntilCut(client);
        break;
    }
    case Probe::Idle: {
        RawClient client(port);
        client.send(get("/index.html"));
        QCOMPARE(parse(client.receive()).status, 200);
        observed = msUntilCut(client);
        break;
    }
    case Probe::UnsentOne: {
        // One client each asking 1 to 6 times: the cap lies between the most kept waiting
        // and the least cut.
        const std::vector<bool> kept = keptWaiting(port, {1, 2, 3, 4, 5, 6}, 0);
        int most = 0;
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                most = int(i) + 1;
        for (std::size_t i = std::size_t(most); i < kept.size(); ++i)
            QVERIFY(!kept[i]);
        // The cap is only known to lie between two steps, so the middle is taken. With 4 pages
        // kept and 5 cut this is 4.5 * 256 KB = 1,152 KB, 128 KB from the expected 1,024 and
        // within the tolerance of 200 KB. 3 kept and 4 cut would give 896 KB and pass as well.
        observed = qint64((most + 0.5) * probePage);
        break;
    }
    case Probe::UnsentAll: {
        // Thirty clients, each within its own cap: the clients holding the most are cut
        // until the rest fit.
        const std::vector<bool> kept = keptWaiting(port, std::vector<int>(30, 3), 0);
        // Thirty clients with three pages of 256 KB each want 22.5 MB, past the 16 MB in all,
        // while the 768 KB of one client stay below its own 1 MB.
        observed = 0;
        for (bool k : kept)
            observed += k ? 3 * probePage : 0;
        // Half a client's share, again to take the middle between what was kept and the next step.
        // With 21 kept, 15.75 MB become 16.125 MB.
        observed += 3 * probePage / 2;
        break;
    }
    }
    QVERIFY2(qAbs(observed - expected) <= tolerance,
             qPrintable(QString("observed %1, expected %2").arg(observed).arg(expected)));
}

// Needs an event loop for qWait and the Qt sockets but no windows, so it can run without a
// display.
QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_web_server.moc"
