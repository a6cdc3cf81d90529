#pragma once

#include "data/Db.h"

#include <QString>

// The rows a rider number still carries once its rider is gone: entries, relay pairings (the
// number on either side), placings and placing changes of the trail (the number before or
// after). A new rider under that number would take them: an undo of such a change would put
// the former rider's place back onto the new rider.
struct CarriedRecords {
    int riders = 0; // riders that have the number now
    int entries = 0;
    int placings = 0;
    int partners = 0;
    int placingChanges = 0;
    Db::Result result; // not ok when the rows could not be counted
    bool ok() const { return result.ok; }

    int total() const { return entries + placings + partners + placingChanges; }
    // Carried by a former rider: no rider has the number, yet rows still name it.
    bool fromFormerRider() const { return riders == 0 && total() > 0; }
    // "1 placing, 2 placing changes, 2 entries, 1 relay partner": only the kinds there are.
    QString described() const;

    // Counts what number carries.
    static CarriedRecords read(const QString& number);
};

// "3 placings", "1 relay partner"; nothing for none.
QString countedRecords(int count, const QString& one, const QString& many);
