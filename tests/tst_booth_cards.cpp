#include "BoothFixture.h"
#include "Ui.h"

#include "booth/CardsToCheckWindow.h"
#include "booth/CheckCardForm.h"
#include "booth/ClassPlacings.h"
#include "booth/PlacingChangesWindow.h"
#include "booth/PlacingsScreen.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>
#include <QtTest>

// The office's side of the phones' placings: Cards to Check lists the classes a phone entered
// and nobody checked yet, oldest first, and opens the blind check of each; the placings screen
// and its trail name the phone.
class TestBoothCards : public QObject {
    Q_OBJECT
private slots:
    void cardsToCheckListsPhoneClassesOldestFirst();
    void aMatchingCardChecksAndADifferingOneSaysWhoSent();
    void showChangesNamesThePhone();
};

namespace {

// 09:mm UTC on Dec 19, 2026 on the program's one clock.
struct ShowClock {
    int minute = 0;
    int hour = 9;
    ShowClock() {
        Clock::setSource([this] { return at(hour, minute); });
    }
    static QDateTime at(int h, int m) {
        return QDateTime({2026, 12, 19}, {h, m, 0}, QTimeZone::utc());
    }
    // That time as the lists show it: the station's clock.
    static QString shown(int h, int m) { return at(h, m).toLocalTime().toString("HH:mm"); }
};

// Oakwood rides in ring 1 at meets 1 and 2, Elm in ring 2 at meet 2. Ann Lee (12), Bo Hart (7)
// and Nia Nine (9) of Oakwood, Eli Five (5) and Di Elm (21) of Elm are entered in classes 3, 5,
// 7, 10, 13 and 14 at meet 2; Oakwood's riders in class 5 at meet 1 too.
void seed(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("7", "Bo", "Hart", oak);
    fx.addRider("9", "Nia", "Nine", oak);
    fx.addRider("5", "Eli", "Five", elm);
    fx.addRider("21", "Di", "Elm", elm);
    fx.assignRing(oak, 1, 2);
    fx.assignRing(oak, 1, 1);
    fx.assignRing(elm, 2, 2);
    for (int k : {3, 5, 7, 10, 13, 14})
        for (const QString rider : {"12", "7", "9", "5", "21"})
            fx.addEntry(rider, k, 2);
    for (const QString rider : {"12", "7"})
        fx.addEntry(rider, 5, 1);
}

// Time alone orders these sends: class 7 in ring 2 first, then class 5 and class 3 of ring 1.
// By ring or by class the order would differ. Around them: the same class at meet 1, a class
// checked since, one corrected at the office since, and one entered at the office only.
void sendTheDay(ShowClock& clock) {
    const int ring2 = BoothFixture::pairPhone("Ring 2 steward");
    const int ring1 = BoothFixture::pairPhone("<b>R1</b>");
    clock.hour = 8;
    QVERIFY(BoothFixture::sendFromPhone(ring1, "<b>R1</b>", {1, 1, 5}, {"12", "7"}));
    clock.hour = 9;
    clock.minute = 50;
    QVERIFY(BoothFixture::sendFromPhone(ring2, "Ring 2 steward", {2, 2, 7}, {"5", "21"}));
    clock.hour = 10;
    clock.minute = 0;
    QVERIFY(BoothFixture::sendFromPhone(ring1, "<b>R1</b>", {2, 1, 5}, {"12", "7"}));
    clock.minute = 5;
    QVERIFY(BoothFixture::sendFromPhone(ring2, "Ring 2 steward", {2, 1, 3}, {"7", "12"}));
    clock.minute = 7;
    QVERIFY(BoothFixture::sendFromPhone(ring1, "<b>R1</b>", {2, 1, 13}, {"9"}));
    QCOMPARE(ClassPlacings::checkCard({2, 1, 13}, {"9"}).done, ClassPlacings::CheckDone::Checked);
    QVERIFY(BoothFixture::sendFromPhone(ring2, "Ring 2 steward", {2, 2, 14}, {"21"}));
    clock.minute = 9;
    QVERIFY(ClassPlacings::save({2, 2, 14}, {"5"}).ok);
    QVERIFY(ClassPlacings::save({2, 1, 10}, {"12"}).ok);
}

PlacingsScreen* openScreen(BoothFixture& fx) {
    Global::ringCount = 2;
    auto* screen = fx.open<PlacingsScreen>();
    screen->setMeet(2);
    Ui::choose(Ui::get<QComboBox>(screen, "CbRing"), 0);
    return screen;
}

CardsToCheckWindow* openCards(PlacingsScreen* screen) {
    if (!Ui::click(screen, "CmdCardsToCheck"))
        return nullptr;
    return screen->cardsWindow();
}

QStringList cards(CardsToCheckWindow* window) {
    return Ui::items(Ui::get<QListWidget>(window, "LbCardsToCheck"));
}

bool chooseCard(CardsToCheckWindow* window, int row) {
    auto* list = Ui::get<QListWidget>(window, "LbCardsToCheck");
    if (!list || row >= list->count())
        return false;
    list->item(row)->setSelected(true);
    return Ui::click(window, "CmdCheckCard");
}

void typeCard(QWidget* form, const QStringList& card) {
    for (int i = 0; i < 8; ++i)
        QVERIFY(Ui::type(form, QString("TxtCard_%1").arg(i), card.value(i)));
    QVERIFY(Ui::click(form, "CmdCheck"));
}

QString newestAction(const ClassInRing& key) {
    const PlacingTrail::LastAction last = PlacingTrail::lastAction(key);
    return last.ok() ? last.action : QString("<unread>");
}

} // namespace

void TestBoothCards::cardsToCheckListsPhoneClassesOldestFirst() {
    BoothFixture fx;
    seed(fx);
    ShowClock clock;
    sendTheDay(clock);
    PlacingsScreen* screen = openScreen(fx);
    QPointer<CardsToCheckWindow> window = openCards(screen);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Cards to Check"));
    QCOMPARE(cards(window),
             (QStringList{"Class 7 - Hunt Seat Equitation, ring 2: sent from the phone Ring 2 "
                          "steward at " +
                              ShowClock::shown(9, 50),
                          "Class 5 - Saddle Seat Pattern, ring 1: sent from the phone <b>R1</b> "
                          "at " +
                              ShowClock::shown(10, 0),
                          "Class 3 - Hunt Seat Fitting and Showing, ring 1: sent from the phone "
                          "Ring 2 steward at " +
                              ShowClock::shown(10, 5)}));
    // The card is typed blind: the list never shows the places.
    for (const QString& line : cards(window))
        for (const char* rider : {"Ann", "Lee", "Hart", "Eli", "Five", "Di Elm", "Nia"})
            QVERIFY2(!line.contains(rider), qPrintable(line));
    QVERIFY(!Ui::get<QLabel>(window, "LblNoCards")->isVisible());
    // The oldest card stands chosen, so Check Against Card works at once.
    auto* list = Ui::get<QListWidget>(window, "LbCardsToCheck");
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    QVERIFY(Ui::get<QPushButton>(window, "CmdCheckCard")->isEnabled());
    // Another card chosen stays chosen when the list is read again.
    list->item(2)->setSelected(true);
    window->refresh();
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(2)});
    const QString keep = qEnvironmentVariable("HOOFLINE_SCREENSHOTS");
    if (!keep.isEmpty()) {
        QVERIFY(window->grab().save(QDir(keep).filePath("cards-to-check.png")));
        QVERIFY(screen->grab().save(QDir(keep).filePath("placings-screen.png")));
    }
    // The class states name the phone while its places stand unchecked.
    const QStringList states = Ui::items(Ui::get<QListWidget>(screen, "LbClassStates"));
    QCOMPARE(states[2], QString("3 - Hunt Seat Fitting and Showing: entered by phone Ring 2 "
                                "steward"));
    QCOMPARE(states[4], QString("5 - Saddle Seat Pattern: entered by phone <b>R1</b>"));
    QCOMPARE(states[9], QString("10 - Western Equitation: entered"));
    QCOMPARE(states[12], QString("13 - Trail: checked"));
    // A line wider than the list (a long phone name) can be read whole where it is cut.
    for (const QListWidgetItem* item :
         Ui::get<QListWidget>(screen, "LbClassStates")->findItems("*", Qt::MatchWildcard))
        QCOMPARE(item->toolTip(), item->text());

    // Another meet has its own cards.
    screen->setMeet(1);
    QCOMPARE(cards(window),
             QStringList{"Class 5 - Saddle Seat Pattern, ring 1: sent from the phone <b>R1</b> "
                         "at " +
                         ShowClock::shown(8, 0)});
    screen->setMeet(3);
    QVERIFY(cards(window).isEmpty());
    QVERIFY(Ui::get<QLabel>(window, "LblNoCards")->isVisible());
    QVERIFY(!Ui::get<QPushButton>(window, "CmdCheckCard")->isEnabled());
    window->close();
}

void TestBoothCards::aMatchingCardChecksAndADifferingOneSaysWhoSent() {
    BoothFixture fx;
    seed(fx);
    ShowClock clock;
    sendTheDay(clock);
    PlacingsScreen* screen = openScreen(fx);
    QPointer<CardsToCheckWindow> window = openCards(screen);
    QVERIFY(window);

    // The oldest card opens the blind check of its own class and ring.
    QVERIFY(chooseCard(window, 0));
    QPointer<CheckCardForm> form = screen->checkForm();
    QVERIFY(form);
    QCOMPARE(form->key(), (ClassInRing{2, 2, 7}));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Ui::text(form, QString("TxtCard_%1").arg(i)), QString());
    typeCard(form, {"5", "21"});
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList{"Hoofline|The placings of Class 7 - Hunt Seat Equitation in ring 2 match "
                         "the card: they are checked. [icon]"});
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(newestAction({2, 2, 7}), PlacingTrail::Check);
    QCOMPARE(cards(window).size(), 2);
    QVERIFY(cards(window).first().startsWith("Class 5 - Saddle Seat Pattern, ring 1"));

    // A card differing at its eighth place checks nothing and says who sent the saved places.
    QVERIFY(chooseCard(window, 0));
    form = screen->checkForm();
    QVERIFY(form);
    QCOMPARE(form->key(), (ClassInRing{2, 1, 5}));
    typeCard(form, {"12", "7", "", "", "", "", "", "9"});
    QCOMPARE(BoothFixture::plainBoxes(),
             QStringList{"Hoofline|The card differs from the saved placings at 1 place; nothing "
                         "was marked checked. Correct the placings, or type the card again."});
    QCOMPARE(Ui::get<QLabel>(form, "LblCardResult_7")->text(),
             QString("Saved: none; typed: 9 - Nia Nine"));
    auto* savedBy = Ui::get<QLabel>(form, "LblSavedBy");
    QVERIFY(savedBy && savedBy->isVisible());
    QCOMPARE(savedBy->text(), "The saved places were sent from the phone <b>R1</b> at " +
                                  ShowClock::shown(10, 0) + ".");
    QCOMPARE(savedBy->textFormat(), Qt::PlainText);
    QCOMPARE(newestAction({2, 1, 5}), PlacingTrail::Save);
    QCOMPARE(BoothFixture::placings({2, 1, 5}), (QStringList{"1:12:8", "2:7:7"}));
    form->close();
    Ui::settle();
    QCOMPARE(cards(window).size(), 2);
    window->close();
}

void TestBoothCards::showChangesNamesThePhone() {
    BoothFixture fx;
    seed(fx);
    ShowClock clock;
    sendTheDay(clock);
    PlacingsScreen* screen = openScreen(fx);
    Ui::choose(Ui::get<QComboBox>(screen, "CbClass"), 4);
    QVERIFY(Ui::click(screen, "CmdShowChanges"));
    PlacingChangesWindow* changes = screen->changesWindow();
    QVERIFY(changes);
    auto* list = Ui::get<QTreeWidget>(changes, "LstChanges");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 1; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join("|");
    }
    QCOMPARE(rows, (QStringList{"2nd|none|7 - Bo Hart|sent from the phone|phone: <b>R1</b>",
                                "1st|none|12 - Ann Lee|sent from the phone|phone: <b>R1</b>"}));
    changes->close();
}

QTEST_MAIN(TestBoothCards)
#include "tst_booth_cards.moc"
