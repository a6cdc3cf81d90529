#pragma once

#include "data/ClassInRing.h"
#include "data/PlacingTrail.h"

#include <QString>

#include <array>
#include <functional>

// What passes between the steward's pages (web) and the booth's rules (booth) when a phone
// sends a class's places; the composition root joins the two.
namespace StationSends {

// The places a phone sent with one form.
struct Sent {
    QString id;          // the form's submission id
    int station = 0;     // TblStation
    QString stationName; // "Ring 2 steward"
    ClassInRing key;
    int basis = 0;                // the trail position the form was made at
    PlacingTrail::Riders numbers; // as typed or tapped, place 1 to 8; empty for N/A
};

enum class Answer {
    Sent,             // 200: saved (or the places were already so)
    AlreadyReceived,  // 200: the same form and places came before; nothing written again
    ChangedMeanwhile, // 409: the class's trail moved since the form was made
    OtherPlaces,      // 409: the same form came before with other places
    UnknownClass,     // 422: no rider may be placed in that class in that ring at that meet
    PlacesRefused,    // 422: see `places`
    Failed,           // 500: the season could not be read or written; `message` says why
};

struct PlaceRefused {
    enum class Why { None, UnknownRider, NotEntered, Repeated };
    Why why = Why::None;
    QString rider; // the number as sent
};

struct Outcome {
    Answer answer = Answer::Failed;
    int status = 500;
    QString at;        // Sent, AlreadyReceived: when it was received, on the station's clock
    QString changedAt; // ChangedMeanwhile: when, on the station's clock
    QString changedBy; // ChangedMeanwhile: the trail's Station ("phone: Ring 2 steward")
    std::array<PlaceRefused, PlacingTrail::Places> places{};
    QString message;      // Failed
    int changeNumber = 0; // the newest trail row written, 0 when none
    bool wrote = false;   // rows were written (not a resend, not a refusal)
};

// The booth's save, joined by the composition root (web cannot see booth).
void setSave(std::function<Outcome(const Sent&)> booth);
// Whether a save is joined; without one a phone is told the office is busy.
bool canSave();
Outcome save(const Sent& sent);

} // namespace StationSends
