#pragma once

#include "web/HostAddress.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class StewardCall;

// The limits that keep the results board's connections small and every phone answered.
struct ConnectionLimits {
    int maxConnections = 4096;                // live at once, over every address listened on
    int maxPerAddress = 16;                   // live at once from one peer address
    qint64 readBufferBytes = 8 * 1024;        // a request head larger than this is not read
    int firstRequestMs = 3'000;               // to send the first request after connecting
    int requestMs = 10'000;                   // to send a whole request once it has begun
    int idleMs = 15'000;                      // after an answer, to read it and ask again
    qint64 maxUnsentBytes = 1024 * 1024;      // answers queued for one client: past this its next
                                              // requests wait unread until it reads
    qint64 maxUnsentTotal = 16 * 1024 * 1024; // over every connection, kernel queues included
    int stewardWaitMs = 2'000;                // for the window thread to answer a steward; then 503
};

// A peer address as 16 bytes (IPv4 mapped), for counting connections per address cheaply.
using AddressKey = std::array<unsigned char, 16>;

struct AddressKeyHash {
    std::size_t operator()(const AddressKey& key) const;
};

// One client connection of the board as the server keeps it.
struct Connection {
    int fd = -1;
    AddressKey address{};
    int* perAddress = nullptr; // the live count of its address, kept by the register
    qint64 opened = 0;         // on the server's clock, in ms
    qint64 deadline = 0;       // to send its request, or to read its answer and ask again
    qint64 idleSince = -1;     // answered and asking nothing since then; -1 otherwise
    bool answeredOnce = false;
    bool ending = false;      // Connection: close or a refusal: no more requests are read
    bool lingering = false;   // all sent and the sending side shut: reads are discarded
    bool readShut = false;    // the client sent all it will (half-closed)
    bool readPending = false; // more may wait in the socket: reading stopped for the queue
    bool gone = false;        // closed; freed once the events at hand are handled
    QByteArray in;            // the part of a request read so far
    // Answers queued: each piece's bytes shared with the prepared answers, never copied.
    struct Piece {
        QByteArray bytes;
        qsizetype sent = 0;
    };
    std::vector<Piece> out;
    qint64 queued = 0;          // bytes of out not yet handed to the kernel
    qint64 unsent = 0;          // queued and what the kernel still holds, at the last look
    qint64 lastUnsent = 0;      // at the sweep before
    qint64 handed = 0;          // bytes handed to the kernel in all
    qint64 delivered = 0;       // of those, taken by the client, at the sweep before
    qint64 progressAt = 0;      // when the client last took any of its answers
    int slot = -1;              // index in the register's list
    bool placeHandedOn = false; // evicted: its place on the board went to the newcomer
    // A steward's request the window thread is answering; nothing more is read meanwhile.
    std::shared_ptr<StewardCall> call;
    qint64 callUntil = 0; // then it is answered 503 and the call goes on without it
    bool callHttp10 = false;
    bool callClose = false;
    bool callHead = false;
};

// The places of one board, shared by its server threads so that its caps hold over the whole
// board, not per thread: who holds how many connections (under the lock, taken once per
// connection opened or closed, never per request) and how many bytes each thread has unsent.
class BoardPlaces {
public:
    // capacity: the most live connections; the limits' own cap when it is lower.
    BoardPlaces(const ConnectionLimits& limits, int capacity, int threads);

    int capacity() const { return m_capacity; }
    int threads() const { return m_threads; }
    // Each thread's unsent bytes at its last sweep.
    void setUnsent(int thread, qint64 bytes);
    // What a thread may hold unsent: the cap less what the others hold, but never less than
    // its even share (the others cut their own down to theirs), so the sum stays under the cap.
    qint64 unsentAllowed(int thread) const;
    // Connections each thread has taken since the start.
    void countTaken(int thread);
    qint64 taken(int thread) const;

private:
    friend class ConnectionRegister;
    const qint64 m_unsentCap;
    const int m_capacity;
    const int m_threads;
    QMutex m_mutex;
    int m_live = 0;
    std::unordered_map<AddressKey, int, AddressKeyHash> m_perAddress;
    struct alignas(64) PerThread { // a cache line each: every thread writes its own
        std::atomic<qint64> unsent = 0;
        std::atomic<qint64> taken = 0;
    };
    std::unique_ptr<PerThread[]> m_perThread;
};

// The live connections of one server thread: who is connected from where, when each must have
// done its part, and which gives its place up when the board is full. Plain bookkeeping: the
// server loop does the reading and writing and closes what this names.
class ConnectionRegister {
public:
    ConnectionRegister(const ConnectionLimits& limits, std::shared_ptr<BoardPlaces> places);
    ~ConnectionRegister();

    struct Admission {
        bool admitted = false;
        Connection* evict = nullptr; // to close first: its place is the newcomer's
        int* perAddress = nullptr;   // the newcomer's address's count on the board
    };
    // Whether a connection from the address is taken; when it is, its place on the board is
    // held for it at once (add() must follow). Past the per-address cap it is refused at the
    // cost of a lookup; when the board is full a place is made by closing (in order) one of
    // this thread's openers that has sent no request for a while or the one idle longest
    // after its answer, from the address holding the most.
    Admission admit(const AddressKey& address, qint64 now);
    Connection* add(int fd, const AddressKey& address, const Admission& admission, qint64 now);
    // Forgets the connection and gives its place back; the caller closes its socket and frees
    // it.
    std::unique_ptr<Connection> remove(Connection* connection);

    // The request was answered: the idle time starts once its answer has left.
    void answered(Connection* connection, qint64 now) const;
    // A request has begun arriving on a connection that had answered.
    void requestBegun(Connection* connection, qint64 now) const;

    const std::vector<Connection*>& all() const { return m_list; }
    int live() const { return int(m_list.size()); }
    const ConnectionLimits& limits() const { return m_limits; }
    // An opener younger than this is never closed to make room: it is still sending.
    static constexpr qint64 openerGraceMs = 500;

private:
    Connection* evictable(qint64 now) const;

    ConnectionLimits m_limits;
    std::shared_ptr<BoardPlaces> m_places;
    std::vector<Connection*> m_list; // owned
};

// A listening socket of the results board. Its connections are taken by accept() into the
// register or refused with a reset before any object is made for them.
class ConnectionGuard {
public:
    ConnectionGuard() = default;
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // How the port is held: alone, or by each thread of a board (SO_REUSEPORT; the kernel
    // spreads new connections between them). The first of a board makes sure nothing else
    // listens there, or another program sharing the port would take half of the phones.
    enum class Sharing { Alone, FirstOfBoard, JoiningBoard };
    // errno of the failure, 0 once listening.
    int listen(const HostAddress& address, quint16 port, Sharing sharing = Sharing::Alone);
    int descriptor() const { return m_fd; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Closing: `reset` discards whatever is queued (SO_LINGER 0) so the kernel holds nothing for
// a client cut off; without it the socket ends after what was sent.
void closeSocket(int fd, bool reset);
