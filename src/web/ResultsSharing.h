#pragma once

#include "web/HostAddress.h"

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;
class QObject;
class ResultsBoard;
class StewardDesk;

// The program's one results board and its server, and what the Show Day window is told of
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

// The Show Day window, where the results are shared.
void present(QWidget* owner);

// What the Show Day window says of the pages (the address they are shared at, a rendering
// that failed), now and on every change while receiver lives.
using Told = std::function<void(const QString& text)>;
void watch(QObject* receiver, Told told);

// Before the program closes: true when it may (not sharing, or the user said Yes to the
// phones losing the results).
bool mayClose(QWidget* owner);
inline const QString CloseQuestion = QStringLiteral(
    "The results are shared on the network. Phones following the results will lose them.\n\n"
    "Close the program?");

// Stops sharing and ends the board's thread; before the program ends, and between tests.
void shutDown();

} // namespace ResultsSharing
