/*
 * Sets up the district and ring count for meet tests and reads back ring assignments and sheet
 * positions. Assignments come from the database as short text, while the sheet helpers work on a
 * laid-out page and need no database.
 */
#include "MeetFixture.h"
#include "TestFixture.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "report/ReportDocument.h"

MeetFixture::MeetFixture(int rings) {
    Global::districtNumber = "7";
    Global::ringCount = rings;
}

QStringList MeetFixture::assignments(int meet) {
    QStringList out;
    // A team in two rings gives two strings: team 4 in rings 1 and 2 reads "4:1", "4:2".
    for (const Db::Row& r :
         TestFixture::rows("SELECT TeamCode, RingNumber FROM TblRing WHERE Week = ? "
                           "ORDER BY TeamCode, RingNumber",
                           {meet}))
        out << QString("%1:%2").arg(r.toInt("TeamCode")).arg(r.toInt("RingNumber"));
    return out;
}

namespace Sheets {

QRect inBand(const Report::Page& page, const Report::TextItem& item, int leftMargin) {
    // The band the item stands in: the last band of its section that starts at or above it.
    int top = 0;
    // Relies on the bands being listed from top to bottom. With a left margin of 100 and a band at
    // 200, a box at 130,250 becomes 30,50. Without a matching band, top stays 0 and just the
    // margin is taken off.
    for (const Report::BandItem& b : page.bands)
        if (b.section == item.section && b.top <= item.box.top())
            top = b.top;
    return item.box.translated(-leftMargin, -top);
}

int bands(const Report::Page& page, const QString& section) {
    int n = 0;
    for (const Report::BandItem& b : page.bands)
        n += b.section == section ? 1 : 0;
    return n;
}

} // namespace Sheets
