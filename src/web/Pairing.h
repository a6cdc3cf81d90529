#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>

#include <functional>

// The pairing code the office shows and a phone types on /pair: 6 digits from the system's
// random source, single use, valid 2 minutes on the program's clock, voided after 5 wrong tries,
// one open at a time (opening a new one voids the last). Held in memory only.
//   PairingCode& code = PairingCode::shared();
//   QString digits = code.open();              // the office's "Pair a Phone"
//   PairingCode::Outcome o = code.redeem(typed); // the phone's try
class PairingCode {
public:
    static constexpr int Digits = 6;
    static constexpr int LifeSeconds = 120;
    static constexpr int WrongTries = 5;

    enum class Outcome {
        Accepted, // the code matched; it is used up
        Wrong,    // no match; the code stays open while tries are left
        Voided,   // this wrong try was the last allowed: the code is gone
        Expired,  // the code's 2 minutes have passed
        NoneOpen, // no code is open (never opened, used, voided or closed)
    };

    // The program's one code, shared by the office's window and the board.
    static PairingCode& shared();

    // A new code, replacing any open one.
    QString open();
    // The office closed its dialog, or sharing stopped.
    void close();
    // Open and not expired.
    bool isOpen() const;
    // When the open code expires (UTC); invalid when none is open.
    QDateTime expiresAt() const;
    int wrongTriesLeft() const;

    Outcome redeem(const QString& typed);

    // The message a phone is shown for an outcome other than Accepted.
    static QString refusalText(Outcome outcome);

    // Test seam: the source of the code's digits (a number below 1,000,000); empty restores
    // the system's random source.
    static void setDigitSource(std::function<quint32()> source);

private:
    bool openLocked() const;

    mutable QMutex m_mutex;
    QByteArray m_code; // empty when none is open
    QDateTime m_expires;
    int m_wrongTries = 0;
};

// Secrets of the steward pages: device tokens and the form tokens made from them.
namespace StewardSecret {

// 32 random bytes from the system's random source, base64url without padding.
QByteArray newToken();
// An id for a form's submission: 16 random bytes, base64url.
QByteArray newSubmissionId();
// HMAC-SHA256 of `message` with `key`, base64url without padding.
QByteArray formToken(QByteArrayView key, QByteArrayView message);
// Compares two secrets in time that depends on their lengths only.
bool sameSecret(QByteArrayView a, QByteArrayView b);

} // namespace StewardSecret
