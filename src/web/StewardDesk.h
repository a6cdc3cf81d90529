#pragma once

#include "data/ClassInRing.h"
#include "web/StewardCall.h"
#include "web/StewardPages.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The window thread's side of the steward's pages: pairing, the device's cookie, the form
// token, and the one writer of what a phone sends. The board's thread hands it each call
// (post()); it answers on the thread it lives on, which is the only one that writes the season.
class StewardDesk : public QObject {
    Q_OBJECT
public:
    static constexpr const char* CookieName = "hoofline_device";

    explicit StewardDesk(QObject* parent = nullptr);

    // For ResultsServer::setSteward: hands each call to this object's thread.
    StewardPost post();

    // "Accept placings from paired phones": off until the office turns it on.
    void setAccepting(bool on);
    bool isAccepting() const { return m_accepting; }

    // The meet the phones see; 0 (the default) is the show's meet (StewardPages::showMeet).
    void setMeet(int meet) { m_meet = meet; }
    int meet() const;

    // Answers one request; on the window thread.
    StewardAnswer answer(const StewardRequest& request);

    // Test seam: runs before each call is answered (a busy office).
    std::function<void()> beforeAnswer;

signals:
    // A phone paired or sent a class: the office's station list and cards to check follow.
    void stationsChanged();

private:
    struct Device {
        bool known = false;
        int station = 0;
        QString name;
        QByteArray token;
        StewardAnswer refused; // what the phone is told when the device is not known
    };
    Device deviceOf(const QByteArray& cookie);
    StewardAnswer pairPage();
    StewardAnswer pair(const QByteArray& body);
    StewardAnswer refusal(int status, int kind, const ClassInRing& key = {});
    StewardPages::ClassForm formFor(const Device& device, const ClassInRing& key);
    void sign(const Device& device, StewardPages::ClassForm& form);
    StewardAnswer classes(const Device& device);
    StewardAnswer classForm(const Device& device, const QByteArray& query);
    StewardAnswer send(const Device& device, const QByteArray& body);

    bool m_accepting = false;
    int m_meet = 0;
    QHash<int, qint64> m_touched; // station -> when its last-seen time was last written
};
