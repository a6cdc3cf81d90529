#pragma once

#include <QByteArray>
#include <QMutex>

#include <functional>
#include <memory>

// A request for the steward's pages handed from the board's thread to the window thread, and
// the answer handed back. The board's thread never reads or writes the season: it parks the
// connection and waits, a bounded time, for the window thread to finish the call.
struct StewardRequest {
    QByteArray method; // "GET", "HEAD" or "POST"
    QByteArray path;   // decoded: "/pair", "/steward", "/steward/class", "/steward/send"
    QByteArray query;  // as sent, after '?'
    QByteArray cookie; // the Cookie header as sent
    QByteArray body;   // a form, application/x-www-form-urlencoded
};

struct StewardAnswer {
    int status = 500;
    QByteArray headers; // extra header lines, each ending "\r\n"
    QByteArray body;    // UTF-8 HTML
};

// Wakes the board's loop once an answer is there. Shared, so a call finished after the board
// stopped rings nothing but a handle that is still its own.
class StewardDoorbell {
public:
    StewardDoorbell();
    ~StewardDoorbell();
    StewardDoorbell(const StewardDoorbell&) = delete;
    StewardDoorbell& operator=(const StewardDoorbell&) = delete;
    int descriptor() const { return m_fd; }
    void ring() const;
    void quiet() const; // takes the rings so far

private:
    int m_fd = -1;
};

class StewardCall {
public:
    StewardCall(StewardRequest request, std::shared_ptr<const StewardDoorbell> bell)
        : m_request(std::move(request)), m_bell(std::move(bell)) {}

    const StewardRequest& request() const { return m_request; }
    // Window thread: the answer, once.
    void finish(StewardAnswer answer);
    // Board's thread: true with the answer when it is there.
    bool take(StewardAnswer& answer);

private:
    StewardRequest m_request;
    std::shared_ptr<const StewardDoorbell> m_bell;
    QMutex m_mutex;
    bool m_done = false;
    StewardAnswer m_answer;
};

// Called on the board's thread with each call; it must hand the call on and return at once.
using StewardPost = std::function<void(std::shared_ptr<StewardCall>)>;
