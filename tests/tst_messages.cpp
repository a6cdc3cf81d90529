// The questions and messages of ui/Messages as the user meets them: the button Enter presses
// (No where Yes throws work away), Escape asking as Cancel does, and a window closed while its
// own message is on the screen.
#include "ExportFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "export/UtilitiesWindow.h"
#include "roster/CoachesScreen.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
#include "roster/TeamForm.h"
#include "roster/TeamsScreen.h"
#include "ui/FieldSize.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Title and text joined by a bar, as the records are compared below. Both forms' Cancel buttons
// and the Escape key must ask in exactly these words.
const QString CancelAsk = "Confirm Cancel|Cancelling will result in a loss of all changes. Are "
                          "you sure you want to continue?";
// Shares its title with the question above, so only the text and the default button tell the two
// apart.
const QString SaveAsk = "Confirm Cancel|This will save all the changes made to this form. Are "
                        "you sure you want to continue?";

// The steps up to one question, answered No by the test.
using Steps = std::function<void(ExportFixture& fx)>;

// A QVERIFY that fails in one of these helpers returns from the helper only. The calling test runs
// on, so it must not rely on the steps having reached the question.
void teamFormCancel(ExportFixture& fx) {
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    QVERIFY(Ui::type(screen->teamForm(), "TxtTeam", "Maple Ridge"));
    QVERIFY(Ui::click(screen->teamForm(), "CmdCancel"));
}

// The same way in as for Cancel, ending at Submit. This is the one question in the table below
// whose default is Yes.
void teamFormSubmit(ExportFixture& fx) {
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    QVERIFY(Ui::type(screen->teamForm(), "TxtTeam", "Maple Ridge"));
    QVERIFY(Ui::click(screen->teamForm(), "CmdSubmit"));
}

// The rider form is reached through RiderForm::current(), not through the screen that opened it.
void riderFormCancel(ExportFixture& fx) {
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QVERIFY(Ui::type(RiderForm::current(), "RiderListBoxArray_0", "12"));
    QVERIFY(Ui::click(RiderForm::current(), "CmdCancel"));
}

// Pine is the only team, so row 0 of the list is sure to be it.
void deleteTeam(ExportFixture& fx) {
    fx.addTeam("Pine", "C");
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::choose(Ui::get<QListWidget>(screen, "LbTeam"), 0));
    QVERIFY(Ui::click(screen, "CmdDeleteTeam"));
}

// A rider is deleted from the search results, so the search has to find one first. The last name
// "Lee" matches the single rider added here, which puts it at row 0.
void deleteRider(ExportFixture& fx) {
    fx.addRider("12", "Ann", "Lee", fx.addTeam("Oakwood", "B"));
    auto* screen = fx.open<RidersScreen>();
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "LbSearchBy"), 0));
    QVERIFY(Ui::type(screen, "TxtSearchFor", "Lee"));
    QVERIFY(Ui::click(screen, "CmdSearch"));
    QVERIFY(Ui::choose(Ui::get<QListWidget>(screen, "LbResults"), 0));
    QVERIFY(Ui::click(screen, "CmdDelete"));
}

void deleteCoach(ExportFixture& fx) {
    fx.addCoach(fx.addTeam("Oakwood", "B"), "Jo", "Smith", "Head Coach");
    auto* screen = fx.open<CoachesScreen>();
    // The box lists a team with its division, so the plain name "Oakwood" would not be the entry's
    // text.
    QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbTeam"), "Oakwood (B)"));
    QVERIFY(Ui::choose(Ui::get<QListWidget>(screen, "LbCoaches"), 0));
    QVERIFY(Ui::click(screen, "CmdDeleteCoach"));
}

void exportCancel(ExportFixture& fx) {
    fx.addTeams(2);
    UtilitiesWindow* screen = fx.openUtilities();
    auto* tick = Ui::get<QCheckBox>(screen, "CbArray_1");
    QVERIFY(tick);
    // With a team ticked, Cancel has a choice to lose and asks before closing.
    tick->click();
    QVERIFY(Ui::click(screen, "CmdCancel"));
}

void restoreOverTheSeason(ExportFixture& fx) {
    fx.addTeams(1);
    // The backup is taken before the window opens and from the same one-team season. That is why
    // the expected question gives the same counts, 1 team, 0 riders and 0 placings, for the
    // current season and for the file.
    const SeasonBackup::Taken taken =
        SeasonBackup::takeNew(Db::main(), SeasonBackup::folder(fx.folder()));
    QVERIFY2(taken.ok(), qPrintable(taken.message()));
    UtilitiesWindow* screen = fx.openUtilities();
    QVERIFY(Ui::click(screen, "CmdRestoreSeason"));
    QWidget* list = Ui::window("FrmRestoreList");
    QVERIFY(list);
    QVERIFY(Ui::choose(Ui::get<QListWidget>(list, "LbBackups"), 0));
    QVERIFY(Ui::click(list, "CmdRestore"));
}

} // namespace

// With scripting on, a question shows no box: it takes the next queued answer and leaves a record
// of its title, text, icon and default. Two tests need the real box and turn scripting off just
// around the call that shows it.
class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void questionsHaveTheirDefaultButton_data();
    void questionsHaveTheirDefaultButton();
    void enterOnTheShownBoxPressesItsDefault_data();
    void enterOnTheShownBoxPressesItsDefault();
    void escapeAsksAsCancelDoes();
    void windowClosedUnderItsOpenMessage();
    void fieldSizeOfANameTheSchemaLacksIsTold_data();
    void fieldSizeOfANameTheSchemaLacksIsTold();
};

void TestMessages::init() {
    // Never left real by a failed test before.
    Messages::setScripted(true);
}

// Each row pairs the steps that lead to a question with its full wording and default. The %1 in
// the restore row stands for the backup's path, which is known only once the steps have run.
void TestMessages::questionsHaveTheirDefaultButton_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("defaultYes");
    QTest::newRow("team form Cancel") << Steps(teamFormCancel) << CancelAsk << false;
    QTest::newRow("rider form Cancel") << Steps(riderFormCancel) << CancelAsk << false;
    QTest::newRow("team form Submit") << Steps(teamFormSubmit) << SaveAsk << true;
    QTest::newRow("delete team")
        << Steps(deleteTeam)
        << QString("Confirm Cancel|You are about to delete the selected team and coaches "
                   "assigned to it. This action cannot be undone. Are you sure you want to "
                   "continue?")
        << false;
    QTest::newRow("delete rider") << Steps(deleteRider)
                                  << QString("Confirm Cancel|You are about to delete the "
                                             "selected rider. This action cannot be undone. Are "
                                             "you sure you want to continue?")
                                  << false;
    QTest::newRow("delete coach") << Steps(deleteCoach)
                                  << QString("Confirm Cancel|Clicking OK will delete the "
                                             "selected Coach and cannot be undone. Are you sure "
                                             "you want to continue?")
                                  << false;
    QTest::newRow("restore over the season")
        << Steps(restoreOverTheSeason)
        << QString("Confirm Cancel|This will replace the current season (1 teams, 0 riders, 0 "
                   "placings) with the season in %1 (1 teams, 0 riders, 0 placings). The current "
                   "season is backed up first. Are you sure you want to continue?")
        << false;
    QTest::newRow("export Cancel with a team ticked")
        << Steps(exportCancel)
        << QString("Confirm Cancel|The teams ticked for export will not be exported. Are you "
                   "sure you want to cancel?")
        << false;
}

void TestMessages::questionsHaveTheirDefaultButton() {
    QFETCH(Steps, steps);
    QFETCH(QString, question);
    QFETCH(bool, defaultYes);
    ExportFixture fx;
    // Queued before the steps run, because the question is asked inside their last click. No
    // leaves the data alone, so the backup list read further down still holds just the one file
    // the restore steps made.
    Messages::queueAnswers({false});
    steps(fx);
    const QList<Messages::Record> asked = Messages::takeRecords();
    // None would mean that the steps stopped early or nothing was asked; two would mean that the
    // user is asked twice.
    QCOMPARE(asked.size(), 1);
    // A path named in the question is the one backup in the test's folder.
    const QList<SeasonBackup::Entry> backups =
        SeasonBackup::list(SeasonBackup::folder(fx.folder()));
    // Only the restore row has a backup. For the others the text is compared as it is, since
    // calling arg() on a string without a place marker makes Qt print a warning.
    QCOMPARE(asked[0].title + "|" + asked[0].text,
             backups.isEmpty() ? question
                               : question.arg(QDir::toNativeSeparators(backups.first().path)));
    QVERIFY(asked[0].yesNo);
    QCOMPARE(asked[0].icon, Messages::Icon::Exclamation);
    QCOMPARE(asked[0].byDefault, defaultYes ? Messages::Default::Yes : Messages::Default::No);
}

void TestMessages::enterOnTheShownBoxPressesItsDefault_data() {
    QTest::addColumn<bool>("defaultYes");
    QTest::newRow("save question: Yes") << true;
    QTest::newRow("question before loss: No") << false;
}

// Messages::ask does not return until its box is answered, so whatever answers it must be set up
// beforehand. The timers fire inside the box's own event loop: the first notes the default button
// and presses Enter, the second is there in case that did not close the box.
void TestMessages::enterOnTheShownBoxPressesItsDefault() {
    QFETCH(bool, defaultYes);
    ExportFixture fx;
    QWidget owner;
    owner.show();
    QString pressedByDefault;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box the noted text stays empty and the comparison at the end fails.
        if (!box)
            return;
        // Read before the key is sent, because Enter closes the box.
        if (box->defaultButton())
            pressedByDefault = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Should Enter not answer it, the box is closed so the test ends.
    QTimer::singleShot(2000, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    Messages::setScripted(false);
    const bool yes = Messages::ask(&owner, "Confirm Cancel", "Are you sure?",
                                   defaultYes ? Messages::Default::Yes : Messages::Default::No);
    // Switched back before the comparisons: a failing QCOMPARE leaves the function at once and
    // would skip this line.
    Messages::setScripted(true);
    // The ampersand marks the button's shortcut letter and is part of its text.
    QCOMPARE(pressedByDefault, defaultYes ? QString("&Yes") : QString("&No"));
    QCOMPARE(yes, defaultYes);
}

void TestMessages::escapeAsksAsCancelDoes() {
    ExportFixture fx;
    auto* screen = fx.open<TeamsScreen>();
    QVERIFY(Ui::click(screen, "CmdAddTeam"));
    // A QPointer turns null when the form is deleted, which is how the end of this test tells a
    // deleted form from a hidden one.
    QPointer<TeamForm> form = screen->teamForm();
    QVERIFY(Ui::type(form, "TxtTeam", "Maple Ridge"));
    // The key goes to the text field, where the user's cursor would be, so Escape has to find its
    // way from there to the form. The pointer is good for the second press only because No kept
    // the form alive.
    auto* box = Ui::get<QWidget>(form, "TxtTeam");
    // No keeps the form and what was typed.
    Messages::queueAnswers({false});
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(Ui::boxes(), QStringList{CancelAsk});
    Ui::settle();
    QVERIFY(form && form->isVisible());
    QCOMPARE(Ui::text(form, "TxtTeam"), QString("Maple Ridge"));
    // Yes closes it unsaved, as Cancel does.
    Messages::queueAnswers({true});
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(Ui::boxes(), QStringList{CancelAsk});
    Ui::settle();
    QVERIFY(!form);
    // The typed name must not have been stored on the way out.
    QCOMPARE(fx.count("SELECT count(*) FROM TblTeam"), 0);
}

// A screen reader's activate reaches a window past the modal box over it: the window closes
// (and is deleted) while its own message is still open.
void TestMessages::windowClosedUnderItsOpenMessage() {
    ExportFixture fx;
    Global::districtNumber = "7";
    Global::ringCount = 1;
    QTemporaryDir parent;
    // Stands in for the file dialog, which would otherwise wait for a user. A request to save gets
    // a path in the temporary folder; other requests get an empty string.
    FileChooser::setChooser([&](const FileChooser::Request& r) {
        return r.kind == FileChooser::Kind::Save ? QDir(parent.path()).filePath("copy.mdb")
                                                 : QString();
    });
    // Held by QPointer because the window is deleted during the test, and both lambdas below run
    // while that may be happening.
    QPointer<UtilitiesWindow> screen = fx.openUtilities();
    auto* save = Ui::child<QPushButton>(screen, "CmdBackUpSeason");
    auto* cancel = Ui::child<QPushButton>(screen, "CmdCancel");
    QVERIFY(save && cancel);
    QString shown;
    bool closedUnderIt = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Kept for the check after the click, which shows that the box met here was the backup
        // message and not some other one.
        shown = box->text();
        // Modality holds back mouse and key input to the window, but an accessible action calls
        // the button directly. If the button offers no such action the window stays open, and the
        // check on closedUnderIt fails.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(cancel);
        if (button && button->actionInterface())
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    // The press is animated; once it has run, the message is answered.
    QTimer::singleShot(600, [&] {
        // Looked at before Ok is pressed, since the point is that the window went while its
        // message was still up. The null test comes first because the window may already be
        // deleted.
        closedUnderIt = !screen || !screen->isVisible();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    Messages::setScripted(false);
    // Returns only once the message has been answered, so both timers are started before it. By
    // then the window may have taken its buttons with it, and neither save nor cancel is used
    // again.
    save->click();
    Messages::setScripted(true);
    QVERIFY2(shown.startsWith("The season was backed up to "), qPrintable(shown));
    QVERIFY(closedUnderIt);
    // Lets a pending deletion run, so that the null check proves the window is gone and not merely
    // hidden.
    Ui::settle();
    QVERIFY(!screen);
    // However the window went, the main window was given back once.
    QCOMPARE(fx.returns.size(), 1);
}

// An empty text in the last column means that no message may appear. Both failing rows expect the
// same size back, and their second line says whether the table is missing or the column is there
// but holds no text.
void TestMessages::fieldSizeOfANameTheSchemaLacksIsTold_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("told");
    QTest::newRow("text field") << "TblTeam"
                                << "TeamName" << 50 << QString();
    QTest::newRow("no such table") << "TblNone"
                                   << "TeamName" << 32767
                                   << "Hoofline|The size of TblNone.TeamName could not be "
                                      "found.\nno such table";
    QTest::newRow("not a text field") << "TblTeam"
                                      << "TeamCode" << 32767
                                      << "Hoofline|The size of TblTeam.TeamCode could not be "
                                         "found.\nno such text field";
}

void TestMessages::fieldSizeOfANameTheSchemaLacksIsTold() {
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, size);
    QFETCH(QString, told);
    // Drops whatever earlier tests left in the records, which are shared by the whole program.
    Messages::clear();
    QCOMPARE(fieldSize(table, field), size);
    QStringList boxes;
    // All records are gathered, so a second message for one failed lookup would fail the test as
    // well.
    for (const Messages::Record& r : Messages::takeRecords())
        boxes << r.title + "|" + r.text;
    QCOMPARE(boxes, told.isEmpty() ? QStringList() : QStringList{told});
}

// Creates the QApplication that the real message boxes and the timers in these tests depend on.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
