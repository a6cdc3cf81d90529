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
    if (readClassText(classNumber, out.offer, out.result) &&
        readEligible(ring, classNumber, meet, out.offer, out.result) &&
        !out.offer.eligible.isEmpty())
        readStored(ring, classNumber, meet, out.offer, out.result);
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

Db::Result save(int ring, int classNumber, int meet, const Picks& picks) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    const Db::Result saved = Db::replaceGroupPlanned([&](Db::Group& group) {
        PlacingTrail::Riders stored;
        Db::Result read = PlacingTrail::readPlaced(key, stored);
        if (!read.ok)
            return read;
        QVector<PlacingTrail::Change> changes = PlacingTrail::differences(stored, picks);
        if (changes.isEmpty()) {
            // A save after a check writes a row even when no place changed (each stored place
            // as it was), so the class is entered again: the operator saved over the checked
            // placings.
            QString last;
            read = PlacingTrail::lastAction(key, last);
            if (!read.ok)
                return read;
            if (last == PlacingTrail::Check)
                for (int i = 0; i < Places; ++i)
                    if (!stored[i].isEmpty())
                        changes.append({i + 1, stored[i], stored[i]});
        }
        replacePlacings(key, picks, group);
        return PlacingTrail::appendRows(key, PlacingTrail::Save, changes, group.inserts);
    });
    SeasonBackup::afterWork(saved);
    return saved;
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
        const UndoStep step = undoStep(key);
        if (!step.result.ok)
            return step.result;
        Db::Result stop;
        if (!step.any)
            out.done = UndoDone::NothingToUndo;
        else if (step.lastNumber != plannedNumber)
            out.done = UndoDone::ChangedMeanwhile;
        else if (!step.refusal.isEmpty()) {
            out.done = UndoDone::UnknownRider;
            out.refusal = step.refusal;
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

CheckOutcome checkCard(int ring, int classNumber, int meet, const Picks& typed) {
    const PlacingTrail::Key key{meet, ring, classNumber};
    CheckOutcome out;
    out.done = CheckDone::Checked;
    out.result = Db::replaceGroupPlanned([&](Db::Group& group) {
        Db::Result stop;
        stop.error = QSqlError(QString(), "Nothing was marked checked.", QSqlError::UnknownError);
        Picks stored;
        Db::Result read;
        const QSet<QString> eligible =
            eligibleAmong(ring, classNumber, meet, QStringList(typed.begin(), typed.end()), read);
        if (!read.ok)
            return read;
        read = PlacingTrail::readPlaced(key, stored);
        if (!read.ok)
            return read;
        QStringList numbers(typed.begin(), typed.end());
        numbers << QStringList(stored.begin(), stored.end());
        const QHash<QString, QString> texts = riderTexts(numbers, read);
        if (!read.ok)
            return read;
        bool invalid = false;
        bool anyPlaced = false;
        for (int i = 0; i < Places; ++i) {
            CardPlace& p = out.places[i];
            p.savedText = stored[i].isEmpty() ? QString("none") : texts.value(stored[i]);
            p.typedText = typed[i].isEmpty() ? QString("none") : texts.value(typed[i]);
            anyPlaced |= !stored[i].isEmpty();
            // A typed number is looked up as a rider: one nobody has is told as such.
            const bool known = typed[i].isEmpty() || texts.value(typed[i]) != typed[i];
            if (!known)
                p.status = CardPlace::Status::UnknownRider;
            else if (!typed[i].isEmpty() && !eligible.contains(typed[i]))
                p.status = CardPlace::Status::NotEntered;
            else if (typed[i] != stored[i])
                p.status = CardPlace::Status::Differs;
            invalid |= p.status == CardPlace::Status::UnknownRider ||
                       p.status == CardPlace::Status::NotEntered;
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
