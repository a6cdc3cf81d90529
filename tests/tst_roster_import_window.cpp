/*
 * Drives the roster import window through its buttons, tables and message boxes against a season
 * built afresh for each test. A Season fixture holds one team with one rider and answers the file
 * chooser, so starting the window reads a prepared CSV file without a real dialog. The tests
 * compare the previewed plan row by row, press Import, Cancel or Save Preview, then compare the
 * messages and the season's riders and teams. Messages are read right after the click, and whether
 * the window has gone is checked only after Ui::settle.
 */
#include "RosterImportFixture.h"
#include "Ui.h"

#include "meet/RingGridWindow.h"
#include "roster/CoachForm.h"
#include "roster/RosterImportWindow.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

const QByteArray Roster = "Team,Division,Rider Number,First Name,Last Name\r\n"
                          "Oakwood,B,1,Ann,Lee-Smith\r\n"
                          "Ash,A,2,Bob,Ray\r\n"
                          "Ash,A,1234,Cy,Day\r\n";

// The cells of a table, row by row, joined by "|".
QStringList rowsOf(const QTableWidget* table) {
    QStringList out;
    // A missing table gives a text no real row matches, so the comparison fails with a readable
    // difference. A table without rows gives an empty list instead, which keeps the two cases
    // apart.
    if (!table)
        return {"no table"};
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item counts as empty text, so each row keeps its full number of
        // separators and columns cannot shift unnoticed.
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        out << cells.join('|');
    }
    return out;
}

// Returns a marker naming the label when it is missing, so a comparison fails with that name in
// its output instead of reading through a null pointer.
QString label(const QWidget* window, const QString& name) {
    auto* l = Ui::get<QLabel>(window, name);
    return l ? l->text() : "<no " + name + ">";
}

QStringList tabs(const QWidget* window) {
    QStringList out;
    auto* t = Ui::get<QTabWidget>(window, "TabPlan");
    // The null check sits in the loop condition, so a window without the tab widget gives an empty
    // list.
    for (int i = 0; t && i < t->count(); ++i)
        out << t->tabText(i);
    return out;
}

// A season with Ann Lee of Oakwood, and the file above chosen in the dialog; a file to save
// is answered with saveTo. Every request is kept.
struct Season : RosterImportFixture {
    // The chooser reads chosen and saveTo at the moment it is asked, not when it is set. A test
    // can therefore change either after building the Season, as long as it does so before the
    // window asks. The lambda holds this, so the Season must stay alive and in place while the
    // chooser can be called.
    Season() {
        const int oakwood = addTeam("Oakwood", "B");
        addRider("1", "Ann", "Lee", oakwood);
        chosen = file("roster.csv", Roster);
        FileChooser::setChooser([this](const FileChooser::Request& request) {
            asked << request;
            return request.kind == FileChooser::Kind::Save ? saveTo : chosen;
        });
    }
    QString chosen;
    // Empty unless a test sets it, and an empty answer stands for a cancelled save.
    QString saveTo;
    // Requests in the order they were made: the open request from start comes first, a save
    // request after it.
    QList<FileChooser::Request> asked;
};

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data fills the table of
// rows for the test of the same name. The class has no fields, so nothing is carried from one test
// to the next through it.
class TestRosterImportWindow : public QObject {
    Q_OBJECT
private slots:
    void showsWhatItWouldDoBeforeWriting();
    void importWritesAndTellsTheCounts();
    void cancelWritesNothing();
    void aFileThatCannotBeImportedIsToldAndNothingOpens();
    void aFailedWriteIsToldAndTheWindowStays();
    void nothingToWriteLeavesImportDisabled();
    void theChooserNamesTheColumnsAndThePreviewWhatIsNotRead();
    void thePreviewIsSavedAsText_data();
    void thePreviewIsSavedAsText();
    void aNumberAFormerRiderLeftIsAddedOnlyWhenTicked_data();
    void aNumberAFormerRiderLeftIsAddedOnlyWhenTicked();
    void openFormsCloseOnlyAfterAsking_data();
    void openFormsCloseOnlyAfterAsking();
};

void TestRosterImportWindow::showsWhatItWouldDoBeforeWriting() {
    Season fx;
    RosterImportWindow* w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Import Roster"));
    QCOMPARE(tabs(w), (QStringList{"Teams to Add (1)", "Riders to Add (1)", "Riders to Change (1)",
                                   "Refused Lines (1)"}));
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblTeams")), QStringList{"Ash|A"});
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRidersAdded")),
             QStringList{"3|2|Bob|Ray|Ash (A)|||"});
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRidersChanged")),
             QStringList{"2|1|Last Name|Lee|Lee-Smith"});
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRefused")),
             QStringList{"4|Cy Day|The rider number \"1234\" is longer than 3 characters"});
    QVERIFY(!Ui::child<QLabel>(w, "LblNotRead")); // every column is read
    QVERIFY(label(w, "LblSummary")
                .startsWith("To add: 1 team and 1 rider. To change: 1 "
                            "rider. Refused: 1 line."));
    // Nothing is written while the window only shows.
    QCOMPARE(fx.riders(), QStringList{"1|Ann|Lee||||Oakwood (B)"});
    QCOMPARE(fx.teams(), QStringList{"Oakwood (B)"});
    w->close();
}

void TestRosterImportWindow::importWritesAndTellsTheCounts() {
    Season fx;
    // The QPointer turns null when the window is deleted, which is how the tests tell that it has
    // gone without touching a dead object.
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    QVERIFY(Ui::click(w, "CmdImport"));
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The roster has been imported.\n1 team and 1 "
                                      "rider added, 1 rider changed, 1 line refused."});
    Ui::settle();
    QVERIFY(!w);
    QCOMPARE(fx.riders(), (QStringList{"1|Ann|Lee-Smith||||Oakwood (B)", "2|Bob|Ray||||Ash (A)"}));
}

void TestRosterImportWindow::cancelWritesNothing() {
    Season fx;
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    QVERIFY(Ui::click(w, "CmdCancel"));
    Ui::settle();
    QVERIFY(!w);
    QCOMPARE(fx.riders(), QStringList{"1|Ann|Lee||||Oakwood (B)"});
    QCOMPARE(fx.teams(), QStringList{"Oakwood (B)"});
}

void TestRosterImportWindow::aFileThatCannotBeImportedIsToldAndNothingOpens() {
    Season fx;
    fx.chosen = fx.file("notes.csv", "Hello,world\r\n");
    QVERIFY(!RosterImportWindow::start(nullptr));
    const QStringList told = Ui::boxes();
    QCOMPARE(told.size(), 1);
    // The heading row is judged before any window is made. The message carries the full path the
    // chooser returned, then the reason.
    QVERIFY2(told[0].startsWith("Hoofline|The roster cannot be imported from " + fx.chosen +
                                ".\nThe first line of the file is not a heading row"),
             qPrintable(told[0]));
    QVERIFY(!Ui::window("FrmRosterImport"));

    fx.chosen.clear(); // the dialog cancelled
    QVERIFY(!RosterImportWindow::start(nullptr));
    // Cancelling the dialog is not an error, so it brings no message. The earlier one was already
    // taken by the call of Ui::boxes above, and the check counts on that.
    QVERIFY(Ui::boxes().isEmpty());
}

void TestRosterImportWindow::aFailedWriteIsToldAndTheWindowStays() {
    Season fx;
    // The plan still previews normally, and only the write fails. The refusal must be set before
    // Import is clicked.
    fx.refuseInsert("TblPerson", "1");
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    QVERIFY(Ui::click(w, "CmdImport"));
    const QStringList told = Ui::boxes();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith("Hoofline|The roster could not be imported.\n"),
             qPrintable(told[0]));
    QVERIFY(told[0].contains("disk full"));
    QVERIFY(told[0].endsWith("Nothing has been written."));
    Ui::settle();
    QVERIFY(w && w->isVisible());
    QCOMPARE(fx.riders(), QStringList{"1|Ann|Lee||||Oakwood (B)"});
    // The plan also adds the team Ash, so an unchanged team list shows that a failed rider leaves
    // no half of the import behind.
    QCOMPARE(fx.teams(), QStringList{"Oakwood (B)"});
    w->close();
}

void TestRosterImportWindow::nothingToWriteLeavesImportDisabled() {
    Season fx;
    // The line matches Ann Lee exactly as the season holds her, so it is neither an addition nor a
    // change.
    fx.chosen = fx.file("same.csv", "Team,Division,Rider Number,First Name,Last Name\r\n"
                                    "Oakwood,B,1,Ann,Lee\r\n");
    RosterImportWindow* w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    auto* import = Ui::get<QPushButton>(w, "CmdImport");
    QVERIFY(import);
    QVERIFY(!import->isEnabled());
    QCOMPARE(label(w, "LblNote"), QString("The file holds nothing to add or change."));
    w->close();
}

void TestRosterImportWindow::theChooserNamesTheColumnsAndThePreviewWhatIsNotRead() {
    Season fx;
    fx.chosen = fx.file("coached.csv", "Team,Division,Rider Number,First Name,Last Name,Coach\r\n"
                                       "Oakwood,B,2,Bo,Ray,Pat Doe\r\n");
    RosterImportWindow* w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    // Starting the window asks for a file once. This count also makes the index 0 below valid.
    QCOMPARE(fx.asked.size(), 1);
    QCOMPARE(fx.asked[0].kind, FileChooser::Kind::Open);
    QCOMPARE(fx.asked[0].caption,
             QString("Import Roster: a CSV file with the columns Team, Division, Rider Number, "
                     "First Name and Last Name; Address, City and Zip may follow"));
    auto* unread = Ui::get<QLabel>(w, "LblNotRead");
    QVERIFY(unread);
    QCOMPARE(unread->text(), QString("Not read: Coach"));
    QVERIFY(unread->isVisible());
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRidersAdded")),
             QStringList{"2|2|Bo|Ray|Oakwood (B)|||"});
    w->close();
}

void TestRosterImportWindow::thePreviewIsSavedAsText_data() {
    QTest::addColumn<QString>("target"); // "file", "folder" (cannot be written) or "" (cancel)
    QTest::newRow("saved") << "file";
    QTest::newRow("a folder where the file must go") << "folder";
    QTest::newRow("cancelled") << "";
}

void TestRosterImportWindow::thePreviewIsSavedAsText() {
    QFETCH(QString, target);
    Season fx;
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    if (target == "file")
        fx.saveTo = fx.path("the preview.txt");
    else if (target == "folder")
        QVERIFY(QDir().mkpath(fx.saveTo = fx.path("taken")));
    QVERIFY(Ui::click(w, "CmdSavePreview"));
    // The first request chose the roster, the second is the save. The suggested name is built from
    // the roster's own: roster.csv gives "roster preview.txt" in the same folder.
    QCOMPARE(fx.asked.size(), 2);
    QCOMPARE(fx.asked[1].kind, FileChooser::Kind::Save);
    QCOMPARE(fx.asked[1].caption, QString("Save Import Preview"));
    QCOMPARE(fx.asked[1].start, fx.path("roster preview.txt"));
    const QStringList told = Ui::boxes();
    if (target == "file") {
        QCOMPARE(told, QStringList{"Hoofline|The preview was saved to " +
                                   QDir::toNativeSeparators(fx.saveTo) + "."});
        QFile saved(fx.saveTo);
        // Opened without text mode, so the bytes are compared as they were written, line ends
        // included.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        // The expected text is built from the plan the window still holds, so the window must be
        // alive here. The literal lines checked next fix the wording itself, which this comparison
        // alone would let drift on both sides.
        QCOMPARE(text, RosterImport::previewText(w->plan(), fx.chosen));
        QVERIFY(text.contains("\n  Line 4, Cy Day: The rider number \"1234\" is longer than 3 "
                              "characters\n"));
        QVERIFY(text.contains("\n  Line 3, 2 Bob Ray, Ash (A)\n"));
    } else if (target == "folder") {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("Hoofline|The preview could not be saved.\n"),
                 qPrintable(told[0]));
        // The failed save must leave the folder standing.
        QVERIFY(QFileInfo(fx.saveTo).isDir());
    } else {
        QCOMPARE(told, QStringList{});
    }
    // Saving the preview writes nothing to the season, and the window stays for Import.
    QCOMPARE(fx.riders(), QStringList{"1|Ann|Lee||||Oakwood (B)"});
    Ui::settle();
    QVERIFY(w && w->isVisible());
    w->close();
}

// Each letter of left adds one record, so "pee" gives 1 placing and 2 entries. Both sides of a
// relay pair count under one heading: "rqpp" gives 2 relay partners and 2 placings. Kinds with no
// record are left out of the text.
void TestRosterImportWindow::aNumberAFormerRiderLeftIsAddedOnlyWhenTicked_data() {
    QTest::addColumn<QString>("left");    // what rider 77 of Oakwood left: p placing, e entry,
                                          // r relay pair as rider, q as the named partner,
                                          // a placing change to 77, b one from 77
    QTest::addColumn<QString>("carries"); // what the preview shows for line 2
    QTest::addColumn<bool>("take");
    QTest::newRow("a placing and entries, not ticked")
        << "pee"
        << "77: 1 placing, 2 entries from a former rider" << false;
    QTest::newRow("a placing and entries, ticked")
        << "pee"
        << "77: 1 placing, 2 entries from a former rider" << true;
    QTest::newRow("named as a partner only") << "q"
                                             << "77: 1 relay partner from a former rider" << false;
    QTest::newRow("both sides of relay pairs and placings")
        << "rqpp"
        << "77: 2 placings, 2 relay partners from a former rider" << true;
    QTest::newRow("placing changes only, not ticked")
        << "ab"
        << "77: 2 placing changes from a former rider" << false;
    QTest::newRow("a placing and a placing change, ticked")
        << "pa"
        << "77: 1 placing, 1 placing change from a former rider" << true;
    QTest::newRow("the number only before a placing change, not ticked")
        << "b"
        << "77: 1 placing change from a former rider" << false;
}

// Rider 77 of Oakwood was deleted; its placings, entries and relay pairs still carry 77. A
// new rider "77" of Elm in the file would silently take that season.
void TestRosterImportWindow::aNumberAFormerRiderLeftIsAddedOnlyWhenTicked() {
    QFETCH(QString, left);
    QFETCH(QString, carries);
    QFETCH(bool, take);
    Season fx;
    // Rider 12 exists in the season and serves as the other side of the relay pairs and placing
    // changes. Rider 77 is never added, so only records bearing that number exist.
    fx.addRider("12", "Old", "Partner", fx.addTeam("Yew", "C"));
    // The last branch handles both a and b: a goes from no rider to 77, b goes from 77 to 12. A
    // new letter in the data needs its own branch, or it would be stored as b.
    for (QChar kind : left) {
        if (kind == 'p')
            fx.addPlacing({.meet = 1, .ring = 1, .classNumber = 1}, 1, "77", 8);
        else if (kind == 'e')
            fx.addEntry("77", 1, 1);
        else if (kind == 'r')
            fx.addPairing(1, "77", "12", "Old", "Partner");
        else if (kind == 'q')
            fx.addPairing(1, "12", "77", "Gone", "Rider");
        else
            fx.addChange({.meet = 1, .ring = 1, .classNumber = 1}, 1,
                         kind == 'a' ? QVariant() : QVariant("77"),
                         kind == 'a' ? QVariant("77") : QVariant("12"), "save");
    }
    fx.chosen = fx.file("elm.csv", "Team,Division,Rider Number,First Name,Last Name\r\n"
                                   "Elm,A,77,New,Stranger\r\n"
                                   "Oakwood,B,5,Dee,Fox\r\n");
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    // Line 2 stands apart with what its number carries; line 3 is an ordinary new rider.
    QCOMPARE(tabs(w), (QStringList{"Teams to Add (1)", "Riders to Add (1)", "Riders to Change (0)",
                                   "Refused Lines (0)", "Numbers Still in Use (1)"}));
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRidersCarrying")),
             QStringList{"2|77|New|Stranger|Elm (A)|" + carries});
    QCOMPARE(rowsOf(Ui::get<QTableWidget>(w, "TblRidersAdded")),
             QStringList{"3|5|Dee|Fox|Oakwood (B)|||"});
    auto* tick = Ui::get<QCheckBox>(w, "ChkTakeRecords");
    QVERIFY(tick);
    QVERIFY(!tick->isChecked());
    if (take)
        tick->click();
    QVERIFY(Ui::click(w, "CmdImport"));
    QCOMPARE(Ui::boxes(),
             QStringList{take ? "Hoofline|The roster has been imported.\n1 team and 2 riders "
                                "added, 0 riders changed, 0 lines refused."
                              : "Hoofline|The roster has been imported.\n0 teams and 1 rider "
                                "added, 0 riders changed, 1 line refused."});
    // The numbers stand in text order, "12" before "5", which is why 77 can simply be appended at
    // the end.
    QStringList riders{"1|Ann|Lee||||Oakwood (B)", "12|Old|Partner||||Yew (C)",
                       "5|Dee|Fox||||Oakwood (B)"};
    if (take)
        riders << "77|New|Stranger||||Elm (A)";
    QCOMPARE(fx.riders(), riders);
    // Elm was only for the refused rider.
    const QStringList teams = take ? QStringList{"Elm (A)", "Oakwood (B)", "Yew (C)"}
                                   : QStringList{"Oakwood (B)", "Yew (C)"};
    QCOMPARE(fx.teams(), teams);
}

void TestRosterImportWindow::openFormsCloseOnlyAfterAsking_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("closed, then imported") << true;
    QTest::newRow("kept open: nothing imported") << false;
}

// The ring grid and the coach form read the season before the import; their Submit after it
// would write what they read over it.
void TestRosterImportWindow::openFormsCloseOnlyAfterAsking() {
    QFETCH(bool, close);
    Season fx;
    // Both forms are held by QPointer, so after the import each one tells by itself whether it was
    // closed and deleted.
    QPointer<RingGridWindow> rings = new RingGridWindow(2);
    rings->show();
    QPointer<CoachForm> coach = CoachForm::open({.teamCode = fx.addTeam("Yew", "C")});
    coach->show();
    QPointer<RosterImportWindow> w = RosterImportWindow::start(nullptr);
    QVERIFY(w);
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    Messages::queueAnswers({close});
    QVERIFY(Ui::click(w, "CmdImport"));
    QStringList expected{"Confirm Cancel|These windows hold rows read from the season and must "
                         "close before the roster is imported. What is chosen or typed in them "
                         "and not saved will be lost:\n\n- Ring Assigments: the rings chosen "
                         "for meet 2\n- Coach Entry Form: the coach being added\n\n"
                         "Close them and go on?"};
    // Only a yes leads on to the import and its message. After a no, the question is the only box
    // shown.
    if (close)
        expected << "Hoofline|The roster has been imported.\n1 team and 1 rider added, 1 rider "
                    "changed, 1 line refused.";
    QCOMPARE(Ui::boxes(), expected);
    Ui::settle();
    // All three windows share one fate: a yes closes both forms and then the import window, a no
    // leaves each of them open.
    QCOMPARE(bool(rings), !close);
    QCOMPARE(bool(coach), !close);
    QCOMPARE(bool(w), !close);
    const QStringList riders =
        close ? QStringList{"1|Ann|Lee-Smith||||Oakwood (B)", "2|Bob|Ray||||Ash (A)"}
              : QStringList{"1|Ann|Lee||||Oakwood (B)"};
    QCOMPARE(fx.riders(), riders);
    // Already null after a successful import, so only the case that was kept open has a window to
    // close.
    if (w)
        w->close();
}

QTEST_MAIN(TestRosterImportWindow)
#include "tst_roster_import_window.moc"
