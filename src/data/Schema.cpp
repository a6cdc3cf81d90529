#include "data/Schema.h"

#include <stdexcept>

namespace Schema {
namespace {

Field text(const QString& name, int size, bool allowEmpty = false) {
    return {name, Type::Text, size, allowEmpty};
}
Field int16(const QString& name) {
    return {name, Type::Int16};
}
Field int32(const QString& name) {
    return {name, Type::Int32};
}
Field single(const QString& name) {
    return {name, Type::Single};
}
Field key(Field f) {
    f.key = true;
    return f;
}
Field autoKey(const QString& name) {
    Field f{name, Type::Int32};
    f.key = true;
    f.autoNumber = true;
    return f;
}

QString quoted(const QString& id) {
    return '"' + id + '"';
}

// A CHECK that lets NULL through (no field is required) and refuses what the field cannot hold.
QString check(const Field& f) {
    const QString c = quoted(f.name);
    QString rule;
    switch (f.type) {
    case Type::Int16:
        rule = QString("typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767").arg(c);
        break;
    case Type::Int32:
        rule = QString("typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647").arg(c);
        break;
    case Type::Single:
        rule = QString("typeof(%1) = 'real' AND abs(%1) <= 3.402823466e38").arg(c);
        break;
    case Type::Text:
        rule = QString("typeof(%1) = 'text' AND length(%1) BETWEEN %2 AND %3")
                   .arg(c)
                   .arg(f.allowEmpty ? 0 : 1)
                   .arg(f.size);
        break;
    }
    return QString("CHECK (%1 IS NULL OR (%2))").arg(c, rule);
}

QString columnType(const Field& f, bool copiedCodes) {
    switch (f.type) {
    case Type::Int16:
        return "SMALLINT";
    case Type::Int32:
        return copiedCodes ? "INT" : "INTEGER";
    case Type::Single:
        return "REAL";
    case Type::Text:
        return QString("VARCHAR(%1)").arg(f.size);
    }
    return {};
}

QList<Table> build() {
    return {
        {"TblClass",
         {key(int16("ClassNumber")), text("ClassName", 40), single("MaxEntries"),
          text("ImagePath", 50)}},
        {"TblCoach",
         {text("FirstName", 50), text("LastName", 50), text("Address", 50, true),
          text("City", 50, true), text("Zip", 5, true), text("Primary", 50, true),
          text("Secondary", 50, true), text("Email", 50, true), text("Position", 50),
          int32("TeamCode"), autoKey("CoachCode")}},
        {"TblEntry", {int16("ClassNumber"), text("RiderNumber", 3), int16("Week")}},
        {"TblPairing",
         {int32("Week"), text("RiderNumber", 50), text("PartnerNumber", 50),
          text("PartnerFirst", 50), text("PartnerLast", 50, true)}},
        {"TblPerson",
         {text("FirstName", 50), text("LastName", 50), text("Address", 50, true),
          text("City", 50, true), text("Zip", 10, true), int32("TeamCode"),
          key(text("RiderNumber", 3))}},
        {"TblPlacing",
         {int16("ClassNumber"), int16("Place"), int16("Ring"), int16("Week"),
          text("RiderNumber", 3), single("Points")}},
        {"TblRing", {int16("RingNumber"), int16("Week"), int32("TeamCode")}},
        {"TblTeam", {autoKey("TeamCode"), text("TeamName", 50), text("Division", 1)}},
        // The trail of every placing change (PlacingTrail.h): one row per changed place.
        {"TblPlacingChange",
         {autoKey("ChangeNumber"), text("ChangedAt", 20), int16("Week"), int16("Ring"),
          int16("ClassNumber"), int16("Place"), text("RiderBefore", 3), text("RiderAfter", 3),
          text("Action", 5), text("Station", 255)},
         true},
        // The last making of each results sheet of each meet (standings/SheetsMade.h): Week
        // NULL for the season sheets, MadeAt UTC, ChangeNumber the trail position it was read at.
        {"TblSheetMade",
         {text("Sheet", 50), int16("Week"), text("MadeAt", 24), int32("ChangeNumber"),
          text("Output", 5)},
         true},
        // The paired phones of show day (Stations.h): the token's SHA-256 in hex, never the
        // token; UnpairedAt set when the office unpairs it or sharing stops.
        {"TblStation",
         {autoKey("StationNumber"), text("StationName", 40), text("TokenHash", 64),
          text("PairedAt", 20), text("LastSeen", 20), int32("ClassesSent"), text("UnpairedAt", 20)},
         true},
        // Each class's places as a phone sent them, written with the placings they saved, so a
        // resend is answered from here and never saved twice.
        {"TblSubmission",
         {key(text("SubmissionId", 43)), int32("StationNumber"), int16("Week"), int16("Ring"),
          int16("ClassNumber"), text("Places", 40, true), text("ReceivedAt", 20),
          int32("ChangeNumber"), text("Answer", 255)},
         true},
    };
}

} // namespace

const QList<Table>& tables() {
    static const QList<Table> all = build();
    return all;
}

const Table& table(const QString& name) {
    for (const Table& t : tables())
        if (t.name == name)
            return t;
    throw std::out_of_range("no such table");
}

int maxLength(const QString& tableName, const QString& field) {
    for (const Field& f : table(tableName).fields)
        if (f.name == field && f.type == Type::Text)
            return f.size;
    throw std::out_of_range("no such text field");
}

Table copyOf(const QString& tableName, const QStringList& fields) {
    const Table& season = table(tableName);
    Table copy{season.name, {}};
    copy.copiedCodes = true;
    for (Field f : season.fields)
        if (fields.contains(f.name)) {
            f.autoNumber = false;
            copy.fields << f;
        }
    if (copy.fields.size() != fields.size())
        throw std::out_of_range("no such field");
    return copy;
}

QString insertStatement(const Table& t) {
    QStringList names;
    QStringList marks;
    for (const Field& f : t.fields) {
        names << quoted(f.name);
        marks << "?";
    }
    return QString("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(t.name), names.join(", "), marks.join(", "));
}

QString createStatement(const Table& t) {
    QStringList columns;
    for (const Field& f : t.fields) {
        QString col = quoted(f.name) + ' ' + columnType(f, t.copiedCodes);
        if (f.autoNumber)
            // The row id alias: NULL asks for the next number, AUTOINCREMENT never reuses one.
            col += " CONSTRAINT \"PrimaryKey\" PRIMARY KEY AUTOINCREMENT";
        else if (f.key)
            col += " NOT NULL CONSTRAINT \"PrimaryKey\" PRIMARY KEY";
        col += ' ' + check(f);
        columns << col;
    }
    return QString("CREATE TABLE %1 (%2)").arg(quoted(t.name), columns.join(", "));
}

} // namespace Schema
