/*
 * Gives booth tests fixed globals, class results and message boxes as plain text, and a way to act
 * as a steward's phone. pairPhone returns the station number that sendFromPhone takes, and the
 * send goes through ClassPlacings::saveSent. ScriptedKeys and the fixture's destructor both clear
 * the key source, so scripted keys do not outlive a test.
 */
#include "BoothFixture.h"

#include "booth/ClassPlacings.h"
#include "booth/RandomOrder.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "data/StationSends.h"
#include "data/Stations.h"
#include "ui/Messages.h"

#include <stdexcept>

BoothFixture::BoothFixture() {
    Global::districtNumber = "7";
    Global::ringCount = 3;
}

BoothFixture::~BoothFixture() {
    RandomOrder::setKeySource({});
}

QStringList BoothFixture::plainBoxes() {
    QStringList out;
    for (const Messages::Record& r : Messages::takeRecords())
        out << r.title + "|" + r.text + (r.yesNo ? " [question]" : "") +
                   (r.icon != Messages::Icon::None ? " [icon]" : "");
    return out;
}

QStringList BoothFixture::placings(const ClassInRing& key) {
    QStringList out;
    const Db::Read read = Db::read("SELECT Place, RiderNumber, Points FROM TblPlacing "
                                   "WHERE ClassNumber = ? AND Ring = ? AND Week = ? "
                                   "ORDER BY Place, RiderNumber",
                                   {key.classNumber, key.ring, key.meet});
    if (!read.ok())
        throw std::runtime_error(read.message().toStdString());
    for (const Db::Row& r : read.rows)
        out << QString("%1:%2:%3")
                   .arg(r.toInt("Place"))
                   .arg(r.text("RiderNumber"))
                   .arg(r.value("Points").toDouble());
    return out;
}

int BoothFixture::pairPhone(const QString& name) {
    int number = 0;
    if (!Stations::pair(name, Stations::tokenHash(name.toUtf8()), &number).ok)
        qWarning("pairing failed");
    return number;
}

bool BoothFixture::sendFromPhone(int station, const QString& name, const ClassInRing& key,
                                 const QStringList& riders) {
    // The basis is read just before sending, so the send refers to the class as it stands now.
    const PlacingTrail::BasisRead read = PlacingTrail::readBasis(key);
    if (!read.ok())
        return false;
    StationSends::Sent sent;
    // The counter is shared by the whole process, so each send gets a new id: form-1, form-2 and
    // so on.
    static int id = 0;
    sent.id = QString("form-%1").arg(++id);
    sent.station = station;
    sent.stationName = name;
    sent.key = key;
    sent.basis = read.basis.changeNumber;
    for (int i = 0; i < riders.size(); ++i)
        sent.numbers[i] = riders[i];
    const StationSends::Outcome out = ClassPlacings::saveSent(sent);
    if (out.status != 200)
        qWarning("send refused: %d (answer %d) %s", out.status, int(out.answer),
                 qPrintable(out.message));
    // A 200 answer that wrote nothing also returns false, but without a warning.
    return out.status == 200 && out.wrote;
}

ScriptedKeys::ScriptedKeys(QList<quint64> keys) {
    // The lambda shares ownership of the counter, so drawn() sees each key taken.
    auto drawn = m_drawn;
    RandomOrder::setKeySource([keys, drawn]() -> quint64 {
        // Running out throws instead of starting over, so an unexpected extra draw is noticed.
        if (*drawn >= keys.size())
            throw std::runtime_error("more random keys drawn than scripted");
        return keys[(*drawn)++];
    });
}

ScriptedKeys::~ScriptedKeys() {
    RandomOrder::setKeySource({});
}
