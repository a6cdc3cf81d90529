/*
 * Pairs phones for one day and records the classes they send, keeping it all in TblStation and
 * TblSubmission. pair stores a token's hash, findByTokenHash leads from that hash back to the
 * station, and unpair stamps the row instead of deleting it. submissionWrites only builds
 * statements for the caller to run, and the ChangeNumber they store is what toCheck later compares
 * with the placing trail.
 */
#include "data/Stations.h"

#include "data/Clock.h"
#include "data/PlacingTrail.h"

#include <QCryptographicHash>

namespace Stations {

namespace {

// UTC in ISO form to the second, so stamps sort as text in time order.
QString stamp() {
    return Clock::nowUtc().toString(Qt::ISODate);
}

// The first moment of today on the station's clock, in UTC as stored: pairings made before it
// have ended with their day.
QString startOfToday() {
    // Five hours behind UTC, 19 December starts at "2026-12-19T05:00:00Z", in the same form as
    // stamp(), so the queries can compare it with PairedAt.
    return Clock::now().date().startOfDay().toUTC().toString(Qt::ISODate);
}

// Filled by position: the order must follow the fields of Station, and the query must have
// selected stationColumns.
Station stationOf(const Db::Row& r) {
    return {r.toInt("StationNumber"), r.text("StationName"), r.text("PairedAt"), r.text("LastSeen"),
            r.toInt("ClassesSent")};
}

const QString stationColumns =
    QStringLiteral("StationNumber, StationName, PairedAt, LastSeen, ClassesSent");

} // namespace

QByteArray tokenHash(QByteArrayView token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

Db::Result pair(const QString& name, const QByteArray& hash, int* number, const QSqlDatabase& db) {
    const Db::Result r =
        Db::insert("INSERT INTO TblStation (StationName, TokenHash, PairedAt, ClassesSent) "
                   "VALUES (?, ?, ?, 0)",
                   {Db::text(name), QString::fromLatin1(hash), stamp()}, db);
    // Set even when the insert failed, so the caller must look at the result before using the
    // number.
    if (number)
        *number = r.insertedId();
    return r;
}

// A failed read and an unknown hash both leave found false; ok() tells them apart.
Found findByTokenHash(const QByteArray& hash, const QSqlDatabase& db) {
    Found out;
    const Db::Read read = Db::read("SELECT " + stationColumns +
                                       ", TokenHash FROM TblStation WHERE UnpairedAt IS NULL "
                                       "AND PairedAt >= ? AND TokenHash = ?",
                                   {startOfToday(), QString::fromLatin1(hash)}, db);
    out.result = read.result;
    if (read.ok() && !read.rows.isEmpty()) {
        out.found = true;
        out.station = stationOf(read.rows.first());
    }
    return out;
}

Db::Result touch(int number, const QSqlDatabase& db) {
    return Db::exec("UPDATE TblStation SET LastSeen = ? WHERE StationNumber = ?", {stamp(), number},
                    db);
}

List list(const QSqlDatabase& db) {
    List out;
    const Db::Read read =
        Db::read("SELECT " + stationColumns +
                     " FROM TblStation WHERE UnpairedAt IS NULL AND PairedAt >= ? "
                     "ORDER BY PairedAt, StationNumber",
                 {startOfToday()}, db);
    out.result = read.result;
    for (const Db::Row& r : read.rows)
        out.stations.append(stationOf(r));
    return out;
}

// The row stays because toCheck joins it for the station's name. The UnpairedAt test keeps the
// first time when a station is unpaired twice.
Db::Result unpair(int number, const QSqlDatabase& db) {
    return Db::exec(
        "UPDATE TblStation SET UnpairedAt = ? WHERE StationNumber = ? AND UnpairedAt IS NULL",
        {stamp(), number}, db);
}

// Also stamps stations left open from earlier days, which list() no longer shows.
Db::Result unpairAll(const QSqlDatabase& db) {
    return Db::exec("UPDATE TblStation SET UnpairedAt = ? WHERE UnpairedAt IS NULL", {stamp()}, db);
}

FoundSubmission findSubmission(const QString& id, const QSqlDatabase& db) {
    FoundSubmission out;
    const Db::Read read =
        Db::read("SELECT SubmissionId, StationNumber, Week, Ring, ClassNumber, Places, "
                 "ReceivedAt, ChangeNumber, Answer FROM TblSubmission WHERE SubmissionId = ?",
                 {Db::text(id)}, db);
    out.result = read.result;
    if (read.ok() && !read.rows.isEmpty()) {
        const Db::Row& r = read.rows.first();
        out.found = true;
        out.submission = {r.text("SubmissionId"),
                          r.toInt("StationNumber"),
                          {r.toInt("Week"), r.toInt("Ring"), r.toInt("ClassNumber")},
                          r.text("Places"),
                          r.text("ReceivedAt"),
                          r.toInt("ChangeNumber"),
                          r.text("Answer")};
    }
    return out;
}

// Both statements belong in one group: alone, the second would count a class with no row behind
// it. An empty receivedAt becomes the time of this call, not of the save.
QVector<Db::Statement> submissionWrites(const Submission& s) {
    return {
        {"INSERT INTO TblSubmission (SubmissionId, StationNumber, Week, Ring, ClassNumber, "
         "Places, ReceivedAt, ChangeNumber, Answer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {Db::text(s.id), s.station, s.key.meet, s.key.ring, s.key.classNumber, Db::text(s.places),
          s.receivedAt.isEmpty() ? stamp() : s.receivedAt, s.changeNumber, Db::text(s.answer)}},
        {"UPDATE TblStation SET ClassesSent = ClassesSent + 1, LastSeen = ? "
         "WHERE StationNumber = ?",
         {stamp(), s.station}},
    };
}

// The meet is bound three times: for the trail subquery, for TblPlacing and for s.Week. A class
// saved with ChangeNumber 41 is listed while 41 is its newest trail row; once a later change adds
// row 45 it drops out. DISTINCT keeps a class with several placing rows from being listed several
// times.
ToCheckList toCheck(int meet, const QSqlDatabase& db) {
    ToCheckList out;
    // The class's newest trail row is the phone's, and the class has placings.
    const Db::Read read = Db::read(
        "SELECT s.Week AS Week, s.Ring AS Ring, s.ClassNumber AS ClassNumber, "
        "t.StationName AS StationName, s.ReceivedAt AS ReceivedAt, s.ChangeNumber AS ChangeNumber "
        "FROM TblSubmission s JOIN TblStation t ON t.StationNumber = s.StationNumber "
        "JOIN (" +
            PlacingTrail::newestRowsOfMeet() +
            ") n ON n.Ring = s.Ring AND n.ClassNumber = s.ClassNumber "
            "AND n.Newest = s.ChangeNumber "
            "JOIN (SELECT DISTINCT Ring, ClassNumber FROM TblPlacing WHERE Week = ?) p "
            "ON p.Ring = s.Ring AND p.ClassNumber = s.ClassNumber "
            "WHERE s.Week = ? AND s.ChangeNumber > 0 "
            "ORDER BY s.ReceivedAt, s.ChangeNumber",
        {meet, meet, meet}, db);
    out.result = read.result;
    for (const Db::Row& r : read.rows)
        out.classes.append({{r.toInt("Week"), r.toInt("Ring"), r.toInt("ClassNumber")},
                            r.text("StationName"),
                            r.text("ReceivedAt"),
                            r.toInt("ChangeNumber")});
    return out;
}

// The prefix takes 7 characters, so a name longer than 248 loses its end.
QString trailStation(const QString& stationName) {
    return ("phone: " + stationName).left(255);
}

} // namespace Stations
