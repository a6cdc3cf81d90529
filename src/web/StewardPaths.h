#pragma once

#include "web/PageRequest.h"
#include "web/StewardCall.h"

#include <QByteArray>
#include <QString>

// The steward's addresses as the board's thread sees them: which methods each takes, and the
// refusals it gives before any request reaches the window thread.
//   GET /pair, POST /pair              the pairing form and the code typed into it
//   GET /steward                       the meet's rings and classes
//   GET /steward/class?ring=2&class=5  a class's form
//   POST /steward/send                 the places of a class
namespace StewardPaths {

struct Route {
    bool steward = false; // one of the addresses above
    QByteArray path;
    QByteArray query;
    bool get = false;  // GET and HEAD
    bool post = false; // POST
    bool allows(PageRequest::Method method) const;
    QByteArray allowHeader() const; // "GET, HEAD, POST"
};
Route route(QByteArrayView target);

// A browser's form posted from the board's own pages carries Origin "http://" + its Host.
bool sameOrigin(QByteArrayView origin, QByteArrayView host);

struct Refusal {
    int status = 0;
    QByteArray headers;
    QByteArray body;
    StewardAnswer answer() const { return {status, headers, body}; }
};
Refusal wrongMethod(const Route& route); // 405 with Allow
Refusal lengthRequired();                // 411
Refusal tooLarge();                      // 413
Refusal foreignOrigin();                 // 403
Refusal busy();                          // 503 with Retry-After: 2

// A short page that tells the phone one thing in plain words, with an optional link on.
QByteArray messagePage(const QString& title, const QString& text, const QString& linkHref = {},
                       const QString& linkText = {});

} // namespace StewardPaths
