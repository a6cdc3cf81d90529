#include "booth/ClassPlacings.h"
#include "data/ClassCatalogue.h"
#include "data/SeasonBackup.h"

#include <QHash>
#include <QSet>

namespace ClassPlacings {

namespace {

QString riderText(const QString& number, const QString& first, const QString& last) {
    return number + " - " + first + " " + last;
}

// The first pairing row of each relay rider at the meet.
QHash<QString, QString> partners(int meet, Db::Result& result) {
    QHash<QString, QString> out;
    const Db::Read read = Db::read("SELECT RiderNumber, PartnerNumber, PartnerFirst, PartnerLast "
                                   "FROM TblPairing WHERE Week = ? ORDER BY rowid",
                                   {meet});
    result = read.result;
    for (const Db::Row& r : read.rows)
        if (!out.contains(r.text("RiderNumber")))
            out.insert(
                r.text("RiderNumber"),
                riderText(r.text("PartnerNumber"), r.text("PartnerFirst"), r.text("PartnerLast")));
    return out;
}

bool readClassText(int classNumber, Offer& offer, Db::Result& result) {
    const Db::Read read = Db::read(
        "SELECT ClassNumber, ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber});
    result = read.result;
    if (!read.ok())
        return false;
    const QString name = read.rows.isEmpty() ? QString() : read.rows[0].text("ClassName");
    offer.classText = QString("Class %1 - %2").arg(classNumber).arg(name);
    return true;
}

// Who may be placed: the riders entered in the class at the meet whose team rides in the ring;
// binds the meet, the class and the ring.
const QString EligibleRiders =
    QStringLiteral("FROM TblEntry "
                   "INNER JOIN TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber "
                   "INNER JOIN TblRing ON TblRing.TeamCode = TblPerson.TeamCode "
                   "AND TblRing.Week = TblEntry.Week "
                   "WHERE TblEntry.Week = ? AND TblEntry.ClassNumber = ? "
                   "AND TblRing.RingNumber = ?");

bool readEligible(int ring, int classNumber, int meet, Offer& offer, Db::Result& result) {
    const Db::Read read =
        Db::read("SELECT TblPerson.LastName AS LastName, TblPerson.FirstName AS FirstName, "
                 "TblPerson.RiderNumber AS PersonNumber " +
                     EligibleRiders + " ORDER BY TblPerson.RiderNumber",
                 {meet, classNumber, ring});
    result = read.result;
    if (!read.ok())
        return false;
    QHash<QString, QString> partnerOf;
    if (classNumber == ClassCatalogue::RelayClass && !read.rows.isEmpty()) {
        partnerOf = partners(meet, result);
        if (!result.ok)
            return false;
    }
    QSet<QString> seen; // a rider entered twice is offered once
    for (const Db::Row& r : read.rows) {
        const QString number = r.text("PersonNumber");
        if (seen.contains(number))
            continue;
        seen.insert(number);
        QString text = riderText(number, r.text("FirstName"), r.text("LastName"));
        if (classNumber == ClassCatalogue::RelayClass)
            text += " and " + partnerOf.value(number, "(no partner)");
        offer.eligible.append({number, text, true});
    }
    return true;
}

// Which of the given rider numbers may be placed.
QSet<QString> eligibleAmong(int ring, int classNumber, int meet, const QStringList& numbers,
                            Db::Result& result) {
    QSet<QString> out;
    QStringList asked;
    for (const QString& n : numbers)
        if (!n.isEmpty() && !asked.contains(n))
            asked << n;
    result.ok = true;
    if (asked.isEmpty())
        return out;
    QVariantList binds{meet, classNumber, ring};
    for (const QString& n : asked)
        binds << n;
    // The riders of EligibleRiders, with the entries read first: a handful of riders is found
    // in one pass over them instead of the engine indexing every entry for each question.
    const Db::Read read =
        Db::read("SELECT DISTINCT TblPerson.RiderNumber AS PersonNumber FROM TblEntry "
                 "CROSS JOIN TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber "
                 "CROSS JOIN TblRing ON TblRing.TeamCode = TblPerson.TeamCode "
                 "AND TblRing.Week = TblEntry.Week "
                 "WHERE TblEntry.Week = ? AND TblEntry.ClassNumber = ? AND TblRing.RingNumber = ? "
                 "AND TblEntry.RiderNumber IN (" +
                     QStringList(QList<QString>(asked.size(), "?")).join(", ") + ")",
                 binds);
    result = read.result;
    for (const Db::Row& r : read.rows)
        out.insert(r.text("PersonNumber"));
    return out;
}

bool readStored(int ring, int classNumber, int meet, Offer& offer, Db::Result& result) {
    const Db::Read read =
        Db::read("SELECT TblPlacing.Place AS Place, TblPlacing.RiderNumber AS RiderNumber, "
                 "TblPerson.FirstName AS FirstName, TblPerson.LastName AS LastName FROM TblPlacing "
                 "LEFT JOIN TblPerson ON TblPerson.RiderNumber = TblPlacing.RiderNumber "
                 "WHERE TblPlacing.ClassNumber = ? AND TblPlacing.Ring = ? AND TblPlacing.Week = ? "
                 "ORDER BY TblPlacing.Place",
                 {classNumber, ring, meet});
    result = read.result;
    if (!read.ok())
        return false;
    for (const Db::Row& r : read.rows) {
        const int place = r.toInt("Place");
        if (place < 1 || place > Places)
            continue;
        const QString number = r.text("RiderNumber");
        std::optional<Choice> choice;
        for (const Choice& c : offer.eligible)
            if (c.riderNumber == number)
                choice = c;
        if (!choice) {
            const QString who = r.value("FirstName").isNull()
                                    ? number
                                    : riderText(number, r.text("FirstName"), r.text("LastName"));
            choice = Choice{number, who + " (not eligible)", false};
        }
        offer.stored[place - 1] = choice;
    }
    return true;
}

} // namespace

double points(int place) {
    return 9 - place;
}

QString caption(int place) {
    static const QStringList captions = {"First Place",   "Second Place", "Third Place",
                                         "Fourth Place",  "Fifth Place",  "Sixth Place",
                                         "Seventh Place", "Eighth Place"};
    return captions.value(place - 1);
}

Loaded load(int ring, int classNumber, int meet) {
    Loaded out;
    // The basis first: a change made while the rest is read counts as after the reading.
    out.result = PlacingTrail::readBasis({meet, ring, classNumber}, out.basis);
    if (out.result.ok && readClassText(classNumber, out.offer, out.result) &&
        readEligible(ring, classNumber, meet, out.offer, out.result) &&
        !out.offer.eligible.isEmpty() && readStored(ring, classNumber, meet, out.offer, out.result))
        for (const auto& stored : out.offer.stored)
            if (stored && out.basis.action == PlacingTrail::Check)
                out.checkedAt = out.basis.changedAt;
    return out;
}

bool hasDuplicate(const Picks& picks) {
    for (int i = 0; i < Places; ++i)
        for (int j = i + 1; j < Places; ++j)
            if (!picks[i].isEmpty() && picks[i] == picks[j])
                return true;
    return false;
}

namespace {

// Deletes the class's placings and writes a row per filled place into `group`.
void replacePlacings(const PlacingTrail::Key& key, const Picks& riders, Db::Group& group) {
    group.deletes.append({"DELETE FROM TblPlacing WHERE ClassNumber = ? AND Ring = ? AND Week = ?",
                          {key.classNumber, key.ring, key.meet}});
    for (int i = 0; i < Places; ++i)
        if (!riders[i].isEmpty())
            group.inserts.append(
                {"INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, "
                 "Points) VALUES (?, ?, ?, ?, ?, ?)",
                 {key.classNumber, i + 1, key.ring, key.meet, riders[i], points(i + 1)}});
}

} // namespace

namespace {

SaveOutcome saveOn(const PlacingTrail::Basis* basis, int ring, int classNumber, int meet,
                   const Picks& picks) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    SaveOutcome out;
    out.done = SaveDone::Saved;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        if (basis) {
            const PlacingTrail::Stale stale = PlacingTrail::staleSince(key, *basis, FormOpened);
            if (!stale.ok())
                return stale.result;
            if (stale.stale) {
                out.done = SaveDone::ChangedMeanwhile;
                out.told = stale.told + " " + OpenAgain;
                Db::Result stop;
                stop.error = QSqlError(QString(), "Nothing was saved.", QSqlError::UnknownError);
                return stop;
            }
        }
        PlacingTrail::Riders stored;
        const Db::Result read = PlacingTrail::readPlaced(key, stored);
        if (!read.ok)
            return read;
        const QVector<PlacingTrail::Change> changes = PlacingTrail::differences(stored, picks);
        // Looking is not changing: the class keeps its rows, its trail and its state.
        if (changes.isEmpty()) {
            out.done = SaveDone::Unchanged;
            return read;
        }
        replacePlacings(key, picks, group);
        return PlacingTrail::appendRows(key, PlacingTrail::Save, changes, group.inserts);
    });
    if (!out.result.ok && out.done != SaveDone::ChangedMeanwhile)
        out.done = SaveDone::Failed;
    if (out.done == SaveDone::Saved)
        SeasonBackup::afterWork(out.result);
    return out;
}

} // namespace

Db::Result save(int ring, int classNumber, int meet, const Picks& picks) {
    return saveOn(nullptr, ring, classNumber, meet, picks).result;
}

SaveOutcome saveOver(const PlacingTrail::Basis& basis, int ring, int classNumber, int meet,
                     const Picks& picks) {
    return saveOn(&basis, ring, classNumber, meet, picks);
}

QString ordinal(int place) {
    static const QStringList ordinals = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    return ordinals.value(place - 1);
}

namespace {

// "12 - Ann Lee" for each rider number asked for; the number alone when no rider has it.
QHash<QString, QString> riderTexts(const QStringList& numbers, Db::Result& result) {
    QHash<QString, QString> out;
    result.ok = true;
    for (const QString& number : numbers) {
        if (number.isEmpty() || out.contains(number))
            continue;
        const Db::Read read =
            Db::read("SELECT FirstName, LastName FROM TblPerson WHERE RiderNumber = ?", {number});
        if (!read.ok()) {
            result = read.result;
            return out;
        }
        out.insert(number, read.rows.isEmpty() ? number
                                               : riderText(number, read.rows[0].text("FirstName"),
                                                           read.rows[0].text("LastName")));
    }
    return out;
}

QString placeList(const QVector<PlacingTrail::Change>& changes, bool after,
                  const QHash<QString, QString>& texts) {
    QStringList parts;
    for (const PlacingTrail::Change& c : changes) {
        const QString rider = after ? c.after : c.before;
        parts << ordinal(c.place) + ": " + (rider.isEmpty() ? QString("none") : texts.value(rider));
    }
    return parts.join(", ");
}

// The trail's closing as not held: one change, of no place.
bool isClosing(const QVector<PlacingTrail::Change>& changes) {
    return changes.size() == 1 && changes.first().place == 0;
}

struct UndoStep {
    bool any = false;
    Picks restored{};
    QVector<PlacingTrail::Change> changes;
    int lastNumber = 0;
    QString refusal; // why it cannot be put back; empty when it can
    Db::Result result;
};

// An undo never puts back a number no rider has (the rider was deleted since): the place
// would name nobody and the team would lose its points unseen.
QString unknownRefusal(const QVector<PlacingTrail::Change>& changes, Db::Result& result) {
    QStringList numbers;
    for (const PlacingTrail::Change& c : changes)
        numbers << c.after;
    const QHash<QString, QString> texts = riderTexts(numbers, result);
    QStringList unknown;
    for (const PlacingTrail::Change& c : changes)
        if (!c.after.isEmpty() && texts.value(c.after) == c.after)
            unknown << c.after + " in " + ordinal(c.place) + " place";
    if (!result.ok || unknown.isEmpty())
        return {};
    return QString("Undo cannot put back %1: no rider has %2 now. Nothing was put back.")
        .arg(unknown.join(" and "), unknown.size() == 1 ? "that number" : "those numbers");
}

// The placings an undo puts back: those of now with the places of the latest save not yet
// undone as they were before it.
UndoStep undoStep(const PlacingTrail::Key& key) {
    UndoStep step;
    Picks current;
    step.result = PlacingTrail::readPlaced(key, current);
    if (!step.result.ok)
        return step;
    const PlacingTrail::Undoable undoable = PlacingTrail::lastUndoable(key);
    step.result = undoable.result;
    step.lastNumber = undoable.lastNumber;
    step.any = undoable.ok() && undoable.any;
    if (!step.any)
        return step;
    step.restored = current;
    if (isClosing(undoable.changes)) {
        // A closing as not held changed no place: its undo is one row of its own kind.
        step.changes = undoable.changes;
        return step;
    }
    for (const PlacingTrail::Change& c : undoable.changes)
        step.restored[c.place - 1] = c.before;
    step.changes = PlacingTrail::differences(current, step.restored);
    if (step.changes.isEmpty())
        // The save put nothing new (a save over checked placings): its undo still takes it
        // off the trail, as rows of the places as they stand.
        for (const PlacingTrail::Change& c : undoable.changes)
            step.changes.append({c.place, current[c.place - 1], current[c.place - 1]});
    step.refusal = unknownRefusal(step.changes, step.result);
    return step;
}

} // namespace

UndoPlan planUndo(int ring, int classNumber, int meet) {
    UndoPlan plan;
    const UndoStep step = undoStep({meet, ring, classNumber});
    plan.result = step.result;
    plan.any = step.any;
    plan.changes = step.changes;
    plan.lastNumber = step.lastNumber;
    plan.refusal = step.refusal;
    if (!plan.ok() || !plan.any || !plan.refusal.isEmpty())
        return plan;
    plan.notHeld = isClosing(step.changes);
    if (plan.notHeld) {
        plan.question = QString("Take back \"Not Held\" for class %1 in ring %2? It then counts "
                                "as not yet checked again.")
                            .arg(classNumber)
                            .arg(ring);
        return plan;
    }
    QStringList numbers;
    for (const PlacingTrail::Change& c : step.changes)
        numbers << c.before << c.after;
    const QHash<QString, QString> texts = riderTexts(numbers, plan.result);
    plan.question =
        QString("Put back %1 in place of %2?")
            .arg(placeList(step.changes, true, texts), placeList(step.changes, false, texts));
    return plan;
}

UndoOutcome undo(int ring, int classNumber, int meet, int plannedNumber) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    UndoOutcome out;
    out.done = UndoDone::PutBack;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        // Read again under the write lock: a save from another window is either wholly
        // before this or waits for it.
        const PlacingTrail::Stale stale = PlacingTrail::staleSince(
            key, PlacingTrail::Basis{plannedNumber, {}, {}, {}, std::nullopt},
            "Undo Last Change was asked");
        if (!stale.ok())
            return stale.result;
        const UndoStep step = undoStep(key);
        if (!step.result.ok)
            return step.result;
        Db::Result stop;
        if (stale.stale) {
            out.done = UndoDone::ChangedMeanwhile;
            out.told = stale.told +
                       " Nothing was put back. Press Undo Last Change again to see what it would "
                       "put back now.";
        } else if (!step.any)
            out.done = UndoDone::NothingToUndo;
        else if (!step.refusal.isEmpty()) {
            out.done = UndoDone::UnknownRider;
            out.told = step.refusal;
        } else {
            replacePlacings(key, step.restored, group);
            return PlacingTrail::appendRows(key, PlacingTrail::Undo, step.changes, group.inserts);
        }
        stop.error = QSqlError(QString(), "Nothing was put back.", QSqlError::UnknownError);
        return stop;
    });
    if (!out.result.ok && out.done == UndoDone::PutBack)
        out.done = UndoDone::Failed;
    SeasonBackup::afterWork(out.result);
    return out;
}

namespace {

// Whether the class can be closed as not held, read through the transaction's connection.
NotHeldDone closable(const PlacingTrail::Key& key, Db::Result& read) {
    PlacingTrail::Riders stored;
    read = PlacingTrail::readPlaced(key, stored);
    if (!read.ok)
        return NotHeldDone::Failed;
    for (const QString& rider : stored)
        if (!rider.isEmpty())
            return NotHeldDone::HasPlacings;
    Offer offer;
    if (!readEligible(key.ring, key.classNumber, key.meet, offer, read))
        return NotHeldDone::Failed;
    if (offer.eligible.isEmpty())
        return NotHeldDone::NoEntries;
    const PlacingTrail::States states = PlacingTrail::states(key.meet);
    read = states.result;
    if (!states.ok())
        return NotHeldDone::Failed;
    if (states.of(key.ring, key.classNumber) == PlacingTrail::State::NotHeld)
        return NotHeldDone::AlreadyClosed;
    return NotHeldDone::Closed;
}

// Each rider who holds more than one place, with those places (1 to 8) in order.
QVector<QPair<QString, QVector<int>>> repeated(const Picks& picks) {
    QVector<QPair<QString, QVector<int>>> out;
    QSet<QString> seen;
    for (int i = 0; i < Places; ++i) {
        if (picks[i].isEmpty() || seen.contains(picks[i]))
            continue;
        seen.insert(picks[i]);
        QVector<int> places;
        for (int j = i; j < Places; ++j)
            if (picks[j] == picks[i])
                places << j + 1;
        if (places.size() > 1)
            out.append({picks[i], places});
    }
    return out;
}

// "12 - Ann Lee is placed both 1st and 4th.", "... is placed 1st, 4th and 6th."
QString repeatedText(const QString& rider, const QVector<int>& places) {
    QStringList named;
    for (int p : places)
        named << ordinal(p);
    const QString last = named.takeLast();
    return QString("%1 is placed %2%3 and %4.")
        .arg(rider, places.size() == 2 ? QString("both ") : QString(), named.join(", "), last);
}

QString notEnteredText(const QString& rider, int classNumber, int ring) {
    return QString("%1 is not entered in class %2 in ring %3.")
        .arg(rider)
        .arg(classNumber)
        .arg(ring);
}

QString unknownText(const QString& number) {
    return QString("No rider has the number %1.").arg(number);
}

// For the relay: the rider who holds the pair's entry, for each asked number that is the
// partner of a rider who may be placed; the first pairing row of the meet where several are.
QHash<QString, QString> pairRiders(int ring, int meet, const QStringList& numbers,
                                   Db::Result& result) {
    QHash<QString, QString> out;
    result.ok = true;
    if (numbers.isEmpty())
        return out;
    QVariantList binds{meet};
    for (const QString& n : numbers)
        binds << n;
    const Db::Read read = Db::read(
        "SELECT RiderNumber, PartnerNumber FROM TblPairing WHERE Week = ? AND PartnerNumber IN (" +
            QStringList(QList<QString>(numbers.size(), "?")).join(", ") + ") ORDER BY rowid",
        binds);
    result = read.result;
    if (!read.ok())
        return out;
    QStringList riders;
    for (const Db::Row& r : read.rows)
        riders << r.text("RiderNumber");
    const QSet<QString> placeable =
        eligibleAmong(ring, ClassCatalogue::RelayClass, meet, riders, result);
    if (!result.ok)
        return out;
    for (const Db::Row& r : read.rows)
        if (placeable.contains(r.text("RiderNumber")) && !out.contains(r.text("PartnerNumber")))
            out.insert(r.text("PartnerNumber"), r.text("RiderNumber"));
    return out;
}

} // namespace

NotHeldOutcome canCloseNotHeld(int ring, int classNumber, int meet) {
    NotHeldOutcome out;
    out.done = closable({meet, ring, classNumber}, out.result);
    return out;
}

NotHeldOutcome closeNotHeld(int ring, int classNumber, int meet) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    NotHeldOutcome out;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        // Asked again under the write lock: placings saved meanwhile keep the class open.
        Db::Result read;
        out.done = closable(key, read);
        if (out.done == NotHeldDone::Failed)
            return read;
        if (out.done == NotHeldDone::Closed)
            return PlacingTrail::appendRows(key, PlacingTrail::NotHeld, {{0, {}, {}}},
                                            group.inserts);
        Db::Result stop;
        stop.error = QSqlError(QString(), "Nothing was closed.", QSqlError::UnknownError);
        return stop;
    });
    if (!out.result.ok && out.done == NotHeldDone::Closed)
        out.done = NotHeldDone::Failed;
    SeasonBackup::afterWork(out.result);
    return out;
}

QStringList duplicates(const Picks& picks, Db::Result& result) {
    QStringList out;
    const auto twice = repeated(picks);
    QStringList numbers;
    for (const auto& r : twice)
        numbers << r.first;
    const QHash<QString, QString> texts = riderTexts(numbers, result);
    for (const auto& r : twice)
        out << repeatedText(texts.value(r.first, r.first), r.second);
    return out;
}

QHash<QString, TypedRider> readTyped(int ring, int classNumber, int meet,
                                     const QStringList& numbers, Db::Result& result) {
    QHash<QString, TypedRider> out;
    const QSet<QString> placeable = eligibleAmong(ring, classNumber, meet, numbers, result);
    if (!result.ok)
        return out;
    QStringList others;
    for (const QString& n : numbers)
        if (!n.isEmpty() && !placeable.contains(n) && !others.contains(n))
            others << n;
    QHash<QString, QString> pairOf;
    if (classNumber == ClassCatalogue::RelayClass) {
        pairOf = pairRiders(ring, meet, others, result);
        if (!result.ok)
            return out;
    }
    const QHash<QString, QString> texts = riderTexts(numbers + pairOf.values(), result);
    if (!result.ok)
        return out;
    for (const QString& n : numbers) {
        if (n.isEmpty() || out.contains(n))
            continue;
        TypedRider typed;
        // A number is looked up as a rider: one nobody has reads as the number alone.
        typed.text = texts.value(n, n);
        if (placeable.contains(n))
            typed.rider = n;
        else if (pairOf.contains(n)) {
            typed.rider = pairOf.value(n);
            typed.text += QString(" (relay with %1)").arg(typed.rider);
        } else {
            typed.known = typed.text != n;
            typed.refusal =
                typed.known ? notEnteredText(typed.text, classNumber, ring) : unknownText(n);
        }
        out.insert(n, typed);
    }
    return out;
}

CheckOutcome checkCard(int ring, int classNumber, int meet, const Picks& typed,
                       const PlacingTrail::Basis* basis) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    CheckOutcome out;
    out.done = CheckDone::Checked;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        Db::Result stop;
        stop.error = QSqlError(QString(), "Nothing was marked checked.", QSqlError::UnknownError);
        if (basis) {
            const PlacingTrail::Stale stale = PlacingTrail::staleSince(key, *basis, FormOpened);
            if (!stale.ok())
                return stale.result;
            if (stale.stale) {
                out.done = CheckDone::ChangedMeanwhile;
                out.told = stale.told + " " + OpenAgain;
                return stop;
            }
        }
        Picks stored;
        Db::Result read;
        const QHash<QString, TypedRider> card =
            readTyped(ring, classNumber, meet, QStringList(typed.begin(), typed.end()), read);
        if (!read.ok)
            return read;
        read = PlacingTrail::readPlaced(key, stored);
        if (!read.ok)
            return read;
        QStringList numbers(stored.begin(), stored.end());
        for (const TypedRider& t : card)
            numbers << t.rider;
        const QHash<QString, QString> texts = riderTexts(numbers, read);
        if (!read.ok)
            return read;
        Picks placed; // the rider each typed number stands for
        bool anyPlaced = false;
        for (int i = 0; i < Places; ++i) {
            CardPlace& p = out.places[i];
            p.savedText = stored[i].isEmpty() ? QString("none") : texts.value(stored[i]);
            const TypedRider t = card.value(typed[i]);
            p.typedText = typed[i].isEmpty() ? QString("none") : t.text;
            anyPlaced |= !stored[i].isEmpty();
            if (!typed[i].isEmpty() && typed[i] == stored[i]) {
                // The card agrees with what was saved, whether or not the rider is still
                // entered: the place is checked, and a removed entry is told beside it.
                placed[i] = stored[i];
                if (t.rider != stored[i])
                    p.told = t.known ? QString("%1 is no longer entered in class %2 in ring %3.")
                                           .arg(t.text)
                                           .arg(classNumber)
                                           .arg(ring)
                                     : QString("No rider has the number %1 any more.").arg(t.text);
            } else if (!t.refusal.isEmpty()) {
                p.status =
                    t.known ? CardPlace::Status::NotEntered : CardPlace::Status::UnknownRider;
                p.told = t.refusal;
            } else {
                placed[i] = t.rider;
                if (placed[i] != stored[i])
                    p.status = CardPlace::Status::Differs;
            }
        }
        // A rider typed at two places is told at each place after the first.
        for (const auto& twice : repeated(placed))
            for (int k = 1; k < twice.second.size(); ++k) {
                CardPlace& p = out.places[twice.second[k] - 1];
                p.status = CardPlace::Status::Duplicate;
                p.told = repeatedText(texts.value(twice.first, twice.first), twice.second);
            }
        bool invalid = false;
        for (const CardPlace& p : out.places) {
            invalid |= p.status == CardPlace::Status::UnknownRider ||
                       p.status == CardPlace::Status::NotEntered ||
                       p.status == CardPlace::Status::Duplicate;
            out.differing += p.status == CardPlace::Status::Differs;
        }
        if (invalid)
            out.done = CheckDone::InvalidRiders;
        else if (!anyPlaced)
            out.done = CheckDone::NothingPlaced;
        else if (out.differing > 0)
            out.done = CheckDone::Differs;
        else {
            QVector<PlacingTrail::Change> rows;
            for (int i = 0; i < Places; ++i)
                rows.append({i + 1, stored[i], stored[i]});
            return PlacingTrail::appendRows(key, PlacingTrail::Check, rows, group.inserts);
        }
        return stop;
    });
    if (!out.result.ok && out.done == CheckDone::Checked)
        out.done = CheckDone::Failed;
    SeasonBackup::afterWork(out.result);
    return out;
}

} // namespace ClassPlacings
