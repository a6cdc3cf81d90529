#pragma once

#include "TestFixture.h"
#include "data/Db.h"

#include <QStringList>

// The class catalogue written out by hand, as "number|name|most entries|image", so a test
// compares what the program writes with the district's list, never with the program's own.
namespace ClassRows {

// The 17 rows of a new season file: the standard line-up with its "and" spellings.
inline QStringList standardAsCreated() {
    return {"1|Western Fitting and Showing|4|WfandS.bmp",
            "2|Saddle Seat Fitting and Showing|4|SSFandS.bmp",
            "3|Hunt Seat Fitting and Showing|4|HSFandS.bmp",
            "4|Saddle Seat Equitation|4|SSE.bmp",
            "5|Saddle Seat Pattern|3|SSP.bmp",
            "6|Saddle Seat Bareback|4|SSBB.bmp",
            "7|Hunt Seat Equitation|4|HSE.bmp",
            "8|Hunt Seat Bareback|4|HSBB.bmp",
            "9|Hunt Seat Over Fences|3|HSOF.bmp",
            "10|Western Equitation|4|WE.bmp",
            "11|Western Bareback|4|WBB.bmp",
            "12|Western Riding / Reining|3|WR.bmp",
            "13|Trail|3|T.bmp",
            "14|Flag Race|4|FR.bmp",
            "15|Cloverleaf Race|4|CR.bmp",
            "16|Timed Event|4|TE.bmp",
            "17|Two Person Relay|3|2PR.bmp"};
}

// Rows 2 and 3 as the line-up switch writes them, with the "&" spellings.
inline QStringList standardAsSwitched() {
    return {"2|Saddle Seat Fitting & Showing|4|SSFandS.bmp",
            "3|Hunt Seat Fitting & Showing|4|HSFandS.bmp"};
}
inline QStringList modifiedAsSwitched() {
    return {"2|Hunt Seat Fitting & Showing|4|HSFandS.bmp",
            "3|Saddle Seat Fitting & Showing|4|SSFandS.bmp"};
}

// The standard rows with rows 2 and 3 replaced.
inline QStringList withRows2And3(const QStringList& rows2And3) {
    QStringList rows = standardAsCreated();
    rows[1] = rows2And3[0];
    rows[2] = rows2And3[1];
    return rows;
}

// TblClass of the open season file, in the same form, ordered by class number.
inline QStringList inDatabase() {
    QStringList rows;
    for (const Db::Row& r : TestFixture::rows("SELECT * FROM TblClass ORDER BY ClassNumber"))
        rows << QString("%1|%2|%3|%4")
                    .arg(r.value("ClassNumber").toString(), r.text("ClassName"),
                         QString::number(r.value("MaxEntries").toDouble()), r.text("ImagePath"));
    return rows;
}

} // namespace ClassRows
