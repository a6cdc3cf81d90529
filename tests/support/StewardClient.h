#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// A phone for the steward's pages in tests: plain sockets on a thread of their own, while the
// test's thread runs the event loop, so the window thread can answer what the board hands it.
class StewardClient {
public:
    struct Reply {
        int status = 0; // 0: closed or reset without an answer
        QByteArray head;
        QByteArray body;
        bool closed = false; // the server ended the connection
        QByteArray header(const QByteArray& name) const;
        // The body's text without markup, entities as the browser shows them.
        QString text() const;
    };

    explicit StewardClient(quint16 port) : m_port(port) {}

    // Sends the bytes as they are on a new connection and reads one answer.
    Reply raw(const QByteArray& request, int timeoutMs = 5000) const;

    QByteArray host() const;
    QByteArray origin() const { return "http://" + host(); }

    Reply get(const QByteArray& target, const QByteArray& cookie = {}) const;
    Reply post(const QByteArray& target, const QByteArray& body, const QByteArray& cookie = {},
               const QByteArray& origin = "own") const;

    // Pairs with the code typed and the name; the device token from its cookie, empty when
    // refused (`reply` tells).
    QByteArray pair(const QString& code, const QString& name, Reply* reply = nullptr) const;
    static QByteArray cookieFor(const QByteArray& token);

    // The hidden fields of a class's form, opened as the device.
    QHash<QString, QString> openClass(const QByteArray& token, int ring, int classNumber,
                                      Reply* reply = nullptr) const;
    // The form's fields with the places (1 to 8; "" for N/A), as the browser would post them.
    static QByteArray formBody(const QHash<QString, QString>& fields, const QStringList& places);

private:
    quint16 m_port;
};
