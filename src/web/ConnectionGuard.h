#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The limits that keep the results board's connections small: the HTTP server holds no limits
// of its own (it reads whole requests, keeps idle connections and queues answers forever).
struct ConnectionLimits {
    int maxConnections = 256;            // live at once, over every address listened on
    int maxPerAddress = 16;              // live at once from one peer address
    qint64 readBufferBytes = 8 * 1024;   // a request larger than this never completes
    int requestMs = 10'000;              // to send a whole request after connecting
    int idleMs = 15'000;                 // after an answer, to read it and ask again
    qint64 maxUnsentBytes = 1024 * 1024; // answers queued for a client that does not read
};

class ConnectionWatch;

// The live connections of one server, shared by its listening guards: who is connected from
// where, and when each must have done its part. A sweep aborts the ones past their time or
// with too much unsent; the watches sit on the sockets, so a socket deleted by anyone leaves.
class ConnectionRegister : public QObject {
    Q_OBJECT
public:
    // capacity: the most live connections; the limits' own cap when it is lower.
    ConnectionRegister(const ConnectionLimits& limits, int capacity);

    // Takes the socket in or refuses it (false) when the server or its address is full.
    bool admit(QTcpSocket* socket);
    // An answer was queued on the socket: the client has the idle time to read it and ask
    // again, and is aborted at once when too much waits unsent.
    void answered(QTcpSocket* socket);

    int live() const { return int(m_watches.size()); }

private:
    friend class ConnectionWatch;
    void forget(ConnectionWatch* watch);
    void sweep();

    ConnectionLimits m_limits;
    int m_capacity;
    QHash<QTcpSocket*, ConnectionWatch*> m_watches; // a watch leaves with its socket
    QHash<QHostAddress, int> m_perAddress;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};

// A listening socket of the results board that hands the HTTP server only connections the
// register admits, each with a small read buffer.
class ConnectionGuard : public QTcpServer {
    Q_OBJECT
public:
    ConnectionGuard(ConnectionRegister* connections, qint64 readBufferBytes,
                    QObject* parent = nullptr);

    QTcpSocket* nextPendingConnection() override;

private:
    ConnectionRegister* m_connections;
    qint64 m_readBufferBytes;
};
