// The live results board, with one server thread and with several, beside nginx with one
// worker and with as many, serving the same bytes, in one run and under the same conditions:
// the loads go to each of the four in turn, round after round, while
// the booth saves placings and the pages are made and published again in a tight loop the
// whole time. Loads: phones polling a page every 10 s with the tag they hold (300 and 1,000,
// each poll on a connection of its own or on the one the phone keeps) beside 50 clients
// opening pages as fast as they can, and 16 or 50 fast clients from one address. Then the
// attacks of a hostile laptop on the board alone, with the program's memory before, at peak
// and after each, and whether an ordinary phone is still answered. Prints requests per second,
// p50 and p99 of each, the CPU time of the server's threads or workers, the board's ratios to
// nginx with as many (the floor), the time of a placings save alone and under each server's
// load, and the longest call on the window thread.
//   bench_web_server [seconds per turn, 5] [rounds, 3] [port for nginx, 18080] [threads, 2]
//   bench_web_server serve [seconds, 60]: the boards and nginx with the pages, their ports
//       printed, for wrk or perf from outside (perf record -g -t <a thread ResultsServer>)
// nginx comes from Debian (apt-get install -y nginx); it runs as root's child on 127.0.0.1.
#include "BenchSession.h"

#include "booth/ClassPlacings.h"
#include "web/PageAnswer.h"
#include "web/ResultsPages.h"
#include "web/ResultsServer.h"
#include "web/ResultsSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// ---- The pages, from the program's own renderer; a page whose rows did not change keeps its
// bytes and tag from the rendering before ----

WebPages::PageSetPtr renderPages(ResultsPages::Rendered& last) {
    ResultsPages::Rendered next = ResultsPages::render(ResultsSite::currentOptions(), Db::main(),
                                                       last.ok() ? &last : nullptr);
    if (!next.ok()) {
        std::fprintf(stderr, "the pages could not be made: %s\n", qPrintable(next.error));
        return last.pages;
    }
    last = std::move(next);
    return last.pages;
}

// ---- The load: plain sockets on epoll, each client from an address of its own ----

struct Tally {
    std::vector<int> fastUs; // response times of the fast clients
    std::vector<int> pollUs; // of the pollers, connect included when a poll opens one
    long notModified = 0;
    long errors = 0;  // an answer other than 200 or 304, or a connection cut while asking
    long refused = 0; // a connection cut before its first answer
};

struct Shape {
    const char* name;
    int fast = 50;
    int pollers = 300;
    bool keep = false;       // a phone keeps its connection between polls
    bool oneAddress = false; // every fast client from the same address
};

struct Client {
    int fd = -1;
    bool poller = false;
    bool answeredHere = false; // an answer came on this connection
    sockaddr_in from{};
    Clock::time_point due;   // a poller's next poll
    Clock::time_point asked; // when the request went out (or the connect began)
    QByteArray in;
    QByteArray out;
    qsizetype sent = 0;
    QHash<QString, QByteArray> tags; // a poller's tag per page
    QString path;
    bool busy = false;
};

class Load {
public:
    Load(quint16 port, QStringList paths, Shape shape, int threads)
        : m_port(port), m_paths(std::move(paths)), m_shape(shape), m_threads(threads) {}

    Tally run(int seconds) {
        std::vector<std::thread> threads;
        std::vector<Tally> tallies(static_cast<std::size_t>(m_threads));
        m_stop = false;
        for (int t = 0; t < m_threads; ++t)
            threads.emplace_back([this, t, &tallies] { loop(t, tallies[std::size_t(t)]); });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        m_stop = true;
        for (auto& thread : threads)
            thread.join();
        Tally all;
        for (const Tally& t : tallies) {
            all.fastUs.insert(all.fastUs.end(), t.fastUs.begin(), t.fastUs.end());
            all.pollUs.insert(all.pollUs.end(), t.pollUs.begin(), t.pollUs.end());
            all.notModified += t.notModified;
            all.errors += t.errors;
            all.refused += t.refused;
        }
        return all;
    }

    std::atomic<bool> m_stop = false;

private:
    void loop(int thread, Tally& tally) {
        const int epoll = epoll_create1(0);
        std::vector<Client> clients;
        const int total = m_shape.fast + m_shape.pollers;
        for (int i = thread; i < total; i += m_threads) {
            Client c;
            c.poller = i >= m_shape.fast;
            c.from.sin_family = AF_INET;
            // Eight clients to an address, as if from phones of their own.
            const int a = c.poller || !m_shape.oneAddress ? i : 0;
            c.from.sin_addr.s_addr = htonl((127u << 24) | ((1 + a / 8) << 8) | (1 + a % 8));
            c.due = Clock::now() + std::chrono::milliseconds(c.poller ? (i * 10'000 / total) : 0);
            clients.push_back(c);
        }
        QRandomGenerator random(quint32(thread + 1));
        std::vector<epoll_event> events(256);
        while (!m_stop) {
            const auto now = Clock::now();
            for (std::size_t k = 0; k < clients.size(); ++k) {
                Client& c = clients[k];
                if (!c.busy && now >= c.due)
                    ask(epoll, c, int(k), random);
            }
            const int n = epoll_wait(epoll, events.data(), int(events.size()), 2);
            for (int e = 0; e < n; ++e) {
                Client& c = clients[events[std::size_t(e)].data.u32];
                if (c.fd < 0)
                    continue;
                if (events[std::size_t(e)].events & (EPOLLERR | EPOLLHUP))
                    fail(epoll, c, tally);
                else
                    progress(epoll, c, tally);
            }
        }
        for (Client& c : clients)
            if (c.fd >= 0)
                ::close(c.fd);
        ::close(epoll);
    }

    void connectClient(int epoll, Client& c, int index) {
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int one = 1;
        ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(c.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in from = c.from;
        from.sin_port = 0;
        ::bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLET;
        ev.data.u32 = quint32(index);
        epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &ev);
        c.answeredHere = false;
    }

    void ask(int epoll, Client& c, int index, QRandomGenerator& random) {
        // A phone keeps to its page; the fast clients open any.
        // at(), never operator[]: the client threads share the list, and a non-const index
        // detaches it from each of them at once.
        c.path = c.poller ? m_paths.at(index % m_paths.size())
                          : m_paths.at(random.bounded(int(m_paths.size())));
        c.out = "GET " + c.path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (c.poller && c.tags.contains(c.path))
            c.out += "If-None-Match: " + c.tags.value(c.path) + "\r\n";
        c.out += "\r\n";
        c.sent = 0;
        c.in.clear();
        c.busy = true;
        c.asked = Clock::now();
        if (c.fd < 0)
            connectClient(epoll, c, index);
        else
            sendRequest(c);
    }

    // False while the socket takes no more (still connecting, or its buffer full).
    bool sendRequest(Client& c) {
        while (c.sent < c.out.size()) {
            const ssize_t n =
                ::send(c.fd, c.out.constData() + c.sent, std::size_t(c.out.size() - c.sent),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0)
                return false;
            c.sent += n;
        }
        return true;
    }

    void progress(int epoll, Client& c, Tally& tally) {
        if (!c.busy)
            return drain(epoll, c);
        if (!sendRequest(c))
            return;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                c.in.append(chunk, n);
                continue;
            }
            if (n == 0)
                return fail(epoll, c, tally);
            break;
        }
        const qsizetype end = c.in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const int status = c.in.mid(9, 3).toInt();
        qint64 length = 0;
        QByteArray tag;
        for (const QByteArray& line : c.in.left(end).split('\n')) {
            const QByteArray lower = line.toLower();
            if (lower.startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
            else if (lower.startsWith("etag:"))
                tag = line.mid(5).trimmed();
        }
        if (status == 304)
            length = 0;
        if (c.in.size() < end + 4 + length)
            return;
        const int us = int(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - c.asked).count());
        if (status != 200 && status != 304)
            ++tally.errors;
        tally.notModified += status == 304;
        c.busy = false;
        c.answeredHere = true;
        if (c.poller) {
            tally.pollUs.push_back(us);
            if (!tag.isEmpty())
                c.tags.insert(c.path, tag);
            c.due = Clock::now() + std::chrono::seconds(10);
            if (!m_shape.keep) {
                epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
                ::close(c.fd);
                c.fd = -1;
            }
        } else {
            tally.fastUs.push_back(us);
            c.due = Clock::now();
        }
    }

    void drain(int epoll, Client& c) {
        char chunk[4096];
        if (::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT) == 0) {
            epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
            ::close(c.fd);
            c.fd = -1;
        }
    }

    void fail(int epoll, Client& c, Tally& tally) {
        const bool reused = c.answeredHere && c.in.isEmpty();
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        if (c.busy && reused) {
            // A kept connection closed as the request went out: a browser asks again on a
            // new one, unnoticed.
            c.busy = false;
            c.due = Clock::now();
            return;
        }
        if (c.busy)
            ++(c.answeredHere ? tally.errors : tally.refused);
        c.busy = false;
        // A refused fast client comes straight back, as wrk does.
        c.due = Clock::now() + std::chrono::milliseconds(c.poller ? 10'000 : 0);
    }

    quint16 m_port;
    const QStringList m_paths;
    Shape m_shape;
    int m_threads;
};

double percentile(std::vector<int> us, double p) {
    if (us.empty())
        return 0;
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, std::size_t(p * double(us.size())))] / 1000.0;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
    long polls = 0, errors = 0, refused = 0;
};

Figures figuresOf(const Tally& tally, int seconds) {
    std::vector<int> all = tally.fastUs;
    all.insert(all.end(), tally.pollUs.begin(), tally.pollUs.end());
    return {double(all.size()) / seconds, percentile(all, 0.5), percentile(all, 0.99),
            long(tally.pollUs.size()),    tally.errors,         tally.refused};
}

template <typename T> T medianOf(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

Figures medianFigures(const std::vector<Figures>& runs) {
    std::vector<double> rate, p50, p99;
    Figures out;
    for (const Figures& f : runs) {
        rate.push_back(f.perSecond);
        p50.push_back(f.p50);
        p99.push_back(f.p99);
        out.polls += f.polls;
        out.errors += f.errors;
        out.refused += f.refused;
    }
    out.perSecond = medianOf(rate);
    out.p50 = medianOf(p50);
    out.p99 = medianOf(p99);
    return out;
}

// The booth's save of class 15 in ring 1 at meet 2, the places turned by one each time so
// every save changes rows; the pages are made again after it, as the program does.
class Booth {
public:
    Booth() : m_loaded(ClassPlacings::load({.meet = 2, .ring = 1, .classNumber = 15})) {}

    double save() {
        ClassPlacings::Picks picks;
        const auto& eligible = m_loaded.offer.eligible;
        for (int i = 0; i < ClassPlacings::Places && i < eligible.size(); ++i)
            picks[i] = eligible[(i + m_turn) % eligible.size()].riderNumber;
        ++m_turn;
        QElapsedTimer clock;
        clock.start();
        if (!ClassPlacings::save({.meet = 2, .ring = 1, .classNumber = 15}, picks).ok)
            std::fprintf(stderr, "the placings could not be saved\n");
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    ClassPlacings::Loaded m_loaded;
    int m_turn = 0;
};

double ninetieth(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.9))];
}

quint16 freePort(quint16 from) {
    for (quint16 port = from; port < from + 100; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

bool waitForPort(quint16 port) {
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(30);
    }
    return false;
}

// nginx with its workers, serving the pages as files with the board's cache header.
bool writeSite(const QString& folder, const WebPages::PageSet& pages, quint16 port, int workers) {
    for (auto it = pages.pages.cbegin(); it != pages.pages.cend(); ++it) {
        const QString path = folder + "/site" + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it->body) != it->body.size())
            return false;
    }
    QFile conf(folder + "/nginx.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        QString("user root;\nworker_processes %3;\nworker_rlimit_nofile 16384;\ndaemon off;\n"
                "pid %1/nginx.pid;\nerror_log %1/error.log;\n"
                "events { worker_connections 8192; }\nhttp {\n"
                "  access_log off;\n  types { }\n  default_type \"text/html; charset=utf-8\";\n"
                "  sendfile on;\n  tcp_nopush on;\n  tcp_nodelay on;\n  keepalive_timeout 15s;\n"
                "  keepalive_requests 1000000;\n  client_body_temp_path %1/body;\n"
                "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                "  server {\n    listen 127.0.0.1:%2;\n    root %1/site;\n"
                "    index index.html;\n    add_header Cache-Control no-cache;\n  }\n}\n")
            .arg(folder)
            .arg(port)
            .arg(workers);
    return conf.write(text.toUtf8()) == text.toUtf8().size();
}

qint64 residentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The kernel's memory for TCP of the whole machine, in kB (its pages of socket buffers).
qint64 tcpKernelKb() {
    QFile stat("/proc/net/sockstat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("TCP:")) {
            const QByteArrayList words = line.simplified().split(' ');
            const qsizetype at = words.indexOf("mem");
            if (at >= 0)
                return words.value(at + 1).toLongLong() * 4;
        }
    return -1;
}

// ---- CPU time of the servers: the board's threads in this process, nginx's workers ----

// utime + stime of a /proc stat file, in seconds.
double cpuSecondsOf(const QString& statPath) {
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QByteArrayList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// The ids of this process's threads with the name.
QSet<QString> threadsNamed(const QByteArray& name) {
    QSet<QString> ids;
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ids.insert(task);
    }
    return ids;
}

// The processes whose parent is the one given (nginx's workers of its master).
QStringList childrenOf(qint64 parent) {
    QStringList children;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() == parent)
            children << pid;
    }
    return children;
}

// ---- The attacks: sockets on a thread of their own, bounded in count and time ----

int openFrom(quint32 address, quint16 port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBuffer)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return fd;
}

// Whether the socket was cut by the server (EOF or reset), reading whatever came.
bool cutOff(int fd, qint64 maxBytes = 1 << 30) {
    char chunk[4096];
    const ssize_t n =
        ::recv(fd, chunk, std::size_t(std::min<qint64>(maxBytes, sizeof chunk)), MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
}

// An ordinary phone's GET on a new connection from an address of its own: answered 200 within
// two seconds or not.
bool phoneAnswered(quint16 port, quint32 address) {
    QTcpSocket socket;
    socket.bind(QHostAddress(address));
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("GET /index.html HTTP/1.1\r\nHost: board\r\n\r\n");
    QElapsedTimer clock;
    clock.start();
    QByteArray in;
    while (clock.elapsed() < 2000 && !in.contains("\r\n\r\n"))
        if (socket.waitForReadyRead(100))
            in += socket.readAll();
    return in.startsWith("HTTP/1.1 200");
}

struct AttackOutcome {
    qint64 beforeKb = 0, peakKb = 0, afterKb = 0;
    qint64 kernelBeforeKb = 0, kernelPeakKb = 0, kernelAfterKb = 0;
    int phones = 0, answered = 0;
};

// Runs the attack on a thread for its time while a phone asks once a second, sampling memory;
// then measures again once the attack has stopped and its connections have been cut.
AttackOutcome attack(quint16 port, int seconds,
                     const std::function<void(std::atomic<bool>&)>& body) {
    AttackOutcome out;
    out.beforeKb = out.peakKb = residentKb();
    out.kernelBeforeKb = out.kernelPeakKb = tcpKernelKb();
    std::atomic<bool> stop = false;
    std::thread attacker([&] { body(stop); });
    QElapsedTimer clock;
    clock.start();
    quint32 phone = (127u << 24) | (200u << 16) | 1;
    qint64 nextPhone = 1000;
    while (clock.elapsed() < seconds * 1000) {
        out.peakKb = std::max(out.peakKb, residentKb());
        out.kernelPeakKb = std::max(out.kernelPeakKb, tcpKernelKb());
        if (clock.elapsed() >= nextPhone) {
            ++out.phones;
            out.answered += phoneAnswered(port, phone++);
            nextPhone += 1000;
        }
        QThread::msleep(50);
    }
    stop = true;
    attacker.join();
    QThread::msleep(3000); // past the board's first-request deadline and its sweep
    out.afterKb = residentKb();
    out.kernelAfterKb = tcpKernelKb();
    return out;
}

void printAttack(const char* name, const AttackOutcome& a) {
    std::printf("%-52s memory %6lld -> peak %6lld -> after %6lld kB; kernel TCP %6lld -> %6lld "
                "-> %6lld kB; phones answered %d of %d\n",
                name, qlonglong(a.beforeKb), qlonglong(a.peakKb), qlonglong(a.afterKb),
                qlonglong(a.kernelBeforeKb), qlonglong(a.kernelPeakKb), qlonglong(a.kernelAfterKb),
                a.answered, a.phones);
}

quint32 attacker(int address) {
    return (127u << 24) | ((100u + quint32(address) / 250) << 16) |
           ((1 + quint32(address) % 250) << 8) | 1;
}

// Connections from many addresses that send a byte every few seconds and never finish their
// request, opening again whenever cut.
void slowloris(quint16 port, int addresses, int perAddress, int byteEveryMs,
               std::atomic<bool>& stop) {
    struct Held {
        int fd;
        quint32 from;
        qint64 nextByte;
    };
    std::vector<Held> held;
    QElapsedTimer clock;
    clock.start();
    for (int a = 0; a < addresses; ++a)
        for (int k = 0; k < perAddress; ++k)
            held.push_back({openFrom(attacker(a), port), attacker(a), byteEveryMs});
    const QByteArray request = "GET /index.html HTTP/1.1\r\nHost: board\r\nX-Wait: ";
    std::vector<int> sentOf(held.size(), 0);
    while (!stop) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            Held& h = held[i];
            if (cutOff(h.fd)) {
                ::close(h.fd);
                h.fd = openFrom(h.from, port);
                sentOf[i] = 0;
                continue;
            }
            if (byteEveryMs > 0 && clock.elapsed() >= h.nextByte) {
                const char c = request[sentOf[i] % request.size()];
                if (::send(h.fd, &c, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                    ++sentOf[i];
                h.nextByte = clock.elapsed() + byteEveryMs;
            }
        }
        QThread::msleep(20);
    }
    for (Held& h : held)
        ::close(h.fd);
}

// Connections that ask for the largest page again and again and read it at a trickle or not.
void slowReaders(quint16 port, const QByteArray& largest, int addresses, int perAddress,
                 std::atomic<bool>& stop) {
    std::vector<int> fds;
    for (int a = 0; a < addresses; ++a)
        for (int k = 0; k < perAddress; ++k)
            fds.push_back(openFrom(attacker(a), port, 4096));
    QThread::msleep(100);
    const QByteArray ask = "GET " + largest + " HTTP/1.1\r\nHost: board\r\n\r\n";
    QByteArray many;
    for (int i = 0; i < 40; ++i)
        many += ask;
    for (int fd : fds)
        ::send(fd, many.constData(), std::size_t(many.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    QElapsedTimer clock;
    clock.start();
    qint64 nextRead = 0;
    while (!stop) {
        if (clock.elapsed() >= nextRead) {
            // Half of them read 64 bytes a second; the others nothing.
            for (std::size_t i = 0; i < fds.size(); i += 2) {
                char chunk[64];
                ::recv(fds[i], chunk, sizeof chunk, MSG_DONTWAIT);
            }
            nextRead += 1000;
        }
        QThread::msleep(20);
    }
    for (int fd : fds)
        ::close(fd);
}

} // namespace

// One of the servers measured: a board with its threads or nginx with its workers.
struct Server {
    QString name;
    quint16 port = 0;
    std::function<double()> cpuSeconds; // of its serving threads or processes so far
};

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool serveOnly = session.argument(1, "") == "serve";
    const int seconds = serveOnly ? 5 : session.runs(5);
    const int rounds = std::max(1, session.argument(2, "3").toInt());
    const int many = std::clamp(session.argument(4, "2").toInt(), 2, 16);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    constexpr int threads = 4;

    QElapsedTimer clock;
    clock.start();
    ResultsPages::Rendered last;
    WebPages::PageSetPtr pages = renderPages(last);
    const double renderMs = double(clock.nsecsElapsed()) / 1e6;
    qint64 bytes = 0, packed = 0;
    QString largestPath;
    qint64 largest = 0, largestPacked = 0;
    for (auto it = pages->pages.cbegin(); it != pages->pages.cend(); ++it) {
        const qint64 zipped = PageAnswer::gzip(it->body).size();
        bytes += it->body.size();
        packed += zipped;
        if (it->body.size() > largest) {
            largest = it->body.size();
            largestPacked = zipped;
            largestPath = it.key();
        }
    }
    std::printf("%d teams, %d riders, %d entries, %d placings; %lld pages, %lld kB in all, %lld "
                "kB with gzip (largest %s %lld kB, %lld kB with gzip: %.2f s and %.2f s on a "
                "phone's share of 1 Mbit/s); made in %.0f ms\n",
                counts.teams, counts.riders, counts.entries, counts.placings,
                qlonglong(pages->pages.size()), qlonglong(bytes / 1024), qlonglong(packed / 1024),
                qPrintable(largestPath), qlonglong(largest / 1024), qlonglong(largestPacked / 1024),
                double(largest) * 8 / 1e6, double(largestPacked) * 8 / 1e6, renderMs);
    const QStringList paths = pages->pages.keys();

    Booth booth;
    for (int i = 0; i < 5; ++i) // the first saves warm the file's pages
        booth.save();

    // The board with one server thread and with `many`, nginx with one worker and with `many`.
    std::vector<Server> servers;
    ResultsServer boards[2];
    for (int b = 0; b < 2; ++b) {
        const int count = b == 0 ? 1 : many;
        const QSet<QString> before = threadsNamed("ResultsServer");
        boards[b].setThreads(count);
        boards[b].publish(pages);
        const QString error = boards[b].start(0, {HostAddress::localHost()});
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QSet<QString> own = threadsNamed("ResultsServer") - before;
        servers.push_back({QString("board x%1").arg(count), boards[b].port(), [own] {
                               double sum = 0;
                               for (const QString& id : own)
                                   sum += cpuSecondsOf("/proc/self/task/" + id + "/stat");
                               return sum;
                           }});
    }
    QProcess nginx[2];
    quint16 nginxPort = quint16(session.argument(3, "18080").toInt());
    for (int n = 0; n < 2; ++n) {
        const int workers = n == 0 ? 1 : many;
        nginxPort = freePort(quint16(nginxPort + n));
        const QString site = session.folder() + QString("/nginx%1").arg(workers);
        QDir().mkpath(site);
        if (!writeSite(site, *pages, nginxPort, workers)) {
            std::fprintf(stderr, "the pages could not be written for nginx\n");
            return 1;
        }
        nginx[n].setProcessChannelMode(QProcess::ForwardedChannels);
        // nginx ends with the benchmark, however the benchmark ends.
        nginx[n].setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // At the niceness of the board's server threads, which yield to the booth on purpose:
        // the same share of a busy machine for both.
        nginx[n].start("nice", {"-n", "10", "nginx", "-p", site, "-c", site + "/nginx.conf"});
        if (!nginx[n].waitForStarted() || !waitForPort(nginxPort)) {
            std::fprintf(stderr, "nginx did not start on port %d (apt-get install -y nginx)\n",
                         nginxPort);
            return 1;
        }
        QStringList children;
        for (int i = 0; i < 100 && children.size() < workers; ++i, QThread::msleep(20))
            children = childrenOf(nginx[n].processId());
        servers.push_back({QString("nginx x%1").arg(workers), nginxPort, [children] {
                               double sum = 0;
                               for (const QString& pid : children)
                                   sum += cpuSecondsOf("/proc/" + pid + "/stat");
                               return sum;
                           }});
    }
    const auto stopNginx = [&] {
        for (QProcess& process : nginx) {
            process.terminate();
            process.waitForFinished(5000);
        }
    };

    if (serveOnly) {
        for (const Server& server : servers)
            std::printf("%s on port %d\n", qPrintable(server.name), server.port);
        std::printf("pid %lld\n", qlonglong(QCoreApplication::applicationPid()));
        QThread::sleep(std::max(1, session.argument(2, "60").toInt()));
        stopNginx();
        return 0;
    }

    // The booth alone first, then under the loads; every call on this thread is timed, and
    // each save counted to the server under load at the time.
    const std::size_t serverCount = servers.size();
    std::vector<double> alone;
    std::vector<std::vector<double>> under(serverCount);
    std::vector<double> worstSaveUnder(serverCount, 0);
    double worstSaveMs = 0, worstPublishMs = 0;
    long calls = 0;
    std::atomic<int> serving = -1;
    // The save and the publish are the window thread's part; the rendering runs here only
    // for the benchmark (the program renders on a thread of its own).
    auto boothTurn = [&](std::vector<double>* saves) {
        const int at = serving;
        const double ms = booth.save();
        if (saves)
            saves->push_back(ms);
        else if (at >= 0) {
            under[std::size_t(at)].push_back(ms);
            worstSaveUnder[std::size_t(at)] = std::max(worstSaveUnder[std::size_t(at)], ms);
        }
        WebPages::PageSetPtr next = renderPages(last);
        QElapsedTimer call;
        call.start();
        for (ResultsServer& board : boards)
            board.publish(next);
        worstPublishMs = std::max(worstPublishMs, double(call.nsecsElapsed()) / 1e6 / 2);
        worstSaveMs = std::max(worstSaveMs, ms);
        calls += 3;
    };
    for (QElapsedTimer quiet; !quiet.isValid() || quiet.elapsed() < 3000;) {
        if (!quiet.isValid())
            quiet.start();
        boothTurn(&alone);
    }
    const double worstSaveAlone = worstSaveMs;
    worstSaveMs = worstPublishMs = 0;

    const std::vector<Shape> shapes = {
        {"300 phones, a connection per poll", 50, 300, false, false},
        {"300 phones keeping their connections", 50, 300, true, false},
        {"1,000 phones, a connection per poll", 50, 1000, false, false},
        {"1,000 phones keeping their connections", 50, 1000, true, false},
        {"16 fast clients from one address", 16, 0, true, true},
        {"50 fast clients from one address", 50, 0, true, true},
    };
    // runs[shape][server]: the figures of each round, and the CPU seconds of each turn.
    std::vector<std::vector<std::vector<Figures>>> runs(
        shapes.size(), std::vector<std::vector<Figures>>(serverCount));
    std::vector<std::vector<std::vector<double>>> cpu(
        shapes.size(), std::vector<std::vector<double>>(serverCount));
    const qint64 memoryBefore = residentKb();
    qint64 memoryPeak = memoryBefore;
    std::atomic<bool> loadsDone = false;
    std::thread conductor([&] {
        for (int round = 0; round < rounds; ++round)
            for (std::size_t s = 0; s < shapes.size(); ++s) {
                // Each server in turn, the first turned about each round so none always leads.
                for (std::size_t turn = 0; turn < serverCount; ++turn) {
                    const std::size_t at = (turn + std::size_t(round)) % serverCount;
                    const Server& server = servers[at];
                    const double cpuBefore = server.cpuSeconds();
                    serving = int(at);
                    const Tally tally = Load(server.port, paths, shapes[s], threads).run(seconds);
                    serving = -1;
                    const double used = server.cpuSeconds() - cpuBefore;
                    const Figures f = figuresOf(tally, seconds);
                    runs[s][at].push_back(f);
                    cpu[s][at].push_back(used);
                    std::printf("  round %d, %-40s %-9s %9.0f req/s  p50 %6.2f  p99 %6.2f ms  "
                                "CPU %5.2f s  errors %ld  refused %ld\n",
                                round + 1, shapes[s].name, qPrintable(server.name), f.perSecond,
                                f.p50, f.p99, used, f.errors, f.refused);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            }
        loadsDone = true;
    });
    while (!loadsDone) {
        boothTurn(nullptr);
        memoryPeak = std::max(memoryPeak, residentKb());
        QCoreApplication::processEvents();
    }
    conductor.join();
    const qint64 memoryAfter = residentKb();

    std::printf("\n%d rounds of %d s per server and load, in turn, renders and saves running "
                "throughout (medians of the rounds; CPU: seconds of the server's threads or "
                "workers in a turn of %d s, and microseconds per request)\n",
                rounds, seconds, seconds);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        std::printf("%s\n", shapes[s].name);
        std::vector<Figures> median(serverCount);
        for (std::size_t at = 0; at < serverCount; ++at) {
            median[at] = medianFigures(runs[s][at]);
            const double used = medianOf(cpu[s][at]);
            std::printf("  %-9s %9.0f req/s  p50 %6.2f  p99 %6.2f ms  CPU %5.2f s (%5.1f us a "
                        "request)  %ld polls, %ld errors, %ld refused\n",
                        qPrintable(servers[at].name), median[at].perSecond, median[at].p50,
                        median[at].p99, used,
                        1e6 * used / std::max(1.0, median[at].perSecond * seconds),
                        median[at].polls, median[at].errors, median[at].refused);
        }
        const auto ratio = [&](std::size_t a, std::size_t b) {
            return median[a].perSecond / std::max(1.0, median[b].perSecond);
        };
        std::printf("  board x1 / nginx x1 %.2fx of the floor; board x%d / nginx x%d %.2fx of "
                    "the floor; board x%d / board x1 %.2fx; nginx x%d / nginx x1 %.2fx\n",
                    ratio(0, 2), many, many, ratio(1, 3), many, ratio(1, 0), many, ratio(3, 2));
    }
    std::printf("placings saves alone: %.2f ms median, %.2f ms 90th, %.1f ms longest (%zu "
                "saves)\n",
                medianOf(alone), ninetieth(alone), worstSaveAlone, alone.size());
    for (std::size_t at = 0; at < serverCount; ++at)
        std::printf("placings saves under %-9s: %.2f ms median, %.2f ms 90th, %.1f ms longest "
                    "(%zu saves)\n",
                    qPrintable(servers[at].name), medianOf(under[at]), ninetieth(under[at]),
                    worstSaveUnder[at], under[at].size());
    std::printf("window thread: %ld timed calls under the loads: the longest save %.1f ms, the "
                "longest publish %.3f ms\n",
                calls, worstSaveMs, worstPublishMs);
    for (std::size_t b = 0; b < 2; ++b) {
        const Figures sixteen = medianFigures(runs[4][b]);
        const Figures fifty = medianFigures(runs[5][b]);
        std::printf("%s: the 16 admitted from one address beside 34 refused again and again: "
                    "%.0f req/s, %.2fx of their pace alone\n",
                    qPrintable(servers[b].name), fifty.perSecond,
                    fifty.perSecond / std::max(1.0, sixteen.perSecond));
    }
    for (std::size_t b = 0; b < 2; ++b) {
        const QList<qint64> taken = boards[b].takenByThread();
        QStringList each;
        for (qint64 n : taken)
            each << QString::number(n);
        std::printf("%s: connections taken by each thread: %s\n", qPrintable(servers[b].name),
                    qPrintable(each.join(", ")));
    }
    std::printf("program memory under the loads: %lld kB before, %lld kB at peak, %lld kB after\n",
                qlonglong(memoryBefore), qlonglong(memoryPeak), qlonglong(memoryAfter));
    stopNginx();

    // The attacks, on each board alone with its pages published, each for a fixed time.
    const int attackSeconds = std::max(6, seconds * 2);
    for (std::size_t b = 0; b < 2; ++b) {
        const quint16 port = boards[b].port();
        std::printf("\nattacks of %d s each on %s (a phone asks once a second from an address of "
                    "its own)\n",
                    attackSeconds, qPrintable(servers[b].name));
        printAttack("slowloris: 32 addresses x 16, a byte every 3 s",
                    attack(port, attackSeconds,
                           [&](std::atomic<bool>& stop) { slowloris(port, 32, 16, 3000, stop); }));
        printAttack("idle: 2,000 connections from 500 addresses",
                    attack(port, attackSeconds,
                           [&](std::atomic<bool>& stop) { slowloris(port, 500, 4, 0, stop); }));
        printAttack("slow readers: 16 addresses x 16, largest page x 40",
                    attack(port, attackSeconds, [&](std::atomic<bool>& stop) {
                        slowReaders(port, largestPath.toUtf8(), 16, 16, stop);
                    }));
        boards[b].stop();
    }
    return 0;
}
