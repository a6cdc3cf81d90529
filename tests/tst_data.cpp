/*
 * Checks a newly built season from the outside: SQL sent through Db shows what the tables accept,
 * pixel scans show how the heading images are laid out, and file digests show what a later start
 * leaves alone. A test that needs a season makes its own TestFixture, so rows, files and dropped
 * tables do not carry over from one test to the next. Functions ending in _data supply the rows
 * that their namesakes run through one at a time. The program also plays a second part:
 * firstBuildKilledMidway starts it again as a child process, which initTestCase diverts into a
 * build that stops halfway. The hooks of DatabaseBuilder are static, so a test that sets one in
 * this process must also clear it.
 */
#include "ClassRows.h"
#include "TestFixture.h"
#include "data/SeasonPaths.h"

#include "app/Startup.h"
#include "data/ClassCatalogue.h"
#include "data/ClassHeadingImages.h"
#include "data/DatabaseBuilder.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "ui/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Sorting by rowid gives the order in which the tables were created, so comparing this list checks
// the order as well as the names. The filter drops SQLite's own tables, such as sqlite_sequence,
// which appears once a table uses AUTOINCREMENT.
QStringList ownTables() {
    QStringList names;
    for (const Db::Row& r :
         TestFixture::rows("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                           "name NOT LIKE 'sqlite_%' ORDER BY rowid"))
        names << r.text("name");
    return names;
}

QStringList columns(const QString& table) {
    QStringList names;
    for (const Db::Row& r : TestFixture::rows(
             QString("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table)))
        names << r.text("name");
    return names;
}

// A path that cannot be opened gives an empty array, which differs from the 32-byte hash of an
// empty file. Two digests of an absent file therefore compare equal, and unusableLocations relies
// on that for two of its kinds.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Keyed by file name, so comparing two of these maps reveals a file that was added, removed or
// renamed as well as one whose bytes changed. Subfolders are not entered.
QMap<QString, QByteArray> folderDigests(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        out.insert(fi.fileName(), digest(fi.filePath()));
    return out;
}

// Darkest pixel's column range: where the ink of a heading lies.
QPair<int, int> inkColumns(const QImage& image, const QColor& background) {
    // Starting from the width and -1 lets the first ink pixel set both ends. A blank image 25 wide
    // thus returns 25 and -1, with left greater than right. Any pixel that differs from the
    // background counts, however faint, so the soft edges of smoothed letters widen the range.
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != background) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}
} // namespace

// The environment variable that makes this program the child of firstBuildKilledMidway: it
// builds the file at that path, says "paused" after five tables and waits to be killed.
const char* const PausedBuildVariable = "HOOFLINE_TEST_PAUSED_BUILD";

// Does not return: the hook gets the number of tables made so far, lets counts 1 to 4 pass and
// holds the build at the fifth by sleeping forever inside the call. The file is then half built
// and stays so until the parent kills the process. The lines after buildDatabase run only if the
// pause was never reached.
[[noreturn]] void runPausedBuild(const QString& path) {
    DatabaseBuilder::setAfterTable([](int tablesMade) {
        if (tablesMade < 5)
            return;
        std::fputs("paused\n", stdout);
        // Output to a pipe is normally held in a buffer, and this process never gets to an
        // ordinary exit that would empty it. Without the flush the parent would wait in vain for
        // the word.
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    });
    DatabaseBuilder().buildDatabase(path, QFileInfo(path).dir().filePath("LabelFiles"));
    // The wording must not contain "paused", since the parent searches the output for exactly that
    // word. "pausing" does not match it.
    std::fputs("finished without pausing\n", stdout);
    std::fflush(stdout);
    // Leaves at once, so the child does not go on to run tests or destructors after its build.
    std::_Exit(1);
}

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data is run before its namesake and is not a test itself, so the two
// names must stay in step.
class TestData : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test function, even when the command line names a single
    // one. That makes it the place where a child process can be turned aside before it tests
    // anything; with the variable unset it does nothing.
    void initTestCase() {
        if (qEnvironmentVariableIsSet(PausedBuildVariable))
            runPausedBuild(qEnvironmentVariable(PausedBuildVariable));
    }
    void newFileHoldsTablesFieldsAndClasses();
    void tableRules_data();
    void tableRules();
    void textFieldRules_data();
    void textFieldRules();
    void autoNumberNeverReused();
    void secondStartChangesNothing();
    void existingFileIsNotInspected();
    void headingImagesDrawn();
    void twoLineHeadingsReadFromTheRight_data();
    void twoLineHeadingsReadFromTheRight();
    void twoLineHeadingsStandAsFarFromEitherRule();
    void lineSplits_data();
    void lineSplits();
    void interruptedBuildLeavesNoFile();
    void firstBuildKilledMidway();
    void unusableLocations_data();
    void unusableLocations();
    void labelFolderCannotBeMade();
    void headingImagesNeedTheirClasses();
    void switchRowsAsWritten();
    void lineupDetection();
};

// The column lists are compared in declared order, which matters beyond this test: the statements
// in autoNumberNeverReused insert into TblRing and TblPlacing without naming columns, so their
// values go by position.
void TestData::newFileHoldsTablesFieldsAndClasses() {
    TestFixture fx;
    QCOMPARE(ownTables(),
             QStringList({"TblClass", "TblCoach", "TblEntry", "TblPairing", "TblPerson",
                          "TblPlacing", "TblRing", "TblTeam", "TblPlacingChange", "TblSheetMade",
                          "TblStation", "TblSubmission"}));
    QCOMPARE(columns("TblCoach"),
             QStringList({"FirstName", "LastName", "Address", "City", "Zip", "Primary", "Secondary",
                          "Email", "Position", "TeamCode", "CoachCode"}));
    QCOMPARE(columns("TblPerson"), QStringList({"FirstName", "LastName", "Address", "City", "Zip",
                                                "TeamCode", "RiderNumber"}));
    QCOMPARE(columns("TblPlacing"),
             QStringList({"ClassNumber", "Place", "Ring", "Week", "RiderNumber", "Points"}));
    QCOMPARE(columns("TblPlacingChange"),
             QStringList({"ChangeNumber", "ChangedAt", "Week", "Ring", "ClassNumber", "Place",
                          "RiderBefore", "RiderAfter", "Action", "Station"}));
    QCOMPARE(columns("TblSheetMade"),
             QStringList({"Sheet", "Week", "MadeAt", "ChangeNumber", "Output"}));
    QCOMPARE(columns("TblStation"),
             QStringList({"StationNumber", "StationName", "TokenHash", "PairedAt", "LastSeen",
                          "ClassesSent", "UnpairedAt"}));
    QCOMPARE(columns("TblSubmission"),
             QStringList({"SubmissionId", "StationNumber", "Week", "Ring", "ClassNumber", "Places",
                          "ReceivedAt", "ChangeNumber", "Answer"}));
    // Only the keys' own indexes exist.
    QCOMPARE(TestFixture::value(
                 "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")
                 .toInt(),
             0);
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE rules have null in their sql
    // column, which is why the count above finds none and this one finds three. An INTEGER PRIMARY
    // KEY adds nothing here, because it is the rowid itself.
    QCOMPARE(TestFixture::value("SELECT count(*) FROM sqlite_master WHERE type = 'index'").toInt(),
             3);

    QCOMPARE(ClassRows::inDatabase(), ClassRows::standardAsCreated());
    // Column names match whatever their letter case.
    const Db::Rows classes = TestFixture::rows("SELECT * FROM TblClass ORDER BY ClassNumber");
    // The rows are sorted by class number and counted from zero, so index 16 holds class 17.
    QCOMPARE(classes[16].toInt("classnumber"), 17);
    QCOMPARE(classes[16].text("CLASSNAME"), QString("Two Person Relay"));
    QVERIFY(QFileInfo(QDir(fx.folder()).filePath("LabelFiles")).isDir());
    // 17 classes with a form and a report image each make 34 files; the relay partner heading,
    // which exists for the form only, is the 35th.
    QCOMPARE(QDir(fx.path("LabelFiles")).entryList(QDir::Files).size(), 35);
}

// Each row is one INSERT, its values and whether the table must take it. Limits are tested from
// both sides where possible: a rider zip of 10 characters is stored and one of 11 is refused,
// 32767 fits a 16-bit field and 40000 does not.
void TestData::tableRules_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<bool>("accepted");
    const QString person = "INSERT INTO TblPerson (FirstName, LastName, Address, Zip, RiderNumber) "
                           "VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("rider") << person << QVariantList{"Ann", "Lee", "", "", "12"} << true;
    QTest::newRow("empty first name") << person << QVariantList{"", "Lee", "", "", "12"} << false;
    // A null QString is still text to the binding and arrives as an empty string, so it is refused
    // like "". Only an invalid QVariant, as in the next row, becomes SQL NULL, which the name
    // field accepts.
    QTest::newRow("null-string first name binds as empty")
        << person << QVariantList{QString(), "Lee", "", "", "12"} << false;
    QTest::newRow("null first name")
        << person << QVariantList{QVariant(), "Lee", "", "", "12"} << true;
    QTest::newRow("four-character rider number")
        << person << QVariantList{"Ann", "Lee", "", "", "1234"} << false;
    // Unlike the name, this field must hold a value. SQLite itself allows null in a text primary
    // key unless the column is declared otherwise, so the refusal has to come from the schema.
    QTest::newRow("null rider number")
        << person << QVariantList{"Ann", "Lee", "", "", QVariant()} << false;
    QTest::newRow("51-character address")
        << person << QVariantList{"Ann", "Lee", QString(51, 'a'), "", "12"} << false;
    QTest::newRow("10-character rider zip")
        << person << QVariantList{"Ann", "Lee", "", "1234567890", "12"} << true;
    QTest::newRow("11-character rider zip")
        << person << QVariantList{"Ann", "Lee", "", "12345678901", "12"} << false;
    const QString coach = "INSERT INTO TblCoach (FirstName, LastName, Zip, Position, TeamCode) "
                          "VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("coach") << coach << QVariantList{"Jo", "Smith", "12345", "Head Coach", 1}
                           << true;
    QTest::newRow("6-character coach zip")
        << coach << QVariantList{"Jo", "Smith", "123456", "Head Coach", 1} << false;
    QTest::newRow("empty position") << coach << QVariantList{"Jo", "Smith", "", "", 1} << false;
    QTest::newRow("any position text")
        << coach << QVariantList{"Jo", "Smith", "", "Groom", 1} << true;
    // Outside STRICT tables a column type in SQLite only steers conversion and does not turn a
    // value away, and integers of up to 64 bits fit any integer column. The refusals of text and
    // of large numbers therefore depend on rules written into the schema.
    QTest::newRow("text in team code")
        << coach << QVariantList{"Jo", "Smith", "", "Head Coach", "x"} << false;
    // The 1 is widened to 64 bits before the shift, because shifting a plain int this far would
    // overflow. The result, 2147483648, is one more than the largest 32-bit value, while
    // -2147483648 in the next row is the smallest and still fits.
    QTest::newRow("2^31 in a 32-bit field")
        << coach << QVariantList{"Jo", "Smith", "", "Head Coach", qlonglong(1) << 31} << false;
    QTest::newRow("-2^31 in a 32-bit field")
        << coach << QVariantList{"Jo", "Smith", "", "Head Coach", -(qlonglong(1) << 31)} << true;
    const QString entry = "INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (?, ?, ?)";
    QTest::newRow("entry") << entry << QVariantList{1, "12", 1} << true;
    QTest::newRow("40000 in a 16-bit field") << entry << QVariantList{40000, "12", 1} << false;
    // No class 32767 exists and no rider 12 has been added, yet the row is stored: the table
    // checks the range of the number, not whether it refers to anything.
    QTest::newRow("32767 in a 16-bit field") << entry << QVariantList{32767, "12", 1} << true;
    QTest::newRow("text in a 16-bit field") << entry << QVariantList{"one", "12", 1} << false;
    QTest::newRow("meet 9 is not checked") << entry << QVariantList{1, "12", 9} << true;
    QTest::newRow("all null") << entry << QVariantList{QVariant(), QVariant(), QVariant()} << true;
    const QString pairing = "INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, "
                            "PartnerFirst, PartnerLast) VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("50-character partner number")
        << pairing << QVariantList{1, "12", QString(50, '9'), "Bo", ""} << true;
    QTest::newRow("51-character partner number")
        << pairing << QVariantList{1, "12", QString(51, '9'), "Bo", ""} << false;
    QTest::newRow("40000 in the 32-bit pairing week")
        << pairing << QVariantList{40000, "12", "13", "Bo", ""} << true;
    QTest::newRow("empty partner first") << pairing << QVariantList{1, "12", "13", "", ""} << false;
    const QString cls =
        "INSERT INTO TblClass (ClassNumber, ClassName, MaxEntries, ImagePath) VALUES (?, ?, ?, ?)";
    // The build fills classes 1 to 17, so 18 is the first free number. The two rows after this one
    // show that 17 is refused as taken and that null is refused too, where an INTEGER PRIMARY KEY
    // would have answered null by choosing a number.
    QTest::newRow("class 18") << cls << QVariantList{18, "Extra", 2, "X.bmp"} << true;
    QTest::newRow("duplicate class number")
        << cls << QVariantList{17, "Extra", 2, "X.bmp"} << false;
    QTest::newRow("null class number")
        << cls << QVariantList{QVariant(), "Extra", 2, "X.bmp"} << false;
    QTest::newRow("41-character class name")
        << cls << QVariantList{18, QString(41, 'c'), 2, "X.bmp"} << false;
    QTest::newRow("text in a single") << cls << QVariantList{18, "Extra", "many", "X.bmp"} << false;
    QTest::newRow("team with empty division")
        << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)" << QVariantList{"Oakwood", ""}
        << false;
    QTest::newRow("team in division E") << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)"
                                        << QVariantList{"Oakwood", "E"} << true;
    QTest::newRow("two-letter division") << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)"
                                         << QVariantList{"Oakwood", "AB"} << false;
}

// Every data row gets a new season, so several of them can insert rider 12 or class 18 without
// colliding. A refusal counts only if it is a constraint violation; otherwise a misspelt
// statement, which also fails, would pass for a working rule.
void TestData::tableRules() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, binds);
    QFETCH(bool, accepted);
    TestFixture fx;
    const Db::Result r = Db::exec(sql, binds);
    QVERIFY2(r.ok == accepted, qPrintable(r.message()));
    if (!accepted)
        QVERIFY(r.isConstraintViolation());
}

// One row per field, named like "TblCoach.Zip" in the test output. The same field name can have
// different limits: Zip takes 5 characters in TblCoach and 10 in TblPerson, and RiderNumber takes
// 50 in TblPairing but 3 elsewhere. A text field added to the schema needs a line here to be
// covered.
void TestData::textFieldRules_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("emptyAllowed");
    struct Rule {
        const char* table;
        const char* field;
        // The longest text that must be stored, in characters.
        int size;
        bool emptyAllowed;
    };
    // Every text field of the tables (TblRing has none).
    const Rule rules[] = {
        {"TblClass", "ClassName", 40, false},
        {"TblClass", "ImagePath", 50, false},
        {"TblCoach", "FirstName", 50, false},
        {"TblCoach", "LastName", 50, false},
        {"TblCoach", "Address", 50, true},
        {"TblCoach", "City", 50, true},
        {"TblCoach", "Zip", 5, true},
        {"TblCoach", "Primary", 50, true},
        {"TblCoach", "Secondary", 50, true},
        {"TblCoach", "Email", 50, true},
        {"TblCoach", "Position", 50, false},
        {"TblEntry", "RiderNumber", 3, false},
        {"TblPairing", "RiderNumber", 50, false},
        {"TblPairing", "PartnerNumber", 50, false},
        {"TblPairing", "PartnerFirst", 50, false},
        {"TblPairing", "PartnerLast", 50, true},
        {"TblPerson", "FirstName", 50, false},
        {"TblPerson", "LastName", 50, false},
        {"TblPerson", "Address", 50, true},
        {"TblPerson", "City", 50, true},
        {"TblPerson", "Zip", 10, true},
        {"TblPerson", "RiderNumber", 3, false},
        {"TblPlacing", "RiderNumber", 3, false},
        {"TblTeam", "TeamName", 50, false},
        {"TblTeam", "Division", 1, false},
        {"TblPlacingChange", "ChangedAt", 20, false},
        {"TblPlacingChange", "RiderBefore", 3, false},
        {"TblPlacingChange", "RiderAfter", 3, false},
        {"TblPlacingChange", "Action", 5, false},
        {"TblPlacingChange", "Station", 255, false},
        {"TblSheetMade", "Sheet", 50, false},
        {"TblSheetMade", "MadeAt", 24, false},
        {"TblSheetMade", "Output", 5, false},
        {"TblStation", "StationName", 40, false},
        {"TblStation", "TokenHash", 64, false},
        {"TblSubmission", "SubmissionId", 43, false},
    };
    for (const Rule& r : rules)
        QTest::addRow("%s.%s", r.table, r.field)
            << QString(r.table) << QString(r.field) << r.size << r.emptyAllowed;
}

// Full size is stored, one character more and (where the rule says so) empty text are refused.
void TestData::textFieldRules() {
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, size);
    QFETCH(bool, emptyAllowed);
    TestFixture fx;
    // The keys must hold a value; every other field may stay null.
    QString key;
    QVariant keyValue;
    // The key is filled only when it is not the field under test. For TblPerson.RiderNumber the
    // value being tried is itself the key, and adding it again would name the same column twice in
    // the INSERT.
    if (table == "TblClass") {
        key = "ClassNumber";
        keyValue = 18;
    } else if (table == "TblPerson" && field != "RiderNumber") {
        key = "RiderNumber";
        keyValue = "99";
    }
    // Stores a single row holding the value and, where needed, the key. The table is emptied
    // first, because the same key, 18 or "99", is used on every call and a second insert would
    // otherwise fail as a duplicate and hide the answer about the text. The lambda returns a
    // result, so it cannot use QVERIFY, which leaves with a plain return; hence qFatal.
    auto write = [&](const QString& value) {
        // The quotes are needed for the field Primary of TblCoach, which is an SQL keyword and
        // would not parse bare.
        QStringList columns{'"' + field + '"'};
        QVariantList binds{value};
        if (!key.isEmpty()) {
            columns << key;
            binds << keyValue;
        }
        // One question mark per column: a field with its key gives "?, ?".
        const QString marks = QStringList(QList<QString>(columns.size(), "?")).join(", ");
        if (!Db::exec(QString("DELETE FROM %1").arg(table)).ok)
            qFatal("the table could not be emptied");
        return Db::exec(
            QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks),
            binds);
    };
    // The text is read back as well as stored, because a successful insert alone does not prove it
    // was kept. For size 3 the value is "777"; in a column that converts to numbers, 50 such
    // digits would come back as a rounded real and fail the comparison.
    const QString full(size, QChar('7'));
    const Db::Result fits = write(full);
    QVERIFY2(fits.ok, qPrintable(fits.message()));
    QCOMPARE(TestFixture::value(QString("SELECT \"%1\" FROM %2").arg(field, table)).toString(),
             full);
    // For size 3 this tries "7777". The failure must be a constraint violation, so that it shows
    // the length rule at work and not some other error.
    const Db::Result tooLong = write(full + '7');
    QVERIFY2(!tooLong.ok && tooLong.isConstraintViolation(), "one character too many was stored");
    const Db::Result empty = write("");
    QVERIFY2(empty.ok == emptyAllowed,
             qPrintable(empty.ok ? "empty text was stored" : empty.message()));
}

// Shows that a deleted team's code is not handed out again, so anything that still mentions the
// old code cannot end up pointing at a new team.
void TestData::autoNumberNeverReused() {
    TestFixture fx;
    const QString add = "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)";
    QCOMPARE(Db::insert(add, {"Oakwood", "A"}).insertedId(), 1);
    QCOMPARE(Db::insert(add, {"Pine", "B"}).insertedId(), 2);
    QVERIFY(Db::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {2}).ok);
    // Codes 1 and 2 were given and 2 was deleted. An ordinary SQLite rowid would be the highest
    // one present plus one, which is 2 again; 3 shows that the table remembers the highest number
    // it ever gave.
    QCOMPARE(Db::insert(add, {"Cedar", "C"}).insertedId(), 3);

    // Duplicate rows are allowed in the keyless tables; a duplicate rider number is not.
    for (const QString& sql : {QString("INSERT INTO TblRing VALUES (1, 1, 1)"),
                               QString("INSERT INTO TblPlacing VALUES (1, 1, 1, 1, '12', 10.0)")}) {
        QVERIFY(Db::exec(sql).ok);
        QVERIFY(Db::exec(sql).ok);
    }
    const QString rider =
        "INSERT INTO TblPerson (FirstName, LastName, RiderNumber) VALUES (?, ?, ?)";
    QVERIFY(Db::exec(rider, {"Ann", "Lee", "12"}).ok);
    const Db::Result dup = Db::exec(rider, {"Bo", "Kay", "12"});
    QVERIFY(!dup.ok);
    QVERIFY(dup.isKeyViolation());
    QVERIFY(Db::exec(rider, {"Bo", "Kay", "012"}).ok); // exact text: 012 is another rider
}

// Runs the builder a second time on a finished season and compares digests from before and after.
// Both digests of the database are taken while the fixture's connection is closed, so they
// describe the file at rest.
void TestData::secondStartChangesNothing() {
    TestFixture fx;
    fx.closeMainDb();
    const QByteArray before = digest(fx.databasePath());
    const auto images = folderDigests(fx.path("LabelFiles"));
    const auto outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok());
    QVERIFY(!outcome.created);
    // Opening the season and reading from it must leave the bytes alone too, so this happens
    // before the final digest.
    fx.openMainDb();
    QCOMPARE(TestFixture::rows("SELECT * FROM TblClass").size(), 17);
    fx.closeMainDb();
    QCOMPARE(digest(fx.databasePath()), before);
    QCOMPARE(folderDigests(fx.path("LabelFiles")), images);
}

// Damages a season in two ways, a dropped table and a removed image folder, and expects the
// builder to repair neither. A file at the path is enough for it to report created as false. This
// is why a half-made file must never stand at that path, which interruptedBuildLeavesNoFile and
// firstBuildKilledMidway check.
void TestData::existingFileIsNotInspected() {
    TestFixture fx;
    QVERIFY(Db::exec("DROP TABLE TblRing").ok);
    fx.closeMainDb();
    QVERIFY(QDir(fx.path("LabelFiles")).removeRecursively());
    const auto outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(!outcome.created);
    fx.openMainDb();
    QVERIFY(!ownTables().contains("TblRing"));
    QVERIFY(!QFileInfo::exists(fx.path("LabelFiles")));
}

// Images are found as the variant followed by the class's image path, so "report" and "T.bmp" give
// reportT.bmp. The pixel and column limits below belong to images 25 wide and 105 high; a change
// of size means working them out again.
void TestData::headingImagesDrawn() {
    TestFixture fx;
    const QDir labels(fx.path("LabelFiles"));
    for (const auto& c : ClassCatalogue::asCreated()) {
        for (const QString& variant : {QString("form"), QString("report")}) {
            const QImage image(labels.filePath(variant + c.imagePath));
            QVERIFY2(!image.isNull(), qPrintable(variant + c.imagePath));
            QCOMPARE(image.size(), QSize(25, 105));
            const QColor bg = variant == "form" ? ClassHeadingImages::formBackground()
                                                : ClassHeadingImages::reportBackground();
            // The bottom left corner, row 104 being the last of 105. It shows the bare background
            // as long as no text reaches that far down.
            QCOMPARE(image.pixelColor(0, 104), bg);
            QVERIFY(image.pixelColor(0, 104).alpha() == 255);
        }
    }
    QCOMPARE(ClassHeadingImages::reportBackground(), QColor(Qt::white));
    QVERIFY(ClassHeadingImages::formBackground() != QColor(Qt::white));
    // Lightness runs from 0 to 255, so the form's background must be a pale tint, though the line
    // above rules out white.
    QVERIFY(ClassHeadingImages::formBackground().lightness() > 180);

    // One line: its band lies left of x 18. Two lines: ink reaches near the right edge.
    const QColor bg = ClassHeadingImages::reportBackground();
    const auto oneLine = inkColumns(QImage(labels.filePath("reportSSP.bmp")), bg);
    QVERIFY2(oneLine.second <= 18 && oneLine.first >= 4,
             qPrintable(QString("%1-%2").arg(oneLine.first).arg(oneLine.second)));
    const auto twoLines = inkColumns(QImage(labels.filePath("reportSSBB.bmp")), bg);
    QVERIFY2(twoLines.second >= 20 && twoLines.second <= 25 && twoLines.first <= 5,
             qPrintable(QString("%1-%2").arg(twoLines.first).arg(twoLines.second)));
    // Text runs downwards from the top.
    const QImage trail(labels.filePath("reportT.bmp"));
    // Ink must appear somewhere in rows 0 to 11 and nowhere in rows 60 to 104. A short heading
    // drawn upwards from the bottom edge would fail both checks.
    bool inkNearTop = false, inkNearBottom = false;
    for (int x = 0; x < 25; ++x) {
        for (int y = 0; y < 12; ++y)
            inkNearTop |= trail.pixelColor(x, y) != bg;
        for (int y = 60; y < 105; ++y)
            inkNearBottom |= trail.pixelColor(x, y) != bg;
    }
    QVERIFY(inkNearTop);
    QVERIFY(!inkNearBottom);
    QVERIFY(QFileInfo::exists(labels.filePath("formRelayPartner.bmp")));
    QVERIFY(!QFileInfo::exists(labels.filePath("reportRelayPartner.bmp")));
}

// The test tells the two lines apart by how far down they reach, so any heading added here needs a
// first line clearly longer than its second.
void TestData::twoLineHeadingsReadFromTheRight_data() {
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("variant");
    // First lines "Saddle Seat Fitting" and "Western Fitting and" are far longer than the
    // second lines "and Showing" and "Showing".
    QTest::newRow("screen, class 2") << "SSFandS.bmp"
                                     << "form";
    QTest::newRow("report, class 1") << "WfandS.bmp"
                                     << "report";
}

// Text runs downwards, so the longer first line reaches further down than the second: the
// line whose ink reaches lowest must be the right-hand one.
void TestData::twoLineHeadingsReadFromTheRight() {
    QFETCH(QString, image);
    QFETCH(QString, variant);
    TestFixture fx;
    const QImage heading(QDir(fx.path("LabelFiles")).filePath(variant + image));
    QVERIFY(!heading.isNull());
    // Taking the background from the image itself lets the same scan serve both the form and the
    // report variant.
    const QColor bg = heading.pixelColor(0, heading.height() - 1);
    auto ink = [&](int x, int y) { return heading.pixelColor(x, y) != bg; };
    // Rows are scanned from the top, so the last one to set this is the lowest row with ink. It
    // stays -1 for a blank image; the next loop then has no rows to visit, and the check on depth
    // at the end fails.
    int deepest = -1;
    for (int y = 0; y < heading.height(); ++y)
        for (int x = 0; x < heading.width(); ++x)
            if (ink(x, y))
                deepest = y;
    // Only the longer line reaches the bottom rows: they give its band of columns.
    int bandLeft = heading.width(), bandRight = -1;
    for (int y = qMax(0, deepest - 15); y <= deepest; ++y)
        for (int x = 0; x < heading.width(); ++x)
            if (ink(x, y)) {
                bandLeft = qMin(bandLeft, x);
                bandRight = qMax(bandRight, x);
            }
    // Both lines start at the top: there the shorter line's ink lies left of that band.
    int leftOfBand = 0;
    // The column directly left of the band is skipped, so a faint letter edge of the long line is
    // not mistaken for the other line. Each ink pixel adds 1. If the long line stood on the left
    // instead, hardly anything would lie further left and the count would stay near zero.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < bandLeft - 1; ++x)
            leftOfBand += ink(x, y);
    const QString where = QString("long line in x %1-%2 down to y %3, %4 pixels left of it")
                              .arg(bandLeft)
                              .arg(bandRight)
                              .arg(deepest)
                              .arg(leftOfBand);
    QVERIFY2(deepest > 60, qPrintable(where));
    QVERIFY2(leftOfBand > 20, qPrintable(where));
}

// The second line's descenders touched the column's left rule while the first line's
// capitals stood clear of the right one: the second stands as far in, and apart from the first.
void TestData::twoLineHeadingsStandAsFarFromEitherRule() {
    // Measures the free columns on both sides of each two-line report heading and looks for a gap
    // between the lines.
    TestFixture fx;
    const QDir labels(fx.path("LabelFiles"));
    const QColor bg = ClassHeadingImages::reportBackground();
    QFont font("Arial");
    font.setPixelSize(11);
    // Only the tolerance for the left side comes from this font. A second line without letters
    // such as g or y leaves the space below its baseline empty, so up to this many more columns
    // may be free there.
    const int descent = QFontMetrics(font).descent();
    int twoLineClasses = 0;
    for (const auto& c : ClassCatalogue::asCreated()) {
        if (ClassHeadingImages::splitLines(c.name).second.isEmpty())
            continue;
        ++twoLineClasses;
        const QImage image(labels.filePath("report" + c.imagePath));
        QVERIFY(!image.isNull());
        const auto [left, right] = inkColumns(image, bg);
        // Counts the free columns right of the last ink. With a width of 25 and ink up to column
        // 22 this is 24 - 22 = 2, so the left side must have at least 2 free columns and at most 2
        // plus the descent.
        const int rightInset = image.width() - 1 - right;
        // Letters without descenders leave the descenders' room free as well.
        QVERIFY2(left >= rightInset && left <= rightInset + descent && left >= 1,
                 qPrintable(QString("%1: %2 columns free at the left, %3 at the right")
                                .arg(c.name)
                                .arg(left)
                                .arg(rightInset)));
        // A column without ink parts the two lines.
        bool parted = false;
        // Both end columns hold ink by definition, so the search runs strictly between them, and
        // one column that is background from top to bottom is enough.
        for (int x = left + 1; x < right && !parted; ++x) {
            bool blank = true;
            for (int y = 0; y < image.height() && blank; ++y)
                blank = image.pixelColor(x, y) == bg;
            parted = blank;
        }
        QVERIFY2(parted, qPrintable(c.name + ": the two lines touch"));
    }
    // Without this the test would pass with nothing checked if splitLines stopped splitting the
    // names.
    QVERIFY(twoLineClasses >= 4);
}

// Together the rows fix the rule: a name of up to 19 characters stays on one line, and a longer
// one is broken at a space so that the first line takes as many whole words as fit in 19. "Western
// Fitting and" is exactly 19 long, so "Showing" moves to the second line.
void TestData::lineSplits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("19 characters") << "Saddle Seat Pattern"
                                   << "Saddle Seat Pattern"
                                   << "";
    QTest::newRow("20 characters") << "Saddle Seat Bareback"
                                   << "Saddle Seat"
                                   << "Bareback";
    QTest::newRow("saddle seat") << "Saddle Seat Fitting and Showing"
                                 << "Saddle Seat Fitting"
                                 << "and Showing";
    QTest::newRow("western") << "Western Fitting and Showing"
                             << "Western Fitting and"
                             << "Showing";
    QTest::newRow("slash") << "Western Riding / Reining"
                           << "Western Riding /"
                           << "Reining";
    // The first word alone is longer than 19 characters. Words are not cut, so the first line
    // stays empty and the whole name goes to the second.
    QTest::newRow("long first word") << "Extraordinarilylongish Class"
                                     << ""
                                     << "Extraordinarilylongish Class";
    // Once a word has not fitted, everything after it follows to the second line. "C" would still
    // have fitted behind "Aaaa", but taking it would change the order of the words.
    QTest::newRow("later short words follow") << "Aaaa Bbbbbbbbbbbbbbbbb C D"
                                              << "Aaaa"
                                              << "Bbbbbbbbbbbbbbbbb C D";
}

void TestData::lineSplits() {
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto split = ClassHeadingImages::splitLines(name);
    QCOMPARE(split.first, first);
    // A null second half counts as an empty one: both mean that there is no second line.
    QCOMPARE(split.second.isNull() ? QString("") : split.second, second);
}

// Covers a build that fails inside a running program, where the builder can still clean up after
// itself. firstBuildKilledMidway covers the case where it cannot.
void TestData::interruptedBuildLeavesNoFile() {
    TestFixture fx(false);
    DatabaseBuilder::setInterruptAfterTables(5);
    auto outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    // The setting outlives the builder object, so it is cleared before the first check. A failing
    // QVERIFY returns from the function at once, and the interruption would otherwise hit the
    // builds of later tests.
    DatabaseBuilder::setInterruptAfterTables(-1);
    QVERIFY(!outcome.ok());
    QVERIFY(outcome.error.contains(QDir::toNativeSeparators(fx.databasePath())));
    QVERIFY(!QFileInfo::exists(fx.databasePath()));
    QVERIFY(QDir(fx.folder()).entryList(QDir::Files).isEmpty()); // nothing half-made is left

    // The next start builds a whole file.
    outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok() && outcome.created);
    fx.openMainDb();
    QCOMPARE(ownTables().size(), int(Schema::tables().size()));
    QCOMPARE(TestFixture::rows("SELECT * FROM TblClass").size(), 17);
}

// A first start killed while it builds: at no moment does a file stand at the final name, so
// the next start builds the whole file afresh instead of taking a half-made one.
void TestData::firstBuildKilledMidway() {
    TestFixture fx(false);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only this copy of the environment gets the variable. Setting it in the test process itself
    // would do nothing for the test and could leak into other children.
    env.insert(PausedBuildVariable, fx.databasePath());
    child.setProcessEnvironment(env);
    // Starts this very program. Naming one test lets Qt Test get as far as initTestCase, where the
    // child turns into the paused build; the named test itself is not reached.
    child.start(QCoreApplication::applicationFilePath(), {"lineupDetection"});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // Killed also when a check fails, so no paused build outlives the test.
    const auto stop = qScopeGuard([&] {
        child.kill();
        child.waitForFinished();
    });
    // Output arrives in pieces and starts with Qt Test's own banner, so it is collected until the
    // word appears. The loop also ends when the child stops running or stays silent for 60
    // seconds, and the check after it then prints whatever was said.
    QByteArray said;
    while (!said.contains("paused") && child.state() == QProcess::Running &&
           child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    QVERIFY2(said.contains("paused"), said.constData());

    // The build is under way (its file exists under another name), but not at the final name.
    QVERIFY(
        !QDir(fx.folder()).entryList(QDir::Files).filter(SeasonPaths::DatabaseFileName).isEmpty());
    QVERIFY(!QFileInfo::exists(fx.databasePath()));
    // A kill gives the child no chance to tidy up, so its half-made file may remain under the
    // other name. The build below has to succeed in spite of that.
    child.kill();
    QVERIFY(child.waitForFinished());
    QVERIFY(!QFileInfo::exists(fx.databasePath()));

    // The pausing hook was set in the child process only, so this build runs through to the end.
    const auto outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY2(outcome.ok() && outcome.created, qPrintable(outcome.error));
    fx.openMainDb();
    QCOMPARE(ownTables().size(), int(Schema::tables().size()));
    QCOMPARE(ClassRows::inDatabase(), ClassRows::standardAsCreated());
}

void TestData::unusableLocations_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("file where the folder must be") << "folder-is-file";
    QTest::newRow("folder at the database path") << "folder-at-path";
    QTest::newRow("text file at the database path") << "text-at-path";
}

// Prepares one of three bad locations and starts the program there. In each case exactly one
// message box must name the database path, what was on disk must stay as it was, and neither a
// database connection nor a window may be left behind.
void TestData::unusableLocations() {
    QFETCH(QString, kind);
    TestFixture fx(false);
    QString app = fx.folder();
    // The program folder is itself an ordinary file here, so no path below it can exist or be
    // created.
    if (kind == "folder-is-file") {
        app = fx.path("program");
        QFile f(app);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "folder-at-path") {
        QVERIFY(QDir(fx.folder()).mkdir(SeasonPaths::DatabaseFileName));
    } else {
        // The file is closed when f goes out of scope at the end of this branch, so the words are
        // on disk before the digest is taken.
        QFile f(fx.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, just some words\n");
    }
    // Only the text file yields a real hash. With the other two kinds there is nothing to read at
    // the path, so the digest is empty now and must still be empty afterwards.
    const QByteArray before = digest(SeasonPaths::databasePath(app));
    fx.storeSettings("7", "3");
    // A file that is no database is a damaged season: the user is asked to restore it, and
    // declining ends the program with the file as it was.
    const bool damaged = kind == "text-at-path";
    // The answer has to be waiting before the start, because the question comes up during
    // Startup::run. The other two kinds show a plain message without a yes or no, so nothing is
    // queued for them.
    if (damaged)
        Messages::queueAnswers({false});
    QCOMPARE(Startup::run(app, QSize(800, 600)),
             damaged ? Startup::Outcome::DamagedDeclined : Startup::Outcome::DatabaseFailed);
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QCOMPARE(boxes[0].yesNo, damaged);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(SeasonPaths::databasePath(app))),
             qPrintable(boxes[0].text));
    QCOMPARE(digest(SeasonPaths::databasePath(app)), before);
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// An ordinary file takes the name that the image folder needs. The season itself must still be
// built: missing images are a matter for a warning, and there is one for the folder as a whole,
// not one per image.
void TestData::labelFolderCannotBeMade() {
    TestFixture fx(false);
    QFile f(fx.path("LabelFiles"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const auto outcome = DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok());
    QVERIFY(outcome.created);
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY(outcome.warnings[0].contains(QDir::toNativeSeparators(fx.path("LabelFiles"))));
    fx.openMainDb();
    QCOMPARE(TestFixture::rows("SELECT * FROM TblClass").size(), 17);
}

// A season whose classes cannot be read gets no heading images and says why, instead of
// building an empty folder as if all went well.
void TestData::headingImagesNeedTheirClasses() {
    TestFixture fx;
    TestFixture::exec("DROP TABLE TblClass");
    // A new folder is used because LabelFiles was already filled when the fixture's season was
    // built. Only in an empty one does the final check show that no image was written.
    QVERIFY(QDir().mkpath(fx.path("Headings")));
    const ClassHeadingImages::Built built =
        ClassHeadingImages().buildLabels(Db::main(), fx.path("Headings"));
    QVERIFY2(built.readError.contains("TblClass"), qPrintable(built.readError));
    // Failing to read the classes is reported apart from failing to write single images, so this
    // list stays empty.
    QVERIFY(built.failed.isEmpty());
    QCOMPARE(QDir(fx.path("Headings")).entryList(QDir::Files), QStringList());
}

// Turns each row into number, name, entry limit and image path joined by bars, the form in which
// ClassRows keeps its expected rows. The last three values go in through one call of arg, which
// replaces them in a single pass, so a percent sign in a name is not taken for another
// placeholder.
void TestData::switchRowsAsWritten() {
    auto row = [](const ClassCatalogue::ClassRow& c) {
        return QString("%1|%2|%3|%4")
            .arg(c.number)
            .arg(c.name, QString::number(c.maxEntries), c.imagePath);
    };
    using C = ClassCatalogue::Lineup;
    QCOMPARE(QStringList(
                 {row(ClassCatalogue::row2(C::Standard)), row(ClassCatalogue::row3(C::Standard))}),
             ClassRows::standardAsSwitched());
    QCOMPARE(QStringList(
                 {row(ClassCatalogue::row2(C::Modified)), row(ClassCatalogue::row3(C::Modified))}),
             ClassRows::modifiedAsSwitched());
}

// Both spellings of the saddle seat name, with "and" and with "&", mean the standard lineup; any
// other name, even an unknown one, counts as modified. firstBuildKilledMidway passes this
// function's name on the child's command line, so renaming it means changing it there too, or Qt
// Test will reject the argument before the build begins.
void TestData::lineupDetection() {
    QCOMPARE(ClassCatalogue::lineupOf("Saddle Seat Fitting and Showing"), ClassCatalogue::Standard);
    QCOMPARE(ClassCatalogue::lineupOf("Saddle Seat Fitting & Showing"), ClassCatalogue::Standard);
    QCOMPARE(ClassCatalogue::lineupOf("Hunt Seat Fitting & Showing"), ClassCatalogue::Modified);
    QCOMPARE(ClassCatalogue::lineupOf("Something else"), ClassCatalogue::Modified);
}

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file and not
// in a header; without it the class's meta-object would be undefined at link time.
QTEST_MAIN(TestData)
#include "tst_data.moc"
