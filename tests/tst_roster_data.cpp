/*
 * Checks how the roster screens, the rider form, the settings window and the printed sheets behave
 * when reading goes wrong, how they sort names, and what happens when a new rider gets a number
 * with old rows attached. The failed reads come from dropping a table or column, mostly after the
 * screen has opened, and then making the screen read again. The sorting test also runs in a child
 * process under a byte-ordering locale. Expected messages are compared word for word and in order,
 * and answers are queued before the click that asks for them.
 */
#include "ByteLocale.h"
#include "RosterFixture.h"

#include "app/SettingsWindow.h"
#include "report/Report.h"
#include "roster/CoachesScreen.h"
#include "roster/RiderForm.h"
#include "roster/RidersScreen.h"
#include "roster/TeamsScreen.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QtTest>

namespace {
// The first box of each save in the rider form; other questions and refusals follow it.
const QString SaveQuestion = "Confirm Cancel|This will save all the changes made to this form. "
                             "Are you sure you want to continue?";
// Names the present holder of the number and that rider's team, so it matches only the "Old Rider"
// whom riderNumberQuestion adds to Oakwood.
const QString Taken = "Hoofline|The current rider number already exists. (Old Rider, Oakwood)";

// The rider form's text boxes carry numbered object names; the tests here use 0 for the number, 1
// for the first name and 2 for the last name.
QString box(int i) {
    return QString("RiderListBoxArray_%1").arg(i);
}

// The rows a number carries, as "entries/placings/pairings".
QString carried(const QString& number) {
    // Four counts are joined, the last being the placing changes with the number before or after.
    // Three placings and one pairing as partner give "0/3/1/0". A row naming the number on both
    // sides would count once.
    return QString("%1/%2/%3/%4")
        .arg(RosterFixture::count("SELECT count(*) FROM TblEntry WHERE RiderNumber = ?", {number}))
        .arg(
            RosterFixture::count("SELECT count(*) FROM TblPlacing WHERE RiderNumber = ?", {number}))
        .arg(RosterFixture::count(
            "SELECT count(*) FROM TblPairing WHERE RiderNumber = ? OR PartnerNumber = ?",
            {number, number}))
        .arg(RosterFixture::count(
            "SELECT count(*) FROM TblPlacingChange WHERE RiderBefore = ? OR RiderAfter = ?",
            {number, number}));
}

// The team names of a sheet's team lines, in page order.
QStringList sheetTeams(const Report::Document& doc, const QString& section) {
    // A "-" announces the team name: the flag it sets makes the next text of the same section
    // count as a name. Texts of other sections are passed over without touching the flag, and it
    // starts anew on each page.
    QStringList out;
    for (const Report::Page& page : doc.pages) {
        bool next = false;
        for (const Report::TextItem& t : page.texts) {
            if (t.section != section)
                continue;
            if (next)
                out << t.text;
            // Set after the flag has been used, so a name is collected once and the text after it
            // is not.
            next = t.text == "-";
        }
    }
    return out;
}

// One value for each place whose reading is put to the test; the switch in failedReadsSaySo turns
// it into the clicks that lead there.
enum class Scene {
    TeamList,
    TeamEdit,
    CoachTeams,
    CoachList,
    CoachEdit,
    RiderSearch,
    RiderEdit,
    RiderFormTeams,
    RiderNumberCheck,
    Settings,
    CompleteRiderList,
    SeparatedRiderList,
    CoachSheet,
};
} // namespace
// Lets a Scene travel through the test table, whose cells are QVariants. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scene)

class TestRosterData : public QObject {
    Q_OBJECT
private slots:
    void failedReadsSaySo_data();
    void failedReadsSaySo();
    void namesInNameOrder();
    void namesInNameOrderUnderByteLocale();
    void riderNumberQuestion_data();
    void riderNumberQuestion();
};

// Some scenes appear twice, once with the table missing and once with only a column gone, since a
// query can fail in either way.
void TestRosterData::failedReadsSaySo_data() {
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QString>("damage"); // done to the file under the live screen
    QTest::addColumn<QString>("named");  // what the message must name
    QTest::addColumn<QString>("text");   // the box's first line
    const QString teams = "The teams could not be read.";
    const QString list = "The list could not be read from the database.";
    // Without a column the table is dropped and the message must name the table. With one, only
    // the column goes and must be named: "TblTeam" and "Division" give "ALTER TABLE TblTeam DROP
    // COLUMN Division" and a message containing "Division".
    auto row = [](const char* name, Scene scene, const QString& table, const QString& text,
                  const QString& column = {}) {
        QTest::newRow(name) << scene
                            << (column.isEmpty()
                                    ? "DROP TABLE " + table
                                    : QString("ALTER TABLE %1 DROP COLUMN %2").arg(table, column))
                            << (column.isEmpty() ? table : column) << text;
    };
    row("team list", Scene::TeamList, "TblTeam", teams);
    row("team list, division gone", Scene::TeamList, "TblTeam", teams, "Division");
    row("team to edit", Scene::TeamEdit, "TblTeam", "The team could not be read.");
    row("coach screen's teams", Scene::CoachTeams, "TblTeam", teams);
    row("coach list", Scene::CoachList, "TblCoach", "The coaches could not be read.");
    row("coach to edit", Scene::CoachEdit, "TblCoach", "The coach could not be read.");
    row("coach to edit, e-mail gone", Scene::CoachEdit, "TblCoach", "The coach could not be read.",
        "Email");
    row("rider search", Scene::RiderSearch, "TblPerson", "The riders could not be read.");
    row("rider to edit", Scene::RiderEdit, "TblPerson", "The rider could not be read.");
    row("rider to edit, zip gone", Scene::RiderEdit, "TblPerson", "The rider could not be read.",
        "Zip");
    row("rider form's teams", Scene::RiderFormTeams, "TblTeam", teams);
    // The 77 is the number that the RiderNumberCheck scene types into the form.
    row("rows under a new rider's number", Scene::RiderNumberCheck, "TblPlacing",
        "The records of rider number 77 could not be read.");
    row("settings line-up", Scene::Settings, "TblClass",
        "The class line-up could not be read from the database.");
    row("complete rider list", Scene::CompleteRiderList, "TblPerson", list);
    row("complete rider list, a column gone", Scene::CompleteRiderList, "TblPerson", list, "City");
    // The rider sheet needs the team table too, so losing it must fail the whole list, not print
    // riders without teams.
    row("separated rider list, team table gone", Scene::SeparatedRiderList, "TblTeam", list);
    row("coach list sheet", Scene::CoachSheet, "TblCoach", list);
    row("coach list sheet, a column gone", Scene::CoachSheet, "TblCoach", list, "FirstName");
}

// A season file that lacks a table is read, never repaired: each screen and sheet says what
// could not be read instead of showing an empty list, "no longer exists" or crashing.
void TestRosterData::failedReadsSaySo() {
    QFETCH(Scene, scene);
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QFETCH(QString, text);
    RosterFixture fx;
    // One team, one coach and one rider give each list exactly one row, so that a later count of 0
    // shows the list was emptied.
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addRider("12", "Ann", "Lee", oak);
    // Each scene calls this itself, at the point where the reads before it have worked and the
    // next one is to fail.
    auto drop = [&] { fx.exec(damage); };
    QListWidget* emptied = nullptr; // a list that must show nothing afterwards

    switch (scene) {
    case Scene::TeamList: {
        auto* screen = fx.open<TeamsScreen>();
        emptied = Ui::get<QListWidget>(screen, "LbTeam");
        QCOMPARE(emptied->count(), 1);
        drop();
        // Tells the screen it has come to the front again, which makes it read its list anew.
        screen->becameActive();
        break;
    }
    case Scene::TeamEdit: {
        auto* screen = fx.open<TeamsScreen>();
        // The row is picked while the table still exists, so the failure falls on the reading of
        // the single team. No form may open with empty fields.
        QVERIFY(Ui::choose(Ui::get<QListWidget>(screen, "LbTeam"), 0));
        drop();
        QVERIFY(Ui::click(screen, "CmdEditTeam"));
        Ui::settle();
        QVERIFY(!Ui::window("FrmTeam"));
        break;
    }
    case Scene::CoachTeams: {
        auto* screen = fx.open<CoachesScreen>();
        drop();
        screen->becameActive();
        // Checked on the spot, because the common check at the end handles list widgets only.
        QCOMPARE(Ui::items(Ui::get<QComboBox>(screen, "CbTeam")), QStringList());
        break;
    }
    case Scene::CoachList:
    case Scene::CoachEdit: {
        auto* screen = fx.open<CoachesScreen>();
        QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbTeam"), 0));
        emptied = Ui::get<QListWidget>(screen, "LbCoaches");
        QCOMPARE(emptied->count(), 1);
        if (scene == Scene::CoachEdit) {
            QVERIFY(Ui::choose(emptied, 0));
            // In the edit case only the single coach fails to load. The list itself was read
            // earlier and may keep its row, so the final check is switched off.
            emptied = nullptr;
            drop();
            QVERIFY(Ui::click(screen, "CmdEditCoach"));
            Ui::settle();
            QVERIFY(!Ui::window("FrmCoach"));
        } else {
            drop();
            // Choosing the same team once more makes the screen read the coaches again.
            QVERIFY(Ui::choose(Ui::get<QComboBox>(screen, "CbTeam"), 0));
        }
        break;
    }
    case Scene::RiderSearch:
    case Scene::RiderEdit: {
        auto* screen = fx.open<RidersScreen>();
        QVERIFY(Ui::type(screen, "TxtSearchFor", "Lee"));
        QVERIFY(Ui::click(screen, "CmdSearch"));
        emptied = Ui::get<QListWidget>(screen, "LbResults");
        QCOMPARE(emptied->count(), 1);
        if (scene == Scene::RiderEdit) {
            QVERIFY(Ui::choose(emptied, 0));
            emptied = nullptr;
            drop();
            QVERIFY(Ui::click(screen, "CmdEdit"));
            Ui::settle();
            QVERIFY(!Ui::window("FrmRider"));
        } else {
            drop();
            // The second search, with the same text, meets the missing table and must clear the
            // earlier result.
            QVERIFY(Ui::click(screen, "CmdSearch"));
        }
        break;
    }
    case Scene::RiderFormTeams: {
        auto* screen = fx.open<RidersScreen>();
        drop();
        QVERIFY(Ui::click(screen, "CmdAdd"));
        // Here the form does open in spite of the failure, only with no teams to choose from.
        QVERIFY(RiderForm::current());
        QCOMPARE(Ui::items(Ui::get<QComboBox>(RiderForm::current(), "LbTeamCode")), QStringList());
        break;
    }
    case Scene::RiderNumberCheck: {
        auto* screen = fx.open<RidersScreen>();
        QVERIFY(Ui::click(screen, "CmdAdd"));
        QPointer<RiderForm> form = RiderForm::current();
        for (const auto& [i, value] : QList<QPair<int, QString>>{{0, "77"}, {1, "Cy"}, {2, "Cole"}})
            QVERIFY(Ui::type(form, box(i), value));
        QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "LbTeamCode"), "Oakwood"));
        drop();
        // Only the save question gets an answer. The failed check is told, not asked, and must
        // stop the save, since old rows under the number can no longer be ruled out.
        Messages::queueAnswers({true});
        QVERIFY(Ui::click(form, "CmdSave"));
        QVERIFY(form && form->isVisible());
        QCOMPARE(fx.count("SELECT count(*) FROM TblPerson WHERE RiderNumber = '77'"), 0);
        break;
    }
    case Scene::Settings: {
        // The damage comes first in this case, since the window reads the line-up while it is
        // being built.
        drop();
        auto* settings = new SettingsWindow({});
        auto* lineup = Ui::get<QComboBox>(settings, "cbClassVersion");
        QCOMPARE(lineup->currentIndex(), -1);
        // With no line-up known, the choice is empty and locked, so the user cannot set one over
        // data that was not read.
        QVERIFY(!lineup->isEnabled());
        settings->close();
        break;
    }
    case Scene::CompleteRiderList:
    case Scene::SeparatedRiderList:
    case Scene::CoachSheet: {
        const bool coaches = scene == Scene::CoachSheet;
        // The casts give both branches a common type, which the conditional operator needs for two
        // unrelated pointers.
        QWidget* screen = coaches ? static_cast<QWidget*>(fx.open<CoachesScreen>())
                                  : static_cast<QWidget*>(fx.open<RidersScreen>());
        drop();
        QVERIFY(Ui::click(screen, coaches                             ? "CmdCoachReport"
                                  : scene == Scene::CompleteRiderList ? "CmdRiderReport"
                                                                      : "CmdSeperateReport"));
        Ui::settle();
        // No preview may open: a sheet with missing lines would look like a complete one.
        QVERIFY(!ReportPreview::find(coaches ? "RptCoachList" : "RptRiderList"));
        break;
    }
    }

    const QList<Messages::Record> shown = Messages::takeRecords();
    // The save question comes before the failure in the rider number scene, so the message looked
    // at is the second there and the first elsewhere. The size check then rules out a second
    // failure message.
    const int at = scene == Scene::RiderNumberCheck ? 1 : 0;
    QCOMPARE(shown.size(), at + 1);
    if (at == 1)
        QCOMPARE(shown[0].title + "|" + shown[0].text, SaveQuestion);
    QCOMPARE(shown[at].title, Messages::AppTitle);
    // The fixed sentence is the first line; what follows the line break must name the missing
    // table or column.
    QVERIFY2(shown[at].text.startsWith(text + "\n"), qPrintable(shown[at].text));
    QVERIFY2(shown[at].text.contains(named), qPrintable(shown[at].text));
    QVERIFY(!shown[at].text.contains("no longer exists"));
    if (emptied)
        QCOMPARE(emptied->count(), 0);
}

// One table of names, on a screen list, the forms' team choices and a printed sheet.
void TestRosterData::namesInNameOrder() {
    // Confirms that the child process really runs under the C locale; otherwise its pass would say
    // nothing about byte order.
    if (ByteLocale::inChild())
        QCOMPARE(QLocale::system().language(), QLocale::C);
    RosterFixture fx;
    // Sorted by bytes, these would come out as Apple Acres, Arzt, Zebra, apple Acres, birch,
    // Ärzte. The expected order ignores case and accents at first and uses them only to settle
    // ties, so Arzt stands just before Ärzte.
    const QStringList stored = {"Zebra", "Ärzte", "apple Acres", "birch", "Apple Acres", "Arzt"};
    const QStringList expected = {"Apple Acres", "apple Acres", "Arzt", "Ärzte", "birch", "Zebra"};
    int number = 10;
    for (const QString& name : stored) {
        const int team = fx.addTeam(name, "A");
        // Each team gets a rider, because the sheet is a list of riders and its team lines are
        // checked below.
        fx.addRider(QString::number(number++), "Ann", "Lee", team);
    }
    // The two screens show the division after the name, while the rider form and the sheet give
    // the name alone.
    QStringList items;
    for (const QString& name : expected)
        items << name + " (A)";

    auto* teams = fx.open<TeamsScreen>();
    QCOMPARE(Ui::items(Ui::get<QListWidget>(teams, "LbTeam")), items);
    teams->close();
    auto* coaches = fx.open<CoachesScreen>();
    QCOMPARE(Ui::items(Ui::get<QComboBox>(coaches, "CbTeam")), items);
    coaches->close();

    auto* riders = fx.open<RidersScreen>();
    QVERIFY(Ui::click(riders, "CmdAdd"));
    QCOMPARE(Ui::items(Ui::get<QComboBox>(RiderForm::current(), "LbTeamCode")), expected);
    RiderForm::current()->close();
    Ui::settle();

    QVERIFY(Ui::click(riders, "CmdRiderReport"));
    QPointer<ReportPreview> preview = ReportPreview::find("RptRiderList");
    QVERIFY(preview);
    // Read from the report's document and not from the window, so the order checked is the order
    // of the printed lines.
    QCOMPARE(sheetTeams(preview->document(), "RiderListReports_Grouping_Header"), expected);
    preview->close();
    Ui::settle();
    QCOMPARE(Ui::boxes(), QStringList());
}

// CI runs under LANG=C.UTF-8, where a collator taking the process's locale compares bytes.
void TestRosterData::namesInNameOrderUnderByteLocale() {
    // The child must not start a child of its own.
    if (ByteLocale::inChild())
        QSKIP("already the child");
    // The same test runs again in a process of its own, since the locale is taken from the
    // environment at startup.
    const ByteLocale::Run child = ByteLocale::runAgain("namesInNameOrder");
    const QString& output = child.output;
    QVERIFY2(child.passed, qPrintable(output));
    // A run that executed no test could also count as passed, so the output has to show that this
    // very test ran.
    QVERIFY2(output.contains("PASS   : TestRosterData::namesInNameOrder()"), qPrintable(output));
}

// Covers each kind of leftover row, alone and mixed, with the singular and plural wording of the
// question, and both answers where the outcome differs.
void TestRosterData::riderNumberQuestion_data() {
    QTest::addColumn<QStringList>("seed"); // rows left under number 77 by a former rider
    QTest::addColumn<bool>("riderThere");  // a rider still has number 77
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("answer");
    const QString placing = "INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, "
                            "Points) VALUES (1, 1, 1, 1, '77', 8)";
    // Number 77 is the partner in this pairing and the rider in the other one below; both count as
    // relay partners in the question.
    const QString partner = "INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, "
                            "PartnerFirst, PartnerLast) VALUES (1, '12', '77', 'Old', 'Rider')";
    const QString entry =
        "INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '77', 1)";
    const QString own = "INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
                        "PartnerLast) VALUES (1, '77', '12', 'Ann', 'Lee')";
    // Trail rows of saves of class 1 in ring 1: 77 placed first, then moved off by 12.
    const QString trail = "INSERT INTO TblPlacingChange (ChangedAt, Week, Ring, ClassNumber, "
                          "Place, RiderBefore, RiderAfter, Action, Station) VALUES "
                          "('2026-12-19T14:02:00Z', 1, 1, 1, 1, %1, %2, 'save', 'OFFICE-1')";
    // The quotes are part of the arguments because NULL has to go in without any.
    const QString placedFirst = trail.arg("NULL", "'77'");
    const QString movedOff = trail.arg("'77'", "'12'");
    // The first place takes the counts, the second "it" for a single row and "them" for more.
    const QString question = "Hoofline|Rider number 77 still has %1 from a former rider. Give %2 "
                             "to this rider?";
    QTest::newRow("nothing carried: no question") << QStringList() << false << QString() << true;
    QTest::newRow("placings and a partner, Yes")
        << QStringList{placing, placing, placing, partner} << false
        << question.arg("3 placings and 1 relay partner", "them") << true;
    QTest::newRow("placings and a partner, No")
        << QStringList{placing, placing, placing, partner} << false
        << question.arg("3 placings and 1 relay partner", "them") << false;
    QTest::newRow("one entry") << QStringList{entry} << false << question.arg("1 entry", "it")
                               << true;
    // Kinds with no rows are left out of the sentence. The last two are joined by "and", the ones
    // before by a comma, and the two pairings add up to "2 relay partners".
    QTest::newRow("entries, a placing and both sides of pairings")
        << QStringList{entry, entry, placing, partner, own} << false
        << question.arg("2 entries, 1 placing and 2 relay partners", "them") << false;
    // One row has 77 after the change, the other before it. Both count, giving 2 placing changes,
    // though no placing itself is left.
    QTest::newRow("only placing changes left, Yes")
        << QStringList{placedFirst, movedOff} << false << question.arg("2 placing changes", "them")
        << true;
    QTest::newRow("only placing changes left, No")
        << QStringList{placedFirst, movedOff} << false << question.arg("2 placing changes", "them")
        << false;
    QTest::newRow("placing changes and a placing")
        << QStringList{placing, placedFirst} << false
        << question.arg("1 placing and 1 placing change", "them") << true;
    QTest::newRow("a placing change with the number only before it")
        << QStringList{movedOff} << false << question.arg("1 placing change", "it") << false;
    // With the number still in use there is no former rider, so the old entry raises no question
    // and the save is refused instead.
    QTest::newRow("a rider has the number: the key refuses, no question")
        << QStringList{entry} << true << QString() << true;
}

// A new rider under a number that a former rider's rows still carry would silently take
// that season: the form asks first, and No writes nothing.
void TestRosterData::riderNumberQuestion() {
    QFETCH(QStringList, seed);
    QFETCH(bool, riderThere);
    QFETCH(QString, question);
    QFETCH(bool, answer);
    RosterFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    if (riderThere)
        fx.addRider("77", "Old", "Rider", oak);
    for (const QString& sql : seed)
        fx.exec(sql);
    // Taken after the seeding and before the form opens, to compare with the counts after the
    // save.
    const QString before = carried("77");

    auto* screen = fx.open<RidersScreen>();
    QVERIFY(Ui::click(screen, "CmdAdd"));
    QPointer<RiderForm> form = RiderForm::current();
    const QStringList typed = {"77", "Cy", "Cole"};
    for (int i = 0; i < typed.size(); ++i)
        QVERIFY(Ui::type(form, box(i), typed[i]));
    QVERIFY(Ui::choose(Ui::get<QComboBox>(form, "LbTeamCode"), "Oakwood"));
    // The first Yes is for the save question. The second answer is queued only where a question
    // about old rows is expected, so none is left over for a later test.
    Messages::queueAnswers(question.isEmpty() ? QList<bool>{true} : QList<bool>{true, answer});
    QVERIFY(Ui::click(form, "CmdSave"));

    QStringList expected = {SaveQuestion};
    if (!question.isEmpty())
        expected << question;
    if (riderThere)
        expected << Taken;
    QCOMPARE(Ui::boxes(), expected);
    // A save takes a free number and either no old rows or a Yes to taking them over. Placings
    // with No give false: no new rider, and the form stays open.
    const bool saved = !riderThere && (question.isEmpty() || answer);
    // The first name tells the new rider from the old one, who holds the same number in the last
    // data row.
    QCOMPARE(fx.count("SELECT count(*) FROM TblPerson WHERE RiderNumber = '77' AND "
                      "FirstName = 'Cy'"),
             saved ? 1 : 0);
    QCOMPARE(carried("77"), before); // the rider takes the rows as they are, or nothing changes
    Ui::settle();
    // The pointer is null once the form has been destroyed, so after settling the form must be
    // gone exactly when the rider was saved.
    QCOMPARE(bool(form), !saved);
    if (form) {
        QVERIFY(form->isVisible());
        // What was typed is still there after a No or a refusal, so the user can change just the
        // number.
        for (int i = 0; i < typed.size(); ++i)
            QCOMPARE(Ui::text(form, box(i)), typed[i]);
    }
}

// As the test class is declared in a source file, moc's output for it is included right after the
// generated main function.
QTEST_MAIN(TestRosterData)
#include "tst_roster_data.moc"
