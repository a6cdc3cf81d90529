#pragma once

#include <QDateTime>
#include <functional>

// The one clock of the program: what is stamped, shown as "Made" or "Updated", and what decides
// when a thing expires. Tests set it to a fixed or stepping time through the setter.
namespace Clock {

// Now in UTC.
QDateTime nowUtc();
// Now in the station's local time.
QDateTime now();

// Tests only: the source of now (UTC or local, either is taken); an empty one restores the
// system's clock.
void setSource(std::function<QDateTime()> source);

} // namespace Clock
