/*
 * Answers the requests of the ring stewards' phones, on the thread the desk lives in. post() gives
 * the board a function that queues each call, and answer() picks the page by its path. A phone
 * first trades a pairing code for a token kept in a cookie; each later request is matched to a
 * station by that token's hash. The class form carries a second token made from the cookie's token
 * and the form's own fields, which send() works out again before it saves anything. Turning off
 * accepting stops pairing and sending, while paired phones can still read.
 */
#include "web/StewardDesk.h"

#include "data/Clock.h"
#include "data/Globals.h"
#include "data/StationSends.h"
#include "data/Stations.h"
#include "web/Pairing.h"
#include "web/StewardPages.h"
#include "web/StewardPaths.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

namespace {

// Last-seen times are written at most this often per station: each write renders the board.
constexpr qint64 touchEveryMs = 60'000;

using Form = QHash<QString, QString>;

// application/x-www-form-urlencoded, as a browser sends a form; the first of a repeated name.
Form parseForm(const QByteArray& body) {
    Form out;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // A field without "=" is kept with an empty value; only the first "=" splits, so "a=b=c"
        // gives "b=c" for "a".
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs become spaces before the percent codes are decoded, so a real plus, sent as
        // "%2B", stays a plus.
        name.replace('+', ' ');
        value.replace('+', ' ');
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(name));
        if (!out.contains(key))
            out.insert(key, QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

// The name is matched together with its "=", so a cookie whose name merely begins the same way is
// passed over. No match gives an empty value, which deviceOf() treats as not paired.
QByteArray cookieValue(const QByteArray& header, const QByteArray& name) {
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        if (part.startsWith(name + '='))
            return part.mid(name.size() + 1);
    }
    return {};
}

// Takes a number only in the form QString::number() writes: "7" passes, while "07", "+7", " 7" and
// an empty text fail. Negative numbers pass, so a caller that needs a range must check it.
bool plainInt(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && !text.isEmpty() && text == QString::number(value);
}

StewardAnswer page(int status, const QByteArray& body, const QByteArray& headers = {}) {
    return {status, headers, body};
}

StewardAnswer page(int status, const QString& html, const QByteArray& headers = {}) {
    return {status, headers, html.toUtf8()};
}

// When a page was read, as it shows it.
QString madeNow() {
    return Clock::now().toString("HH:mm:ss");
}

// The caller leaves out Why::None; it would otherwise come out as an unknown rider through the
// default.
StewardPages::PlaceRefusal placeRefusal(StationSends::PlaceRefused::Why why) {
    switch (why) {
    case StationSends::PlaceRefused::Why::NotEntered:
        return StewardPages::PlaceRefusal::NotEntered;
    case StationSends::PlaceRefused::Why::Repeated:
        return StewardPages::PlaceRefusal::Repeated;
    default:
        return StewardPages::PlaceRefusal::UnknownRider;
    }
}

// Only for outcomes other than Accepted, which would fall to the default and read as a used code.
StewardPages::PairRefusal pairRefusal(PairingCode::Outcome outcome) {
    switch (outcome) {
    case PairingCode::Outcome::Wrong:
        return StewardPages::PairRefusal::WrongCode;
    case PairingCode::Outcome::Voided:
        return StewardPages::PairRefusal::VoidedCode;
    case PairingCode::Outcome::Expired:
        return StewardPages::PairRefusal::ExpiredCode;
    default:
        return StewardPages::PairRefusal::UsedCode;
    }
}

// The text a form's token is made from. The line breaks keep the numbers apart: ring 1, class 12
// and ring 11, class 2 would otherwise both read "112". sign() and send() must build it alike, or
// every form sent is refused.
QString formMessage(const QString& id, int meet, int ring, int classNumber, int basis) {
    return QString("%1\n%2\n%3\n%4\n%5").arg(id).arg(meet).arg(ring).arg(classNumber).arg(basis);
}

// The seconds left of today on the station's clock: a pairing lasts the day.
qint64 secondsLeftToday() {
    // Counted to the start of the next day, so a day with a clock change comes out right. At
    // 23:59:30 the 30 seconds left are raised to 60, which keeps the cookie from ending at once.
    const QDateTime now = Clock::now();
    return std::max<qint64>(60, now.secsTo(now.date().addDays(1).startOfDay()));
}

} // namespace

StewardDesk::StewardDesk(QObject* parent) : QObject(parent) {}

StewardPost StewardDesk::post() {
    QPointer<StewardDesk> self(this);
    return [self](std::shared_ptr<StewardCall> call) {
        // The board's thread only queues; the call runs once the window thread's loop turns.
        QMetaObject::invokeMethod(
            self.data(),
            [self, call] {
                if (self)
                    call->finish(self->answer(call->request()));
            },
            Qt::QueuedConnection);
    };
}

void StewardDesk::setAccepting(bool on) {
    m_accepting = on;
}

// A meet set on the desk, above zero, goes before the one the pages work out.
int StewardDesk::meet() const {
    return m_meet > 0 ? m_meet : StewardPages::showMeet();
}

StewardAnswer StewardDesk::answer(const StewardRequest& request) {
    if (beforeAnswer)
        beforeAnswer();
    // Pairing comes before the station check, since a phone has no cookie until it has paired.
    if (request.path == StewardPages::PairPath.toLatin1())
        return request.method == "POST" ? pair(request.body) : pairPage();
    const Device device = deviceOf(request.cookie);
    if (!device.known)
        return device.refused;
    if (request.path == StewardPages::SendPath.toLatin1())
        return send(device, request.body);
    if (request.path == StewardPages::ClassPath.toLatin1())
        return classForm(device, request.query);
    // Any other path gets the list of classes.
    return classes(device);
}

StewardAnswer StewardDesk::refusal(int status, int kind, const ClassInRing& key) {
    StewardPages::Refusal r;
    r.kind = StewardPages::Refusal::Kind(kind);
    r.district = Global::districtNumber;
    r.key = key;
    return page(status, StewardPages::refusalPage(r));
}

// Returns either a known station with its token or an unknown one holding the answer to send
// instead, so callers need only look at known before going on.
StewardDesk::Device StewardDesk::deviceOf(const QByteArray& cookie) {
    Device device;
    device.token = cookieValue(cookie, CookieName);
    const auto refuse = [](const StewardAnswer& answer) {
        Device none;
        none.refused = answer;
        return none;
    };
    const auto unpaired = [&] {
        return refuse(refusal(401, int(StewardPages::Refusal::Kind::NotPaired)));
    };
    if (device.token.isEmpty())
        return unpaired();
    const Stations::Found found = Stations::findByTokenHash(Stations::tokenHash(device.token));
    // A failed read is kept apart from a token not found: the first answers 500 and asks for
    // another try, the second answers 401 as not paired.
    if (!found.ok())
        return refuse(page(
            500, StewardPaths::messagePage("Not Read", "The office could not read its stations (" +
                                                           found.result.message() +
                                                           "). Try again in a moment.")));
    if (!found.found)
        return unpaired();
    device.known = true;
    device.station = found.station.number;
    device.name = found.station.name;
    const qint64 now = Clock::nowUtc().toMSecsSinceEpoch();
    // The first request since the desk was made writes at once; after that one 59,999 ms later is
    // skipped and one 60,000 ms later writes.
    if (!m_touched.contains(device.station) ||
        now - m_touched.value(device.station) >= touchEveryMs) {
        // The time is remembered only when the write succeeded, so a failed one is tried again at
        // the next request. The phone is let in either way.
        if (Stations::touch(device.station).ok) {
            m_touched.insert(device.station, now);
            emit stationsChanged();
        }
    }
    return device;
}

StewardAnswer StewardDesk::pairPage() {
    return page(200, StewardPages::pairPage({Global::districtNumber, {}, {}}));
}

StewardAnswer StewardDesk::pair(const QByteArray& body) {
    using StewardPages::Field::Code;
    using StewardPages::Field::Name;
    const Form form = parseForm(body);
    const QString name = form.value(Name).simplified();
    const QString code = form.value(Code).trimmed();
    const auto refused = [&](int status, const QString& text) {
        return page(status, StewardPages::pairPage(
                                {Global::districtNumber, name.left(Stations::NameLength), text}));
    };
    // Accepting and the name are checked before the code is redeemed, so a missing or overlong
    // name does not spend a try at the code.
    if (!m_accepting)
        return refused(403, StewardPages::pairRefusalText(StewardPages::PairRefusal::NotAccepting));
    if (name.isEmpty() || name.size() > Stations::NameLength)
        return refused(422, StewardPages::pairRefusalText(StewardPages::PairRefusal::NoName));
    const PairingCode::Outcome outcome = PairingCode::shared().redeem(code);
    if (outcome != PairingCode::Outcome::Accepted)
        return refused(403, StewardPages::pairRefusalText(pairRefusal(outcome)));
    // The stations keep only the hash; the token itself goes out in the cookie and cannot be read
    // back from them.
    const QByteArray token = StewardSecret::newToken();
    int number = 0;
    const Db::Result paired = Stations::pair(name, Stations::tokenHash(token), &number);
    if (!paired.ok)
        return refused(500, "The office could not pair this phone (" + paired.message() +
                                "). Ask the office for a new code.");
    emit stationsChanged();
    // The path limits the cookie to the steward's pages, HttpOnly keeps it from scripts, and
    // Max-Age ends it with the day.
    const QByteArray cookie = QByteArray("Set-Cookie: ") + CookieName + '=' + token +
                              "; Max-Age=" + QByteArray::number(secondsLeftToday()) +
                              "; HttpOnly; SameSite=Lax; Path=/steward\r\n";
    // A 303 makes the browser fetch the classes with a GET, so reloading that page does not send
    // the code again.
    return page(303,
                StewardPaths::messagePage("Paired", "This phone is paired as " + name + ".",
                                          StewardPages::StewardPath, "All classes"),
                cookie + "Location: " + StewardPages::StewardPath.toLatin1() + "\r\n");
}

StewardAnswer StewardDesk::classes(const Device& device) {
    // A ring count of zero still reads one ring.
    StewardPages::Overview overview =
        StewardPages::readOverview(meet(), std::max(Global::ringCount, 1));
    overview.district = Global::districtNumber;
    overview.station = device.name;
    overview.made = madeNow();
    return page(overview.ok() ? 200 : 500, StewardPages::overviewPage(overview));
}

StewardPages::ClassForm StewardDesk::formFor(const Device& device, const ClassInRing& key) {
    StewardPages::ClassForm form = StewardPages::readClassForm(key);
    form.district = Global::districtNumber;
    form.station = device.name;
    form.made = madeNow();
    return form;
}

// Uses the device's token as well as the form's fields, so a form opened on one phone is refused
// from another. The submission, key and basis must be final before this is called.
void StewardDesk::sign(const Device& device, StewardPages::ClassForm& form) {
    form.token = QString::fromLatin1(StewardSecret::formToken(
        device.token, formMessage(form.submission, form.key.meet, form.key.ring,
                                  form.key.classNumber, form.basis.toInt())
                          .toUtf8()));
}

StewardAnswer StewardDesk::classForm(const Device& device, const QByteArray& query) {
    const Form asked = parseForm(query);
    int ring = 0, classNumber = 0;
    if (!plainInt(asked.value(StewardPages::Field::Ring), ring) ||
        !plainInt(asked.value(StewardPages::Field::ClassNumber), classNumber))
        return refusal(404, int(StewardPages::Refusal::Kind::UnknownClass));
    const ClassInRing key{meet(), ring, classNumber};
    StewardPages::ClassForm form = formFor(device, key);
    // Only a read that worked can say the class is unknown; a failed one goes on to the class page
    // with status 500.
    if (form.ok() && !form.found)
        return refusal(404, int(StewardPages::Refusal::Kind::UnknownClass), key);
    // A new id for each opening of the form, by which a repeated send can be told from a new one.
    form.submission = QString::fromLatin1(StewardSecret::newSubmissionId());
    // send() reads the basis with plainInt(), which refuses an empty text, so a class without one
    // gets "0".
    if (form.basis.isEmpty())
        form.basis = "0";
    sign(device, form);
    return page(form.ok() ? 200 : 500, StewardPages::classPage(form));
}

StewardAnswer StewardDesk::send(const Device& device, const QByteArray& body) {
    namespace F = StewardPages::Field;
    using Kind = StewardPages::Refusal::Kind;
    const Form form = parseForm(body);
    const QString id = form.value(F::Submission);
    int meetSent = 0, ring = 0, classNumber = 0, basis = 0;
    const bool whole =
        !id.isEmpty() && id.size() <= Stations::SubmissionIdLength &&
        plainInt(form.value(F::Meet), meetSent) && plainInt(form.value(F::Ring), ring) &&
        plainInt(form.value(F::ClassNumber), classNumber) && plainInt(form.value(F::Basis), basis);
    // The meet comes from the form and not from meet(), so the places go to the meet the form was
    // opened for even if the desk has since moved to another.
    const ClassInRing key{meetSent, ring, classNumber};
    const QByteArray expected =
        whole ? StewardSecret::formToken(
                    device.token, formMessage(id, meetSent, ring, classNumber, basis).toUtf8())
              : QByteArray();
    // The token is checked before anything else is acted on. It covers the id, meet, ring, class
    // and basis but not the places, which the steward fills in afterwards. The key is shown in the
    // refusal only when its numbers could be read.
    if (!whole || !StewardSecret::sameSecret(form.value(F::Token).toLatin1(), expected))
        return refusal(403, int(Kind::FormExpired), whole ? key : ClassInRing{});
    if (!m_accepting)
        return refusal(403, int(Kind::NotAccepting), key);
    StationSends::Sent sent;
    StewardPages::ClassForm again; // shown again when a place is refused
    bool outOfRange = false;
    for (auto it = form.cbegin(); it != form.cend(); ++it) {
        if (!it.key().startsWith("place"))
            continue;
        int place = 0;
        // "place3" gives 3 and fills numbers[2]; "place0", "place03" or a place past the last one
        // refuses the whole send, so no part of it is saved.
        if (!plainInt(it.key().mid(5), place) || place < 1 || place > PlacingTrail::Places) {
            outOfRange = true;
            continue;
        }
        // "N/A" in any case is stored as an empty number.
        const QString number = it.value().trimmed();
        sent.numbers[place - 1] =
            number.compare("N/A", Qt::CaseInsensitive) == 0 ? QString() : number;
    }
    if (outOfRange)
        return refusal(422, int(Kind::Unreadable), key);
    sent.id = id;
    sent.station = device.station;
    sent.stationName = device.name;
    sent.key = key;
    sent.basis = basis;
    if (!StationSends::canSave())
        return refusal(503, int(Kind::Busy), key);
    const StationSends::Outcome outcome = StationSends::save(sent);
    // Told by what was written and not by the answer, so the signal goes out whichever page
    // follows.
    if (outcome.wrote)
        emit stationsChanged();
    using StationSends::Answer;
    switch (outcome.answer) {
    // A send that had already arrived is answered 200 like a new one, the page being told which it
    // was.
    case Answer::Sent:
    case Answer::AlreadyReceived:
        return page(200, StewardPages::sentPage({Global::districtNumber, key, outcome.at,
                                                 outcome.answer == Answer::AlreadyReceived}));
    case Answer::ChangedMeanwhile: {
        StewardPages::Refusal r{Kind::ChangedMeanwhile, Global::districtNumber, key,
                                outcome.changedAt, outcome.changedBy};
        return page(409, StewardPages::refusalPage(r));
    }
    case Answer::OtherPlaces:
        return refusal(409, int(Kind::OtherPlaces), key);
    case Answer::UnknownClass:
        return refusal(422, int(Kind::UnknownClass), key);
    case Answer::PlacesRefused: {
        // The form comes back as sent, each refused place saying why; the same submission
        // goes again once corrected.
        again = formFor(device, key);
        // The id, basis and token go back as they came, replacing what formFor() just read: the
        // token was made over the old id and basis and would not match others.
        again.submission = id;
        again.basis = QString::number(basis);
        again.token = form.value(F::Token);
        for (int i = 0; i < PlacingTrail::Places; ++i) {
            again.chosen[i] = sent.numbers[i];
            const StationSends::PlaceRefused& p = outcome.places[i];
            if (p.why != StationSends::PlaceRefused::Why::None)
                again.placeRefusals[i] =
                    StewardPages::placeRefusalText(placeRefusal(p.why), p.rider, key);
        }
        return page(422, StewardPages::classPage(again));
    }
    case Answer::Failed:
        break;
    }
    return page(500,
                StewardPaths::messagePage("Not Sent", "The office could not save the places (" +
                                                          outcome.message + "). Send them again."));
}
