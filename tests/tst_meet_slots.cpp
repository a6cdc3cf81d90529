/*
 * Drives the slot sheet screen through its own widgets and checks which teams' pages reach the
 * report preview and which messages the user is told. A test builds a fixture, wraps it in Slots,
 * opens the screen for a meet, then types or chooses a team and presses a button. Results come
 * back by two ways: the preview found by its name, and the texts from Ui::boxes(). Reading the
 * boxes also empties them, so a later check in the same test sees only what was told since.
 */
#include "MeetFixture.h"

#include "meet/SlotSheetsScreen.h"
#include "report/ReportConnection.h"
#include "report/ReportPreview.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Title and text joined by a bar, the form in which Ui::boxes() gives a message.
const QString NoTeam = "Hoofline|You must select the team you want to print a slot sheet for.";

// Adds Elm, Oakwood and Pine as soon as it is built, before a screen exists; Pine has no riders. A
// test that wants more teams in the list adds them between building this and calling open(). The
// screen pointer is null until open() has run, so team() and type() must not be called earlier.
struct Slots {
    MeetFixture& fx;
    int oak, elm, pine;
    SlotSheetsScreen* screen = nullptr;

    explicit Slots(MeetFixture& f) : fx(f) {
        const RosterFixture::ThreeTeams teams = RosterFixture::addThreeTeams();
        oak = teams.oak;
        elm = teams.elm;
        pine = teams.pine;
    }
    void open(int meet) {
        screen = fx.open<SlotSheetsScreen>();
        screen->setMeet(meet);
    }
    QComboBox* team() const { return Ui::get<QComboBox>(screen, "CbTeam"); }
    // Types into the box's own line, as the user does.
    void type(const QString& text) const {
        // Selecting everything first lets one Backspace clear whatever stood there. With an empty
        // text no further key is sent, so the line stays blank.
        QLineEdit* line = team()->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    // Null when no preview is open; the tests use that to show that nothing was printed.
    static ReportPreview* preview() { return ReportPreview::find("RptSlotSheets"); }
    // The team names standing on the open preview's pages.
    static QStringList pages() {
        // Stays empty without a preview, so a comparison fails instead of crashing. A page lacking
        // the TeamName element still counts, as "?", so a stray page cannot go unnoticed.
        QStringList out;
        if (ReportPreview* p = preview())
            for (const Report::Page& page : p->document().pages)
                out << (page.findElement("TeamName") ? page.findElement("TeamName")->text
                                                     : QString("?"));
        return out;
    }
};
} // namespace

class TestMeetSlots : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after each test and each data row, so windows closed by one are gone before
    // the next begins.
    void cleanup() { Ui::settle(); }
    void screenListsTeamsWithNothingChosen();
    void createSingleNeedsAnExactTeam_data();
    void createSingleNeedsAnExactTeam();
    void createSinglePrintsTheTypedOrChosenTeam();
    void createSingleForTeamsOfOneName();
    void createSingleForATeamWithoutRiders();
    void createAllPrintsEveryTeamWithRiders();
    void unreadableTeamsAreTold();
};

void TestMeetSlots::screenListsTeamsWithNothingChosen() {
    MeetFixture fx(3);
    Slots s(fx);
    // A lower-case name shows that the list sorts without regard to case: by character code "ash"
    // would come after "Pine".
    fx.addTeam("ash", "D");
    s.open(1);
    QCOMPARE(Ui::get<QLabel>(s.screen, "LblTitle")->text(), QString("Slot Sheets"));
    QCOMPARE(Ui::get<QLabel>(s.screen, "LblTitle")->font().family(), QString("Times New Roman"));
    QCOMPARE(Ui::get<QPushButton>(s.screen, "CmdAll")->text(), QString("Create All"));
    QCOMPARE(Ui::get<QPushButton>(s.screen, "CmdSingle")->text(), QString("Create Single"));
    QCOMPARE(Ui::items(s.team()), (QStringList{"ash", "Elm", "Oakwood", "Pine"}));
    QCOMPARE(s.team()->currentIndex(), -1);
    QCOMPARE(s.team()->currentText(), QString());
    QVERIFY(s.team()->isEditable());
    // The completer an editable combo box has by default would extend a typed "Oak" to "Oakwood",
    // and the screen would then take a team the user never finished typing.
    QVERIFY(!s.team()->completer());
    QCOMPARE(s.team()->insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(s.team()->lineEdit()->maxLength(), 50);
    QCOMPARE(Ui::get<QLabel>(s.screen, "LblTeam")->buddy(), s.team());
}

// Apart from the blank row, these are near misses of Oakwood. "Oak%" would find it if the text
// were used as an SQL LIKE pattern, and the other-case row would pass under a comparison that
// ignores case.
void TestMeetSlots::createSingleNeedsAnExactTeam_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << "";
    QTest::newRow("part of a name") << "Oak";
    QTest::newRow("other case") << "oakwood";
    QTest::newRow("trailing blank") << "Oakwood ";
    QTest::newRow("a wildcard") << "Oak%";
}

void TestMeetSlots::createSingleNeedsAnExactTeam() {
    QFETCH(QString, typed);
    MeetFixture fx(3);
    Slots s(fx);
    s.open(2);
    s.type(typed);
    // Return is the key on which an editable combo box adds its text to the list under other
    // insert policies.
    QTest::keyClick(s.team()->lineEdit(), Qt::Key_Return);
    QCOMPARE(Ui::items(s.team()), (QStringList{"Elm", "Oakwood", "Pine"})); // nothing inserted
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(Ui::boxes(), QStringList{NoTeam});
    QVERIFY(!Slots::preview());
}

void TestMeetSlots::createSinglePrintsTheTypedOrChosenTeam() {
    MeetFixture fx(3);
    Slots s(fx);
    s.open(2);
    s.type("Oakwood");
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QVERIFY(Ui::boxes().isEmpty());
    QCOMPARE(Slots::pages(), QStringList{"Oakwood"});
    ReportPreview* preview = Slots::preview();
    QVERIFY(!preview->owner()); // without owner
    QCOMPARE(preview->document().orientation, Report::Orientation::Landscape);
    QVERIFY(preview->document().allText().contains("Meet:  2"));

    // Chosen from the list, then edited: the text counts, not the item chosen before.
    QVERIFY(Ui::choose(s.team(), "Elm"));
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(Slots::preview(), preview); // the open preview is refilled
    QCOMPARE(Slots::pages(), QStringList{"Elm"});
    s.type("Oakwood");
    // Typing leaves the index on Elm while the line reads Oakwood, so index and text disagree when
    // the button is pressed.
    QCOMPARE(s.team()->currentIndex(), s.team()->findText("Elm"));
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(Slots::pages(), QStringList{"Oakwood"});
    // "Elmo" begins with a listed name but equals none. The refusal must also leave the preview as
    // it was, still showing Oakwood.
    s.type("Elmo");
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(Ui::boxes(), QStringList{NoTeam});
    QCOMPARE(Slots::pages(), QStringList{"Oakwood"});
}

void TestMeetSlots::createSingleForTeamsOfOneName() {
    MeetFixture fx(3);
    Slots s(fx);
    const int second = fx.addTeam("Oakwood", "D");
    fx.addRider("77", "Sam", "Second", second);
    s.open(1);
    QCOMPARE(Ui::items(s.team()), (QStringList{"Elm", "Oakwood", "Oakwood", "Pine"}));
    // Index 2 is the second Oakwood, yet both are printed: the team is looked up by its name, and
    // the pages are told apart by division, B then D.
    QVERIFY(Ui::choose(s.team(), 2));
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(Slots::pages(), (QStringList{"Oakwood", "Oakwood"}));
    const Report::Document& doc = Slots::preview()->document();
    QCOMPARE(doc.pages[0].findElement("Division")->text, QString("B"));
    QCOMPARE(doc.pages[1].findElement("Division")->text, QString("D"));
    // The second page holds just its own team's rider; a query mixing teams of one name would list
    // the first Oakwood's riders here too.
    QCOMPARE(Sheets::texts(doc.pages[1], "SlotSheetsReport_Detail"),
             (QStringList{"77", "Sam", "Second"}));
}

void TestMeetSlots::createSingleForATeamWithoutRiders() {
    MeetFixture fx(3);
    Slots s(fx);
    s.open(1);
    // Pine is a valid choice, so the message names the team instead of asking for one.
    QVERIFY(Ui::choose(s.team(), "Pine"));
    QVERIFY(Ui::click(s.screen, "CmdSingle"));
    QCOMPARE(
        Ui::boxes(),
        QStringList{"Hoofline|The team Pine has no riders, so there is no slot sheet to print."});
    QVERIFY(!Slots::preview());
}

void TestMeetSlots::createAllPrintsEveryTeamWithRiders() {
    MeetFixture fx(3);
    Slots s(fx);
    s.open(3);
    QVERIFY(Ui::click(s.screen, "CmdAll"));
    QVERIFY(Ui::boxes().isEmpty());
    QCOMPARE(Slots::pages(), (QStringList{"Elm", "Oakwood"}));
    ReportPreview* preview = Slots::preview();
    QVERIFY(!preview->owner());
    // Oakwood's riders were stored as 9, 10, 2 (also their name order): the sheet lists them
    // by number as text.
    QCOMPARE(Sheets::texts(preview->document().pages[1], "SlotSheetsReport_Detail"),
             (QStringList{"10", "Ted", "Ten", "2", "Tia", "Two", "9", "Nia", "Nine"}));
    QCOMPARE(preview->document().pages[1].images.size(), 17);

    // Pine was left out above for want of riders; one rider is enough to give it a page on the
    // next press.
    fx.addRider("5", "Pia", "Pine", s.pine);
    QVERIFY(Ui::click(s.screen, "CmdAll"));
    QCOMPARE(Slots::preview(), preview);
    QCOMPARE(Slots::pages(), (QStringList{"Elm", "Oakwood", "Pine"}));

    // The screen closing leaves the preview open; the preview closing lets go of its rows.
    s.screen->close();
    Ui::settle();
    QVERIFY(Slots::preview());
    Slots::preview()->close();
    Ui::settle();
    QVERIFY(!Slots::preview());
    // The report's rows live in a command on the shared connection, which would stay open after
    // the window if closing did not release it.
    QVERIFY(!ReportConnection::instance().command("SlotSheetsReport_Grouping").isOpen());

    // The teams stay and only the people go, so this reaches the message for a season without
    // riders.
    RosterFixture::exec("DELETE FROM TblPerson");
    s.open(3);
    QVERIFY(Ui::click(s.screen, "CmdAll"));
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|No team has any riders, so there are no slot "
                                      "sheets to print."});
    QVERIFY(!Slots::preview());
}

void TestMeetSlots::unreadableTeamsAreTold() {
    MeetFixture fx(3);
    Slots s(fx);
    // Renaming the table makes reading the teams fail while the database itself stays open.
    RosterFixture::exec("ALTER TABLE TblTeam RENAME TO Hidden");
    s.open(1);
    // Taken before the next press, so that the single message counted below is the one from Create
    // All.
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("Hoofline|The teams could not be read from the database.\n"),
             qPrintable(boxes[0]));
    QCOMPARE(s.team()->count(), 0);
    QVERIFY(Ui::click(s.screen, "CmdAll"));
    const QStringList told = Ui::boxes();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith("Hoofline|The slot sheets could not be read from the database."),
             qPrintable(told[0]));
    QVERIFY(!Slots::preview());
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestMeetSlots)
#include "tst_meet_slots.moc"
