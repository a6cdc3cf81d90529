/*
 * Builds one fixed season in the test database and replaces the clock, random keys, pairing
 * digits, choosers and message boxes with sources that answer the same on every run. The
 * constructor sets the stored settings and the globals, then the sources, then the rows, so
 * seeding already runs under the fixed time. pairAndSendFromPhones is a separate later step that
 * needs the seeded riders; it moves the clock for each action and then puts it back. The sources
 * are process-wide state, so a change in fixSeams reaches all code that asks them.
 */
#include "SnapshotSeason.h"

#include "BoothFixture.h"

#include "booth/RandomOrder.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "data/SeasonBackup.h"
#include "report/ReportPreview.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/Pairing.h"

#include <QTimeZone>
#include <memory>
#include <stdexcept>

namespace {

// Points of a place as the booth gives them.
double points(int place) {
    // First place gives 8, second 7, fourth 5 and ninth 0. A tenth place would give -1, so lists
    // handed to place() must stay at nine riders or fewer.
    return 9 - place;
}

// Places follow the list order from 1: {"9", "1", "10", "5"} makes rider 9 first with 8 points and
// rider 5 fourth with 5. Every place is written twice, as a placing and as a trail entry, so the
// two agree.
void place(const ClassInRing& key, const QStringList& riders) {
    for (int i = 0; i < riders.size(); ++i)
        TestFixture::addPlacing(key, i + 1, riders[i], points(i + 1));
    // The trail's save of each place, as the placings form writes it.
    for (int i = 0; i < riders.size(); ++i)
        TestFixture::addChange(key, i + 1, QVariant(), riders[i], "save");
}

} // namespace

SnapshotSeason::SnapshotSeason() {
    // The district and the ring count go both into the stored settings and into the globals;
    // change them together or the two will disagree.
    storeSettings("7", "3");
    Global::districtNumber = "7";
    Global::ringCount = 3;
    fixSeams();
    seed();
}

// UTC is given explicitly so that the moment does not shift with the time zone of the machine.
QDateTime SnapshotSeason::moment() {
    return QDateTime(QDate(2026, 12, 19), QTime(16, 45, 0), QTimeZone::utc());
}

void SnapshotSeason::fixSeams() {
    Clock::setSource([] { return moment(); });
    // The state is shared through a pointer so that copies of the lambda advance one sequence. The
    // start value must not be zero, because the shifts and XORs below would then give zero for
    // ever. Calling fixSeams again starts the sequence anew.
    auto key = std::make_shared<quint64>(0x9E3779B97F4A7C15ull);
    RandomOrder::setKeySource([key]() -> quint64 {
        *key ^= *key << 13;
        *key ^= *key >> 7;
        *key ^= *key << 17;
        return *key;
    });
    PairingCode::setDigitSource([] { return quint32(305117); });
    FileChooser::setChooser([](const FileChooser::Request&) { return QString(); });
    ReportPreview::setPrinterChooser([](QWidget*, QPrinter&) { return false; });
    Messages::setScripted(true);
    Messages::setStrict(false);
    Messages::clear();
}

// toInt gives 0 for a result that is not a number, so a mistyped name may surface only later, as a
// team code that fits nothing.
int SnapshotSeason::team(const QString& name) {
    return TestFixture::value("SELECT TeamCode FROM TblTeam WHERE TeamName = ?", {name}).toInt();
}

void SnapshotSeason::pairAndSendFromPhones() {
    const auto at = [](int hour, int minute) {
        // The lambda copies hour and minute, because the clock asks for the time after at() has
        // returned.
        Clock::setSource(
            [=] { return QDateTime(moment().date(), QTime(hour, minute), QTimeZone::utc()); });
    };
    at(15, 0);
    const int ring1 = BoothFixture::pairPhone(MarkupStation);
    at(15, 5);
    const int ring2 = BoothFixture::pairPhone(Ring2Station);
    at(16, 10);
    const bool sent1 = BoothFixture::sendFromPhone(
        ring1, MarkupStation, {.meet = 2, .ring = 1, .classNumber = 3}, {"5", "115"});
    at(16, 20);
    const bool sent2 = BoothFixture::sendFromPhone(
        ring2, Ring2Station, {.meet = 2, .ring = 2, .classNumber = 1}, {"9", "20"});
    // The clock returns to 16:45 before the results are tested, so it is already back when the
    // exception below is thrown.
    Clock::setSource([] { return moment(); });
    if (!ring1 || !ring2 || !sent1 || !sent2)
        throw std::runtime_error("the phones' placings could not be sent");
}

// Teams come first because their codes go into the riders, coaches and ring assignments. Placings
// come after the entries they belong to, and the trail's stamps are levelled last so that they
// cover every row written here.
void SnapshotSeason::seed() {
    const int oak = addTeam("Oakwood", "B");
    const int elm = addTeam("Elm", "A");
    const int pine = addTeam("Pine Ridge", "C");
    const int willow = addTeam("Willow Creek", "A");
    addTeam("Aspen", "B"); // no riders, no ring

    addRider("9", "Nia", "Nine", oak, "9 Oak Lane", "Oakwood", "12345");
    addRider("10", "Ted", "Ten", oak);
    addRider("2", "Tia", "Two", oak);
    addRider("12", "Ann", "Lee", oak);
    addRider("1", "Ona", "O'Neil", elm);
    addRider("5", "Eli", "Five", elm);
    addRider("7", "Bo", "Hart", elm);
    addRider("101", "Ida", "Hundred", pine);
    addRider("102", "Kai", "Second", pine);
    addRider("115", "Lou", "Fifteen", pine);
    addRider("20", "Max", "Twenty", willow);
    addRider("21", "Zoe", "Field", willow);

    addCoach(oak, "Carla", "Moss", "Head Coach");
    addCoach(oak, "Dan", "Reed", "Assistant");
    addCoach(elm, "Eve", "Stone", "Head Coach");
    addCoach(pine, "Finn", "Gray", "Head Coach");

    // Meet 1: Oakwood and Elm in ring 1, Pine Ridge in ring 2, Willow Creek in ring 3.
    assignRing(oak, 1, 1);
    assignRing(elm, 1, 1);
    assignRing(pine, 2, 1);
    assignRing(willow, 3, 1);
    // Meet 2 mixes them otherwise.
    assignRing(oak, 2, 2);
    assignRing(elm, 1, 2);
    assignRing(pine, 1, 2);
    assignRing(willow, 2, 2);

    for (const QString r : {"9", "10", "1", "5"})
        addEntry(r, 1, 1);
    // Entries name no ring; it follows from the team. Riders 101, 102 and 115 are Pine Ridge in
    // ring 2, while 20 is Willow Creek in ring 3, so class 7 is split over two rings.
    for (const QString r : {"101", "102", "115", "20"})
        addEntry(r, 7, 1);
    for (const QString r : {"12", "7", "21", "20"})
        addEntry(r, 15, 1);
    // Only the first rider of each relay pair is entered; addPairing below names the partner, as
    // 10 for rider 9.
    for (const QString r : {"9", "1", "101"})
        addEntry(r, 17, 1);
    addPairing(1, "9", "10", "Ted", "Ten");
    addPairing(1, "1", "5", "Eli", "Five");
    addPairing(1, "101", "102", "Kai", "Second");
    for (const QString r : {"9", "1", "101", "20"})
        addEntry(r, 1, 2);
    for (const QString r : {"10", "5", "115"})
        addEntry(r, 3, 2);
    for (const QString r : {"2", "21"})
        addEntry(r, 17, 2);
    addPairing(2, "2", "12", "Ann", "Lee");
    addPairing(2, "21", "20", "Max", "Twenty");

    // Meet 1: class 1 in ring 1 placed and checked, class 7 in ring 2 placed and not checked,
    // class 15 in ring 3 closed as not held; meet 2: class 1 in ring 1 and the relay in ring 2.
    place({.meet = 1, .ring = 1, .classNumber = 1}, {"9", "1", "10", "5"});
    checkClass({.meet = 1, .ring = 1, .classNumber = 1});
    place({.meet = 1, .ring = 2, .classNumber = 7}, {"115", "101"});
    addChange({.meet = 1, .ring = 3, .classNumber = 15}, 0, QVariant(), QVariant(),
              PlacingTrail::NotHeld);
    place({.meet = 2, .ring = 1, .classNumber = 1}, {"101", "1", "9"});
    place({.meet = 2, .ring = 2, .classNumber = 17}, {"21", "2"});
    // The trail stamped at one moment, however the rows above were stamped.
    exec("UPDATE TblPlacingChange SET ChangedAt = ?, Station = ?",
         {QString("2026-12-19T15:30:00Z"), QString("BOOTH")});
}
