#pragma once

#include "data/ClassInRing.h"
#include "report/Report.h"

#include <QString>

class ReportPreview;

// What the two class sheets share: the request, their titles and the rows that feed them.
namespace ClassSheets {

enum class Order { Random, Sequential };

struct Request {
    ClassInRing key;
    QString classText; // the chosen class item, "15 - Cloverleaf Race"
    Order order = Order::Sequential;
};

// "ZELA District 7 Class Sheet"
QString reportTitle();
// "Rider List for Meet: 2, Ring: 1, Class: 15 - Cloverleaf Race"
QString riderListTitle(const Request& request);

// The entries of the class at the meet whose team rides in the ring, one row each, in the
// requested order; relay entries joined to their pairing row of the meet (and only those
// that have one).
CommandSource source(const Request& request, bool relay);

// What both class sheets are: the request they print, read through the sheet's own command.
class Base : public Report::Sheet {
protected:
    Base(Request request, const char* command, bool relay)
        : m_request(std::move(request)), m_command(command), m_relay(relay) {}

    // Closes the record sets of both sheets' commands, then opens this sheet's command over
    // the request's rows and hands them over; false with the reason when they cannot be read.
    Report::Read read() override;
    std::function<void()> release() override;

    const Request m_request;

private:
    const char* m_command;
    bool m_relay;
};

// Builds the sheet for the request (the relay sheet for class 17) and shows it in its
// preview, which has no owner; a new request replaces an open preview's contents.
ReportPreview* preview(const Request& request);

} // namespace ClassSheets
