/*
 * Keeps one process-wide list of seams and answers by calling back into each one's functions and
 * flag. Nothing takes an entry out, so an enrolled seam must outlive later calls here.
 */
#include "data/Seam.h"

#include <QVector>

namespace TestSeams {

namespace {

struct Enrolled {
    const char* name;
    std::function<bool()> isSet;
    std::function<void()> reset;
    bool* setSinceSettled;
};

// Built on first use, so seams that are globals in other source files can enrol during static
// initialisation in any order.
QVector<Enrolled>& enrolled() {
    static QVector<Enrolled> all;
    return all;
}

} // namespace

void enrol(const char* name, std::function<bool()> isSet, std::function<void()> reset,
           bool* setSinceSettled) {
    enrolled().append({name, std::move(isSet), std::move(reset), setSinceSettled});
}

void resetAll() {
    for (const Enrolled& seam : enrolled())
        seam.reset();
}

void settle() {
    for (const Enrolled& seam : enrolled())
        *seam.setSinceSettled = false;
}

QStringList setSinceSettled() {
    QStringList names;
    // The flag alone is not enough: resetAll() empties the step and leaves the flag true.
    for (const Enrolled& seam : enrolled())
        if (*seam.setSinceSettled && seam.isSet())
            names << QString::fromUtf8(seam.name);
    names.sort();
    return names;
}

QStringList setNow() {
    QStringList names;
    for (const Enrolled& seam : enrolled())
        if (seam.isSet())
            names << QString::fromUtf8(seam.name);
    names.sort();
    return names;
}

} // namespace TestSeams
