#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The paired phones (stations) of show day and the placings they sent (TblStation,
// TblSubmission). A station's device token is never stored: only its SHA-256, in hex.
// Written on the window thread only, like the rest of the season.
namespace Stations {

inline constexpr const char* StationTable = "TblStation";
inline constexpr const char* SubmissionTable = "TblSubmission";
// The longest station name, stopped where it is typed.
inline constexpr int NameLength = 40;

struct Station {
    int number = 0;
    QString name;     // as typed
    QString pairedAt; // UTC, "2026-12-19T14:05:00Z"
    QString lastSeen; // UTC; empty before its first page after pairing
    int classesSent = 0;
};

// The SHA-256 of a device token, in lower-case hex, as stored in TokenHash.
QByteArray tokenHash(QByteArrayView token);

// Pairs a device: a new station with the hash of its token. `number` gets the station's number.
[[nodiscard]] Db::Result pair(const QString& name, const QByteArray& tokenHash, int* number,
                              const QSqlDatabase& db = Db::main());

struct Found {
    bool found = false; // a station paired today and not unpaired holds this hash
    Station station;
    Db::Result result;
    bool ok() const { return result.ok; }
};
// The paired station whose token has this hash. A station paired on an earlier day (local
// time) is unpaired: a pairing lasts the day.
Found findByTokenHash(const QByteArray& tokenHash, const QSqlDatabase& db = Db::main());

// Notes that the station was heard from now.
[[nodiscard]] Db::Result touch(int number, const QSqlDatabase& db = Db::main());

struct List {
    QVector<Station> stations; // paired today and not unpaired, in pairing order
    Db::Result result;
    bool ok() const { return result.ok; }
};
List list(const QSqlDatabase& db = Db::main());

[[nodiscard]] Db::Result unpair(int number, const QSqlDatabase& db = Db::main());
// Every station: when sharing stops and at the end of the day.
[[nodiscard]] Db::Result unpairAll(const QSqlDatabase& db = Db::main());

// One class's places as a phone sent them.
struct Submission {
    QString id; // made with the form, sent back with it
    int station = 0;
    ClassInRing key;
    QString places;       // the rider number of each place 1-8 joined by ',' ("12,7,,,,,,")
    QString receivedAt;   // UTC
    int changeNumber = 0; // the class's newest trail row once saved; 0 when it changed nothing
    QString answer;       // what the phone was told
};

// The longest submission id a form carries.
inline constexpr int SubmissionIdLength = 43;

struct FoundSubmission {
    bool found = false;
    Submission submission;
    Db::Result result;
    bool ok() const { return result.ok; }
};
FoundSubmission findSubmission(const QString& id, const QSqlDatabase& db = Db::main());

// The writes that record a submission inside the group save of its placings: the row itself
// and the station's count of classes sent.
QVector<Db::Statement> submissionWrites(const Submission& submission);

// A class entered by a phone and not yet checked since (its newest trail row is that phone's).
struct ToCheck {
    ClassInRing key;
    QString station;    // the station's name
    QString receivedAt; // UTC
    int changeNumber = 0;
};
struct ToCheckList {
    QVector<ToCheck> classes; // oldest first
    Db::Result result;
    bool ok() const { return result.ok; }
};
ToCheckList toCheck(int meet, const QSqlDatabase& db = Db::main());

// The trail's Station for a phone's rows: "phone: Ring 2 steward".
QString trailStation(const QString& stationName);

} // namespace Stations
