#pragma once

#include "ui/UtilitiesActions.h"
#include "web/HostAddress.h"

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;
class ResultsBoard;
class StewardDesk;

// The program's one results board and its server, and what the Utilities screen is told of
// them. Off at every start: nothing is rendered or served until the user shares the results;
// from then on the board follows every committed write and the server serves its pages.
namespace ResultsSharing {

// Db::seasonChanged lands here.
void seasonChanged();

// The board of the open season, made on first use.
ResultsBoard& board();

// This computer's addresses a phone can reach: the IPv4 addresses of the networks that are
// up and running, loopback left out.
QList<HostAddress> networkAddresses();
// Test seam: the addresses in place of the computer's own; an empty function puts them back.
using AddressSource = std::function<QList<HostAddress>()>;
void setAddressSource(AddressSource source);

// Serves the pages on port at addresses, the board rendering them from now on. An empty
// text, or the message for the user; `free` gets a port that was free then (or 0).
QString start(quint16 port, const QList<HostAddress>& addresses, quint16* free = nullptr);
void stop();
bool isSharing();

// The steward's pages' side on the window thread, made on first use.
StewardDesk& desk();
// "Accept placings from paired phones": off at every start and whenever sharing stops; only
// while sharing (false, changing nothing, otherwise). Stopping also unpairs every station.
bool setAcceptPlacings(bool on);
bool acceptsPlacings();
quint16 port();
// "http://192.168.1.20:8080/" for each address shared at.
QStringList addresses();

// "Share Results on the Network...": the share window.
void share(QWidget* owner);

// What the Utilities screen says of the pages, now and on every change while receiver lives.
void watch(QObject* receiver, UtilitiesActions::ResultsActions::Told told);

// Stops sharing and ends the board's thread; before the program ends, and between tests.
void shutDown();

} // namespace ResultsSharing
