/*
 * Turns addresses between written text, the socket structures of the system and one small value.
 * Text and socket addresses come in through fromString() and fromSocketAddress() and go out
 * through toString() and toSocketAddress(). The bytes stay in network order the whole way, so they
 * are copied without swapping, and m_family tells how many of them count.
 */
#include "web/HostAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>

HostAddress HostAddress::localHost() {
    return fromString("127.0.0.1");
}

HostAddress HostAddress::anyIPv4() {
    return fromString("0.0.0.0");
}

HostAddress HostAddress::fromString(const QString& text) {
    HostAddress a;
    QByteArray bytes = text.trimmed().toLatin1();
    // constData() is read below as a C string, which would stop at a zero byte and take "::1",
    // zero, "x" as "::1".
    if (bytes.contains('\0'))
        return a;
    if (inet_pton(AF_INET, bytes.constData(), a.m_bytes.data()) == 1) {
        a.m_family = AF_INET;
        return a;
    }
    // A scope: a number or an interface's name after the '%'.
    const qsizetype percent = bytes.indexOf('%');
    QByteArray scope;
    if (percent >= 0) {
        scope = bytes.mid(percent + 1);
        bytes.truncate(percent);
    }
    if (inet_pton(AF_INET6, bytes.constData(), a.m_bytes.data()) != 1)
        return HostAddress();
    if (!scope.isEmpty()) {
        bool number = false;
        const uint id = scope.toUInt(&number);
        // "%3" gives 3 and "%eth0" that interface's index. if_nametoindex() returns 0 for an
        // unknown name, so 0 means failure here and a typed "%0" is refused too.
        a.m_scope = number ? id : if_nametoindex(scope.constData());
        if (!a.m_scope)
            return HostAddress();
    }
    a.m_family = AF_INET6;
    return a;
}

HostAddress HostAddress::fromSocketAddress(const sockaddr* address) {
    HostAddress a;
    if (!address)
        return a;
    if (address->sa_family == AF_INET) {
        sockaddr_in in4;
        // Copied, not read through a cast pointer, to keep to the aliasing rules; the caller's
        // buffer must hold a whole sockaddr_in.
        std::memcpy(&in4, address, sizeof in4);
        std::memcpy(a.m_bytes.data(), &in4.sin_addr, 4);
        a.m_family = AF_INET;
    } else if (address->sa_family == AF_INET6) {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        std::memcpy(a.m_bytes.data(), &in6.sin6_addr, 16);
        a.m_scope = in6.sin6_scope_id;
        a.m_family = AF_INET6;
    }
    return a;
}

bool HostAddress::isLoopback() const {
    if (m_family == AF_INET)
        return m_bytes[0] == 127;
    if (m_family == AF_INET6) {
        in6_addr raw;
        std::memcpy(&raw, m_bytes.data(), 16);
        if (IN6_IS_ADDR_LOOPBACK(&raw))
            return true;
        // ::ffff:127.x.x.x
        return IN6_IS_ADDR_V4MAPPED(&raw) && m_bytes[12] == 127;
    }
    return false;
}

QString HostAddress::toString() const {
    if (isNull())
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(m_family, m_bytes.data(), text, sizeof text))
        return {};
    QString out = QString::fromLatin1(text);
    // The number is a form that fromString() reads back.
    if (m_family == AF_INET6 && m_scope)
        out += '%' + QString::number(m_scope);
    return out;
}

// The length returned is that of the family's own structure, not of sockaddr_storage.
socklen_t HostAddress::toSocketAddress(quint16 port, sockaddr_storage* out) const {
    *out = sockaddr_storage{};
    if (m_family == AF_INET6) {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        std::memcpy(&in6.sin6_addr, m_bytes.data(), 16);
        in6.sin6_scope_id = m_scope;
        std::memcpy(out, &in6, sizeof in6);
        return sizeof in6;
    }
    sockaddr_in in4{};
    in4.sin_family = AF_INET;
    in4.sin_port = htons(port);
    std::memcpy(&in4.sin_addr, m_bytes.data(), 4);
    std::memcpy(out, &in4, sizeof in4);
    return sizeof in4;
}
