/*
 * Tells how far the results of a ring, a meet or the season are settled and words it for display.
 * classesOf gathers a stage for each class of a meet; statusOf sorts the chosen classes into
 * unchecked and not held and derives ridden and final; ofSeason merges the statuses of the meets.
 * note and pageText then turn a Status into text, naming ring and meet only as far as the scope
 * leaves them open. Failed reads are passed on as a status whose ok() is false.
 */
#include "standings/ResultsStatus.h"

#include "data/RingEntries.h"
#include "data/Wording.h"

#include <QStringList>

#include <algorithm>

namespace ResultsStatus {

namespace {

using PlacingTrail::Stage;

// T needs a result member. Its ok is set to false here whatever the passed result says, so the
// caller sees a failure.
template <class T> T failed(const Db::Result& read) {
    T out;
    out.result = read;
    out.result.ok = false;
    return out;
}

QString classText(const ClassInRing& c, Scope scope) {
    QString out = QString("class %1").arg(c.classNumber);
    // A ring's own text names the class alone; a meet adds the ring, and the season gives "class 7
    // in ring 2 at meet 1".
    if (scope != Scope::Ring)
        out += QString(" in ring %1").arg(c.ring);
    if (scope == Scope::Season)
        out += QString(" at meet %1").arg(c.meet);
    return out;
}

// "class 7 in ring 2 and class 12 in ring 1"; past three: "class 1, class 2, class 3 and 4 more".
QString listOf(const QVector<ClassInRing>& classes, Scope scope) {
    QStringList named;
    for (int i = 0; i < classes.size() && i < Named; ++i)
        named << classText(classes[i], scope);
    const qsizetype more = classes.size() - named.size();
    if (more > 0)
        return named.join(", ") + QString(" and %1 more").arg(more);
    return Wording::listed(named);
}

QString meetsText(const QVector<int>& meets) {
    QStringList numbers;
    for (int m : meets)
        numbers << QString::number(m);
    return Wording::word(numbers.size(), "meet ", "meets ") + Wording::listed(numbers) +
           QString(" of %1").arg(Meets::Count);
}

bool before(const ClassInRing& a, const ClassInRing& b) {
    return std::tie(a.meet, a.classNumber, a.ring) < std::tie(b.meet, b.classNumber, b.ring);
}

// The state of the classes of `meet` that `wanted` lets through.
template <class Wanted> Status statusOf(const Classes& classes, Scope scope, Wanted wanted) {
    Status status;
    status.scope = scope;
    status.result = classes.result;
    for (auto it = classes.stages.cbegin(); it != classes.stages.cend(); ++it) {
        const ClassInRing& c = it.key();
        if (!wanted(c))
            continue;
        switch (it.value()) {
        case Stage::Checked:
            status.ridden = true;
            break;
        case Stage::Entered:
            status.ridden = true;
            status.unchecked << c;
            break;
        case Stage::NotHeld:
            status.ridden = true;
            status.notHeld << c;
            break;
        case Stage::NotPlaced:
            // Entries without a placing leave a class to check but do not make the meet count as
            // ridden.
            status.unchecked << c;
            break;
        }
    }
    // The text names only the first few classes, so the order decides which: by meet, then class,
    // then ring.
    std::sort(status.unchecked.begin(), status.unchecked.end(), before);
    std::sort(status.notHeld.begin(), status.notHeld.end(), before);
    status.classesToCheck = int(status.unchecked.size());
    // Without the test of ridden, a meet with no classes at all would count as final.
    status.final = status.ridden && status.unchecked.isEmpty();
    return status;
}

} // namespace

QString Status::note() const {
    if (!ok() || !ridden)
        return {};
    const QString closed = notHeld.isEmpty() ? QString() : listOf(notHeld, scope) + " not held";
    // A class not held does not stand in the way of "Final"; it is named in brackets after it.
    if (final)
        return closed.isEmpty() ? QString("Final") : "Final (" + closed + ")";
    QString out = "Provisional: ";
    if (!unchecked.isEmpty())
        out += listOf(unchecked, scope) + " not yet checked";
    else
        out += "after " + meetsText(meetsRidden); // the season, with meets still to ride
    return closed.isEmpty() ? out : out + "; " + closed;
}

// Where note is empty because nothing has been ridden, this says so in words; after a failed read
// both are empty.
QString Status::pageText() const {
    if (ok() && !ridden)
        return "Not yet ridden";
    return note();
}

Classes classesOf(int meet, const QSqlDatabase& db) {
    const PlacingTrail::Stages stages = PlacingTrail::stages(meet, db);
    if (!stages.ok())
        return failed<Classes>(stages.result);
    const Db::Read entered = Db::read("SELECT DISTINCT TblRing.RingNumber AS Ring, "
                                      "TblEntry.ClassNumber AS ClassNumber" +
                                          RingEntries::fromClause() + " WHERE TblEntry.Week = ?",
                                      {meet}, db);
    if (!entered.ok())
        return failed<Classes>(entered.result);
    Classes out;
    out.result = entered.result;
    out.stages = stages.placed;
    for (const Db::Row& r : entered.rows) {
        const ClassInRing c{meet, r.toInt("Ring"), r.toInt("ClassNumber")};
        // A stage found from the placings wins; only classes with entries and no stage yet are
        // added as not placed.
        if (!out.stages.contains(c))
            out.stages.insert(c, Stage::NotPlaced);
    }
    return out;
}

Status ofMeet(const Classes& classes) {
    return statusOf(classes, Scope::Meet, [](const ClassInRing&) { return true; });
}

Status ofMeet(int meet, const QSqlDatabase& db) {
    const Classes classes = classesOf(meet, db);
    if (!classes.ok())
        return failed<Status>(classes.result);
    return ofMeet(classes);
}

Status ofRing(const Classes& classes, int ring) {
    return statusOf(classes, Scope::Ring, [ring](const ClassInRing& c) { return c.ring == ring; });
}

Status ofSeason(const QVector<Status>& meets) {
    Status season;
    season.scope = Scope::Season;
    // Fewer statuses than there are meets can never make a final season.
    bool allFinal = meets.size() == Meets::Count;
    for (int i = 0; i < meets.size(); ++i) {
        const Status& meet = meets[i];
        if (!meet.ok())
            return meet;
        season.result = meet.result;
        allFinal &= meet.final;
        if (!meet.ridden)
            continue; // a meet not ridden yet leaves the season provisional, nothing more
        season.ridden = true;
        // The position gives the meet's number, so the statuses must come in order from meet 1.
        season.meetsRidden << i + 1;
        // Each meet's lists come sorted from statusOf and are added meet by meet, so no second
        // sort is needed.
        season.unchecked << meet.unchecked;
        season.notHeld << meet.notHeld;
    }
    season.classesToCheck = int(season.unchecked.size());
    season.final = allFinal;
    return season;
}

Status ofSeason(const QSqlDatabase& db) {
    QVector<Status> meets;
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        meets << ofMeet(meet, db);
        if (!meets.last().ok())
            return meets.last();
    }
    return ofSeason(meets);
}

QString classStageText(const Classes& classes, const ClassInRing& key) {
    // A class that is not counted gets an empty text, which keeps it apart from one still to be
    // checked.
    if (!classes.counts(key))
        return {};
    switch (classes.of(key)) {
    case Stage::Checked:
        return "checked";
    case Stage::NotHeld:
        return "not held";
    case Stage::Entered:
    case Stage::NotPlaced:
        break;
    }
    return "not yet checked";
}

} // namespace ResultsStatus
