#include "web/Html.h"

namespace Html {

namespace {

// Large type, black on white, and no meaning carried by colour alone: readable on a small
// phone in daylight. System fonts only, so the page needs nothing from outside.
const char* const StyleSheet =
    "html{-webkit-text-size-adjust:100%}"
    "body{margin:0 auto;max-width:48rem;padding:.75rem;background:#fff;color:#000;"
    "font:1.125rem/1.45 system-ui,-apple-system,'Segoe UI',Roboto,'Liberation Sans',Arial,"
    "sans-serif}"
    "h1{font-size:1.6rem;line-height:1.2;margin:.25rem 0 .5rem}"
    "h2{font-size:1.35rem;margin:1.5rem 0 .5rem;padding-bottom:.2rem;border-bottom:3px solid #000}"
    "h3{font-size:1.2rem;margin:1.25rem 0 .4rem}"
    "p{margin:.4rem 0}"
    "a{color:#00308f;text-decoration:underline;text-underline-offset:.15em}"
    ".made,.site{font-size:1rem}"
    ".site{margin:0;font-weight:700}"
    ".status{display:inline-block;font-weight:700;border:2px solid #000;padding:0 .4rem;"
    "margin-left:.3rem}"
    ".back{display:inline-block;padding:.5rem 0;font-size:1.05rem}"
    "ul.nav{list-style:none;padding:0;margin:.25rem 0}"
    "ul.nav li{border-bottom:1px solid #767676}"
    "ul.nav a{display:block;padding:.7rem .2rem;font-size:1.2rem}"
    "table{width:100%;border-collapse:collapse;margin:.25rem 0 .75rem}"
    "th,td{text-align:left;vertical-align:top;padding:.45rem .3rem;border-bottom:1px solid #767676}"
    "th{border-bottom:2px solid #000;font-size:1rem;vertical-align:bottom}"
    "th.n{white-space:normal}"
    ".n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    ".team{font-weight:700}"
    ".classes{display:block;font-weight:400;font-size:.95rem;margin-top:.15rem}"
    ".total{font-weight:700;font-size:1.25rem}"
    ".none{font-style:italic}"
    // The ring page's list of classes: close together, each line still a finger wide.
    "ul.toc{list-style:none;padding:0;margin:.25rem 0 .75rem;border-top:1px solid #767676}"
    "ul.toc li{border-bottom:1px solid #767676}"
    "ul.toc a{display:block;padding:.4rem .2rem}"
    ".short{margin:.4rem 0;padding:.2rem 0;font-size:1rem;border-bottom:1px solid #767676}"
    ".up{margin:0 0 .5rem;font-size:1rem}"
    ".place{display:block}"
    ".standing{font-weight:700}"
    ".state{display:inline-block;font-weight:700;font-size:1rem;border:1px solid #000;"
    "padding:0 .35rem;margin:0 0 .3rem}";

} // namespace

QString text(const QString& plain) {
    QString out;
    out.reserve(plain.size() + plain.size() / 8);
    for (const QChar c : plain) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // A control character in stored text would make the page invalid; it shows nothing.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                out += c;
            else if (c == '\t' || c == '\n')
                out += ' ';
        }
    }
    return out;
}

QString link(const QString& href, const QString& caption) {
    return QString("<a href=\"%1\">%2</a>").arg(text(href), text(caption));
}

QString document(const Page& page) {
    // Put together piece by piece: a stored text holding "%1" must never be read as a slot.
    const QString title = text(page.title);
    const QString seconds = QString::number(RefreshSeconds);
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n");
    const bool own = page.site.isEmpty() || page.site == page.title;
    out += "<title>" + title + (own ? QString() : " &ndash; " + text(page.site)) + "</title>\n";
    // Without scripts the page still comes back every 30 seconds; with them it reloads in
    // place, so the browser keeps the reader's place on the page.
    if (page.refresh)
        out += "<noscript><meta http-equiv=\"refresh\" content=\"" + seconds + "\"></noscript>\n";
    out += QLatin1String("<style>") + QLatin1String(StyleSheet) + page.style +
           "</style>\n</head>\n<body>\n";
    if (!page.backHref.isEmpty())
        out += "<a class=\"back\" href=\"" + text(page.backHref) + "\">&larr; " +
               text(page.backCaption.isEmpty() ? QStringLiteral("All results") : page.backCaption) +
               "</a>\n";
    if (!own)
        out += "<p class=\"site\">" + text(page.site) + "</p>\n";
    out += "<h1>" + title + "</h1>\n";
    if (!page.made.isEmpty() || !page.status.isEmpty()) {
        out += "<p class=\"made\">";
        if (!page.made.isEmpty())
            out += "Updated " + text(page.made);
        if (!page.status.isEmpty())
            out += " <span class=\"status\">" + text(page.status) + "</span>";
        out += "</p>\n";
    }
    out += page.body;
    if (page.refresh)
        out += "<script>setTimeout(function(){location.reload()}," +
               QString::number(RefreshSeconds * 1000) + ")</script>\n";
    out += "</body>\n</html>\n";
    return out;
}

} // namespace Html
