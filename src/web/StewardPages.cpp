/*
 * Reads what the steward's pages show and turns it into HTML documents. readOverview() and
 * readClassForm() each read within one transaction and return a plain struct; the page functions
 * turn such a struct, completed by the caller with the station, district and the like, into a body
 * that document() wraps. The class page also carries a script that keeps the places on the phone
 * until the office answers. Refusals arrive as enum values and become words only in the text
 * functions. The queries here only select, and both transactions end in a rollback.
 */
#include "web/StewardPages.h"

#include "data/ClassCatalogue.h"
#include "data/RingEntries.h"
#include "web/Html.h"

#include <QHash>
#include <QMap>

namespace StewardPages {

namespace {

// The form's pieces, large enough for a thumb in a glove: every control at least 48 px high,
// black on white, and a refusal marked by its words and a heavy frame, not by colour alone.
const char* const FormStyle =
    "label{display:block;font-weight:700;margin:.6rem 0 .2rem}"
    "input{font:inherit;font-size:1.3rem;width:100%;box-sizing:border-box;min-height:3rem;"
    "padding:.4rem .5rem;border:2px solid #000;border-radius:0;background:#fff;color:#000}"
    "input:focus{outline:3px solid #00308f;outline-offset:1px}"
    "button{font:inherit;font-weight:700;font-size:1.25rem;min-height:3rem;padding:.4rem 1rem;"
    "border:2px solid #000;border-radius:0;background:#000;color:#fff;width:100%;margin:.6rem 0}"
    ".refusal{border:3px solid #000;padding:.5rem;margin:.5rem 0;font-weight:700;"
    "background:#fff2a8}"
    ".sent{border:3px solid #000;padding:.5rem;margin:.5rem 0;font-weight:700;font-size:1.3rem}"
    ".station{font-size:1rem;margin:0 0 .4rem}"
    "ol.places{list-style:none;padding:0;margin:.25rem 0}"
    "ol.places li{display:flex;flex-wrap:wrap;align-items:center;gap:.4rem;padding:.3rem .2rem;"
    "border-bottom:1px solid #767676}"
    "ol.places li.now{outline:3px solid #00308f;outline-offset:-3px;background:#eef3ff}"
    "ol.places label{flex:0 0 2.8rem;margin:0;font-size:1.3rem}"
    "ol.places input{flex:0 0 5.5rem;width:5.5rem;text-align:center}"
    ".who{flex:1 1 6rem;font-size:1rem}"
    "ol.places button.na{flex:0 0 auto;width:auto;margin:0;background:#fff;color:#000;"
    "font-size:1rem;padding:.3rem .7rem}"
    "ol.places .refusal{flex:1 1 100%;margin:.2rem 0}"
    // The riders as tiles, two to a row: the whole list near the thumb, each a finger wide.
    "ul.riders{list-style:none;padding:0;margin:.25rem 0 .75rem;display:grid;"
    "grid-template-columns:1fr 1fr;gap:.4rem}"
    "ul.riders li{border:2px solid #000;padding:.45rem .4rem;min-height:2.4rem;"
    "font-size:1.1rem;line-height:1.25}"
    "ul.riders li[role=button]{cursor:pointer}"
    "ul.riders li.taken{background:#e6e6e6}"
    ".num{display:block;font-weight:700;font-size:1.35rem;font-variant-numeric:tabular-nums}"
    ".at{font-weight:700}"
    ".hint{font-size:1rem}"
    "#unsent{border:3px solid #000;padding:.5rem;margin:.5rem 0;background:#fff2a8}"
    "#unsent p{margin:0;font-weight:700}"
    "ul.nav .state{float:right;margin:0 0 0 .4rem}";

// Keeps the places on the phone until the office has them; a send that gets no answer
// (the Wi-Fi dropped) leaves them there and offers to send the same submission again.
const char* const FormScript = R"JS(<script>
(function(){
var f=document.getElementById('places');if(!f||!window.fetch||!window.JSON)return;
var E=f.elements,N=8,ord=['1st','2nd','3rd','4th','5th','6th','7th','8th'];
var key='hoofline-places-'+E.meet.value+'-'+E.ring.value+'-'+E['class'].value;
var kept=['id','meet','ring','class','basis','token'];
var riders=document.querySelectorAll('#riders li'),names={},now=1,i,p;
for(i=0;i<riders.length;i++)names[riders[i].getAttribute('data-rider')]=riders[i].getAttribute('data-name');
function box(p){return E['place'+p];}
function store(tried){var s={tried:tried,fields:{}};
for(i=0;i<kept.length;i++)s.fields[kept[i]]=E[kept[i]].value;
for(p=1;p<=N;p++)s.fields['place'+p]=box(p).value;
try{localStorage.setItem(key,JSON.stringify(s));}catch(e){}}
function forget(){try{localStorage.removeItem(key);}catch(e){}}
function show(){for(p=1;p<=N;p++){var v=box(p).value.trim();
document.getElementById('who'+p).textContent=v===''?'':(names.hasOwnProperty(v)?names[v]:'not entered in this class');
document.getElementById('row'+p).className=p===now?'now':'';}
for(i=0;i<riders.length;i++){var n=riders[i].getAttribute('data-rider'),at='';
for(p=1;p<=N;p++)if(box(p).value.trim()===n)at=at?at+', '+ord[p-1]:ord[p-1];
riders[i].querySelector('.at').textContent=at?' \u2013 '+at:'';riders[i].className=at?'taken':'';}}
function choose(n){box(now).value=n;for(p=now+1;p<=N&&box(p).value!=='';p++);now=p<=N?p:now;show();store(false);}
function unsent(on){document.getElementById('unsent').hidden=!on;}
function send(){store(true);var ctl=window.AbortController?new AbortController():null;
var timer=setTimeout(function(){if(ctl)ctl.abort();},10000);
fetch(f.action,{method:'POST',body:new URLSearchParams(new FormData(f)),signal:ctl?ctl.signal:undefined})
.then(function(r){return r.text().then(function(t){clearTimeout(timer);
if(r.status===503){unsent(true);return;}
forget();document.open();document.write(t);document.close();});})
.catch(function(){clearTimeout(timer);unsent(true);});}
for(i=0;i<riders.length;i++){riders[i].setAttribute('role','button');riders[i].tabIndex=0;
riders[i].addEventListener('click',function(){choose(this.getAttribute('data-rider'));});
riders[i].addEventListener('keydown',function(e){if(e.key==='Enter'||e.key===' '){e.preventDefault();choose(this.getAttribute('data-rider'));}});}
for(p=1;p<=N;p++)(function(p){box(p).addEventListener('focus',function(){now=p;show();});
box(p).addEventListener('input',function(){show();store(false);});
var na=document.getElementById('na'+p);na.hidden=false;
na.addEventListener('click',function(){box(p).value='';now=p;show();store(false);});})(p);
document.getElementById('hint').textContent='Tap the riders above in their order, 1st first; tap a place to change it. N/A leaves a place empty.';
f.addEventListener('submit',function(e){e.preventDefault();unsent(false);send();});
document.getElementById('again').addEventListener('click',function(){unsent(false);send();});
var s=null;try{s=JSON.parse(localStorage.getItem(key));}catch(e){}
if(s&&s.fields&&(s.tried||s.fields['id']===E['id'].value)){
for(var k in s.fields)if(E[k])E[k].value=s.fields[k];unsent(!!s.tried);}
for(p=1;p<=N&&box(p).value!=='';p++);now=p<=N?p:1;show();
})();
</script>
)JS";

// District "4" gives "District 4 Placings"; without a district the line is just "Placings".
QString siteOf(const QString& district) {
    return district.isEmpty() ? QString("Placings") : "District " + district + " Placings";
}

// The body must be finished HTML with its texts already escaped, while title and district are
// handed over as plain text. With back false the back link's target stays empty: the pairing page,
// the class list itself and the refusal of an unpaired phone ask for that.
QString document(const QString& district, const QString& title, const QString& body,
                 const QString& made = {}, bool refresh = false, bool back = true) {
    Html::Page page;
    page.title = title;
    page.site = siteOf(district);
    page.made = made;
    page.body = body;
    page.refresh = refresh;
    page.backHref = back ? StewardPath : QString();
    page.backCaption = "All classes";
    page.style = FormStyle;
    return Html::document(page);
}

// Both parts are escaped, because a quote in a value would end the attribute early and change what
// the phone sends back.
QString hidden(const QString& name, const QString& value) {
    return "<input type=\"hidden\" name=\"" + Html::text(name) + "\" value=\"" + Html::text(value) +
           "\">\n";
}

// An empty text gives no box at all, so callers append the result without testing first. The words
// "Not sent: " are added here and must not be part of the text. role="alert" lets a screen reader
// announce it.
QString refusalBox(const QString& text) {
    return text.isEmpty()
               ? QString()
               : "<p class=\"refusal\" role=\"alert\">Not sent: " + Html::text(text) + "</p>\n";
}

// Returns plain text, "Class 5 - Walk Trot", or just "Class 5" when the name is empty. Only the
// class number of the key is used. Escape the result wherever it goes into a body.
QString classTitle(const ClassInRing& key, const QString& name) {
    QString title = QString("Class %1").arg(key.classNumber);
    if (!name.isEmpty())
        title += " - " + name;
    return title;
}

QString stationLine(const QString& station) {
    return station.isEmpty() ? QString()
                             : "<p class=\"station\">This phone: " + Html::text(station) + "</p>\n";
}

} // namespace

// The ampersand is left raw, so code that writes this into an attribute by hand must escape it, as
// overviewPage() does.
QString classHref(int ring, int classNumber) {
    return QString("%1?ring=%2&class=%3").arg(ClassPath).arg(ring).arg(classNumber);
}

// place(3) is "place3". The class page's script builds the same name itself, so a change here must
// be made there too.
QString Field::place(int place) {
    return QString("place%1").arg(place);
}

// Places count from 1. value() gives an empty text for a place outside 1 to 8 instead of reading
// past the list.
QString ordinal(int place) {
    static const QStringList ordinals = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    return ordinals.value(place - 1);
}

// --- /pair ---

QString pairPage(const PairForm& form) {
    QString body = "<p>Type the code the office shows under Pair a Phone, and a name the office "
                   "will know this phone by.</p>\n";
    body += refusalBox(form.refusal);
    body += "<form method=\"post\" action=\"" + PairPath + "\">\n";
    // The pattern spells out six digits by itself while maxlength follows CodeLength, so the two
    // must be changed together. The code is not filled in again after a refusal, but the name
    // below is, which saves retyping it.
    body += "<label for=\"code\">Pairing code</label>\n<input id=\"code\" name=\"" + Field::Code +
            "\" inputmode=\"numeric\" pattern=\"[0-9]{6}\" maxlength=\"" +
            QString::number(CodeLength) + "\" autocomplete=\"one-time-code\" required autofocus>\n";
    body += "<label for=\"name\">This phone's name</label>\n<input id=\"name\" name=\"" +
            Field::Name + "\" maxlength=\"" + QString::number(NameLength) +
            "\" placeholder=\"Ring 2 steward\" autocomplete=\"off\" required value=\"" +
            Html::text(form.name) + "\">\n";
    body += "<button type=\"submit\">Pair This Phone</button>\n</form>\n";
    return document(form.district, "Pair This Phone", body, {}, false, false);
}

// There is no default case, so a compiler that checks enum switches can point out a new refusal
// that has no words yet. The 6 digits and the 2 minutes are fixed words here and must follow the
// real limits if those change.
QString pairRefusalText(PairRefusal refusal) {
    switch (refusal) {
    case PairRefusal::WrongCode:
        return "That is not the code the office shows. Type the 6 digits again.";
    case PairRefusal::UsedCode:
        return "That code was used already. Ask the office for a new code.";
    case PairRefusal::ExpiredCode:
        return "That code has run out: a code lasts 2 minutes. Ask the office for a new code.";
    case PairRefusal::VoidedCode:
        return "Too many wrong tries: that code no longer works. Ask the office for a new code.";
    case PairRefusal::NoName:
        return "Give this phone a name the office will know, like Ring 2 steward.";
    case PairRefusal::NotAccepting:
        return "The office is not taking placings from phones now. Ask at the office.";
    }
    return {};
}

// --- /steward ---

QString overviewPage(const Overview& overview) {
    QString body = stationLine(overview.station);
    // A failed read still gives a whole page, with the box above whatever rings the struct holds;
    // readOverview() leaves none in that case.
    if (!overview.ok())
        body += refusalBox("The classes could not be read. Try again in a moment.");
    for (const RingLine& ring : overview.rings) {
        body += QString("<h2 id=\"ring-%1\">Ring %1</h2>\n").arg(ring.ring);
        // readOverview() lists rings without entries too, so this line tells the steward that the
        // ring is known but has nothing to place.
        if (ring.classes.isEmpty()) {
            body += "<p class=\"none\">No classes entered in this ring.</p>\n";
            continue;
        }
        body += "<ul class=\"nav\">\n";
        // The link is escaped because classHref() leaves its ampersand raw. The key passed to
        // classTitle() has meet 0, as the title does not use the meet.
        for (const ClassLine& c : ring.classes)
            body += "<li><a href=\"" + Html::text(classHref(ring.ring, c.classNumber)) + "\">" +
                    "<span class=\"state\">" + Html::text(PlacingTrail::stageText(c.state)) +
                    "</span>" + Html::text(classTitle({0, ring.ring, c.classNumber}, c.className)) +
                    "</a></li>\n";
        body += "</ul>\n";
    }
    body += "<p>" + Html::link("/index.html", "Results board") + "</p>\n";
    // This is the one page here that asks for a refresh: it shows states that change while it is
    // open and has no typed input to lose. It gets no back link, being the page that link leads
    // to.
    return document(overview.district, QString("Meet %1 Classes").arg(overview.meet), body,
                    overview.made, true, false);
}

// The latest week with entries is the show's meet: with entries for weeks 1 to 7 it is 7. No row,
// or a number below 1, gives meet 1, so callers always get a meet of at least 1.
int showMeet(const QSqlDatabase& db) {
    const Db::Read read = Db::read("SELECT max(Week) AS Week FROM TblEntry", {}, db);
    const int meet = read.rows.isEmpty() ? 0 : read.rows.first().toInt("Week");
    return meet >= 1 ? meet : 1;
}

// Rings 1 to rings are listed even without classes. Station, district and made are not set here;
// the caller adds them before overviewPage().
Overview readOverview(int meet, int rings, const QSqlDatabase& db) {
    Overview out;
    out.meet = meet;
    // One read transaction: the classes and their states are of one committed state.
    if (const Db::Result begun = Db::begin(db); !begun.ok) {
        out.result = begun;
        return out;
    }
    // The LEFT JOIN keeps a class that has entries but no row in TblClass; it is then shown by its
    // number alone. DISTINCT gives one row per ring and class however many riders are entered.
    const Db::Read classes =
        Db::read("SELECT DISTINCT TblRing.RingNumber AS Ring, TblEntry.ClassNumber AS ClassNumber, "
                 "TblClass.ClassName AS ClassName" +
                     RingEntries::fromClause() +
                     " LEFT JOIN TblClass ON TblClass.ClassNumber = TblEntry.ClassNumber"
                     " WHERE TblEntry.Week = ? ORDER BY TblRing.RingNumber, TblEntry.ClassNumber",
                 {meet}, db);
    // The states are not read once the class read has failed. The rollback below runs on both
    // paths and comes before any return, so the transaction cannot stay open; nothing was written,
    // so nothing is lost by it.
    const PlacingTrail::Stages states =
        classes.ok() ? PlacingTrail::stages(meet, db) : PlacingTrail::Stages{};
    Db::rollback(db);
    // The first failure is the one reported: the class read's own result if it failed, otherwise
    // that of the states.
    out.result = classes.ok() ? states.result : classes.result;
    if (!out.ok())
        return out;
    QMap<int, QVector<ClassLine>> byRing;
    // Naming a key in the map creates an empty list for it. With rings = 2 and entries only in
    // rings 1 and 4, the page gets rings 1, 2 and 4, with ring 2 empty: a ring above the count is
    // still added by its rows, and the map keeps the order ascending.
    for (int ring = 1; ring <= rings; ++ring)
        byRing[ring];
    for (const Db::Row& r : classes.rows) {
        const int ring = r.toInt("Ring");
        const int number = r.toInt("ClassNumber");
        byRing[ring].append({number, r.text("ClassName"), states.of({meet, ring, number})});
    }
    for (auto it = byRing.cbegin(); it != byRing.cend(); ++it)
        out.rings.append({it.key(), it.value()});
    return out;
}

// --- /steward/class ---

QString classPage(const ClassForm& form) {
    // There are three outcomes: the class could not be read, nobody is entered, or the form
    // itself. The first two return early, without the form and its script, so they cannot touch
    // places stored on the phone.
    const ClassInRing& key = form.key;
    QString body = stationLine(form.station);
    body +=
        "<p class=\"state\">" +
        Html::text(QString("Ring %1: %2").arg(key.ring).arg(PlacingTrail::stageText(form.state))) +
        "</p>\n";
    // This test must come before the one for found, since a failed read can leave found false and
    // would then be shown as a class without riders.
    if (!form.ok())
        return document(form.district, classTitle(key, form.className),
                        body + refusalBox("The class could not be read. Try again in a moment."));
    if (!form.found)
        return document(form.district, classTitle(key, form.className),
                        body + QString("<p class=\"none\">Nobody of ring %1 is entered in class "
                                       "%2 at this meet.</p>\n")
                                   .arg(key.ring)
                                   .arg(key.classNumber));
    // Rider number to name, for the text beside each place. The script builds the same table from
    // the data attributes of the rider list.
    QHash<QString, QString> names;
    for (const Rider& r : form.riders)
        names.insert(r.number, r.name);
    body += refusalBox(form.refusal);
    // Hidden until the script finds that a send got no answer or a 503. It stands outside the
    // form, and its button sends through the script.
    body += "<div id=\"unsent\" hidden><p>Not sent</p><button type=\"button\" id=\"again\">"
            "Send again</button></div>\n";
    body += QString("<h2>Riders entered in ring %1</h2>\n<ul class=\"riders\" id=\"riders\">\n")
                .arg(key.ring);
    // The script depends on this markup: data-rider is the number a tap puts into the current
    // place, data-name is the text shown beside it, and the .at span is where it writes the places
    // the rider holds, such as "1st".
    for (const Rider& r : form.riders)
        body += "<li data-rider=\"" + Html::text(r.number) + "\" data-name=\"" +
                Html::text(r.name) + "\"><span class=\"num\">" + Html::text(r.number) + "</span> " +
                Html::text(r.name) + "<span class=\"at\"></span></li>\n";
    body += "</ul>\n";
    body += "<h2>Places</h2>\n<form method=\"post\" action=\"" + SendPath + "\" id=\"places\">\n";
    // The script stores these six fields along with the places, under names it spells out itself.
    // A new hidden field must be added to its list of kept names too, or a restored form would mix
    // old and new values.
    body += hidden(Field::Submission, form.submission) +
            hidden(Field::Meet, QString::number(key.meet)) +
            hidden(Field::Ring, QString::number(key.ring)) +
            hidden(Field::ClassNumber, QString::number(key.classNumber)) +
            hidden(Field::Basis, form.basis) + hidden(Field::Token, form.token);
    body += "<ol class=\"places\">\n";
    // form.chosen and form.placeRefusals are indexed from 0, the places from 1. The script's N and
    // its list of ordinals, and the list in ordinal(), each hold eight places and must agree with
    // Places.
    for (int p = 1; p <= Places; ++p) {
        const QString chosen = form.chosen[p - 1];
        // A number that is not among the riders is kept in its box and marked. The words are the
        // same as in the script, so the text does not change when the script redraws the rows.
        const QString who = chosen.isEmpty()         ? QString()
                            : names.contains(chosen) ? names.value(chosen)
                                                     : QString("not entered in this class");
        body +=
            QString("<li id=\"row%1\"><label for=\"place%1\">%2</label>").arg(p).arg(ordinal(p));
        // The typed number is escaped and joined on after the template is filled, so a percent
        // sign in it is never taken for a placeholder.
        body += QString("<input id=\"place%1\" name=\"%2\" inputmode=\"numeric\" maxlength=\"3\" "
                        "autocomplete=\"off\" placeholder=\"N/A\" value=\"")
                    .arg(p)
                    .arg(Field::place(p)) +
                Html::text(chosen) + "\">";
        body += QString("<span class=\"who\" id=\"who%1\">").arg(p) + Html::text(who) + "</span>";
        // Hidden in the markup because it does nothing without the script, which reveals it.
        // type="button" keeps a tap from submitting the form it stands in.
        body +=
            QString("<button type=\"button\" class=\"na\" id=\"na%1\" hidden>N/A</button>").arg(p);
        // Stands in the row of its own place, so the steward sees which number to correct;
        // form.refusal above the list speaks for the whole form.
        if (!form.placeRefusals[p - 1].isEmpty())
            body += "<span class=\"refusal\">" + Html::text(form.placeRefusals[p - 1]) + "</span>";
        body += "</li>\n";
    }
    // This hint is for a browser without scripts, where the form is posted in the plain way; the
    // script replaces it with one about tapping.
    body += "</ol>\n<p class=\"hint\" id=\"hint\">Type each place's rider number; leave a place "
            "empty for N/A.</p>\n<button type=\"submit\" id=\"send\">Send</button>\n</form>\n";
    // The script must follow the form, as it looks up its elements at once. Places are stored per
    // meet, ring and class. A send waits 10 seconds; with no answer or a 503 the stored copy
    // stays, and Send again posts the same fields, submission id included. Other answers, refusals
    // too, clear the copy and replace the page. On opening, a copy is restored if it was being
    // sent or has this form's submission id. A tap fills the current place and moves to the next
    // empty one: after 12 in 1st, the next rider goes to 2nd.
    body += FormScript;
    return document(form.district, classTitle(key, form.className), body, form.made);
}

// Reads one class in one ring: its name, riders, stored places and state. One transaction covers
// all reads, so the places, their change number and the state belong together; a change in between
// could otherwise pair old places with a newer number. Submission and token are not set here.
ClassForm readClassForm(const ClassInRing& key, const QSqlDatabase& db) {
    ClassForm out;
    out.key = key;
    if (const Db::Result begun = Db::begin(db); !begun.ok) {
        out.result = begun;
        return out;
    }
    // Each return after a successful begin must go through this, or the transaction stays open on
    // the connection. It returns a copy of out as filled so far, so after a failure the fields may
    // be partly set and only the result counts.
    const auto finish = [&](const Db::Result& result) {
        Db::rollback(db);
        out.result = result;
        return out;
    };
    const Db::Read name =
        Db::read("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {key.classNumber}, db);
    if (!name.ok())
        return finish(name.result);
    // A class without a row in TblClass is no failure: the name stays empty and the title shows
    // the number alone.
    if (!name.rows.isEmpty())
        out.className = name.rows.first().text("ClassName");
    const Db::Read riders =
        Db::read("SELECT DISTINCT TblPerson.RiderNumber AS RiderNumber, TblPerson.FirstName AS "
                 "FirstName, TblPerson.LastName AS LastName" +
                     RingEntries::fromEntriesFirst() +
                     " WHERE TblEntry.Week = ? AND TblRing.RingNumber = ? AND "
                     "TblEntry.ClassNumber = ? ORDER BY TblPerson.RiderNumber",
                 {key.meet, key.ring, key.classNumber}, db);
    if (!riders.ok())
        return finish(riders.result);
    QHash<QString, QString> partners;
    // Only the relay class shows partners, so the pairings are read for it alone. For other
    // classes the table stays empty and the names below are left plain.
    if (key.classNumber == ClassCatalogue::RelayClass) {
        const Db::Read pairs =
            Db::read("SELECT RiderNumber, PartnerNumber, PartnerFirst, PartnerLast FROM "
                     "TblPairing WHERE Week = ? ORDER BY rowid",
                     {key.meet}, db);
        if (!pairs.ok())
            return finish(pairs.result);
        // The first row by rowid that names a partner wins; later rows for the same rider are
        // passed over, as are rows without a partner number. A row with partner 12, Ann Lee, is
        // kept as "12 - Ann Lee" and follows the rider's own name after "and".
        for (const Db::Row& r : pairs.rows)
            if (!partners.contains(r.text("RiderNumber")) && !r.text("PartnerNumber").isEmpty())
                partners.insert(r.text("RiderNumber"),
                                (r.text("PartnerNumber") + " - " + r.text("PartnerFirst") + " " +
                                 r.text("PartnerLast"))
                                    .trimmed());
    }
    for (const Db::Row& r : riders.rows) {
        QString riderName = (r.text("FirstName") + " " + r.text("LastName")).trimmed();
        const QString partner = partners.value(r.text("RiderNumber"));
        if (!partner.isEmpty())
            riderName += " and " + partner;
        out.riders.append({r.text("RiderNumber"), riderName});
    }
    // False both for a class number that does not exist and for a real class with no riders in
    // this ring. The read goes on either way, as this is an answer and not an error.
    out.found = !out.riders.isEmpty();
    const PlacingTrail::BasisRead read = PlacingTrail::readBasis(key, db);
    if (!read.ok())
        return finish(read.result);
    const PlacingTrail::Basis& basis = read.basis;
    // The number of the change these places come from. It travels through the form as the hidden
    // basis field and comes back with the send.
    out.basis = QString::number(basis.changeNumber);
    // Without stored places, chosen keeps its initial value.
    if (basis.placed)
        out.chosen = *basis.placed;
    const PlacingTrail::Stages states = PlacingTrail::stages(key.meet, db);
    if (!states.ok())
        return finish(states.result);
    out.state = states.of(key);
    return finish(states.result);
}

// The wording for one place, shown in that place's row by classPage(). Only NotEntered uses the
// key, since the other two hold whatever the class.
QString placeRefusalText(PlaceRefusal refusal, const QString& rider, const ClassInRing& key) {
    switch (refusal) {
    case PlaceRefusal::UnknownRider:
        return QString("No rider has the number %1.").arg(rider);
    case PlaceRefusal::NotEntered:
        return QString("Rider %1 is not entered in class %2 in ring %3.")
            .arg(rider)
            .arg(key.classNumber)
            .arg(key.ring);
    case PlaceRefusal::Repeated:
        return QString("Rider %1 is placed twice.").arg(rider);
    }
    return {};
}

// --- answers ---

QString sentText(const Sent& sent) {
    const QString text = QString("Class %1, ring %2: sent at %3, waiting for the office's check")
                             .arg(sent.key.classNumber)
                             .arg(sent.key.ring)
                             .arg(sent.at);
    // A repeated send gets the same sentence with "Already received." in front, for example
    // "Already received. Class 5, ring 2: sent at 10:42, waiting for the office's check", so the
    // steward sees that the places did arrive.
    return sent.already ? "Already received. " + text : text;
}

QString sentPage(const Sent& sent) {
    QString body = "<p class=\"sent\" role=\"status\">" + Html::text(sentText(sent)) + "</p>\n";
    body += "<p>The office types the judge's card to check these places. Until then the "
            "results board shows them as not yet checked.</p>\n";
    body += "<ul class=\"nav\"><li>" + Html::link(StewardPath, "All classes") + "</li></ul>\n";
    return document(sent.district, "Sent", body);
}

// The sentences have no full stop at their end, because refusalPage() adds it. Keep new texts that
// way.
QString refusalText(const Refusal& refusal) {
    const ClassInRing& key = refusal.key;
    switch (refusal.kind) {
    case Refusal::Kind::NotPaired:
        return "Pair this phone again at the office";
    case Refusal::Kind::FormExpired:
        return "This form is no longer valid. Open the class again";
    // An empty phone name means the change was made at the office. Time and origin are filled in
    // together in one pass, so a percent sign in a phone's name stays as typed. Example: "Class 5
    // in ring 2 was changed at 10:42 from the phone Ring 2 steward; open it again".
    case Refusal::Kind::ChangedMeanwhile: {
        const QString phone = PlacingTrail::phoneOf(refusal.by);
        const QString where =
            phone.isEmpty() ? QString("at the office") : "from the phone " + phone;
        return QString("Class %1 in ring %2 was changed at %3 %4; open it again")
            .arg(key.classNumber)
            .arg(key.ring)
            .arg(refusal.at, where);
    }
    case Refusal::Kind::OtherPlaces:
        return QString("Class %1 in ring %2 was sent from this form before with other places; "
                       "open it again to send new places")
            .arg(key.classNumber)
            .arg(key.ring);
    case Refusal::Kind::Busy:
        return "The office is busy. Wait a moment and send again";
    case Refusal::Kind::UnknownClass:
        return QString("There is no class %1 in ring %2 at this meet. Choose the class from the "
                       "list")
            .arg(key.classNumber)
            .arg(key.ring);
    case Refusal::Kind::NotAccepting:
        return "The office is not taking placings from phones now. Take the judge's card to the "
               "office";
    case Refusal::Kind::ForeignPage:
        return "This was sent from a page that is not the results board's. Open the class from "
               "the list";
    case Refusal::Kind::Unreadable:
        return "The phone's browser sent something the office cannot read. Open the class again";
    }
    return {};
}

// Shows why a request was refused and one link that leads on: to pairing, back to the class, or to
// the list. The list is the starting value, so a kind not named in the switch, such as Busy, keeps
// it.
QString refusalPage(const Refusal& refusal) {
    QString body = refusalBox(refusalText(refusal) + ".");
    QString href = StewardPath;
    QString caption = "All classes";
    switch (refusal.kind) {
    case Refusal::Kind::NotPaired:
        href = PairPath;
        caption = "Pair this phone";
        break;
    case Refusal::Kind::FormExpired:
    case Refusal::Kind::ChangedMeanwhile:
    case Refusal::Kind::OtherPlaces:
    case Refusal::Kind::Unreadable:
        // Such a refusal can come without a known class, with ring or class number 0. The link
        // then stays on the list, as a link to ring 0 would open nothing useful.
        if (refusal.key.ring > 0 && refusal.key.classNumber > 0) {
            href = classHref(refusal.key.ring, refusal.key.classNumber);
            caption = QString("Open class %1 again").arg(refusal.key.classNumber);
        }
        break;
    default:
        break;
    }
    body += "<ul class=\"nav\"><li>" + Html::link(href, caption) + "</li></ul>\n";
    // An unpaired phone gets no back link to the class list; the pairing link is the one way on.
    return document(refusal.district, "Not sent", body, {}, false,
                    refusal.kind != Refusal::Kind::NotPaired);
}

} // namespace StewardPages
