// The trail of the placings on the placings screen: undo back through the saves, the check
// against the judge's card, the state of each class, and both forms filled by keys alone.
#include "BoothFixture.h"
#include "Ui.h"

#include "booth/CheckCardForm.h"
#include "booth/PlacingChangesWindow.h"
#include "booth/PlacingsForm.h"
#include "booth/PlacingsScreen.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
#include "standings/SheetsMade.h"
#include "ui/Confirm.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Boxes are compared as one string, the title, a bar and the text, with " [question]" added where
// an answer is asked for and " [icon]" where the box has an icon. This title therefore stands
// before the bar in the expected undo questions.
const QString UndoTitle = "Undo Last Change";

// Oakwood rides in ring 1 at meet 2, Elm in ring 2. Ann Lee (12), Bo Hart (7) and Nia Nine (9)
// of Oakwood and Eli Five (5) of Elm are entered in the Cloverleaf Race (15) at meet 2.
void seed(BoothFixture& fx) {
    // The order of these two calls matters to other tests. They add riders to team 1 or 2 by bare
    // number, because seed returns nothing, and so count on Oakwood being team 1 and Elm team 2.
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("7", "Bo", "Hart", oak);
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("5", "Eli", "Five", elm);
    // The arguments are team, ring and meet. A rider gets a ring through the team, so Eli Five,
    // though entered in class 15 like the others, is refused on a card of ring 1.
    fx.assignRing(oak, 1, 2);
    fx.assignRing(elm, 2, 2);
    for (const QString rider : {"12", "7", "9", "5"})
        fx.addEntry(rider, 15, 2);
    // Ann Lee's second entry is in the Flag Race (14). It lets a test take away her entry in class
    // 15 and still have a rider who exists and is entered at the meet, just not in that class.
    fx.addEntry("12", 14, 2);
}

PlacingsScreen* openScreen(BoothFixture& fx) {
    // The number of rings is set before the screen is opened, so that ring 2 is there to be
    // chosen. Both lists are chosen by index from 0: index 0 is ring 1 and index 14 is class 15.
    Global::ringCount = 2;
    auto* screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0);
    Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 14);
    return screen;
}

// Chooses the riders in the places of an open placings form, "N/A" for the rest.
void choose(PlacingsForm* form, const QStringList& riders) {
    // A list shorter than eight is filled up, since value(i) past its end gives an empty string
    // and that chooses index 0, the "N/A" line. With {"7", "12"} places 3 to 8 are emptied,
    // whatever was stored there. A rider not offered in the box gives findData -1, and the QVERIFY
    // fails. A failed QVERIFY in a helper leaves the helper alone, while the test that called it
    // runs on.
    for (int i = 0; i < 8; ++i) {
        auto* box = Ui::get<QComboBox>(form, QString("CbPlacing_%1").arg(i));
        const QString rider = riders.value(i);
        QVERIFY(Ui::choose(box, rider.isEmpty() ? 0 : box->findData(rider)));
    }
}

// Saves the placings of the Cloverleaf Race in ring 1 at meet 2 through the placings form.
void save(PlacingsScreen* screen, const QStringList& riders) {
    // What is saved is the ring and class chosen on the screen at the moment, so the relay test
    // uses the same helper for class 17. The Yes is queued before Submit because the form asks
    // before it writes. The QPointer turns null when the form is deleted, which needs a turn of
    // the event loop, hence settle. The records are taken at the end so that the caller's next
    // look at the boxes starts empty.
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    QVERIFY(form);
    choose(form, riders);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    Messages::takeRecords();
}

// The trail's clock: 22:mm UTC on Dec 18, 2026, at the station named.
struct TrailClock {
    // Tests change minute and station between steps. The clock and the station source read them
    // through this object at each call, so a change counts from the next row written. The object
    // has to stay where it was made for as long as the sources are in use; a copy would not be the
    // one they read.
    int minute = 0;
    QString station = "booth-1";
    TrailClock() {
        Clock::setSource([this] {
            return QDateTime({2026, 12, 18}, {22, minute, 0}, QTimeZone::utc());
        });
        // The station is read through the object too, so a test can pass for another station by
        // setting the field, without opening a second program.
        PlacingTrail::setStation([this] { return station; });
    }
    // That minute on the station's clock, as the messages show it.
    static QString shown(int m) {
        // The stored time is UTC and the messages show local time. Converting here as well, in
        // place of writing "22:21" into the expected text, lets the tests pass in whatever time
        // zone they run.
        return QDateTime({2026, 12, 18}, {22, m, 0}, QTimeZone::utc())
            .toLocalTime()
            .toString("HH:mm");
    }
    // The same minute in the longer form of the changes list, with date and seconds. The date is
    // converted too: 22:00 UTC on the 18th is already the 19th in a zone two hours or more ahead.
    static QString listed(int m) {
        return QDateTime({2026, 12, 18}, {22, m, 0}, QTimeZone::utc())
            .toLocalTime()
            .toString("yyyy-MM-dd HH:mm:ss");
    }
};

// The rows of the Placing Changes window, their cells joined by "|".
QStringList changeRows(PlacingChangesWindow* window) {
    // Rows come in the order shown, which is part of what the tests check. The six cells are time,
    // place, old rider, new rider, action and station. A check against the card has its place and
    // rider cells empty, so it reads "time||||checked against the card|booth-1".
    auto* list = Ui::get<QTreeWidget>(window, "LstChanges");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join("|");
    }
    return rows;
}

// Counts the open windows of one form type among all top-level widgets of the program, since a
// form can outlive the screen that opened it. A form that has been closed may still be in that
// list until its deletion is carried out, so forms that are closing are left out of the count.
template <typename F> int openForms() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<F*>(w); form && !form->isClosing())
            ++n;
    return n;
}

// Counts the rows of the whole table, over all classes, rings and meets. An equal count before and
// after a step therefore shows that nothing was added to the trail anywhere, not just for the
// class looked at.
int trailRows() {
    return Db::read("SELECT count(*) FROM TblPlacingChange").rows.value(0).value(0).toInt();
}

// One line per class, in class order and for the ring chosen on the screen. The index is the class
// number less one: [14] is class 15, [13] class 14 and [16] class 17.
QStringList stages(PlacingsScreen* screen) {
    return Ui::items(Ui::get<QListWidget>(screen, "LbClassStates"));
}

// The window the key goes to, as the operator's keyboard would send it.
void press(int key, const QString& text = {}) {
    // The focus is looked up afresh for each key. Enter moves the keyboard on to the next place,
    // and a widget remembered from the key before would get keys meant for its neighbour. Without
    // an active window there is no focus widget, so activate has to come first.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    QTest::keyClick(focus, Qt::Key(key), Qt::NoModifier);
    Q_UNUSED(text);
}

void typeKeys(const QString& keys) {
    // The whole string goes to the one widget that has the focus when typing begins. An empty
    // string sends nothing, which is how typeCard leaves a place blank.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    QTest::keyClicks(focus, keys);
}

// Opening a form is not enough for key tests: QApplication::focusWidget() is null until one of the
// program's windows is active. The wait is needed because the window system may grant activation
// later than it is asked for.
void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types the card into the check form: a number and Enter per place, Enter alone for none.
void typeCard(const QStringList& riders) {
    // The Enter after the eighth place makes the check itself, so callers look at the boxes
    // straight after this call and click nothing. The placings form differs: there the eighth
    // Enter stops on the Submit button. Short lists are filled up with blank places.
    for (int i = 0; i < 8; ++i) {
        typeKeys(riders.value(i));
        press(Qt::Key_Return);
    }
}

// %1 is the class with its name and %2 a note put after the text, empty in the plain case. Both
// are filled by one arg call, which replaces them in a single pass, so nothing in the first value
// can be taken for the second marker.
const QString Checked = "Hoofline|The placings of Class %1 in ring 1 match the card: they are "
                        "checked.%2 [icon]";
// This refusal goes before the message about differing places: a card with one number that cannot
// be placed gets this text, even when other places on it merely differ from what is saved.
const QString NotRiders = "Hoofline|Some numbers on the card are not riders of this class in this "
                          "ring; see the places marked. Nothing was marked checked.";
const QString TypedTwice = "Hoofline|A rider is typed at more than one place of the card; see the "
                           "places marked. Nothing was marked checked.";

// The results beside the eight places of the check form.
QStringList cardResults(QWidget* form) {
    QStringList out;
    for (int i = 0; i < 8; ++i) {
        auto* l = Ui::get<QLabel>(form, QString("LblCardResult_%1").arg(i));
        out << (l ? l->text() : QString("<none>"));
    }
    return out;
}

// Types a card into the check form's places and checks it.
void checkCard(QWidget* form, const QStringList& card) {
    // Writes all eight places by name, so places beyond the end of the card are blanked and
    // nothing stays from a card typed before. It needs neither focus nor an active window, unlike
    // typeCard, and so suits tests that are about the result and not about the keys.
    for (int i = 0; i < 8; ++i)
        QVERIFY(Ui::type(form, QString("TxtCard_%1").arg(i), card.value(i)));
    QVERIFY(Ui::click(form, "CmdCheck"));
}

// The results of a check marked at one place (1 to 8), the others empty.
QStringList markedAt(int place, const QString& text) {
    // Place 0 means no remark at all. Otherwise the place counts from 1 and the list from 0, so
    // markedAt(3, text) puts the text at index 2 and leaves seven empty strings.
    QStringList out(8, QString());
    if (place > 0)
        out[place - 1] = text;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and takes a slot ending in _data as the source of rows
// for the one of the same name. The test slots each build their own BoothFixture and seed or fill
// it, so no test counts on what another left behind. Writes that stand for another window or
// station go through ClassPlacings or a second form, past the screen under test.
class TestBoothTrail : public QObject {
    Q_OBJECT
private slots:
    void undoWalksBackThroughTheSavesToNone();
    void undoAnsweredNoWritesNothing();
    void renumberedRiderKeepsTheTrail();
    void undoRefusesANumberNoRiderHas();
    void checkAgainstTheCard();
    void cardDifferingAtOnePlaceIsNotChecked_data();
    void cardDifferingAtOnePlaceIsNotChecked();
    void cardNumbersThatCannotBePlacedAreToldAtTheirPlace();
    void cardNumberIsThatRiderOrRefused_data();
    void cardNumberIsThatRiderOrRefused();
    void cardTakesEitherRiderOfARelayPair_data();
    void cardTakesEitherRiderOfARelayPair();
    void matchingCardOfARemovedEntryIsChecked();
    void checkWithNothingSavedSaysSo();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void showChangesListsTheTrailNewestFirst();
    void placingsFormFilledByKeys();
    void staleFormIsRefused_data();
    void staleFormIsRefused();
    void openingAnOpenClassRaisesItsForm();
    void undoRefusedWhenSavedBetweenQuestionAndAnswer();
    void unchangedSaveAfterCheckChangesNothing();
    void trailReadsKeepToTheirRingAndMeet();
    void redoPutsBackWhatUndoTookBack();
    void redoRefusedAfterAnotherChange_data();
    void redoRefusedAfterAnotherChange();
    void cardPlacesSavedInOneStep_data();
    void cardPlacesSavedInOneStep();
    void cardPlacesRefusedWhenTheClassMoved();
    void boothKeepsTheChosenRingAndClass();
};

// Undo must walk back, not swing to and fro: after an undo the next one goes to the save before,
// and does not take the undo back. Three saves are followed by three undos, down to an unplaced
// class. A placing in ring 2 stands by throughout, to show that undo leaves it alone.
void TestBoothTrail::undoWalksBackThroughTheSavesToNone() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    save(screen, {"7", "12"});
    save(screen, {"7", "12", "9"});
    // Another class and ring keep their own trail.
    fx.addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 1, "5", 8.0);
    // The question names just the places that would change. The third save merely added Nia Nine
    // at third place, so the first question speaks of that place alone, while the next two name
    // first and second. An empty place is written as "none" on either side.
    const struct {
        QString question;
        QStringList placings;
    } steps[] = {
        {"Put back 3rd: none in place of 3rd: 9 - Nia Nine?", {"1:7:8", "2:12:7"}},
        {"Put back 1st: 12 - Ann Lee, 2nd: 7 - Bo Hart in place of 1st: 7 - Bo Hart, 2nd: 12 - "
         "Ann Lee?",
         {"1:12:8", "2:7:7"}},
        {"Put back 1st: none, 2nd: none in place of 1st: 12 - Ann Lee, 2nd: 7 - Bo Hart?", {}},
    };
    for (const auto& step : steps) {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, "CmdUndo"));
        // Reading the boxes also empties the record, so each round sees its own question and
        // nothing from the round before.
        QCOMPARE(BoothFixture::plainBoxes(),
                 QStringList(UndoTitle + "|" + step.question + " [question] [icon]"));
        QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), step.placings);
    }
    // The entries read place, old rider, new rider and action, with "-" for an empty place. A save
    // writes the changed places and no others: 2 + 2 + 1 rows for the three saves, then 1 + 2 + 2
    // for the undos. Undo adds rows of its own and removes none, so the history stays whole.
    QCOMPARE(
        fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
        QStringList({"1:->12:save", "2:->7:save", "1:12>7:save", "2:7>12:save", "3:->9:save",
                     "3:9>-:undo", "1:7>12:undo", "2:12>7:undo", "1:12>-:undo", "2:7>-:undo"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: not placed"));

    // Back at the first save: nothing earlier to put back, and nothing is written.
    const int rows = trailRows();
    // The Yes is queued although no question should come. If the screen did ask, the undo would go
    // ahead, and both the box and the row count would show it.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|There is no earlier state of Class 15 - Cloverleaf Race in "
                         "ring 1 to put back."));
    QCOMPARE(trailRows(), rows);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8"}));

    // A save after undos is undone next, back to where the undos had left the class.
    save(screen, {"9"});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back 1st: none in place of 1st: 9 - Nia Nine? "
                                     "[question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
}

// The question has to come before any write: a No leaves both the placings and the trail as they
// were.
void TestBoothTrail::undoAnsweredNoWritesNothing() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12"});
    const int rows = trailRows();
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    QCOMPARE(trailRows(), rows);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8"}));
    // Undo, like the other buttons, needs its ring and class.
    Ui::get<QComboBox>(screen, "CbClass")->setCurrentIndex(-1);
    // With no class chosen the button stops at the same kind of message as the others, before it
    // looks for anything to undo.
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|You must provide the class you are trying to place."));
}

// A rider's number is what the placings and the trail store, so a change of number has to reach
// both, in the old-rider column as well as the new. Otherwise undo would offer to put back 12, a
// number that belongs to nobody any more.
void TestBoothTrail::renumberedRiderKeepsTheTrail() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12"});
    save(screen, {"7", "12"});
    // Ann Lee is given the number 21 on the rider form.
    auto* riders = fx.open<RidersScreen>();
    QVERIFY(Ui::choose(Ui::get<QComboBox>(riders, "LbSearchBy"), 2));
    QVERIFY(Ui::type(riders, "TxtSearchFor", "12"));
    QVERIFY(Ui::click(riders, "CmdSearch"));
    QVERIFY(Ui::choose(Ui::get<QListWidget>(riders, "LbResults"), 0));
    QVERIFY(Ui::click(riders, "CmdEdit"));
    QVERIFY(Ui::type(RiderForm::current(), "RiderListBoxArray_0", "21"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(RiderForm::current(), "CmdSave"));
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    Ui::settle();
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:21:7"}));
    // Three rows were written under 12, and each now shows 21: as the new rider in the first save,
    // as the old rider at first place in the second save, and as the new rider at second place.
    // The actions and the order are unchanged.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:->21:save", "1:21>7:save", "2:->21:save"}));
    // The undo puts Ann Lee back under her new number, not a number nobody has.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back 1st: 21 - Ann Lee, 2nd: none in place of 1st: 7 - "
                                     "Bo Hart, 2nd: 21 - Ann Lee? [question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:21:8"}));
}

// Undo checks that each rider it would put back still exists, and it does so before it asks. The
// box list holds the refusal alone, with no question in front of it.
void TestBoothTrail::undoRefusesANumberNoRiderHas() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "9"});
    save(screen, {"7", "9"});
    // Ann Lee is gone from the season since (her rows with her).
    fx.exec("DELETE FROM TblPerson WHERE RiderNumber = '12'");
    // The trail is read after the rider is deleted, so the comparison further down measures what
    // the undo did and not what the deletion did. The trail still names 12, which is how the
    // refusal can tell the number.
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|Undo cannot put back 12 in 1st place: no rider has that "
                         "number now. Nothing was put back. [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:9:7"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);

    // Nor does a redo: Nia Nine moved up, undone, and gone from the season since.
    save(screen, {"9"});
    // The save moved 9 from second to first place and left second empty; the undo restores 7 and
    // 9. A redo would have to write 9 in first place again, and that is what the deletion of her
    // person row then rules out.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:9:7"}));
    Messages::takeRecords();
    fx.exec("DELETE FROM TblPerson WHERE RiderNumber = '9'");
    const QStringList undone = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|Redo cannot put back 9 in 1st place: no rider has that "
                         "number now. Nothing was put back. [icon]"));
    // The stored placing of 9 in second place is still there although the rider's row is gone. A
    // refused redo does not tidy the class up; it leaves it exactly as found.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:9:7"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), undone);
}

// Follows one class through its states: not placed, entered after a save, still entered after a
// card that differs, checked after a card that matches. The card is typed without the saved
// placings in view, because a check made by copying them would prove nothing.
void TestBoothTrail::checkAgainstTheCard() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: not placed"));
    save(screen, {"12", "7", "", "9"});
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    QCOMPARE(stages(screen)[13], QString("14 - Flag Race: not placed"));
    // The save filled three places, so the trail has three rows here. The failed check has to
    // leave this count as it is, and the rows of the successful one are looked for after these
    // three.
    const int saved = trailRows();

    // The card read wrong at places 1 and 2: shown place by place, nothing written.
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!screen->isEnabled());
    // The saved placings are not in sight.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::text(form, QString("TxtCard_%1").arg(i)), QString());
    // The places are filled by keys from here, so the window must be active before the focus can
    // be tested.
    activate(form);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_0"));
    typeCard({"7", "12", "", "9"});
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|The card differs from the saved placings at 2 places; nothing "
                         "was marked checked. Correct the placings, or type the card again."));
    // Each place that differs shows the saved and the typed rider side by side. Places that agree,
    // such as the fourth with 9 on both sides, show nothing.
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_0")->text(),
             QString("Saved: 12 - Ann Lee; typed: 7 - Bo Hart"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_1")->text(),
             QString("Saved: 7 - Bo Hart; typed: 12 - Ann Lee"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_3")->text(), QString());
    QCOMPARE(trailRows(), saved);
    QVERIFY(form->isVisible());

    // Typed again: the first place marked has the keyboard with its text selected.
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_0"));
    // The old text 7 is selected, so typing 12 replaces it. Without the selection the digits would
    // be added to the 7, and the place would hold another number.
    typeKeys("12");
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_1"));
    // At the second place the test selects the text itself, so that the 7 takes the place of the
    // 12 typed before. Places 3 to 8 are left alone and still hold the first card, with 9 in
    // fourth.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeKeys("7");
    QVERIFY(Ui::get<QPushButton>(form, "CmdCheck"));
    Ui::get<QPushButton>(form, "CmdCheck")->setFocus();
    press(Qt::Key_Return);
    Ui::settle();
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|The placings of Class 15 - Cloverleaf Race in ring 1 match the "
                         "card: they are checked. [icon]"));
    QVERIFY(!form);
    QVERIFY(screen->isEnabled());
    // A check writes a row for all eight places, the empty ones too, with the same rider as old
    // and new. That records what the class looked like when it was checked. mid(3) passes over the
    // three rows of the save.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).mid(3),
             QStringList({"1:12>12:check", "2:7>7:check", "3:->-:check", "4:9>9:check",
                          "5:->-:check", "6:->-:check", "7:->-:check", "8:->-:check"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7", "4:9:5"}));

    // Saved again unchanged: looking is not changing, so it stays checked and nothing is written.
    save(screen, {"12", "7", "", "9"});
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));
    // Three rows from the save and eight from the check make 11. Saving the same riders again adds
    // none, since no place differs.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).size(), 11);
    // The state is the ring's: ring 2 has no placings of the class.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 1));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: not placed"));
}

void TestBoothTrail::cardDifferingAtOnePlaceIsNotChecked_data() {
    QTest::addColumn<QStringList>("card");
    // The place counts from 1, as people speak of it, while the labels on the form are numbered
    // from 0. The test compares with place - 1 for that reason.
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("shown");
    // Saved: 12 first, 7 second, 9 eighth; 3 is entered and not placed. Each row differs at
    // one place only, the last among them.
    QTest::newRow("first place left out")
        << QStringList{"", "7", "", "", "", "", "", "9"} << 1 << "Saved: 12 - Ann Lee; typed: none";
    QTest::newRow("a rider where none was placed")
        << QStringList{"12", "7", "", "", "3", "", "", "9"} << 5
        << "Saved: none; typed: 3 - Cy Three";
    QTest::newRow("eighth place left out") << QStringList{"12", "7", "", "", "", "", "", ""} << 8
                                           << "Saved: 9 - Nia Nine; typed: none";
}

void TestBoothTrail::cardDifferingAtOnePlaceIsNotChecked() {
    QFETCH(QStringList, card);
    QFETCH(int, place);
    QFETCH(QString, shown);
    BoothFixture fx;
    seed(fx);
    // Team 1 is Oakwood, the first that seed adds. Cy Three has to ride in ring 1 and be entered
    // in class 15, or the card would be refused for a rider who may not be placed and not for the
    // difference this test is about.
    fx.addRider("3", "Cy", "Three", 1);
    fx.addEntry("3", 15, 2);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7", "", "", "", "", "", "9"});
    const int saved = trailRows();

    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    activate(form);
    typeCard(card);
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|The card differs from the saved placings at 1 place; nothing "
                         "was marked checked. Correct the placings, or type the card again."));
    // All eight labels are compared, so a remark at a wrong place fails the test just as a lacking
    // one does.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::get<QLabel>(form, QString("LblCardResult_%1").arg(i))->text(),
                 i == place - 1 ? shown : QString());
    QCOMPARE(trailRows(), saved);
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    form->close();
}

// A card can be wrong in two ways at once. Numbers that cannot be placed decide the message, but
// the other places are still compared, so third place shows its ordinary difference next to the
// two refusals.
void TestBoothTrail::cardNumbersThatCannotBePlacedAreToldAtTheirPlace() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    const int saved = trailRows();
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    // 99 is nobody; 5 rides for Elm in ring 2; place 3 matches nothing saved but is a rider.
    QVERIFY(Ui::type(form, "TxtCard_0", "99"));
    QVERIFY(Ui::type(form, "TxtCard_1", "5"));
    QVERIFY(Ui::type(form, "TxtCard_2", "9"));
    QVERIFY(Ui::click(form, "CmdCheck"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|Some numbers on the card are not riders of this class in this "
                         "ring; see the places marked. Nothing was marked checked."));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_0")->text(),
             QString("No rider has the number 99."));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_1")->text(),
             QString("5 - Eli Five is not entered in class 15 in ring 1."));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_2")->text(),
             QString("Saved: none; typed: 9 - Nia Nine"));
    QCOMPARE(trailRows(), saved);
    // Four characters cannot be typed into a rider number.
    QVERIFY(Ui::type(form, "TxtCard_3", "1234"));
    QCOMPARE(Ui::text(form, "TxtCard_3"), QString("123"));
    // Cancel asks before it throws away what was typed, so a Yes has to be waiting. The question
    // it leaves in the record is emptied out below.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    BoothFixture::plainBoxes();
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
}

void TestBoothTrail::cardNumberIsThatRiderOrRefused_data() {
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("told");
    // Saved: 102 first, 101 second, 203 third.
    QTest::newRow("exact") << QStringList({"102", "101", "203"}) << markedAt(0, {})
                           << Checked.arg("15 - Cloverleaf Race", "");
    // 20 is how 203 begins. A search by the start of the number would find Cal Reyes and call the
    // card a match, so the number has to be compared whole.
    QTest::newRow("the start of another")
        << QStringList({"102", "101", "20"}) << markedAt(3, "No rider has the number 20.")
        << NotRiders;
    QTest::newRow("unknown") << QStringList({"102", "101", "207"})
                             << markedAt(3, "No rider has the number 207.") << NotRiders;
    QTest::newRow("not entered in the class")
        << QStringList({"103", "101", "203"})
        << markedAt(1, "103 - Maggie O'Brien is not entered in class 15 in ring 1.") << NotRiders;
    QTest::newRow("entered, riding in another ring")
        << QStringList({"102", "301", "203"})
        << markedAt(2, "301 - Sam Tran is not entered in class 15 in ring 1.") << NotRiders;
    // The remark goes to the repeat and not to the first place where the rider was typed: 101
    // stands at second and third, and third is marked.
    QTest::newRow("typed at two places")
        << QStringList({"102", "101", "101"})
        << markedAt(3, "101 - Ava Lindqvist is placed both 2nd and 3rd.") << TypedTwice;
    // With three places the second and later ones are marked, here second and fourth, and each
    // remark names all three places. First place, which agrees with what is saved, stays without
    // one.
    QTest::newRow("typed at three places")
        << QStringList({"102", "102", "203", "102"})
        << QStringList({"", "102 - Ben Ode is placed 1st, 2nd and 4th.", "",
                        "102 - Ben Ode is placed 1st, 2nd and 4th.", "", "", "", ""})
        << TypedTwice;
}

// Each number typed from the card is that rider or refused at its place: never the rider
// whose number begins so, never a rider who may not be placed, never one rider twice.
void TestBoothTrail::cardNumberIsThatRiderOrRefused() {
    QFETCH(QStringList, card);
    QFETCH(QStringList, results);
    QFETCH(QString, told);
    BoothFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("101", "Ava", "Lindqvist", oak);
    fx.addRider("102", "Ben", "Ode", oak);
    fx.addRider("103", "Maggie", "O'Brien", oak);
    fx.addRider("203", "Cal", "Reyes", oak);
    fx.addRider("301", "Sam", "Tran", elm);
    fx.assignRing(oak, 1, 2);
    fx.assignRing(elm, 2, 2);
    // 103 is left out on purpose. She is a rider of the right team and ring who is not entered in
    // this class at this meet, which is the case one of the rows types.
    for (const QString rider : {"101", "102", "203", "301"})
        fx.addEntry(rider, 15, 2);
    // Maggie O'Brien rides the class at another meet, and another class at this one.
    fx.addEntry("103", 15, 1);
    // A lookup that forgot the meet would accept her through the entry at meet 1, and one that
    // forgot the class through this one. Both entries together hold the lookup to class and meet
    // at the same time.
    fx.addEntry("103", 14, 2);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"102", "101", "203"});
    const int saved = trailRows();
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    checkCard(form, card);
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(told));
    QCOMPARE(cardResults(form), results);
    // One row ends in a successful check and the others in a refusal. The expected message tells
    // them apart, and the row count, the state of the class and the fate of the form all follow
    // from it.
    const bool checked = told.startsWith("Hoofline|The placings");
    // The save wrote three rows. A successful check brings the count to 11, one row for each of
    // the eight places; a refused one leaves it at 3.
    QCOMPARE(trailRows(), checked ? saved + 8 : saved);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:102:8", "2:101:7", "3:203:6"}));
    Ui::settle();
    // A check that succeeds closes and deletes its form, so the pointer is null. After a refusal
    // the form has to stay open for the number to be corrected.
    QCOMPARE(!form, checked);
    QCOMPARE(stages(screen)[14],
             QString("15 - Cloverleaf Race: ") + (checked ? "checked" : "entered"));
    if (form)
        form->close();
}

// A relay pair is entered and placed under one of its two riders, but the judge may write down
// either. These rows cover which numbers count as the same pair, and which must still be told
// apart.
void TestBoothTrail::cardTakesEitherRiderOfARelayPair_data() {
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("told");
    // The placings after "Save the Card's Places"; none where the card is not offered.
    QTest::addColumn<QStringList>("fromCard");
    const QString checked = Checked.arg("17 - Two Person Relay", "");
    // Saved: 12 (with 7) first, 9 (with 3) second. 5 rides with 8 in ring 2.
    QTest::newRow("the riders who hold the entries")
        << QStringList({"12", "9"}) << markedAt(0, {}) << checked << QStringList();
    QTest::newRow("a partner for the first pair")
        << QStringList({"7", "9"}) << markedAt(0, {}) << checked << QStringList();
    QTest::newRow("both partners")
        << QStringList({"7", "3"}) << markedAt(0, {}) << checked << QStringList();
    // 3 rides with 9 and 7 rides with 12, so the card has the pairs the other way round from what
    // is saved. The remark gives the typed rider together with the one who holds the entry. Saving
    // the card then stores 9 first and 12 second, not 3 and 7.
    QTest::newRow("partners at each other's place")
        << QStringList({"3", "7"})
        << QStringList({"Saved: 12 - Ann Lee; typed: 3 - Cy Three (relay with 9)",
                        "Saved: 9 - Nia Nine; typed: 7 - Bo Hart (relay with 12)", "", "", "", "",
                        "", ""})
        << "Hoofline|The card differs from the saved placings at 2 places; nothing was marked "
           "checked. Correct the placings, or type the card again."
        << QStringList({"1:9:8", "2:12:7"});
    // The numbers differ but belong to one pair, so the card places that pair twice. The refusal
    // names the rider who holds the entry, 12, and not the 7 that was typed.
    QTest::newRow("one pair by both its riders")
        << QStringList({"12", "7"}) << markedAt(2, "12 - Ann Lee is placed both 1st and 2nd.")
        << TypedTwice << QStringList();
    QTest::newRow("the partner of a pair in another ring")
        << QStringList({"8", "9"})
        << markedAt(1, "8 - Ola Eight is not entered in class 17 in ring 1.") << NotRiders
        << QStringList();
}

void TestBoothTrail::cardTakesEitherRiderOfARelayPair() {
    QFETCH(QStringList, card);
    QFETCH(QStringList, results);
    QFETCH(QString, told);
    QFETCH(QStringList, fromCard);
    BoothFixture fx;
    seed(fx);
    fx.addRider("3", "Cy", "Three", 1);
    fx.addRider("8", "Ola", "Eight", 2);
    // Just the first rider of each pair has an entry in class 17. The partners 7, 3 and 8 are
    // known through the pairings below, so a card with a partner's number can match by way of the
    // pairing alone.
    for (const QString rider : {"12", "9", "5"})
        fx.addEntry(rider, 17, 2);
    fx.addPairing(2, "12", "7", "Bo", "Hart");
    fx.addPairing(2, "9", "3", "Cy", "Three");
    fx.addPairing(2, "5", "8", "Ola", "Eight");
    // At meet 1 Ann Lee rode with Nia Nine. A lookup without the meet could take 9 for the partner
    // of 12 and confuse the two pairs saved here.
    fx.addPairing(1, "12", "9", "Nia", "Nine"); // another meet's pair
    PlacingsScreen* screen = openScreen(fx);
    // openScreen has chosen class 15, so the class is changed before the save. Index 16 is class
    // 17.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 16));
    save(screen, {"12", "9"});
    const int saved = trailRows();
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    checkCard(form, card);
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(told));
    QCOMPARE(cardResults(form), results);
    const bool checked = told == Checked.arg("17 - Two Person Relay", "");
    QCOMPARE(trailRows(), checked ? saved + 8 : saved);
    // The check stores the pairs as they were saved, under the riders who hold the entries.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 17}),
             QStringList({"1:12:8", "2:9:7"}));
    // The first two rows come from the save, and the two after them are the first of the eight
    // check rows. They hold 12 and 9 even when the card said 7 and 3, so the trail stays with one
    // number per pair.
    if (checked)
        QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 17}).mid(2, 2),
                 QStringList({"1:12>12:check", "2:9>9:check"}));
    // Saved from the card, a partner's number stores its pair under the entry's rider.
    if (form)
        QCOMPARE(Ui::get<QPushButton>(form, "CmdSaveCardPlaces")->isVisible(), !fromCard.isEmpty());
    // Saving from the card gives two boxes, the question and then the notice that it was saved.
    // The class is entered afterwards and not checked, which is why the state below depends on the
    // card having matched and on nothing else.
    if (!fromCard.isEmpty()) {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdSaveCardPlaces"));
        QCOMPARE(BoothFixture::plainBoxes().size(), 2);
        QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 17}), fromCard);
    }
    Ui::settle();
    QCOMPARE(stages(screen)[16],
             QString("17 - Two Person Relay: ") + (checked ? "checked" : "entered"));
    if (form)
        form->close();
}

// A card that agrees with the saved placings checks them, also where a placed rider's entry
// was removed after the save; the form says so beside the place.
void TestBoothTrail::matchingCardOfARemovedEntryIsChecked() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    // Ann Lee's entry in the class goes; her entry in the Flag Race stays.
    QVERIFY(Db::exec("DELETE FROM TblEntry WHERE RiderNumber = '12' AND ClassNumber = 15").ok);
    const QString removed = "12 - Ann Lee is no longer entered in class 15 in ring 1.";
    const int saved = trailRows();
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    // Typed wrong at the second place: not checked, and the removed entry told all the same.
    checkCard(form, {"12", "9"});
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|The card differs from the saved placings at 1 place; nothing "
                         "was marked checked. Correct the placings, or type the card again."));
    QCOMPARE(cardResults(form).mid(0, 3),
             QStringList({removed, "Saved: 7 - Bo Hart; typed: 9 - Nia Nine", ""}));
    QCOMPARE(trailRows(), saved);
    // A rider placed elsewhere than the card says is still refused where she is not entered.
    checkCard(form, {"7", "12"});
    QCOMPARE(cardResults(form).mid(0, 2),
             QStringList({"Saved: 12 - Ann Lee; typed: 7 - Bo Hart",
                          "12 - Ann Lee is not entered in class 15 in ring 1."}));
    BoothFixture::plainBoxes();

    checkCard(form, {"12", "7"});
    // The note about the removed entry also goes into the message, because the form with its
    // remark closes as soon as the check succeeds.
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(Checked.arg("15 - Cloverleaf Race", "\n\n1st: " + removed)));
    QCOMPARE(cardResults(form).mid(0, 2), QStringList({removed, ""}));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(trailRows(), saved + 8);
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).mid(2, 2),
             QStringList({"1:12>12:check", "2:7>7:check"}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));
}

// An empty card and an unplaced class agree at all eight places, so a bare comparison would call
// the class checked. The check therefore has to look first whether anything is saved.
void TestBoothTrail::checkWithNothingSavedSaysSo() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(Ui::click(form, "CmdCheck"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|No placings of Class 15 - Cloverleaf Race in ring 1 are saved; "
                         "there is nothing to check."));
    QCOMPARE(trailRows(), 0);
    QVERIFY(form && form->isVisible());
}

void TestBoothTrail::refusedWritesChangeNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("refused");
    // The told text is the first line of the message; the engine's own reason follows below it.
    QTest::addColumn<QString>("told");
    // Undo writes to two tables, so it is made to fail once at each. Whichever write comes first,
    // a failure in the other must take it back as well, or the placings and their trail would no
    // longer agree.
    QTest::newRow("undo, its placings") << "CmdUndo"
                                        << "TblPlacing"
                                        << "The placings could not be put back.";
    QTest::newRow("undo, its trail") << "CmdUndo"
                                     << "TblPlacingChange"
                                     << "The placings could not be put back.";
    QTest::newRow("check") << "CmdCheckCard"
                           << "TblPlacingChange"
                           << "The check could not be written.";
}

// A write the engine refuses is told, and placings, trail and state stay as they were.
void TestBoothTrail::refusedWritesChangeNothing() {
    QFETCH(QString, button);
    QFETCH(QString, refused);
    QFETCH(QString, told);
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    save(screen, {"7", "12"});
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    // The refusal is set up after both saves, which need to insert rows themselves. From here on,
    // inserts into the named table fail.
    fx.refuse("INSERT", refused);
    if (button == "CmdUndo") {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, "CmdUndo"));
    } else {
        QVERIFY(Ui::click(screen, "CmdCheckCard"));
        QVERIFY(Ui::type(screen->checkForm(), "TxtCard_0", "7"));
        QVERIFY(Ui::type(screen->checkForm(), "TxtCard_1", "12"));
        QVERIFY(Ui::click(screen->checkForm(), "CmdCheck"));
    }
    const QStringList boxes = BoothFixture::plainBoxes();
    // The last box is the one looked at, since undo asks its question before it tries to write.
    // The message has to begin with what could not be done and also carry the engine's reason,
    // "disk full".
    QVERIFY2(!boxes.isEmpty() && boxes.last().startsWith("Hoofline|" + told + "\n") &&
                 boxes.last().contains("disk full"),
             qPrintable(boxes.join("\n")));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:12:7"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);
    // After a failed check the form stays open with the card in it, so it need not be typed again.
    // Cancelling asks first, and the answer and the emptied record belong to that question.
    if (screen->checkForm()) {
        QVERIFY(screen->checkForm()->isVisible());
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen->checkForm(), "CmdCancel"));
        Ui::settle();
        BoothFixture::plainBoxes();
    }
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
}

void TestBoothTrail::showChangesListsTheTrailNewestFirst() {
    BoothFixture fx;
    seed(fx);
    int minute = 0;
    // The clock reads the local variable by reference, so setting minute to 5 below gives the
    // second save its own time and makes the order of the rows worth checking.
    Clock::setSource([&minute] {
        return QDateTime({2026, 12, 18}, {22, minute, 0}, QTimeZone::utc());
    });
    PlacingTrail::setStation([] { return QString("booth-1"); });
    PlacingsScreen* screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QPointer<PlacingChangesWindow> window = screen->changesWindow();
    QVERIFY(window && window->isVisible());
    // An unplaced class opens the window with a notice in place of rows. The window does not lock
    // the screen, so the saves below are made while it is open.
    QVERIFY(Ui::get<QLabel>(window, "LblNoChanges")->isVisible());
    save(screen, {"12"});
    minute = 5;
    save(screen, {"7", "12"});
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    // A second click fills the open window again and opens no other, so the pointer is the same,
    // and the notice has gone because there are rows now.
    QCOMPARE(screen->changesWindow(), window.data());
    QCOMPARE(Ui::get<QLabel>(window, "TxtClass")->text(),
             QString("Class 15 - Cloverleaf Race, ring 1, meet 2"));
    QVERIFY(!Ui::get<QLabel>(window, "LblNoChanges")->isVisible());
    auto* list = Ui::get<QTreeWidget>(window, "LstChanges");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join("|");
    }
    const auto local = [](int m) {
        return QDateTime({2026, 12, 18}, {22, m, 0}, QTimeZone::utc())
            .toLocalTime()
            .toString("yyyy-MM-dd HH:mm:ss");
    };
    // Newest first holds within one save too: places are written from first to eighth, so second
    // place stands above first here. The placing made at minute 0 comes last.
    QCOMPARE(rows, QStringList({local(5) + "|2nd|none|12 - Ann Lee|save|booth-1",
                                local(5) + "|1st|12 - Ann Lee|7 - Bo Hart|save|booth-1",
                                local(0) + "|1st|none|12 - Ann Lee|save|booth-1"}));
    QVERIFY(Ui::click(window, "CmdClose"));
    Ui::settle();
    QVERIFY(!window);
}

void TestBoothTrail::placingsFormFilledByKeys() {
    BoothFixture fx;
    seed(fx);
    // Rider 1 shares the first digit with 12. Typing "1" has to choose rider 1 and typing "12" has
    // to choose 12, so the box must take account of the keys typed so far and not of the last one
    // alone.
    fx.addRider("1", "Al", "One", 1);
    fx.addEntry("1", 15, 2);
    fx.addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 3, "9", 6.0);
    PlacingsScreen* screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    activate(form);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "CbPlacing_0"));
    // "1" is a rider of its own before it is the start of 12.
    typeKeys("12");
    press(Qt::Key_Return);
    typeKeys("1");
    press(Qt::Key_Return);
    typeKeys("7");
    // Backspace takes back the 7, so the 9 that follows is read as a new number and not as the
    // second digit of 79.
    press(Qt::Key_Backspace);
    typeKeys("9");
    press(Qt::Key_Delete); // the stored 9 is taken off place 3 ...
    press(Qt::Key_Return);
    typeKeys("9"); // ... and placed fourth
    // Five Enters lead from fourth place past the eighth. The last of them lands on Submit without
    // pressing it, and the Enter further down does that.
    for (int i = 3; i < 8; ++i)
        press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "CmdSubmit"));
    Messages::queueAnswers({true});
    press(Qt::Key_Return);
    Ui::settle();
    QVERIFY(!form);
    BoothFixture::plainBoxes();
    // Nia Nine was stored third and is now fourth, with 5 points in place of 6, and third place is
    // empty: a place cleared by key is removed from the database and not just from the form.
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:1:7", "4:9:5"}));
}

void TestBoothTrail::staleFormIsRefused_data() {
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("told");
    // TIME stands for the local time of the other write, which the test puts in when it runs,
    // because it depends on the time zone.
    const QString at = "at TIME (station OFFICE-1)";
    QTest::newRow("placings form, another form saved") << "placings"
                                                       << "save"
                                                       << "changed " + at;
    QTest::newRow("placings form, undone") << "placings"
                                           << "undo"
                                           << "changed " + at;
    QTest::newRow("placings form, checked") << "placings"
                                            << "check"
                                            << "checked against the card " + at;
    // A write that left no trail row (an older program, a repair by hand) still counts.
    QTest::newRow("placings form, placings changed without a trail row") << "placings"
                                                                         << "untrailed"
                                                                         << "changed";
    QTest::newRow("card check, another form saved") << "check"
                                                    << "save"
                                                    << "changed " + at;
}

// A form opened before another window or station wrote the class refuses its save, writing
// nothing, and says who wrote the class when.
void TestBoothTrail::staleFormIsRefused() {
    QFETCH(QString, older);
    QFETCH(QString, meanwhile);
    QFETCH(QString, told);
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    // The clock stands at minute 0 and the station is booth-1 for this first save. The form opened
    // next takes the class in this state as its basis.
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});

    QPointer<PlacingsForm> placings;
    QPointer<CheckCardForm> check;
    if (older == "placings") {
        QVERIFY(Ui::click(screen, "CmdAddPlacings"));
        placings = screen->form();
        choose(placings, {"9"});
    } else {
        QVERIFY(Ui::click(screen, "CmdCheckCard"));
        check = screen->checkForm();
        // The card as the class stands after the other save: only the basis refuses it.
        QVERIFY(Ui::type(check, "TxtCard_0", "7"));
        QVERIFY(Ui::type(check, "TxtCard_1", "12"));
    }

    at.minute = 21;
    at.station = "OFFICE-1";
    if (meanwhile == "save") {
        // The second form is made directly. Asking the screen for one would raise the form that is
        // already open, since it keeps to one form for a class, ring and meet.
        auto* other = new PlacingsForm({.meet = 2, .ring = 1, .classNumber = 15});
        QPointer<PlacingsForm> guard(other);
        other->present();
        choose(other, {"7", "12"});
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(other, "CmdSubmit"));
        Ui::settle();
        QVERIFY(!guard);
    } else if (meanwhile == "undo") {
        // The plan carries the number of the last trail row it was worked out from, and undo is
        // given that number along with the class, so it can tell whether the trail has moved
        // since. Results are compared as int so that a failure prints a value.
        const ClassPlacings::UndoPlan plan =
            ClassPlacings::planUndo({.meet = 2, .ring = 1, .classNumber = 15});
        QCOMPARE(int(ClassPlacings::undo({.meet = 2, .ring = 1, .classNumber = 15}, plan.lastNumber)
                         .done),
                 int(ClassPlacings::UndoDone::PutBack));
    } else if (meanwhile == "check") {
        QCOMPARE(
            int(ClassPlacings::checkCard({.meet = 2, .ring = 1, .classNumber = 15}, {"12", "7"})
                    .done),
            int(ClassPlacings::CheckDone::Checked));
    } else {
        // Second place goes from 7 to 9 with no row in the trail. A form that compared trail
        // numbers alone would see no change, so the stored placings have to be compared as well.
        // With no row to read, the message can name neither time nor station.
        QVERIFY(Db::exec("UPDATE TblPlacing SET RiderNumber = '9' WHERE ClassNumber = 15 AND "
                         "Ring = 1 AND Week = 2 AND Place = 2")
                    .ok);
    }
    Messages::takeRecords();
    // Both are read after the other write, so the comparison at the end shows that the refused
    // form added nothing to it.
    const QStringList placed = BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15});
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});

    // The clock moves on before the refused save. The message must give minute 21, when the class
    // was written, and not minute 30, when the operator pressed the button.
    at.minute = 30;
    const QString refusal = "Hoofline|The placings of class 15 in ring 1 were " +
                            QString(told).replace("TIME", TrailClock::shown(21)) +
                            " after this form was opened. Close it and open the class again.";
    if (placings) {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(placings, "CmdSubmit"));
        // The placings form asks its usual question first and finds out about the other write when
        // it comes to save, so two boxes are expected. The card check asks nothing and gives the
        // refusal alone.
        QCOMPARE(BoothFixture::plainBoxes(),
                 QStringList(
                     {"Confirm Cancel|" + Confirm::SaveQuestion + " [question] [icon]", refusal}));
        QVERIFY(placings->isVisible());
        placings->close();
    } else {
        QVERIFY(Ui::click(check, "CmdCheck"));
        QCOMPARE(BoothFixture::plainBoxes(), QStringList({refusal}));
        QVERIFY(check->isVisible());
        check->close();
    }
    Ui::settle();
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), placed);
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);
    // The state is that of the other write. The undo took back the first and only save, which
    // leaves the class not placed.
    QCOMPARE(stages(screen)[14], meanwhile == "check"  ? QString("15 - Cloverleaf Race: checked")
                                 : meanwhile == "undo" ? QString("15 - Cloverleaf Race: not placed")
                                                       : QString("15 - Cloverleaf Race: entered"));
}

// The placings form and the card check of a class live on when the screen closes; the
// screen opened again raises them instead of opening a second.
void TestBoothTrail::openingAnOpenClassRaisesItsForm() {
    BoothFixture fx;
    seed(fx);
    // A QPointer, because the test deletes the screen and uses the variable again. The forms are
    // windows of their own and not children of the screen, so they survive it.
    QPointer<PlacingsScreen> screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    QVERIFY(form);
    delete screen; // another activity was chosen
    screen = openScreen(fx);
    QVERIFY(screen->isEnabled());
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QCOMPARE(screen->form(), form.data());
    QCOMPARE(openForms<PlacingsForm>(), 1);
    QVERIFY(form->isVisible());
    // Raising the form ties it to the new screen in the same way as opening it would: the screen
    // is locked while the form is open and is released when it closes, although another screen
    // opened it.
    QVERIFY(!screen->isEnabled());
    form->close();
    Ui::settle();
    QVERIFY(screen->isEnabled());

    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> check = screen->checkForm();
    QVERIFY(check);
    delete screen;
    screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QCOMPARE(screen->checkForm(), check.data());
    QCOMPARE(openForms<CheckCardForm>(), 1);
    check->close();
    Ui::settle();

    // Another class, ring or meet is a form of its own.
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> first = screen->form();
    delete screen;
    screen = openScreen(fx);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 13));
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    // Index 13 is class 14, so the key differs from that of the open form and a second form is
    // due. Ring 2 below makes a third, this time with the class the same and the ring different.
    QVERIFY(screen->form() && screen->form() != first.data());
    QCOMPARE(screen->form()->key().classNumber, 14);
    QCOMPARE(openForms<PlacingsForm>(), 2);
    delete screen;
    screen = openScreen(fx);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 1));
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QCOMPARE(screen->form()->key().ring, 2);
    QCOMPARE(openForms<PlacingsForm>(), 3);
    BoothFixture::plainBoxes();
}

void TestBoothTrail::undoRefusedWhenSavedBetweenQuestionAndAnswer() {
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    bool saved = false;
    // Another window saves while the question is on the screen.
    Messages::whileNextAsked([&] {
        at.minute = 4;
        at.station = "booth-2";
        // The outcome is kept in a variable and tested after the click, because a QVERIFY inside
        // the lambda would leave the lambda alone and not the test.
        saved = ClassPlacings::save({.meet = 2, .ring = 1, .classNumber = 15}, {"9"}).ok;
    });
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QVERIFY(saved);
    // The question described 12 and 7, which the class no longer holds when the answer comes.
    // Carrying it out would wipe the new save unseen, so the undo is refused and the operator is
    // told to ask again.
    QCOMPARE(
        BoothFixture::plainBoxes(),
        QStringList(
            {UndoTitle + "|Put back 1st: none, 2nd: none in place of 1st: 12 - Ann Lee, 2nd: "
                         "7 - Bo Hart? [question] [icon]",
             "Hoofline|The placings of class 15 in ring 1 were changed at " + TrailClock::shown(4) +
                 " (station booth-2) after Undo Last Change was asked. Nothing was "
                 "put back. Press Undo Last Change again to see what it would put "
                 "back now."}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:->12:save", "2:->7:save", "1:12>9:save", "2:7>-:save"}));

    // Asked again, it offers to take back the other window's save.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle +
                         "|Put back 1st: 12 - Ann Lee, 2nd: 7 - Bo Hart in place of 1st: 9 - Nia "
                         "Nine, 2nd: none? [question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7"}));
}

// Looking is not changing: a save that changes no place after a check writes nothing, keeps
// the class checked and puts no printed sheet out of date.
void TestBoothTrail::unchangedSaveAfterCheckChangesNothing() {
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7", "", "9"});
    at.minute = 7;
    QCOMPARE(int(ClassPlacings::checkCard({.meet = 2, .ring = 1, .classNumber = 15},
                                          {"12", "7", "", "9"})
                     .done),
             int(ClassPlacings::CheckDone::Checked));
    // Notes a printed team standings sheet of meet 2 as made at the present end of the trail,
    // after the save and the check. Changes of places written after that point put the sheet out
    // of date.
    QVERIFY(SheetsMade::note(SheetsMade::Sheet::TeamStandings, 2,
                             SheetsMade::trailPosition().changeNumber, Report::Output::Print)
                .ok);
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    QCOMPARE(trail.size(), 3 + 8);
    // The check was made past the screen, which still shows the old state. becameActive has it
    // read the states again.
    screen->becameActive();
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));

    at.minute = 9;
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    auto* checked = Ui::get<QLabel>(form, "LblChecked");
    QVERIFY(checked && checked->isVisible());
    // The time is that of the check, minute 7, although the form is opened at minute 9.
    QCOMPARE(checked->text(), "Checked against the card at " + TrailClock::shown(7) +
                                  ". A save that changes a place will need a new check.");
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7", "4:9:5"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));
    const SheetsMade::List late = SheetsMade::outOfDate();
    QVERIFY(late.ok());
    QCOMPARE(late.sheets.size(), 0);

    // Checked again later: Show Changes has a line per check, none for the unchanged save.
    at.minute = 11;
    QCOMPARE(int(ClassPlacings::checkCard({.meet = 2, .ring = 1, .classNumber = 15},
                                          {"12", "7", "", "9"})
                     .done),
             int(ClassPlacings::CheckDone::Checked));
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QPointer<PlacingChangesWindow> window = screen->changesWindow();
    // Sixteen check rows are in the trail by now, eight for each check, and the window folds each
    // set into one line. The unchanged save at minute 9 has no line, as it wrote no row.
    QCOMPARE(changeRows(window),
             QStringList({TrailClock::listed(11) + "||||checked against the card|booth-1",
                          TrailClock::listed(7) + "||||checked against the card|booth-1",
                          TrailClock::listed(0) + "|4th|none|9 - Nia Nine|save|booth-1",
                          TrailClock::listed(0) + "|2nd|none|7 - Bo Hart|save|booth-1",
                          TrailClock::listed(0) + "|1st|none|12 - Ann Lee|save|booth-1"}));
    window->close();

    // A save that changes places writes those places alone and needs a new check.
    at.minute = 13;
    save(screen, {"12", "9", "", "7"});
    // Three rows of the save and twice eight of the checks make 19, so mid(19) leaves the new
    // save. Of its places only second and fourth changed; 12 stays first and has no row.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).mid(19),
             QStringList({"2:7>9:save", "4:9>7:save"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    QCOMPARE(SheetsMade::outOfDate().sheets.size(), 1);
    // Two changes are counted, the two places of the last save. The eight rows of the second check
    // also came after the sheet was made, but a check changes no place and so does not count.
    QCOMPARE(SheetsMade::outOfDate().sheets.first().changes, 2);
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QVERIFY(!Ui::get<QLabel>(screen->form(), "LblChecked")->isVisible());
    screen->form()->close();
    Ui::settle();
}

// The class is placed in ring 1 and ring 2 at meet 2 and in ring 1 at meet 1, the changes
// interleaved: every read of the trail keeps to its own ring and meet.
void TestBoothTrail::trailReadsKeepToTheirRingAndMeet() {
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    PlacingsScreen* screen = openScreen(fx);
    // The saves are interleaved so that the newest rows of the whole table belong to ring 2 and to
    // meet 1. A read that left out the ring or the meet would pick up one of those and show
    // another rider or another time.
    save(screen, {"12"});
    at.minute = 1;
    QVERIFY(ClassPlacings::save({.meet = 2, .ring = 2, .classNumber = 15}, {"5"}).ok);
    at.minute = 2;
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 15}, {"7"}).ok);
    at.minute = 3;
    save(screen, {"7", "12"});
    at.minute = 4;
    // The empty string leaves first place empty, so Eli Five moves from first to second. The ring
    // ends with 2:5:7, and that must still stand after the undo in ring 1.
    QVERIFY(ClassPlacings::save({.meet = 2, .ring = 2, .classNumber = 15}, {"", "5"}).ok);
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 15}, {"12"}).ok);

    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QCOMPARE(changeRows(screen->changesWindow()),
             QStringList({TrailClock::listed(3) + "|2nd|none|12 - Ann Lee|save|booth-1",
                          TrailClock::listed(3) + "|1st|12 - Ann Lee|7 - Bo Hart|save|booth-1",
                          TrailClock::listed(0) + "|1st|none|12 - Ann Lee|save|booth-1"}));
    screen->changesWindow()->close();

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle +
                         "|Put back 1st: 12 - Ann Lee, 2nd: none in place of 1st: 7 - Bo Hart, "
                         "2nd: 12 - Ann Lee? [question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8"}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"2:5:7"}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8"}));

    // Ring 2 checked last: ring 1 is not, and its form says nothing of a check.
    at.minute = 5;
    QCOMPARE(
        int(ClassPlacings::checkCard({.meet = 2, .ring = 2, .classNumber = 15}, {"", "5"}).done),
        int(ClassPlacings::CheckDone::Checked));
    // Each key has a different last action, and the newest row of the table is the check in ring
    // 2. Without the ring in the query, ring 1 would be taken for checked as well.
    for (const auto& [key, action] :
         {std::pair{ClassInRing{.meet = 2, .ring = 1, .classNumber = 15}, PlacingTrail::Undo},
          std::pair{ClassInRing{.meet = 2, .ring = 2, .classNumber = 15}, PlacingTrail::Check},
          std::pair{ClassInRing{.meet = 1, .ring = 1, .classNumber = 15}, PlacingTrail::Save}}) {
        const PlacingTrail::LastAction last = PlacingTrail::lastAction(key);
        QVERIFY(last.ok());
        QCOMPARE(last.action, action);
    }
    screen->becameActive();
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    QVERIFY(Ui::get<QLabel>(form, "LblChecked"));
    QVERIFY(!Ui::get<QLabel>(form, "LblChecked")->isVisible());

    // Saves of the other ring and meet while the form is open do not make it stale.
    at.minute = 6;
    // The form is open with the class in ring 1 at meet 2 as its basis. These two saves add rows
    // to the same table for the same class number, so the comparison must be made for the form's
    // own key and not for the end of the table.
    QVERIFY(ClassPlacings::save({.meet = 2, .ring = 2, .classNumber = 15}, {"5"}).ok);
    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 15}, {"9"}).ok);
    choose(form, {"9"});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8"}));
    QCOMPARE(BoothFixture::placings({.meet = 1, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8"}));
}

// Undo of a correction after its check, then Redo: each question says what it puts back, the
// redo goes through the trail as the change it repeats, and undo and redo walk several steps.
void TestBoothTrail::redoPutsBackWhatUndoTookBack() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    save(screen, {"7", "12"}); // the correction
    // The check between the correction and its undo is no step of its own: undo passes over it and
    // goes to the save before. It does change the question, which warns that the check will be
    // lost.
    QCOMPARE(
        int(ClassPlacings::checkCard({.meet = 2, .ring = 1, .classNumber = 15}, {"7", "12"}).done),
        int(ClassPlacings::CheckDone::Checked));
    const QString corrected = "1st: 7 - Bo Hart, 2nd: 12 - Ann Lee";
    const QString wrong = "1st: 12 - Ann Lee, 2nd: 7 - Bo Hart";

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back " + wrong + " in place of " + corrected +
                         "?\n\nThe class is checked against the card now; after this it will "
                         "need a new check. [question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));

    // Answered No, the redo writes nothing.
    const int rows = trailRows();
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Redo|Put back " + corrected + " in place of " + wrong +
                         "? [question] [icon]"));
    QCOMPARE(trailRows(), rows);

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:7:8", "2:12:7"}));
    // Written as the save it repeats; the class needs a new check.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).mid(12),
             QStringList({"1:7>12:undo", "2:12>7:undo", "1:12>7:save", "2:7>12:save"}));
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    // Show Changes tells the redo from the save it repeats.
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QStringList madeBy;
    // Fields 1 and 4 of a row are the place and the action. A check has no place, which leaves the
    // space at the start of its entry. The redo is marked in the window alone, while the trail
    // stores it as a save.
    for (const QString& row : changeRows(screen->changesWindow()))
        madeBy << row.section('|', 1, 1) + " " + row.section('|', 4, 4);
    QCOMPARE(madeBy, QStringList({"2nd save (redo)", "1st save (redo)", "2nd undo", "1st undo",
                                  " checked against the card", "2nd save", "1st save", "2nd save",
                                  "1st save"}));
    screen->changesWindow()->close();

    // Two undos, then two redos, bring the class back where it was; a third has nothing.
    const struct {
        const char* button;
        QStringList placings;
    } steps[] = {{"CmdUndo", {"1:12:8", "2:7:7"}},
                 {"CmdUndo", {}},
                 {"CmdRedo", {"1:12:8", "2:7:7"}},
                 {"CmdRedo", {"1:7:8", "2:12:7"}}};
    // The first undo takes back the redo and the second the very first save, leaving the class
    // empty. The redos then return in the opposite order, the first save before the correction,
    // and after that nothing undone is left.
    for (const auto& step : steps) {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, step.button));
        QCOMPARE(BoothFixture::plainBoxes().size(), 1);
        QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), step.placings);
    }
    const int walked = trailRows();
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|No change of class 15 in ring 1 was undone, so there is "
                         "nothing to redo."));
    QCOMPARE(trailRows(), walked);
    // Undo after a redo takes the redo back.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back " + wrong + " in place of " + corrected +
                         "? [question] [icon]"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:12:8", "2:7:7"}));
}

void TestBoothTrail::redoRefusedAfterAnotherChange_data() {
    // Says what is done after the undo and before the redo. An empty told means that the redo is
    // to go through.
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("told");
    QTest::newRow("a save") << "save"
                            << "changed at TIME (station OFFICE-1) after the last undo.";
    QTest::newRow("a check against the card")
        << "check"
        << "checked against the card at TIME (station OFFICE-1) after the last undo.";
    QTest::newRow("a save between the question and its answer")
        << "while asked"
        << "changed at TIME (station OFFICE-1) after Redo was asked. Nothing was put back. "
           "Press Redo again to see what it would put back now.";
    // The same class in ring 2 keeps a trail of its own.
    QTest::newRow("a save of the class in another ring") << "other ring"
                                                         << "";
}

// Redo puts back only the change undone last while nothing else changed since; otherwise it
// writes nothing and says what changed when.
void TestBoothTrail::redoRefusedAfterAnotherChange() {
    QFETCH(QString, after);
    QFETCH(QString, told);
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    save(screen, {"7", "12"});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    Messages::takeRecords();

    // Written as a lambda because the same write is made either before Redo is pressed or while
    // its question is up. The card 12, 7 matches what the undo put back. "save" and "while asked"
    // both end in the last branch.
    auto another = [&] {
        at.minute = 21;
        at.station = "OFFICE-1";
        if (after == "check")
            QCOMPARE(
                int(ClassPlacings::checkCard({.meet = 2, .ring = 1, .classNumber = 15}, {"12", "7"})
                        .done),
                int(ClassPlacings::CheckDone::Checked));
        else if (after == "other ring")
            QVERIFY(ClassPlacings::save({.meet = 2, .ring = 2, .classNumber = 15}, {"5"}).ok);
        else
            QVERIFY(ClassPlacings::save({.meet = 2, .ring = 1, .classNumber = 15}, {"9"}).ok);
    };
    if (after == "while asked")
        Messages::whileNextAsked(another);
    else
        another();
    QStringList placed = BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15});
    QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    // In this case the other save has not happened yet when the two lists are read. The expected
    // state is therefore written out by hand: 9 takes the place of 12 and second place is emptied.
    if (after == "while asked") {
        // As the other window's save leaves the class.
        placed = QStringList({"1:9:8"});
        trail << "1:12>9:save"
              << "2:7>-:save";
    }

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QStringList boxes = BoothFixture::plainBoxes();
    // Only here does the question come up before the refusal, since the class had not moved when
    // Redo was pressed. takeFirst removes it, so that what remains can be compared in the same way
    // for all the refused cases.
    if (after == "while asked")
        QCOMPARE(boxes.takeFirst(),
                 QString("Redo|Put back 1st: 7 - Bo Hart, 2nd: 12 - Ann Lee in place of 1st: 12 "
                         "- Ann Lee, 2nd: 7 - Bo Hart? [question] [icon]"));
    if (told.isEmpty()) {
        QCOMPARE(boxes.size(), 1); // the question, answered Yes
        QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
                 QStringList({"1:7:8", "2:12:7"}));
        return;
    }
    // A check changes no rider, yet it ends the redo as well: the operator has confirmed the class
    // as it stands, and a redo would put other placings under that check.
    const QString refused =
        after == "while asked"
            ? "Hoofline|The placings of class 15 in ring 1 were " + told
            : "Hoofline|The placings of class 15 in ring 1 were " + told +
                  " Redo puts back only the change undone last, while nothing else has changed "
                  "since. Nothing was put back.";
    QCOMPARE(boxes, QStringList(QString(refused).replace("TIME", TrailClock::shown(21))));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), placed);
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);
}

void TestBoothTrail::cardPlacesSavedInOneStep_data() {
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("placings");
    // The rows of the trail that saving the card adds, which are just the places that differ from
    // what was saved.
    QTest::addColumn<QStringList>("trail");
    // Saved: 12 first, 7 second, 9 fourth.
    QTest::newRow("two places swapped")
        << QStringList{"7", "12", "", "9"}
        << QStringList{"1st: 7 - Bo Hart in place of 12 - Ann Lee",
                       "2nd: 12 - Ann Lee in place of 7 - Bo Hart"}
        << QStringList{"1:7:8", "2:12:7", "4:9:5"} << QStringList{"1:12>7:save", "2:7>12:save"};
    QTest::newRow("a rider where none was placed, one left out")
        << QStringList{"12", "7", "3", ""}
        << QStringList{"3rd: 3 - Cy Three in place of none", "4th: none in place of 9 - Nia Nine"}
        << QStringList{"1:12:8", "2:7:7", "3:3:6"} << QStringList{"3:->3:save", "4:9>-:save"};
}

// A card that differs is saved as the placings from the check form, asking first; the class
// is then entered and needs the card typed again to be checked.
void TestBoothTrail::cardPlacesSavedInOneStep() {
    QFETCH(QStringList, card);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, placings);
    QFETCH(QStringList, trail);
    BoothFixture fx;
    seed(fx);
    fx.addRider("3", "Cy", "Three", 1);
    fx.addEntry("3", 15, 2);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7", "", "9"});
    const int saved = trailRows();
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    auto* saveCard = Ui::get<QPushButton>(form, "CmdSaveCardPlaces");
    // The button is hidden until a check has found a difference. Before that there is nothing to
    // save that the operator has seen compared.
    QVERIFY(saveCard && !saveCard->isVisible());
    checkCard(form, card);
    Messages::takeRecords();
    QVERIFY(saveCard->isVisible());
    QCOMPARE(saveCard->text(), QString("Save the Card's Places"));

    const QString question =
        "Save the Card's Places|Save the card's places as the placings of Class 15 - Cloverleaf "
        "Race in ring 1?\n\n" +
        changes.join("\n") +
        "\n\nThe class will then need a new check: the card typed once is not its own check. "
        "[question] [icon]";
    // Answered No first, to show that the question alone writes nothing and that the offer is
    // still there to be taken by the second click.
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(form, "CmdSaveCardPlaces"));
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(question));
    QCOMPARE(trailRows(), saved);

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSaveCardPlaces"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList({question, "Hoofline|The card's places are saved as the placings of "
                                    "Class 15 - Cloverleaf Race in ring 1. Type the card again to "
                                    "check them. [icon]"}));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), placings);
    // The three rows of the first save are passed over. What follows are two saves and no check
    // row: saving the card does not confirm it.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}).mid(3), trail);
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: entered"));
    // The card typed once is not its own check: the places are empty to be typed again.
    QVERIFY(form && form->isVisible());
    QVERIFY(!saveCard->isVisible());
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::text(form, QString("TxtCard_%1").arg(i)), QString());
    QCOMPARE(cardResults(form), QStringList(8, QString()));

    // Typed again, the card checks the places it saved.
    checkCard(form, card);
    Ui::settle();
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    QVERIFY(!form);
    QCOMPARE(stages(screen)[14], QString("15 - Cloverleaf Race: checked"));
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), placings);
}

// The card's places are a save like any other: refused, writing nothing, when the class moved
// since the check form opened; a number typed again takes the offer away until checked.
void TestBoothTrail::cardPlacesRefusedWhenTheClassMoved() {
    BoothFixture fx;
    seed(fx);
    TrailClock at;
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    auto* saveCard = Ui::get<QPushButton>(form, "CmdSaveCardPlaces");
    checkCard(form, {"7", "12"});
    Messages::takeRecords();
    QVERIFY(saveCard->isVisible());
    // One key typed into a place is enough to hide the button, because the card on the form is
    // then no longer the one that was compared. Emptying the place again does not bring the offer
    // back; the check that follows does.
    QTest::keyClicks(Ui::get<QLineEdit>(form, "TxtCard_2"), "9");
    QVERIFY(!saveCard->isVisible());
    QVERIFY(Ui::type(form, "TxtCard_2", ""));
    QVERIFY(Ui::click(form, "CmdCheck"));
    Messages::takeRecords();
    QVERIFY(saveCard->isVisible());

    at.minute = 21;
    at.station = "OFFICE-1";
    // First place is changed from 12 to 9 and second from 7 to 12 while the offer is on the form.
    // The card 7, 12 was compared with placings that no longer stand.
    QVERIFY(ClassPlacings::save({.meet = 2, .ring = 1, .classNumber = 15}, {"9", "12"}).ok);
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSaveCardPlaces"));
    const QStringList boxes = BoothFixture::plainBoxes();
    // The question comes first and the refusal after the Yes, because the state of the class is
    // tested when the save is made.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1], "Hoofline|The placings of class 15 in ring 1 were changed at " +
                           TrailClock::shown(21) +
                           " (station OFFICE-1) after this form was opened. Close it and open the "
                           "class again.");
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"1:9:8", "2:12:7"}));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), trail);
    QVERIFY(form->isVisible());
    // The form stays open so that the message can be followed, but the offer is withdrawn: its
    // basis is out of date and a second press could not succeed either.
    QVERIFY(!saveCard->isVisible());
    form->close();
}

// Leaving the Entry Booth for another activity and coming back finds the ring and class
// chosen, for the placings form and the check alike.
void TestBoothTrail::boothKeepsTheChosenRingAndClass() {
    BoothFixture fx;
    seed(fx);
    // The screen is opened here without openScreen, which would choose ring 1 and class 15 itself
    // and hide whether the earlier choice was kept.
    Global::ringCount = 2;
    QPointer<PlacingsScreen> screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 1));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 13));
    delete screen; // another activity was chosen
    screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    // Nothing has been chosen on the new screen, so both values come from what the old one left.
    // Ring 2 and class 14 are used because they are neither the first in their lists nor the pair
    // other tests work with.
    QCOMPARE(Ui::get<QComboBox>(screen, "CbRing")->currentText(), QString("2"));
    QCOMPARE(Ui::get<QComboBox>(screen, "CbClass")->currentText(), QString("14 - Flag Race"));
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QVERIFY(screen->form());
    QCOMPARE(screen->form()->key().ring, 2);
    QCOMPARE(screen->form()->key().classNumber, 14);
    screen->form()->close();
    Ui::settle();

    // A class chosen from the list of the ring's classes is kept too.
    Ui::get<QListWidget>(screen, "LbClassStates")->item(14)->setSelected(true);
    // The selection was made in the list of states and not in the class box. Index 14 is class 15,
    // and the key of the check form on the next screen shows whether it was kept along with ring
    // 2.
    delete screen;
    screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QVERIFY(screen->checkForm());
    QCOMPARE(screen->checkForm()->key().ring, 2);
    QCOMPARE(screen->checkForm()->key().classNumber, 15);
    screen->checkForm()->close();
    Ui::settle();
    BoothFixture::plainBoxes();
}

// Makes the QApplication that widgets need and runs the test slots. The moc file is included below
// because a class with Q_OBJECT that is declared in a .cpp has its generated code compiled along
// with it.
QTEST_MAIN(TestBoothTrail)
#include "tst_booth_trail.moc"
