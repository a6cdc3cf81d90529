#include "standings/ResultsStatus.h"

#include "data/PlacingTrail.h"
#include "data/RingEntries.h"

#include <QPair>
#include <QSet>

namespace ResultsStatus {

namespace {

Status failed(const Db::Result& read) {
    Status status;
    status.read = read;
    status.read.ok = false;
    return status;
}

} // namespace

QString Status::note() const {
    return ok() && !final ? provisionalText(classesToCheck) : QString();
}

Status ofMeet(int meet) {
    const PlacingTrail::States states = PlacingTrail::states(meet);
    if (!states.ok())
        return failed(states.result);
    const Db::Read entered = Db::read("SELECT DISTINCT TblRing.RingNumber AS Ring, "
                                      "TblEntry.ClassNumber AS ClassNumber" +
                                          RingEntries::fromClause() + " WHERE TblEntry.Week = ?",
                                      {meet});
    if (!entered.ok())
        return failed(entered.result);
    QSet<QPair<int, int>> classes; // (ring, class)
    for (const Db::Row& r : entered.rows)
        classes.insert({r.toInt("Ring"), r.toInt("ClassNumber")});
    for (auto it = states.placed.cbegin(); it != states.placed.cend(); ++it)
        classes.insert(it.key());
    Status status;
    status.read = entered.result;
    for (const QPair<int, int>& c : classes)
        if (states.of(c.first, c.second) != PlacingTrail::State::Checked)
            ++status.classesToCheck;
    status.final = status.classesToCheck == 0;
    return status;
}

Status ofSeason() {
    const Db::Read meets = Db::read("SELECT Week FROM TblEntry WHERE Week IS NOT NULL UNION "
                                    "SELECT Week FROM TblPlacing WHERE Week IS NOT NULL");
    if (!meets.ok())
        return failed(meets.result);
    Status season;
    season.read = meets.result;
    for (const Db::Row& m : meets.rows) {
        const Status meet = ofMeet(m.toInt("Week"));
        if (!meet.ok())
            return meet;
        season.classesToCheck += meet.classesToCheck;
    }
    season.final = season.classesToCheck == 0;
    return season;
}

QString provisionalText(int classesToCheck) {
    return QString("Provisional: %1 %2 not yet checked")
        .arg(classesToCheck)
        .arg(classesToCheck == 1 ? "class" : "classes");
}

} // namespace ResultsStatus
