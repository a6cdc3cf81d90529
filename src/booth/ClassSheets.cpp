/*
 * Turns a class sheet request into SQL rows and a preview. The class number decides between the
 * relay sheet and the standard one, and both read through the same Base. Its read builds the query
 * with source, which adds the pairing join for relays, and opens it under the sheet's own command
 * on the one shared ReportConnection.
 */
#include "booth/ClassSheets.h"

#include "booth/RandomOrder.h"
#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/ClassCatalogue.h"
#include "data/Globals.h"
#include "data/RingEntries.h"

namespace ClassSheets {

QString reportTitle() {
    return "ZELA District " + Global::districtNumber + " Class Sheet";
}

// The class text goes in last, so a percent sign and digit inside it cannot be taken for a marker
// by a later arg.
QString riderListTitle(const Request& request) {
    return QString("Rider List for Meet: %1, Ring: %2, Class: %3")
        .arg(request.key.meet)
        .arg(request.key.ring)
        .arg(request.classText);
}

CommandSource source(const Request& request, bool relay) {
    QString sql = "SELECT TblRing.RingNumber AS RingNumber, TblRing.Week AS \"TblRing.Week\", "
                  "TblRing.TeamCode AS \"TblRing.TeamCode\", TblEntry.ClassNumber AS ClassNumber, "
                  "TblEntry.RiderNumber AS \"TblEntry.RiderNumber\", "
                  "TblEntry.Week AS \"TblEntry.Week\", TblPerson.FirstName AS Firstname, "
                  "TblPerson.LastName AS LastName, TblPerson.TeamCode AS \"TblPerson.TeamCode\", "
                  "TblPerson.RiderNumber AS \"TblPerson.RiderNumber\", "
                  "TblTeam.TeamCode AS \"TblTeam.TeamCode\", TblTeam.TeamName AS TeamName";
    // The relay flag is tested twice because its columns belong before the FROM clause and its
    // join after it.
    if (relay)
        sql += ", TblPairing.Week AS \"TblPairing.Week\", "
               "TblPairing.RiderNumber AS \"TblPairing.RiderNumber\", "
               "TblPairing.PartnerNumber AS PartnerNumber, "
               "TblPairing.PartnerFirst AS PartnerFirst, TblPairing.PartnerLast AS PartnerLast";
    sql += RingEntries::fromClause();
    if (relay)
        sql += " INNER JOIN TblPairing ON TblPairing.RiderNumber = TblPerson.RiderNumber"
               " AND TblPairing.Week = TblEntry.Week";
    // Rider numbers are text and sort as text: 10 before 9.
    sql += " WHERE TblEntry.ClassNumber = ? AND TblEntry.Week = ? AND TblRing.RingNumber = ?"
           " ORDER BY TblEntry.RiderNumber";
    // The values fill the question marks by position: class number, meet (the Week column), ring.
    CommandSource s =
        CommandSource::flat(sql, {request.key.classNumber, request.key.meet, request.key.ring});
    // The shuffle works on the rows once read; the SQL keeps its ORDER BY for both orders.
    if (request.order == Order::Random)
        s.arrange([](Db::Rows& rows) { RandomOrder::apply(rows); });
    return s;
}

Report::Read Base::read() {
    ReportConnection& reports = ReportConnection::instance();
    // Both sheets' commands are closed, not just this one's; a name not defined yet is passed
    // over.
    for (const char* name : {StandardClassSheet::Command, RelayClassSheet::Command})
        if (reports.isDefined(name))
            reports.command(name).close();
    const CommandSource rows = source(m_request, m_relay);
    return readCommand(reports.define(m_command, rows), rows, "class sheet");
}

std::function<void()> Base::release() {
    return releaseCommand(m_command);
}

ReportPreview* preview(const Request& request) {
    if (request.key.classNumber == ClassCatalogue::RelayClass)
        return RelayClassSheet(request).preview();
    return StandardClassSheet(request).preview();
}

} // namespace ClassSheets
