// A class nobody rode closed as not held on the placings screen: asked first, one trail row of
// its own, undone like a save, opened again by placings saved later, and counted as done.
#include "BoothFixture.h"
#include "Ui.h"

#include "booth/PlacingChangesWindow.h"
#include "booth/PlacingsForm.h"
#include "booth/PlacingsScreen.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "standings/ResultsStatus.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Compared letter for letter with what plainBoxes returns: title, a bar, the text, then the marks
// of a question box. The test expects it twice, once answered No and once Yes.
const QString Question = "Not Held|Close Class 15 - Cloverleaf Race in ring 1 as not held? It "
                         "then counts as done for the results; placings saved for it later open "
                         "it again. [question] [icon]";

// Oakwood rides in ring 1 at meet 2, Elm in ring 2; both have riders entered in the
// Cloverleaf Race (15) at meet 2. The same class is placed in ring 2 and at meet 1.
void seed(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("7", "Bo", "Hart", oak);
    fx.addRider("5", "Eli", "Five", elm);
    // The arguments after the team are ring, then meet, so this is ring 1 at meet 2. The codes
    // returned by addTeam tie riders and rings to their team.
    fx.assignRing(oak, 1, 2);
    fx.assignRing(elm, 2, 2);
    fx.assignRing(oak, 1, 1);
    for (const QString rider : {"12", "7", "5"})
        fx.addEntry(rider, 15, 2);
    fx.addEntry("12", 15, 1);
    // These two placings share the class number but differ in ring or meet. Closing or undoing by
    // class number alone would disturb them, which the tests would notice.
    fx.addPlacing({.meet = 2, .ring = 2, .classNumber = 15}, 1, "5", 8.0);
    fx.addPlacing({.meet = 1, .ring = 1, .classNumber = 15}, 1, "12", 8.0);
}

// The class list counts from 0 and the classes from 1, so the default index 14 selects class 15.
// The ring count is set before the screen opens, and index 0 in the ring list is ring 1.
PlacingsScreen* openScreen(BoothFixture& fx, int classIndex = 14) {
    Global::ringCount = 2;
    auto* screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0);
    Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), classIndex);
    return screen;
}

// Saves placings through the real form, the riders given from first place down. The QPointer turns
// null once the form is destroyed, which is how the end of a successful save is recognised.
void save(PlacingsScreen* screen, const QStringList& riders) {
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    QVERIFY(form);
    // All eight places are set. Past the end of the list value(i) gives an empty string, which
    // selects item 0: {"12"} puts rider 12 first and N/A in the seven others.
    for (int i = 0; i < 8; ++i) {
        auto* box = Ui::get<QComboBox>(form, QString("CbPlacing_%1").arg(i));
        const QString rider = riders.value(i);
        QVERIFY(Ui::choose(box, rider.isEmpty() ? 0 : box->findData(rider)));
    }
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    // Drops the save question, so that the caller's next plainBoxes holds just the boxes of its
    // own steps.
    Messages::takeRecords();
}

// Row 14 belongs to class 15. With a shorter list value() gives an empty string, so the comparison
// fails with a readable message instead of reading past the end.
QString stateOf(PlacingsScreen* screen) {
    return Ui::items(Ui::get<QListWidget>(screen, "LbClassStates")).value(14);
}

// Class 15 in ring 1 among the classes meet 2 still has to check.
bool leftToCheck() {
    // The status is worked out anew on each call, independent of what the screen shows, so it can
    // be compared before and after a step.
    const ResultsStatus::Status meet = ResultsStatus::ofMeet(2);
    for (const ClassInRing& c : meet.unchecked)
        if (c.ring == 1 && c.classNumber == 15)
            return true;
    return false;
}

} // namespace

class TestBoothNotHeld : public QObject {
    Q_OBJECT
private slots:
    void closedAfterAskingAndUndoneLikeAnyChange();
    void placingsSavedLaterOpenItAgain();
    void refusedWhereThereIsNothingToClose_data();
    void refusedWhereThereIsNothingToClose();
};

// Takes one class through No, Yes, undo and redo. After the steps it compares the trail, the state
// shown on the screen and the list still to check, since a change could reach one and miss
// another.
void TestBoothNotHeld::closedAfterAskingAndUndoneLikeAnyChange() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: not placed"));
    QVERIFY(leftToCheck());

    Messages::queueAnswers({false});
    QVERIFY(Ui::click(screen, "CmdNotHeld"));
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(Question));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdNotHeld"));
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(Question));
    // A trail row reads place:before>after:action, with a dash for no rider. Closing concerns no
    // single place, so it is place 0 with a dash on both sides.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"0:->-:close"}));
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: not held"));
    QVERIFY(!leftToCheck());
    // The same class in another ring and at another meet is untouched.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 2, .classNumber = 15}), QStringList());
    QCOMPARE(fx.placingChanges({.meet = 1, .ring = 1, .classNumber = 15}), QStringList());

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Undo Last Change|Take back \"Not Held\" for class 15 in ring 1? It "
                         "then counts as not yet checked again. [question] [icon]"));
    // Undo adds a row and leaves the closing row standing; the state follows from the latest of
    // them.
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"0:->-:close", "0:->-:undo"}));
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: not placed"));
    QVERIFY(leftToCheck());
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 2, .classNumber = 15}),
             QStringList({"1:5:8"}));

    // Show Changes tells both as a line each, newest first.
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QVERIFY(screen->changesWindow());
    auto* list = screen->changesWindow()->findChild<QTreeWidget*>();
    QVERIFY(list);
    // Columns 1 and 4 are joined with a bar. Nothing stands before the bar in either row, because
    // column 1 is empty for a closing and for its undo.
    QStringList shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << list->topLevelItem(i)->text(1) + "|" + list->topLevelItem(i)->text(4);
    QCOMPARE(shown, QStringList({"|not held taken back", "|closed as not held"}));
    screen->changesWindow()->close();

    // Redo closes it again, as the change it repeats.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdRedo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Redo|Close class 15 in ring 1 as not held again? It then counts as "
                         "done. [question] [icon]"));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = 15}),
             QStringList({"0:->-:close", "0:->-:undo", "0:->-:close"}));
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: not held"));
    QVERIFY(!leftToCheck());
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    // The list is looked up again, as the earlier pointer came from the window closed before the
    // redo.
    list = screen->changesWindow()->findChild<QTreeWidget*>();
    QCOMPARE(list->topLevelItem(0)->text(4), QString("closed as not held (redo)"));
}

void TestBoothNotHeld::placingsSavedLaterOpenItAgain() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdNotHeld"));
    Messages::takeRecords();
    save(screen, {"12"});
    // The saved placing ends the closing, but entered is not yet checked, so the class is back
    // among those the meet has to check.
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: entered"));
    QVERIFY(leftToCheck());
    // Undoing that save puts the closing back in force.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    Messages::takeRecords();
    QCOMPARE(BoothFixture::placings({.meet = 2, .ring = 1, .classNumber = 15}), QStringList());
    QCOMPARE(stateOf(screen), QString("15 - Cloverleaf Race: not held"));
    QVERIFY(!leftToCheck());
}

void TestBoothNotHeld::refusedWhereThereIsNothingToClose_data() {
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("closedBefore");
    QTest::addColumn<QString>("message");
    QTest::newRow("placed") << 14 << true << false
                            << "Hoofline|Class 15 - Cloverleaf Race in ring 1 has placings, so "
                               "it was held. Only a class without placings can be closed as not "
                               "held.";
    // Index 13 is class 14. The seed enters riders in class 15 alone, so nobody in ring 1 could
    // have ridden it.
    QTest::newRow("nobody entered")
        << 13 << false << false
        << "Hoofline|Nobody of the teams in ring 1 is entered in Class 14 - Flag Race, so it "
           "needs no closing.";
    QTest::newRow("already closed")
        << 14 << false << true
        << "Hoofline|Class 15 - Cloverleaf Race in ring 1 is already closed as not held.";
}

// Nothing is asked and nothing written where there is nothing to close.
void TestBoothNotHeld::refusedWhereThereIsNothingToClose() {
    QFETCH(int, classIndex);
    QFETCH(bool, placed);
    QFETCH(bool, closedBefore);
    QFETCH(QString, message);
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx, classIndex);
    if (placed)
        save(screen, {"7"});
    if (closedBefore) {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, "CmdNotHeld"));
        Messages::takeRecords();
    }
    const int classNumber = classIndex + 1;
    // Taken after the preparation, because that writes rows itself: the already closed case starts
    // with one closing row and must still have just that one after the refused click.
    const QStringList trail = fx.placingChanges({.meet = 2, .ring = 1, .classNumber = classNumber});
    QVERIFY(Ui::click(screen, "CmdNotHeld"));
    QCOMPARE(BoothFixture::plainBoxes(), QStringList(message));
    QCOMPARE(fx.placingChanges({.meet = 2, .ring = 1, .classNumber = classNumber}), trail);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// here; without it the test does not link.
QTEST_MAIN(TestBoothNotHeld)
#include "tst_booth_not_held.moc"
