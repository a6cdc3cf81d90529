/*
 * Turns plain page structs into complete HTML documents as UTF-8 bytes. Each page function builds
 * a body from its struct, escaping texts as it goes, and passes it to shell(), which adds the
 * head, the style and the heading. Nothing is read from the season and no state is kept between
 * calls, so the caller must fill the struct first. What the steward enters comes back through the
 * forms, posted to /pair or /steward/send.
 */
#include "web/StewardForms.h"

#include "web/Html.h"

namespace StewardForms {

namespace {

// shell() writes this inline into the page, so a phone needs no second request for a stylesheet.
// The .rider rule undoes the black look of a plain button, which keeps the riders apart from Send.
const char* const Style =
    "html{-webkit-text-size-adjust:100%}"
    "body{margin:0 auto;max-width:40rem;padding:.75rem;background:#fff;color:#000;"
    "font:1.2rem/1.45 system-ui,'Liberation Sans',Arial,sans-serif}"
    "h1{font-size:1.5rem;margin:.25rem 0 .5rem}h2{font-size:1.3rem;border-bottom:3px solid #000}"
    "a{color:#00308f}label{display:block;margin:.6rem 0 .2rem;font-weight:700}"
    "input{font-size:1.3rem;padding:.5rem;width:100%;box-sizing:border-box;border:2px solid #000}"
    "button{font-size:1.3rem;padding:.8rem;width:100%;margin:.8rem 0;border:2px solid #000;"
    "background:#000;color:#fff}ul{list-style:none;padding:0}"
    "li{border-bottom:1px solid #767676}li a{display:block;padding:.7rem .2rem}"
    ".state{font-weight:700;font-size:1rem;border:1px solid #000;padding:0 .3rem;margin-left:.4rem}"
    ".told{border:3px solid #000;padding:.5rem;font-weight:700}"
    ".rider{display:block;width:100%;text-align:left;background:#fff;color:#000;margin:.2rem 0;"
    "padding:.6rem}";

// The title is plain text and is escaped here for both of its uses; the body goes in as it is, so
// its texts must be escaped beforehand. Escaping a title before the call would show the entities
// to the steward.
QString shell(const QString& title, const QString& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>" +
           Html::text(title) + "</title>\n<style>" + QLatin1String(Style) +
           "</style>\n</head>\n<body>\n<h1>" + Html::text(title) + "</h1>\n" + body +
           "</body>\n</html>\n";
}

// Only the value is escaped. The name goes in as given and must stay a literal of this code, never
// a text from the season or a phone.
QString hidden(const QString& name, const QString& value) {
    return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + Html::text(value) + "\">\n";
}

} // namespace

QByteArray pairPage(const PairForm& form) {
    QString body;
    if (!form.told.isEmpty())
        body += "<p class=\"told\" id=\"told\">" + Html::text(form.told) + "</p>\n";
    // The required and maxlength marks bind only the browser's form; a request can arrive without
    // them, so whoever reads the post must check the code and name itself. The name typed before
    // is filled in again, the code is not.
    body += "<form method=\"post\" action=\"/pair\">\n"
            "<label for=\"code\">Code shown at the office</label>\n"
            "<input id=\"code\" name=\"code\" inputmode=\"numeric\" autocomplete=\"off\" "
            "maxlength=\"6\" required>\n"
            "<label for=\"name\">Name of this phone</label>\n"
            "<input id=\"name\" name=\"name\" maxlength=\"40\" placeholder=\"Ring 2 steward\" "
            "required value=\"" +
            Html::text(form.nameTyped) +
            "\">\n<button type=\"submit\" id=\"pair\">Pair</button>\n</form>\n";
    // The bytes must be UTF-8, since shell() declares that charset.
    return shell("Pair This Phone", body).toUtf8();
}

QByteArray classesPage(const ClassesPage& page) {
    QString body =
        "<p>" + Html::text(page.station) + " &ndash; meet " + QString::number(page.meet) + "</p>\n";
    if (!page.told.isEmpty())
        body += "<p class=\"told\" id=\"told\">" + Html::text(page.told) + "</p>\n";
    for (const RingLine& ring : page.rings) {
        body += "<h2>Ring " + QString::number(ring.ring) + "</h2>\n<ul>\n";
        // The numbers are filled in first, %2 in both its spots. The two texts then go in together
        // in one pass, so a class name that happens to hold "%4" is shown as written and does not
        // swallow the state.
        for (const ClassLine& c : ring.classes)
            body += QString("<li><a href=\"/steward/class?ring=%1&amp;class=%2\">Class %2 - %3 "
                            "<span class=\"state\">%4</span></a></li>\n")
                        .arg(ring.ring)
                        .arg(c.classNumber)
                        .arg(Html::text(c.name), Html::text(c.state));
        body += "</ul>\n";
    }
    return shell("Classes", body).toUtf8();
}

QByteArray classPage(const ClassPage& page) {
    QString body = "<p>Ring " + QString::number(page.ring) + " <span class=\"state\">" +
                   Html::text(page.state) + "</span></p>\n";
    body += "<form method=\"post\" action=\"/steward/send\">\n";
    body += hidden("id", page.submissionId) + hidden("meet", QString::number(page.meet)) +
            hidden("ring", QString::number(page.ring)) +
            hidden("class", QString::number(page.classNumber)) +
            hidden("basis", QString::number(page.basis)) + hidden("token", page.formToken);
    static const QStringList ordinals = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    // For p = 3 the field is place3, its label "3rd" and its value placed[2]. value() gives an
    // empty text past the end, so a short list leaves the later places blank.
    for (int p = 1; p <= 8; ++p)
        body += QString("<label for=\"place%1\">%2</label>\n<input id=\"place%1\" "
                        "name=\"place%1\" inputmode=\"numeric\" maxlength=\"3\" value=\"%3\">\n")
                    .arg(p)
                    .arg(ordinals[p - 1], Html::text(page.placed.value(p - 1)));
    body += "<button type=\"submit\" id=\"send\">Send</button>\n</form>\n<h2>Riders</h2>\n";
    // These buttons stand outside the form, so they send nothing themselves; the script copies
    // data-number into a place. With 1st filled and 2nd empty, a tap on rider 7 puts 7 in 2nd;
    // with eight filled places a tap changes nothing.
    for (const RiderChoice& r : page.riders)
        body += "<button type=\"button\" class=\"rider\" data-number=\"" + Html::text(r.number) +
                "\">" + Html::text(r.text) + "</button>\n";
    // Tapping a rider fills the first empty place; without scripts the numbers are typed.
    body += "<script>document.querySelectorAll('.rider').forEach(function(b){b.onclick="
            "function(){for(var i=1;i<=8;i++){var f=document.getElementById('place'+i);"
            "if(!f.value){f.value=b.dataset.number;return;}}};});</script>\n";
    body += "<p><a href=\"/steward\">All classes</a></p>\n";
    return shell(page.classText, body).toUtf8();
}

QByteArray answerPage(const QString& title, const QStringList& lines, const QString& backHref) {
    QString body;
    for (const QString& line : lines)
        body += "<p class=\"told\">" + Html::text(line) + "</p>\n";
    // backHref changes only the target, the caption stays. It is escaped because a query such as
    // ring=2&class=5 holds an ampersand.
    body += "<p><a href=\"" + Html::text(backHref) + "\">All classes</a></p>\n";
    return shell(title, body).toUtf8();
}

} // namespace StewardForms
