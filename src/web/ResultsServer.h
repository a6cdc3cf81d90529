#pragma once

#include "web/ConnectionGuard.h"
#include "web/HostAddress.h"
#include "web/PageSet.h"
#include "web/StewardCall.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QThread;

// The live results board: an HTTP server on a thread of its own that serves only the set of
// pages last published, never the season itself.
//   ResultsServer server;
//   server.publish(pages);                 // any time, from any thread; the whole set at once
//   QString error = server.start(8080, addresses); // empty list: every IPv4 address
//   if (!error.isEmpty()) tell the user error; server.suggestedPort() is a free port (or 0)
//   server.stop();                         // also on destruction
//   server.setThreads(2);                  // before start(): loops sharing the port and caps
// start() returns "" once listening, else a message for the user. A request sees one set
// whole, the one current when it arrived; before the first publish every page answers 503.
class ResultsServer {
public:
    ResultsServer();
    ~ResultsServer();
    ResultsServer(const ResultsServer&) = delete;
    ResultsServer& operator=(const ResultsServer&) = delete;

    // Taken at the next start; tests shorten the times.
    void setLimits(const ConnectionLimits& limits);

    // Taken at the next start: how many server threads share the board, each with its own loop
    // and listener on the same port (the kernel spreads new connections between them). The
    // caps hold over the whole board. 1 by default.
    void setThreads(int threads);

    // Taken at the next start: where the steward's requests go (called on the board's thread;
    // it hands each call to the window thread). None: those pages are not served.
    void setSteward(StewardPost post);

    // Stops a running server first. port 0 takes any free port (see port()).
    QString start(quint16 port, const QList<HostAddress>& addresses = {});
    void stop();
    void publish(WebPages::PageSetPtr pages);

    bool isRunning() const;
    quint16 port() const { return m_port; }
    // After a failed start: a port that was free then, 0 when none was found.
    quint16 suggestedPort() const { return m_suggestedPort; }
    // While running: the connections each server thread has taken since the start.
    QList<qint64> takenByThread() const;

    struct Shelf;

private:
    ConnectionLimits m_limits;
    StewardPost m_steward;
    std::shared_ptr<Shelf> m_shelf;
    int m_threadCount = 1;
    std::vector<QThread*> m_threads;
    std::shared_ptr<BoardPlaces> m_places;
    quint16 m_port = 0;
    quint16 m_suggestedPort = 0;
};
