#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"

#include <QString>
#include <QVector>
#include <array>

// The pages a ring steward's phone sends a class's places with: pairing the phone, the meet's
// classes ring by ring with their states, one class's form, and the answers to a sending.
// Plain functions from plain values to whole HTML documents, with the results pages' look
// (web/Html): large type, one thumb's reach, and working as plain forms without scripts.
// The readers fill the values from the season; they run on the window thread.
namespace StewardPages {

inline constexpr int Places = PlacingTrail::Places;
inline constexpr int CodeLength = 6;
// A station's name as the phone types it ("Ring 2 steward"); the trail's Station holds
// "phone: " and the name.
inline constexpr int NameLength = 40;

inline const QString PairPath = QStringLiteral("/pair");
inline const QString StewardPath = QStringLiteral("/steward");
inline const QString ClassPath = QStringLiteral("/steward/class");
// Where a class's form is posted.
inline const QString SendPath = QStringLiteral("/steward/send");
// "/steward/class?ring=2&class=5"
QString classHref(int ring, int classNumber);

// The names of the forms' fields, shared by the pages and the server that reads them.
namespace Field {
inline const QString Code = QStringLiteral("code");
inline const QString Name = QStringLiteral("name");
inline const QString Submission = QStringLiteral("id");
inline const QString Meet = QStringLiteral("meet");
inline const QString Ring = QStringLiteral("ring");
inline const QString ClassNumber = QStringLiteral("class");
inline const QString Basis = QStringLiteral("basis");
inline const QString Token = QStringLiteral("token");
// "place1" ... "place8": the rider number typed or tapped, empty for none (N/A).
QString place(int place);
} // namespace Field

// "1st" ... "8th".
QString ordinal(int place);

// --- /pair ---

struct PairForm {
    QString district; // "7"
    QString name;     // as typed before a refusal, shown again
    QString refusal;  // the plain words of a refusal; empty on the first showing
};
QString pairPage(const PairForm& form);

enum class PairRefusal { WrongCode, UsedCode, ExpiredCode, VoidedCode, NoName, NotAccepting };
// What the phone is told, and what to do.
QString pairRefusalText(PairRefusal refusal);

// --- /steward ---

struct ClassLine {
    int classNumber = 0;
    QString className;
    PlacingTrail::Stage state = PlacingTrail::Stage::NotPlaced;
};

struct RingLine {
    int ring = 0;
    QVector<ClassLine> classes; // the classes entered in the ring, in class order
};

struct Overview {
    QString district;
    int meet = 0;
    QString station;         // this phone's name, shown as typed
    QString made;            // when it was read, "14:05:09"
    QVector<RingLine> rings; // every ring of the district, in ring order
    Db::Result result;
    bool ok() const { return result.ok; }
};
QString overviewPage(const Overview& overview);

// The meet a steward's pages speak of: the latest meet with entries (1 when none has).
int showMeet(const QSqlDatabase& db = Db::main());
// The rings 1 to `rings` of the meet, each with the classes ridden in it (a rider of a team
// of that ring entered) and their states.
Overview readOverview(int meet, int rings, const QSqlDatabase& db = Db::main());

// --- /steward/class ---

struct Rider {
    QString number;
    QString name; // "Ann Lee"; for the relay also the partner: "Ann Lee and 14 - Bo Fry"
    bool operator==(const Rider&) const = default;
};

struct ClassForm {
    QString district;
    ClassInRing key;
    QString className;
    QString station;
    QString made; // when it was read, "14:05:09"
    PlacingTrail::Stage state = PlacingTrail::Stage::NotPlaced;
    QVector<Rider> riders; // entered in the class, teams of the ring, in rider-number order
    // The form's own state, carried in hidden fields: the submission it makes, the class's
    // trail position when it was made, and the token that proves this phone made it.
    QString submission;
    QString basis;
    QString token;
    // Shown again after a refusal: the places as sent, why each place was refused, and why
    // the whole was (the class changed meanwhile).
    std::array<QString, Places> chosen{};
    std::array<QString, Places> placeRefusals{};
    QString refusal;
    Db::Result result;
    bool found = false; // the class has entries in the ring at the meet
    bool ok() const { return result.ok; }
};
QString classPage(const ClassForm& form);

// The riders, the class's name and state, the stored places (shown in the places to correct
// them) and the basis (its newest trail row's number).
ClassForm readClassForm(const ClassInRing& key, const QSqlDatabase& db = Db::main());

// Why a place was refused, place by place.
enum class PlaceRefusal { UnknownRider, NotEntered, Repeated };
// "No rider has the number 207.", "Rider 12 is not entered in class 5 in ring 2.",
// "Rider 12 is placed twice."
QString placeRefusalText(PlaceRefusal refusal, const QString& rider, const ClassInRing& key);

// --- answers ---

struct Sent {
    QString district;
    ClassInRing key;
    QString at;           // the station's clock, "14:05"
    bool already = false; // a resend of what was received before
};
// "Class 5, ring 2: sent at 14:05, waiting for the office's check", as text and as a page.
QString sentText(const Sent& sent);
QString sentPage(const Sent& sent);

struct Refusal {
    enum class Kind {
        NotPaired,        // no, unknown or unpaired device (401)
        FormExpired,      // the form token does not match (403)
        ChangedMeanwhile, // the class moved since the form was made (409)
        OtherPlaces,      // the same submission came before with other places (409)
        Busy,             // the office did not answer in time (503)
        UnknownClass,     // no such meet, ring or class (422)
        NotAccepting,     // the office does not take placings from phones now (403)
        ForeignPage,      // sent from another site's page (403)
        Unreadable,       // no length, too large, or not a form (411, 413, 400)
    };
    Kind kind = Kind::NotPaired;
    QString district;
    ClassInRing key;
    QString at; // ChangedMeanwhile: when, on the station's clock
    QString by; // ChangedMeanwhile: the trail's Station ("phone: Ring 2 steward"), may be empty
};
// The plain words, with what to do.
QString refusalText(const Refusal& refusal);
QString refusalPage(const Refusal& refusal);

} // namespace StewardPages
