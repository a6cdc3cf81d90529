/*
 * Drives the coach list screen and its entry form through their widgets, looked up by object name,
 * and checks the messages shown, the rows left in TblCoach and the state of the windows. Each test
 * starts from its own RosterFixture, seeds teams and coaches before it opens the screen, then
 * chooses, types and clicks as a user would. Answers to yes/no questions are queued before the
 * click that asks them. Messages are compared as whole "title|text" strings in the order they
 * appeared, so an extra or missing box fails a test just as a wrong wording does.
 */
#include "RosterFixture.h"
#include "TestFixture.h"

#include "data/Db.h"
#include "roster/CoachForm.h"
#include "roster/CoachesScreen.h"
#include "roster/TeamsScreen.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

namespace {
// Title and text are joined by a bar, the form in which Ui::boxes() gives them back. The
// comparison is exact, so a change of wording in the form has to be made here too.
const QString Confirm = "Confirm Cancel|This will save all the changes made to this form. Are you "
                        "sure you want to continue?";
// Other lists are matched to this one by index: the values and column names in
// addCoachLeavesWindowsUsable, the labels and captions in boxesLimitInputAndAreLabelled. A box
// added or moved here must be added or moved there as well.
const QStringList BoxNames = {"TxtFirst", "TxtLast",    "TxtAddress",   "TxtCity",
                              "TxtZip",   "TxtPrimary", "TxtSecondary", "TxtEmail"};

// The widget is looked up again at each call, so the tests depend on its object name and not on
// how the screen is laid out.
QListWidget* coachList(CoachesScreen* screen) {
    return Ui::get<QListWidget>(screen, "LbCoaches");
}
// Entries read as name and division, such as "Oakwood (B)", and tests choose them either by that
// text or by index.
QComboBox* teamChoice(CoachesScreen* screen) {
    return Ui::get<QComboBox>(screen, "CbTeam");
}
// Gives the text held by the label, not what it draws, which is why chosenTeamShowsAsTyped
// measures the label as well.
QString currentTeam(CoachesScreen* screen) {
    return Ui::get<QLabel>(screen, "LblCurrentTeam")->text();
}
} // namespace

class TestRosterCoaches : public QObject {
    Q_OBJECT
private slots:
    void nothingChosenRefusesEveryAction();
    void teamChoiceListsCoachesInOrder();
    void chosenTeamShowsAsTyped();
    void addCoachLeavesWindowsUsable();
    void submitChecks_data();
    void submitChecks();
    void editKeepsTeamAndReadsPosition_data();
    void editKeepsTeamAndReadsPosition();
    void formIsInitialisedAgainNotDoubled();
    void otherTeamClearsCoachSelection();
    void deleteCoach_data();
    void deleteCoach();
    void closingTheFormRefreshesTheList();
    void failedWritesAreTold_data();
    void failedWritesAreTold();
    void teamDeletedMeanwhileIsRefused();
    void boxesLimitInputAndAreLabelled();
};

// A team and a coach exist, so the three refusals come from nothing being selected and not from
// empty tables.
void TestRosterCoaches::nothingChosenRefusesEveryAction() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QCOMPARE(Ui::items(teamChoice(screen)), QStringList({"Oakwood (B)"}));
    // The screen must open without a preselected team: if it took the first one, Add would open
    // the form instead of refusing.
    QCOMPARE(teamChoice(screen)->currentIndex(), -1);
    QCOMPARE(Ui::items(coachList(screen)), QStringList());
    QCOMPARE(currentTeam(screen), QString());
    // No answers are queued, because each of these clicks should only tell something and ask
    // nothing. The order of the clicks is the order of the expected boxes.
    QVERIFY(Ui::click(screen, "CmdAddCoach"));
    QVERIFY(Ui::click(screen, "CmdEditCoach"));
    QVERIFY(Ui::click(screen, "CmdDeleteCoach"));
    QCOMPARE(Ui::boxes(),
             QStringList({"Hoofline|You must first select the team you want to add the coach to.",
                          "Hoofline|You must first select the coach you want to edit.",
                          "Delete Error|You must select a coach to delete"}));
    // Neither the refused Add nor the refused Edit may leave a form behind.
    QVERIFY(!CoachForm::current());
}

// Rows are inserted out of order on purpose: Oakwood before Elm, and Young before Smith and Adams.
// An expected list that matches therefore shows sorting, not insertion order.
void TestRosterCoaches::teamChoiceListsCoachesInOrder() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Al", "Young", "Assistant Coach");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    // This coach belongs to the other team and must not turn up in Oakwood's list.
    fx.addCoach(elm, "Cy", "Berg", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QCOMPARE(Ui::items(teamChoice(screen)), QStringList({"Elm (A)", "Oakwood (B)"}));
    QVERIFY(Ui::choose(teamChoice(screen), "Oakwood (B)"));
    QCOMPARE(screen->selectedTeamCode(), oak);
    QCOMPARE(currentTeam(screen), QString("Oakwood"));
    // The head coach leads although Adams comes first by last name; the assistants follow by last
    // name, Adams before Young.
    QCOMPARE(Ui::items(coachList(screen)),
             QStringList({"Smith, Jo - Head Coach", "Adams, Bea - Assistant Coach",
                          "Young, Al - Assistant Coach"}));
    // Filling the list selects nobody, and -1 is how the screen reports that.
    QCOMPARE(screen->selectedCoachCode(), -1);
}

void TestRosterCoaches::chosenTeamShowsAsTyped() {
    RosterFixture fx;
    // A name that looks like markup is still a name: its brackets show, nothing is styled.
    fx.addTeam("<b>Oak</b> & <i>Elm</i>", "B");
    auto* screen = fx.open<CoachesScreen>();
    // The entry carries the division in brackets, but the label below is expected to show the name
    // alone.
    QVERIFY(Ui::choose(teamChoice(screen), "<b>Oak</b> & <i>Elm</i> (B)"));
    auto* label = Ui::get<QLabel>(screen, "LblCurrentTeam");
    QCOMPARE(label->text(), QString("<b>Oak</b> & <i>Elm</i>"));
    // Drawn as rich text, the tags would take up no width and the label would ask for less room
    // than its raw characters need. Drawn plainly, it needs at least that much.
    QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()),
             "the name is drawn as rich text");
}

// Follows one coach from the Add button to the stored row and back to the list, and checks on the
// way that the form does not block the main window.
void TestRosterCoaches::addCoachLeavesWindowsUsable() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::click(screen, "CmdAddCoach"));
    // A QPointer turns null when the form is destroyed, which the check after the submit relies
    // on.
    QPointer<CoachForm> form = CoachForm::current();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QString("Coach Entry Form"));
    QCOMPARE(Ui::get<QLabel>(form, "LblTitle")->text(), QString("Coach Information Form"));
    // Non-modal, without a parent and with the host still enabled: the user can go on working in
    // the main window while the form is open.
    QCOMPARE(form->windowModality(), Qt::NonModal);
    QVERIFY(!form->parentWidget());
    QVERIFY(fx.host()->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());

    // Matched to BoxNames by index. The secondary number is left empty to see how an unfilled box
    // is stored.
    const QStringList values = {"Jo",   "Smith",    "1 Main St", "Dayton",
                                "4540", "555-0100", "",          "jo@example.org"};
    for (int i = 0; i < BoxNames.size(); ++i)
        QVERIFY(Ui::type(form, BoxNames[i], values[i]));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbPosition"), "Head Coach"));
    // Answers the one question the submit asks; it has to be queued before the click.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(Ui::boxes(), QStringList({Confirm}));
    const auto rows = TestFixture::rows("SELECT * FROM TblCoach");
    QCOMPARE(rows.size(), 1);
    const QStringList fields = {"FirstName", "LastName", "Address",   "City",
                                "Zip",       "Primary",  "Secondary", "Email"};
    // Qt treats a null string and an empty one as equal, so comparing texts might not tell an
    // empty Secondary from NULL. The second check requires a real, empty value.
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(rows[0].text(fields[i]), values[i]);
        QVERIFY(!rows[0].value(fields[i]).isNull());
    }
    QCOMPARE(rows[0].text("Position"), QString("Head Coach"));
    QCOMPARE(rows[0].toInt("TeamCode"), oak);
    // The pointer is checked after settling, since a closed window may leave its deletion to
    // pending events.
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(Ui::items(coachList(screen)), QStringList({"Smith, Jo - Head Coach"}));
    QCOMPARE(currentTeam(screen), QString("Oakwood"));
    // After the save the keyboard focus is on the list but no row is selected, so Edit or Delete
    // cannot act on a coach the user did not pick.
    QCOMPARE(fx.host()->focusWidget(), coachList(screen));
    QCOMPARE(Ui::selected(coachList(screen)), QStringList());
    QCOMPARE(screen->selectedCoachCode(), -1);
}

// Each row fills in what the one before lacked, which pins the order of the checks: first name,
// last name, position. With everything empty only the first name is complained about, so one error
// is told at a time. Position -1 means the box is left alone.
void TestRosterCoaches::submitChecks_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    // Everything is missing here, yet No yields no error: the question comes first and the checks
    // run only after Yes.
    QTest::newRow("No skips the checks") << ""
                                         << "" << -1 << false << QStringList({Confirm});
    QTest::newRow("no first name")
        << ""
        << "" << -1 << true
        << QStringList({Confirm, "Submit Error|The First Name box must be filled in"});
    QTest::newRow("no last name")
        << "Jo"
        << "" << 0 << true
        << QStringList({Confirm, "Submit Error|The Last Name box must be filled in"});
    // Both names are filled in, so the missing position is all that is left to refuse.
    QTest::newRow("no position")
        << "Jo"
        << "Smith" << -1 << true
        << QStringList({Confirm, "Submit Error|The Position box must have a valid entry"});
}

void TestRosterCoaches::submitChecks() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, position);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::click(screen, "CmdAddCoach"));
    QPointer<CoachForm> form = CoachForm::current();
    QVERIFY(Ui::type(form, "TxtFirst", first));
    QVERIFY(Ui::type(form, "TxtLast", last));
    // A negative position stands for a choice never made, so the box is not touched and keeps its
    // initial empty state.
    if (position >= 0)
        QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbPosition"), position));
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(Ui::boxes(), shown);
    // Whether the user said No or a check refused, nothing may be written and the form must stay
    // open for another try.
    QCOMPARE(fx.count("SELECT count(*) FROM TblCoach"), 0);
    Ui::settle();
    QVERIFY(form && form->isVisible());
}

// Only the exact text "Head Coach" is read as head coach. An unknown title and a different case
// both show as Assistant Coach.
void TestRosterCoaches::editKeepsTeamAndReadsPosition_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("head") << "Head Coach"
                          << "Head Coach";
    QTest::newRow("assistant") << "Assistant Coach"
                               << "Assistant Coach";
    QTest::newRow("unknown") << "Trainer"
                             << "Assistant Coach";
    QTest::newRow("case differs") << "head coach"
                                  << "Assistant Coach";
}

// Changes one field and checks that the rest of the row survives the round trip through the form,
// apart from a position the form could not match, which is stored as shown.
void TestRosterCoaches::editKeepsTeamAndReadsPosition() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int code = fx.addCoach(oak, "Jo", "Smith", stored);
    // addCoach is given only team, names and position, so the other columns are set here, before
    // the screen opens.
    fx.exec("UPDATE TblCoach SET Email = 'jo@example.org', Zip = '45400' WHERE CoachCode = ?",
            {code});
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::choose(coachList(screen), 0));
    // The screen reports the coach's database code, not the row in the list.
    QCOMPARE(screen->selectedCoachCode(), code);
    QVERIFY(Ui::click(screen, "CmdEditCoach"));
    CoachForm* form = CoachForm::current();
    QVERIFY(form && form->isEditMode());
    QCOMPARE(Ui::text(form, "TxtFirst"), QString("Jo"));
    QCOMPARE(Ui::text(form, "TxtEmail"), QString("jo@example.org"));
    QCOMPARE(Ui::text(form, "TxtZip"), QString("45400"));
    QCOMPARE(Ui::get<QComboBox>(form, "CbPosition")->currentText(), shown);
    QVERIFY(Ui::type(form, "TxtLast", "Smythe"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    // Joining the columns lets one comparison cover them all, and in SQL a NULL in any part would
    // turn the whole result into NULL. For the "unknown" row the middle part is "Assistant Coach",
    // no longer "Trainer". A single entry also shows that the edit updated the row and did not
    // insert a second.
    QCOMPARE(fx.column("SELECT LastName || '/' || Position || '/' || TeamCode || '/' || Email "
                       "FROM TblCoach"),
             QStringList({QString("Smythe/%1/%2/jo@example.org").arg(shown).arg(oak)}));
}

// There is one form at a time: asking for it while it is open gives the same window, set up
// afresh. Mode, team, texts and position must all switch from editing Smith to adding a coach for
// Elm.
void TestRosterCoaches::formIsInitialisedAgainNotDoubled() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), "Oakwood (B)"));
    QVERIFY(Ui::choose(coachList(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEditCoach"));
    CoachForm* form = CoachForm::current();
    // The form stays open while the user goes on in the screen.
    QVERIFY(Ui::choose(teamChoice(screen), "Elm (A)"));
    QVERIFY(Ui::click(screen, "CmdAddCoach"));
    QCOMPARE(CoachForm::current(), form);
    QVERIFY(!form->isEditMode());
    QCOMPARE(form->teamCode(), elm);
    QCOMPARE(Ui::text(form, "TxtFirst"), QString());
    auto* position = Ui::get<QComboBox>(form, "CbPosition");
    // The choices are filled again for the new task; without emptying the box first there would be
    // four entries here.
    QCOMPARE(Ui::items(position), QStringList({"Head Coach", "Assistant Coach"}));
    QCOMPARE(position->currentIndex(), -1);
    QVERIFY(Ui::type(form, "TxtFirst", "Cy"));
    QVERIFY(Ui::type(form, "TxtLast", "Berg"));
    QVERIFY(Ui::choose(position, 1));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    // Had the edit mode or the old team lingered, Smith would have been overwritten or Berg would
    // carry Oakwood's code.
    QCOMPARE(fx.column("SELECT LastName || '/' || TeamCode FROM TblCoach ORDER BY CoachCode"),
             QStringList({QString("Smith/%1").arg(oak), QString("Berg/%1").arg(elm)}));
}

// A coach chosen under one team must not stay the target of Delete once another team is shown.
void TestRosterCoaches::otherTeamClearsCoachSelection() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), "Oakwood (B)"));
    QVERIFY(Ui::choose(coachList(screen), 0));
    QVERIFY(Ui::choose(teamChoice(screen), "Elm (A)"));
    QCOMPARE(currentTeam(screen), QString("Elm"));
    QCOMPARE(Ui::items(coachList(screen)), QStringList());
    // This Yes is a trap: if the old selection were still in force, the delete would ask, be
    // confirmed and leave no coach in the table.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(screen, "CmdDeleteCoach"));
    QCOMPARE(Ui::boxes(), QStringList({"Delete Error|You must select a coach to delete"}));
    QCOMPARE(fx.count("SELECT count(*) FROM TblCoach"), 1);
    // The queued Yes was not used up, so it is dropped before it can answer a question in a later
    // test.
    Messages::clear();
}

void TestRosterCoaches::deleteCoach_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// Checks both answers to the delete question: which rows remain, and what the screen still has
// selected.
void TestRosterCoaches::deleteCoach() {
    QFETCH(bool, answer);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::choose(coachList(screen), "Adams, Bea - Assistant Coach"));
    Messages::queueAnswers({answer});
    QVERIFY(Ui::click(screen, "CmdDeleteCoach"));
    QCOMPARE(Ui::boxes(),
             QStringList({"Confirm Cancel|Clicking OK will delete the selected Coach and cannot "
                          "be undone. Are you sure you want to continue?"}));
    // Sorted by code, the order is that of insertion, Smith before Adams, whatever the list on the
    // screen shows.
    QCOMPARE(fx.column("SELECT LastName FROM TblCoach ORDER BY CoachCode"),
             answer ? QStringList({"Smith"}) : QStringList({"Smith", "Adams"}));
    // The team stays chosen in both cases, even though the list is read again after a delete.
    QCOMPARE(currentTeam(screen), QString("Oakwood"));
    QCOMPARE(teamChoice(screen)->currentText(), QString("Oakwood (B)"));
    if (answer) {
        QCOMPARE(Ui::items(coachList(screen)), QStringList({"Smith, Jo - Head Coach"}));
        QCOMPARE(screen->selectedCoachCode(), -1);
    } else {
        // After No the coach is still selected, so the user can go on with the same row.
        QCOMPARE(Ui::selected(coachList(screen)), QStringList({"Adams, Bea - Assistant Coach"}));
        QVERIFY(screen->selectedCoachCode() > 0);
    }
}

// Cancelling the form must make the screen read both its teams and its coaches again, while
// keeping the chosen team.
void TestRosterCoaches::closingTheFormRefreshesTheList() {
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::choose(coachList(screen), 0));
    QVERIFY(Ui::click(screen, "CmdEditCoach"));
    QPointer<CoachForm> form = CoachForm::current();
    // These rows are written straight to the database while the form is open, so they can show up
    // only if the screen rereads.
    fx.addTeam("Apple", "A");
    fx.addCoach(oak, "Bea", "Adams", "Assistant Coach");
    // A Yes is ready so that a question asked on Cancel does not keep the form open.
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdCancel"));
    Ui::settle();
    QVERIFY(!form);
    QCOMPARE(fx.count("SELECT count(*) FROM TblCoach WHERE LastName = 'Smith'"), 1);
    // Apple sorts ahead of Oakwood and pushes it from index 0 to 1. The choice therefore has to be
    // restored by team; restoring the index would switch the user to Apple.
    QCOMPARE(Ui::items(teamChoice(screen)), QStringList({"Apple (A)", "Oakwood (B)"}));
    QCOMPARE(teamChoice(screen)->currentText(), QString("Oakwood (B)"));
    QCOMPARE(Ui::items(coachList(screen)),
             QStringList({"Smith, Jo - Head Coach", "Adams, Bea - Assistant Coach"}));
    // The coach picked before the edit is no longer selected after the refresh, but the focus
    // returns to the list.
    QCOMPARE(Ui::selected(coachList(screen)), QStringList());
    QCOMPARE(fx.host()->focusWidget(), coachList(screen));
}

// Pairs each user action with the one statement it needs, so that refusing the statement makes
// just that action fail.
void TestRosterCoaches::failedWritesAreTold_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("refused"); // the statement the engine refuses
    QTest::newRow("add") << "add"
                         << "INSERT";
    QTest::newRow("edit") << "edit"
                          << "UPDATE";
    QTest::newRow("delete") << "delete"
                            << "DELETE";
}

void TestRosterCoaches::failedWritesAreTold() {
    QFETCH(QString, action);
    QFETCH(QString, refused);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    // Comes after the seeding, because refusing INSERT any earlier would stop the fixture's own
    // coach from being added.
    fx.refuse(refused, "TblCoach");
    auto* screen = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::choose(coachList(screen), 0));
    // Stays null for the delete case, which uses no form.
    QPointer<CoachForm> form;
    if (action == "delete") {
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(screen, "CmdDeleteCoach"));
    } else {
        QVERIFY(Ui::click(screen, action == "add" ? "CmdAddCoach" : "CmdEditCoach"));
        form = CoachForm::current();
        QVERIFY(Ui::type(form, "TxtFirst", "Bea"));
        QVERIFY(Ui::type(form, "TxtLast", "Adams"));
        // Index 1 is Assistant Coach, which differs from the stored Head Coach, so a write that
        // went through in part would be visible below.
        QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbPosition"), 1));
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdSubmit"));
    }
    // The records keep title and text apart. The first is the confirmation, the second the
    // failure, which must pass on the reason and not just say that something went wrong.
    const auto shown = Messages::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, Messages::AppTitle);
    QVERIFY2(shown[1].text.contains("disk full"), qPrintable(shown[1].text));
    // One expectation serves all three actions: no second coach after the add, no changed one
    // after the edit, and none lost after the delete.
    QCOMPARE(fx.column("SELECT FirstName || ' ' || LastName || '/' || Position FROM TblCoach"),
             QStringList({"Jo Smith/Head Coach"}));
    Ui::settle();
    // A failure costs the user nothing: the delete keeps its selection, and the form stays open
    // with the typed name, ready for another try.
    if (action == "delete") {
        QCOMPARE(Ui::selected(coachList(screen)), QStringList({"Smith, Jo - Head Coach"}));
    } else {
        QVERIFY(form && form->isVisible());
        QCOMPARE(Ui::text(form, "TxtFirst"), QString("Bea"));
    }
}

// The coach form stays open while the user goes to the team screen and deletes its team:
// a coach saved then would belong to no team and show nowhere.
void TestRosterCoaches::teamDeletedMeanwhileIsRefused() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    fx.addTeam("Elm", "A");
    auto* coaches = fx.open<CoachesScreen>();
    QVERIFY(Ui::choose(teamChoice(coaches), "Elm (A)"));
    QVERIFY(Ui::click(coaches, "CmdAddCoach"));
    QPointer<CoachForm> form = CoachForm::current();
    QVERIFY(Ui::type(form, "TxtFirst", "Bea"));
    QVERIFY(Ui::type(form, "TxtLast", "Adams"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbPosition"), 0));
    // Closing the screen does not take the form with it, as the form has no parent.
    coaches->close();

    auto* teams = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(Ui::get<QListWidget>(teams, "LbTeam"), "Elm (A)"));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(teams, "CmdDeleteTeam"));
    // Makes sure the team is really gone before the form is submitted; otherwise the refusal below
    // would prove nothing.
    QCOMPARE(fx.column("SELECT TeamName FROM TblTeam"), QStringList({"Oakwood"}));
    // Drops the boxes from the team's deletion, so that the next comparison starts with the form's
    // own question.
    Messages::clear();

    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(
        Ui::boxes(),
        QStringList({Confirm, "Hoofline|The coach cannot be saved: its team no longer exists."}));
    QCOMPARE(fx.count("SELECT count(*) FROM TblCoach"), 0);
    Ui::settle();
    // The form stays open with the refused coach, so the input is not lost together with the team.
    QVERIFY(form && form->isVisible());
}

// Checks the captions, which label leads to which box, and the length limits, then saves text at
// those limits to see that it arrives unchanged.
void TestRosterCoaches::boxesLimitInputAndAreLabelled() {
    RosterFixture fx;
    fx.addTeam("Oakwood", "B");
    auto* screen = fx.open<CoachesScreen>();
    QCOMPARE(Ui::get<QLabel>(screen, "LblTitle")->text(), QString("Coach Management"));
    // The buddy is the widget that gets the focus through its label's shortcut, so a wrong link
    // would lead to another box.
    QCOMPARE(Ui::get<QLabel>(screen, "LblTeam")->buddy(), teamChoice(screen));
    QCOMPARE(Ui::get<QLabel>(screen, "LblCoach")->text(), QString("Coaches for:"));
    QVERIFY(Ui::choose(teamChoice(screen), 0));
    QVERIFY(Ui::click(screen, "CmdAddCoach"));
    CoachForm* form = CoachForm::current();
    // Both lists follow the order of BoxNames, as the loop takes one index for all three.
    const QStringList labels = {"LblFirst", "LblLast",    "LblAddress",   "LblCity",
                                "LblZip",   "LblPrimary", "LblSecondary", "LblEmail"};
    const QStringList captions = {"First Name",
                                  "Last Name",
                                  "Address",
                                  "City",
                                  "Zip",
                                  "Primary Contact Number",
                                  "Secondary Contact Number",
                                  "Email Address"};
    for (int i = 0; i < BoxNames.size(); ++i) {
        auto* box = Ui::get<QLineEdit>(form, BoxNames[i]);
        QVERIFY2(box, qPrintable(BoxNames[i]));
        QCOMPARE(box->maxLength(), BoxNames[i] == "TxtZip" ? 5 : 50);
        QCOMPARE(Ui::get<QLabel>(form, labels[i])->buddy(), box);
        QCOMPARE(Ui::get<QLabel>(form, labels[i])->text(), captions[i]);
    }
    // Fetched as a plain QWidget, the type in which buddy() returns it, so that both sides of the
    // comparison have the same type.
    QCOMPARE(Ui::get<QLabel>(form, "LblPosition")->buddy(), Ui::get<QWidget>(form, "CbPosition"));
    // Typed past its size, a box keeps what fits; what is saved is what is shown.
    QVERIFY(Ui::type(form, "TxtZip", "4540012345"));
    QCOMPARE(Ui::text(form, "TxtZip"), QString("45400"));
    // Ten characters more than the box holds: the first 50 are kept and saved.
    QVERIFY(Ui::type(form, "TxtFirst", QString(60, 'a')));
    // An apostrophe, letters outside ASCII and the LIKE wildcards have to be stored as typed. A
    // statement put together by joining texts would break at the apostrophe.
    QVERIFY(Ui::type(form, "TxtLast", "Ö'Brién_%"));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "CbPosition"), 0));
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(form, "CmdSubmit"));
    QCOMPARE(fx.column("SELECT FirstName || '/' || LastName || '/' || Zip FROM TblCoach"),
             QStringList({QString(50, 'a') + "/Ö'Brién_%/45400"}));
}

// Since the test class is declared in this source file, the output of moc for it has to be
// included here.
QTEST_MAIN(TestRosterCoaches)
#include "tst_roster_coaches.moc"
