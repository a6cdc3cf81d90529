#pragma once

#include "data/ClassInRing.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What passes between the steward's pages (web) and the booth's rules (booth) when a phone
// opens a class or sends its places; the composition root joins the two.
namespace StationSends {

struct Rider {
    QString number;
    QString text; // "12 - Ann Lee"
};

// A class as a phone's form shows it.
struct ClassForm {
    bool known = false; // the class is ridden in that ring at that meet
    QString classText;  // "Class 5 - Walk Trot"
    QVector<Rider> riders;
    PlacingTrail::Riders placed; // stored now
    PlacingTrail::Basis basis;   // read first
    Db::Result result;
    bool ok() const { return result.ok; }
};

// The places a phone sent with one form.
struct Sent {
    QString id;          // the form's submission id
    int station = 0;     // TblStation
    QString stationName; // "Ring 2 steward"
    ClassInRing key;
    int basis = 0;                // the trail position the form was made at
    PlacingTrail::Riders numbers; // as typed or tapped, place 1 to 8; empty for N/A
};

// The answer for the phone: 200 saved or already received, 409 changed meanwhile or the form
// sent before with other places, 422 a place refused (each told), 500 the season's failure.
struct Outcome {
    int status = 500;
    QString title;        // "Sent", "Already received", "Not Sent"
    QStringList told;     // the lines under it
    int changeNumber = 0; // the newest trail row written, 0 when none
    bool wrote = false;   // rows were written (not a resend, not a refusal)
};

// Set by the composition root.
inline std::function<ClassForm(const ClassInRing&)> readForm;
inline std::function<Outcome(const Sent&)> save;

} // namespace StationSends
