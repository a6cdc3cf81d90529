#include "web/ConnectionGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

std::size_t AddressKeyHash::operator()(const AddressKey& key) const {
    quint64 high = 0, low = 0;
    std::memcpy(&high, key.data(), 8);
    std::memcpy(&low, key.data() + 8, 8);
    return std::size_t(high * 0x9e3779b97f4a7c15ull ^ (low + 0x632be59bd9b4e019ull + (high << 6)));
}

ConnectionRegister::ConnectionRegister(const ConnectionLimits& limits, int capacity)
    : m_limits(limits), m_capacity(std::max(1, std::min(limits.maxConnections, capacity))) {
    m_list.reserve(std::size_t(m_capacity));
    m_perAddress.reserve(std::size_t(std::min(m_capacity, 4096)));
}

ConnectionRegister::~ConnectionRegister() {
    for (Connection* connection : m_list)
        delete connection;
}

ConnectionRegister::Admission ConnectionRegister::admit(const AddressKey& address,
                                                        qint64 now) const {
    const auto held = m_perAddress.find(address);
    if (held != m_perAddress.end() && held->second >= m_limits.maxPerAddress)
        return {};
    if (live() < m_capacity)
        return {true, nullptr};
    // Full: a phone that was answered reopens its connection unnoticed, and an opener that
    // has sent nothing for a while is no phone; one still sending or being answered stays.
    // Ranked: lingering first, then the address holding the most, an opener before an idle
    // one, the oldest first.
    using Rank = std::tuple<int, int, int, qint64>;
    Connection* best = nullptr;
    Rank bestRank;
    for (Connection* c : m_list) {
        if (c->gone)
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
    return {best != nullptr, best};
}

Connection* ConnectionRegister::add(int fd, const AddressKey& address, qint64 now) {
    auto* connection = new Connection;
    connection->fd = fd;
    connection->address = address;
    connection->perAddress = &m_perAddress[address];
    ++*connection->perAddress;
    connection->opened = now;
    connection->progressAt = now;
    connection->deadline = now + std::min(m_limits.firstRequestMs, m_limits.requestMs);
    connection->slot = int(m_list.size());
    m_list.push_back(connection);
    return connection;
}

std::unique_ptr<Connection> ConnectionRegister::remove(Connection* connection) {
    std::unique_ptr<Connection> owned(connection);
    const int slot = connection->slot;
    if (slot < 0 || slot >= int(m_list.size()) || m_list[std::size_t(slot)] != connection)
        return owned;
    m_list[std::size_t(slot)] = m_list.back();
    m_list[std::size_t(slot)]->slot = slot;
    m_list.pop_back();
    connection->slot = -1;
    if (--*connection->perAddress <= 0)
        m_perAddress.erase(connection->address);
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

int ConnectionGuard::listen(const HostAddress& address, quint16 port) {
    const bool v6 = address.isIPv6();
    m_fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return errno;
    const int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage storage{};
    socklen_t length = address.toSocketAddress(port, &storage);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        ::listen(m_fd, 4096) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        return error;
    }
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
