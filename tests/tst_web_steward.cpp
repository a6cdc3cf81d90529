/*
 * Checks the steward's HTML pages and the readers that fill them from stored data. The page tests
 * build plain structs with aForm(), anOverview() or refusal(), render them, and look for text in
 * the raw HTML, in what plain() leaves of it, or in an input's value through inputValue(). The
 * reader tests make a BoothFixture, fill it with seed(), and compare what the readers return. The
 * readers are passed no database, so the fixture has to exist before they are called. Qt Test runs
 * a slot once for each row that its partner ending in _data adds.
 */
#include "BoothFixture.h"
#include "PageText.h"

#include "data/PlacingTrail.h"
#include "web/StewardPages.h"

#include <QRegularExpression>
#include <QtTest>

// The steward's pages as a phone shows them: what each page says, a station's name shown as
// typed, the class form's fields as the server reads them back, and the readers' rows.
class TestWebSteward : public QObject {
    Q_OBJECT
private slots:
    void eachPageSaysWhatToDo_data();
    void eachPageSaysWhatToDo();
    void markupIsShownAsTyped_data();
    void markupIsShownAsTyped();
    void theClassFormCarriesItsFields();
    void aFormShownAgainKeepsItsPlacesAndSaysWhy();
    void formsNeverReloadThemselves();
    void theOverviewListsEachRingsClassesWithTheirStates();
    void theClassFormOffersTheRingsRidersOnly();
    void theShowMeetIsTheLatestWithEntries();
};

namespace {

using namespace StewardPages;

// Takes out what a browser keeps off the page before PageText reduces the rest to text, so a
// phrase standing only in a script, a style or the title cannot satisfy a check for visible text.
QString plain(const QString& html) {
    // The script is not what the phone shows.
    QString shown = html;
    // The match is lazy, so with two blocks the text between them survives; the dot has to match
    // newlines as well, because a block can run over several lines.
    shown.remove(
        QRegularExpression("<script>.*?</script>", QRegularExpression::DotMatchesEverythingOption));
    shown.remove(
        QRegularExpression("<style>.*?</style>", QRegularExpression::DotMatchesEverythingOption));
    shown.remove(QRegularExpression("<title>.*?</title>"));
    return PageText::plain(shown);
}

// A class form as a successful reading would fill it, with no place chosen and no refusal. Tests
// change single fields of it, and several expect these exact values.
ClassForm aForm() {
    ClassForm form;
    form.district = "7";
    // The key is meet, ring, class number: here meet 2, ring 2, class 5.
    form.key = {2, 2, 5};
    form.className = "Equitation";
    form.station = "Ring 2 steward";
    form.state = PlacingTrail::Stage::Entered;
    form.riders = {{"12", "Ann Lee"}, {"207", "Bo Fry"}};
    form.submission = "s-1";
    form.basis = "41";
    form.token = "t-abc";
    form.result.ok = true;
    form.found = true;
    return form;
}

Overview anOverview() {
    Overview o;
    o.district = "7";
    o.meet = 2;
    o.station = "Ring 2 steward";
    o.made = "14:05:09";
    // Ring 1 has one class, ring 2 has two in different states, and ring 3 has none, so one page
    // shows several states, the order within a ring and the text for an empty ring.
    o.rings = {{1, {{5, "Equitation", PlacingTrail::Stage::Checked}}},
               {2,
                {{3, "Trail", PlacingTrail::Stage::NotPlaced},
                 {5, "Equitation", PlacingTrail::Stage::Entered}}},
               {3, {}}};
    o.result.ok = true;
    return o;
}

// Only the rows for a class changed meanwhile pass `by`; the other kinds leave it empty. The time
// 14:03 and class 5 in ring 2 turn up again in the expected texts.
Refusal refusal(Refusal::Kind kind, const QString& by = {}) {
    Refusal r;
    r.kind = kind;
    r.district = "7";
    r.key = {2, 2, 5};
    r.at = "14:03";
    r.by = by;
    return r;
}

// The value of the input named `name` in html, or "<missing>".
QString inputValue(const QString& html, const QString& name) {
    // Matches one whole input tag. It ends at the first closing angle bracket, so it relies on
    // values being escaped in the page. The field name is escaped too, so that it is matched
    // literally.
    const QRegularExpression input("<input[^>]*name=\"" + QRegularExpression::escape(name) +
                                   "\"[^>]*>");
    const QRegularExpressionMatch m = input.match(html);
    if (!m.hasMatch())
        return "<missing>";
    const QRegularExpressionMatch v = QRegularExpression("value=\"([^\"]*)\"").match(m.captured());
    // An input with no value attribute gives a null string, which Qt compares equal to an empty
    // one, so callers can tell a missing input from an empty one but not an empty value from an
    // absent attribute.
    return v.hasMatch() ? PageText::plain(v.captured(1)) : QString();
}

// Oakwood rides in ring 1 and Elm in ring 2 at meet 2; at meet 1 Elm rides in ring 1. Class 5
// is entered by riders of both teams, so the same class stands in two rings and two meets.
void seed(BoothFixture& fx) {
    // The ids returned here tie riders and ring assignments to their team. An entry carries no
    // ring: it follows from the rider's team at that meet.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("3", "Cy", "Oak", oak);
    fx.addRider("207", "Bo", "Fry", elm);
    fx.addRider("21", "Di", "Elm", elm);
    fx.assignRing(oak, 1, 2);
    fx.assignRing(elm, 2, 2);
    fx.assignRing(elm, 1, 1);
    // All four riders enter class 5 at meet 2, which makes two classes of it: ring 1 with riders
    // 12 and 3, ring 2 with 207 and 21.
    for (const QString r : {"12", "3", "207", "21"})
        fx.addEntry(r, 5, 2);
    fx.addEntry("207", 5, 1);
    fx.addEntry("21", 7, 2);
    // Class 5 in ring 1 gets a placing, a change and a check, so it reads as checked. Class 7 in
    // ring 2 gets no check and stays entered. Class 5 in ring 2 gets none of these and reads as
    // not placed.
    fx.addPlacing({2, 1, 5}, 1, "12", 8);
    fx.addChange({2, 1, 5}, 1, {}, "12");
    fx.checkClass({2, 1, 5});
    fx.addPlacing({2, 2, 7}, 1, "21", 8);
    fx.addChange({2, 2, 7}, 1, {}, "21");
}

} // namespace

void TestWebSteward::eachPageSaysWhatToDo_data() {
    // The column names and types must agree with the QFETCH calls in the test itself.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("shown");

    PairForm pair;
    pair.district = "7";
    QTest::newRow("pair") << pairPage(pair)
                          << QStringList{"Pair This Phone", "Pairing code", "This phone's name"};
    // Rows hold HTML already rendered, so changing `pair` from here on does not alter the row
    // added above.
    pair.name = "Ring 2 steward";
    for (const auto& [row, kind, said] :
         {std::tuple{"pair: wrong code", PairRefusal::WrongCode,
                     "Not sent: That is not the code the office shows. Type the 6 digits again."},
          std::tuple{"pair: used code", PairRefusal::UsedCode,
                     "Not sent: That code was used already. Ask the office for a new code."},
          std::tuple{"pair: expired code", PairRefusal::ExpiredCode,
                     "That code has run out: a code lasts 2 minutes."},
          std::tuple{"pair: fifth wrong try", PairRefusal::VoidedCode,
                     "Too many wrong tries: that code no longer works."},
          std::tuple{"pair: no name", PairRefusal::NoName, "like Ring 2 steward"},
          std::tuple{"pair: not accepting", PairRefusal::NotAccepting,
                     "The office is not taking placings from phones now."}}) {
        pair.refusal = pairRefusalText(kind);
        QTest::newRow(row) << pairPage(pair) << QStringList{said};
    }

    // Neighbouring elements run together in the plain text, so one expected string can pin an
    // order: in ring 2 the state stands before its class, and class 3 before class 5.
    QTest::newRow("overview") << overviewPage(anOverview())
                              << QStringList{"Meet 2 Classes",
                                             "This phone: Ring 2 steward",
                                             "Updated 14:05:09",
                                             "Ring 1 checked Class 5 - Equitation",
                                             "Ring 2 not placed Class 3 - Trail entered Class 5",
                                             "Ring 3 No classes entered in this ring."};
    // In the last string the first 2 ends the heading and 12 is the first rider's number: "ring
    // 2", then "12 Ann Lee".
    QTest::newRow("class form") << classPage(aForm())
                                << QStringList{"All classes",
                                               "Class 5 - Equitation",
                                               "Ring 2: entered",
                                               "1st",
                                               "8th",
                                               "N/A",
                                               "Send",
                                               "Riders entered in ring 2 12 Ann Lee 207 Bo Fry"};
    // result.ok stays true, so this is a reading that worked and found nobody.
    ClassForm none = aForm();
    none.riders.clear();
    none.found = false;
    QTest::newRow("class nobody entered")
        << classPage(none) << QStringList{"Nobody of ring 2 is entered in class 5 at this meet."};

    // The last member tells whether the same form had been received before; turning it on below
    // puts "Already received." in front of the same sentence.
    Sent sent{"7", {2, 2, 5}, "14:05", false};
    QTest::newRow("sent") << sentPage(sent)
                          << QStringList{"Class 5, ring 2: sent at 14:05, waiting for the "
                                         "office's check"};
    sent.already = true;
    QTest::newRow("resent") << sentPage(sent)
                            << QStringList{"Already received. Class 5, ring 2: sent at 14:05"};

    using K = Refusal::Kind;
    // Who made the change decides the wording: "OFFICE-1" becomes "at the office", while "phone:
    // Ring 1 steward" becomes "from the phone Ring 1 steward".
    const QList<std::tuple<const char*, Refusal, QStringList>> refusals = {
        {"not paired",
         refusal(K::NotPaired),
         {"Pair this phone again at the office", "Pair this phone"}},
        {"form token", refusal(K::FormExpired), {"Open the class again", "Open class 5 again"}},
        {"changed at the office",
         refusal(K::ChangedMeanwhile, "OFFICE-1"),
         {"Class 5 in ring 2 was changed at 14:03 at the office; open it again",
          "Open class 5 again"}},
        {"changed by a second phone",
         refusal(K::ChangedMeanwhile, "phone: Ring 1 steward"),
         {"Class 5 in ring 2 was changed at 14:03 from the phone Ring 1 steward; open it again"}},
        {"other places", refusal(K::OtherPlaces), {"sent from this form before with other places"}},
        {"busy", refusal(K::Busy), {"The office is busy. Wait a moment and send again."}},
        {"unknown class", refusal(K::UnknownClass), {"There is no class 5 in ring 2 at this meet"}},
        {"not accepting", refusal(K::NotAccepting), {"Take the judge's card to the office"}},
        {"foreign page", refusal(K::ForeignPage), {"not the results board's"}},
        {"unreadable", refusal(K::Unreadable), {"cannot read. Open the class again"}},
    };
    // "Not sent" is put in front of every row's list, so no refusal page may leave that out.
    for (const auto& [row, r, shown] : refusals)
        QTest::newRow(row) << refusalPage(r) << (QStringList{"Not sent"} + shown);
}

void TestWebSteward::eachPageSaysWhatToDo() {
    QFETCH(QString, html);
    QFETCH(QStringList, shown);
    // The doctype and the viewport setting are not visible text, so they are looked for in the raw
    // HTML.
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("width=device-width"));
    // Each string must appear unbroken, but the strings of one row may appear in any order.
    const QString text = plain(html);
    for (const QString& s : shown)
        QVERIFY2(text.contains(s), qPrintable("missing: " + s + "\nin: " + text));
}

void TestWebSteward::markupIsShownAsTyped_data() {
    QTest::addColumn<QString>("html");
    // Holds the five characters with a meaning in HTML: both angle brackets, the double quote, the
    // ampersand and the apostrophe. The rows put it wherever a typed or stored name reaches a
    // page.
    const QString name = "<b>Ring \"2\" & 'co'</b>";
    ClassForm form = aForm();
    form.station = name;
    form.riders = {{"12", name}};
    QTest::newRow("class form") << classPage(form);
    Overview o = anOverview();
    o.station = name;
    o.rings[0].classes[0].className = name;
    QTest::newRow("overview") << overviewPage(o);
    PairForm pair;
    pair.name = name;
    QTest::newRow("pair") << pairPage(pair);
}

void TestWebSteward::markupIsShownAsTyped() {
    QFETCH(QString, html);
    // This searches the whole page, so the pages' own markup cannot use this tag either.
    QVERIFY(!html.contains("<b>"));
    QVERIFY(html.contains("&lt;b&gt;Ring &quot;2&quot; &amp; &#39;co&#39;&lt;/b&gt;"));
    const QString typed = "<b>Ring \"2\" & 'co'</b>";
    // The pairing page holds the name in an input's value, which the plain text does not show; the
    // second half of the condition covers that page.
    QVERIFY(plain(html).contains(typed) || inputValue(html, Field::Name) == typed);
}

void TestWebSteward::theClassFormCarriesItsFields() {
    const QString html = classPage(aForm());
    // The attributes are matched literally and in this order, so reordering them in the page fails
    // the test even though a browser would not care.
    const QRegularExpressionMatch form =
        QRegularExpression("<form method=\"post\" action=\"([^\"]*)\" id=\"places\">").match(html);
    QVERIFY(form.hasMatch());
    QCOMPARE(form.captured(1), SendPath);
    QCOMPARE(inputValue(html, Field::Submission), QString("s-1"));
    QCOMPARE(inputValue(html, Field::Meet), QString("2"));
    QCOMPARE(inputValue(html, Field::Ring), QString("2"));
    QCOMPARE(inputValue(html, Field::ClassNumber), QString("5"));
    QCOMPARE(inputValue(html, Field::Basis), QString("41"));
    QCOMPARE(inputValue(html, Field::Token), QString("t-abc"));
    // aForm() chooses no places, so every place has an input and each is empty. The check after
    // the loop shows that there is no ninth.
    for (int p = 1; p <= Places; ++p)
        QCOMPARE(inputValue(html, Field::place(p)), QString());
    QCOMPARE(inputValue(html, Field::place(9)), QString("<missing>"));
    // The six are the fields read above, from submission to token. Another hidden field has to be
    // counted here.
    QCOMPARE(html.count("type=\"hidden\""), 6);
    // Each rider can be tapped: its number travels in the list, its name beside it.
    QVERIFY(html.contains("data-rider=\"207\" data-name=\"Bo Fry\""));
    QCOMPARE(html.count("<script>"), 1);
    QVERIFY(html.contains("localStorage"));
    // aForm() sets no refusal, so this wording has to be in the page before anything has been
    // refused.
    QVERIFY(html.contains("Not sent"));

    PairForm pair;
    const QString p = pairPage(pair);
    QVERIFY(p.contains("<form method=\"post\" action=\"/pair\">"));
    QCOMPARE(inputValue(p, Field::Code), QString());
    QVERIFY(p.contains("name=\"code\" inputmode=\"numeric\" pattern=\"[0-9]{6}\" maxlength=\"6\""));
    // The limit comes from the shared constant, so the page and this check change together.
    QVERIFY(p.contains(QString("name=\"name\" maxlength=\"%1\"").arg(NameLength)));
}

void TestWebSteward::aFormShownAgainKeepsItsPlacesAndSaysWhy() {
    ClassForm form = aForm();
    // Index 0 is 1st place: 207 is first, 2nd is left empty, 99 is third and 12 fourth. Rider 99
    // is not among the form's riders, yet the number must come back as typed.
    form.chosen = {"207", "", "99", "12"};
    // Index 2 is 3rd place, the one holding 99.
    form.placeRefusals[2] = placeRefusalText(PlaceRefusal::NotEntered, "99", form.key);
    form.refusal = "Some places cannot be placed.";
    const QString html = classPage(form);
    QCOMPARE(inputValue(html, Field::place(1)), QString("207"));
    QCOMPARE(inputValue(html, Field::place(2)), QString());
    QCOMPARE(inputValue(html, Field::place(3)), QString("99"));
    QCOMPARE(inputValue(html, Field::place(4)), QString("12"));
    // Input values are attributes and drop out of the plain text, so "1st" is followed directly by
    // the rider's name. The last string below ends in "4th" to prove that the reason stands with
    // 3rd place.
    const QString text = plain(html);
    // Each place names its rider as the office knows it (the N/A beside is a script's button).
    for (const QString& line :
         {"1st Bo Fry N/A 2nd N/A 3rd not entered in this class N/A", "4th Ann Lee N/A",
          "3rd not entered in this class N/A Rider 99 is not entered in class 5 in ring 2. 4th"})
        QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY(text.contains("Not sent: Some places cannot be placed."));
    QCOMPARE(placeRefusalText(PlaceRefusal::UnknownRider, "207", form.key),
             QString("No rider has the number 207."));
    QCOMPARE(placeRefusalText(PlaceRefusal::Repeated, "12", form.key),
             QString("Rider 12 is placed twice."));
}

void TestWebSteward::formsNeverReloadThemselves() {
    // The board's pages come back every 30 seconds; a form doing so would lose the places.
    QVERIFY(!classPage(aForm()).contains("location.reload"));
    // A page can reload by script or by a refresh header in its markup, so the class form is
    // checked for both.
    QVERIFY(!classPage(aForm()).contains("http-equiv=\"refresh\""));
    QVERIFY(!pairPage({}).contains("http-equiv=\"refresh\""));
    QVERIFY(!sentPage({}).contains("location.reload"));
    // The list of classes follows the office.
    QVERIFY(overviewPage(anOverview()).contains("location.reload"));
}

void TestWebSteward::theOverviewListsEachRingsClassesWithTheirStates() {
    BoothFixture fx;
    seed(fx);
    // The arguments are the meet and the number of rings; ring 3 gets its line although nobody
    // rides there.
    const Overview o = readOverview(2, 3);
    QVERIFY(o.ok());
    QCOMPARE(o.meet, 2);
    // Each ring is flattened into one line, so a single comparison covers the rings, their
    // classes, the order and the states.
    QStringList lines;
    for (const RingLine& ring : o.rings) {
        QStringList classes;
        for (const ClassLine& c : ring.classes)
            classes << QString("%1 %2 %3")
                           .arg(c.classNumber)
                           .arg(c.className, PlacingTrail::stageText(c.state));
        lines << QString("ring %1: %2").arg(ring.ring).arg(classes.join(", "));
    }
    // Ring 1 holds class 5 checked; ring 2 class 5 not placed and class 7 entered; ring 3 none.
    // Meet 1's ring 1 class 5 (Elm there) is another class.
    QCOMPARE(lines, (QStringList{"ring 1: 5 Saddle Seat Pattern checked",
                                 "ring 2: 5 Saddle Seat Pattern not placed, 7 Hunt Seat Equitation "
                                 "entered",
                                 "ring 3: "}));
    // Class 5 in ring 1 is checked at meet 2 but not placed at meet 1, so a reader that mixed up
    // the meets would show the wrong state.
    const Overview first = readOverview(1, 1);
    // QCOMPARE leaves the test on a mismatch, so the indexing below runs only when there is an
    // element to read.
    QCOMPARE(first.rings.size(), 1);
    QCOMPARE(first.rings[0].classes.size(), 1);
    QCOMPARE(first.rings[0].classes[0].state, PlacingTrail::Stage::NotPlaced);
}

void TestWebSteward::theClassFormOffersTheRingsRidersOnly() {
    BoothFixture fx;
    seed(fx);
    const ClassForm two = readClassForm({2, 2, 5});
    QVERIFY(two.ok());
    QVERIFY(two.found);
    // Text order again: "207" comes before "21" because 0 sorts before 1.
    QCOMPARE(two.riders, (QVector<Rider>{{"207", "Bo Fry"}, {"21", "Di Elm"}}));
    // The seed records no change for this class, and the basis is then 0.
    QCOMPARE(two.basis, QString("0"));
    QCOMPARE(two.className, QString("Saddle Seat Pattern"));

    const ClassForm one = readClassForm({2, 1, 5});
    // Rider numbers in text order: 12 before 3.
    QCOMPARE(one.riders, (QVector<Rider>{{"12", "Ann Lee"}, {"3", "Cy Oak"}}));
    QCOMPARE(one.state, PlacingTrail::Stage::Checked);
    // The stored places stand in the form, to be corrected or sent as they are.
    QCOMPARE(one.chosen, (std::array<QString, Places>{"12"}));
    QCOMPARE(two.chosen, (std::array<QString, Places>{}));
    // The basis is the newest change number of this class alone. It is queried rather than written
    // out, so the test does not depend on how the changes are numbered.
    QCOMPARE(one.basis,
             fx.value("SELECT max(ChangeNumber) FROM TblPlacingChange WHERE Week = 2 AND Ring = 1 "
                      "AND ClassNumber = 5")
                 .toString());

    // Elm rode in ring 1 at meet 1, but only 207 was entered there, so 21 must not be offered.
    const ClassForm lastMeet = readClassForm({1, 1, 5});
    QCOMPARE(lastMeet.riders, (QVector<Rider>{{"207", "Bo Fry"}}));
    // No team is assigned to ring 3. The reading still succeeds, and only `found` tells that there
    // is nobody.
    const ClassForm nobody = readClassForm({2, 3, 5});
    QVERIFY(nobody.ok());
    QVERIFY(!nobody.found);
}

void TestWebSteward::theShowMeetIsTheLatestWithEntries() {
    BoothFixture fx;
    // With no entries at all the meet falls back to 1. After seeding, meets 1 and 2 both have
    // entries and the later one wins.
    QCOMPARE(showMeet(), 1);
    seed(fx);
    QCOMPARE(showMeet(), 2);
}

// Supplies main(). The include after it is needed because a Q_OBJECT class defined in a source
// file has its generated code compiled in that same file.
QTEST_MAIN(TestWebSteward)
#include "tst_web_steward.moc"
