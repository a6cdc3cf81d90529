// The trail of the placings on the placings screen: undo back through the saves, the check
// against the judge's card, the state of each class, and both forms filled by keys alone.
#include "BoothFixture.h"
#include "Ui.h"

#include "booth/CheckCardForm.h"
#include "booth/PlacingChangesWindow.h"
#include "booth/PlacingsForm.h"
#include "booth/PlacingsScreen.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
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

const QString UndoTitle = "Undo Last Change";

// Oakwood rides in ring 1 at meet 2, Elm in ring 2. Ann Lee (12), Bo Hart (7) and Nia Nine (9)
// of Oakwood and Eli Five (5) of Elm are entered in the Cloverleaf Race (15) at meet 2.
void seed(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("7", "Bo", "Hart", oak);
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("5", "Eli", "Five", elm);
    fx.assignRing(oak, 1, 2);
    fx.assignRing(elm, 2, 2);
    for (const QString rider : {"12", "7", "9", "5"})
        fx.addEntry(rider, 15, 2);
    fx.addEntry("12", 14, 2);
}

PlacingsScreen* openScreen(BoothFixture& fx) {
    Global::NumRings = 2;
    auto* screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0);
    Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 14);
    return screen;
}

// Saves the placings of the Cloverleaf Race in ring 1 at meet 2 through the placings form.
void save(PlacingsScreen* screen, const QStringList& riders) {
    QVERIFY(Ui::click(screen, "CmdAddPlacings"));
    QPointer<PlacingsForm> form = screen->form();
    QVERIFY(form);
    for (int i = 0; i < 8; ++i) {
        auto* box = Ui::get<QComboBox>(form, QString("CbPlacing_%1").arg(i));
        const QString rider = riders.value(i);
        QVERIFY(Ui::choose(box, rider.isEmpty() ? 0 : box->findData(rider)));
    }
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QVERIFY(!form);
    Messages::takeRecords();
}

int trailRows() {
    return Db::read("SELECT count(*) FROM TblPlacingChange").rows.value(0).value(0).toInt();
}

QStringList states(PlacingsScreen* screen) {
    return Ui::items(Ui::get<QListWidget>(screen, "LbClassStates"));
}

// The window the key goes to, as the operator's keyboard would send it.
void press(int key, const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    QTest::keyClick(focus, Qt::Key(key), Qt::NoModifier);
    Q_UNUSED(text);
}

void typeKeys(const QString& keys) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    QTest::keyClicks(focus, keys);
}

void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types the card into the check form: a number and Enter per place, Enter alone for none.
void typeCard(const QStringList& riders) {
    for (int i = 0; i < 8; ++i) {
        typeKeys(riders.value(i));
        press(Qt::Key_Return);
    }
}

} // namespace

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
    void checkWithNothingSavedSaysSo();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void showChangesListsTheTrailNewestFirst();
    void placingsFormFilledByKeys();
};

void TestBoothTrail::undoWalksBackThroughTheSavesToNone() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "7"});
    save(screen, {"7", "12"});
    save(screen, {"7", "12", "9"});
    // Another class and ring keep their own trail.
    fx.addPlacing(15, 1, 2, 2, "5", 8.0);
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
        QCOMPARE(BoothFixture::plainBoxes(),
                 QStringList(UndoTitle + "|" + step.question + " [question] [icon]"));
        QCOMPARE(BoothFixture::placings(15, 1, 2), step.placings);
    }
    QCOMPARE(
        fx.placingChanges(15, 1, 2),
        QStringList({"1:->12:save", "2:->7:save", "1:12>7:save", "2:7>12:save", "3:->9:save",
                     "3:9>-:undo", "1:7>12:undo", "2:12>7:undo", "1:12>-:undo", "2:7>-:undo"}));
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: not placed"));

    // Back at the first save: nothing earlier to put back, and nothing is written.
    const int rows = trailRows();
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|There is no earlier state of Class 15 - Cloverleaf Race in "
                         "ring 1 to put back."));
    QCOMPARE(trailRows(), rows);
    QCOMPARE(BoothFixture::placings(15, 2, 2), QStringList({"1:5:8"}));

    // A save after undos is undone next, back to where the undos had left the class.
    save(screen, {"9"});
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back 1st: none in place of 1st: 9 - Nia Nine? "
                                     "[question] [icon]"));
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList());
}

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
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:12:8"}));
    // Undo, like the other buttons, needs its ring and class.
    Ui::get<QComboBox>(screen, "CbClass")->setCurrentIndex(-1);
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|You must provide the class you are trying to place."));
}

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
    QVERIFY(Ui::type(RiderForm::openForm(), "RiderListBoxArray_0", "21"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(RiderForm::openForm(), "CmdSave"));
    QCOMPARE(BoothFixture::plainBoxes().size(), 1);
    Ui::settle();
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:7:8", "2:21:7"}));
    QCOMPARE(fx.placingChanges(15, 1, 2),
             QStringList({"1:->21:save", "1:21>7:save", "2:->21:save"}));
    // The undo puts Ann Lee back under her new number, not a number nobody has.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList(UndoTitle + "|Put back 1st: 21 - Ann Lee, 2nd: none in place of 1st: 7 - "
                                     "Bo Hart, 2nd: 21 - Ann Lee? [question] [icon]"));
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:21:8"}));
}

void TestBoothTrail::undoRefusesANumberNoRiderHas() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    save(screen, {"12", "9"});
    save(screen, {"7", "9"});
    // Ann Lee is gone from the season since (her rows with her).
    fx.exec("DELETE FROM TblPerson WHERE RiderNumber = '12'");
    const QStringList trail = fx.placingChanges(15, 1, 2);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdUndo"));
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|Undo cannot put back 12 in 1st place: no rider has that "
                         "number now. Nothing was put back. [icon]"));
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:7:8", "2:9:7"}));
    QCOMPARE(fx.placingChanges(15, 1, 2), trail);
}

void TestBoothTrail::checkAgainstTheCard() {
    BoothFixture fx;
    seed(fx);
    PlacingsScreen* screen = openScreen(fx);
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: not placed"));
    save(screen, {"12", "7", "", "9"});
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: entered"));
    QCOMPARE(states(screen)[13], QString("14 - Flag Race: not placed"));
    const int saved = trailRows();

    // The card read wrong at places 1 and 2: shown place by place, nothing written.
    QVERIFY(Ui::click(screen, "CmdCheckCard"));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(!screen->isEnabled());
    // The saved placings are not in sight.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::text(form, QString("TxtCard_%1").arg(i)), QString());
    activate(form);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_0"));
    typeCard({"7", "12", "", "9"});
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList("Hoofline|The card differs from the saved placings at 2 places; nothing "
                         "was marked checked. Correct the placings, or type the card again."));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_0")->text(),
             QString("Saved: 12 - Ann Lee; typed: 7 - Bo Hart"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_1")->text(),
             QString("Saved: 7 - Bo Hart; typed: 12 - Ann Lee"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_3")->text(), QString());
    QCOMPARE(trailRows(), saved);
    QVERIFY(form->isVisible());

    // Typed again: the first place marked has the keyboard with its text selected.
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_0"));
    typeKeys("12");
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "TxtCard_1"));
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
    QCOMPARE(fx.placingChanges(15, 1, 2).mid(3),
             QStringList({"1:12>12:check", "2:7>7:check", "3:->-:check", "4:9>9:check",
                          "5:->-:check", "6:->-:check", "7:->-:check", "8:->-:check"}));
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: checked"));
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:12:8", "2:7:7", "4:9:5"}));

    // Saved again unchanged: entered again, with the stored places as they were on the trail.
    save(screen, {"12", "7", "", "9"});
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: entered"));
    QCOMPARE(fx.placingChanges(15, 1, 2).mid(11),
             QStringList({"1:12>12:save", "2:7>7:save", "4:9>9:save"}));
    // The state is the ring's: ring 2 has no placings of the class.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 1));
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: not placed"));
}

void TestBoothTrail::cardDifferingAtOnePlaceIsNotChecked_data() {
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("shown");
    // Saved: 12 first, 7 second, 9 eighth. Each row differs at one place only, the last among them.
    QTest::newRow("first place left out")
        << QStringList{"", "7", "", "", "", "", "", "9"} << 1 << "Saved: 12 - Ann Lee; typed: none";
    QTest::newRow("a rider where none was placed")
        << QStringList{"12", "7", "", "", "9", "", "", "9"} << 5
        << "Saved: none; typed: 9 - Nia Nine";
    QTest::newRow("eighth place left out") << QStringList{"12", "7", "", "", "", "", "", ""} << 8
                                           << "Saved: 9 - Nia Nine; typed: none";
}

void TestBoothTrail::cardDifferingAtOnePlaceIsNotChecked() {
    QFETCH(QStringList, card);
    QFETCH(int, place);
    QFETCH(QString, shown);
    BoothFixture fx;
    seed(fx);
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
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::get<QLabel>(form, QString("LblCardResult_%1").arg(i))->text(),
                 i == place - 1 ? shown : QString());
    QCOMPARE(trailRows(), saved);
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: entered"));
    form->close();
}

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
             QString("No rider has the number 99"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_1")->text(),
             QString("5 - Eli Five is not entered in this class in ring 1"));
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_2")->text(),
             QString("Saved: none; typed: 9 - Nia Nine"));
    QCOMPARE(trailRows(), saved);
    // Four characters cannot be typed into a rider number.
    QVERIFY(Ui::type(form, "TxtCard_3", "1234"));
    QCOMPARE(Ui::text(form, "TxtCard_3"), QString("123"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    BoothFixture::plainBoxes();
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: entered"));
}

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
    QTest::addColumn<QString>("told");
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
    const QStringList trail = fx.placingChanges(15, 1, 2);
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
    QVERIFY2(!boxes.isEmpty() && boxes.last().startsWith("Hoofline|" + told + "\n") &&
                 boxes.last().contains("disk full"),
             qPrintable(boxes.join("\n")));
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:7:8", "2:12:7"}));
    QCOMPARE(fx.placingChanges(15, 1, 2), trail);
    if (screen->checkForm()) {
        QVERIFY(screen->checkForm()->isVisible());
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen->checkForm(), "CmdCancel"));
        Ui::settle();
        BoothFixture::plainBoxes();
    }
    QCOMPARE(states(screen)[14], QString("15 - Cloverleaf Race: entered"));
}

void TestBoothTrail::showChangesListsTheTrailNewestFirst() {
    BoothFixture fx;
    seed(fx);
    int minute = 0;
    PlacingTrail::clock = [&minute] {
        return QDateTime({2026, 12, 18}, {22, minute, 0}, QTimeZone::utc());
    };
    PlacingTrail::station = [] { return QString("booth-1"); };
    PlacingsScreen* screen = openScreen(fx);
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    QPointer<PlacingChangesWindow> window = screen->changesWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(Ui::get<QLabel>(window, "LblNoChanges")->isVisible());
    save(screen, {"12"});
    minute = 5;
    save(screen, {"7", "12"});
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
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
    fx.addRider("1", "Al", "One", 1);
    fx.addEntry("1", 15, 2);
    fx.addPlacing(15, 3, 1, 2, "9", 6.0);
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
    press(Qt::Key_Backspace);
    typeKeys("9");
    press(Qt::Key_Delete); // the stored 9 is taken off place 3 ...
    press(Qt::Key_Return);
    typeKeys("9"); // ... and placed fourth
    for (int i = 3; i < 8; ++i)
        press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Ui::get<QWidget>(form, "CmdSubmit"));
    Messages::queueAnswers({true});
    press(Qt::Key_Return);
    Ui::settle();
    QVERIFY(!form);
    BoothFixture::plainBoxes();
    QCOMPARE(BoothFixture::placings(15, 1, 2), QStringList({"1:12:8", "2:1:7", "4:9:5"}));
}

QTEST_MAIN(TestBoothTrail)
#include "tst_booth_trail.moc"
