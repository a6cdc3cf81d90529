#include "BoothFixture.h"

#include "booth/RandomOrder.h"
#include "data/Db.h"
#include "data/Globals.h"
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

ScriptedKeys::ScriptedKeys(QList<quint64> keys) {
    auto drawn = m_drawn;
    RandomOrder::setKeySource([keys, drawn]() -> quint64 {
        if (*drawn >= keys.size())
            throw std::runtime_error("more random keys drawn than scripted");
        return keys[(*drawn)++];
    });
}

ScriptedKeys::~ScriptedKeys() {
    RandomOrder::setKeySource({});
}
