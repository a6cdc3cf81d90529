#include "booth/ClassPlacings.h"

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

bool readClassText(int classNumber, Sheet& sheet, Db::Result& result) {
    const Db::Read read = Db::read(
        "SELECT ClassNumber, ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber});
    result = read.result;
    if (!read.ok())
        return false;
    const QString name = read.rows.isEmpty() ? QString() : read.rows[0].text("ClassName");
    sheet.classText = QString("Class %1 - %2").arg(classNumber).arg(name);
    return true;
}

bool readEligible(int ring, int classNumber, int meet, Sheet& sheet, Db::Result& result) {
    const Db::Read read =
        Db::read("SELECT TblPerson.LastName AS LastName, TblPerson.FirstName AS FirstName, "
                 "TblPerson.RiderNumber AS PersonNumber FROM TblEntry "
                 "INNER JOIN TblPerson ON TblPerson.RiderNumber = TblEntry.RiderNumber "
                 "INNER JOIN TblRing ON TblRing.TeamCode = TblPerson.TeamCode "
                 "AND TblRing.Week = TblEntry.Week "
                 "WHERE TblEntry.Week = ? AND TblEntry.ClassNumber = ? AND TblRing.RingNumber = ? "
                 "ORDER BY TblPerson.RiderNumber",
                 {meet, classNumber, ring});
    result = read.result;
    if (!read.ok())
        return false;
    QHash<QString, QString> partnerOf;
    if (classNumber == RelayClass && !read.rows.isEmpty()) {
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
        if (classNumber == RelayClass)
            text += " and " + partnerOf.value(number, "(no partner)");
        sheet.eligible.append({number, text, true});
    }
    return true;
}

bool readStored(int ring, int classNumber, int meet, Sheet& sheet, Db::Result& result) {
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
        for (const Choice& c : sheet.eligible)
            if (c.riderNumber == number)
                choice = c;
        if (!choice) {
            const QString who = r.value("FirstName").isNull()
                                    ? number
                                    : riderText(number, r.text("FirstName"), r.text("LastName"));
            choice = Choice{number, who + " (not eligible)", false};
        }
        sheet.stored[place - 1] = choice;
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
    if (readClassText(classNumber, out.sheet, out.result) &&
        readEligible(ring, classNumber, meet, out.sheet, out.result) &&
        !out.sheet.eligible.isEmpty())
        readStored(ring, classNumber, meet, out.sheet, out.result);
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
    return Db::replaceGroupPlanned([&](Db::Group& group) {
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
}

} // namespace ClassPlacings
