/*
 * Issues and checks the one pairing code, and makes the random tokens and keyed hashes of the
 * steward pages. open stores six digits, an expiry time and a zeroed count of wrong tries; redeem
 * checks a typed code against them and clears m_code on success, on expiry or at the last wrong
 * try allowed. An empty m_code is the mark of no open code, and the mutex guards all three fields.
 */
#include "web/Pairing.h"

#include "data/Clock.h"
#include "data/Seam.h"

#include <QMessageAuthenticationCode>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace {

Seam<quint32()> digitSource("PairingCode::digitSource");

// Gives 0 to 999,999 from either source; the remainder keeps a number from the seam in that range.
quint32 drawDigits() {
    if (digitSource)
        return digitSource() % 1'000'000;
    return QRandomGenerator::system()->bounded(1'000'000u);
}

// count has to be a multiple of 4, since the bytes are filled as 32-bit words: 32 bytes take 8
// words, 16 take 4.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

PairingCode& PairingCode::shared() {
    static PairingCode code;
    return code;
}

QString PairingCode::open() {
    QMutexLocker lock(&m_mutex);
    // A draw of 42 becomes "000042", so the code has six digits whatever the number.
    m_code = QByteArray::number(drawDigits()).rightJustified(Digits, '0');
    m_expires = Clock::nowUtc().addSecs(LifeSeconds);
    m_wrongTries = 0;
    return QString::fromLatin1(m_code);
}

void PairingCode::close() {
    QMutexLocker lock(&m_mutex);
    m_code.clear();
    m_expires = {};
}

// The caller already holds m_mutex; locking it here again would deadlock, as a QMutex is not
// recursive.
bool PairingCode::openLocked() const {
    return !m_code.isEmpty() && Clock::nowUtc() < m_expires;
}

bool PairingCode::isOpen() const {
    QMutexLocker lock(&m_mutex);
    return openLocked();
}

QDateTime PairingCode::expiresAt() const {
    QMutexLocker lock(&m_mutex);
    return m_code.isEmpty() ? QDateTime() : m_expires;
}

int PairingCode::wrongTriesLeft() const {
    QMutexLocker lock(&m_mutex);
    return m_code.isEmpty() ? 0 : WrongTries - m_wrongTries;
}

PairingCode::Outcome PairingCode::redeem(const QString& typed) {
    // Held from the comparison to the clearing, so of two phones sending the right code at once,
    // one is accepted and the other gets NoneOpen.
    QMutexLocker lock(&m_mutex);
    if (m_code.isEmpty())
        return Outcome::NoneOpen;
    if (Clock::nowUtc() >= m_expires) {
        m_code.clear();
        return Outcome::Expired;
    }
    if (StewardSecret::sameSecret(typed.trimmed().toLatin1(), m_code)) {
        m_code.clear();
        return Outcome::Accepted;
    }
    // The fourth wrong try makes the count 4 and still answers Wrong; the fifth reaches 5 and
    // clears the code.
    if (++m_wrongTries >= WrongTries) {
        m_code.clear();
        return Outcome::Voided;
    }
    return Outcome::Wrong;
}

QString PairingCode::refusalText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Accepted:
        return {};
    case Outcome::Wrong:
        return "That is not the code shown at the office. Type it again.";
    case Outcome::Voided:
        return "That code was typed wrong too often and no longer works. Ask the office for a new "
               "code.";
    case Outcome::Expired:
        return "That code has run out. Ask the office for a new code.";
    case Outcome::NoneOpen:
        return "That code no longer works. Ask the office for a new code.";
    }
    return {};
}

void PairingCode::setDigitSource(std::function<quint32()> source) {
    digitSource.set(std::move(source));
}

namespace StewardSecret {

QByteArray newToken() {
    return randomBytes(32).toBase64(base64url);
}

QByteArray newSubmissionId() {
    return randomBytes(16).toBase64(base64url);
}

QByteArray formToken(QByteArrayView key, QByteArrayView message) {
    // The library takes the message first and the key second, the reverse of this function's own
    // order.
    return QMessageAuthenticationCode::hash(message.toByteArray(), key.toByteArray(),
                                            QCryptographicHash::Sha256)
        .toBase64(base64url);
}

bool sameSecret(QByteArrayView a, QByteArrayView b) {
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        differ |= uchar(a[i]) ^ uchar(b[i]);
    // Bytes past the shorter one are walked too, so the time tells nothing but the lengths.
    for (qsizetype i = n; i < std::max(a.size(), b.size()); ++i)
        differ |= 1;
    return differ == 0;
}

} // namespace StewardSecret
