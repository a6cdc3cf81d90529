/*
 * These Qt Test cases run the roster import end to end: CSV bytes go to a file, the file becomes a
 * plan, and the plan is checked before and, in many tests, after it is applied. Planning lists new
 * teams, added and changed riders, refused lines and numbers with leftover rows, while applying is
 * what writes to the season. The planning and applying calls are passed no season, so a fixture
 * must be alive around them, and each run of a test builds its own. Small helpers flatten plan
 * entries into strings, so that one list comparison covers content, line numbers and order.
 */
#include "RosterImportFixture.h"

#include "data/Db.h"
#include "report/SpreadsheetWriter.h"
#include "roster/RiderListSheet.h"
#include "roster/RosterImport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray Heading = "Team,Division,Rider Number,First Name,Last Name\r\n";

// Covers several parsing cases at once: 010 and 10 are two different numbers, a quoted address
// contains the separator, optional fields are empty, and the file ends in a blank line that must
// not become a refusal.
const QByteArray SmallRoster =
    "Team,Division,Rider Number,First Name,Last Name,Address,City,Zip\r\n"
    "Oakwood,B,010,Ann,Lee,1 Elm St,Springfield,12345\r\n"
    "Oakwood,B,10,Bob,Ray,,,\r\n"
    "Ash,A,7,Cy,Day,\"2 Oak Rd, Apt 3\",Shelby,\r\n"
    "Birch,D,8,Di,Fox,,,\r\n"
    "\r\n";

// Joins the line number and the bare reason, as in "2|The team is missing". The fuller wording
// that also names the rider comes from the refusal's own text() and is compared separately.
QStringList refusals(const RosterImport::Plan& plan) {
    QStringList out;
    for (const RosterImport::Refusal& r : plan.refused)
        out << QString("%1|%2").arg(r.line).arg(r.reason);
    return out;
}

// Gives line, number, first name, last name and team, as in "2|010|Ann|Lee|Oakwood (B)". Address,
// city and zip are left out, so tests that care about those compare the stored riders instead.
QStringList added(const RosterImport::Plan& plan) {
    QStringList out;
    for (const RosterImport::Added& a : plan.added)
        out << QString("%1|%2|%3|%4|%5")
                   .arg(a.line)
                   .arg(a.rider.number, a.rider.first, a.rider.last, a.rider.teamText());
    return out;
}

// Keeps the order of the plan, which the tests expect to be the order in which the file first
// names the teams, unlike the sorted list read back from the season.
QStringList newTeams(const RosterImport::Plan& plan) {
    QStringList out;
    for (const RosterImport::Team& t : plan.teams)
        out << t.name + " (" + t.division + ")";
    return out;
}

// The file name is the same on each call, so a second call with the same fixture plans from
// roster.csv again, now against whatever the season holds by then.
RosterImport::Plan planOf(const RosterImportFixture& fx, const QByteArray& bytes) {
    return RosterImport::planFile(fx.file("roster.csv", bytes));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name without the suffix, which then runs once per
// row. Renaming one of such a pair means renaming the other.
class TestRosterImport : public QObject {
    Q_OBJECT
private slots:
    void smallRosterIntoAnEmptySeasonThenAgainChangesNothing();
    void everyRefusalHasItsLineAndReason_data();
    void everyRefusalHasItsLineAndReason();
    void filesThatCannotBeImportedSayWhy_data();
    void filesThatCannotBeImportedSayWhy();
    void aFileThatCannotBeReadSaysWhy();
    void refusedLinesNameTheRiderAsTyped_data();
    void refusedLinesNameTheRiderAsTyped();
    void columnsNotReadAreNamed_data();
    void columnsNotReadAreNamed();
    void thePreviewAsTextHoldsEverySection();
    void numbersAFormerRiderLeftAreRefusedUnlessTaken();
    void numbersThePlacingTrailCarriesAreRefusedUnlessTaken_data();
    void numbersThePlacingTrailCarriesAreRefusedUnlessTaken();
    void encodingsAndSeparatorsAreRecognised_data();
    void encodingsAndSeparatorsAreRecognised();
    void formulaLookingCellsAreKeptAsText();
    void changesAreListedOldBesideNewAndApplied();
    void teamsAreMatchedByNameAndDivision();
    void riderListSavedAsCsvImportsIntoAFreshSeason();
    void aFailedWriteLeavesTheSeasonUnchanged();
};

// Imports one file twice. The first pass must add everything, and the second must recognise the
// stored rows as equal to the file, so that repeating an import does no harm.
void TestRosterImport::smallRosterIntoAnEmptySeasonThenAgainChangesNothing() {
    RosterImportFixture fx;
    RosterImport::Plan plan = planOf(fx, SmallRoster);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    // Oakwood stands on two lines but is planned once, and the teams come in file order: Oakwood,
    // Ash, Birch.
    QCOMPARE(newTeams(plan), (QStringList{"Oakwood (B)", "Ash (A)", "Birch (D)"}));
    QCOMPARE(added(plan), (QStringList{"2|010|Ann|Lee|Oakwood (B)", "3|10|Bob|Ray|Oakwood (B)",
                                       "4|7|Cy|Day|Ash (A)", "5|8|Di|Fox|Birch (D)"}));
    QVERIFY(plan.changed.isEmpty());
    QVERIFY(plan.refused.isEmpty());
    QCOMPARE(RosterImport::summary(plan),
             QString("3 teams and 4 riders added, 0 riders changed, 0 lines refused."));

    const Db::Result written = RosterImport::apply(plan);
    QVERIFY2(written.ok, qPrintable(written.message()));
    // Read back from the season, the teams come sorted by name, and the riders below by number as
    // text, which puts 010 and 10 ahead of 7 and 8.
    QCOMPARE(fx.teams(), (QStringList{"Ash (A)", "Birch (D)", "Oakwood (B)"}));
    QCOMPARE(fx.riders(),
             (QStringList{"010|Ann|Lee|1 Elm St|Springfield|12345|Oakwood (B)",
                          "10|Bob|Ray||||Oakwood (B)", "7|Cy|Day|2 Oak Rd, Apt 3|Shelby||Ash (A)",
                          "8|Di|Fox||||Birch (D)"}));

    // The plan has to be made anew, because the first one was compared with an empty season. All
    // four riders now match, so they are counted as unchanged and nothing is left to write.
    plan = planOf(fx, SmallRoster);
    QVERIFY(plan.ok());
    QVERIFY(!plan.hasWrites());
    QCOMPARE(plan.unchanged, 4);
    QVERIFY(plan.refused.isEmpty());
}

void TestRosterImport::everyRefusalHasItsLineAndReason_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<int>("accepted");

    QTest::newRow("number longer than 3") << QByteArray("Oakwood,B,1234,Ann,Lee\r\n"
                                                        "Oakwood,B,12,Bob,Ray\r\n")
                                          << QStringList{"2|The rider number \"1234\" is longer "
                                                         "than 3 characters"}
                                          << 1;
    QTest::newRow("number twice in the file")
        << QByteArray("Oakwood,B,12,Ann,Lee\r\nOakwood,B,13,Bob,Ray\r\nAsh,A,12,Cy,Day\r\n")
        << QStringList{"2|The rider number 12 is also on line 4",
                       "4|The rider number 12 is also on line 2"}
        << 1;
    QTest::newRow("number three times")
        << QByteArray("Oakwood,B,12,Ann,Lee\r\nOakwood,B,12,Bob,Ray\r\nAsh,A,12,Cy,Day\r\n")
        << QStringList{"2|The rider number 12 is also on lines 3 and 4",
                       "3|The rider number 12 is also on lines 2 and 4",
                       "4|The rider number 12 is also on lines 2 and 3"}
        << 0;
    // The last line has a first name of two spaces, which counts as missing just like an empty
    // field.
    QTest::newRow("missing names, number and team")
        << QByteArray("Oakwood,B,1,,Lee\r\nOakwood,B,2,Ann,\r\nOakwood,B,,Ann,Lee\r\n"
                      ",B,4,Ann,Lee\r\nOakwood,B,5,  ,Lee\r\n")
        << QStringList{"2|The first name is missing", "3|The last name is missing",
                       "4|The rider number is missing", "5|The team is missing",
                       "6|The first name is missing"}
        << 0;
    // A team the season does not have needs a division from A to D. Lower case is accepted, so Fir
    // with "b" goes in, while "E" and an empty division are refused with the value quoted as
    // found.
    QTest::newRow("division of a new team")
        << QByteArray("Elm,E,1,Ann,Lee\r\nPine,,2,Bob,Ray\r\nFir,b,3,Cy,Day\r\n")
        << QStringList{"2|The new team Elm needs the division A, B, C or D, not \"E\"",
                       "3|The new team Pine needs the division A, B, C or D, not \"\""}
        << 1;
    // The 51 characters are one past the limit of 50 for both last name and team. The third line
    // shows that neighbouring refusals do not stop a good line.
    QTest::newRow("fields too long")
        << QByteArray("Oakwood,B,1,Ann," + QByteArray(51, 'x') + "\r\n" + QByteArray(51, 't') +
                      ",B,2,Ann,Lee\r\nOakwood,B,3,Ann,Lee\r\n")
        << QStringList{"2|The last name is longer than 50 characters",
                       "3|The team is longer than 50 characters"}
        << 1;
    // This row brings its own heading because the shared one has no Zip. 12345-67890 has 11
    // characters and is refused; 12345-6789 has exactly 10 and passes.
    QTest::newRow("zip too long")
        << QByteArray("Team,Division,Rider Number,First Name,Last Name,Zip\r\n"
                      "Oakwood,B,1,Ann,Lee,12345-67890\r\nOakwood,B,2,Ann,Lee,12345-6789\r\n")
        << QStringList{"2|The zip is longer than 10 characters"} << 1;
    QTest::newRow("malformed lines")
        << QByteArray("Oakwood,B,1,Ann,Lee,extra\r\nOakwood,B,2,Ann\r\n"
                      "\"Oak\"wood,B,3,Ann,Lee\r\nOakwood,B,4,Ann,Lee\r\nOakwood,B,5,\"Ann,Lee\r\n"
                      "Oakwood,B,6,Ann,Lee\r\n")
        << QStringList{"2|The line is malformed: it has 6 fields where the heading row has 5",
                       "3|The line is malformed: it has 4 fields where the heading row has 5",
                       "4|The line is malformed: text follows the closing quote of a field",
                       "6|The line is malformed: a quoted field is not closed"}
        << 1;
    QTest::newRow("a malformed line does not clash with a number")
        << QByteArray("Oakwood,B,12,Ann,Lee,extra\r\nOakwood,B,12,Bob,Ray\r\n")
        << QStringList{"2|The line is malformed: it has 6 fields where the heading row has 5"} << 1;
    QTest::newRow("line numbers count the lines inside quotes")
        << QByteArray("Oakwood,B,1,\"Ann\r\nMarie\",Lee\r\nOakwood,B,1234,Bob,Ray\r\n")
        << QStringList{"4|The rider number \"1234\" is longer than 3 characters"} << 1;
    QTest::newRow("blank lines are skipped but counted")
        << QByteArray("\r\n,,,,\r\nOakwood,B,1234,Bob,Ray\r\n")
        << QStringList{"4|The rider number "
                       "\"1234\" is longer "
                       "than 3 characters"}
        << 0;
}

void TestRosterImport::everyRefusalHasItsLineAndReason() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, refused);
    QFETCH(int, accepted);
    RosterImportFixture fx;
    // A body that starts with "Team," carries its own heading row; putting the shared one before
    // it would turn that heading into a data line and shift the line numbers.
    const QByteArray bytes = body.startsWith("Team,") ? body : Heading + body;
    const RosterImport::Plan plan = planOf(fx, bytes);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(refusals(plan), refused);
    QCOMPARE(int(plan.added.size()), accepted);
    // The refused lines are left out of the write; the rest goes in.
    QVERIFY(RosterImport::apply(plan).ok);
    // The season began empty, so the stored riders must equal the accepted lines exactly; a larger
    // count would mean that a refused line was written.
    QCOMPARE(int(fx.riders().size()), accepted);
}

// These files fail as a whole: the plan carries one error and no line refusals are looked at. The
// rows separate files without content, files without a known heading row, and headings that are
// incomplete or repeat a column.
void TestRosterImport::filesThatCannotBeImportedSayWhy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString unknown =
        "The first line of the file is not a heading row the program knows. It must name the "
        "columns Team, Division, Rider Number, First Name and Last Name; Address, City and Zip "
        "may follow.";
    QTest::newRow("empty") << QByteArray() << "The file is empty.";
    // The three bytes are the UTF-8 byte order mark. It must be taken off before the check for
    // content, or the file would not count as empty.
    QTest::newRow("only a mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n\r\n") << "The file is empty.";
    QTest::newRow("only separators") << QByteArray(",,,\r\n , ,\r\n") << "The file is empty.";
    QTest::newRow("data without heading") << QByteArray("Oakwood,B,1,Ann,Lee\r\n") << unknown;
    // The length is passed explicitly because the data contains zero bytes; without it the array
    // would end at the first of them.
    QTest::newRow("not a text file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << unknown;
    // Some known columns are enough for the line to be taken as a heading, so the message can name
    // what is absent instead of falling back to the general one.
    QTest::newRow("columns missing") << QByteArray("Team,Rider Number,First Name\r\n")
                                     << "The heading row of the file lacks the columns Division "
                                        "and Last Name.";
    QTest::newRow("one column missing")
        << QByteArray("Team,Division,Rider Number,First Name,City\r\n")
        << "The heading row of the file lacks the column Last Name.";
    // Headings are compared without regard to case, so "last name" repeats "Last Name", and the
    // message uses the program's own spelling.
    QTest::newRow("column twice") << QByteArray("Team,Division,Rider Number,First Name,Last "
                                                "Name,last name\r\n")
                                  << "The heading row names the column Last Name twice.";
}

void TestRosterImport::filesThatCannotBeImportedSayWhy() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    RosterImportFixture fx;
    const RosterImport::Plan plan = planOf(fx, bytes);
    QCOMPARE(plan.error, error);
    // An error must come with a plan that has nothing to write, so a caller cannot apply half of a
    // file that was rejected.
    QVERIFY(!plan.hasWrites());
}

void TestRosterImport::aFileThatCannotBeReadSaysWhy() {
    RosterImportFixture fx;
    const RosterImport::Plan missing = RosterImport::planFile(fx.path("not there.csv"));
    QVERIFY2(missing.error.startsWith("The file could not be read.\n"), qPrintable(missing.error));
    // Something has to follow the fixed first sentence, namely the cause; the start alone would
    // pass even if the cause were empty.
    QVERIFY(missing.error.size() > QString("The file could not be read.\n").size());
    // A folder exists but cannot be read as a file, so it must end in the same error and not be
    // taken for an empty file.
    const RosterImport::Plan folder = RosterImport::planFile(fx.folder());
    QVERIFY(folder.error.startsWith("The file could not be read.\n"));
}

void TestRosterImport::refusedLinesNameTheRiderAsTyped_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("no last name, on line 8")
        << QByteArray("Oakwood,B,1,Ann,Lee\r\nOakwood,B,2,Bo,Ray\r\n\r\nOakwood,B,3,Cy,Day\r\n"
                      "Oakwood,B,4,Di,Fox\r\nOakwood,B,5,Ed,Hay\r\nOakwood,B,6,Ann,\r\n")
        << QStringList{"Line 8, Ann (no last name): The last name is missing"};
    QTest::newRow("no first name") << QByteArray("Oakwood,B,6,,Lee\r\n")
                                   << QStringList{"Line 2, Lee (no first name): The first name "
                                                  "is missing"};
    // With both names empty the rider number identifies the line. One reason is given although the
    // last name is missing too.
    QTest::newRow("no name, a number")
        << QByteArray("Oakwood,B,12,,\r\n")
        << QStringList{"Line 2, rider number 12 (no name): The first name is missing"};
    // The missing number is reported ahead of the missing names, and with no number to fall back
    // on the line is shown as having no name.
    QTest::newRow("nothing but the team")
        << QByteArray("Oakwood,B,,,\r\n")
        << QStringList{"Line 2, (no name): The rider number is missing"};
    // Spaces around a name are dropped while the one inside "José Luis" stays. The literal is
    // split after \xAD because the "a" that follows is a hex digit and would otherwise be read as
    // part of the escape.
    QTest::newRow("as typed, accents and spaces inside")
        << QByteArray("Oakwood,B,1234, Jos\xC3\xA9 Luis ,D\xC3\xAD"
                      "az\r\n")
        << QStringList{"Line 2, Jos\u00e9 Luis D\u00edaz: The rider number \"1234\" is longer "
                       "than 3 characters"};
    // Even with a field too few, the values present are matched to their columns so that the
    // message can show the name.
    QTest::newRow("a malformed line names what stands in its columns")
        << QByteArray("Oakwood,B,7,Ann\r\n")
        << QStringList{"Line 2, Ann (no last name): The line is malformed: it has 4 fields "
                       "where the heading row has 5"};
    QTest::newRow("a number twice")
        << QByteArray("Oakwood,B,12,Ann,Lee\r\nAsh,A,12,Cy,Day\r\n")
        << QStringList{"Line 2, Ann Lee: The rider number 12 is also on line 3",
                       "Line 3, Cy Day: The rider number 12 is also on line 2"};
}

// The reason alone leaves the secretary counting lines in the file to find whose it is.
void TestRosterImport::refusedLinesNameTheRiderAsTyped() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, refused);
    RosterImportFixture fx;
    const RosterImport::Plan plan = planOf(fx, Heading + body);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QStringList shown;
    for (const RosterImport::Refusal& r : plan.refused)
        shown << r.text();
    QCOMPARE(shown, refused);
}

void TestRosterImport::columnsNotReadAreNamed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("unread");
    // Coach stands second and pushes the others to the right, so the fields must be found by
    // heading and not by position.
    QTest::newRow("a coach column among the read ones")
        << QByteArray("Team,Coach,Division,Rider Number,First Name,Last Name\r\n"
                      "Oakwood,Pat Doe,B,1,Ann,Lee\r\n")
        << QStringList{"Coach"};
    QTest::newRow("several after the known ones, as headed")
        << QByteArray("Team,Division,Rider Number,First Name,Last Name,Address,  E-mail ,Phone\r\n"
                      "Oakwood,B,1,Ann,Lee,1 Elm St,ann@example.org,555\r\n")
        << QStringList{"E-mail", "Phone"};
    QTest::newRow("a column without a heading that a line fills")
        << QByteArray("Team,Division,Rider Number,First Name,Last Name,\r\n"
                      "Oakwood,B,1,Ann,Lee,\r\nOakwood,B,2,Bo,Ray,paid\r\n")
        << QStringList{"column 6 (no heading)"};
    QTest::newRow("an empty column without a heading")
        << QByteArray("Team,Division,Rider Number,First Name,Last Name,\r\n"
                      "Oakwood,B,1,Ann,Lee,\r\n")
        << QStringList{};
    QTest::newRow("every column read") << QByteArray(SmallRoster) << QStringList{};
}

void TestRosterImport::columnsNotReadAreNamed() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, unread);
    RosterImportFixture fx;
    const RosterImport::Plan plan = planOf(fx, bytes);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(plan.unread, unread);
    // What is not read is not written either; the rest of the line is.
    QVERIFY(plan.refused.isEmpty());
    QVERIFY(!plan.added.isEmpty());
    QVERIFY(RosterImport::apply(plan).ok);
    QCOMPARE(fx.riders().size(), plan.added.size());
}

void TestRosterImport::thePreviewAsTextHoldsEverySection() {
    RosterImportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    fx.addRider("1", "Ann", "Lee", oakwood);
    fx.addRider("5", "Gus", "Ten", oakwood);
    const QString path = fx.file("roster.csv", "Team,Division,Rider Number,First Name,Last "
                                               "Name,City,Coach\r\n"
                                               "Oakwood,B,1,Ann,Lee-Smith,,Pat\r\n"
                                               "Ash,A,2,Bob,Ray,Shelby,Pat\r\n"
                                               "Ash,A,3,Cy,,,Pat\r\n"
                                               "Oakwood,B,5,Gus,Ten,,Pat\r\n");
    const RosterImport::Plan plan = RosterImport::planFile(path);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(RosterImport::previewText(plan, path),
             "Import Roster\n"
             "File: " +
                 QDir::toNativeSeparators(path) +
                 "\n"
                 "To add: 1 team and 1 rider. To change: 1 rider. Refused: 1 line. Already as in "
                 "the file: 1 rider.\n"
                 "Not read: Coach\n"
                 "\n"
                 "Teams to Add (1)\n"
                 "  Ash (A)\n"
                 "\n"
                 "Riders to Add (1)\n"
                 "  Line 3, 2 Bob Ray, Ash (A), Shelby\n"
                 "\n"
                 "Riders to Change (1)\n"
                 "  Line 2, 1: Last Name \"Lee\" becomes \"Lee-Smith\"\n"
                 "\n"
                 "Refused Lines (1)\n"
                 "  Line 4, Cy (no last name): The last name is missing\n");
}

// Refused, a line whose number a former rider's rows carry gives what they are, in line order
// with the other refused lines; taken, it is added in line order.
void TestRosterImport::numbersAFormerRiderLeftAreRefusedUnlessTaken() {
    RosterImportFixture fx;
    // Rider 12 is in the season, so the pairing below has one present rider and one leftover
    // number. Neither 77 nor 9 gets a rider of its own, which makes their rows those of a former
    // rider.
    fx.addRider("12", "Old", "Partner", fx.addTeam("Yew", "C"));
    fx.addPlacing({.meet = 1, .ring = 1, .classNumber = 1}, 1, "77", 8);
    fx.addPairing(2, "12", "77", "Gone", "Rider");
    fx.addEntry("9", 3, 1);
    const RosterImport::Plan plan = planOf(fx, Heading + "Elm,A,9,Ed,Hay\r\n"
                                                         "Elm,A,4,Flo,Ito\r\n"
                                                         "Yew,C,,No,Number\r\n"
                                                         "Elm,A,77,New,Stranger\r\n");
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(added(plan), QStringList{"3|4|Flo|Ito|Elm (A)"});
    QCOMPARE(plan.carrying.size(), 2);
    QCOMPARE(plan.carrying[0].text(), QString("9: 1 entry from a former rider"));
    QCOMPARE(plan.carrying[1].text(),
             QString("77: 1 placing, 1 relay partner from a former rider"));

    const RosterImport::Plan refused = RosterImport::withCarried(plan, false);
    QCOMPARE(refusals(refused),
             (QStringList{"2|The rider number 9 still carries 1 entry from a former rider",
                          "4|The rider number is missing",
                          "5|The rider number 77 still carries 1 placing, 1 relay partner from "
                          "a former rider"}));
    QCOMPARE(refused.refused.first().text(),
             QString("Line 2, Ed Hay: The rider number 9 still carries 1 entry from a former "
                     "rider"));
    QCOMPARE(added(refused), QStringList{"3|4|Flo|Ito|Elm (A)"});
    const RosterImport::Plan taken = RosterImport::withCarried(plan, true);
    QCOMPARE(added(taken), (QStringList{"2|9|Ed|Hay|Elm (A)", "3|4|Flo|Ito|Elm (A)",
                                        "5|77|New|Stranger|Elm (A)"}));
    QCOMPARE(refusals(taken), QStringList{"4|The rider number is missing"});
    // Once the numbers are taken there is nothing left to ask, so the list of open cases must be
    // empty.
    QVERIFY(taken.carrying.isEmpty());
}

void TestRosterImport::numbersThePlacingTrailCarriesAreRefusedUnlessTaken_data() {
    QTest::addColumn<QString>("left"); // rider 77's rows: p placing, a placed by a change (after
                                       // it), b moved off by a change (before it)
    QTest::addColumn<QString>("carries");
    // One change names 77 as the new holder and the other as the previous one. Both count, which
    // makes two.
    QTest::newRow("only placing changes") << "ab"
                                          << "2 placing changes";
    QTest::newRow("placing changes and a placing") << "pa"
                                                   << "1 placing, 1 placing change";
    QTest::newRow("the number only before a change") << "b"
                                                     << "1 placing change";
}

// The trail still naming a deleted rider's number would put that rider's place onto a new
// rider under it at the next undo or redo.
void TestRosterImport::numbersThePlacingTrailCarriesAreRefusedUnlessTaken() {
    QFETCH(QString, left);
    QFETCH(QString, carries);
    RosterImportFixture fx;
    fx.addRider("12", "Old", "Partner", fx.addTeam("Yew", "C"));
    // All rows share one class and one place; they differ in which kind of row mentions 77, and on
    // which side of a change.
    const ClassInRing key{.meet = 1, .ring = 1, .classNumber = 1};
    // Each letter creates one row. For "pa" that is a placing and a change that puts 77 on the
    // place, reported as "1 placing, 1 placing change".
    for (QChar kind : left) {
        if (kind == 'p')
            fx.addPlacing(key, 1, "77", 8);
        else if (kind == 'a')
            fx.addChange(key, 1, QVariant(), QString("77"), "save");
        else
            fx.addChange(key, 1, QString("77"), QString("12"), "save");
    }
    const RosterImport::Plan plan = planOf(fx, Heading + "Elm,A,77,New,Stranger\r\n"
                                                         "Elm,A,4,Flo,Ito\r\n");
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(plan.carrying.size(), 1);
    QCOMPARE(plan.carrying[0].text(), "77: " + carries + " from a former rider");
    const RosterImport::Plan refused = RosterImport::withCarried(plan, false);
    QCOMPARE(refusals(refused), QStringList{"2|The rider number 77 still carries " + carries +
                                            " from a former rider"});
    QCOMPARE(added(refused), QStringList{"3|4|Flo|Ito|Elm (A)"});
    QCOMPARE(added(RosterImport::withCarried(plan, true)),
             (QStringList{"2|77|New|Stranger|Elm (A)", "3|4|Flo|Ito|Elm (A)"}));
}

// Every row encodes the same single rider, so the test needs no column for the expected result. A
// new row must decode to that rider as well.
void TestRosterImport::encodingsAndSeparatorsAreRecognised_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray utf8 = "Team,Division,Rider Number,First Name,Last Name,City\r\n"
                            "Zürich,A,1,Zoë,Müller,Köln\r\n";
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + utf8;
    QTest::newRow("UTF-8 without mark") << utf8;
    // Bytes such as FC before an ASCII letter are not valid UTF-8, which lets the reader tell this
    // file from the row without a mark.
    QTest::newRow("Windows-1252") << QByteArray("Team,Division,Rider Number,First Name,Last "
                                                "Name,City\r\nZ\xFCrich,A,1,Zo\xEB,M\xFCller,"
                                                "K\xF6ln\r\n");
    // Columns are found by name in any case, "rider #" is accepted for Rider Number, and the
    // division "a" is stored as A.
    QTest::newRow("semicolons, other order and case, LF only")
        << QByteArray("last name;CITY;rider #;First Name;team;DIVISION\n"
                      "M\xC3\xBCller;K\xC3\xB6ln;1;Zo\xC3\xAB;Z\xC3\xBCrich;a\n");
    QString text = QString::fromUtf8(utf8);
    QByteArray utf16("\xFF\xFE");
    // The low byte goes first, to agree with the mark FF FE: "Z" becomes 5A 00 and "ü" becomes FC
    // 00.
    for (QChar ch : text)
        utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    QTest::newRow("UTF-16 with mark") << utf16;
    // A plain replacement is enough because no value in this sample contains a comma.
    QTest::newRow("tabs") << QByteArray(utf8).replace(',', '\t');
}

void TestRosterImport::encodingsAndSeparatorsAreRecognised() {
    QFETCH(QByteArray, bytes);
    RosterImportFixture fx;
    const RosterImport::Plan plan = planOf(fx, bytes);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QVERIFY(plan.refused.isEmpty());
    QVERIFY(RosterImport::apply(plan).ok);
    QCOMPARE(fx.riders(), QStringList{"1|Zoë|Müller||Köln||Zürich (A)"});
}

void TestRosterImport::formulaLookingCellsAreKeptAsText() {
    RosterImportFixture fx;
    // As a spreadsheet saves them (the export's apostrophe) and as typed.
    const RosterImport::Plan plan =
        planOf(fx, Heading + "\"'=HYPERLINK(\"\"x\"\")\",A,1,'+Ann,@Lee\r\n"
                             "\"=HYPERLINK(\"\"x\"\")\",A,2,-Bob,=1+1\r\n");
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    // The first line has a leading apostrophe and the second does not, yet both must give the same
    // team name, so one team is planned. The doubled quotes inside the quoted field become single
    // ones.
    QCOMPARE(newTeams(plan), QStringList{"=HYPERLINK(\"x\") (A)"});
    QVERIFY(RosterImport::apply(plan).ok);
    QCOMPARE(fx.riders(), (QStringList{"1|+Ann|@Lee||||=HYPERLINK(\"x\") (A)",
                                       "2|-Bob|=1+1||||=HYPERLINK(\"x\") (A)"}));
}

// Compares five file lines with five stored riders. Four differ in a different way each and one
// matches, so both the listed changes and the count of unchanged riders are exercised.
void TestRosterImport::changesAreListedOldBesideNewAndApplied() {
    RosterImportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    const int ash = fx.addTeam("Ash", "A");
    fx.addRider("1", "Ann", "Lee", oakwood, "1 Elm St", "Springfield", "12345");
    fx.addRider("2", "Bob", "Ray", oakwood, "2 Elm St", "Springfield", "");
    fx.addRider("3", "Cy", "Day", ash);
    fx.addRider("4", "Di", "Fox", ash, "4 Elm St");
    fx.addRider("5", "Eve", "Orr", ash);
    const RosterImport::Plan plan =
        planOf(fx, "Team,Division,Rider Number,First Name,Last Name,Address,City\r\n"
                   "Oakwood,B,1,Ann,Lee-Smith,,Shelby\r\n"    // empty address keeps the old one
                   "Ash,A,2,Bob,Ray,2 Elm St,Springfield\r\n" // moves team
                   "Pine,C,3,Cy,Day,,\r\n"                    // to a new team
                   "ash,,4,Di,Fox,,\r\n"                      // as it is
                   "Ash,A,5,Evie,Orr,,\r\n");                 // only the first name
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QVERIFY(plan.refused.isEmpty());
    QVERIFY(plan.added.isEmpty());
    QCOMPARE(plan.unchanged, 1);
    QCOMPARE(newTeams(plan), QStringList{"Pine (C)"});
    // Checking the size first also guards the indexing below, since a failed comparison leaves the
    // test at once.
    QCOMPARE(plan.changed.size(), 4);
    const RosterImport::Change& c1 = plan.changed[0];
    QCOMPARE(c1.line, 2);
    QCOMPARE(c1.fields, (QStringList{"Last Name", "City"}));
    QCOMPARE(c1.before.last, QString("Lee"));
    QCOMPARE(c1.after.last, QString("Lee-Smith"));
    // The address is empty in the file and so is not listed as a change; the planned rider carries
    // the stored value, ready to be written back whole.
    QCOMPARE(c1.after.address, QString("1 Elm St"));
    QCOMPARE(plan.changed[1].fields, QStringList{"Team"});
    QCOMPARE(plan.changed[1].before.teamText(), QString("Oakwood (B)"));
    QCOMPARE(plan.changed[1].after.teamText(), QString("Ash (A)"));
    QCOMPARE(plan.changed[2].fields, QStringList{"Team"});
    QCOMPARE(plan.changed[2].after.teamText(), QString("Pine (C)"));
    QCOMPARE(plan.changed[3].line, 6);
    QCOMPARE(plan.changed[3].fields, QStringList{"First Name"});
    QCOMPARE(plan.changed[3].before.first, QString("Eve"));
    QCOMPARE(plan.changed[3].after.first, QString("Evie"));
    QCOMPARE(RosterImport::summary(plan),
             QString("1 team and 0 riders added, 4 riders changed, 0 lines refused."));

    QVERIFY(RosterImport::apply(plan).ok);
    // Ann keeps the zip 12345 although the file has no Zip column: an absent column, like an empty
    // field, must not erase what is stored.
    QCOMPARE(fx.riders(),
             (QStringList{"1|Ann|Lee-Smith|1 Elm St|Shelby|12345|Oakwood (B)",
                          "2|Bob|Ray|2 Elm St|Springfield||Ash (A)", "3|Cy|Day||||Pine (C)",
                          "4|Di|Fox|4 Elm St|||Ash (A)", "5|Evie|Orr||||Ash (A)"}));
}

// Two teams named Twin make the name alone ambiguous, while Oakwood exists in one division and is
// asked for in two. Case is ignored for both name and division.
void TestRosterImport::teamsAreMatchedByNameAndDivision() {
    RosterImportFixture fx;
    fx.addTeam("Oakwood", "B");
    fx.addTeam("Twin", "A");
    fx.addTeam("Twin", "C");
    const RosterImport::Plan plan = planOf(fx, Heading + "OAKWOOD,b,1,Ann,Lee\r\n"
                                                         "Oakwood,C,2,Bob,Ray\r\n"
                                                         "Twin,,3,Cy,Day\r\n"
                                                         "Twin,c,4,Di,Fox\r\n"
                                                         "oakwood,c,5,Ed,Orr\r\n");
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    // The same name in another division is another team; the file's spelling names it.
    QCOMPARE(newTeams(plan), QStringList{"Oakwood (C)"});
    QCOMPARE(added(plan), (QStringList{"2|1|Ann|Lee|Oakwood (B)", "3|2|Bob|Ray|Oakwood (C)",
                                       "5|4|Di|Fox|Twin (C)", "6|5|Ed|Orr|Oakwood (C)"}));
    QCOMPARE(refusals(plan), QStringList{"4|More than one team is named Twin: give its division"});
    QVERIFY(RosterImport::apply(plan).ok);
    QCOMPARE(fx.teams(), (QStringList{"Oakwood (B)", "Oakwood (C)", "Twin (A)", "Twin (C)"}));
}

// The exported rider list must come back in unchanged. The riders are chosen for what a CSV round
// trip tends to damage: a leading zero, an umlaut, a comma, quotes and a team name that looks like
// a formula.
void TestRosterImport::riderListSavedAsCsvImportsIntoAFreshSeason() {
    // This folder belongs to the test and not to a fixture, so the CSV outlives the inner block
    // that writes it.
    QTemporaryDir outside;
    const QString csv = outside.filePath("riders.csv");
    QStringList teams, riders;
    {
        RosterImportFixture fx;
        const int oakwood = fx.addTeam("Oakwood", "B");
        const int formula = fx.addTeam("=HYPERLINK(\"x\")", "A");
        fx.addTeam("Empty", "C"); // no riders: not on the list
        fx.addRider("010", "Ann", "Müller", oakwood);
        fx.addRider("10", "Bob", "Lee, Jr.", oakwood);
        fx.addRider("9", "Cy", "\"Red\" Day", formula);
        const std::optional<Report::Document> doc = RiderListSheet().build();
        // Checks the document and its table before the next line dereferences both.
        QVERIFY(doc && doc->table);
        QVERIFY(SpreadsheetWriter::write(*doc->table, csv).ok);
        // The expected values are read while the first season still exists. The block then ends
        // its fixture before the second one is created, so the import starts from a season of its
        // own.
        teams = fx.teams();
        // A team without riders has no line in the export and cannot be rebuilt from it, so it is
        // taken out of the expectation.
        teams.removeAll("Empty (C)");
        riders = fx.riders();
    }
    RosterImportFixture fresh;
    const RosterImport::Plan plan = RosterImport::planFile(csv);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QVERIFY(plan.refused.isEmpty());
    QVERIFY(RosterImport::apply(plan).ok);
    QCOMPARE(fresh.teams(), teams);
    QCOMPARE(fresh.riders(), riders);
}

// Applying a plan is all or nothing. This plan holds a changed rider, a new team and two new
// riders, and a single failing insert must undo every one of them.
void TestRosterImport::aFailedWriteLeavesTheSeasonUnchanged() {
    RosterImportFixture fx;
    const int oakwood = fx.addTeam("Oakwood", "B");
    fx.addRider("1", "Ann", "Lee", oakwood);
    const QStringList teamsBefore = fx.teams();
    const QStringList ridersBefore = fx.riders();
    // Makes the insert of rider 8 fail while the rest of the plan could be written. It is set
    // after the starting state has been recorded and does not hinder planning, which only reads.
    fx.refuseInsert("TblPerson", "NEW.RiderNumber = '8'");
    const RosterImport::Plan plan = planOf(fx, Heading + "Oakwood,B,1,Ann,Lee-Smith\r\n"
                                                         "Ash,A,7,Cy,Day\r\n"
                                                         "Ash,A,8,Di,Fox\r\n");
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(plan.added.size(), 2);
    QCOMPARE(plan.changed.size(), 1);
    const Db::Result written = RosterImport::apply(plan);
    QVERIFY(!written.ok);
    // The cause reported by the database has to reach the message, so that the user learns more
    // than that the import failed.
    QVERIFY2(written.message().contains("disk full"), qPrintable(written.message()));
    // Teams are compared as well as riders: a leftover Ash without riders would not show in the
    // rider list.
    QCOMPARE(fx.teams(), teamsBefore);
    QCOMPARE(fx.riders(), ridersBefore);
}

// Generates the main function that creates the application and runs the class. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRosterImport)
#include "tst_roster_import.moc"
