#include "web/ResultsServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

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
    explicit RawClient(quint16 port, const char* from = "127.0.0.1") {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawClient() { close(); }
    RawClient(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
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
        while (sent < bytes.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::send(m_fd, bytes.constData() + sent, bytes.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN)
                    return false;
                if (n > 0)
                    sent += n;
            }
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
            if (answerComplete(headOnly))
                break;
            if (!readSome(50))
                break;
        }
        return take();
    }

    // Whether the server ends the connection within the time, reading whatever it sends.
    bool closedWithin(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs)
            if (!readSome(50))
                return true;
        return false;
    }
    QByteArray pending() const { return m_buffer; }

private:
    // False when the connection has ended.
    bool readSome(int waitMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return true;
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0)
            return n < 0 && errno == EAGAIN;
        m_buffer.append(chunk, n);
        return true;
    }
    bool answerComplete(bool headOnly) const {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        if (headOnly || m_buffer.startsWith("HTTP/1.1 304"))
            return true;
        static const QRegularExpression length("\r\nContent-Length: (\\d+)\r\n",
                                               QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(m_buffer.left(end + 2)));
        return match.hasMatch() && m_buffer.size() >= end + 4 + match.captured(1).toLongLong();
    }
    QByteArray take() {
        QByteArray all = m_buffer;
        m_buffer.clear();
        return all;
    }

    int m_fd = -1;
    bool m_connected = false;
    QByteArray m_buffer;
};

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

QByteArray get(const QByteArray& target, const QByteArray& method = "GET",
               const QByteArray& extra = {}) {
    return method + " " + target + " HTTP/1.1\r\nHost: board.test\r\n" + extra + "\r\n";
}

Answer ask(quint16 port, const QByteArray& request, bool headOnly = false) {
    RawClient client(port);
    client.send(request);
    return parse(client.receive(3000, headOnly));
}

// The program's resident memory in kB: the server runs inside this process.
qint64 residentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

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

ConnectionLimits quickLimits() {
    ConnectionLimits limits;
    limits.requestMs = 600;
    limits.idleMs = 800;
    return limits;
}

} // namespace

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
    void publishSwapsTheSetWhole();

    void slowClientIsCut();
    void idleConnectionIsCutAfterItsAnswer();
    void oversizedRequestIsClosedAtItsDeadline();
    void hugeBodyIsNotHeld();
    void clientThatNeverReadsIsAborted();
    void connectionsPastTheCapsAreRefused();

private:
    std::unique_ptr<ResultsServer> m_server;
    quint16 startServer(const ConnectionLimits& limits = {}, int bodyBytes = 0);
};

void TestWebServer::init() {
    m_server = std::make_unique<ResultsServer>();
}

void TestWebServer::cleanup() {
    m_server.reset();
}

quint16 TestWebServer::startServer(const ConnectionLimits& limits, int bodyBytes) {
    m_server->setLimits(limits);
    m_server->publish(pageSet("A", bodyBytes));
    const QString error = m_server->start(0, {QHostAddress::LocalHost});
    if (!error.isEmpty())
        qWarning() << error;
    return m_server->isRunning() ? m_server->port() : 0;
}

void TestWebServer::answersOnlyPlainPathsOfThePublishedSet_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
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
    QTest::newRow("a file of the computer") << get("/etc/passwd") << 404 << QByteArray();
    QTest::newRow("folder without page") << get("/meet1/") << 404 << QByteArray();
    QTest::newRow("post") << get("/index.html", "POST", "Content-Length: 2\r\n") + "ab" << 405
                          << QByteArray();
    QTest::newRow("put") << get("/index.html", "PUT", "Content-Length: 0\r\n") << 405
                         << QByteArray();
    QTest::newRow("delete") << get("/index.html", "DELETE") << 405 << QByteArray();
    QTest::newRow("options") << get("*", "OPTIONS") << 405 << QByteArray();
    QTest::newRow("target over 2 KB")
        << get("/index.html?" + QByteArray(2100, 'q')) << 414 << QByteArray();
    QTest::newRow("path over 2 KB") << get("/" + QByteArray(2100, 'p')) << 414 << QByteArray();
    QTest::newRow("dot dot") << get("/meet1/../index.html") << 400 << QByteArray();
    QTest::newRow("dot dot first") << get("/../etc/passwd") << 400 << QByteArray();
    QTest::newRow("dot") << get("/./index.html") << 400 << QByteArray();
    QTest::newRow("encoded dot dot") << get("/%2e%2e/etc/passwd") << 400 << QByteArray();
    QTest::newRow("encoded dot dot upper")
        << get("/meet1/%2E%2E/index.html") << 400 << QByteArray();
    QTest::newRow("half encoded dot dot") << get("/meet1/.%2e/index.html") << 400 << QByteArray();
    QTest::newRow("encoded slash") << get("/meet1%2Fstandings.html") << 400 << QByteArray();
    QTest::newRow("encoded slash lower") << get("/meet1%2fstandings.html") << 400 << QByteArray();
    QTest::newRow("backslash") << get("/meet1\\..\\index.html") << 400 << QByteArray();
    QTest::newRow("encoded backslash") << get("/meet1%5Cstandings.html") << 400 << QByteArray();
    QTest::newRow("encoded NUL") << get("/index.html%00.txt") << 400 << QByteArray();
    QTest::newRow("double slash") << get("//index.html") << 400 << QByteArray();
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
    QCOMPARE(answer.value("Content-Length").toLongLong(), answer.body.size());
    if (!body.isEmpty())
        QVERIFY2(answer.body.contains("set A " + body), answer.body.constData());
    else
        QVERIFY(!answer.body.contains("set A"));
    if (status == 405)
        QCOMPARE(answer.value("Allow"), QByteArray("GET, HEAD"));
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
    QTest::newRow("among others") << QByteArray(
                                         "If-None-Match: \"B/index.html\", W/\"A/index.html\"\r\n")
                                  << 304;
    QTest::newRow("any") << QByteArray("If-None-Match: *\r\n") << 304;
    QTest::newRow("older tag") << QByteArray("If-None-Match: \"Z/index.html\"\r\n") << 200;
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

void TestWebServer::answersUnavailableBeforeAnyPublish() {
    QCOMPARE(m_server->start(0, {QHostAddress::LocalHost}), QString());
    QCOMPARE(ask(m_server->port(), get("/index.html")).status, 503);
    m_server->publish(pageSet("A"));
    QCOMPARE(ask(m_server->port(), get("/index.html")).status, 200);
}

void TestWebServer::unreadableRequestIsClosedUnanswered() {
    const quint16 port = startServer(quickLimits());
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
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    const quint16 taken = other.serverPort();

    const QString error = m_server->start(taken, {QHostAddress::LocalHost});
    QVERIFY(!m_server->isRunning());
    const quint16 free = m_server->suggestedPort();
    QVERIFY(free != 0 && free != taken);
    QCOMPARE(error, QString("Port %1 is already in use by another program on this computer. "
                            "Port %2 is free: choose it and share again.")
                        .arg(taken)
                        .arg(free));

    m_server->publish(pageSet("A"));
    QCOMPARE(m_server->start(free, {QHostAddress::LocalHost}), QString());
    QVERIFY(m_server->isRunning());
    QCOMPARE(m_server->port(), free);
    QCOMPARE(ask(free, get("/")).status, 200);
    m_server->stop();
    QVERIFY(!m_server->isRunning());
    QVERIFY(!RawClient(free).connected());
}

void TestWebServer::publishSwapsTheSetWhole() {
    const quint16 port = startServer({}, 20000);
    const QList<WebPages::PageSetPtr> sets = {pageSet("A", 20000), pageSet("B", 30000)};
    std::atomic<bool> done = false;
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
        const QByteArray set = answer.value("ETag").mid(1, 1);
        seen.insert(set);
        // Tag, length and body all come from the one set of that answer.
        const QString path = i % 2 ? "/index.html" : "/meet1/standings.html";
        QCOMPARE(answer.body, (set == "A" ? sets[0] : sets[1])->pages.value(path).body);
    }
    done = true;
    publisher.join();
    QCOMPARE(seen, (QSet<QByteArray>{"A", "B"}));
}

void TestWebServer::slowClientIsCut() {
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    const QByteArray request = get("/index.html");
    QElapsedTimer clock;
    clock.start();
    bool cut = false;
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
    QVERIFY(!client.closedWithin(400)); // kept for the next request a while
    client.send(get("/meet1/ring2.html"));
    QCOMPARE(parse(client.receive()).status, 200);
    clock.restart();
    QVERIFY(client.closedWithin(3000));
    QVERIFY(clock.elapsed() >= 700);
}

void TestWebServer::oversizedRequestIsClosedAtItsDeadline() {
    const quint16 port = startServer(quickLimits());
    RawClient client(port);
    QByteArray headers;
    for (int i = 0; i < 40; ++i)
        headers += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(500, 'f') + "\r\n";
    client.send(get("/index.html", "GET", headers));
    QVERIFY(client.closedWithin(3000));
    QCOMPARE(client.pending(), QByteArray());
}

void TestWebServer::hugeBodyIsNotHeld() {
    ConnectionLimits limits = quickLimits();
    limits.requestMs = 1500;
    const quint16 port = startServer(limits);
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
        open = 0;
        for (auto& client : clients)
            if (client->connected() && client->send(chunk, 20))
                ++open;
        peak = std::max(peak, residentKb());
    }
    QCOMPARE(open, 0); // every post cut at its deadline
    QVERIFY2(peak - before < 8 * 1024, qPrintable(QString("grew by %1 kB").arg(peak - before)));
    QCOMPARE(ask(port, get("/index.html")).status, 200);
}

void TestWebServer::clientThatNeverReadsIsAborted() {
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
    QVERIFY(aborted || client.closedWithin(2000));
    QVERIFY2(clock.elapsed() < 4000, QByteArray::number(clock.elapsed()).constData());
    QVERIFY2(peak - before < 8 * 1024, qPrintable(QString("grew by %1 kB").arg(peak - before)));
    QCOMPARE(ask(port, get("/index.html")).status, 200);
}

void TestWebServer::connectionsPastTheCapsAreRefused() {
    ConnectionLimits limits;
    limits.maxPerAddress = 3;
    limits.maxConnections = 5;
    const quint16 port = startServer(limits);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawClient>(port, "127.0.0.1"));
    QTest::qWait(100);
    // A fourth from the same address is refused; the three held stay open.
    RawClient fourth(port, "127.0.0.1");
    QVERIFY(fourth.closedWithin(1000));
    for (auto& client : held)
        QVERIFY(!client->closedWithin(10));
    // Two from another address fill the server; a sixth from a third address is refused.
    held.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
    held.push_back(std::make_unique<RawClient>(port, "127.0.0.2"));
    QTest::qWait(100);
    RawClient sixth(port, "127.0.0.3");
    QVERIFY(sixth.closedWithin(1000));
    // The held connections are served, and a place freed is taken again.
    held[4]->send(get("/index.html"));
    QCOMPARE(parse(held[4]->receive()).status, 200);
    held[0]->close();
    QTest::qWait(300);
    RawClient again(port, "127.0.0.1");
    again.send(get("/index.html"));
    QCOMPARE(parse(again.receive()).status, 200);
    // Stopping ends every connection still open.
    m_server->stop();
    QVERIFY(again.closedWithin(1000));
    for (std::size_t i = 1; i < held.size(); ++i)
        QVERIFY(held[i]->closedWithin(1000));
}

QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_web_server.moc"
