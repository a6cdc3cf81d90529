#pragma once

#include <QString>

// How roster rows read in lists: the same words wherever a team, coach or rider is listed.
namespace Roster {

// "Oakwood (B)"
inline QString teamItem(const QString& name, const QString& division) {
    return name + " (" + division + ")";
}

// "Smith, Jo - Head Coach"
inline QString coachItem(const QString& last, const QString& first, const QString& position) {
    return last + ", " + first + " - " + position;
}

// "12 - Lee, Ann (Oakwood)"
inline QString riderItem(const QString& number, const QString& last, const QString& first,
                         const QString& team) {
    return number + " - " + last + ", " + first + " (" + team + ")";
}

} // namespace Roster
