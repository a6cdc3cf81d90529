/*
 * Exercises name ordering, grouped row replacement and read errors in the data layer against a
 * real SQLite database. Each test that touches the database builds its own TestFixture first,
 * because the helpers take no fixture and go straight through Db. Rows are written with run() and
 * read back with column() or rings() as string lists, so a whole table state is compared in one
 * step. The two _data slots feed tables of cases to the slots of the same name, and nameOrder is
 * also run again in a child process under a byte-comparing locale.
 */
#include "ByteLocale.h"
#include "TestFixture.h"

#include "data/DatabaseBuilder.h"
#include "data/Db.h"
#include "report/Report.h"

#include <QLocale>
#include <QtTest>

#include <algorithm>

namespace {

// QFAIL returns from this helper only, so after a failed statement the test is marked failed but
// its body carries on.
void run(const QString& sql, const QVariantList& binds = {}) {
    const Db::Result r = Db::exec(sql, binds);
    if (!r.ok)
        QFAIL(qPrintable(sql + ": " + r.message()));
}

// A failed read comes back as a single "failed: ..." entry, so a comparison with the expected list
// breaks and shows the reason, even where the expected list is empty. The default connection is
// looked up at each call, not once at start-up.
QStringList column(const QString& sql, const QSqlDatabase& db = Db::main()) {
    const Db::Read read = Db::read(sql, {}, db);
    if (!read.ok())
        return {"failed: " + read.message()};
    QStringList out;
    for (const Db::Row& r : read.rows)
        out << r.value(0).toString();
    return out;
}

// The ring rows of week 1 as "team:ring", in team order.
QStringList rings() {
    return column("SELECT TeamCode || ':' || RingNumber FROM TblRing WHERE Week = 1 "
                  "ORDER BY TeamCode");
}

// Gives teams 1 to 3 ring 1 in week 1, which rings() shows as "1:1", "2:1", "3:1".
void seedRings() {
    for (int team = 1; team <= 3; ++team)
        run("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, 1, ?)", {1, team});
}

// Only builds the statement; nothing runs until replaceGroup gets it. The binds go in column
// order, ring before team, the reverse of the parameters: ringInsert(1, 2) ends up as "1:2" in
// rings().
Db::Statement ringInsert(int team, int ring) {
    return {"INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (?, 1, ?)", {ring, team}};
}

} // namespace

class TestDataAccess : public QObject {
    Q_OBJECT
private slots:
    void nameOrder_data();
    void nameOrder();
    void nameOrderUnderByteLocale();
    void nameOrderStaysOutOfMatchingAndTables();
    void reportingConnectionKeepsNameOrder();
    void replaceGroup_data();
    void replaceGroup();
    void groupThatCannotBeginSaysWhy();
    void failedReadSaysSo();
};

void TestDataAccess::nameOrder_data() {
    QTest::addColumn<QStringList>("stored"); // in the order the rows are written
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("accent with its plain letter, case-blind")
        << QStringList{"Zebra", "Ärzte", "birch", "apple Acres", "Azalea", "Arzt"}
        << QStringList{"apple Acres", "Arzt", "Ärzte", "Azalea", "birch", "Zebra"};
    // The three apple names tie once case is ignored, so bytes decide: 'A' (65) sorts before 'a'
    // (97), first on the opening letter and then on the "A" of "Acres".
    QTest::newRow("identical but for case, broken by bytes")
        << QStringList{"zebra", "apple acres", "Zebra", "apple Acres", "Apple Acres"}
        << QStringList{"Apple Acres", "apple Acres", "apple acres", "Zebra", "zebra"};
    // An accent outweighs case but not a later letter: "Ärzte" follows both plain spellings, yet
    // precedes "Arzu" because 'e' comes before 'u'.
    QTest::newRow("accent only after the plain spelling")
        << QStringList{"Ärzte", "arzte", "Arzte", "Arzu"}
        << QStringList{"Arzte", "arzte", "Ärzte", "Arzu"};
    // Characters are compared one by one, not as numbers: "10 Pines" precedes "9 Oaks" because '1'
    // is less than '9'.
    QTest::newRow("digits stay text")
        << QStringList{"9 Oaks", "10 Pines", "1 Elm"} << QStringList{"1 Elm", "10 Pines", "9 Oaks"};
}

// The same order in SQL on both connections, in memory, and in a report's record set.
void TestDataAccess::nameOrder() {
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    // Proves that the child really runs under the C locale; otherwise its pass would say nothing
    // about byte-comparing locales.
    if (ByteLocale::inChild())
        QCOMPARE(QLocale::system().language(), QLocale::C);
    TestFixture fx;

    QStringList sorted = stored;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return Db::compareNames(a, b) < 0; });
    QCOMPARE(sorted, expected);
    // Only identical strings may compare as 0. This makes the order total, so the result does not
    // depend on the order of the input, although std::sort is not stable.
    for (const QString& a : stored)
        for (const QString& b : stored)
            QCOMPARE(Db::compareNames(a, b) == 0, a == b);

    for (const QString& name : stored)
        run("INSERT INTO TblTeam (TeamName, Division) VALUES (?, 'A')", {name});
    const QString sql =
        "SELECT TeamName FROM TblTeam ORDER BY TeamName COLLATE NAMEORDER, TeamCode";
    QCOMPARE(column(sql), expected);
    QCOMPARE(column(sql, ReportConnection::instance().database()), expected);

    Report::RecordSet set({"TeamName", "Points"});
    for (const QString& name : stored)
        set.addRow({name, 1});
    // Every row has 1 point, so the first key always ties and the name key alone decides the
    // order.
    set.sort({{"Points", Report::RecordSet::Order::Descending},
              {"TeamName", Report::RecordSet::Order::Ascending}});
    QStringList inMemory;
    for (int row = 0; row < set.size(); ++row)
        inMemory << set.value(row, "TeamName").toString();
    QCOMPARE(inMemory, expected);
}

// CI runs under LANG=C.UTF-8, where a collator taking the process's locale compares bytes.
void TestDataAccess::nameOrderUnderByteLocale() {
    // Stops a child from starting another child in turn.
    if (ByteLocale::inChild())
        QSKIP("already the child");
    const ByteLocale::Run child = ByteLocale::runAgain("nameOrder");
    const QString& output = child.output;
    QVERIFY2(child.passed, qPrintable(output));
    // A child that ran no cases could also report success, so the last data row must appear as
    // passed. The text repeats that row's tag and has to change with it.
    QVERIFY2(output.contains("PASS   : TestDataAccess::nameOrder(digits stay text)"),
             qPrintable(output));
}

// Matching stays exact, and no table carries the collation, so the file opens anywhere.
void TestDataAccess::nameOrderStaysOutOfMatchingAndTables() {
    TestFixture fx;
    run("INSERT INTO TblTeam (TeamName, Division) VALUES ('apple Acres', 'A')");
    run("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, TeamCode) "
        "VALUES ('a1', 'Ann', 'Lee', 1)");
    QCOMPARE(column("SELECT count(*) FROM TblTeam WHERE TeamName = 'Apple acres'"),
             QStringList{"0"});
    QCOMPARE(column("SELECT count(*) FROM TblTeam WHERE TeamName = 'apple Acres'"),
             QStringList{"1"});
    QCOMPARE(column("SELECT count(*) FROM TblPerson WHERE RiderNumber = 'A1'"), QStringList{"0"});
    // sqlite_master holds the CREATE text of each table and index, so a collation declared on a
    // column would show up here.
    QCOMPARE(column("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%NAMEORDER%'"),
             QStringList{"0"});
}

// The reporting connection opens lazily and again after its source changes; each opening
// must bring the collation with it, or every sheet ordered by name fails.
void TestDataAccess::reportingConnectionKeepsNameOrder() {
    TestFixture fx;
    run("INSERT INTO TblTeam (TeamName, Division) VALUES ('Zebra', 'A')");
    run("INSERT INTO TblTeam (TeamName, Division) VALUES ('Ärzte', 'A')");
    const QString second = fx.path("second.db");
    QVERIFY(DatabaseBuilder().buildDatabase(second, fx.path("Labels2")).ok());

    ReportConnection& reports = ReportConnection::instance();
    ReportCommand& cmd = reports.define(
        "NameOrderProbe",
        CommandSource::flat("SELECT TeamName FROM TblTeam ORDER BY TeamName COLLATE NAMEORDER"));
    auto names = [&] {
        QStringList out;
        for (const Report::Node& n : cmd.data().roots())
            out << n.row.text("TeamName");
        return out;
    };
    QVERIFY2(cmd.open().ok, qPrintable(cmd.open().message()));
    // Plain byte order would give the reverse, as the UTF-8 form of "Ä" starts with 0xC3, above
    // 'Z' (0x5A).
    QCOMPARE(names(), QStringList({"Ärzte", "Zebra"}));

    reports.setDataSource(second);
    QVERIFY2(cmd.open().ok, qPrintable(cmd.open().message()));
    // The second database has no teams, so the empty list shows that the source did change. SQLite
    // looks up a collation when it prepares a statement, so the successful open counts even
    // without rows.
    QCOMPARE(names(), QStringList());

    reports.setDataSource(fx.databasePath());
    QVERIFY2(cmd.open().ok, qPrintable(cmd.open().message()));
    QCOMPARE(names(), QStringList({"Ärzte", "Zebra"}));
    cmd.close();
}

void TestDataAccess::replaceGroup_data() {
    QTest::addColumn<QString>("trigger");      // refuses one statement, or empty
    QTest::addColumn<bool>("rowlessInsert");   // an insert that writes nothing
    QTest::addColumn<QStringList>("expected"); // week 1 afterwards
    QTest::addColumn<QString>("message");      // part of the failure's text, or empty
    QTest::newRow("new rows replace the old")
        << QString() << false << QStringList{"1:2", "2:3"} << QString();
    // The delete and the insert for team 1 have already succeeded when team 2 is refused.
    // RAISE(ABORT) undoes only its own statement, so the old rows return only if replaceGroup
    // rolls back the whole group.
    QTest::newRow("second insert refused: old rows stay")
        << "CREATE TRIGGER Refuse BEFORE INSERT ON TblRing WHEN NEW.TeamCode = 2 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"
        << false << QStringList{"1:1", "2:1", "3:1"} << "disk full";
    QTest::newRow("delete refused: old rows stay")
        << "CREATE TRIGGER Refuse BEFORE DELETE ON TblRing "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"
        << false << QStringList{"1:1", "2:1", "3:1"} << "disk full";
    QTest::newRow("insert writing no row: old rows stay")
        << QString() << true << QStringList{"1:1", "2:1", "3:1"} << "not written";
}

void TestDataAccess::replaceGroup() {
    QFETCH(QString, trigger);
    QFETCH(bool, rowlessInsert);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    TestFixture fx;
    seedRings();
    run("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (4, 2, 1)"); // another meet
    // The trigger goes in after the seeding, since it would otherwise refuse the seed row of team
    // 2.
    if (!trigger.isEmpty())
        run(trigger);

    QVector<Db::Statement> inserts{ringInsert(1, 2), ringInsert(2, 3)};
    // No team has code 999, so the SELECT yields nothing and the engine reports success with zero
    // rows written. replaceGroup has to treat that as a failure by itself.
    if (rowlessInsert)
        inserts.append({"INSERT INTO TblRing (RingNumber, Week, TeamCode) "
                        "SELECT 1, 1, TeamCode FROM TblTeam WHERE TeamCode = ?",
                        {999}});
    const Db::Result r = Db::replaceGroup({{"DELETE FROM TblRing WHERE Week = ?", {1}}}, inserts);

    QCOMPARE(r.ok, message.isEmpty());
    if (!message.isEmpty())
        QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    QCOMPARE(rings(), expected);
    // The week 2 row lies outside the delete's condition and must survive both success and
    // rollback.
    QCOMPARE(column("SELECT TeamCode || ':' || RingNumber FROM TblRing WHERE Week = 2"),
             QStringList{"1:4"});
    // The transaction is over either way: the next one can begin.
    QVERIFY(Db::begin().ok);
    QVERIFY(Db::commit().ok);
}

// A transaction that cannot begin is a failed save with the engine's reason, and writes nothing.
void TestDataAccess::groupThatCannotBeginSaysWhy() {
    TestFixture fx;
    seedRings();
    run("BEGIN"); // a second BEGIN on the connection is refused by the engine
    const Db::Result r =
        Db::replaceGroup({{"DELETE FROM TblRing WHERE Week = ?", {1}}}, {ringInsert(1, 2)});
    // Runs before the checks because a failing check returns from the test at once and would leave
    // the transaction open. ROLLBACK needs an active transaction, so it also fails the test if
    // replaceGroup ended the outer one.
    run("ROLLBACK");

    QVERIFY(!r.ok);
    QVERIFY2(r.message().contains("cannot start a transaction within a transaction"),
             qPrintable(r.message()));
    QCOMPARE(rings(), QStringList({"1:1", "2:1", "3:1"}));
}

// A read of a table that is not there fails with the engine's reason, not as no rows.
void TestDataAccess::failedReadSaysSo() {
    TestFixture fx;
    run("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'A')");
    // The same query succeeds first, so the later failure can only come from the dropped table.
    Db::Read before = Db::read("SELECT TeamName FROM TblTeam WHERE Division = ?", {"A"});
    QVERIFY(before.ok());
    QCOMPARE(before.rows.size(), 1);
    run("DROP TABLE TblTeam");
    const Db::Read after = Db::read("SELECT TeamName FROM TblTeam WHERE Division = ?", {"A"});
    QVERIFY(!after.ok());
    QVERIFY(after.rows.isEmpty());
    QVERIFY2(after.message().contains("TblTeam"), qPrintable(after.message()));
}

QTEST_MAIN(TestDataAccess)
#include "tst_data_access.moc"
