#include "RosterFixture.h"
#include "TestFixture.h"

#include "roster/CoachForm.h"
#include "roster/CoachesScreen.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
#include "ui/Messages.h"
#include "ui/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

// Add or Edit on the coaches' or riders' screen while its form is open shows the next coach or
// rider in the same form; what the user typed there is never thrown away without asking.

namespace {
const QString Title = "Confirm Cancel";
const QString Question =
    "Cancelling will result in a loss of all changes. Are you sure you want to continue?";

// One of the two forms, as the user reaches it from its screen.
struct Steps {
    QString formName;
    QString box;             // the text box the user types into
    QString choice;          // the drop-down the user changes
    QString otherChoice;     // an item of it that the first item does not have
    QString firstItem;       // the row of the screen's list edited first
    QString nextItem;        // the row of the screen's list edited next
    QString firstText;       // what box shows for the first item
    QString nextText;        // what box shows for the next item
    QString list, edit, add; // the screen's list and buttons
    QString table;           // rows the form writes
};

const Steps CoachSteps = {"FrmCoach",
                          "TxtLast",
                          "CbPosition",
                          "Assistant Coach",
                          "Smith, Jo - Head Coach",
                          "Berg, Cy - Assistant Coach",
                          "Smith",
                          "Berg",
                          "LbCoaches",
                          "CmdEditCoach",
                          "CmdAddCoach",
                          "SELECT FirstName || '/' || LastName || '/' || Position || '/' || "
                          "TeamCode FROM TblCoach ORDER BY CoachCode"};

const Steps RiderSteps = {"FrmRider",
                          "RiderListBoxArray_2",
                          "LbTeamCode",
                          "Elm",
                          "12 - Lee, Ann (Oakwood)",
                          "13 - Leeds, Bo (Elm)",
                          "Lee",
                          "Leeds",
                          "LbResults",
                          "CmdEdit",
                          "CmdAdd",
                          "SELECT RiderNumber || '/' || FirstName || '/' || LastName || '/' || "
                          "TeamCode FROM TblPerson ORDER BY RiderNumber"};

Window* openForm(const QString& form) {
    return form == "FrmCoach" ? static_cast<Window*>(CoachForm::current())
                              : static_cast<Window*>(RiderForm::current());
}

// Which item the open form edits, "new" while it adds one.
QString editing(const QString& form) {
    if (form == "FrmCoach") {
        const CoachForm* coach = CoachForm::current();
        return coach->isEditMode() ? QString::number(coach->coachCode()) : "new";
    }
    const RiderForm* rider = RiderForm::current();
    return rider->isEditMode() ? rider->editedNumber() : "new";
}

int visibleForms(const QString& name) {
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += w->isVisible() && w->objectName() == name;
    return open;
}
} // namespace

class TestRosterOpenForms : public QObject {
    Q_OBJECT
private slots:
    void nextItemAsksBeforeUnsavedChanges_data();
    void nextItemAsksBeforeUnsavedChanges();
};

void TestRosterOpenForms::nextItemAsksBeforeUnsavedChanges_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("change"); // "type", "type back", "choose" or "none"
    QTest::addColumn<QString>("next");   // "edit" or "add"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    for (const char* form : {"FrmCoach", "FrmRider"}) {
        auto row = [form](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", form, name);
        };
        row("edit over typing, No keeps it") << form << "type"
                                             << "edit" << true << false;
        row("edit over typing, Yes shows the next") << form << "type"
                                                    << "edit" << true << true;
        row("add over a changed choice, No keeps it") << form << "choose"
                                                      << "add" << true << false;
        row("add over a changed choice, Yes") << form << "choose"
                                              << "add" << true << true;
        row("unchanged, shows the next unasked") << form << "none"
                                                 << "edit" << false << true;
        row("typed and typed back, unasked") << form << "type back"
                                             << "edit" << false << true;
    }
}

void TestRosterOpenForms::nextItemAsksBeforeUnsavedChanges() {
    QFETCH(QString, form);
    QFETCH(QString, change);
    QFETCH(QString, next);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    const Steps& steps = form == "FrmCoach" ? CoachSteps : RiderSteps;

    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addCoach(oak, "Cy", "Berg", "Assistant Coach");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Leeds", elm);
    QWidget* screen = nullptr;
    if (form == "FrmCoach") {
        screen = fx.open<CoachesScreen>();
        QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbTeam"), "Oakwood (B)"));
    } else {
        screen = fx.open<RidersScreen>();
    }
    auto* list = Ui::get<QListWidget>(screen, steps.list);
    QVERIFY(Ui::choose(list, steps.firstItem));
    QVERIFY(Ui::click(screen, steps.edit));
    QPointer<Window> shown = openForm(form);
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(Ui::text(shown, steps.box), steps.firstText);
    // Where the user put it: the next item shows there, not centred again.
    shown->move(30, 40);
    const QPoint placed = shown->pos();
    const QStringList stored = fx.column(steps.table);
    const QString first = editing(form);

    auto* choice = Ui::get<QComboBox>(shown, steps.choice);
    const QString chosen = choice->currentText();
    if (change == "type" || change == "type back")
        QVERIFY(Ui::type(shown, steps.box, steps.firstText + "-Ames"));
    if (change == "type back")
        QVERIFY(Ui::type(shown, steps.box, steps.firstText));
    if (change == "choose")
        QVERIFY(Ui::choose(choice, steps.otherChoice));

    if (asked)
        Messages::queueAnswers({yes});
    if (next == "edit")
        QVERIFY(Ui::choose(list, steps.nextItem));
    QVERIFY(Ui::click(screen, next == "edit" ? steps.edit : steps.add));

    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes[0].title, Title);
        QCOMPARE(boxes[0].text, Question);
        QVERIFY(boxes[0].yesNo);
        QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
        QCOMPARE(boxes[0].byDefault, Messages::Default::No);
    }
    // One form, the same one, where the user put it.
    QCOMPARE(openForm(form), shown.data());
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->pos(), placed);
    QCOMPARE(visibleForms(form), 1);
    if (yes) {
        const QString expected = next == "edit" ? steps.nextText : QString();
        QCOMPARE(Ui::text(shown, steps.box), expected);
        QVERIFY(editing(form) != first);
        QVERIFY(!shown->hasUnsavedChanges());
    } else {
        const QString typed = change == "type" ? steps.firstText + "-Ames" : steps.firstText;
        QCOMPARE(Ui::text(shown, steps.box), typed);
        QCOMPARE(choice->currentText(), change == "choose" ? steps.otherChoice : chosen);
        QVERIFY(shown->hasUnsavedChanges());
        // A save from here still writes the first item, not the next.
        QCOMPARE(editing(form), first);
    }
    QCOMPARE(fx.column(steps.table), stored);
}

QTEST_MAIN(TestRosterOpenForms)
#include "tst_roster_open_forms.moc"
