#include "web/ResultsServer.h"

#include "web/PageAnswer.h"
#include "web/StewardPaths.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <linux/sockios.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

// The current set of pages, swapped whole under its lock; readers keep their own reference.
// The generation tells the server a new set is there without taking the lock.
struct ResultsServer::Shelf {
    mutable QMutex mutex;
    WebPages::PageSetPtr pages;
    std::atomic<quint64> generation = 0;
    // The answers of the current set, made once for every server thread: the first to see a
    // new set makes them, the others wait for it and take the same.
    QMutex preparing;
    PageAnswer::PreparedPtr prepared;

    WebPages::PageSetPtr current() const {
        QMutexLocker lock(&mutex);
        return pages;
    }

    PageAnswer::PreparedPtr answers() {
        QMutexLocker lock(&preparing);
        const WebPages::PageSetPtr set = current();
        if (!prepared || prepared->source() != set.get())
            prepared = PageAnswer::Prepared::make(set, prepared.get());
        return prepared;
    }
};

namespace {

constexpr int serverNiceness = 10;
// Per connection, in the kernel (which doubles it): a phone on the show's Wi-Fi needs no more.
constexpr int sendBufferBytes = 128 * 1024;
// After a Connection: close answer the client has this long to take it and close.
constexpr qint64 lingerMs = 2000;
// A refused connection is held this long before its reset, and no more than so many at once.
constexpr qint64 refusalHoldMs = 500;
constexpr std::size_t maxRefusedHeld = 1024;

struct StartOutcome {
    QString error;
    quint16 port = 0;
    quint16 suggestedPort = 0;
};

// Out of file handles the server would spin at full CPU and starve the season file: raise the
// limit as far as allowed and keep the connection cap well below it.
int openFileCapacity() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 64;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    const rlim_t quarter = limit.rlim_cur == RLIM_INFINITY ? 1 << 20 : limit.rlim_cur / 4;
    return int(std::min<rlim_t>(quarter, 1 << 20));
}

QList<HostAddress> listenAddresses(const QList<HostAddress>& chosen) {
    return chosen.isEmpty() ? QList<HostAddress>{HostAddress::anyIPv4()} : chosen;
}

// A port near the one asked for that every address can listen on now, 0 when none.
quint16 freePortNear(quint16 port, const QList<HostAddress>& addresses) {
    for (int candidate = port + 1; candidate <= std::min(65535, port + 50); ++candidate) {
        bool free = true;
        for (const HostAddress& address : addresses) {
            ConnectionGuard probe;
            if (probe.listen(address, quint16(candidate)) != 0) {
                free = false;
                break;
            }
        }
        if (free)
            return quint16(candidate);
    }
    return 0;
}

QString listenError(int error, const HostAddress& address, quint16 port, quint16 freePort) {
    switch (error) {
    case EADDRINUSE:
        if (freePort)
            return QString("Port %1 is already in use by another program on this computer. "
                           "Port %2 is free: choose it and share again.")
                .arg(port)
                .arg(freePort);
        return QString("Port %1 is already in use by another program on this computer. "
                       "Choose another port and share again.")
            .arg(port);
    case EACCES:
        return QString("Port %1 may not be used by this program: ports below 1024 are kept for "
                       "the system. Choose a port from 1024 up, such as 8080.")
            .arg(port);
    case EADDRNOTAVAIL:
        return QString("The address %1 is not on this computer's networks any more (the network "
                       "may have gone). Check the network and share again.")
            .arg(address.toString());
    default:
        return QString("The results could not be shared on port %1: %2.")
            .arg(port)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

AddressKey addressKey(const sockaddr_storage& from) {
    AddressKey key{};
    if (from.ss_family == AF_INET6) {
        std::memcpy(key.data(), &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, 16);
    } else {
        key[10] = key[11] = 0xff;
        std::memcpy(key.data() + 12, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, 4);
    }
    return key;
}

// The board's connections on one thread: an epoll loop over plain sockets, each request read
// in place and answered with bytes prepared once per published set, so a crowd of phones
// costs a few system calls a request and an idle connection a few hundred bytes.
class ServerLoop {
public:
    ServerLoop(std::shared_ptr<ResultsServer::Shelf> shelf, std::shared_ptr<BoardPlaces> places,
               int index, const ConnectionLimits& limits, int wake, StewardPost steward)
        : m_shelf(std::move(shelf)), m_places(places), m_index(index), m_limits(limits),
          m_connections(limits, std::move(places)), m_wake(wake),
          m_scratch(std::size_t(std::max<qint64>(limits.readBufferBytes, 256))),
          m_steward(std::move(steward)), m_bell(std::make_shared<StewardDoorbell>()) {
        m_clock.start();
        const int shortest = std::min({limits.firstRequestMs, limits.requestMs, limits.idleMs});
        m_sweepMs = std::clamp(shortest / 8, 10, 250);
        m_stallMs = std::min(2000, limits.idleMs / 2);
    }
    ~ServerLoop() {
        resetRefused(true);
        for (Connection* c : std::vector<Connection*>(m_connections.all()))
            drop(c, false);
        if (m_epoll >= 0)
            ::close(m_epoll);
    }

    bool addListener(ConnectionGuard* guard) {
        if (m_epoll < 0) {
            m_epoll = epoll_create1(EPOLL_CLOEXEC);
            epoll_event wake{};
            wake.events = EPOLLIN;
            wake.data.ptr = &m_wake;
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wake);
            epoll_event bell{};
            bell.events = EPOLLIN;
            bell.data.ptr = m_bell.get();
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_bell->descriptor(), &bell);
        }
        m_listeners.push_back(guard);
        return watchListener(guard);
    }

    void run() {
        std::vector<epoll_event> events(512);
        qint64 nextSweep = m_clock.elapsed() + m_sweepMs;
        for (;;) {
            const int wait = int(std::max<qint64>(0, nextSweep - m_clock.elapsed()));
            const int n = epoll_wait(m_epoll, events.data(), int(events.size()), wait);
            m_now = m_clock.elapsed();
            takeNewPages();
            for (int e = 0; e < n; ++e) {
                void* source = events[std::size_t(e)].data.ptr;
                const quint32 what = events[std::size_t(e)].events;
                if (source == &m_wake)
                    return;
                if (source == m_bell.get()) {
                    m_bell->quiet();
                    answerParked(false);
                    continue;
                }
                if (ConnectionGuard* guard = listenerOf(source)) {
                    accept(guard);
                    continue;
                }
                auto* c = static_cast<Connection*>(source);
                if (c->gone)
                    continue;
                if (what & EPOLLERR) {
                    drop(c, true);
                    continue;
                }
                if (what & EPOLLOUT)
                    flush(c);
                if (!c->gone && (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)))
                    readable(c);
            }
            resumeReading();
            if (m_now >= nextSweep) {
                sweep();
                nextSweep = m_now + m_sweepMs;
            }
            m_graveyard.clear();
        }
    }

private:
    ConnectionGuard* listenerOf(void* source) const {
        for (ConnectionGuard* guard : m_listeners)
            if (source == guard)
                return guard;
        return nullptr;
    }

    bool watchListener(ConnectionGuard* guard) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = guard;
        return epoll_ctl(m_epoll, EPOLL_CTL_ADD, guard->descriptor(), &ev) == 0;
    }

    void takeNewPages() {
        const quint64 generation = m_shelf->generation.load(std::memory_order_acquire);
        if (m_prepared && generation == m_generation)
            return;
        m_generation = generation;
        m_prepared = m_shelf->answers();
    }

    // A refusal costs the accept and the reset only: no buffer, no object, no read.
    void accept(ConnectionGuard* guard) {
        for (int i = 0; i < 64; ++i) {
            sockaddr_storage from{};
            socklen_t length = sizeof from;
            const int fd = ::accept4(guard->descriptor(), reinterpret_cast<sockaddr*>(&from),
                                     &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE) {
                    // Out of handles: wait for the sweep instead of spinning on the backlog.
                    epoll_ctl(m_epoll, EPOLL_CTL_DEL, guard->descriptor(), nullptr);
                    m_listenersPaused = true;
                }
                return;
            }
            const AddressKey key = addressKey(from);
            const ConnectionRegister::Admission admission = m_connections.admit(key, m_now);
            if (!admission.admitted) {
                refuse(fd);
                continue;
            }
            if (admission.evict)
                drop(admission.evict, !quietlyClosable(admission.evict));
            Connection* c = m_connections.add(fd, key, admission, m_now);
            m_places->countTaken(m_index);
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // The kernel would take megabytes of answers per client that does not read; the
            // rest waits in the queue, which shares the prepared bytes.
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
            ev.data.ptr = c;
            if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0)
                drop(c, true);
        }
    }

    // A refused connection is reset a moment later, not at once: a client that opens again
    // as soon as it is refused would otherwise keep the thread busy refusing. Nothing is read
    // from it meanwhile.
    void refuse(int fd) {
        if (m_refused.size() >= maxRefusedHeld) {
            closeSocket(m_refused.front().fd, true);
            m_refused.pop_front();
        }
        m_refused.push_back({fd, m_now + refusalHoldMs});
    }

    void resetRefused(bool all) {
        while (!m_refused.empty() && (all || m_refused.front().until <= m_now)) {
            closeSocket(m_refused.front().fd, true);
            m_refused.pop_front();
        }
    }

    // Nothing owed either way: a plain close, which a browser takes as "open another".
    static bool quietlyClosable(const Connection* c) {
        return c->lingering || (c->queued == 0 && c->unsent == 0 && c->in.isEmpty());
    }

    void drop(Connection* c, bool reset) {
        if (c->gone)
            return;
        c->gone = true;
        if (c->call) {
            // The window thread still finishes the call; its answer goes nowhere.
            c->call.reset();
            m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), c), m_parked.end());
        }
        closeSocket(c->fd, reset);
        c->fd = -1;
        m_graveyard.push_back(m_connections.remove(c));
    }

    void readable(Connection* c) {
        if (c->lingering)
            return discard(c);
        const qint64 capacity = qint64(m_scratch.size());
        for (;;) {
            if (!c->in.isEmpty()) {
                const qsizetype used = serve(c, c->in);
                if (c->gone)
                    return;
                c->in.remove(0, used);
                if (onlyLineEnds(c->in))
                    c->in.clear();
            }
            if (c->ending || c->call || c->queued > m_limits.maxUnsentBytes) {
                c->readPending = !c->ending;
                break;
            }
            if (c->in.size() >= capacity) // a head larger than any browser sends
                return drop(c, true);
            const ssize_t n =
                ::recv(c->fd, m_scratch.data(), std::size_t(capacity - c->in.size()), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    c->readPending = false;
                    break;
                }
                return drop(c, true);
            }
            if (n == 0) {
                c->readShut = true;
                c->readPending = false;
                // A request left half sent cannot be answered; one answered is still sent.
                if (!c->in.isEmpty() && c->in.trimmed().size() > 0)
                    return drop(c, true);
                c->ending = true;
                break;
            }
            if (c->idleSince >= 0 || (c->in.isEmpty() && c->answeredOnce && c->queued == 0))
                m_connections.requestBegun(c, m_now);
            if (c->in.isEmpty()) {
                // The usual case: a whole request in one read, answered from the read itself.
                const QByteArrayView bytes(m_scratch.data(), n);
                const qsizetype used = serve(c, bytes);
                if (c->gone)
                    return;
                if (used < n && !onlyLineEnds(bytes.sliced(used)))
                    c->in = bytes.sliced(used).toByteArray();
            } else {
                c->in.append(m_scratch.data(), n);
            }
        }
        flush(c);
    }

    // A line end left after a request (some clients send one) is no request begun.
    static bool onlyLineEnds(QByteArrayView bytes) {
        for (char c : bytes)
            if (c != '\r' && c != '\n')
                return false;
        return true;
    }

    // Answers the whole requests at the front of the bytes; returns how many bytes they took.
    qsizetype serve(Connection* c, QByteArrayView bytes) {
        qsizetype used = 0;
        while (used < bytes.size() && !c->ending && !c->call &&
               c->queued <= m_limits.maxUnsentBytes) {
            const PageRequest::Head head = PageRequest::readHead(bytes.sliced(used));
            if (head.completion == PageRequest::Head::Completion::Incomplete)
                break;
            if (head.completion == PageRequest::Head::Completion::Unreadable) {
                drop(c, true);
                return used;
            }
            if (m_steward && !head.refusal) {
                const StewardPaths::Route route = StewardPaths::route(head.target);
                if (route.steward) {
                    const qsizetype taken = steward(c, head, route, bytes.sliced(used));
                    if (taken < 0)
                        break; // its body is still on the way
                    used += taken;
                    continue;
                }
            }
            used += head.length;
            queue(c, m_prepared->answer(head));
        }
        return used;
    }

    void queue(Connection* c, PageAnswer::Out out) {
        c->queued += out.head.size() + out.body.size();
        c->out.push_back({std::move(out.head)});
        if (!out.body.isEmpty())
            c->out.push_back({std::move(out.body)});
        c->ending = c->ending || out.close;
        c->idleSince = -1;
        m_connections.answered(c, m_now);
    }

    // A request for the steward's pages: what can be told without the season is answered
    // here; the rest is handed to the window thread and the connection waits for its answer.
    // Returns the bytes the request took, or -1 while its body has not all arrived.
    qsizetype steward(Connection* c, const PageRequest::Head& head,
                      const StewardPaths::Route& route, QByteArrayView bytes) {
        const auto refuse = [&](const StewardPaths::Refusal& r, qsizetype taken, bool close) {
            queue(c, PageAnswer::made(r.status, r.headers, r.body, head, close));
            return taken;
        };
        const bool hasBody = head.chunked || head.contentLength > 0;
        if (!route.allows(head.method))
            return refuse(StewardPaths::wrongMethod(route), head.length, hasBody);
        qsizetype taken = head.length;
        if (head.method == PageRequest::Method::Post) {
            if (head.chunked || head.contentLength < 0)
                return refuse(StewardPaths::lengthRequired(), head.length, true);
            if (head.length + head.contentLength > m_limits.readBufferBytes)
                return refuse(StewardPaths::tooLarge(), head.length, true);
            taken += head.contentLength;
            if (bytes.size() < taken)
                return -1;
            if (!StewardPaths::sameOrigin(head.origin, head.host))
                return refuse(StewardPaths::foreignOrigin(), taken, head.close);
        }
        StewardRequest request;
        request.method = head.method == PageRequest::Method::Post   ? "POST"
                         : head.method == PageRequest::Method::Head ? "HEAD"
                                                                    : "GET";
        request.path = route.path;
        request.query = route.query;
        request.cookie = head.cookie.toByteArray();
        if (head.method == PageRequest::Method::Post)
            request.body = bytes.sliced(head.length, head.contentLength).toByteArray();
        c->call = std::make_shared<StewardCall>(std::move(request), m_bell);
        c->callUntil = m_now + m_limits.stewardWaitMs;
        c->callHttp10 = head.http10;
        c->callClose = head.close || (hasBody && head.method != PageRequest::Method::Post);
        c->callHead = head.method == PageRequest::Method::Head;
        c->deadline = std::max(c->deadline, c->callUntil + m_limits.idleMs);
        c->idleSince = -1;
        m_parked.push_back(c);
        m_steward(c->call);
        return taken;
    }

    // Answers the parked connections whose calls are done; at `expire`, also those waited for
    // too long (503): their calls still run, and a resend is answered from what they saved.
    void answerParked(bool expire) {
        std::vector<Connection*> parked = m_parked;
        for (Connection* c : parked) {
            if (c->gone || !c->call)
                continue;
            StewardAnswer answer;
            if (!c->call->take(answer)) {
                if (!expire || m_now < c->callUntil)
                    continue;
                answer = StewardPaths::busy().answer();
            }
            PageRequest::Head head;
            head.http10 = c->callHttp10;
            head.close = c->callClose;
            head.method = c->callHead ? PageRequest::Method::Head : PageRequest::Method::Get;
            c->call.reset();
            m_parked.erase(std::remove(m_parked.begin(), m_parked.end(), c), m_parked.end());
            queue(c, PageAnswer::made(answer.status, answer.headers, answer.body, head));
            if (!c->in.isEmpty() || c->readPending)
                readable(c);
            else
                flush(c);
        }
    }

    // Hands what is queued to the kernel, as many answers in one call as are waiting.
    void flush(Connection* c) {
        while (!c->out.empty()) {
            iovec pieces[16];
            int count = 0;
            for (std::size_t i = 0; i < c->out.size() && count < 16; ++i, ++count) {
                const Connection::Piece& piece = c->out[i];
                pieces[count].iov_base = const_cast<char*>(piece.bytes.constData() + piece.sent);
                pieces[count].iov_len = std::size_t(piece.bytes.size() - piece.sent);
            }
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = std::size_t(count);
            ssize_t n = ::sendmsg(c->fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return; // the kernel tells when it takes more
                return drop(c, true);
            }
            c->queued -= n;
            c->handed += n;
            std::size_t done = 0;
            while (done < c->out.size() && n > 0) {
                Connection::Piece& piece = c->out[done];
                const qsizetype take = std::min<qsizetype>(n, piece.bytes.size() - piece.sent);
                piece.sent += take;
                n -= take;
                if (piece.sent < piece.bytes.size())
                    break;
                ++done;
            }
            c->out.erase(c->out.begin(), c->out.begin() + qsizetype(done));
        }
        if (c->ending) {
            if (c->readShut)
                return drop(c, false);
            // The answer goes out whole before the end; what the client still sends is read
            // and dropped, so no reset cuts the answer short.
            ::shutdown(c->fd, SHUT_WR);
            c->lingering = true;
            c->deadline = std::min(c->deadline, m_now + lingerMs);
            return discard(c);
        }
        if (c->in.isEmpty() && c->answeredOnce)
            c->idleSince = m_now;
        if (c->readPending)
            m_resume.push_back(c);
    }

    void discard(Connection* c) {
        for (;;) {
            const ssize_t n = ::recv(c->fd, m_scratch.data(), m_scratch.size(), 0);
            if (n > 0)
                continue;
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                drop(c, false);
            return;
        }
    }

    // Connections whose reading stopped for a full queue, now emptied.
    void resumeReading() {
        while (!m_resume.empty()) {
            std::vector<Connection*> resume;
            resume.swap(m_resume);
            for (Connection* c : resume)
                if (!c->gone && c->readPending && !c->call && c->queued <= m_limits.maxUnsentBytes)
                    readable(c);
        }
    }

    void sweep() {
        resetRefused(false);
        answerParked(true);
        const std::vector<Connection*>& all = m_connections.all();
        qint64 total = 0;
        for (std::size_t i = all.size(); i-- > 0;) {
            Connection* c = all[i];
            qint64 unsent = c->queued;
            qint64 held = 0;
            if (c->answeredOnce &&
                (c->lastUnsent > 0 || c->idleSince < 0 || m_now - c->idleSince <= 2 * m_sweepMs)) {
                int kernel = 0;
                if (::ioctl(c->fd, SIOCOUTQ, &kernel) == 0)
                    held = kernel;
            }
            unsent += held;
            c->unsent = unsent;
            // A client still reading its answers keeps its place, however slow and however
            // many it asked for; one that stopped reading with too much waiting is cut.
            const qint64 delivered = c->handed - held;
            if (delivered > c->delivered || unsent == 0)
                c->progressAt = m_now;
            c->delivered = delivered;
            c->lastUnsent = unsent;
            if (unsent > 0 && c->progressAt == m_now) {
                c->deadline = std::max(c->deadline, m_now + m_limits.idleMs);
            } else if (m_now - c->progressAt >= m_stallMs &&
                       (unsent > m_limits.maxUnsentBytes || asksWaiting(c))) {
                drop(c, true);
                continue;
            }
            if (m_now >= c->deadline) {
                drop(c, !quietlyClosable(c));
                continue;
            }
            total += unsent;
        }
        m_places->setUnsent(m_index, total);
        const qint64 allowed = m_places->unsentAllowed(m_index);
        if (total > allowed)
            m_places->setUnsent(m_index, cutLargestQueues(total, allowed));
        if (m_listenersPaused) {
            m_listenersPaused = false;
            for (ConnectionGuard* guard : m_listeners)
                watchListener(guard);
        }
        giveMemoryBack();
    }

    // Whether requests wait unanswered behind a full queue.
    static bool asksWaiting(const Connection* c) {
        if (!c->readPending)
            return false;
        int unread = 0;
        return !c->in.isEmpty() || (::ioctl(c->fd, FIONREAD, &unread) == 0 && unread > 0);
    }

    // Over the cap of bytes queued in all: the clients holding the most lose their
    // connections (reset, so the kernel frees their queues too) until the rest fit. Returns
    // what is left.
    qint64 cutLargestQueues(qint64 total, qint64 allowed) {
        std::vector<Connection*> holding;
        for (Connection* c : m_connections.all())
            if (c->unsent > 0)
                holding.push_back(c);
        std::sort(holding.begin(), holding.end(),
                  [](const Connection* a, const Connection* b) { return a->unsent > b->unsent; });
        for (Connection* c : holding) {
            if (total <= allowed)
                break;
            total -= c->unsent;
            drop(c, true);
        }
        return total;
    }

    // After a burst of connections the heap is mostly free but stays resident: return it.
    void giveMemoryBack() {
        const int live = m_connections.live();
        m_peakLive = std::max(m_peakLive, live);
        if (m_peakLive >= 256 && live < m_peakLive / 2 && m_now - m_lastTrim >= 1000) {
            m_graveyard.clear();
            malloc_trim(0);
            m_lastTrim = m_now;
            m_peakLive = live;
        }
    }

    std::shared_ptr<ResultsServer::Shelf> m_shelf;
    std::shared_ptr<BoardPlaces> m_places;
    int m_index; // of this thread among the board's
    ConnectionLimits m_limits;
    ConnectionRegister m_connections;
    int m_wake;
    int m_epoll = -1;
    std::vector<ConnectionGuard*> m_listeners;
    bool m_listenersPaused = false;
    std::vector<char> m_scratch;
    PageAnswer::PreparedPtr m_prepared;
    quint64 m_generation = 0;
    QElapsedTimer m_clock;
    qint64 m_now = 0;
    int m_sweepMs = 250;
    int m_stallMs = 2000; // with too much waiting, a client that reads nothing this long is cut
    std::vector<std::unique_ptr<Connection>> m_graveyard;
    std::vector<Connection*> m_resume;
    struct Refused {
        int fd;
        qint64 until;
    };
    std::deque<Refused> m_refused;
    int m_peakLive = 0;
    qint64 m_lastTrim = 0;
    StewardPost m_steward;
    std::shared_ptr<StewardDoorbell> m_bell;
    std::vector<Connection*> m_parked; // waiting for the window thread's answer
};

// Runs one of the board's loops inside itself, so no request is ever handled on the window
// thread. Every thread of a board listens on the same port and addresses.
class ServerThread : public QThread {
public:
    struct Plan {
        std::shared_ptr<ResultsServer::Shelf> shelf;
        std::shared_ptr<BoardPlaces> places;
        ConnectionLimits limits;
        QList<HostAddress> addresses;
        StewardPost steward;
    };
    ServerThread(const Plan& plan, int index, quint16 port)
        : m_plan(plan), m_index(index), m_port(port),
          m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        setObjectName("ResultsServer");
    }
    ~ServerThread() override {
        if (m_wake >= 0)
            ::close(m_wake);
    }

    std::future<StartOutcome> outcome() { return m_outcome.get_future(); }
    void finish() {
        const quint64 one = 1;
        if (::write(m_wake, &one, sizeof one) < 0)
            qWarning("the results board could not be told to stop");
    }

protected:
    void run() override {
        // The booth comes first: a board kept busy by a crowd of phones yields the processor
        // to the window thread and its saves (on Linux the nice value is the thread's own).
        setpriority(PRIO_PROCESS, 0, serverNiceness);
        std::vector<std::unique_ptr<ConnectionGuard>> guards;
        ServerLoop loop(m_plan.shelf, m_plan.places, m_index, m_plan.limits, m_wake,
                        m_plan.steward);
        using Sharing = ConnectionGuard::Sharing;
        const Sharing sharing = m_plan.places->threads() == 1 ? Sharing::Alone
                                : m_index == 0                ? Sharing::FirstOfBoard
                                                              : Sharing::JoiningBoard;
        StartOutcome outcome;
        quint16 port = m_port;
        for (const HostAddress& address : m_plan.addresses) {
            auto guard = std::make_unique<ConnectionGuard>();
            const int error = guard->listen(address, port, sharing);
            if (error || !loop.addListener(guard.get())) {
                guards.clear();
                outcome.suggestedPort = freePortNear(port, m_plan.addresses);
                outcome.error = listenError(error, address, port, outcome.suggestedPort);
                m_outcome.set_value(outcome);
                return;
            }
            port = guard->port();
            guards.push_back(std::move(guard));
        }
        outcome.port = port;
        m_outcome.set_value(outcome);
        loop.run();
    }

private:
    Plan m_plan;
    int m_index;
    quint16 m_port;
    int m_wake;
    std::promise<StartOutcome> m_outcome;
};

} // namespace

ResultsServer::ResultsServer() : m_shelf(std::make_shared<Shelf>()) {}

ResultsServer::~ResultsServer() {
    stop();
}

void ResultsServer::setLimits(const ConnectionLimits& limits) {
    m_limits = limits;
}

void ResultsServer::setThreads(int threads) {
    m_threadCount = std::clamp(threads, 1, 64);
}

void ResultsServer::setSteward(StewardPost post) {
    m_steward = std::move(post);
}

QString ResultsServer::start(quint16 port, const QList<HostAddress>& addresses) {
    stop();
    ServerThread::Plan plan{
        m_shelf, std::make_shared<BoardPlaces>(m_limits, openFileCapacity(), m_threadCount),
        m_limits, listenAddresses(addresses), m_steward};
    // The first thread takes the port (any free one for 0); the others join it there.
    quint16 listening = port;
    for (int i = 0; i < m_threadCount; ++i) {
        auto* thread = new ServerThread(plan, i, listening);
        std::future<StartOutcome> pending = thread->outcome();
        thread->start();
        const StartOutcome outcome = pending.get();
        if (!outcome.error.isEmpty()) {
            thread->wait();
            delete thread;
            stop();
            m_suggestedPort = outcome.suggestedPort;
            return outcome.error;
        }
        m_threads.push_back(thread);
        listening = outcome.port;
    }
    m_places = plan.places;
    m_suggestedPort = 0;
    m_port = listening;
    return {};
}

void ResultsServer::stop() {
    for (QThread* thread : m_threads)
        static_cast<ServerThread*>(thread)->finish();
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
    m_threads.clear();
    m_places.reset();
    m_port = 0;
    QMutexLocker lock(&m_shelf->preparing);
    m_shelf->prepared.reset(); // the set's answers live no longer than the board
}

void ResultsServer::publish(WebPages::PageSetPtr pages) {
    {
        QMutexLocker lock(&m_shelf->mutex);
        m_shelf->pages.swap(pages);
        m_shelf->generation.fetch_add(1, std::memory_order_release);
    }
    // The set replaced is freed here, outside the lock, unless a request still reads it.
}

bool ResultsServer::isRunning() const {
    return !m_threads.empty() &&
           std::all_of(m_threads.begin(), m_threads.end(),
                       [](const QThread* thread) { return thread->isRunning(); });
}

QList<qint64> ResultsServer::takenByThread() const {
    QList<qint64> taken;
    if (m_places)
        for (int t = 0; t < m_places->threads(); ++t)
            taken.append(m_places->taken(t));
    return taken;
}
