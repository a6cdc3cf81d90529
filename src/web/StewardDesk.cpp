#include "web/StewardDesk.h"

#include "data/Clock.h"
#include "data/RingEntries.h"
#include "data/StationSends.h"
#include "data/Stations.h"
#include "web/Pairing.h"
#include "web/StewardForms.h"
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
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(name));
        if (!out.contains(key))
            out.insert(key, QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

QByteArray cookieValue(const QByteArray& header, const QByteArray& name) {
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        if (part.startsWith(name + '='))
            return part.mid(name.size() + 1);
    }
    return {};
}

bool plainInt(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && !text.isEmpty() && text == QString::number(value);
}

StewardAnswer page(int status, const QByteArray& body, const QByteArray& headers = {}) {
    return {status, headers, body};
}

StewardAnswer told(int status, const QString& title, const QStringList& lines,
                   const QByteArray& headers = {}) {
    return page(status, StewardForms::answerPage(title, lines), headers);
}

QString formMessage(const QString& id, int meet, int ring, int classNumber, int basis) {
    return QString("%1\n%2\n%3\n%4\n%5").arg(id).arg(meet).arg(ring).arg(classNumber).arg(basis);
}

// The seconds left of today on the station's clock: a pairing lasts the day.
qint64 secondsLeftToday() {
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

int StewardDesk::meet() const {
    if (m_meet > 0)
        return m_meet;
    const Db::Read read = Db::read("SELECT max(Week) FROM TblRing");
    return read.ok() && !read.rows.isEmpty() ? read.rows.first().value(0).toInt() : 0;
}

StewardAnswer StewardDesk::answer(const StewardRequest& request) {
    if (beforeAnswer)
        beforeAnswer();
    if (request.path == "/pair")
        return request.method == "POST" ? pair(request.body) : pairPage();
    StewardAnswer failure;
    const Device device = deviceOf(request.cookie, &failure);
    if (!device.known)
        return failure;
    if (request.path == "/steward/send")
        return send(device, request.body);
    if (request.path == "/steward/class")
        return classForm(device, request.query);
    return classes(device);
}

StewardDesk::Device StewardDesk::deviceOf(const QByteArray& cookie, StewardAnswer* failure) {
    Device device;
    device.token = cookieValue(cookie, CookieName);
    const auto unpaired = [&] {
        *failure = page(401, StewardPaths::messagePage("Not Paired",
                                                       "Pair this phone again at the office.",
                                                       "/pair", "Pair this phone"));
        return Device{};
    };
    if (device.token.isEmpty())
        return unpaired();
    const Stations::Found found = Stations::findByTokenHash(Stations::tokenHash(device.token));
    if (!found.ok()) {
        *failure = told(500, "Not Sent",
                        {"The office could not read its stations (" + found.result.message() +
                         "). Try again in a moment."});
        return Device{};
    }
    if (!found.found)
        return unpaired();
    device.known = true;
    device.station = found.station.number;
    device.name = found.station.name;
    const qint64 now = Clock::nowUtc().toMSecsSinceEpoch();
    if (!m_touched.contains(device.station) ||
        now - m_touched.value(device.station) >= touchEveryMs) {
        if (Stations::touch(device.station).ok) {
            m_touched.insert(device.station, now);
            emit stationsChanged();
        }
    }
    return device;
}

StewardAnswer StewardDesk::pairPage() {
    return page(200, StewardForms::pairPage({}));
}

StewardAnswer StewardDesk::pair(const QByteArray& body) {
    const Form form = parseForm(body);
    const QString name = form.value("name").simplified();
    const QString code = form.value("code").trimmed();
    if (name.isEmpty() || name.size() > Stations::NameLength)
        return page(422, StewardForms::pairPage(
                             {QString("Give this phone a name of 1 to %1 characters, such as "
                                      "\"Ring 2 steward\".")
                                  .arg(Stations::NameLength),
                              name.left(Stations::NameLength)}));
    const PairingCode::Outcome outcome = PairingCode::shared().redeem(code);
    if (outcome != PairingCode::Outcome::Accepted)
        return page(403, StewardForms::pairPage({PairingCode::refusalText(outcome), name}));
    const QByteArray token = StewardSecret::newToken();
    int number = 0;
    const Db::Result paired = Stations::pair(name, Stations::tokenHash(token), &number);
    if (!paired.ok)
        return page(
            500, StewardForms::pairPage({"The office could not pair this phone (" +
                                             paired.message() + "). Ask the office for a new code.",
                                         name}));
    emit stationsChanged();
    const QByteArray cookie = QByteArray("Set-Cookie: ") + CookieName + '=' + token +
                              "; Max-Age=" + QByteArray::number(secondsLeftToday()) +
                              "; HttpOnly; SameSite=Lax; Path=/steward\r\n";
    return page(303,
                StewardPaths::messagePage("Paired", "This phone is paired as " + name + ".",
                                          "/steward", "The classes"),
                cookie + "Location: /steward\r\n");
}

StewardAnswer StewardDesk::classes(const Device& device) {
    StewardForms::ClassesPage out;
    out.station = device.name;
    out.meet = meet();
    const Db::Read read = Db::read(
        "SELECT DISTINCT TblRing.RingNumber AS Ring, TblEntry.ClassNumber AS ClassNumber, "
        "(SELECT ClassName FROM TblClass WHERE TblClass.ClassNumber = "
        "TblEntry.ClassNumber) AS ClassName" +
            RingEntries::fromClause() + " WHERE TblEntry.Week = ? ORDER BY Ring, ClassNumber",
        {out.meet});
    const PlacingTrail::States states = PlacingTrail::states(out.meet);
    if (!read.ok() || !states.ok()) {
        out.told = "The office could not read the classes (" +
                   (read.ok() ? states.result.message() : read.message()) + ").";
        return page(500, StewardForms::classesPage(out));
    }
    for (const Db::Row& r : read.rows) {
        const int ring = r.toInt("Ring");
        if (out.rings.isEmpty() || out.rings.last().ring != ring)
            out.rings.append(StewardForms::RingLine{ring, {}});
        out.rings.last().classes.append(
            {r.toInt("ClassNumber"), r.text("ClassName"),
             PlacingTrail::stateText(states.of(ring, r.toInt("ClassNumber")))});
    }
    return page(200, StewardForms::classesPage(out));
}

StewardAnswer StewardDesk::classForm(const Device& device, const QByteArray& query) {
    const Form form = parseForm(query);
    int ring = 0, classNumber = 0;
    const int meetNow = meet();
    if (!plainInt(form.value("ring"), ring) || !plainInt(form.value("class"), classNumber))
        return told(404, "No Such Class", {"Choose the class from the list of classes."});
    const StationSends::ClassForm read = StationSends::readForm
                                             ? StationSends::readForm({meetNow, ring, classNumber})
                                             : StationSends::ClassForm{};
    if (!read.ok())
        return told(500, "Not Open",
                    {"The office could not read the class (" + read.result.message() +
                     "). Try again in a moment."});
    if (!read.known)
        return told(404, "No Such Class",
                    {QString("Class %1 is not ridden in ring %2 at this meet. Choose the class "
                             "from the list of classes.")
                         .arg(classNumber)
                         .arg(ring)});
    StewardForms::ClassPage out;
    out.station = device.name;
    out.classText = read.classText;
    out.meet = meetNow;
    out.ring = ring;
    out.classNumber = classNumber;
    const PlacingTrail::States states = PlacingTrail::states(meetNow);
    out.state = PlacingTrail::stateText(states.of(ring, classNumber));
    for (const StationSends::Rider& r : read.riders)
        out.riders.append({r.number, r.text});
    out.placed = QStringList(read.placed.begin(), read.placed.end());
    out.submissionId = QString::fromLatin1(StewardSecret::newSubmissionId());
    out.basis = read.basis.changeNumber;
    out.formToken = QString::fromLatin1(StewardSecret::formToken(
        device.token,
        formMessage(out.submissionId, meetNow, ring, classNumber, out.basis).toUtf8()));
    return page(200, StewardForms::classPage(out));
}

StewardAnswer StewardDesk::send(const Device& device, const QByteArray& body) {
    const Form form = parseForm(body);
    const QString id = form.value("id");
    int meetSent = 0, ring = 0, classNumber = 0, basis = 0;
    const bool whole =
        !id.isEmpty() && id.size() <= Stations::SubmissionIdLength &&
        plainInt(form.value("meet"), meetSent) && plainInt(form.value("ring"), ring) &&
        plainInt(form.value("class"), classNumber) && plainInt(form.value("basis"), basis);
    const QByteArray expected =
        whole ? StewardSecret::formToken(
                    device.token, formMessage(id, meetSent, ring, classNumber, basis).toUtf8())
              : QByteArray();
    if (!whole || !StewardSecret::sameSecret(form.value("token").toLatin1(), expected))
        return told(403, "Not Sent",
                    {"Open the class again: this form is not one the office "
                     "made for this phone."});
    if (!m_accepting)
        return told(403, "Not Sent",
                    {"The office is not taking places from phones now. Take the card to the "
                     "office."});
    QStringList refused;
    StationSends::Sent sent;
    for (auto it = form.cbegin(); it != form.cend(); ++it) {
        if (!it.key().startsWith("place"))
            continue;
        int place = 0;
        if (!plainInt(it.key().mid(5), place) || place < 1 || place > 8) {
            refused << QString("There is no place \"%1\": places run from 1 to 8.")
                           .arg(it.key().mid(5));
            continue;
        }
        const QString number = it.value().trimmed();
        sent.numbers[place - 1] =
            number.compare("N/A", Qt::CaseInsensitive) == 0 ? QString() : number;
    }
    if (!refused.isEmpty()) {
        refused.sort();
        return told(422, "Not Sent", refused);
    }
    sent.id = id;
    sent.station = device.station;
    sent.stationName = device.name;
    sent.key = {meetSent, ring, classNumber};
    sent.basis = basis;
    if (!StationSends::save)
        return told(503, "Not Sent", {"The office cannot take places now. Send them again."},
                    "Retry-After: 2\r\n");
    const StationSends::Outcome outcome = StationSends::save(sent);
    if (outcome.wrote)
        emit stationsChanged();
    return told(outcome.status, outcome.title, outcome.told);
}
