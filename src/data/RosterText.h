#pragma once

#include <QString>

// How roster rows read wherever they are shown: the same words on every screen, sheet and page.
namespace RosterText {

// "Oakwood (B)"
inline QString team(const QString& name, const QString& division) {
    return name + " (" + division + ")";
}

// "12 - Ann Lee"
inline QString rider(const QString& number, const QString& first, const QString& last) {
    return number + " - " + first + " " + last;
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

} // namespace RosterText
