#include "standings/ResultsStatus.h"

#include "data/RingEntries.h"

#include <QStringList>

#include <algorithm>

namespace ResultsStatus {

namespace {

using PlacingTrail::State;

template <class T> T failed(const Db::Result& read) {
    T out;
    out.read = read;
    out.read.ok = false;
    return out;
}

QString classText(const ClassAt& c, Scope scope) {
    QString out = QString("class %1").arg(c.classNumber);
    if (scope != Scope::Ring)
        out += QString(" in ring %1").arg(c.ring);
    if (scope == Scope::Season)
        out += QString(" at meet %1").arg(c.meet);
    return out;
}

// "class 7 in ring 2 and class 12 in ring 1"; past three: "class 1, class 2, class 3 and 4 more".
QString listOf(const QVector<ClassAt>& classes, Scope scope) {
    QStringList named;
    for (int i = 0; i < classes.size() && i < Named; ++i)
        named << classText(classes[i], scope);
    const qsizetype more = classes.size() - named.size();
    if (more > 0)
        return named.join(", ") + QString(" and %1 more").arg(more);
    if (named.size() == 1)
        return named.first();
    return QStringList(named.mid(0, named.size() - 1)).join(", ") + " and " + named.last();
}

QString meetsText(const QVector<int>& meets) {
    QStringList numbers;
    for (int m : meets)
        numbers << QString::number(m);
    const QString last = numbers.takeLast();
    return (numbers.isEmpty() ? "meet " + last : "meets " + numbers.join(", ") + " and " + last) +
           QString(" of %1").arg(Meets::Count);
}

bool before(const ClassAt& a, const ClassAt& b) {
    return std::tie(a.meet, a.classNumber, a.ring) < std::tie(b.meet, b.classNumber, b.ring);
}

// The state of the classes of `meet` that `wanted` lets through.
template <class Wanted>
Status statusOf(int meet, const Classes& classes, Scope scope, Wanted wanted) {
    Status status;
    status.scope = scope;
    status.read = classes.read;
    for (auto it = classes.states.cbegin(); it != classes.states.cend(); ++it) {
        const ClassAt c{meet, it.key().first, it.key().second};
        if (!wanted(c))
            continue;
        switch (it.value()) {
        case State::Checked:
            status.ridden = true;
            break;
        case State::Entered:
            status.ridden = true;
            status.unchecked << c;
            break;
        case State::NotHeld:
            status.ridden = true;
            status.notHeld << c;
            break;
        case State::NotPlaced:
            status.unchecked << c;
            break;
        }
    }
    std::sort(status.unchecked.begin(), status.unchecked.end(), before);
    std::sort(status.notHeld.begin(), status.notHeld.end(), before);
    status.classesToCheck = int(status.unchecked.size());
    status.final = status.ridden && status.unchecked.isEmpty();
    return status;
}

} // namespace

QString Status::note() const {
    if (!ok() || !ridden)
        return {};
    const QString closed = notHeld.isEmpty() ? QString() : listOf(notHeld, scope) + " not held";
    if (final)
        return closed.isEmpty() ? QString("Final") : "Final (" + closed + ")";
    QString out = "Provisional: ";
    if (!unchecked.isEmpty())
        out += listOf(unchecked, scope) + " not yet checked";
    else
        out += "after " + meetsText(meetsRidden); // the season, with meets still to ride
    return closed.isEmpty() ? out : out + "; " + closed;
}

QString Status::pageText() const {
    if (ok() && !ridden)
        return "Not yet ridden";
    return note();
}

Classes classesOf(int meet, const QSqlDatabase& db) {
    const PlacingTrail::States states = PlacingTrail::states(meet, db);
    if (!states.ok())
        return failed<Classes>(states.result);
    const Db::Read entered = Db::read("SELECT DISTINCT TblRing.RingNumber AS Ring, "
                                      "TblEntry.ClassNumber AS ClassNumber" +
                                          RingEntries::fromClause() + " WHERE TblEntry.Week = ?",
                                      {meet}, db);
    if (!entered.ok())
        return failed<Classes>(entered.result);
    Classes out;
    out.read = entered.result;
    out.states = states.placed;
    for (const Db::Row& r : entered.rows) {
        const QPair<int, int> c{r.toInt("Ring"), r.toInt("ClassNumber")};
        if (!out.states.contains(c))
            out.states.insert(c, State::NotPlaced);
    }
    return out;
}

Status ofMeet(int meet, const Classes& classes) {
    return statusOf(meet, classes, Scope::Meet, [](const ClassAt&) { return true; });
}

Status ofMeet(int meet, const QSqlDatabase& db) {
    const Classes classes = classesOf(meet, db);
    if (!classes.ok())
        return failed<Status>(classes.read);
    return ofMeet(meet, classes);
}

Status ofRing(int meet, int ring, const Classes& classes) {
    return statusOf(meet, classes, Scope::Ring,
                    [ring](const ClassAt& c) { return c.ring == ring; });
}

Status ofSeason(const QVector<Status>& meets) {
    Status season;
    season.scope = Scope::Season;
    bool allFinal = meets.size() == Meets::Count;
    for (int i = 0; i < meets.size(); ++i) {
        const Status& meet = meets[i];
        if (!meet.ok())
            return meet;
        season.read = meet.read;
        allFinal &= meet.final;
        if (!meet.ridden)
            continue; // a meet not ridden yet leaves the season provisional, nothing more
        season.ridden = true;
        season.meetsRidden << i + 1;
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

QString classStateText(const Classes& classes, int ring, int classNumber) {
    if (!classes.counts(ring, classNumber))
        return {};
    switch (classes.of(ring, classNumber)) {
    case State::Checked:
        return "checked";
    case State::NotHeld:
        return "not held";
    case State::Entered:
    case State::NotPlaced:
        break;
    }
    return "not yet checked";
}

} // namespace ResultsStatus
