/*
 * Counts and limits the connections of a board served by several threads, and opens its listening
 * sockets. A newcomer goes through admit(), which reserves its place and may name a connection to
 * close, then add(), which lists it, and at the end remove(), which gives the counts back. Each
 * thread has its own ConnectionRegister, while the BoardPlaces they share holds the live counts
 * under a mutex and the byte counts in atomics.
 */
#include "web/ConnectionGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

// IPv4-mapped keys all have the same first eight bytes, so for them the second half alone makes
// the difference.
std::size_t AddressKeyHash::operator()(const AddressKey& key) const {
    quint64 high = 0, low = 0;
    std::memcpy(&high, key.data(), 8);
    std::memcpy(&low, key.data() + 8, 8);
    return std::size_t(high * 0x9e3779b97f4a7c15ull ^ (low + 0x632be59bd9b4e019ull + (high << 6)));
}

BoardPlaces::BoardPlaces(const ConnectionLimits& limits, int capacity, int threads)
    : m_unsentCap(limits.maxUnsentTotal),
      m_capacity(std::max(1, std::min(limits.maxConnections, capacity))),
      m_threads(std::max(1, threads)), m_perThread(new PerThread[std::size_t(m_threads)]) {
    m_perAddress.reserve(std::size_t(std::min(m_capacity, 4096)));
}

// Relaxed order is enough: each number stands for itself and no other data is published through
// it.
void BoardPlaces::setUnsent(int thread, qint64 bytes) {
    m_perThread[std::size_t(thread)].unsent.store(bytes, std::memory_order_relaxed);
}

qint64 BoardPlaces::unsentAllowed(int thread) const {
    qint64 others = 0;
    for (int t = 0; t < m_threads; ++t)
        if (t != thread)
            others += m_perThread[std::size_t(t)].unsent.load(std::memory_order_relaxed);
    // With a cap of 16 MB and 4 threads, others holding 6 MB leave 10 MB; others holding 14 MB
    // would leave 2 MB, so the even share of 4 MB applies.
    return std::max(m_unsentCap - others, m_unsentCap / m_threads);
}

void BoardPlaces::countTaken(int thread) {
    m_perThread[std::size_t(thread)].taken.fetch_add(1, std::memory_order_relaxed);
}

qint64 BoardPlaces::taken(int thread) const {
    return m_perThread[std::size_t(thread)].taken.load(std::memory_order_relaxed);
}

ConnectionRegister::ConnectionRegister(const ConnectionLimits& limits,
                                       std::shared_ptr<BoardPlaces> places)
    : m_limits(limits), m_places(std::move(places)) {
    // An even share of the board plus some slack, since threads need not get equal numbers; beyond
    // it the vector simply grows.
    m_list.reserve(std::size_t(m_places->capacity() / m_places->threads() + 64));
}

ConnectionRegister::~ConnectionRegister() {
    for (Connection* connection : m_list)
        delete connection;
}

// An admitted address is counted before any Connection exists, so an admission not followed by
// add() and later remove() would keep its place for good.
ConnectionRegister::Admission ConnectionRegister::admit(const AddressKey& address, qint64 now) {
    BoardPlaces& board = *m_places;
    QMutexLocker lock(&board.m_mutex);
    const auto held = board.m_perAddress.find(address);
    if (held != board.m_perAddress.end() && held->second >= m_limits.maxPerAddress)
        return {};
    Connection* evict = nullptr;
    if (board.m_live >= board.m_capacity) {
        evict = evictable(now);
        if (!evict)
            return {};
        // The live count stays as it is: the newcomer takes over this place. The mark keeps
        // remove() from giving it back a second time and evictable() from choosing the connection
        // again.
        evict->placeHandedOn = true;
    } else {
        ++board.m_live;
    }
    // A pointer into the map can be kept by the connections, because unordered_map doesn't move
    // its elements on a rehash; the entry is erased only when its count reaches zero.
    int* count = held != board.m_perAddress.end() ? &held->second : &board.m_perAddress[address];
    ++*count;
    return {true, evict, count};
}

// Full: a phone that was answered reopens its connection unnoticed, and an opener that has
// sent nothing for a while is no phone; one still sending or being answered stays. Ranked:
// lingering first, then the address holding the most, an opener before an idle one, the
// oldest first. Called under the board's lock (the counts of addresses are shared).
Connection* ConnectionRegister::evictable(qint64 now) const {
    using Rank = std::tuple<int, int, int, qint64>;
    Connection* best = nullptr;
    Rank bestRank;
    for (Connection* c : m_list) {
        if (c->gone || c->placeHandedOn)
            continue;
        Rank rank;
        if (c->lingering)
            rank = {0, 0, 0, c->opened};
        else if (!c->answeredOnce && c->queued == 0 && now - c->opened >= openerGraceMs)
            rank = {1, -*c->perAddress, 0, c->opened};
        else if (c->idleSince >= 0)
            rank = {1, -*c->perAddress, 1, c->idleSince};
        else
            continue;
        if (!best || rank < bestRank) {
            best = c;
            bestRank = rank;
        }
    }
    return best;
}

Connection* ConnectionRegister::add(int fd, const AddressKey& address, const Admission& admission,
                                    qint64 now) {
    auto* connection = new Connection;
    connection->fd = fd;
    connection->address = address;
    connection->perAddress = admission.perAddress;
    connection->opened = now;
    connection->progressAt = now;
    // With the default limits a newcomer has 3 seconds, the shorter of 3,000 and 10,000 ms.
    connection->deadline = now + std::min(m_limits.firstRequestMs, m_limits.requestMs);
    connection->slot = int(m_list.size());
    m_list.push_back(connection);
    return connection;
}

// Takes ownership at once, so even a connection that isn't in the list is freed by the caller's
// pointer; in that case the counts stay untouched.
std::unique_ptr<Connection> ConnectionRegister::remove(Connection* connection) {
    std::unique_ptr<Connection> owned(connection);
    const int slot = connection->slot;
    if (slot < 0 || slot >= int(m_list.size()) || m_list[std::size_t(slot)] != connection)
        return owned;
    // The last entry fills the gap, which avoids shifting the rest but changes the order: a loop
    // over all() that removes must look at the same index again. When the connection is itself the
    // last, this changes nothing, and its slot is cleared afterwards.
    m_list[std::size_t(slot)] = m_list.back();
    m_list[std::size_t(slot)]->slot = slot;
    m_list.pop_back();
    connection->slot = -1;
    BoardPlaces& board = *m_places;
    QMutexLocker lock(&board.m_mutex);
    if (--*connection->perAddress <= 0)
        board.m_perAddress.erase(connection->address);
    if (!connection->placeHandedOn)
        --board.m_live;
    // The count may just have been erased from the map.
    connection->perAddress = nullptr;
    return owned;
}

void ConnectionRegister::answered(Connection* connection, qint64 now) const {
    connection->answeredOnce = true;
    connection->deadline = now + m_limits.idleMs;
}

void ConnectionRegister::requestBegun(Connection* connection, qint64 now) const {
    connection->idleSince = -1;
    connection->deadline = now + m_limits.requestMs;
}

ConnectionGuard::~ConnectionGuard() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int ConnectionGuard::listen(const HostAddress& address, quint16 port, Sharing sharing) {
    if (sharing == Sharing::FirstOfBoard && port != 0) {
        // A plain listener fails where anything listens, sharing or not. (Port 0 is given
        // free by the kernel.)
        ConnectionGuard probe;
        // The probe listens without sharing, so it fails even on a port whose holder allows
        // sharing. It closes its socket on leaving this block, before the real one binds.
        if (const int error = probe.listen(address, port))
            return error;
    }
    const bool v6 = address.isIPv6();
    m_fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return errno;
    const int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Must be set before bind() to have effect, and on every socket that shares the port.
    if (sharing != Sharing::Alone)
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    sockaddr_storage storage{};
    socklen_t length = address.toSocketAddress(port, &storage);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        ::listen(m_fd, 4096) != 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        return error;
    }
    // Asks the kernel for the port really bound, which differs from the one passed in when that
    // was 0.
    length = sizeof storage;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&storage), &length);
    m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                      : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    return 0;
}

void closeSocket(int fd, bool reset) {
    if (fd < 0)
        return;
    if (reset) {
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    ::close(fd);
}
