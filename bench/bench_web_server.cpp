// The live results board under a show ground's load: 300 phones polling a page every 10 s with
// the tag they hold, and 50 clients opening pages as fast as they can, while the booth saves
// placings. The same bytes are served by nginx with one worker in the same run. Prints the
// requests per second and the response times of both, and the time of a placings save without
// and with the board's load.
//   bench_web_server [seconds per server, 20] [port for nginx, 18080]
#include "BenchSession.h"

#include "booth/ClassPlacings.h"
#include "web/ResultsPages.h"
#include "web/ResultsServer.h"
#include "web/ResultsSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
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
    std::vector<int> pollUs; // of the pollers, connect included
    long notModified = 0;
    long errors = 0;
};

struct Client {
    int fd = -1;
    bool poller = false;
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
    Load(quint16 port, QStringList paths, int fast, int pollers, int threads)
        : m_port(port), m_paths(std::move(paths)), m_fast(fast), m_pollers(pollers),
          m_threads(threads) {}

    Tally run(int seconds) {
        std::vector<std::thread> threads;
        std::vector<Tally> tallies(m_threads);
        m_stop = false;
        for (int t = 0; t < m_threads; ++t)
            threads.emplace_back([this, t, &tallies] { loop(t, tallies[t]); });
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
        }
        return all;
    }

    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_paused = false; // no new request while set

private:
    void loop(int thread, Tally& tally) {
        const int epoll = epoll_create1(0);
        std::vector<Client> clients;
        const int total = m_fast + m_pollers;
        for (int i = thread; i < total; i += m_threads) {
            Client c;
            c.poller = i >= m_fast;
            c.from.sin_family = AF_INET;
            // Eight clients to an address, as if from phones of their own.
            c.from.sin_addr.s_addr = htonl((127u << 24) | ((1 + i / 8) << 8) | (1 + i % 8));
            c.due = Clock::now() + std::chrono::milliseconds(c.poller ? (i * 10'000 / total) : 0);
            clients.push_back(c);
        }
        QRandomGenerator random(quint32(thread + 1));
        std::vector<epoll_event> events(256);
        while (!m_stop) {
            const auto now = Clock::now();
            for (std::size_t k = 0; k < clients.size(); ++k) {
                Client& c = clients[k];
                if (!c.busy && now >= c.due && !m_paused)
                    ask(epoll, c, int(k), random);
            }
            const int n = epoll_wait(epoll, events.data(), int(events.size()), 2);
            for (int e = 0; e < n; ++e) {
                Client& c = clients[events[e].data.u32];
                if (events[e].events & (EPOLLERR | EPOLLHUP))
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
    }

    void ask(int epoll, Client& c, int index, QRandomGenerator& random) {
        // A phone keeps to its page; the fast clients open any.
        c.path = c.poller ? m_paths[index % m_paths.size()]
                          : m_paths[random.bounded(int(m_paths.size()))];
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
            const ssize_t n = ::send(c.fd, c.out.constData() + c.sent, c.out.size() - c.sent,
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
        if (c.poller) {
            tally.pollUs.push_back(us);
            if (!tag.isEmpty())
                c.tags.insert(c.path, tag);
            c.due = Clock::now() + std::chrono::seconds(10);
            // A phone's browser drops the connection between polls; the board would anyway.
            epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
            ::close(c.fd);
            c.fd = -1;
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
        if (c.busy)
            ++tally.errors;
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        c.busy = false;
        c.due = Clock::now() + std::chrono::milliseconds(c.poller ? 10'000 : 10);
    }

    quint16 m_port;
    QStringList m_paths;
    int m_fast;
    int m_pollers;
    int m_threads;
};

double percentile(std::vector<int> us, double p) {
    if (us.empty())
        return 0;
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, std::size_t(p * double(us.size())))] / 1000.0;
}

void report(const char* name, const Tally& tally, int seconds) {
    const std::size_t requests = tally.fastUs.size() + tally.pollUs.size();
    std::vector<int> all = tally.fastUs;
    all.insert(all.end(), tally.pollUs.begin(), tally.pollUs.end());
    std::printf("%-24s %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  | fast p99 %6.2f ms  polls %zu "
                "(304: %ld) p99 %6.2f ms  errors %ld\n",
                name, double(requests) / seconds, percentile(all, 0.5), percentile(all, 0.99),
                percentile(tally.fastUs, 0.99), tally.pollUs.size(), tally.notModified,
                percentile(tally.pollUs, 0.99), tally.errors);
}

// The booth's save of class 15 in ring 1 at meet 2, the places turned by one each time so
// every save changes rows; the pages are made again after it, as the program does.
class Booth {
public:
    Booth() : m_loaded(ClassPlacings::load(1, 15, 2)) {}

    double save() {
        ClassPlacings::Picks picks;
        const auto& eligible = m_loaded.offer.eligible;
        for (int i = 0; i < ClassPlacings::Places && i < eligible.size(); ++i)
            picks[i] = eligible[(i + m_turn) % eligible.size()].riderNumber;
        ++m_turn;
        QElapsedTimer clock;
        clock.start();
        if (!ClassPlacings::save(1, 15, 2, picks).ok)
            std::fprintf(stderr, "the placings could not be saved\n");
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    ClassPlacings::Loaded m_loaded;
    int m_turn = 0;
};

double median(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? 0 : ms[ms.size() / 2];
}

double ninetieth(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? 0 : ms[std::min(ms.size() - 1, qsizetype(ms.size() * 0.9))];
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

// nginx with one worker, serving the pages as files with the board's cache header.
bool writeSite(const QString& folder, const WebPages::PageSet& pages, quint16 port) {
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
        QString("user root;\nworker_processes 1;\ndaemon off;\npid %1/nginx.pid;\n"
                "error_log %1/error.log;\nevents { worker_connections 4096; }\nhttp {\n"
                "  access_log off;\n  types { }\n  default_type \"text/html; charset=utf-8\";\n"
                "  sendfile on;\n  tcp_nopush on;\n  tcp_nodelay on;\n  keepalive_timeout 15s;\n"
                "  keepalive_requests 1000000;\n  client_body_temp_path %1/body;\n"
                "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                "  server {\n    listen 127.0.0.1:%2;\n    root %1/site;\n"
                "    index index.html;\n    add_header Cache-Control no-cache;\n  }\n}\n")
            .arg(folder)
            .arg(port);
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

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int seconds = session.runs(20);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    constexpr int fast = 50, pollers = 300, threads = 4;

    QElapsedTimer clock;
    clock.start();
    ResultsPages::Rendered last;
    WebPages::PageSetPtr pages = renderPages(last);
    const double renderMs = double(clock.nsecsElapsed()) / 1e6;
    qint64 bytes = 0;
    for (const WebPages::Page& page : pages->pages)
        bytes += page.body.size();
    std::printf("%d teams, %d riders, %d entries, %d placings; %lld pages, %lld kB in all "
                "(largest %lld kB), made in %.0f ms; %d s per server, %d fast clients and %d "
                "pollers every 10 s\n",
                counts.teams, counts.riders, counts.entries, counts.placings,
                qlonglong(pages->pages.size()), qlonglong(bytes / 1024),
                qlonglong(std::max_element(pages->pages.cbegin(), pages->pages.cend(),
                                           [](const auto& a, const auto& b) {
                                               return a.body.size() < b.body.size();
                                           })
                              ->body.size() /
                          1024),
                renderMs, seconds, fast, pollers);
    const QStringList paths = pages->pages.keys();

    // The booth alone: a save, then the pages made and published again, as after every save.
    Booth booth;
    ResultsServer board;
    board.publish(pages);
    for (int i = 0; i < 5; ++i) // the first saves warm the file's pages
        booth.save();

    const QString error = board.start(0, {QHostAddress::LocalHost});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 memoryBefore = residentKb();
    Tally boardTally;
    int savesUnderLoad = 0;
    {
        Load load(board.port(), paths, fast, pollers, threads);
        std::thread runner([&] { boardTally = load.run(seconds); });
        QElapsedTimer elapsed;
        elapsed.start();
        for (; elapsed.elapsed() < (seconds - 1) * 1000; ++savesUnderLoad) {
            booth.save();
            board.publish(renderPages(last));
        }
        runner.join();
    }
    const qint64 memoryAfter = residentKb();

    // The save timed in turns of a second with the load and a second without, so the other
    // work of the computer weighs on both alike.
    QList<double> quiet, loaded;
    {
        Load load(board.port(), paths, fast, pollers, threads);
        std::thread runner([&] { load.run(seconds); });
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < (seconds - 1) * 1000) {
            const bool paused = (elapsed.elapsed() / 1000) % 2 == 1;
            load.m_paused = paused;
            if (paused)
                QThread::msleep(50); // the answers under way finish
            const qint64 turn = elapsed.elapsed() / 1000;
            while (elapsed.elapsed() / 1000 == turn) {
                (paused ? quiet : loaded) << booth.save();
                board.publish(renderPages(last));
            }
        }
        runner.join();
    }
    board.stop();

    const quint16 nginxPort = freePort(quint16(session.argument(2, "18080").toInt()));
    const QString site = session.folder() + "/nginx";
    QDir().mkpath(site);
    if (!writeSite(site, *pages, nginxPort)) {
        std::fprintf(stderr, "the pages could not be written for nginx\n");
        return 1;
    }
    QProcess nginx;
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start("nginx", {"-p", site, "-c", site + "/nginx.conf"});
    if (!nginx.waitForStarted() || !waitForPort(nginxPort)) {
        std::fprintf(stderr, "nginx did not start on port %d\n", nginxPort);
        return 1;
    }
    Tally nginxTally = Load(nginxPort, paths, fast, pollers, threads).run(seconds);
    nginx.terminate();
    nginx.waitForFinished(5000);

    report("board (Qt HttpServer)", boardTally, seconds);
    report("nginx, one worker", nginxTally, seconds);
    const double ratio =
        double(boardTally.fastUs.size() + boardTally.pollUs.size()) /
        double(std::max<std::size_t>(1, nginxTally.fastUs.size() + nginxTally.pollUs.size()));
    std::printf("board / nginx requests per second: %.2f (aim at least 0.5); board p99 %.2f ms "
                "(aim under 50)\n",
                ratio,
                percentile(
                    [&] {
                        std::vector<int> all = boardTally.fastUs;
                        all.insert(all.end(), boardTally.pollUs.begin(), boardTally.pollUs.end());
                        return all;
                    }(),
                    0.99));
    std::printf("placings saves while the board served: %d; in turns: %.2f ms median, %.2f ms "
                "90th (%lld saves) alone, %.2f ms median, %.2f ms 90th (%lld saves) under the "
                "board's load: %+.0f%% (aim under +10%%)\n",
                savesUnderLoad, median(quiet), ninetieth(quiet), qlonglong(quiet.size()),
                median(loaded), ninetieth(loaded), qlonglong(loaded.size()),
                100.0 * (median(loaded) / median(quiet) - 1));
    std::printf("program memory while serving: %lld kB before, %lld kB after\n",
                qlonglong(memoryBefore), qlonglong(memoryAfter));
    return 0;
}
