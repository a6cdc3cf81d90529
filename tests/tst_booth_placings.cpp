/*
 * Drives the form for a class's eight places, and the screen that opens it, through their real
 * widgets and compares the outcome with the database. A test seeds its data, opens the form for a
 * meet, ring and class, chooses or types riders and submits; it then checks the message boxes, the
 * stored placings and often the trail of changes. Answers must be queued before the click that
 * raises the question. plainBoxes hands over the boxes recorded since it was last called, so its
 * calls divide a test into steps. A QPointer that is null after Ui::settle shows that the form has
 * closed and gone.
 */
#include "AppFixture.h"
#include "BoothFixture.h"

#include "app/Activities.h"
#include "app/MainWindow.h"
#include "booth/ClassSheetsScreen.h"
#include "booth/PlacingsForm.h"
#include "booth/PlacingsScreen.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Both questions carry the title Confirm Cancel, so the text is what tells a test whether saving
// or cancelling was asked about.
const QString SaveQuestion =
    "Confirm Cancel|This will save all the changes made to this form. Are you sure you want to "
    "continue? [question] [icon]";
const QString CancelQuestion =
    "Confirm Cancel|Cancelling will result in a loss of all changes. Are you sure you want to "
    "continue? [question] [icon]";
// The opening of the refusal. The tests append a blank line and one sentence for each rider placed
// more than once.
const QString Duplicate = "Hoofline|The current placings cannot be saved. Make sure you do not "
                          "have the same person placing twice";

// The index counts from 0, so place(form, 0) is First Place and place(form, 7) Eighth Place.
QComboBox* place(QWidget* form, int i) {
    return Ui::get<QComboBox>(form, QString("CbPlacing_%1").arg(i));
}

// A missing label gives a text with its name, so a comparison fails saying which label was absent
// instead of crashing on a null pointer.
QString label(QWidget* form, const QString& name) {
    auto* l = Ui::get<QLabel>(form, name);
    return l ? l->text() : "<no " + name + ">";
}

// The chosen item of every place list.
QStringList chosen(QWidget* form) {
    QStringList out;
    for (int i = 0; i < 8; ++i)
        out << (place(form, i) ? place(form, i)->currentText() : "<none>");
    return out;
}

// Chooses the rider by number in each place list; "" chooses "N/A".
bool pick(QWidget* form, const QStringList& riders) {
    // Touches as many places as the list has entries and leaves the rest as they were. A test that
    // needs the later places cleared must pass empty strings for them.
    for (int i = 0; i < riders.size(); ++i) {
        QComboBox* box = place(form, i);
        // The search goes by the item's data, the bare rider number, and not by its text, so "10"
        // cannot land on another rider whose name or number merely contains it. A missing list or
        // unknown rider gives -1.
        const int index = riders[i].isEmpty() ? 0 : (box ? box->findData(riders[i]) : -1);
        if (!Ui::choose(box, index))
            return false;
    }
    return true;
}

// The form has no parent and the caller does not delete it: it goes away by itself after a save or
// a confirmed cancel. Tests that go on past that point hold it in a QPointer.
PlacingsForm* showForm(const ClassInRing& key) {
    auto* form = new PlacingsForm(key);
    form->present();
    return form;
}

// The result tells whether the button could be clicked, not whether anything was saved. A refused
// duplicate still returns true, while a disabled button returns false and leaves the queued answer
// unused.
bool submit(QWidget* form, bool yes = true) {
    Messages::queueAnswers({yes});
    return Ui::click(form, "CmdSubmit");
}

// Oakwood rides in ring 1 at meet 2 and Elm in ring 2; Pine has no ring. All of their riders
// are entered in the Cloverleaf Race at meet 2. The relay at meet 2: 10 with 9, 4 without a
// pairing row.
void seed(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    const int pine = fx.addTeam("Pine", "C");
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("10", "Ted", "Ten", oak);
    fx.addRider("2", "Tia", "Two", oak);
    fx.addRider("4", "Bo", "Four", oak);
    // Rider 5 is the one Elm rider entered in class 15; 12 below gets no entry, which is why ring
    // 2 offers a single name.
    fx.addRider("5", "Eli", "Five", elm);
    fx.addRider("7", "Pia", "Seven", pine);
    fx.addRider("12", "Ann", "Lee", elm);
    TestFixture::assignRing(oak, 1, 2);
    TestFixture::assignRing(elm, 2, 2);
    // Pine's ring is at meet 1, so rider 7 is entered in class 15 at meet 2 without a ring there.
    // That makes 7 the rider whose stored placing is no longer eligible.
    TestFixture::assignRing(pine, 1, 1);
    for (const QString rider : {"9", "10", "2", "5", "7"})
        TestFixture::addEntry(rider, 15, 2);
    for (const QString rider : {"10", "4"})
        TestFixture::addEntry(rider, 17, 2);
    // The pairing belongs to 10, who holds the entry; 9 has none in the relay. The row below pairs
    // 4 with 2 at another meet, so a lookup that forgot the meet would name a partner for 4.
    TestFixture::addPairing(2, "10", "9", "Nia", "Nine");
    TestFixture::addPairing(1, "4", "2", "Tia", "Two"); // another meet
}

// Ends in a blank line, after which the tests append the caption of the refused place and the
// reason shown beside it.
const QString Refused = "Hoofline|The current placings cannot be saved: a number typed was "
                        "refused. Choose a rider or N/A at the place marked.\n\n";

// Oakwood rides in ring 1 at meet 1, Elm in ring 2. Entered in class 7 at meet 1: 101, 102, 203
// and 10 of Oakwood, 301 of Elm. Maggie O'Brien (103) of Oakwood rides class 7 only at meet 2
// and class 8 at meet 1. Class 7 in ring 1 is placed 102 first, 101 fourth.
void seedNumbers(BoothFixture& fx) {
    // The numbers overlap on purpose: 10 is a rider and also the beginning of 101, 102 and 103,
    // while 20 is no rider but begins 203. A list that completes or guesses from the first digits
    // would choose wrongly.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("101", "Ava", "Lindqvist", oak);
    fx.addRider("102", "Ben", "Ode", oak);
    fx.addRider("103", "Maggie", "O'Brien", oak);
    fx.addRider("203", "Cal", "Reyes", oak);
    fx.addRider("10", "Dee", "Ten", oak);
    fx.addRider("301", "Sam", "Tran", elm);
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(elm, 2, 1);
    for (const QString rider : {"101", "102", "203", "10", "301"})
        TestFixture::addEntry(rider, 7, 1);
    // 103 matches class 7 at the wrong meet and meet 1 in the wrong class, so eligibility has to
    // compare both in the same entry.
    TestFixture::addEntry("103", 7, 2);
    TestFixture::addEntry("103", 8, 1);
    // First place starts filled, so a refused number can be seen to leave 102 standing, and fourth
    // place holds 101, so typing 101 at first place makes a duplicate.
    TestFixture::addPlacing({.meet = 1, .ring = 1, .classNumber = 7}, 1, "102", 8);
    TestFixture::addPlacing({.meet = 1, .ring = 1, .classNumber = 7}, 4, "101", 5);
}

// Key presses and QApplication::focusWidget depend on the active window, and activation arrives
// through the window system, so it has to be waited for before anything is typed.
void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// QtTest runs the private slots. One ending in _data supplies the rows for the slot of the same
// name, which then runs once for each row, so the two names must change together.
class TestBoothPlacings : public QObject {
    Q_OBJECT
private slots:
    void formOffersTheRingsEntriesInRiderNumberOrder();
    void submitStoresARowPerFilledPlace_data();
    void submitStoresARowPerFilledPlace();
    void submitAsksFirst();
    void reopeningShowsTheStoredPlaces();
    void relayItemsNameBothRiders();
    void typedNumberIsThatRiderOrRefused_data();
    void typedNumberIsThatRiderOrRefused();
    void typedPartnerChoosesTheRelayPair();
    void duplicateIsRefusedAndTheOldPlacingsKept_data();
    void duplicateIsRefusedAndTheOldPlacingsKept();
    void failedWriteKeepsTheOldPlacingsAndTheForm();
    void placingOfARiderNoLongerEligibleIsKept();
    void nobodyEligibleLeavesOnlyCancel();
    void riderOfADeletedTeamIsNotPlaced();
    void cancelAsksFirst();
    void pickerAsksForRingAndClass();
    void ringListFollowsTheNumberOfRings_data();
    void ringListFollowsTheNumberOfRings();
    void pickerWaitsForItsForm();
    void formOutlivesThePickerItCameFrom();
    void failedReadsAreTold();
    void trailHoldsARowPerChangedPlace();
    void refusedTrailWriteKeepsThePlacings();
};

// Rider numbers are ordered as text, not by value: 10 comes before 2 because "1" sorts before "2".
// The same list is expected at all eight places, with N/A on top and chosen at first.
void TestBoothPlacings::formOffersTheRingsEntriesInRiderNumberOrder() {
    BoothFixture fx;
    seed(fx);
    PlacingsForm* form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QCOMPARE(form->windowTitle(), QString("Class Placings"));
    QCOMPARE(label(form, "TxtRing"), QString("1"));
    QCOMPARE(label(form, "TxtWeek"), QString("2"));
    QCOMPARE(label(form, "TxtClass"), QString("Class 15 - Cloverleaf Race"));
    const QStringList captions = {"First Place", "Second Place", "Third Place",   "Fourth Place",
                                  "Fifth Place", "Sixth Place",  "Seventh Place", "Eighth Place"};
    for (int i = 0; i < 8; ++i) {
        QComboBox* box = place(form, i);
        QVERIFY(box);
        QCOMPARE(label(form, QString("LblPlacing_%1").arg(i)), captions[i]);
        // Elm rides in ring 2 and Pine has no ring at this meet: neither is offered.
        QCOMPARE(Ui::items(box),
                 QStringList({"N/A", "10 - Ted Ten", "2 - Tia Two", "9 - Nia Nine"}));
        QCOMPARE(box->currentIndex(), 0);
        // The item carries the bare number as its data. pick and the stored placings rely on it,
        // whatever the visible text says.
        QCOMPARE(box->itemData(1).toString(), QString("10"));
    }
    QVERIFY(Ui::get<QPushButton>(form, "CmdSubmit")->isEnabled());
    // Ring 2 offers Elm's rider only.
    PlacingsForm* ring2 = showForm({.meet = 2, .ring = 2, .classNumber = 15});
    QCOMPARE(Ui::items(place(ring2, 7)), QStringList({"N/A", "5 - Eli Five"}));
    QCOMPARE(BoothFixture::plainBoxes(), QStringList());
}

// A stored row reads place:rider:points, and the points are 9 less the place: first gives 8, third
// 6, eighth 1.
void TestBoothPlacings::submitStoresARowPerFilledPlace_data() {
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("fewer riders than places")
        << QStringList({"2", "10", "9"}) << QStringList({"1:2:8", "2:10:7", "3:9:6"});
    // The points go by the place and not by the count of riders, so rider 10 in third place gets 6
    // although nobody is second.
    QTest::newRow("a gap between filled places")
        << QStringList({"9", "", "10", "", "", "", "", "2"})
        << QStringList({"1:9:8", "3:10:6", "8:2:1"});
    QTest::newRow("all N/A deletes the placings")
        << QStringList({"", "", "", "", "", "", "", ""}) << QStringList();
}

// Saving replaces the placings of one class in one ring at one meet. Each row of data starts from
// 9 first and 2 fourth, so old rows must vanish where the new choice has N/A.
void TestBoothPlacings::submitStoresARowPerFilledPlace() {
    QFETCH(QStringList, picks);
    QFETCH(QStringList, stored);
    while (picks.size() < 8)
        picks << QString(); // the stored places are cleared too
    BoothFixture fx;
    seed(fx);
    // With the picks 2, 10, 9 the old first place is overwritten, and the old row 4:2:5 has to be
    // deleted because fourth place is now N/A.
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 4, "2", 5);
    TestFixture::addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 1, "5",
                            8); // ring 2 and meet 1 stay as they are
    TestFixture::addPlacing({.meet = 1, .ring = 1, .classNumber = 15}, 1, "9", 8);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(pick(form, picks));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    // One box and no second: the save was asked about and then neither refused nor failed.
    QCOMPARE(BoothFixture::plainBoxes(), QStringList({SaveQuestion}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), stored);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8"}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
    // Points are singles.
    QCOMPARE(BoothFixture::count("SELECT count(*) FROM TblPlacing WHERE typeof(Points) <> 'real'"),
             0);
}

// The picks hold 10 twice on purpose. Had the form checked them before asking, or after a No, a
// second box would follow the question. The form must also stay open with its choices.
void TestBoothPlacings::submitAsksFirst() {
    BoothFixture fx;
    seed(fx);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    // No changes nothing, not even the duplicate check runs.
    QVERIFY(pick(form, {"10", "10"}));
    QVERIFY(submit(form, false));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(BoothFixture::plainBoxes(), QStringList({SaveQuestion}));
    QCOMPARE(chosen(form).mid(0, 2), QStringList({"10 - Ted Ten", "10 - Ted Ten"}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
}

// Surrounds the form's key with placings that differ from it in ring, in meet or in both, then
// saves and opens a second form. A read that dropped part of the key would show up as a filled
// place.
void TestBoothPlacings::reopeningShowsTheStoredPlaces() {
    BoothFixture fx;
    seed(fx);
    // The class's placings in ring 2 and at meet 1, at the places chosen below and at others;
    // the form of ring 1 at meet 2 shows none of them.
    fx.addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 1, "5", 8);
    fx.addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 2, "12", 7);
    fx.addPlacing({.meet = 1, .ring = 1, .classNumber = 15}, 3, "10", 6);
    fx.addPlacing({.meet = 1, .ring = 1, .classNumber = 15}, 4, "9", 5);
    fx.addPlacing({.meet = 3, .ring = 3, .classNumber = 15}, 6, "10", 3);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QCOMPARE(chosen(form), QStringList(8, "N/A"));
    // Second and fourth place are filled with gaps between, so the second form must put the riders
    // back by their stored place and not simply one after another.
    QVERIFY(pick(form, {"", "9", "", "2"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    PlacingsForm* again = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QCOMPARE(chosen(again), QStringList({"N/A", "9 - Nia Nine", "N/A", "2 - Tia Two", "N/A", "N/A",
                                         "N/A", "N/A"}));
    QCOMPARE(place(again, 1)->currentData().toString(), QString("9"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8", "2:12:7"}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 15}),
             QStringList({"3:10:6", "4:9:5"}));
}

// In the relay one rider holds the entry and the pairing of that meet supplies the other name. A
// missing pairing does not bar the entry: rider 4 is offered and can be placed without a partner.
void TestBoothPlacings::relayItemsNameBothRiders() {
    BoothFixture fx;
    seed(fx);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 17});
    QCOMPARE(label(form, "TxtClass"), QString("Class 17 - Two Person Relay"));
    // 4's pairing row is of meet 1: the item says so instead of naming a partner.
    QCOMPARE(Ui::items(place(form, 0)),
             QStringList({"N/A", "10 - Ted Ten and 9 - Nia Nine", "4 - Bo Four and (no partner)"}));
    QVERIFY(pick(form, {"10", "4"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    // The partner gets no row of his own.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 17}),
             QStringList({"1:10:8", "2:4:7"}));
}

// The columns give the typed keys, the way of leaving, the text then shown, the note beside the
// place, the refusal on saving and the rows stored in the end. An empty refusal means the form
// saves and closes.
void TestBoothPlacings::typedNumberIsThatRiderOrRefused_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("leave"); // the key that leaves First Place; 0: the mouse on Submit
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("told");    // beside First Place
    QTest::addColumn<QString>("refusal"); // of Submit; empty: saved
    QTest::addColumn<QStringList>("stored");
    // The placings as seeded. A refused save has to leave exactly these two rows, so each refused
    // case expects them.
    const QStringList kept = {"1:102:8", "4:101:5"};
    const QString unknown207 = "No rider has the number 207.";
    QTest::newRow("exact") << "203" << int(Qt::Key_Return) << "203 - Cal Reyes"
                           << ""
                           << "" << QStringList({"1:203:8", "4:101:5"});
    // The complete number 10 wins over the longer 101 and 102 that begin with it.
    QTest::newRow("exact, the start of others") << "10" << int(Qt::Key_Return) << "10 - Dee Ten"
                                                << ""
                                                << "" << QStringList({"1:10:8", "4:101:5"});
    QTest::newRow("the start of another")
        << "20" << int(Qt::Key_Return) << "102 - Ben Ode"
        << "No rider has the number 20." << Refused + "First Place: No rider has the number 20."
        << kept;
    // 207 shares its first two digits with 203. It has to be refused as unknown, without settling
    // for the nearest number.
    QTest::newRow("unknown, begun as another's")
        << "207" << int(Qt::Key_Return) << "102 - Ben Ode" << unknown207
        << Refused + "First Place: " + unknown207 << kept;
    // A rider who exists is told apart from an unknown number: the note gives the name and says
    // what is missing, namely an entry in this class and ring.
    QTest::newRow("not entered in the class")
        << "103" << int(Qt::Key_Return) << "102 - Ben Ode"
        << "103 - Maggie O'Brien is not entered in class 7 in ring 1."
        << Refused + "First Place: 103 - Maggie O'Brien is not entered in class 7 in ring 1."
        << kept;
    QTest::newRow("entered, riding in another ring")
        << "301" << int(Qt::Key_Return) << "102 - Ben Ode"
        << "301 - Sam Tran is not entered in class 7 in ring 1."
        << Refused + "First Place: 301 - Sam Tran is not entered in class 7 in ring 1." << kept;
    QTest::newRow("unknown, left by Tab")
        << "207" << int(Qt::Key_Tab) << "102 - Ben Ode" << unknown207
        << Refused + "First Place: " + unknown207 << kept;
    QTest::newRow("unknown, left by the mouse") << "207" << 0 << "102 - Ben Ode" << unknown207
                                                << Refused + "First Place: " + unknown207 << kept;
    // The number itself is accepted, so no note appears. The clash with fourth place comes up when
    // saving, where both places are named.
    QTest::newRow("placed at another place")
        << "101" << int(Qt::Key_Return) << "101 - Ava Lindqvist"
        << "" << Duplicate + "\n\n101 - Ava Lindqvist is placed both 1st and 4th." << kept;
}

// A number typed at a place chooses that rider, or is refused beside the place, which keeps
// what it had; a save with a refused place or a rider placed twice names them and stores nothing.
void TestBoothPlacings::typedNumberIsThatRiderOrRefused() {
    QFETCH(QString, keys);
    QFETCH(int, leave);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    QFETCH(QString, refusal);
    QFETCH(QStringList, stored);
    BoothFixture fx;
    seedNumbers(fx);
    QPointer<PlacingsForm> form = showForm({.meet = 1, .ring = 1, .classNumber = 7});
    activate(form);
    QComboBox* first = place(form, 0);
    // The form has to open with the keyboard at First Place, or the typed digits would go
    // elsewhere.
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClicks(first, keys);
    // A key leaves the place before Submit is clicked. With 0 the number is still being typed when
    // the click comes, so the form has to take it in at that moment, before it decides whether to
    // save.
    if (leave) {
        QTest::keyClick(first, Qt::Key(leave));
        // Enter on a refused number keeps the keyboard at the place.
        QCOMPARE(QApplication::focusWidget(),
                 leave == Qt::Key_Return && !told.isEmpty() ? first : place(form, 1));
        QVERIFY(submit(form));
    } else {
        // The mouse on Submit takes the keyboard from the place, and the number with it.
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdSubmit"));
    }
    // After a refusal the place goes back to the rider it had, here 102, and the typed digits are
    // not left standing.
    QCOMPARE(first->currentText(), shown);
    QCOMPARE(label(form, "LblPlacingNote_0"), told);
    QCOMPARE(label(form, "LblPlacingNote_1"), QString());
    // The note takes part in the layout just while it says something; an empty one has to be
    // hidden.
    QCOMPARE(Ui::get<QLabel>(form, "LblPlacingNote_0")->isVisible(), !told.isEmpty());
    Ui::settle();
    QCOMPARE(BoothFixture::plainBoxes(), refusal.isEmpty() ? QStringList({SaveQuestion})
                                                           : QStringList({SaveQuestion, refusal}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 7}), stored);
    // The trail is written together with the placings: rows after a save and none after a refusal.
    // The seeded placings left no trail, so an empty list means nothing was written.
    QCOMPARE(fx.placingChanges({.meet = 1, .ring = 1, .classNumber = 7}).isEmpty(),
             !refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(!form);
        return;
    }
    // Choosing a rider from the list answers the refusal; the form then saves.
    QVERIFY(form && form->isVisible());
    // Choosing from the list must clear the mark on the place, or a typing mistake once made would
    // keep the form from ever being saved.
    QVERIFY(Ui::choose(first, first->findData("203")));
    QCOMPARE(label(form, "LblPlacingNote_0"), QString());
    // In the duplicate case 101 still stands fourth, so that place is switched to 102 to show a
    // change there as well. In the other cases 101 is chosen again and its row 4:101:5 stays.
    QVERIFY(Ui::choose(place(form, 3), place(form, 3)->findData(told.isEmpty() ? "102" : "101")));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::plainBoxes(), QStringList({SaveQuestion}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 7}),
             QStringList({"1:203:8", told.isEmpty() ? "4:102:5" : "4:101:5"}));
}

// Either half of a relay pair may be typed. 9 has no entry, yet selects the item of 10, who rides
// with 9 at this meet, and the stored row is under 10.
void TestBoothPlacings::typedPartnerChoosesTheRelayPair() {
    BoothFixture fx;
    seed(fx);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 17});
    activate(form);
    // 9 rides the relay with 10, who holds the entry; 2 is 4's partner only at meet 1.
    QTest::keyClicks(place(form, 0), "9");
    QTest::keyClick(place(form, 0), Qt::Key_Return);
    // The pairing of 4 and 2 is from meet 1, so at meet 2 the number 2 must be refused and the
    // place stays at N/A.
    QTest::keyClicks(place(form, 1), "2");
    QTest::keyClick(place(form, 1), Qt::Key_Return);
    QCOMPARE(chosen(form).mid(0, 2), QStringList({"10 - Ted Ten and 9 - Nia Nine", "N/A"}));
    QCOMPARE(label(form, "LblPlacingNote_0"), QString());
    QCOMPARE(label(form, "LblPlacingNote_1"),
             QString("2 - Tia Two is not entered in class 17 in ring 1."));
    QVERIFY(Ui::choose(place(form, 1), place(form, 1)->findData("4")));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    // Called to empty the record of boxes; the result is not needed here.
    BoothFixture::plainBoxes();
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 17}),
             QStringList({"1:10:8", "2:4:7"}));
}

// The cases put the repeated rider at the ends, side by side and in the middle, so a check that
// compares neighbours alone or stops one place short would miss one of them.
void TestBoothPlacings::duplicateIsRefusedAndTheOldPlacingsKept_data() {
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("named"); // the rider and places the refusal names
    QTest::newRow("first and last") << QStringList({"2", "", "10", "", "", "", "", "2"})
                                    << "2 - Tia Two is placed both 1st and 8th.";
    QTest::newRow("first and second") << QStringList({"2", "2", "10", "", "", "", "", ""})
                                      << "2 - Tia Two is placed both 1st and 2nd.";
    QTest::newRow("neighbours in the middle") << QStringList({"2", "", "10", "9", "9", "", "", ""})
                                              << "9 - Nia Nine is placed both 4th and 5th.";
    QTest::newRow("seventh and eighth") << QStringList({"2", "", "10", "", "", "", "9", "9"})
                                        << "9 - Nia Nine is placed both 7th and 8th.";
    // Two places are told with "both", three as a list without it: 3rd, 4th and 6th.
    QTest::newRow("one rider three times") << QStringList({"2", "", "10", "10", "", "10", "", ""})
                                           << "10 - Ted Ten is placed 3rd, 4th and 6th.";
    // Each rider gets a line, ordered by first appearance: 9 stands first, 2 second, so 9 is named
    // first.
    QTest::newRow("two riders twice")
        << QStringList({"9", "2", "10", "2", "", "", "", "9"})
        << "9 - Nia Nine is placed both 1st and 8th.\n2 - Tia Two is placed both 2nd and 4th.";
}

// After the refusal the database and the form are both compared, since the operator should be able
// to mend the choices without entering them again. A corrected choice then saves from the same
// form.
void TestBoothPlacings::duplicateIsRefusedAndTheOldPlacingsKept() {
    QFETCH(QStringList, picks);
    QFETCH(QString, named);
    BoothFixture fx;
    seed(fx);
    fx.addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(pick(form, picks));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(BoothFixture::plainBoxes(), QStringList({SaveQuestion, Duplicate + "\n\n" + named}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
    QStringList shown;
    // The expected texts are looked up in the form's own list by rider number, so the comparison
    // is about the choice and does not repeat how names are written.
    for (const QString& rider : picks)
        shown << (rider.isEmpty() ? QString("N/A")
                                  : place(form, 0)->itemText(place(form, 0)->findData(rider)));
    QCOMPARE(chosen(form), shown);
    // Many N/A are no duplicate.
    QVERIFY(pick(form, {"2", "", "10", "", "", "", "", ""}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:2:8", "3:10:6"}));
}

// Makes the database refuse the insert after the old rows have been deleted. The old placings must
// be back, the form still open with the new choices, and the cause told to the operator.
void TestBoothPlacings::failedWriteKeepsTheOldPlacingsAndTheForm() {
    BoothFixture fx;
    seed(fx);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 2, "2", 7);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    // Set after the seeding, because the fixture inserts into the same table.
    BoothFixture::refuse("INSERT", "TblPlacing");
    QVERIFY(pick(form, {"10", "9"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    const QStringList boxes = BoothFixture::plainBoxes();
    // The question comes first and the failure second. The second box is checked by its beginning
    // and by the words of the cause, not as a whole.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0], SaveQuestion);
    QVERIFY2(boxes[1].startsWith("Hoofline|The placings could not be saved.\n"),
             qPrintable(boxes[1]));
    QVERIFY2(boxes[1].contains("disk full"), qPrintable(boxes[1]));
    // The delete ran in the same transaction and went back with it; no trail without placings.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8", "2:2:7"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
    QCOMPARE(chosen(form).mid(0, 2), QStringList({"10 - Ted Ten", "9 - Nia Nine"}));
}

// A stored placing may name a rider the form would no longer offer. The form shows and keeps it
// until the operator changes that place, so opening and saving does not silently lose a result.
void TestBoothPlacings::placingOfARiderNoLongerEligibleIsKept() {
    BoothFixture fx;
    seed(fx);
    // 7's team has no ring at meet 2 any more; 3 was deleted after being placed.
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 2, "7", 7);
    // No person has the number 3, so the item can show just the number, while 7 still has a name.
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 5, "3", 4);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "10", 8);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QCOMPARE(chosen(form), QStringList({"10 - Ted Ten", "7 - Pia Seven (not eligible)", "N/A",
                                        "N/A", "3 (not eligible)", "N/A", "N/A", "N/A"}));
    // Only its own place offers it.
    QCOMPARE(Ui::items(place(form, 2)),
             QStringList({"N/A", "10 - Ted Ten", "2 - Tia Two", "9 - Nia Nine"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    // Saving without a change leaves all three rows with their points: second place 7, fifth place
    // 4.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:10:8", "2:7:7", "5:3:4"}));

    // The operator decides: another rider in place 2, N/A in place 5.
    form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    // Another rider in second place and N/A in fifth remove both old riders, so just two rows
    // remain.
    QVERIFY(pick(form, {"10", "9", "", "", ""}));
    QVERIFY(submit(form));
    Ui::settle();
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:10:8", "2:9:7"}));
}

// With nobody to choose the lists are wholly empty, without even N/A, and Submit is disabled.
// Otherwise eight empty places could be saved and would delete the placing stored for 9.
void TestBoothPlacings::nobodyEligibleLeavesOnlyCancel() {
    BoothFixture fx;
    seed(fx);
    TestFixture::addPlacing({.meet = 2, .ring = 1, .classNumber = 13}, 1, "9",
                            8); // entry since removed
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 13});
    for (int i = 0; i < 8; ++i)
        QCOMPARE(place(form, i)->count(), 0);
    QVERIFY(!Ui::get<QPushButton>(form, "CmdSubmit")->isEnabled());
    QVERIFY(!submit(form));
    // The click on the disabled button raised no question, so the Yes queued by submit is still
    // waiting. Messages are reset before Cancel gets an answer of its own.
    Messages::clear();
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 13}),
             QStringList({"1:9:8"}));
}

// Deleting a team leaves its riders, entries and ring rows in the file. Its riders are on no
// class sheet, so the form neither offers nor takes them, as the class sheet leaves them out.
void TestBoothPlacings::riderOfADeletedTeamIsNotPlaced() {
    BoothFixture fx;
    seed(fx);
    const int ash = fx.addTeam("Ash", "D");
    fx.addRider("8", "Kit", "Ash", ash);
    TestFixture::assignRing(ash, 1, 2);
    TestFixture::addEntry("8", 15, 2);
    // The team goes last, after rider, ring and entry have been made with its code. Every
    // condition but the team itself is then met, so the missing team alone keeps rider 8 off the
    // list.
    TestFixture::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {ash});
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    activate(form);
    QComboBox* first = place(form, 0);
    QCOMPARE(Ui::items(first), QStringList({"N/A", "10 - Ted Ten", "2 - Tia Two", "9 - Nia Nine"}));
    // Typing takes another way in than the list, so the same rider has to be refused here too,
    // with the name still found.
    QTest::keyClicks(first, "8");
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(label(form, "LblPlacingNote_0"),
             QString("8 - Kit Ash is not entered in class 15 in ring 1."));
    QVERIFY(submit(form));
    Ui::settle();
    QCOMPARE(
        BoothFixture::plainBoxes(),
        QStringList({SaveQuestion, Refused + "First Place: 8 - Kit Ash is not entered in class "
                                             "15 in ring 1."}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
    Messages::clear();
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
}

// No returns to the form with its choices; Yes closes it and stores nothing. The boxes of both
// attempts are compared together at the end, since none were taken in between.
void TestBoothPlacings::cancelAsksFirst() {
    BoothFixture fx;
    seed(fx);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(pick(form, {"9"}));
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(chosen(form)[0], QString("9 - Nia Nine"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::plainBoxes(), QStringList({CancelQuestion, CancelQuestion}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
}

// Ring and class start unchosen, and the screen must not open a form until both are set. Otherwise
// placings could be entered under a key nobody picked.
void TestBoothPlacings::pickerAsksForRingAndClass() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* picker = fx.open<PlacingsScreen>();
    picker->setMeet(2);
    QCOMPARE(Ui::get<QLabel>(picker, "LblTitle")->text(), QString("Placings"));
    QCOMPARE(label(picker, "LblPlacings"), QString("Enter Placings For"));
    QCOMPARE(label(picker, "LblRing"), QString("Ring"));
    QCOMPARE(label(picker, "LblClass"), QString("Class"));
    QComboBox* classes = Ui::get<QComboBox>(picker, "CbClass");
    QCOMPARE(classes->count(), 17);
    QCOMPARE(classes->itemText(14), QString("15 - Cloverleaf Race"));
    QCOMPARE(classes->currentIndex(), -1);
    QCOMPARE(Ui::get<QComboBox>(picker, "CbRing")->currentIndex(), -1);

    // Three tries: nothing chosen, class without ring, ring without class. The ring is asked for
    // first, so the first two give the same message and the third the one about the class.
    QVERIFY(Ui::click(picker, "CmdAddPlacings"));
    QVERIFY(Ui::choose(classes, 14));
    QVERIFY(Ui::click(picker, "CmdAddPlacings"));
    classes->setCurrentIndex(-1);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(picker, "CbRing"), 0));
    QVERIFY(Ui::click(picker, "CmdAddPlacings"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList({"Hoofline|You must provide the ring number you are trying to place.",
                          "Hoofline|You must provide the ring number you are trying to place.",
                          "Hoofline|You must provide the class you are trying to place."}));
    // None of the refused clicks may leave a form behind or the screen disabled, as it is while a
    // form is open.
    QVERIFY(!picker->form());
    QVERIFY(picker->isEnabled());
}

void TestBoothPlacings::ringListFollowsTheNumberOfRings_data() {
    QTest::addColumn<int>("rings");
    QTest::addColumn<QStringList>("items");
    // A number outside 1 to 4 stored is taken as the nearest of them, as everywhere.
    QTest::newRow("none stored yet") << 0 << QStringList({"1"});
    QTest::newRow("one") << 1 << QStringList({"1"});
    QTest::newRow("four") << 4 << QStringList({"1", "2", "3", "4"});
    QTest::newRow("above four") << 7 << QStringList({"1", "2", "3", "4"});
}

// The count is set before the screens open, as they fill their lists from it. The class sheets are
// checked too, so both screens offer the same rings.
void TestBoothPlacings::ringListFollowsTheNumberOfRings() {
    QFETCH(int, rings);
    QFETCH(QStringList, items);
    BoothFixture fx;
    Global::ringCount = rings;
    PlacingsScreen* picker = fx.open<PlacingsScreen>();
    QCOMPARE(Ui::items(Ui::get<QComboBox>(picker, "CbRing")), items);
    ClassSheetsScreen* sheets = fx.open<ClassSheetsScreen>();
    QCOMPARE(Ui::items(Ui::get<QComboBox>(sheets, "CbRing")), items);
}

// While its form is open the screen is disabled, so a second form for the same class cannot be
// started from it. Closing the form has to enable it again.
void TestBoothPlacings::pickerWaitsForItsForm() {
    BoothFixture fx;
    seed(fx);
    Global::ringCount = 2;
    PlacingsScreen* picker = fx.open<PlacingsScreen>();
    picker->setMeet(2);
    // Index 1 is ring 2, which is in the list because the ring count is 2.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(picker, "CbRing"), 1));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(picker, "CbClass"), 14));
    QVERIFY(Ui::click(picker, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = picker->form();
    QVERIFY(form && form->isVisible());
    // A child would be destroyed with the screen; without a parent the form can outlast it.
    QVERIFY(!form->parentWidget());
    QCOMPARE(form->key(), (ClassInRing{.meet = 2, .ring = 2, .classNumber = 15}));
    QCOMPARE(Ui::items(place(form, 0)), QStringList({"N/A", "5 - Eli Five"}));
    QVERIFY(!picker->isEnabled());
    QVERIFY(pick(form, {"5"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    QVERIFY(picker->isEnabled());
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8"}));
}

// The form keeps the meet, ring and class it was opened with. Changing the meet or the activity in
// the main window destroys the screen that opened it, and neither may alter or close the form.
void TestBoothPlacings::formOutlivesThePickerItCameFrom() {
    AppFixture fx;
    BoothFixture::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')");
    BoothFixture::exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, TeamCode) "
                       "VALUES ('9', 'Nia', 'Nine', 1)");
    // The rider row and this call both count on the team just inserted having code 1.
    TestFixture::assignRing(1, 1, 3);
    TestFixture::addEntry("9", 15, 3);
    TestFixture::addPlacing({.meet = 3, .ring = 1, .classNumber = 15}, 1, "9", 8);
    // The factories are registered before the activities are clicked, so the main window builds
    // the real screens under test.
    Activities::Seam::replaceScreen(Activities::Id::ClassSheets,
                                    [](QWidget* host) { return new ClassSheetsScreen(host); });
    Activities::Seam::replaceScreen(Activities::Id::Placings,
                                    [](QWidget* host) { return new PlacingsScreen(host); });
    fx.clickMenu(3);
    fx.chooseMeet(3);
    fx.clickActivity(Activities::Id::Placings);
    QPointer<PlacingsScreen> picker = fx.main->findChild<PlacingsScreen*>();
    QVERIFY(picker && picker->isVisible());
    QVERIFY(Ui::choose(Ui::get<QComboBox>(picker, "CbRing"), 0));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(picker, "CbClass"), 14));
    QVERIFY(Ui::click(picker, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = picker->form();
    QVERIFY(form);
    // The main window stays usable: the operator moves on to the class sheets.
    QVERIFY(fx.main->isEnabled());
    fx.chooseMeet(1);
    fx.clickActivity(Activities::Id::ClassSheets);
    Ui::settle();
    QVERIFY(!picker);
    QVERIFY(fx.main->findChild<ClassSheetsScreen*>());
    QVERIFY(form && form->isVisible());
    // The main window is at meet 1 by now. Had the form followed it, a save would store these
    // riders under the wrong meet.
    QCOMPARE(form->key().meet, 3);
    QCOMPARE(chosen(form)[0], QString("9 - Nia Nine"));
    // The class sheets follow the meet chosen in the main window.
    auto* sheets = fx.main->findChild<ClassSheetsScreen*>();
    QCOMPARE(sheets->meet(), 1);
    fx.chooseMeet(3);
    QCOMPARE(sheets->meet(), 3);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::placings({.meet = 3, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
}

// Dropping a table makes the read fail. The operator must be told, and what the failed read should
// have filled has to stay empty.
void TestBoothPlacings::failedReadsAreTold() {
    BoothFixture fx;
    seed(fx);
    BoothFixture::exec("DROP TABLE TblPairing");
    // A relay class is used because its items need the pairings, the table just dropped.
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 17});
    QStringList boxes = BoothFixture::plainBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("Hoofline|The placings could not be read.\n"),
             qPrintable(boxes[0]));
    // Nothing half-read can be saved over the stored placings.
    QVERIFY(!Ui::get<QPushButton>(form, "CmdSubmit")->isEnabled());
    QCOMPARE(place(form, 0)->count(), 0);

    BoothFixture::exec("DROP TABLE TblClass");
    PlacingsScreen* picker = fx.open<PlacingsScreen>();
    boxes = BoothFixture::plainBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("Hoofline|The classes could not be read.\n"),
             qPrintable(boxes[0]));
    QCOMPARE(Ui::get<QComboBox>(picker, "CbClass")->count(), 0);
}

// The trail is the record of who stood where before and after. Three saves follow one another: a
// first change, an exchange of two places, and one without any change.
void TestBoothPlacings::trailHoldsARowPerChangedPlace() {
    BoothFixture fx;
    seed(fx);
    // A fixed time five hours behind UTC: 17:54:18 there must be stored as 22:54:18Z. The station
    // is set by name so that it can be found in the rows.
    Clock::setSource([] { return QDateTime({2026, 12, 18}, {17, 54, 18}, QTimeZone(-5 * 3600)); });
    PlacingTrail::setStation([] { return QString("booth-1"); });
    // Placed before the program kept a trail.
    fx.addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8.0);
    fx.addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 1, "5", 8.0);
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(pick(form, {"2", "10", "9"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    // Just 9 in first place was stored before, so first place goes from 9 to 2, while second and
    // third start from no rider, written as a dash.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9>2:save", "2:->10:save", "3:->9:save"}));
    const Db::Read rows = Db::read("SELECT DISTINCT ChangedAt, Station, Week, Ring, ClassNumber "
                                   "FROM TblPlacingChange");
    QVERIFY(rows.ok());
    // DISTINCT folds the three rows into one only if time, station, meet, ring and class agree in
    // all of them, so a save counts as one change.
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.rows[0].text("ChangedAt"), QString("2026-12-18T22:54:18Z"));
    QCOMPARE(rows.rows[0].text("Station"), QString("booth-1"));

    // Only the places that changed; saved unchanged, nothing at all.
    PlacingTrail::setStation([] { return QString(); });
    form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    // Second and third place are exchanged and first stays with 2, so this save adds two rows and
    // the next, unchanged one adds none: three and two make five.
    QVERIFY(pick(form, {"2", "9", "10"}));
    QVERIFY(submit(form));
    Ui::settle();
    form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:2:8", "2:9:7", "3:10:6"}));
    QCOMPARE(
        fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
        QStringList({"1:9>2:save", "2:->10:save", "3:->9:save", "2:10>9:save", "3:9>10:save"}));
    // A station without a name is stored as none rather than refused as empty text.
    QCOMPARE(Db::read("SELECT count(*) FROM TblPlacingChange WHERE Station IS NULL")
                 .rows.value(0)
                 .value(0)
                 .toInt(),
             2);
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 2, .classNumber = 15}), QStringList());
    BoothFixture::plainBoxes();
}

// The counterpart of the failed placing write: here the placings themselves could be stored, but
// the trail cannot. Both belong to one transaction, so placings without a record of the change
// must not remain.
void TestBoothPlacings::refusedTrailWriteKeepsThePlacings() {
    BoothFixture fx;
    seed(fx);
    fx.addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "9", 8.0);
    fx.refuse("INSERT", "TblPlacingChange");
    QPointer<PlacingsForm> form = showForm({.meet = 2, .ring = 1, .classNumber = 15});
    QVERIFY(pick(form, {"10", "9"}));
    QVERIFY(submit(form));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    const QStringList boxes = BoothFixture::plainBoxes();
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[1].startsWith("Hoofline|The placings could not be saved.\n"),
             qPrintable(boxes[1]));
    // 9 is still first with 8 points; neither the new first nor the new second place was kept.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
}

// In a program linked with Qt Widgets this creates a QApplication, which must exist before any of
// the forms and screens are built.
QTEST_MAIN(TestBoothPlacings)
#include "tst_booth_placings.moc"
