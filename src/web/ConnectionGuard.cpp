#include "web/ConnectionGuard.h"

#include <QTcpSocket>

#include <algorithm>

// Sits on a socket as its child: the socket's end, however it comes and whoever deletes it, is
// its end too, with no signal of the socket to rely on.
class ConnectionWatch : public QObject {
public:
    ConnectionWatch(ConnectionRegister* connections, QTcpSocket* socket, qint64 deadline)
        : QObject(socket), socket(socket), address(socket->peerAddress()), deadline(deadline),
          m_connections(connections) {}
    ~ConnectionWatch() override { m_connections->forget(this); }

    QTcpSocket* socket;
    QHostAddress address;
    qint64 deadline;       // on the register's clock
    qint64 lastUnsent = 0; // at the last sweep: a shrinking queue is a client reading
    bool finished = false; // aborted here, waiting to be deleted

private:
    ConnectionRegister* m_connections;
};

ConnectionRegister::ConnectionRegister(const ConnectionLimits& limits, int capacity)
    : m_limits(limits), m_capacity(std::min(limits.maxConnections, capacity)) {
    m_clock.start();
    m_sweep.setInterval(std::clamp(std::min(limits.requestMs, limits.idleMs) / 4, 10, 1000));
    connect(&m_sweep, &QTimer::timeout, this, &ConnectionRegister::sweep);
    m_sweep.start();
}

bool ConnectionRegister::admit(QTcpSocket* socket) {
    const QHostAddress address = socket->peerAddress();
    if (live() >= m_capacity || m_perAddress.value(address) >= m_limits.maxPerAddress)
        return false;
    m_watches.insert(socket,
                     new ConnectionWatch(this, socket, m_clock.elapsed() + m_limits.requestMs));
    ++m_perAddress[address];
    return true;
}

void ConnectionRegister::answered(QTcpSocket* socket) {
    if (!socket)
        return;
    ConnectionWatch* watch = m_watches.value(socket);
    if (!watch || watch->finished)
        return;
    watch->deadline = m_clock.elapsed() + m_limits.idleMs;
    watch->lastUnsent = socket->bytesToWrite();
    if (watch->lastUnsent > m_limits.maxUnsentBytes) {
        // Deleted by the sweep, not here: the server still uses the socket after its handler.
        watch->finished = true;
        socket->abort();
    }
}

void ConnectionRegister::forget(ConnectionWatch* watch) {
    if (!m_watches.remove(watch->socket))
        return;
    auto it = m_perAddress.find(watch->address);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

void ConnectionRegister::sweep() {
    const qint64 now = m_clock.elapsed();
    const QList<ConnectionWatch*> watches = m_watches.values();
    for (ConnectionWatch* watch : watches) {
        QTcpSocket* socket = watch->socket;
        if (watch->finished || socket->state() == QAbstractSocket::UnconnectedState) {
            // Closed by either side: deleted here too, in case no one else does.
            watch->finished = true;
            socket->deleteLater();
            continue;
        }
        const qint64 unsent = socket->bytesToWrite();
        if (unsent > m_limits.maxUnsentBytes) {
            watch->finished = true;
            socket->abort();
            continue;
        }
        if (unsent > 0 && unsent < watch->lastUnsent)
            watch->deadline = std::max(watch->deadline, now + m_limits.idleMs);
        watch->lastUnsent = unsent;
        if (now >= watch->deadline) {
            watch->finished = true;
            socket->abort();
        }
    }
}

ConnectionGuard::ConnectionGuard(ConnectionRegister* connections, qint64 readBufferBytes,
                                 QObject* parent)
    : QTcpServer(parent), m_connections(connections), m_readBufferBytes(readBufferBytes) {}

QTcpSocket* ConnectionGuard::nextPendingConnection() {
    while (QTcpSocket* socket = QTcpServer::nextPendingConnection()) {
        if (m_connections->admit(socket)) {
            socket->setReadBufferSize(m_readBufferBytes);
            // An answer leaves in several writes: without this its last piece waits for the
            // client's delayed acknowledgement, 40 ms a page.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return socket;
        }
        socket->abort();
        socket->deleteLater();
    }
    return nullptr;
}
