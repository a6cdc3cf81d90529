/*
 * Sorts a request's target into the steward addresses and the methods each takes, and builds
 * refusals as a status, extra header lines and a whole HTML page. A Route from route() comes
 * first: it judges the method through allows(), and wrongMethod() takes the same Route to name the
 * allowed methods. The functions keep no state between calls.
 */
#include "web/StewardPaths.h"

#include "web/Html.h"
#include "web/StewardPages.h"

namespace StewardPaths {

bool Route::allows(PageRequest::Method method) const {
    switch (method) {
    case PageRequest::Method::Get:
    case PageRequest::Method::Head:
        return get;
    case PageRequest::Method::Post:
        return post;
    case PageRequest::Method::Other:
        return false;
    }
    // A method value outside the enum is refused too.
    return false;
}

QByteArray Route::allowHeader() const {
    if (get && post)
        return "GET, HEAD, POST";
    return get ? "GET, HEAD" : "POST";
}

// A target that is no page or not a steward address comes back with steward false and an empty
// path. "/steward/class?ring=2&class=5" gives the path "/steward/class", the query
// "ring=2&class=5" and GET allowed.
Route route(QByteArrayView target) {
    const PageRequest::Target judged = PageRequest::readTarget(target);
    Route r;
    if (judged.taken != PageRequest::Taken::Page)
        return r;
    // Cut from the raw target at the first '?', so a later '?' stays in the query and escapes stay
    // as they were sent.
    const qsizetype mark = target.indexOf('?');
    r.query = mark < 0 ? QByteArray() : target.sliced(mark + 1).toByteArray();
    const QByteArray& path = judged.path;
    if (path == "/pair") {
        r.get = r.post = true;
    } else if (path == "/steward" || path == "/steward/" || path == "/steward/class") {
        r.get = true;
    } else if (path == "/steward/send") {
        r.post = true;
    } else {
        return r;
    }
    r.steward = true;
    // Both spellings leave as "/steward", so code that compares the path needs to know only one.
    r.path = path == "/steward/" ? QByteArray("/steward") : path;
    return r;
}

bool sameOrigin(QByteArrayView origin, QByteArrayView host) {
    if (origin.isEmpty() || host.isEmpty())
        return false;
    const QByteArray own = "http://" + host.toByteArray();
    return origin.compare(own, Qt::CaseInsensitive) == 0;
}

QByteArray messagePage(const QString& title, const QString& text, const QString& linkHref,
                       const QString& linkText) {
    QString out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
                  "<title>" +
                  Html::text(title) +
                  "</title>\n<style>body{font:1.2rem/1.45 system-ui,'Liberation Sans',Arial,"
                  "sans-serif;margin:0 auto;max-width:40rem;padding:.75rem;color:#000;"
                  "background:#fff}h1{font-size:1.5rem}a{display:block;padding:.8rem 0;"
                  "font-size:1.2rem}</style>\n</head>\n<body>\n<h1>" +
                  Html::text(title) + "</h1>\n<p id=\"told\">" + Html::text(text) + "</p>\n";
    if (!linkHref.isEmpty())
        out += Html::link(linkHref, linkText) + "\n";
    out += "</body>\n</html>\n";
    return out.toUtf8();
}

Refusal wrongMethod(const Route& route) {
    const QString told = route.post && !route.get
                             ? "This address only takes the places sent from a class's page."
                             : "This page can only be opened, not sent to.";
    // Each header line brings its own line end, here and in busy().
    return {405, "Allow: " + route.allowHeader() + "\r\n",
            messagePage("Not Sent", told, "/steward", "The classes")};
}

namespace {

// Told before the window thread sees the request: the district is not read here.
QByteArray refusalPage(StewardPages::Refusal::Kind kind) {
    StewardPages::Refusal refusal;
    refusal.kind = kind;
    return StewardPages::refusalPage(refusal).toUtf8();
}

} // namespace

Refusal lengthRequired() {
    return {411, {}, refusalPage(StewardPages::Refusal::Kind::Unreadable)};
}

Refusal tooLarge() {
    // The same page as for 411; only the status tells the two apart.
    return {413, {}, refusalPage(StewardPages::Refusal::Kind::Unreadable)};
}

Refusal foreignOrigin() {
    return {403, {}, refusalPage(StewardPages::Refusal::Kind::ForeignPage)};
}

Refusal busy() {
    return {503, "Retry-After: 2\r\n", refusalPage(StewardPages::Refusal::Kind::Busy)};
}

} // namespace StewardPaths
