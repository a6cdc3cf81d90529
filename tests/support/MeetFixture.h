#pragma once

#include "DocumentText.h"
#include "RosterFixture.h"

#include <QStringList>

// A fresh season for the meet setup tests: district 7 with a chosen number of rings, a
// stand-in main window, teams and riders seeded as the roster screens would store them,
// and readers for the ring assignments and the laid-out sheets.
class MeetFixture : public RosterFixture {
public:
    explicit MeetFixture(int rings = 3);

    // The meet's stored rows as "TeamCode:RingNumber", in team and ring order.
    static QStringList assignments(int meet);
};

namespace Sheets {

// The texts of one band on a page (every band of that section), in placing order.
inline QStringList texts(const Report::Page& page, const QString& section) {
    return DocumentText::ofSection(page, section);
}
// The item's box relative to the top left corner of the band it stands in and the left
// margin: the numbers a sheet's layout table gives.
QRect inBand(const Report::Page& page, const Report::TextItem& item, int leftMargin);
// How many bands of the section stand on the page.
int bands(const Report::Page& page, const QString& section);

} // namespace Sheets
