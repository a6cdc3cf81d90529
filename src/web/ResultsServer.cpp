#include "web/ResultsServer.h"

#include "web/PageAnswer.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QThread>

#include <sys/resource.h>

#include <future>

// The current set of pages, swapped whole under its lock; readers keep their own reference.
struct ResultsServer::Shelf {
    mutable QMutex mutex;
    WebPages::PageSetPtr pages;

    WebPages::PageSetPtr current() const {
        QMutexLocker lock(&mutex);
        return pages;
    }
};

namespace {

constexpr int serverNiceness = 10;

struct StartOutcome {
    QString error;
    quint16 port = 0;
    quint16 suggestedPort = 0;
};

// Out of file handles the server spins at full CPU and would starve the season file: raise the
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

QList<QHostAddress> listenAddresses(const QList<QHostAddress>& chosen) {
    return chosen.isEmpty() ? QList<QHostAddress>{QHostAddress(QHostAddress::AnyIPv4)} : chosen;
}

// A port near the one asked for that every address can listen on now, 0 when none.
quint16 freePortNear(quint16 port, const QList<QHostAddress>& addresses) {
    for (int candidate = port + 1; candidate <= std::min(65535, port + 50); ++candidate) {
        bool free = true;
        for (const QHostAddress& address : addresses) {
            QTcpServer probe;
            if (!probe.listen(address, quint16(candidate))) {
                free = false;
                break;
            }
        }
        if (free)
            return quint16(candidate);
    }
    return 0;
}

QString listenError(const QTcpServer& server, const QHostAddress& address, quint16 port,
                    quint16 freePort) {
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError:
        if (freePort)
            return QString("Port %1 is already in use by another program on this computer. "
                           "Port %2 is free: choose it and share again.")
                .arg(port)
                .arg(freePort);
        return QString("Port %1 is already in use by another program on this computer. "
                       "Choose another port and share again.")
            .arg(port);
    case QAbstractSocket::SocketAccessError:
        return QString("Port %1 may not be used by this program: ports below 1024 are kept for "
                       "the system. Choose a port from 1024 up, such as 8080.")
            .arg(port);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QString("The address %1 is not on this computer's networks any more (the network "
                       "may have gone). Check the network and share again.")
            .arg(address.toString());
    default:
        return QString("The results could not be shared on port %1: %2.")
            .arg(port)
            .arg(server.errorString());
    }
}

// Creates, runs and deletes the HTTP server and its guards inside itself, so no request is
// ever handled on the window thread.
class ServerThread : public QThread {
public:
    ServerThread(std::shared_ptr<ResultsServer::Shelf> shelf, ConnectionLimits limits,
                 QList<QHostAddress> addresses, quint16 port)
        : m_shelf(std::move(shelf)), m_limits(limits), m_addresses(std::move(addresses)),
          m_port(port) {}

    std::future<StartOutcome> outcome() { return m_outcome.get_future(); }

protected:
    void run() override {
        // The booth comes first: a board kept busy by a crowd of phones yields the processor
        // to the window thread and its saves (on Linux the nice value is the thread's own).
        setpriority(PRIO_PROCESS, 0, serverNiceness);
        ConnectionRegister connections(m_limits, openFileCapacity());
        QHttpServer http;
        http.setMissingHandler([this, &connections](const QHttpServerRequest& request,
                                                    QHttpServerResponder&& responder) {
            const WebPages::PageSetPtr pages = m_shelf->current();
            PageAnswer::answer(request, responder, pages.get());
            connections.answered(responder.socket());
        });
        StartOutcome outcome;
        quint16 port = m_port;
        for (const QHostAddress& address : m_addresses) {
            auto* guard = new ConnectionGuard(&connections, m_limits.readBufferBytes, &http);
            if (!guard->listen(address, port)) {
                outcome.suggestedPort = freePortNear(port, m_addresses);
                outcome.error = listenError(*guard, address, port, outcome.suggestedPort);
                m_outcome.set_value(outcome);
                return;
            }
            port = guard->serverPort();
            http.bind(guard);
        }
        outcome.port = port;
        m_outcome.set_value(outcome);
        exec();
    }

private:
    std::shared_ptr<ResultsServer::Shelf> m_shelf;
    ConnectionLimits m_limits;
    QList<QHostAddress> m_addresses;
    quint16 m_port;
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

QString ResultsServer::start(quint16 port, const QList<QHostAddress>& addresses) {
    stop();
    auto* thread = new ServerThread(m_shelf, m_limits, listenAddresses(addresses), port);
    thread->setObjectName("ResultsServer");
    std::future<StartOutcome> pending = thread->outcome();
    thread->start();
    const StartOutcome outcome = pending.get();
    m_suggestedPort = outcome.suggestedPort;
    if (!outcome.error.isEmpty()) {
        thread->wait();
        delete thread;
        return outcome.error;
    }
    m_thread = thread;
    m_port = outcome.port;
    return {};
}

void ResultsServer::stop() {
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_port = 0;
}

void ResultsServer::publish(WebPages::PageSetPtr pages) {
    {
        QMutexLocker lock(&m_shelf->mutex);
        m_shelf->pages.swap(pages);
    }
    // The set replaced is freed here, outside the lock, unless a request still reads it.
}

bool ResultsServer::isRunning() const {
    return m_thread && m_thread->isRunning();
}
