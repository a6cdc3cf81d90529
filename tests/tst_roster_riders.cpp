/*
 * Tests the riders' screen and its form from the search box to the stored rows: searching, adding,
 * editing, renumbering and deleting. A test stores its data through RosterFixture, opens the
 * screen, works it with Ui by object name, queues the answer to a coming question in Messages, and
 * then compares boxes, list and tables. Answers must be queued before the click that asks.
 * riderRow and seasonRows turn table rows into short strings, so that one comparison shows both
 * what changed and what stayed. After a save, Ui::settle() lets the form close, so the tests check
 * after it whether the form is gone or still open.
 */
#include "RosterFixture.h"
#include "TestFixture.h"

#include "data/Db.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
#include "roster/TeamsScreen.h"
#include "ui/LongList.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

namespace {
// Expected boxes are written as title, bar and text, the form in which Ui::boxes() returns them.
const QString Confirm = "Confirm Cancel|This will save all the changes made to this form. Are you "
                        "sure you want to continue?";
const QString Missing = "Hoofline|The rider cannot be saved due to missing information. Make sure "
                        "you have filled in the riders 'first name', 'last name', 'team', and "
                        "'rider number' and try again.";
const QString NoTeam = "Hoofline|A team must be selected in the Team box";

// The index follows the form's boxes: 0 rider number, 1 first name, 2 last name, 3 address, 4
// city, 5 zip. The lists passed to fill() use the same order.
QString box(int i) {
    return QString("RiderListBoxArray_%1").arg(i);
}
QListWidget* results(RidersScreen* screen) {
    return Ui::get<QListWidget>(screen, "LbResults");
}

// by is an index into the search-by list: 0 last name, 1 first name, 2 rider number, 3 team. An
// empty text is valid and lists every rider who has a team.
bool runSearch(RidersScreen* screen, int by, const QString& text) {
    if (!Ui::choose(Ui::get<QComboBox>(screen, "LbSearchBy"), by) ||
        !Ui::type(screen, "TxtSearchFor", text))
        return false;
    return Ui::click(screen, "CmdSearch");
}

// Rider numbers of the listed items, in list order.
QStringList listed(RidersScreen* screen) {
    QStringList out;
    for (const QString& item : Ui::items(results(screen)))
        out << item.section(" - ", 0, 0);
    return out;
}

// Fills the open rider form; an empty team leaves the team unchosen.
bool fill(RiderForm* form, const QStringList& boxes, const QString& team) {
    // Fills from the first box on and leaves the boxes beyond the list as they are, so {"14",
    // "Cy", "Day"} sets number, first and last name. Stops at the first box that cannot be typed
    // into.
    for (int i = 0; i < boxes.size(); ++i)
        if (!Ui::type(form, box(i), boxes[i]))
            return false;
    return team.isEmpty() || Ui::choose(Ui::get<QComboBox>(form, "LbTeamCode"), team);
}

QString riderRow(const QString& number) {
    const Db::Rows rows =
        TestFixture::rows("SELECT * FROM TblPerson WHERE RiderNumber = ?", {number});
    if (rows.isEmpty())
        return "<none>";
    QStringList parts;
    for (const char* f :
         {"RiderNumber", "FirstName", "LastName", "Address", "City", "Zip", "TeamCode"})
        parts << rows[0].text(f);
    return parts.join('/');
}

// Every row naming a rider in the season's tables, as "table:number".
QStringList seasonRows() {
    // UNION ALL keeps equal rows, so two entries of one rider appear twice. A null in the trail is
    // written as "-", because joining null with || would make the whole string null. The result is
    // sorted as text, and expected lists must be written in that order.
    return RosterFixture::column(
        "SELECT 'entry:' || RiderNumber FROM TblEntry "
        "UNION ALL SELECT 'pairing:' || RiderNumber || '>' || PartnerNumber FROM TblPairing "
        "UNION ALL SELECT 'placing:' || RiderNumber FROM TblPlacing "
        "UNION ALL SELECT 'trail:' || ifnull(RiderBefore, '-') || '>' || ifnull(RiderAfter, '-') "
        "FROM TblPlacingChange ORDER BY 1");
}

// A trail row of a save of class 1 in ring 1 at meet 1.
void addTrailRow(const QString& before, const QString& after) {
    // An empty argument is stored as null, meaning no rider on that side of the change; seasonRows
    // shows it as "-", so ("", "12") reads "trail:->12".
    TestFixture::exec("INSERT INTO TblPlacingChange (ChangedAt, Week, Ring, ClassNumber, Place, "
                      "RiderBefore, RiderAfter, Action, Station) VALUES ('2026-12-19T14:02:00Z', "
                      "1, 1, 1, 1, ?, ?, 'save', 'OFFICE-1')",
                      {before.isEmpty() ? QVariant() : QVariant(before),
                       after.isEmpty() ? QVariant() : QVariant(after)});
}
} // namespace

class TestRosterRiders : public QObject {
    Q_OBJECT
private slots:
    void loadsWithLastNameAndNothingSelected();
    void search_data();
    void search();
    void emptySearchListsEveryRiderAndANewOneAtOnce();
    void listScrollsAsFarAsItsWidestRider_data();
    void listScrollsAsFarAsItsWidestRider();
    void addRiderLeavesWindowsUsable();
    void saveMessagesInOrder_data();
    void saveMessagesInOrder();
    void duplicateNumberLeavesBothRiders_data();
    void duplicateNumberLeavesBothRiders();
    void editFillsFormAndSavesInPlace();
    void renumberingCarriesTheSeason();
    void renumberingRefusesAMerge_data();
    void renumberingRefusesAMerge();
    void failedRenumberingChangesNothing_data();
    void failedRenumberingChangesNothing();
    void failedWritesAreTold_data();
    void failedWritesAreTold();
    void teamDeletedMeanwhileIsRefused_data();
    void teamDeletedMeanwhileIsRefused();
    void openFormIsInitialisedAgain();
    void deleteRider_data();
    void deleteRider();
    void boxesLimitInputAndAreLabelled();
};

void TestRosterRiders::loadsWithLastNameAndNothingSelected() {
    RosterFixture fx;
    auto* screen = fx.open<RidersScreen>();
    auto* by = Ui::get<QComboBox>(screen, "LbSearchBy");
    QCOMPARE(Ui::items(by), QStringList({"Last Name", "First Name", "Rider Number", "Team"}));
    QCOMPARE(by->currentIndex(), 0);
    QCOMPARE(Ui::items(results(screen)), QStringList());
    // With no rider in the table nothing can be selected, so both buttons must answer with their
    // message and not with a form or a question.
    QVERIFY(Ui::click(screen, "CmdEdit"));
    QVERIFY(Ui::click(screen, "CmdDelete"));
    const QList<Messages::Record> records = Messages::records(); // before boxes() takes them
    QCOMPARE(Ui::boxes(),
             QStringList({"Hoofline|You must first select the rider you want to edit.",
                          "Hoofline|You must first select the rider you want to delete."}));
    for (const Messages::Record& r : records)
        QCOMPARE(r.icon, Messages::Icon::None);
}

void TestRosterRiders::search_data() {
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The text must occur as typed, apart from case: "ee" stands in Lee, Leeds and McGee.
    QTest::newRow("two letters anywhere, any case") << 0 << "eE" << QStringList({"1", "2", "3"});
    // Percent and underscore are wildcards in an SQL LIKE. Taken as such they would match every
    // last name; taken literally each finds the one rider whose name contains it.
    QTest::newRow("percent is itself") << 0 << "%" << QStringList({"5"});
    QTest::newRow("underscore is itself") << 0 << "_" << QStringList({"6"});
    QTest::newRow("quote") << 0 << "o'b" << QStringList({"4"});
    QTest::newRow("non-ASCII folded") << 0 << "müller" << QStringList({"7"});
    QTest::newRow("non-ASCII capitals") << 0 << "MÜLL" << QStringList({"7"});
    QTest::newRow("nothing") << 0 << "zz" << QStringList();
    // Folding has to work in both directions: a plain "Diaz" finds the accented name as well, and
    // the accented capitals in the next row find the plain one.
    QTest::newRow("accents not typed") << 0 << "Diaz" << QStringList({"8", "9"});
    QTest::newRow("accents typed, none stored") << 0 << "DÍAZ" << QStringList({"8", "9"});
    QTest::newRow("umlaut not typed") << 0 << "muller" << QStringList({"7"});
    QTest::newRow("part of an accented name") << 0 << "ia" << QStringList({"8", "9"});
    QTest::newRow("first name without its accent") << 1 << "jose" << QStringList({"8"});
    QTest::newRow("team without its accent") << 3 << "zurich" << QStringList({"8", "9"});
    // Rider 11 is missing here because its team code 999 belongs to no team.
    QTest::newRow("empty: every rider with a team")
        << 0 << "" << QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "100"});
    QTest::newRow("first name") << 1 << "ann" << QStringList({"1", "3"});
    // Rider 11 contains a 1 too and is again left out for want of a team.
    QTest::newRow("rider number contains") << 2 << "1" << QStringList({"1", "10", "100"});
    // Matches Oakwood (riders 1 and 10) and Red Oaks (2 and 100), so the text may stand anywhere
    // in the team's name.
    QTest::newRow("team name") << 3 << "OAK" << QStringList({"1", "2", "10", "100"});
    QTest::newRow("team of quotes") << 3 << "\"" << QStringList({"5", "6", "7"});
}

void TestRosterRiders::search() {
    QFETCH(int, by);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int oaks = fx.addTeam("Red Oaks", "A");
    const int elm = fx.addTeam("Elm \"Ridge\"", "C");
    fx.addRider("1", "Ann", "Lee", oak);
    fx.addRider("2", "Bo", "Leeds", oaks);
    fx.addRider("3", "Joanne", "McGee", fx.addTeam("Pine", "D"));
    fx.addRider("4", "Cy", "O'Brien", fx.addTeam("Ash", "A"));
    fx.addRider("5", "Di", "Per%cent", elm);
    fx.addRider("6", "Ed", "Under_score", elm);
    fx.addRider("7", "Flo", "Müller", elm);
    fx.addRider("10", "Gus", "Ten", oak);
    fx.addRider("100", "Hal", "Hundred", oaks);
    fx.addRider("11", "Ann", "Orphan", 999); // no such team: never found
    const int zurich = fx.addTeam("Zürich", "A");
    fx.addRider("8", "José", "Díaz", zurich);
    fx.addRider("9", "Ole", "Diaz", zurich);
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, by, text));
    QStringList shown = listed(screen);
    // Both sides are sorted as text, so this test is about which riders are found and not about
    // their order on the screen.
    shown.sort();
    found.sort();
    QCOMPARE(shown, found);
    QCOMPARE(Ui::boxes(), QStringList());
}

void TestRosterRiders::emptySearchListsEveryRiderAndANewOneAtOnce() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Berg", fx.addTeam("Elm", "A"));
    // Opened with nothing typed: every rider, whatever the search-by choice.
    auto* screen = fx.open<RidersScreen>();
    // The order is by rider number: sorted by name, Berg would come before Lee.
    QCOMPARE(Ui::items(results(screen)),
             QStringList({"12 - Lee, Ann (Oakwood)", "13 - Berg, Bo (Elm)"}));
    QVERIFY(runSearch(screen, 0, "Lee"));
    QCOMPARE(listed(screen), QStringList({"12"}));
    // The search-by choice stays on Team after this, which matters for the last step of the test.
    QVERIFY(runSearch(screen, 3, ""));
    QCOMPARE(listed(screen), QStringList({"12", "13"}));

    // A rider added with nothing typed shows as soon as its form closes.
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QPointer<RiderForm> form = RiderForm::current();
    QVERIFY(fill(form, {"14", "Cy", "Day"}, "Oakwood"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    // The form closes after the save, and its closing is what makes the screen list the riders
    // again; no search is pressed here.
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(
        Ui::items(results(screen)),
        QStringList({"12 - Lee, Ann (Oakwood)", "13 - Berg, Bo (Elm)", "14 - Day, Cy (Oakwood)"}));
    // Text present again: activation re-runs that search.
    QVERIFY(Ui::type(screen, "TxtSearchFor", "e"));
    // Back to Last Name, where "e" finds Lee and Berg but not Day. Left on Team it would find Elm
    // alone, so 13 without 12.
    Ui::get<QComboBox>(screen, "LbSearchBy")->setCurrentIndex(0);
    // Called directly in place of a real activation, to show that the typed text is searched
    // without a press of the button.
    screen->becameActive();
    QCOMPARE(listed(screen), QStringList({"12", "13"}));
}

void TestRosterRiders::listScrollsAsFarAsItsWidestRider_data() {
    QTest::addColumn<QString>("widest");
    QTest::newRow("Latin, accented") << "Ångström-Wäwwaw Łukasiewicz-Ölwwwwwwwwwwwwwww";
    QTest::newRow("Greek") << "Ωμέγα Παπαδοπουλοςςςςςςςςςςςςςςςςςςςςςςςςςςςςςςςς";
    QTest::newRow("Arabic") << "عبد الرحمن الهاشمي عبد الرحمن الهاشمي عبد الرحمن";
}

// The riders' list lays its rows out as one size: the widest rider, wherever it stands, still
// sets how far the list scrolls sideways, as when each row is measured on its own.
void TestRosterRiders::listScrollsAsFarAsItsWidestRider() {
    QFETCH(QString, widest);
    // The widest rider stands in the middle, so a list that measured just its first or last row
    // would scroll too short a way.
    const QStringList texts = {"1 - Li, Al (Oakwood)",
                               "2 - " + widest + ", Bea (Cedar Hollow Riding Club of the Downs)",
                               "3 - Ng, Cy (Oakwood)"};
    // plain is the yardstick: the same texts added in the ordinary way, in a list of the same
    // size.
    QListWidget filled, plain;
    for (QListWidget* list : {&filled, &plain}) {
        // Narrow enough that the widest text cannot fit and both lists need to scroll sideways.
        list->resize(200, 150);
        list->show();
    }
    LongList::fill(&filled, texts, {"1", "2", "3"});
    plain.addItems(texts);
    // Both lay their rows out on the timer their filling started.
    QApplication::processEvents();
    QCOMPARE(Ui::items(&filled), texts);
    // The keys passed to fill() travel with the rows as Qt::UserRole data, and each has to stay
    // with its own text.
    QCOMPARE(filled.item(1)->data(Qt::UserRole).toString(), QString("2"));
    // Without a scroll range both maxima would be 0 and the comparisons below would hold for any
    // list.
    QVERIFY(plain.horizontalScrollBar()->maximum() > 0);
    QVERIFY(filled.horizontalScrollBar()->maximum() >= plain.horizontalScrollBar()->maximum());
    // Never more than a few pixels of blank beyond the widest text.
    QVERIFY(filled.horizontalScrollBar()->maximum() <= plain.horizontalScrollBar()->maximum() + 4);
    // Laying rows out as one size must not change their height either, whatever the script of the
    // name.
    for (int row = 0; row < texts.size(); ++row)
        QCOMPARE(filled.visualItemRect(filled.item(row)).height(),
                 plain.visualItemRect(plain.item(row)).height());
}

void TestRosterRiders::addRiderLeavesWindowsUsable() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    auto* screen = fx.open<RidersScreen>();
    // The typed text stays in the box while the form is open, so the new rider Lee must appear
    // through the repeated search without another press.
    QVERIFY(runSearch(screen, 0, "lee"));
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QPointer<RiderForm> form = RiderForm::current();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Rider Edit Form"));
    QCOMPARE(Ui::get<QLabel>(form, "LblTitle")->text(), QString("Update Rider Information"));
    // The form is a window of its own, neither modal nor a child of the host, so the user can go
    // on working with the screens while it is open.
    QCOMPARE(form->windowModality(), Qt::NonModal);
    QVERIFY(!form->parentWidget());
    QVERIFY(fx.host()->isEnabled());
    auto* team = Ui::get<QComboBox>(form, "LbTeamCode");
    // Sorted by name, although Oakwood was added first, and nothing is chosen yet: the user has to
    // pick a team.
    QCOMPARE(Ui::items(team), QStringList({"Elm", "Oakwood"}));
    QCOMPARE(team->currentIndex(), -1);

    QVERIFY(fill(form, {"12", "Ann", "Lee", "1 Main St", "Dayton", "45400-1234"}, "Elm"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    QCOMPARE(riderRow("12"), QString("12/Ann/Lee/1 Main St/Dayton/45400-1234/%1").arg(elm));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(Ui::items(results(screen)), QStringList({"12 - Lee, Ann (Elm)"}));
    // Once the form is gone the focus is back on the button that opened it, and the new rider is
    // listed but not selected.
    QCOMPARE(fx.host()->focusWidget(), Ui::get<QWidget>(screen, "CmdAdd"));
    QCOMPARE(Ui::selected(results(screen)), QStringList());
}

// Each row lists all the boxes a press of Save brings, in order, together with their icons. The
// confirmation comes before any check of the input.
void TestRosterRiders::saveMessagesInOrder_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("team");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("icons");
    using I = Messages::Icon;
    // Everything is empty here, yet answering No shows no complaint: the checks run after a Yes.
    QTest::newRow("No skips the checks") << QStringList() << "" << false << QStringList({Confirm})
                                         << QList<int>{int(I::Exclamation)};
    // The team is checked before the boxes. Number and names are empty as well, but one message is
    // shown and the save stops there.
    QTest::newRow("no team: only the team message")
        << QStringList() << "" << true << QStringList({Confirm, NoTeam})
        << QList<int>{int(I::Exclamation), int(I::None)};
    // With a team chosen, each of the three required boxes is left empty in turn and must bring
    // the same message.
    QTest::newRow("team but no first name")
        << QStringList({"12", "", "Lee"}) << "Oakwood" << true << QStringList({Confirm, Missing})
        << QList<int>{int(I::Exclamation), int(I::Exclamation)};
    QTest::newRow("no number") << QStringList({"", "Ann", "Lee"}) << "Oakwood" << true
                               << QStringList({Confirm, Missing})
                               << QList<int>{int(I::Exclamation), int(I::Exclamation)};
    QTest::newRow("no last name") << QStringList({"12", "Ann", ""}) << "Oakwood" << true
                                  << QStringList({Confirm, Missing})
                                  << QList<int>{int(I::Exclamation), int(I::Exclamation)};
}

void TestRosterRiders::saveMessagesInOrder() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, team);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, icons);
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QPointer<RiderForm> form = RiderForm::current();
    QVERIFY(fill(form, boxes, team));
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(form, "CmdSave"));
    const auto records = Messages::records();
    // Icons are compared as plain ints, since the data column holds a QList<int>.
    QList<int> seen;
    for (const Messages::Record& r : records)
        seen << int(r.icon);
    QCOMPARE(Ui::boxes(), shown);
    QCOMPARE(seen, icons);
    QCOMPARE(fx.count("SELECT count(*) FROM TblPerson"), 0);
    // A close that was wrongly requested would take effect here, so the form is checked after it.
    // It must still be open with the typed text, ready for another try.
    Ui::settle();
    QVERIFY(form && form->isVisible());
    for (int i = 0; i < boxes.size(); ++i)
        QCOMPARE(Ui::text(form, box(i)), boxes[i]);
}

// The message names the rider who holds the number, followed by the team. When that team no longer
// exists just the name is given, and the duplicate must still be noticed.
void TestRosterRiders::duplicateNumberLeavesBothRiders_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("teamGone"); // the holder's team no longer exists
    QTest::addColumn<QString>("taken");
    const QString taken = "Hoofline|The current rider number already exists.";
    QTest::newRow("adding") << false << false << taken + " (Ava Lindqvist, Maple Ridge)";
    QTest::newRow("renumbering") << true << false << taken + " (Ava Lindqvist, Maple Ridge)";
    QTest::newRow("the holder's team gone") << false << true << taken + " (Ava Lindqvist)";
}

void TestRosterRiders::duplicateNumberLeavesBothRiders() {
    QFETCH(bool, editing);
    QFETCH(bool, teamGone);
    QFETCH(QString, taken);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    // Code 999 belongs to no team. In that case Maple Ridge is not created at all, as the other
    // branch of the choice is not evaluated.
    fx.addRider("12", "Ava", "Lindqvist", teamGone ? 999 : fx.addTeam("Maple Ridge", "C"));
    fx.addRider("13", "Bo", "Berg", oak);
    // An entry of rider 13, to show that a refused renumbering has not carried the season's rows
    // over to 12.
    fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '13', 1)");
    const QString ava = riderRow("12");
    const QString bo = riderRow("13");
    auto* screen = fx.open<RidersScreen>();
    // Both ways end in the form with 12 typed as the number: one tries to turn rider 13 into 12,
    // the other to add a second 12.
    if (editing) {
        QVERIFY(runSearch(screen, 2, "13"));
        QVERIFY(Ui::choose(results(screen), 0));
        QVERIFY(Ui::click(screen, "CmdEdit"));
    } else {
        QVERIFY(Ui::click(screen, "CmdAdd"));
    }
    QPointer<RiderForm> form = RiderForm::current();
    QVERIFY(fill(form, {"12", "Cy", "Cole"}, "Oakwood"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm, taken}));
    QCOMPARE(riderRow("12"), ava);
    QCOMPARE(riderRow("13"), bo);
    QCOMPARE(fx.count("SELECT count(*) FROM TblPerson"), 2);
    QCOMPARE(seasonRows(), QStringList({"entry:13"}));
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(Ui::text(form, box(1)), QString("Cy"));
}

void TestRosterRiders::editFillsFormAndSavesInPlace() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    // No column names are given, so the values follow the table's own order, in which the team
    // code and the rider number come last.
    fx.exec("INSERT INTO TblPerson VALUES ('Ann', 'Lee', '1 Main', 'Dayton', '45400', ?, '12')",
            {elm});
    auto* screen = fx.open<RidersScreen>();
    // Searching by first name matters later: the last name is changed below, and the repeated
    // search must still find the rider.
    QVERIFY(runSearch(screen, 1, "ann"));
    QCOMPARE(Ui::items(results(screen)), QStringList({"12 - Lee, Ann (Elm)"}));
    QVERIFY(Ui::choose(results(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    RiderForm* form = RiderForm::current();
    QVERIFY(form && form->isEditMode());
    const QStringList expected = {"12", "Ann", "Lee", "1 Main", "Dayton", "45400"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(Ui::text(form, box(i)), expected[i]);
    QCOMPARE(Ui::get<QComboBox>(form, "LbTeamCode")->currentText(), QString("Elm"));
    QVERIFY(Ui::type(form, box(2), "Lee-Smith"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "LbTeamCode"), "Oakwood"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    // The final 1 is the code of Oakwood, the first team added to this test's database. The number
    // was not changed, so the same row is updated.
    QCOMPARE(riderRow("12"), QString("12/Ann/Lee-Smith/1 Main/Dayton/45400/1"));
    Ui::settle();
    QCOMPARE(Ui::items(results(screen)), QStringList({"12 - Lee-Smith, Ann (Oakwood)"}));
}

// Giving rider 12 the number 21 has to change every row of the season that names 12, while the
// rows of rider 13 keep their own number.
void TestRosterRiders::renumberingCarriesTheSeason() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Berg", oak);
    fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '12', 1), "
            "(17, '12', 2), (1, '13', 1)");
    // Rider 12 appears once as the rider and once as the partner, so both columns have to follow
    // the new number.
    fx.exec("INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
            "PartnerLast) VALUES (2, '12', '13', 'Bo', 'Berg'), (2, '13', '12', 'Ann', 'Lee')");
    fx.exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
            "VALUES (1, 1, 1, 1, '12', 7.0), (1, 2, 1, 1, '13', 5.0)");
    // In the trail, rider 12 is once the one who came to a place and once the one who left it;
    // again both columns must follow.
    addTrailRow("", "12");
    addTrailRow("12", "13");
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 2, "12"));
    QVERIFY(Ui::choose(results(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    QVERIFY(Ui::type(RiderForm::current(), box(0), "21"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(RiderForm::current(), "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    QCOMPARE(riderRow("12"), QString("<none>"));
    QCOMPARE(riderRow("21"), QString("21/Ann/Lee////%1").arg(oak));
    // Pairing 12>13 becomes 21>13 and 13>12 becomes 13>21. Both entries of rider 12 are carried,
    // hence "entry:21" twice. "trail:->21" sorts before "trail:21>13" because a hyphen comes
    // before digits.
    QCOMPARE(seasonRows(),
             QStringList({"entry:13", "entry:21", "entry:21", "pairing:13>21", "pairing:21>13",
                          "placing:13", "placing:21", "trail:->21", "trail:21>13"}));
}

void TestRosterRiders::renumberingRefusesAMerge_data() {
    QTest::addColumn<QString>("left"); // what a rider 21 deleted since left behind
    QTest::addColumn<QString>("row");
    QTest::newRow("a placing") << "placing"
                               << "placing:21";
    QTest::newRow("a place the trail had it leave") << "trail before"
                                                    << "trail:21>-";
    QTest::newRow("a place the trail gave it") << "trail after"
                                               << "trail:->21";
}

// No rider has the number 21, but one row of the season still does. Carrying rider 12 over to it
// would mix two riders' results beyond telling apart, so the save has to be refused as a whole.
void TestRosterRiders::renumberingRefusesAMerge() {
    QFETCH(QString, left);
    QFETCH(QString, row);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '12', 1)");
    // One leftover at a time, so each table and column has to be looked at on its own account.
    if (left == "placing")
        fx.exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
                "VALUES (3, 1, 1, 1, '21', 7.0)");
    else if (left == "trail before")
        addTrailRow("21", "");
    else
        addTrailRow("", "21");
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 0, "Lee"));
    QVERIFY(Ui::choose(results(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    QPointer<RiderForm> form = RiderForm::current();
    QVERIFY(Ui::type(form, box(0), "21"));
    // The first name is changed too, so the comparison below shows that the refusal keeps back the
    // whole save and not just the number.
    QVERIFY(Ui::type(form, box(1), "Anne"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    const auto shown = Messages::takeRecords();
    // The first box is the confirmation, the second the refusal.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    QCOMPARE(shown[1].text, QString("The rider number 21 cannot be given to this rider: entries, "
                                    "relay partners, placings or placing changes of an earlier "
                                    "rider still carry it."));
    QCOMPARE(riderRow("12"), QString("12/Ann/Lee////%1").arg(oak));
    QCOMPARE(riderRow("21"), QString("<none>"));
    QCOMPARE(seasonRows(), QStringList({"entry:12", row}));
    Ui::settle();
    QVERIFY(form && form->isVisible());
}

// The refusal comes either part of the way through the carried tables or at the last one, when the
// other changes have already been made and must be undone.
void TestRosterRiders::failedRenumberingChangesNothing_data() {
    QTest::addColumn<QString>("refused");
    QTest::newRow("the placings") << "TblPlacing";
    QTest::newRow("the trail, written last") << "TblPlacingChange";
}

void TestRosterRiders::failedRenumberingChangesNothing() {
    QFETCH(QString, refused);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '12', 1)");
    fx.exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
            "VALUES (1, 1, 1, 1, '12', 7.0)");
    // Stored before the refusal is set up below, and with that the rider has a row in three of the
    // season's tables.
    addTrailRow("", "12");
    // A later carried table refuses: the rider, its entries, placings and trail stay as they were.
    fx.refuse("UPDATE", refused);
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 0, "Lee"));
    QVERIFY(Ui::choose(results(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    QVERIFY(Ui::type(RiderForm::current(), box(0), "21"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(RiderForm::current(), "CmdSave"));
    const auto shown = Messages::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    QVERIFY(shown[1].text.contains("disk full"));
    // All or nothing: the rider still has number 12, and so do the entry, the placing and the
    // trail row.
    QCOMPARE(riderRow("12"), QString("12/Ann/Lee////%1").arg(oak));
    QCOMPARE(seasonRows(), QStringList({"entry:12", "placing:12", "trail:->12"}));
}

void TestRosterRiders::failedWritesAreTold_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("refused"); // the statement the engine refuses
    QTest::newRow("add") << "add"
                         << "INSERT";
    QTest::newRow("edit") << "edit"
                          << "UPDATE";
    QTest::newRow("delete") << "delete"
                            << "DELETE";
}

// A refusal that is not the key is told as it is, never as a taken rider number.
void TestRosterRiders::failedWritesAreTold() {
    QFETCH(QString, action);
    QFETCH(QString, refused);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    // Set after the rider is stored, because in the "add" case the refused INSERT would otherwise
    // stop the preparation itself.
    fx.refuse(refused, "TblPerson");
    const QString ava = riderRow("12");
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 0, "Lee"));
    QVERIFY(Ui::choose(results(screen), 0));
    QPointer<RiderForm> form;
    if (action == "delete") {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, "CmdDelete"));
    } else {
        QVERIFY(Ui::click(screen, action == "add" ? "CmdAdd" : "CmdEdit"));
        form = RiderForm::current();
        // Adding uses the free number 13 and editing keeps 12, so neither save meets a taken
        // number and the refusal is the sole reason to fail.
        QVERIFY(fill(form, {action == "add" ? "13" : "12", "Bo", "Berg"}, "Oakwood"));
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdSave"));
    }
    const auto shown = Messages::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    // The reason reported by the database has to reach the user; the box's text is printed if it
    // does not.
    QVERIFY2(shown[1].text.contains("disk full"), qPrintable(shown[1].text));
    QCOMPARE(riderRow("12"), ava);
    QCOMPARE(fx.count("SELECT count(*) FROM TblPerson"), 1);
    Ui::settle();
    // A failed deletion leaves the rider selected for another try, a failed save leaves the form
    // open with what was typed.
    if (action == "delete") {
        QCOMPARE(Ui::selected(results(screen)), QStringList({"12 - Lee, Ann (Oakwood)"}));
    } else {
        QVERIFY(form && form->isVisible());
        QCOMPARE(Ui::text(form, box(1)), QString("Bo"));
    }
}

void TestRosterRiders::teamDeletedMeanwhileIsRefused_data() {
    QTest::addColumn<bool>("editing");
    QTest::newRow("adding") << false;
    QTest::newRow("editing") << true;
}

// The rider form stays open while the user goes to the team screen and deletes the team
// chosen in it: the save must not leave a rider that no list or sheet ever shows.
void TestRosterRiders::teamDeletedMeanwhileIsRefused() {
    QFETCH(bool, editing);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addTeam("Elm", "A");
    fx.addRider("12", "Ann", "Lee", oak);
    const QString ava = riderRow("12");
    auto* riders = fx.open<RidersScreen>();
    if (editing) {
        QVERIFY(runSearch(riders, 0, "Lee"));
        QVERIFY(Ui::choose(results(riders), 0));
        QVERIFY(Ui::click(riders, "CmdEdit"));
    } else {
        QVERIFY(Ui::click(riders, "CmdAdd"));
    }
    QPointer<RiderForm> form = RiderForm::current();
    // Elm is chosen in the form while it still exists; the save comes after its deletion below.
    QVERIFY(fill(form, {editing ? "12" : "13", "Bo", "Berg"}, "Elm"));
    // The form has no parent widget, so closing the screen leaves it open, and the pointer to it
    // is used again further down.
    riders->close();

    auto* teams = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(Ui::get<QListWidget>(teams, "LbTeam"), "Elm (A)"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(teams, "CmdDeleteTeam"));
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 1);
    // Drops the box of the team's deletion, so that the next comparison holds just the boxes of
    // the save.
    Messages::clear();

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm, "Hoofline|The rider cannot be saved: the chosen "
                                                "team no longer exists. Choose another team."}));
    // In the editing case rider 12 must still be on Oakwood under the old name, as nothing of the
    // refused save may be written.
    QCOMPARE(riderRow("12"), ava);
    QCOMPARE(fx.count("SELECT count(*) FROM TblPerson"), 1);
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(Ui::text(form, box(1)), QString("Bo"));
    auto* team = Ui::get<QComboBox>(form, "LbTeamCode");
    // The refusal also reloads the team list. Elm is gone and nothing is chosen in its place, so
    // the rider cannot slip into another team unnoticed.
    QCOMPARE(Ui::items(team), QStringList({"Oakwood"}));
    QCOMPARE(team->currentIndex(), -1);

    // Another team chosen, the same typing saves.
    QVERIFY(Ui::choose(team, "Oakwood"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    // The boxes were not filled again: name and number come from the first typing, and just the
    // team is new.
    QCOMPARE(riderRow(editing ? "12" : "13"),
             QString("%1/Bo/Berg////%2").arg(editing ? "12" : "13").arg(oak));
}

void TestRosterRiders::openFormIsInitialisedAgain() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Leeds", oak);
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 0, "lee"));
    QVERIFY(Ui::choose(results(screen), "12 - Lee, Ann (Oakwood)"));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    RiderForm* form = RiderForm::current();
    // The form is still open for rider 12 and unchanged, so the next Edit shows rider 13 in it
    // without a question.
    QVERIFY(Ui::choose(results(screen), "13 - Leeds, Bo (Oakwood)"));
    QVERIFY(Ui::click(screen, "CmdEdit"));
    QCOMPARE(RiderForm::current(), form);
    QCOMPARE(Ui::text(form, box(0)), QString("13"));
    // The number being edited has to change with the boxes: it decides which row a save writes.
    QCOMPARE(form->editedNumber(), QString("13"));
    fx.addTeam("Apple", "A"); // a team added meanwhile is offered
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QCOMPARE(RiderForm::current(), form);
    // Add must also leave edit mode and empty the boxes, or a save would overwrite rider 13.
    QVERIFY(!form->isEditMode());
    for (int i = 0; i < RiderForm::BoxCount; ++i)
        QCOMPARE(Ui::text(form, box(i)), QString());
    QCOMPARE(Ui::items(Ui::get<QComboBox>(form, "LbTeamCode")), QStringList({"Apple", "Oakwood"}));
    QCOMPARE(Ui::get<QComboBox>(form, "LbTeamCode")->currentIndex(), -1);
    // current() names a single form, so the visible windows are counted to rule out a second one
    // left open beside it.
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += w->isVisible() && w->objectName() == "FrmRider";
    QCOMPARE(open, 1);
}

// An entry in any of the three meets forbids the deletion, and then the question is not even
// asked: the refusal is the one box expected. Without an entry the answer decides.
void TestRosterRiders::deleteRider_data() {
    QTest::addColumn<int>("week"); // of an entry, 0 for none
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("searchAfter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("left");
    const QString ask = "Confirm Cancel|You are about to delete the selected rider. This action "
                        "cannot be undone. Are you sure you want to continue?";
    const QString entered = "Hoofline|You may not delete a rider who is entered in a class.";
    for (int week : {1, 2, 3})
        QTest::addRow("entered in meet %d", week)
            << week << true << "Lee" << QStringList({entered}) << QStringList({"12", "13"});
    QTest::newRow("No") << 0 << false << "Lee" << QStringList({ask}) << QStringList({"12", "13"});
    QTest::newRow("Yes") << 0 << true << "Lee" << QStringList({ask}) << QStringList({"13"});
    // With the text cleared the list shows all riders after the deletion, where rider 13 is the
    // one left.
    QTest::newRow("Yes with the search text cleared")
        << 0 << true << "" << QStringList({ask}) << QStringList({"13"});
}

void TestRosterRiders::deleteRider() {
    QFETCH(int, week);
    QFETCH(bool, answer);
    QFETCH(QString, searchAfter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, left);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Leeds", oak);
    // Week 0 stores no entry, so the deletion gets as far as its question.
    if (week)
        fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (4, '12', ?)",
                {week});
    // A placing, unlike an entry, does not stand in the way of a deletion, and it has to outlast
    // its rider.
    fx.exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
            "VALUES (1, 1, 1, 1, '12', 7.0)");
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(runSearch(screen, 0, "Lee"));
    QVERIFY(Ui::choose(results(screen), "12 - Lee, Ann (Oakwood)"));
    // Cleared after the search and without pressing the button, so the list still shows the old
    // result and the selection when Delete is clicked.
    if (searchAfter.isEmpty())
        Ui::get<QLineEdit>(screen, "TxtSearchFor")->clear();
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(screen, "CmdDelete"));
    QCOMPARE(Ui::boxes(), shown);
    QCOMPARE(fx.column("SELECT RiderNumber FROM TblPerson ORDER BY RiderNumber"), left);
    QCOMPARE(listed(screen), left);
    // Other tables are never touched by a deletion.
    QCOMPARE(fx.count("SELECT count(*) FROM TblPlacing"), 1);
    // Whether refused or answered with No, a rider who stays must also stay selected.
    if (left.contains("12"))
        QCOMPARE(Ui::selected(results(screen)), QStringList({"12 - Lee, Ann (Oakwood)"}));
}

void TestRosterRiders::boxesLimitInputAndAreLabelled() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<RidersScreen>();
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Rider Management"));
    QCOMPARE(Ui::get<QLabel>(screen, "LblSearchBy")->buddy(),
             Ui::get<QWidget>(screen, "LbSearchBy"));
    QCOMPARE(Ui::get<QLabel>(screen, "LblSearchFor")->buddy(),
             Ui::get<QWidget>(screen, "TxtSearchFor"));
    QVERIFY(Ui::click(screen, "CmdAdd"));
    RiderForm* form = RiderForm::current();
    const QStringList labels = {"LblRiderNumber", "LblFirst", "LblLast",
                                "LblAddress",     "LblCity",  "LblZip"};
    const QStringList captions = {"Rider's Number", "First", "Last", "Address", "City", "Zip"};
    // The longest input of each box, in the order of box(): three characters for the number, ten
    // for the zip, fifty for the others.
    const QList<int> sizes = {3, 50, 50, 50, 50, 10};
    for (int i = 0; i < RiderForm::BoxCount; ++i) {
        auto* edit = Ui::get<QLineEdit>(form, box(i));
        QVERIFY2(edit, qPrintable(box(i)));
        QCOMPARE(edit->maxLength(), sizes[i]);
        // The buddy ties a label to its box, so its shortcut would lead there and a screen reader
        // can name the box.
        QCOMPARE(Ui::get<QLabel>(form, labels[i])->buddy(), edit);
        QCOMPARE(Ui::get<QLabel>(form, labels[i])->text(), captions[i]);
    }
    QCOMPARE(Ui::get<QLabel>(form, "LblTeamCode")->buddy(), Ui::get<QWidget>(form, "LbTeamCode"));
    QCOMPARE(Ui::get<QLabel>(form, "LblRiderName")->text(), QString("Rider's Name"));
    QCOMPARE(Ui::get<QLabel>(form, "LblState")->text(), QString("State"));
    auto* state = Ui::get<QLabel>(form, "LblState");
    auto* abbreviation = Ui::get<QLabel>(form, "LblStateAbbreviation");
    // The length is checked and not the letters, so the test does not depend on which state is
    // shown.
    QCOMPARE(abbreviation->text().size(), 2);
    // Beside the city box, the abbreviation beneath its caption.
    QVERIFY(state->x() > Ui::get<QWidget>(form, box(4))->geometry().right());
    QCOMPARE(abbreviation->x(), state->x());
    QVERIFY(abbreviation->y() > state->geometry().bottom());
    // The number and the zip are each one character too long on purpose. The boxes cut "1234" to
    // "123" and "45400-12345" to "45400-1234", and that is what must be stored.
    QVERIFY(fill(form, {"1234", "Ann", "Lee", "", "", "45400-12345"}, "Oakwood"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSave"));
    // Looked up under the shortened number. Address and city are empty, hence three slashes in a
    // row after the last name.
    QCOMPARE(riderRow("123"), QString("123/Ann/Lee///45400-1234/1"));
}

QTEST_MAIN(TestRosterRiders)
#include "tst_roster_riders.moc"
