/*
 * Drives the team list screen and its add/edit form through their widgets, then compares what the
 * user sees with the rows in the database. A test builds its own RosterFixture, adds rows, opens
 * the screen and clicks buttons by object name. Answers to yes/no questions are queued before the
 * click that asks them, and the boxes shown are read back afterwards. While the form is open the
 * host window is disabled, and Ui::settle() runs before a test checks that the form has gone and
 * the host is enabled again.
 */
#include "RosterFixture.h"

#include "roster/TeamForm.h"
#include "roster/TeamsScreen.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace {
// Expected boxes are written as title, a bar, then text, the form in which Ui::boxes() returns
// them. The comparison is exact, so a change of wording in the screen or form must be repeated
// here.
const QString Confirm = "Confirm Cancel|This will save all the changes made to this form. Are you "
                        "sure you want to continue?";
const QString CancelAsk = "Confirm Cancel|Cancelling will result in a loss of all changes. Are "
                          "you sure you want to continue?";

QListWidget* teamList(TeamsScreen* screen) {
    return Ui::get<QListWidget>(screen, "LbTeam");
}
} // namespace

// QtTest runs the private slots as tests, so a new test must be declared here to run. A slot whose
// name ends in _data is not a test itself: it supplies the rows for the slot of the same name
// without the suffix.
class TestRosterTeams : public QObject {
    Q_OBJECT
private slots:
    void emptyListRefusesEditAndDelete();
    void listsTeamsByNameWithDivision();
    void addOpensModalFormAndGivesControlBack();
    void submitChecks_data();
    void submitChecks();
    void renameResortsAndReselects();
    void unknownDivisionIsNotChosen();
    void teamWithRidersIsNotDeleted();
    void deletingTeamDeletesItsCoaches();
    void answeringNoKeepsTeamSelected();
    void failedDeleteKeepsTeamAndCoaches();
    void failedSaveKeepsFormOpen();
    void everyWayOfClosingGivesControlBack_data();
    void everyWayOfClosingGivesControlBack();
    void namesAreStoredExactlyAndLimited();
    void boxesAreNamedByTheirLabels();
};

// Both buttons stay clickable with nothing selected and answer with an error box. No answers are
// queued because neither box is a yes/no question.
void TestRosterTeams::emptyListRefusesEditAndDelete() {
    RosterFixture fx;
    auto* screen = fx.open<TeamsScreen>();
    QCOMPARE(Ui::items(teamList(screen)), QStringList());
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
    QCOMPARE(Ui::boxes(), QStringList({"Edit Error|You must select a team before you can edit it",
                                       "Delete Error|You must select a team to Delete"}));
    QVERIFY(!screen->teamForm());
}

// The teams are added out of name order, so the expected list can only come from sorting. Oakwood
// is added first and has code 1 but sits in row 2, which shows that selectedTeamCode() returns the
// database code and not the row.
void TestRosterTeams::listsTeamsByNameWithDivision() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    fx.addTeam("Birch Hill", "D");
    fx.addTeam("Apple Farm", "A");
    auto* screen = fx.open<TeamsScreen>();
    QCOMPARE(Ui::items(teamList(screen)),
             QStringList({"Apple Farm (A)", "Birch Hill (D)", "Oakwood (B)"}));
    // With no row selected the code is -1.
    QCOMPARE(screen->selectedTeamCode(), -1);
    QVERIFY(Ui::choose(teamList(screen), "Oakwood (B)"));
    QCOMPARE(screen->selectedTeamCode(), 1);
    // Activation re-reads the list and keeps the selected team.
    fx.addTeam("Aardvark", "C");
    screen->becameActive();
    // Aardvark sorts to the front and pushes Oakwood from row 2 to row 3, so the selection has to
    // be restored by team and not by row number.
    QCOMPARE(Ui::items(teamList(screen)).first(), QString("Aardvark (C)"));
    QCOMPARE(Ui::selected(teamList(screen)), QStringList({"Oakwood (B)"}));
}

void TestRosterTeams::addOpensModalFormAndGivesControlBack() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<TeamsScreen>();
    // A team is selected first so that the later check for -1 proves that Add clears the
    // selection.
    QVERIFY(Ui::choose(teamList(screen), 0));
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    TeamForm* form = screen->teamForm();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Team Form"));
    QCOMPARE(form->windowModality(), Qt::ApplicationModal);
    QVERIFY(!fx.host()->isEnabled());
    QCOMPARE(screen->selectedTeamCode(), -1);
    QCOMPARE(Ui::text(form, "TxtTeam"), QString());
    auto* division = Ui::get<QComboBox>(form, "CbDivision");
    QCOMPARE(Ui::items(division), QStringList({"A", "B", "C", "D"}));
    // No division is preselected for a new team; the user has to pick one.
    QCOMPARE(division->currentIndex(), -1);

    QVERIFY(Ui::type(form, "TxtTeam", "Maple Ridge"));
    QVERIFY(Ui::choose(division, "C"));
    // The question is asked and answered during the click, so the answer has to be in the queue
    // beforehand.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    QCOMPARE(fx.column("SELECT TeamName || '/' || Division FROM TblTeam ORDER BY TeamCode"),
             QStringList({"Oakwood/B", "Maple Ridge/C"}));

    Ui::settle();
    QVERIFY(!screen->teamForm());
    QVERIFY(fx.host()->isEnabled());
    QCOMPARE(Ui::items(teamList(screen)), QStringList({"Maple Ridge (C)", "Oakwood (B)"}));
    // The focus lands on the list without selecting its first row.
    QCOMPARE(fx.host()->focusWidget(), teamList(screen));
    QCOMPARE(Ui::selected(teamList(screen)), QStringList());
    // Edit is clicked as a second proof that nothing is selected: the screen itself must refuse,
    // not just the list look empty.
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    QCOMPARE(Ui::boxes(),
             QStringList({"Edit Error|You must select a team before you can edit it"}));
}

// The shown column lists the boxes in order, starting with the question, because the form asks
// before it checks the fields. The written column says whether a row is added.
void TestRosterTeams::submitChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("division");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("written");
    // Name and division are both missing, yet only the question appears: answering No ends the
    // submit before either check.
    QTest::newRow("No skips the checks") << ""
                                         << "" << false << QStringList({Confirm}) << false;
    QTest::newRow("empty name") << ""
                                << "A" << true
                                << QStringList({Confirm,
                                                "Submit Error|The Team Name box must be filled in"})
                                << false;
    QTest::newRow("no division")
        << "Oakwood"
        << "" << true
        << QStringList({Confirm, "Submit Error|You must select a division for this team"}) << false;
    // The name check refuses only an empty string and does not trim, so three blanks pass and are
    // stored as three blanks.
    QTest::newRow("name of blanks") << "   "
                                    << "D" << true << QStringList({Confirm}) << true;
}

void TestRosterTeams::submitChecks() {
    QFETCH(QString, name);
    QFETCH(QString, division);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, written);
    RosterFixture fx;
    fx.addTeam("Oakwood", "B"); // a second team of the same name is allowed
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    // QPointer turns null when the form is deleted, so the test can ask at the end whether the
    // form still exists without touching a dangling pointer.
    QPointer<TeamForm> form = screen->teamForm();
    QVERIFY(Ui::type(form, "TxtTeam", name));
    // An empty division means the combo box is left untouched, with nothing chosen.
    if (!division.isEmpty())
        QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbDivision"), division));
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    const QList<Messages::Record> records = Messages::records(); // before boxes() takes them
    QCOMPARE(Ui::boxes(), shown);
    // Boxes that are not yes/no questions must carry no icon.
    for (const Messages::Record& r : records)
        QVERIFY2(r.yesNo || r.icon == Messages::Icon::None, qPrintable(r.text));
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), written ? 2 : 1);
    // Oakwood from the setup has code 1, so a newly written team gets code 2.
    if (written)
        QCOMPARE(fx.column("SELECT TeamName FROM TblTeam WHERE TeamCode = 2"), QStringList({name}));
    Ui::settle();
    // The form survives exactly when nothing was written, and the host window is enabled exactly
    // when the form has gone.
    QCOMPARE(bool(form), !written);
    QCOMPARE(fx.host()->isEnabled(), written);
}

// Renaming Cedar moves it from row 2 to row 0. The selection must follow the team's code to the
// new row, since keeping row 2 would select Beech.
void TestRosterTeams::renameResortsAndReselects() {
    RosterFixture fx;
    fx.addTeam("Alder", "A");
    fx.addTeam("Beech", "B");
    const int cedar = fx.addTeam("Cedar", "C");
    auto* screen = fx.open<TeamsScreen>();
    // Choosing Alder and then Cedar checks that the later choice replaces the earlier one before
    // Edit reads it.
    QVERIFY(Ui::choose(teamList(screen), "Alder (A)"));
    QVERIFY(Ui::choose(teamList(screen), "Cedar (C)"));
    QCOMPARE(screen->selectedTeamCode(), cedar);
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    TeamForm* form = screen->teamForm();
    QVERIFY(form && form->isEditMode());
    QCOMPARE(Ui::text(form, "TxtTeam"), QString("Cedar"));
    QCOMPARE(Ui::get<QComboBox>(form, "CbDivision")->currentText(), QString("C"));
    QVERIFY(Ui::type(form, "TxtTeam", "Aaron's Cedar"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbDivision"), "D"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    Ui::settle();
    QCOMPARE(Ui::items(teamList(screen)),
             QStringList({"Aaron's Cedar (D)", "Alder (A)", "Beech (B)"}));
    QCOMPARE(Ui::selected(teamList(screen)), QStringList({"Aaron's Cedar (D)"}));
    QCOMPARE(screen->selectedTeamCode(), cedar);
    // Still three teams: an edit updates the existing row and does not insert another.
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 3);
}

// Division X is not among the form's choices A to D. The list still shows it, but the form opens
// with index -1, so submitting without a new choice is refused and the stored X stays.
void TestRosterTeams::unknownDivisionIsNotChosen() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "X");
    auto* screen = fx.open<TeamsScreen>();
    QCOMPARE(Ui::items(teamList(screen)), QStringList({"Oakwood (X)"}));
    QVERIFY(Ui::choose(teamList(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    TeamForm* form = screen->teamForm();
    QCOMPARE(Ui::get<QComboBox>(form, "CbDivision")->currentIndex(), -1);
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(Ui::boxes(),
             QStringList({Confirm, "Submit Error|You must select a division for this team"}));
    QCOMPARE(fx.column("SELECT Division FROM TblTeam"), QStringList({"X"}));
}

void TestRosterTeams::teamWithRidersIsNotDeleted() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(teamList(screen), 0));
    // The Yes is queued although no question is expected. If the riders check did not come before
    // the question, the question would show up in the boxes and the delete would be confirmed.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
    QCOMPARE(Ui::boxes(), QStringList({"Delete Error|You cannot delete a team that currently has "
                                       "riders belonging to it"}));
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 1);
    QCOMPARE(Ui::selected(teamList(screen)), QStringList({"Oakwood (B)"}));
}

// Elm and its coach are there to show that the delete is limited to the selected team's code; Berg
// must remain when Smith and Ames go.
void TestRosterTeams::deletingTeamDeletesItsCoaches() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Al", "Ames", "Assistant Coach");
    fx.addCoach(elm, "Bo", "Berg", "Head Coach");
    fx.exec("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (1, 1, ?)", {oak});
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(teamList(screen), "Oakwood (B)"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
    QCOMPARE(Ui::boxes(),
             QStringList({"Confirm Cancel|You are about to delete the selected team and coaches "
                          "assigned to it. This action cannot be undone. Are you sure you want "
                          "to continue?"}));
    QCOMPARE(fx.column("SELECT TeamName FROM TblTeam"), QStringList({"Elm"}));
    QCOMPARE(fx.column("SELECT LastName FROM TblCoach"), QStringList({"Berg"}));
    // The ring entry is not removed with the team and keeps the deleted team's code.
    QCOMPARE(fx.count("SELECT count(*) FROM TblRing WHERE TeamCode = ?", {oak}), 1);
    QCOMPARE(Ui::items(teamList(screen)), QStringList({"Elm (A)"}));
    QCOMPARE(screen->selectedTeamCode(), -1);
    QCOMPARE(Ui::selected(teamList(screen)), QStringList());
}

void TestRosterTeams::answeringNoKeepsTeamSelected() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    fx.addTeam("Elm", "A");
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(teamList(screen), "Oakwood (B)"));
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
    QCOMPARE(Ui::boxes().size(), 1);
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 2);
    QCOMPARE(Ui::selected(teamList(screen)), QStringList({"Oakwood (B)"}));
    // Opening the form with Oakwood's name shows that the kept selection still works for the next
    // action, not only that the row looks selected.
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    QCOMPARE(Ui::text(screen->teamForm(), "TxtTeam"), QString("Oakwood"));
}

void TestRosterTeams::failedDeleteKeepsTeamAndCoaches() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    // The coaches' deletion fails after the team's has run: both must stay.
    fx.refuse("DELETE", "TblCoach");
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(teamList(screen), 0));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
    const auto shown = Messages::takeRecords();
    // The first record is the question and the second the error. A team count of 1 below then
    // means the team's own delete was undone along with the failed one.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    QVERIFY(shown[1].text.contains("disk full"));
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 1);
    QCOMPARE(fx.count("SELECT count(*) FROM TblCoach"), 1);
    QCOMPARE(Ui::items(teamList(screen)), QStringList({"Oakwood (B)"}));
}

void TestRosterTeams::failedSaveKeepsFormOpen() {
    RosterFixture fx;
    fx.refuse("INSERT", "TblTeam");
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    QPointer<TeamForm> form = screen->teamForm();
    QVERIFY(Ui::type(form, "TxtTeam", "Oakwood"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbDivision"), "B"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    const auto shown = Messages::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    // Pending events run first, so a form that was about to close would be gone before the next
    // check.
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(Ui::text(form, "TxtTeam"), QString("Oakwood"));
    QVERIFY(!fx.host()->isEnabled());
}

// Cancel asks for confirmation, while the window's close box discards the changes without a
// question, hence the empty list.
void TestRosterTeams::everyWayOfClosingGivesControlBack_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Cancel, Yes") << "cancel" << QStringList({CancelAsk});
    QTest::newRow("close box") << "close" << QStringList();
}

// First Cancel is answered No, then the form is closed in the way the row names. Both ways must
// drop the typed name, refresh the list and return enabled state, focus and selection to the
// screen.
void TestRosterTeams::everyWayOfClosingGivesControlBack() {
    QFETCH(QString, how);
    QFETCH(QStringList, shown);
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(teamList(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEditTeam"));
    QPointer<TeamForm> form = screen->teamForm();
    QVERIFY(Ui::type(form, "TxtTeam", "Changed"));

    // Cancel answered No keeps the form and the typing.
    Messages::queueAnswers({false});
    QVERIFY(Ui::click(form, "CmdCancel"));
    // Reading the boxes also empties the record, so the later comparison sees only those from the
    // second attempt.
    QCOMPARE(Ui::boxes(), QStringList({CancelAsk}));
    QVERIFY(form->isVisible());

    fx.addTeam("Elm", "A"); // shows once the list is refreshed
    if (how == "cancel") {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdCancel"));
    } else {
        form->close();
    }
    QCOMPARE(Ui::boxes(), shown);
    Ui::settle();
    QVERIFY(!form);
    QVERIFY(fx.host()->isEnabled());
    QCOMPARE(fx.column("SELECT TeamName FROM TblTeam ORDER BY TeamCode"),
             QStringList({"Oakwood", "Elm"}));
    QCOMPARE(Ui::items(teamList(screen)), QStringList({"Elm (A)", "Oakwood (B)"}));
    // Elm now takes row 0 and Oakwood moves to row 1, still selected. Leaving an edit keeps the
    // selection, unlike adding a team, which clears it.
    QCOMPARE(Ui::selected(teamList(screen)), QStringList({"Oakwood (B)"}));
    QCOMPARE(fx.host()->focusWidget(), teamList(screen));
}

void TestRosterTeams::namesAreStoredExactlyAndLimited() {
    RosterFixture fx;
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    TeamForm* form = screen->teamForm();
    QCOMPARE(Ui::get<QLineEdit>(form, "TxtTeam")->maxLength(), 50);
    // Quotes, percent sign and underscore have meaning in SQL text or LIKE patterns, and the
    // umlaut is outside ASCII; they must come back unchanged. At 29 characters the name fits the
    // limit of 50, so setText() does not cut it.
    const QString name = "O'Brien's 100% _Ränch_ \"West\"";
    Ui::get<QLineEdit>(form, "TxtTeam")->setText(name);
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbDivision"), "A"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(fx.column("SELECT TeamName FROM TblTeam"), QStringList({name}));
    Ui::settle();
    QCOMPARE(Ui::items(teamList(screen)), QStringList({name + " (A)"}));
}

void TestRosterTeams::boxesAreNamedByTheirLabels() {
    RosterFixture fx;
    auto* screen = fx.open<TeamsScreen>();
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Team Management"));
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    TeamForm* form = screen->teamForm();
    QCOMPARE(Ui::get<QLabel>(form, "LblTitle")->text(), QString("Team Form"));
    // A label's buddy is the input it belongs to. Qt's accessibility support can name the input
    // after that label, so the link matters as well as the label's text.
    QCOMPARE(Ui::get<QLabel>(form, "LblTeamName")->buddy(), Ui::get<QWidget>(form, "TxtTeam"));
    QCOMPARE(Ui::get<QLabel>(form, "LblDivision")->buddy(), Ui::get<QWidget>(form, "CbDivision"));
    QCOMPARE(Ui::get<QLabel>(form, "LblTeamName")->text(), QString("Team Name"));
    QCOMPARE(Ui::get<QLabel>(form, "LblDivision")->text(), QString("Division"));
}

// QTEST_MAIN supplies main() and the application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRosterTeams)
#include "tst_roster_teams.moc"
