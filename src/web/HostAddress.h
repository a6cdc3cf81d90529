#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <sys/socket.h>

// An IPv4 or IPv6 address as the board's sockets take it: what it listens on and what the
// share window shows. A null address is neither.
class HostAddress {
public:
    HostAddress() = default;
    static HostAddress localHost(); // 127.0.0.1
    static HostAddress anyIPv4();   // 0.0.0.0: every IPv4 network of this computer
    // "192.168.1.20", "::1", "fe80::1%3" or "fe80::1%eth0"; null when the text is none of these.
    static HostAddress fromString(const QString& text);
    // The address of an AF_INET or AF_INET6 socket address; null for any other family.
    static HostAddress fromSocketAddress(const sockaddr* address);

    bool isNull() const { return m_family == AF_UNSPEC; }
    bool isIPv6() const { return m_family == AF_INET6; }
    bool isLoopback() const;
    // The usual written form, the scope of a link-local IPv6 address after a '%' as a number.
    QString toString() const;
    // The socket address of this address and port, for bind(); returns its length.
    socklen_t toSocketAddress(quint16 port, sockaddr_storage* out) const;

    bool operator==(const HostAddress&) const = default;

private:
    int m_family = AF_UNSPEC;
    std::array<unsigned char, 16> m_bytes{}; // 4 used for IPv4, in network order
    std::uint32_t m_scope = 0;               // IPv6 only
};
