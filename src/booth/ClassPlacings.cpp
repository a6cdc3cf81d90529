/*
 * Loads, saves, checks, undoes and redoes the placings of one class in one ring at a meet, and
 * takes in places sent from phones. A write is planned inside Db::replaceGroupPlanned(): the
 * planning function reads the present state, compares the caller's trail number with the trail
 * where one is given, then fills one group with placing rows and trail rows or answers that
 * nothing is to be written. It sets the outcome before the group is written, so each caller
 * corrects it afterwards if the result failed. Card checks and phone sends share readTyped() to
 * turn typed numbers into riders.
 */
#include "booth/ClassPlacings.h"
#include "data/ClassCatalogue.h"
#include "data/RingEntries.h"
#include "data/RosterText.h"
#include "data/SeasonBackup.h"
#include "data/Stations.h"
#include "data/Wording.h"

#include <QHash>
#include <QSet>

namespace ClassPlacings {

namespace {

// The first pairing row of each relay rider at the meet.
Db::ReadOf<QHash<QString, QString>> partners(int meet) {
    // The order by rowid decides which pairing is the first when a rider has several; contains()
    // below keeps later rows from replacing it. The text stored is that of the partner, under the
    // number of the rider who holds the entry.
    const Db::Read read = Db::read("SELECT RiderNumber, PartnerNumber, PartnerFirst, PartnerLast "
                                   "FROM TblPairing WHERE Week = ? ORDER BY rowid",
                                   {meet});
    Db::ReadOf<QHash<QString, QString>> found{{}, read.result};
    QHash<QString, QString>& out = found.value;
    for (const Db::Row& r : read.rows)
        if (!out.contains(r.text("RiderNumber")))
            out.insert(r.text("RiderNumber"),
                       RosterText::rider(r.text("PartnerNumber"), r.text("PartnerFirst"),
                                         r.text("PartnerLast")));
    return found;
}

// "Class 15 - Cloverleaf Race"
Db::ReadOf<QString> readClassText(int classNumber) {
    const Db::Read read = Db::read(
        "SELECT ClassNumber, ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber});
    // A class number with no row is not an error: the read is ok and the text becomes "Class 15 -
    // " with nothing after the dash.
    const QString name = read.rows.isEmpty() ? QString() : read.rows[0].text("ClassName");
    return {QString("Class %1 - %2").arg(classNumber).arg(name), read.result};
}

// Who may be placed: the riders entered in the class at the meet whose team rides in the ring
// (RingEntries); binds the meet, the class and the ring.
const QString EligibleWhere =
    QStringLiteral(" WHERE TblEntry.Week = ? AND TblEntry.ClassNumber = ? "
                   "AND TblRing.RingNumber = ?");

// Builds the riders offered for a place, ordered by rider number. A failed read gives an empty
// list together with its result, so callers must look at the result before taking an empty list to
// mean that nobody is entered.
Db::ReadOf<QVector<Choice>> readEligible(const ClassInRing& key) {
    const Db::Read read = Db::read(
        "SELECT TblPerson.LastName AS LastName, TblPerson.FirstName AS FirstName, "
        "TblPerson.RiderNumber AS PersonNumber" +
            RingEntries::fromEntriesFirst() + EligibleWhere + " ORDER BY TblPerson.RiderNumber",
        {key.meet, key.classNumber, key.ring});
    Db::ReadOf<QVector<Choice>> eligible{{}, read.result};
    if (!read.ok())
        return eligible;
    Db::ReadOf<QHash<QString, QString>> partnerOf;
    // The pairings are read for the relay alone, and not when there is no rider to pair. Their
    // result replaces the first one, because a relay list without its partners is treated as a
    // failed read.
    if (key.classNumber == ClassCatalogue::RelayClass && !read.rows.isEmpty()) {
        partnerOf = partners(key.meet);
        eligible.result = partnerOf.result;
        if (!partnerOf.ok())
            return eligible;
    }
    QSet<QString> seen; // a rider entered twice is offered once
    for (const Db::Row& r : read.rows) {
        const QString number = r.text("PersonNumber");
        if (seen.contains(number))
            continue;
        seen.insert(number);
        QString text = RosterText::rider(number, r.text("FirstName"), r.text("LastName"));
        // A relay rider is offered as a pair, "12 - Ann Lee and ..." with the partner's text. A
        // rider without a pairing row can still be chosen and reads "(no partner)".
        if (key.classNumber == ClassCatalogue::RelayClass)
            text += " and " + partnerOf.value.value(number, "(no partner)");
        eligible.value.append({number, text, true});
    }
    return eligible;
}

// Which of the given rider numbers may be placed.
Db::ReadOf<QSet<QString>> eligibleAmong(const ClassInRing& key, const QStringList& numbers) {
    // Empty and repeated numbers are dropped, so the query has one placeholder per different
    // number. If nothing remains, the empty set is returned without a query, because the IN list
    // would have no members.
    Db::ReadOf<QSet<QString>> found;
    QStringList asked;
    for (const QString& n : numbers)
        if (!n.isEmpty() && !asked.contains(n))
            asked << n;
    if (asked.isEmpty())
        return found;
    // The order of the binds must follow the order of the question marks: meet, class and ring for
    // EligibleWhere, then the numbers for the IN list. Asking for 12 and 7 gives "?, ?" and five
    // binds.
    QVariantList binds{key.meet, key.classNumber, key.ring};
    for (const QString& n : asked)
        binds << n;
    // The eligible riders, with the entries read first: a handful of riders is found in one
    // pass over them instead of the engine indexing every entry for each question.
    const Db::Read read = Db::read(
        "SELECT DISTINCT TblPerson.RiderNumber AS PersonNumber" + RingEntries::fromEntriesFirst() +
            EligibleWhere + " AND TblEntry.RiderNumber IN (" +
            QStringList(QList<QString>(asked.size(), "?")).join(", ") + ")",
        binds);
    found.result = read.result;
    for (const Db::Row& r : read.rows)
        found.value.insert(r.text("PersonNumber"));
    return found;
}

// The stored rider of each place; one no longer among `eligible` is kept, marked.
using Stored = std::array<std::optional<Choice>, Places>;
Db::ReadOf<Stored> readStored(const ClassInRing& key, const QVector<Choice>& eligible) {
    // The LEFT JOIN keeps a placing whose rider is gone from TblPerson; an inner join would drop
    // it, and the place would look empty.
    const Db::Read read =
        Db::read("SELECT TblPlacing.Place AS Place, TblPlacing.RiderNumber AS RiderNumber, "
                 "TblPerson.FirstName AS FirstName, TblPerson.LastName AS LastName FROM TblPlacing "
                 "LEFT JOIN TblPerson ON TblPerson.RiderNumber = TblPlacing.RiderNumber "
                 "WHERE TblPlacing.ClassNumber = ? AND TblPlacing.Ring = ? AND TblPlacing.Week = ? "
                 "ORDER BY TblPlacing.Place",
                 {key.classNumber, key.ring, key.meet});
    Db::ReadOf<Stored> stored{{}, read.result};
    for (const Db::Row& r : read.rows) {
        const int place = r.toInt("Place");
        // The place becomes the index place - 1 below, so a stored value outside the range must be
        // skipped before it reaches the array.
        if (place < 1 || place > Places)
            continue;
        const QString number = r.text("RiderNumber");
        std::optional<Choice> choice;
        for (const Choice& c : eligible)
            if (c.riderNumber == number)
                choice = c;
        // A null first name is taken to mean that the join found no person. The place then reads
        // "12 (not eligible)", otherwise "12 - Ann Lee (not eligible)"; the false marks the choice
        // as one that may not be newly placed.
        if (!choice) {
            const QString who =
                r.value("FirstName").isNull()
                    ? number
                    : RosterText::rider(number, r.text("FirstName"), r.text("LastName"));
            choice = Choice{number, who + " (not eligible)", false};
        }
        stored.value[place - 1] = choice;
    }
    return stored;
}

} // namespace

double points(int place) {
    // First place earns 8 points and eighth place 1. The place counts from 1, so code that holds
    // an array index has to add 1, as replacePlacings() does.
    return 9 - place;
}

QString caption(int place) {
    static const QStringList captions = {"First Place",   "Second Place", "Third Place",
                                         "Fourth Place",  "Fifth Place",  "Sixth Place",
                                         "Seventh Place", "Eighth Place"};
    // value() gives an empty text for a place outside the list instead of reading past its end;
    // ordinal() works the same way.
    return captions.value(place - 1);
}

// Reads in steps and stops at the first failure, leaving that step's result in out.result. What
// was read before stays filled in, so ok() has to be asked before the offer is used.
Loaded load(const ClassInRing& key) {
    Loaded out;
    // The basis first: a change made while the rest is read counts as after the reading.
    const PlacingTrail::BasisRead basis = PlacingTrail::readBasis(key);
    out.basis = basis.basis;
    out.result = basis.result;
    if (!out.ok())
        return out;
    const Db::ReadOf<QString> classText = readClassText(key.classNumber);
    out.offer.classText = classText.value;
    out.result = classText.result;
    if (!out.ok())
        return out;
    const Db::ReadOf<QVector<Choice>> eligible = readEligible(key);
    out.offer.eligible = eligible.value;
    out.result = eligible.result;
    // With nobody eligible the load ends here with an ok result, and the stored placings are not
    // read.
    if (!out.ok() || out.offer.eligible.isEmpty())
        return out;
    const Db::ReadOf<Stored> stored = readStored(key, out.offer.eligible);
    out.result = stored.result;
    if (!out.ok())
        return out;
    out.offer.stored = stored.value;
    // A check counts when it is the last action on the trail and at least one place is filled.
    // With no placings stored, checkedAt stays unset even if the last action was a check.
    for (const auto& place : out.offer.stored)
        if (place && out.basis.action == PlacingTrail::Check)
            out.checkedAt = out.basis.changedAt;
    return out;
}

// Compares each pair of places once. Empty places are passed over, since several of them are
// normal and are not a repeated rider.
bool hasDuplicate(const Picks& picks) {
    for (int i = 0; i < Places; ++i)
        for (int j = i + 1; j < Places; ++j)
            if (!picks[i].isEmpty() && picks[i] == picks[j])
                return true;
    return false;
}

namespace {

// Deletes the class's placings and writes a row per filled place into `group`.
void replacePlacings(const ClassInRing& key, const Picks& riders, Db::Group& group) {
    group.deletes.append({"DELETE FROM TblPlacing WHERE ClassNumber = ? AND Ring = ? AND Week = ?",
                          {key.classNumber, key.ring, key.meet}});
    for (int i = 0; i < Places; ++i)
        if (!riders[i].isEmpty())
            group.inserts.append(
                {"INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, "
                 "Points) VALUES (?, ?, ?, ?, ?, ?)",
                 {key.classNumber, i + 1, key.ring, key.meet, riders[i], points(i + 1)}});
}

// The trail rows of the change the plan writes, added to its group.
Db::Plan addTrail(const ClassInRing& key, const QString& action,
                  const QVector<PlacingTrail::Change>& changes, Db::Group& group) {
    // Returned as the last step of a plan: if the trail rows cannot be made, the failed result
    // becomes the plan, and the placings already put into the group are not written without their
    // trail.
    const PlacingTrail::TrailRows trail = PlacingTrail::trailRows(key, action, changes);
    group.inserts += trail.inserts;
    return Db::Plan::from(trail.result);
}

} // namespace

namespace {

// The common path of save() and saveOver(). A null basis skips the comparison with the trail, so
// save() writes over whatever is stored, while saveOver() gives way to a change made since the
// basis was read.
SaveOutcome saveOn(const PlacingTrail::Basis* basis, const ClassInRing& key, const Picks& picks) {
    SaveOutcome out;
    // Saved is assumed at the start, and the planning function changes it when it ends in another
    // way. A failed read or write does not touch it there, which is why the result is tested after
    // the call.
    out.done = SaveDone::Saved;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        if (basis) {
            const PlacingTrail::Stale stale = PlacingTrail::staleSince(key, *basis, FormOpened);
            if (!stale.ok())
                return Db::Plan::from(stale.result);
            if (stale.stale) {
                out.done = SaveDone::ChangedMeanwhile;
                out.told = stale.told + " " + OpenAgain;
                return Db::Plan::nothingToWrite();
            }
        }
        const PlacingTrail::Placed stored = PlacingTrail::readPlaced(key);
        if (!stored.ok())
            return Db::Plan::from(stored.result);
        // The differences are taken from the placings as stored now, not as they were when a form
        // opened, so the trail's before values are those the save really replaces.
        const QVector<PlacingTrail::Change> changes =
            PlacingTrail::differences(stored.riders, picks);
        // Looking is not changing: the class keeps its rows, its trail and its state.
        if (changes.isEmpty()) {
            out.done = SaveDone::Unchanged;
            return Db::Plan::nothingToWrite();
        }
        replacePlacings(key, picks, group);
        return addTrail(key, PlacingTrail::Save, changes, group);
    });
    if (!out.result.ok)
        out.done = SaveDone::Failed;
    // Unchanged and ChangedMeanwhile wrote nothing and so do not reach the backup step.
    if (out.done == SaveDone::Saved)
        SeasonBackup::afterWork(out.result);
    return out;
}

} // namespace

Db::Result save(const ClassInRing& key, const Picks& picks) {
    return saveOn(nullptr, key, picks).result;
}

SaveOutcome saveOver(const PlacingTrail::Basis& basis, const ClassInRing& key, const Picks& picks) {
    return saveOn(&basis, key, picks);
}

QString ordinal(int place) {
    static const QStringList ordinals = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    return ordinals.value(place - 1);
}

namespace {

// "12 - Ann Lee" for each rider number asked for; the number alone when no rider has it.
using Texts = QHash<QString, QString>;
// Callers tell an unknown rider by a text equal to the number itself, so that fallback must stay.
// Empty numbers get no entry, and callers write "none" for them. On a failed read the texts found
// so far come back with the failing result.
Db::ReadOf<Texts> riderTexts(const QStringList& numbers) {
    Db::ReadOf<Texts> found;
    Texts& out = found.value;
    for (const QString& number : numbers) {
        if (number.isEmpty() || out.contains(number))
            continue;
        const Db::Read read =
            Db::read("SELECT FirstName, LastName FROM TblPerson WHERE RiderNumber = ?", {number});
        if (!read.ok()) {
            found.result = read.result;
            return found;
        }
        out.insert(number, read.rows.isEmpty()
                               ? number
                               : RosterText::rider(number, read.rows[0].text("FirstName"),
                                                   read.rows[0].text("LastName")));
    }
    return found;
}

// `after` picks the side of the changes to list. For a change of 1st place from 7 to 12, false
// names rider 7 and true names rider 12. The texts must have been read for that side beforehand,
// or the rider's name comes out empty.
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
    // Place 0 cannot be a real place, as these count from 1. closeNotHeld() writes such a change,
    // and undo and redo recognise it here to avoid treating it as a placing.
    return changes.size() == 1 && changes.first().place == 0;
}

// What an undo or a redo puts back: the placings of now with the places of one change as
// they were before it (undo) or after it (redo), and the trail rows it writes.
struct PutBackStep {
    bool any = false;
    // Holds the full set of places and not just those that change, because replacePlacings()
    // rewrites the class whole.
    Picks restored{};
    QVector<PlacingTrail::Change> changes;
    QString action; // written to the trail
    // Handed out in the plan. putBack() takes such a number as plannedNumber and compares it with
    // the trail, to see whether the question still fits.
    int lastNumber = 0;
    bool checked = false; // the class is checked now: putting back takes the check away
    QString refusal;      // why it cannot be put back; empty when it can
    Db::Result result;
};

// Neither undo nor redo puts back a number no rider has (the rider was deleted since): the
// place would name nobody and the team would lose its points unseen.
Db::ReadOf<QString> unknownRefusal(const QString& button,
                                   const QVector<PlacingTrail::Change>& changes) {
    QStringList numbers;
    for (const PlacingTrail::Change& c : changes)
        numbers << c.after;
    // riderTexts() answers with the bare number when nobody has it, and that is the test below. A
    // place to be emptied has no `after` and cannot be refused. If the names cannot be read, no
    // refusal is given and the failed result stops the caller instead.
    const Db::ReadOf<Texts> texts = riderTexts(numbers);
    QStringList unknown;
    for (const PlacingTrail::Change& c : changes)
        if (!c.after.isEmpty() && texts.value.value(c.after) == c.after)
            unknown << c.after + " in " + ordinal(c.place) + " place";
    if (!texts.ok() || unknown.isEmpty())
        return {{}, texts.result};
    return {QString("%1 cannot put back %2: no rider has %3 now. Nothing was put back.")
                .arg(button, unknown.join(" and "),
                     Wording::word(unknown.size(), "that number", "those numbers")),
            texts.result};
}

QString redoRefusal(const ClassInRing& key, const PlacingTrail::Redoable& redoable) {
    const QString whose = QString("class %1 in ring %2").arg(key.classNumber).arg(key.ring);
    // There are two reasons why redo has nothing to offer: no undo came before, or something
    // happened after the undo. endedBy is read in the second case alone.
    if (!redoable.endedByChange)
        return QString("No change of %1 was undone, so there is nothing to redo.").arg(whose);
    const PlacingTrail::ChangedPlace& r = redoable.endedBy;
    const QString what = r.action == PlacingTrail::Check     ? "checked against the card"
                         : r.action == PlacingTrail::NotHeld ? "closed as not held"
                                                             : "changed";
    const QString where = r.station.isEmpty() ? QString() : QString(" (station %1)").arg(r.station);
    return QString("The placings of %1 were %2 at %3%4 after the last undo. Redo puts back only "
                   "the change undone last, while nothing else has changed since. Nothing was put "
                   "back.")
        .arg(whose, what, PlacingTrail::clockText(r.changedAt), where);
}

// Undo takes back the latest change not yet undone; redo repeats the change undone last.
PutBackStep putBackStep(const ClassInRing& key, bool redo) {
    // Works out the step without writing, so that planPutBack() can describe it and putBack() can
    // carry it out by the same rules. The caller has to look at result, then any, then refusal,
    // before it uses restored and changes.
    PutBackStep step;
    const PlacingTrail::Placed placed = PlacingTrail::readPlaced(key);
    step.result = placed.result;
    if (!step.result.ok)
        return step;
    const Picks& current = placed.riders;
    const PlacingTrail::LastAction last = PlacingTrail::lastAction(key);
    step.result = last.result;
    if (!step.result.ok)
        return step;
    // Comparing with empty Picks asks whether at least one place is filled; the warning about
    // losing the check is not wanted for a class without placings.
    step.checked = last.action == PlacingTrail::Check && current != Picks{};
    QVector<PlacingTrail::Change> change;
    if (redo) {
        const PlacingTrail::Redoable redoable = PlacingTrail::lastRedoable(key);
        step.result = redoable.result;
        step.lastNumber = redoable.lastNumber;
        step.any = redoable.ok() && redoable.any;
        // Redo explains why there is nothing to repeat. Undo leaves refusal empty in that case,
        // and `any` alone tells the caller.
        if (redoable.ok() && !step.any)
            step.refusal = redoRefusal(key, redoable);
        change = redoable.changes;
        step.action = redoable.action;
    } else {
        const PlacingTrail::Undoable undoable = PlacingTrail::lastUndoable(key);
        step.result = undoable.result;
        step.lastNumber = undoable.lastNumber;
        step.any = undoable.ok() && undoable.any;
        change = undoable.changes;
        step.action = PlacingTrail::Undo;
    }
    if (!step.any)
        return step;
    // Starting from the placings of now keeps the places that this change did not touch. Say a
    // save changed 1st from 7 to 12: undo sets restored[0] to 7 and writes the row 12 to 7; redo
    // sets it back to 12 and writes the row 7 to 12.
    step.restored = current;
    if (isClosing(change)) {
        // A closing as not held changed no place: its undo, or its redo, is one row of its
        // own kind.
        step.changes = change;
        return step;
    }
    for (const PlacingTrail::Change& c : change)
        if (c.place >= 1 && c.place <= Places)
            step.restored[c.place - 1] = redo ? c.after : c.before;
    if (redo) {
        // The rows of the change again, so the trail reads the redo as that change.
        for (const PlacingTrail::Change& c : change)
            if (c.place >= 1 && c.place <= Places)
                step.changes.append({c.place, current[c.place - 1], c.after});
    } else {
        // The trail row of an undo describes what it does to the present placings, so its before
        // is the rider there now and its after is the rider put back.
        step.changes = PlacingTrail::differences(current, step.restored);
        if (step.changes.isEmpty())
            // The save put nothing new (a save over checked placings): its undo still takes
            // it off the trail, as rows of the places as they stand.
            for (const PlacingTrail::Change& c : change)
                step.changes.append({c.place, current[c.place - 1], current[c.place - 1]});
    }
    // In both directions `after` in step.changes is the rider about to be placed, so one test
    // serves undo and redo. A closing has returned earlier, as it names no rider.
    const Db::ReadOf<QString> refusal = unknownRefusal(redo ? "Redo" : "Undo", step.changes);
    step.refusal = refusal.value;
    step.result = refusal.result;
    return step;
}

// Prepares the question for the user and writes nothing. The step can be out of date by the time
// of the answer, which is why putBack() works it out again and does not take the plan itself.
UndoPlan planPutBack(const ClassInRing& key, bool redo) {
    UndoPlan plan;
    const PutBackStep step = putBackStep(key, redo);
    plan.result = step.result;
    plan.any = step.any;
    plan.changes = step.changes;
    plan.lastNumber = step.lastNumber;
    plan.refusal = step.refusal;
    if (!plan.ok() || !plan.any || !plan.refusal.isEmpty())
        return plan;
    // A closing has no riders to name, so it gets its own question and leaves before the names are
    // read.
    plan.notHeld = isClosing(step.changes);
    if (plan.notHeld) {
        plan.question =
            redo ? QString("Close class %1 in ring %2 as not held again? It then counts as done.")
                       .arg(key.classNumber)
                       .arg(key.ring)
                 : QString("Take back \"Not Held\" for class %1 in ring %2? It then counts "
                           "as not yet checked again.")
                       .arg(key.classNumber)
                       .arg(key.ring);
        return plan;
    }
    // Both sides are collected because the question names the riders put back and the riders they
    // replace, for instance "Put back 1st: 7 - Bo Hart in place of 1st: 12 - Ann Lee?".
    QStringList numbers;
    for (const PlacingTrail::Change& c : step.changes)
        numbers << c.before << c.after;
    const Db::ReadOf<Texts> named = riderTexts(numbers);
    plan.result = named.result;
    const Texts& texts = named.value;
    plan.question =
        QString("Put back %1 in place of %2?")
            .arg(placeList(step.changes, true, texts), placeList(step.changes, false, texts));
    if (step.checked)
        plan.question += "\n\nThe class is checked against the card now; after this it will need "
                         "a new check.";
    return plan;
}

// Carries out an undo or a redo after the user has agreed. plannedNumber ties that agreement to
// the trail as it stood when the question was made; without it, a newer change could be put back
// unasked.
UndoOutcome putBack(const ClassInRing& key, int plannedNumber, bool redo) {
    const QString button = redo ? QString("Redo") : QString("Undo Last Change");
    UndoOutcome out;
    out.done = UndoDone::PutBack;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        // Read again under the write lock: a save from another window is either wholly
        // before this or waits for it.
        const PlacingTrail::Stale stale = PlacingTrail::staleSince(
            key, PlacingTrail::Basis{plannedNumber, {}, {}, {}, std::nullopt},
            button + " was asked");
        if (!stale.ok())
            return Db::Plan::from(stale.result);
        // The step is made from the present trail even when the plan is stale, so a failed read is
        // reported as a failure first. The stale answer then comes before the others, because they
        // would speak about a change the user was not asked about.
        const PutBackStep step = putBackStep(key, redo);
        if (!step.result.ok)
            return Db::Plan::from(step.result);
        if (stale.stale) {
            out.done = UndoDone::ChangedMeanwhile;
            out.told =
                stale.told + QString(" Nothing was put back. Press %1 again to see what it would "
                                     "put back now.")
                                 .arg(button);
        } else if (!step.any) {
            out.done = UndoDone::NothingToUndo;
            // Filled for a redo and empty for an undo, as putBackStep() gives a reason for redo
            // alone.
            out.told = step.refusal;
        } else if (!step.refusal.isEmpty()) {
            out.done = UndoDone::UnknownRider;
            out.told = step.refusal;
        } else {
            // For a closing, restored equals the current placings, so the rewrite leaves the
            // places as they are and the new trail row carries the change.
            replacePlacings(key, step.restored, group);
            return addTrail(key, step.action, step.changes, group);
        }
        return Db::Plan::nothingToWrite();
    });
    if (!out.result.ok)
        out.done = UndoDone::Failed;
    if (out.done == UndoDone::PutBack)
        SeasonBackup::afterWork(out.result);
    return out;
}

} // namespace

UndoPlan planUndo(const ClassInRing& key) {
    return planPutBack(key, false);
}

UndoOutcome undo(const ClassInRing& key, int plannedNumber) {
    return putBack(key, plannedNumber, false);
}

UndoPlan planRedo(const ClassInRing& key) {
    return planPutBack(key, true);
}

UndoOutcome redo(const ClassInRing& key, int plannedNumber) {
    return putBack(key, plannedNumber, true);
}

namespace {

// Whether the class can be closed as not held, read through the transaction's connection.
NotHeldOutcome closable(const ClassInRing& key) {
    const PlacingTrail::Placed placed = PlacingTrail::readPlaced(key);
    if (!placed.ok())
        return {NotHeldDone::Failed, placed.result};
    for (const QString& rider : placed.riders)
        if (!rider.isEmpty())
            return {NotHeldDone::HasPlacings, placed.result};
    const Db::ReadOf<QVector<Choice>> eligible = readEligible(key);
    if (!eligible.ok())
        return {NotHeldDone::Failed, eligible.result};
    if (eligible.value.isEmpty())
        return {NotHeldDone::NoEntries, eligible.result};
    // The stages are read for the whole meet and the class is then looked up, so this read is left
    // until the other reasons have been ruled out.
    const PlacingTrail::Stages stages = PlacingTrail::stages(key.meet);
    if (!stages.ok())
        return {NotHeldDone::Failed, stages.result};
    if (stages.of(key) == PlacingTrail::Stage::NotHeld)
        return {NotHeldDone::AlreadyClosed, stages.result};
    return {NotHeldDone::Closed, stages.result};
}

// Each rider who holds more than one place, with those places (1 to 8) in order.
QVector<QPair<QString, QVector<int>>> repeated(const Picks& picks) {
    QVector<QPair<QString, QVector<int>>> out;
    QSet<QString> seen;
    // The inner loop can start at i, because a rider found at an earlier place is already in
    // `seen`. Places holding 12, 7, none, 12 give one entry: rider 12 with places 1 and 4.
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
    // Needs at least two places, as repeated() delivers: the last is taken off for the "and", and
    // the rest are joined with commas. A single place would leave nothing before the "and".
    const QString last = named.takeLast();
    return QString("%1 is placed %2%3 and %4.")
        .arg(rider, places.size() == 2 ? QString("both ") : QString(), named.join(", "), last);
}

QString notEnteredText(const QString& rider, const ClassInRing& key) {
    return QString("%1 is not entered in class %2 in ring %3.")
        .arg(rider)
        .arg(key.classNumber)
        .arg(key.ring);
}

QString unknownText(const QString& number) {
    return QString("No rider has the number %1.").arg(number);
}

// For the relay: the rider who holds the pair's entry, for each asked number that is the
// partner of a rider who may be placed; the first pairing row of the meet where several are.
Db::ReadOf<QHash<QString, QString>> pairRiders(const ClassInRing& relay,
                                               const QStringList& numbers) {
    // The result leads from the partner's number to the number of the entered rider. If 12 holds
    // the entry and 30 is the partner, asking for 30 finds 12. A number that is nobody's partner,
    // or whose riders may not be placed, is simply absent.
    Db::ReadOf<QHash<QString, QString>> found;
    QHash<QString, QString>& out = found.value;
    if (numbers.isEmpty())
        return found;
    QVariantList binds{relay.meet};
    for (const QString& n : numbers)
        binds << n;
    const Db::Read read = Db::read(
        "SELECT RiderNumber, PartnerNumber FROM TblPairing WHERE Week = ? AND PartnerNumber IN (" +
            QStringList(QList<QString>(numbers.size(), "?")).join(", ") + ") ORDER BY rowid",
        binds);
    found.result = read.result;
    if (!read.ok())
        return found;
    QStringList riders;
    for (const Db::Row& r : read.rows)
        riders << r.text("RiderNumber");
    // A pairing alone gives no right to a place, so its riders go through the same test as numbers
    // typed directly. A pairing whose rider fails is passed over, and a later one may still answer
    // for the partner.
    const Db::ReadOf<QSet<QString>> placeable = eligibleAmong(relay, riders);
    found.result = placeable.result;
    if (!placeable.ok())
        return found;
    for (const Db::Row& r : read.rows)
        if (placeable.value.contains(r.text("RiderNumber")) &&
            !out.contains(r.text("PartnerNumber")))
            out.insert(r.text("PartnerNumber"), r.text("RiderNumber"));
    return found;
}

} // namespace

NotHeldOutcome canCloseNotHeld(const ClassInRing& key) {
    // Asked without the write lock, so the answer can be overtaken; closeNotHeld() does not rely
    // on it and asks again.
    return closable(key);
}

NotHeldOutcome closeNotHeld(const ClassInRing& key) {
    NotHeldOutcome out;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        // Asked again under the write lock: placings saved meanwhile keep the class open.
        const NotHeldOutcome can = closable(key);
        out.done = can.done;
        if (out.done == NotHeldDone::Failed)
            return Db::Plan::from(can.result);
        // Closing writes one trail row of place 0 and no placing rows. The empty before and after
        // mark it as a change of no rider.
        if (out.done == NotHeldDone::Closed)
            return addTrail(key, PlacingTrail::NotHeld, {{0, {}, {}}}, group);
        return Db::Plan::nothingToWrite();
    });
    if (!out.result.ok)
        out.done = NotHeldDone::Failed;
    // A refusal such as HasPlacings leaves the result ok, so the backup step depends on `done` and
    // not on the result alone.
    if (out.done == NotHeldDone::Closed)
        SeasonBackup::afterWork(out.result);
    return out;
}

Db::ReadOf<QStringList> duplicates(const Picks& picks) {
    const auto twice = repeated(picks);
    QStringList numbers;
    for (const auto& r : twice)
        numbers << r.first;
    const Db::ReadOf<Texts> texts = riderTexts(numbers);
    Db::ReadOf<QStringList> out{{}, texts.result};
    // If the names cannot be read, the rider's number stands in for the text, and the sentences
    // still come back beside the failed result.
    for (const auto& r : twice)
        out.value << repeatedText(texts.value.value(r.first, r.first), r.second);
    return out;
}

// Sorts each typed number into one of three cases: a rider who may be placed, in the relay a
// partner standing for the entered rider, or a refusal with its reason. `rider` is filled in the
// first two cases and `refusal` in the third, which is how callers tell them apart.
Db::ReadOf<QHash<QString, TypedRider>> readTyped(const ClassInRing& key,
                                                 const QStringList& numbers) {
    Db::ReadOf<QHash<QString, TypedRider>> found;
    QHash<QString, TypedRider>& out = found.value;
    const Db::ReadOf<QSet<QString>> eligible = eligibleAmong(key, numbers);
    found.result = eligible.result;
    if (!eligible.ok())
        return found;
    const QSet<QString>& placeable = eligible.value;
    // Numbers that may be placed themselves are left out of the partner search, so a rider's own
    // entry wins over being somebody's partner.
    QStringList others;
    for (const QString& n : numbers)
        if (!n.isEmpty() && !placeable.contains(n) && !others.contains(n))
            others << n;
    Db::ReadOf<QHash<QString, QString>> pairs;
    if (key.classNumber == ClassCatalogue::RelayClass) {
        pairs = pairRiders(key, others);
        found.result = pairs.result;
        if (!pairs.ok())
            return found;
    }
    const QHash<QString, QString>& pairOf = pairs.value;
    const Db::ReadOf<Texts> named = riderTexts(numbers + pairOf.values());
    found.result = named.result;
    if (!named.ok())
        return found;
    const Texts& texts = named.value;
    for (const QString& n : numbers) {
        if (n.isEmpty() || out.contains(n))
            continue;
        TypedRider typed;
        // A number is looked up as a rider: one nobody has reads as the number alone.
        typed.text = texts.value(n, n);
        if (placeable.contains(n))
            typed.rider = n;
        else if (pairOf.contains(n)) {
            // Typing partner 30 of entered rider 12 gives rider 12, while the text still names 30
            // and adds "(relay with 12)", so the user recognises the number from the card.
            typed.rider = pairOf.value(n);
            typed.text += QString(" (relay with %1)").arg(typed.rider);
        } else {
            // riderTexts() returns the bare number for a number nobody has, so a text that differs
            // from it means that the rider exists and is just not entered here.
            typed.known = typed.text != n;
            typed.refusal = typed.known ? notEnteredText(typed.text, key) : unknownText(n);
        }
        out.insert(n, typed);
    }
    return found;
}

// Compares a typed card with the saved placings and records the check if they agree. The placings
// are not touched. With a null basis the card is compared with whatever is saved now.
CheckOutcome checkCard(const ClassInRing& key, const Picks& typed,
                       const PlacingTrail::Basis* basis) {
    CheckOutcome out;
    out.done = CheckDone::Checked;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        if (basis) {
            const PlacingTrail::Stale stale = PlacingTrail::staleSince(key, *basis, FormOpened);
            if (!stale.ok())
                return Db::Plan::from(stale.result);
            if (stale.stale) {
                out.done = CheckDone::ChangedMeanwhile;
                out.told = stale.told + " " + OpenAgain;
                return Db::Plan::nothingToWrite();
            }
        }
        const Db::ReadOf<QHash<QString, TypedRider>> typedRead =
            readTyped(key, QStringList(typed.begin(), typed.end()));
        if (!typedRead.ok())
            return Db::Plan::from(typedRead.result);
        const QHash<QString, TypedRider>& card = typedRead.value;
        const PlacingTrail::Placed saved = PlacingTrail::readPlaced(key);
        if (!saved.ok())
            return Db::Plan::from(saved.result);
        const Picks& stored = saved.riders;
        // The names are needed for the saved riders and for the riders behind typed partner
        // numbers; an empty number among them is skipped by riderTexts().
        QStringList numbers(stored.begin(), stored.end());
        for (const TypedRider& t : card)
            numbers << t.rider;
        const Db::ReadOf<Texts> named = riderTexts(numbers);
        if (!named.ok())
            return Db::Plan::from(named.result);
        const Texts& texts = named.value;
        Picks placed; // the rider each typed number stands for
        bool anyPlaced = false;
        for (int i = 0; i < Places; ++i) {
            CardPlace& p = out.places[i];
            p.savedText = stored[i].isEmpty() ? QString("none") : texts.value(stored[i]);
            // An empty place is not in `card` and gives a TypedRider without rider or refusal. It
            // passes to the last branch, where it matches an empty saved place and differs from a
            // filled one.
            const TypedRider t = card.value(typed[i]);
            p.typedText = typed[i].isEmpty() ? QString("none") : t.text;
            anyPlaced |= !stored[i].isEmpty();
            // This test must come before the refusal. A rider whose entry was removed after the
            // save would otherwise be refused, and a card that agrees with the placings could not
            // be checked.
            if (!typed[i].isEmpty() && typed[i] == stored[i]) {
                // The card agrees with what was saved, whether or not the rider is still
                // entered: the place is checked, and a removed entry is told beside it.
                placed[i] = stored[i];
                if (t.rider != stored[i])
                    p.told = t.known ? QString("%1 is no longer entered in class %2 in ring %3.")
                                           .arg(t.text)
                                           .arg(key.classNumber)
                                           .arg(key.ring)
                                     : QString("No rider has the number %1 any more.").arg(t.text);
            } else if (!t.refusal.isEmpty()) {
                p.status =
                    t.known ? CardPlace::Status::NotEntered : CardPlace::Status::UnknownRider;
                // The place stays empty in `placed`, so a refused number typed twice is told as
                // refused at both places and not as repeated.
                p.told = t.refusal;
            } else {
                // Compares riders and not the typed text: with 12 saved for a relay pair, typing
                // partner 30 gives rider 12 and matches.
                placed[i] = t.rider;
                if (placed[i] != stored[i])
                    p.status = CardPlace::Status::Differs;
            }
        }
        // A rider typed at two places is told at each place after the first.
        for (const auto& twice : repeated(placed))
            for (int k = 1; k < twice.second.size(); ++k) {
                // Replaces a status set above, so a repeated rider counts as invalid and no longer
                // as differing. With rider 12 at places 1 and 4, place 4 gets the message and
                // place 1 keeps its own result.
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
        // Handed out for the case that the user saves the differing card; it holds riders and can
        // go to saveOver() as it is.
        out.placed = placed;
        // The order matters: a bad number is reported even when nothing is saved. NothingPlaced
        // comes before Differs, since any number typed against empty placings would differ.
        if (invalid)
            out.done = CheckDone::InvalidRiders;
        else if (!anyPlaced)
            out.done = CheckDone::NothingPlaced;
        else if (out.differing > 0)
            out.done = CheckDone::Differs;
        else {
            // A check changes no rider, so the rows have the same before and after. They are
            // written for all places, empty ones included.
            QVector<PlacingTrail::Change> rows;
            for (int i = 0; i < Places; ++i)
                rows.append({i + 1, stored[i], stored[i]});
            return addTrail(key, PlacingTrail::Check, rows, group);
        }
        return Db::Plan::nothingToWrite();
    });
    if (!out.result.ok)
        out.done = CheckDone::Failed;
    if (out.done == CheckDone::Checked)
        SeasonBackup::afterWork(out.result);
    return out;
}

namespace {

QString joinedPlaces(const Picks& picks) {
    // Empty places keep their comma, so the position stays readable: 12 at 1st and 7 at 3rd give
    // "12,,7,,,,,". The same form is stored and compared when a phone sends again, so changing it
    // would make a stored submission look like other places.
    return QStringList(picks.begin(), picks.end()).join(',');
}

// Whether the class is ridden in the ring at the meet: some rider may be placed in it.
Db::ReadOf<bool> ridden(const ClassInRing& key) {
    // The entries read first and the first rider found ends it, as in eligibleAmong.
    const Db::Read read =
        Db::read("SELECT EXISTS (SELECT 1 FROM TblEntry "
                 "CROSS JOIN TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber "
                 "CROSS JOIN TblRing ON TblRing.TeamCode = TblPerson.TeamCode "
                 "AND TblRing.Week = TblEntry.Week "
                 "WHERE TblEntry.Week = ? AND TblEntry.ClassNumber = ? AND TblRing.RingNumber = ?)",
                 {key.meet, key.classNumber, key.ring});
    // EXISTS yields one row holding 1 or 0. A failed read gives false too, so the caller must test
    // the result before it takes false for an unknown class.
    return {read.ok() && !read.rows.isEmpty() && read.rows.first().value(0).toInt() > 0,
            read.result};
}

} // namespace

// Takes in the places sent from a phone under one write lock: first whether this submission was
// received before, then class, basis and riders, and last the writes. The first test that fails
// sets the answer and ends the plan without writing.
StationSends::Outcome saveSent(const StationSends::Sent& sent) {
    using StationSends::Answer;
    using Why = StationSends::PlaceRefused::Why;
    const ClassInRing key = sent.key;
    StationSends::Outcome out;
    // Ends the plan with an answer and a status but no write. It also serves AlreadyReceived,
    // which is a success with status 200 and has nothing left to store.
    const auto refuse = [&](Answer answer, int status) {
        out.answer = answer;
        out.status = status;
        return Db::Plan::nothingToWrite();
    };
    const Db::Result result = Db::replaceGroupPlanned([&](Db::Group& group) {
        // The submission first: a resend after a lost answer finds what the first one saved.
        const Stations::FoundSubmission before = Stations::findSubmission(sent.id);
        if (!before.ok())
            return Db::Plan::from(before.result);
        if (before.found) {
            const Stations::Submission& s = before.submission;
            // The same id with other places, another class or another station is not a repeat of
            // the first send. Answering it as already received would let the phone believe that
            // these places were saved.
            if (s.places != joinedPlaces(sent.numbers) || s.key != key || s.station != sent.station)
                return refuse(Answer::OtherPlaces, 409);
            // The phone is told when the first send arrived, not when this repeat did.
            out.at = PlacingTrail::clockText(s.receivedAt);
            return refuse(Answer::AlreadyReceived, 200);
        }
        // Must follow the search for the submission: an entry removed since the first send would
        // otherwise turn a harmless repeat into UnknownClass.
        const Db::ReadOf<bool> known = ridden(key);
        if (!known.ok())
            return Db::Plan::from(known.result);
        if (!known.value)
            return refuse(Answer::UnknownClass, 422);
        PlacingTrail::Basis basis;
        // The phone sends just the number of the last change it knew; the other fields of the
        // basis stay as they are by default.
        basis.changeNumber = sent.basis;
        const PlacingTrail::Stale stale = PlacingTrail::staleSince(key, basis, FormOpened);
        if (!stale.ok())
            return Db::Plan::from(stale.result);
        if (stale.stale) {
            out.changedAt = PlacingTrail::clockText(stale.now.changedAt);
            out.changedBy = stale.now.station;
            return refuse(Answer::ChangedMeanwhile, 409);
        }

        const Db::ReadOf<QHash<QString, TypedRider>> typed =
            readTyped(key, QStringList(sent.numbers.begin(), sent.numbers.end()));
        if (!typed.ok())
            return Db::Plan::from(typed.result);
        Picks picks;
        bool refused = false;
        for (int i = 0; i < Places; ++i) {
            if (sent.numbers[i].isEmpty())
                continue;
            const TypedRider t = typed.value.value(sent.numbers[i]);
            if (!t.refusal.isEmpty()) {
                // The loop goes on after a refusal, so the phone learns about all bad places in
                // one answer instead of one per attempt.
                out.places[i] = {t.known ? Why::NotEntered : Why::UnknownRider, sent.numbers[i]};
                refused = true;
            }
            picks[i] = t.rider;
        }
        // A rider at two places is told at each place after the first.
        for (const auto& twice : repeated(picks))
            for (int k = 1; k < twice.second.size(); ++k) {
                // Names the number as it was sent, not the rider it stands for. If relay rider 12
                // is sent for 1st and partner 30 for 2nd, both mean rider 12, and 2nd place is
                // refused with 30, which the steward can find on the screen.
                out.places[twice.second[k] - 1] = {Why::Repeated,
                                                   sent.numbers[twice.second[k] - 1]};
                refused = true;
            }
        if (refused)
            return refuse(Answer::PlacesRefused, 422);

        const PlacingTrail::Placed stored = PlacingTrail::readPlaced(key);
        if (!stored.ok())
            return Db::Plan::from(stored.result);
        const QVector<PlacingTrail::Change> changes =
            PlacingTrail::differences(stored.riders, picks);
        // Places equal to the stored ones leave placings and trail alone, yet the submission is
        // still recorded below, so that a repeat of it is recognised.
        if (!changes.isEmpty()) {
            replacePlacings(key, picks, group);
            // The trail names the phone as the station of the change. The check form later finds
            // the phone in that station text and can tell the office whom to ask.
            const PlacingTrail::TrailRows trail = PlacingTrail::trailRowsAs(
                Stations::trailStation(sent.stationName), key, PlacingTrail::Save, changes);
            if (!trail.ok())
                return Db::Plan::from(trail.result);
            group.inserts += trail.inserts;
            // The number is read from the first bind of the last insert. That is a trail row at
            // this point, because the placing rows went in before and the submission is added
            // later; keep this order.
            out.changeNumber = group.inserts.last().binds.first().toInt();
        }
        // One stamp serves the stored submission and the time shown in the answer, so the two
        // cannot disagree.
        const QString at = PlacingTrail::stamp();
        out.at = PlacingTrail::clockText(at);
        const QString answer = QString("Class %1, ring %2: sent at %3, waiting for the office's "
                                       "check")
                                   .arg(key.classNumber)
                                   .arg(key.ring)
                                   .arg(out.at);
        // The submission goes into the same group as the placings, so both are written or neither.
        // Otherwise a repeat could find placings without a submission, or a submission whose
        // places were lost.
        group.inserts += Stations::submissionWrites(
            {sent.id, sent.station, key, joinedPlaces(sent.numbers), at, out.changeNumber, answer});
        out.answer = Answer::Sent;
        out.status = 200;
        // Tells a real write from the answers that ended without one, whose result is ok as well.
        out.wrote = true;
        return Db::Plan::writeGroup();
    });
    if (!result.ok) {
        // The plan may have set Sent and `wrote` before the write itself failed, so everything is
        // reset. This also keeps the backup step below from running.
        out = {};
        out.message = result.message();
    }
    if (out.wrote)
        SeasonBackup::afterWork(result);
    return out;
}

} // namespace ClassPlacings
