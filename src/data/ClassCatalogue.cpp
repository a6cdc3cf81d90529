/*
 * Answers questions about classes from a built-in table and a number range, and keeps the order of
 * classes 2 and 3 in the database. row2() and row3() deal out the same two constants in opposite
 * order; switchLineup() writes them, and readLineup() works back from the stored name of class 2
 * to the line-up.
 */
#include "data/ClassCatalogue.h"

#include <QDir>

namespace ClassCatalogue {

bool isTimed(int classNumber) {
    return classNumber >= 14 && classNumber <= 16;
}

QString headingFileName(Heading use, const QString& imagePath) {
    // The prefix goes straight onto the stored name: "WE.bmp" becomes "formWE.bmp" or
    // "reportWE.bmp".
    return (use == Heading::Form ? "form" : "report") + imagePath;
}

QString headingImage(const QString& labelFolder, Heading use, const QString& imagePath) {
    return QDir(labelFolder).filePath(headingFileName(use, imagePath));
}

QString relayPartnerImage(const QString& labelFolder) {
    return QDir(labelFolder).filePath(RelayPartnerFileName);
}

const QList<ClassRow>& asCreated() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QList<ClassRow> rows = {
        {1, "Western Fitting and Showing", 4, "WfandS.bmp"},
        {2, "Saddle Seat Fitting and Showing", 4, "SSFandS.bmp"},
        {3, "Hunt Seat Fitting and Showing", 4, "HSFandS.bmp"},
        {4, "Saddle Seat Equitation", 4, "SSE.bmp"},
        {5, "Saddle Seat Pattern", 3, "SSP.bmp"},
        {6, "Saddle Seat Bareback", 4, "SSBB.bmp"},
        {7, "Hunt Seat Equitation", 4, "HSE.bmp"},
        {8, "Hunt Seat Bareback", 4, "HSBB.bmp"},
        {9, "Hunt Seat Over Fences", 3, "HSOF.bmp"},
        {10, "Western Equitation", 4, "WE.bmp"},
        {11, "Western Bareback", 4, "WBB.bmp"},
        {12, "Western Riding / Reining", 3, "WR.bmp"},
        {13, "Trail", 3, "T.bmp"},
        {14, "Flag Race", 4, "FR.bmp"},
        {15, "Cloverleaf Race", 4, "CR.bmp"},
        {16, "Timed Event", 4, "TE.bmp"},
        {17, "Two Person Relay", 3, "2PR.bmp"},
    };
    return rows;
}

int teamLimit(int classNumber) {
    for (const ClassRow& c : asCreated())
        if (c.number == classNumber)
            return int(c.maxEntries);
    return 0;
}

namespace {
// The number 0 is filled in by numbered(). The image path travels with the name, so the heading
// image follows the class when the line-up changes.
const ClassRow SaddleSeat{0, "Saddle Seat Fitting & Showing", 4, "SSFandS.bmp"};
const ClassRow HuntSeat{0, "Hunt Seat Fitting & Showing", 4, "HSFandS.bmp"};

ClassRow numbered(ClassRow row, int number) {
    row.number = number;
    return row;
}
} // namespace

ClassRow row2(Lineup lineup) {
    return numbered(lineup == Standard ? SaddleSeat : HuntSeat, 2);
}
ClassRow row3(Lineup lineup) {
    return numbered(lineup == Standard ? HuntSeat : SaddleSeat, 3);
}

Lineup lineupOf(const QString& class2Name) {
    // Both spellings count, as the built-in table writes "and" while the switch writes "&". Any
    // other name, an empty one included, reads as Modified.
    return class2Name == "Saddle Seat Fitting & Showing" ||
                   class2Name == "Saddle Seat Fitting and Showing"
               ? Standard
               : Modified;
}

LineupRead readLineup(const QSqlDatabase& db) {
    LineupRead out;
    const Db::Read read = Db::read("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {2}, db);
    out.result = read.result;
    // Without a row the name is empty and the line-up comes out as Modified, so check ok() before
    // relying on it.
    out.lineup = lineupOf(read.rows.isEmpty() ? QString() : read.rows.first().text("ClassName"));
    return out;
}

namespace {
Db::Statement classRowUpdate(const ClassRow& row) {
    // The values are bound by position and must keep the order of the question marks, with the
    // class number last.
    return {"UPDATE TblClass SET ClassName = ?, MaxEntries = ?, ImagePath = ? "
            "WHERE ClassNumber = ?",
            {Db::text(row.name), row.maxEntries, Db::text(row.imagePath), row.number}};
}
} // namespace

Db::Result switchLineup(Lineup lineup, const QSqlDatabase& db) {
    return Db::inTransaction(
        [&] {
            Db::Result outcome = Db::success();
            for (const ClassRow& row : {row2(lineup), row3(lineup)}) {
                const Db::Statement st = classRowUpdate(row);
                outcome = Db::exec(st.sql, st.binds, db);
                // An UPDATE that matches no row still succeeds, so only the row count reveals a
                // missing class. Returning a failure here keeps the transaction from committing a
                // half-made switch.
                if (outcome.ok && outcome.rowsAffected != 1)
                    return Db::failure(QString("The database holds no class %1.").arg(row.number));
                if (!outcome.ok)
                    return outcome;
            }
            return outcome;
        },
        db);
}

} // namespace ClassCatalogue
