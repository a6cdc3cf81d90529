#include "TestFixture.h"

#include "app/Messages.h"
#include "app/Startup.h"
#include "data/ClassCatalogue.h"
#include "data/Cls_Db_Manager.h"
#include "data/Db.h"
#include "data/FrmLabelBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {
QStringList ownTables() {
    QStringList names;
    for (const Db::Row& r : Db::rows("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite_%' ORDER BY rowid"))
        names << r.text("name");
    return names;
}

QStringList columns(const QString& table) {
    QStringList names;
    for (const Db::Row& r : Db::rows(QString("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table)))
        names << r.text("name");
    return names;
}

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QMap<QString, QByteArray> folderDigests(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        out.insert(fi.fileName(), digest(fi.filePath()));
    return out;
}

// Darkest pixel's column range: where the ink of a heading lies.
QPair<int, int> inkColumns(const QImage& image, const QColor& background) {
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

class TestData : public QObject {
    Q_OBJECT
private slots:
    void newFileHoldsTablesFieldsAndClasses();
    void tableRules_data();
    void tableRules();
    void autoNumberNeverReused();
    void secondStartChangesNothing();
    void existingFileIsNotInspected();
    void headingImagesDrawn();
    void lineSplits_data();
    void lineSplits();
    void interruptedBuildLeavesNoFile();
    void unusableLocations_data();
    void unusableLocations();
    void labelFolderCannotBeMade();
    void lineupDetection();
};

void TestData::newFileHoldsTablesFieldsAndClasses() {
    TestFixture fx;
    QCOMPARE(ownTables(), QStringList({"TblClass", "TblCoach", "TblEntry", "TblPairing",
                                       "TblPerson", "TblPlacing", "TblRing", "TblTeam"}));
    QCOMPARE(columns("TblCoach"),
             QStringList({"FirstName", "LastName", "Address", "City", "Zip", "Primary", "Secondary",
                          "Email", "Position", "TeamCode", "CoachCode"}));
    QCOMPARE(columns("TblPerson"), QStringList({"FirstName", "LastName", "Address", "City", "Zip",
                                                "TeamCode", "RiderNumber"}));
    QCOMPARE(columns("TblPlacing"),
             QStringList({"ClassNumber", "Place", "Ring", "Week", "RiderNumber", "Points"}));
    // Only the keys' own indexes exist.
    QCOMPARE(Db::scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").toInt(), 0);
    QCOMPARE(Db::scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index'").toInt(), 2);

    const Db::Rows classes = Db::rows("SELECT * FROM TblClass ORDER BY ClassNumber");
    QCOMPARE(classes.size(), 17);
    for (int i = 0; i < 17; ++i) {
        const auto& expected = ClassCatalogue::asCreated()[i];
        QCOMPARE(classes[i].toInt("classnumber"), expected.number);
        QCOMPARE(classes[i].text("CLASSNAME"), expected.name);
        QCOMPARE(classes[i].value("MaxEntries").toDouble(), expected.maxEntries);
        QCOMPARE(classes[i].text("ImagePath"), expected.imagePath);
    }
    QCOMPARE(classes[16].text("ClassName"), QString("Two Person Relay"));
    QCOMPARE(classes[16].value("MaxEntries").toDouble(), 3.0);
    QVERIFY(QFileInfo(QDir(fx.folder()).filePath("LabelFiles")).isDir());
    QCOMPARE(QDir(fx.path("LabelFiles")).entryList(QDir::Files).size(), 35);
}

void TestData::tableRules_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<bool>("accepted");
    const QString person = "INSERT INTO TblPerson (FirstName, LastName, Address, Zip, RiderNumber) VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("rider") << person << QVariantList{"Ann", "Lee", "", "", "12"} << true;
    QTest::newRow("empty first name") << person << QVariantList{"", "Lee", "", "", "12"} << false;
    QTest::newRow("null-string first name binds as empty") << person << QVariantList{QString(), "Lee", "", "", "12"} << false;
    QTest::newRow("null first name") << person << QVariantList{QVariant(), "Lee", "", "", "12"} << true;
    QTest::newRow("four-character rider number") << person << QVariantList{"Ann", "Lee", "", "", "1234"} << false;
    QTest::newRow("null rider number") << person << QVariantList{"Ann", "Lee", "", "", QVariant()} << false;
    QTest::newRow("51-character address") << person << QVariantList{"Ann", "Lee", QString(51, 'a'), "", "12"} << false;
    QTest::newRow("10-character rider zip") << person << QVariantList{"Ann", "Lee", "", "1234567890", "12"} << true;
    QTest::newRow("11-character rider zip") << person << QVariantList{"Ann", "Lee", "", "12345678901", "12"} << false;
    const QString coach = "INSERT INTO TblCoach (FirstName, LastName, Zip, Position, TeamCode) VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("coach") << coach << QVariantList{"Jo", "Smith", "12345", "Head Coach", 1} << true;
    QTest::newRow("6-character coach zip") << coach << QVariantList{"Jo", "Smith", "123456", "Head Coach", 1} << false;
    QTest::newRow("empty position") << coach << QVariantList{"Jo", "Smith", "", "", 1} << false;
    QTest::newRow("any position text") << coach << QVariantList{"Jo", "Smith", "", "Groom", 1} << true;
    QTest::newRow("text in team code") << coach << QVariantList{"Jo", "Smith", "", "Head Coach", "x"} << false;
    QTest::newRow("2^31 in a 32-bit field") << coach << QVariantList{"Jo", "Smith", "", "Head Coach", qlonglong(1) << 31} << false;
    QTest::newRow("-2^31 in a 32-bit field") << coach << QVariantList{"Jo", "Smith", "", "Head Coach", -(qlonglong(1) << 31)} << true;
    const QString entry = "INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (?, ?, ?)";
    QTest::newRow("entry") << entry << QVariantList{1, "12", 1} << true;
    QTest::newRow("40000 in a 16-bit field") << entry << QVariantList{40000, "12", 1} << false;
    QTest::newRow("32767 in a 16-bit field") << entry << QVariantList{32767, "12", 1} << true;
    QTest::newRow("text in a 16-bit field") << entry << QVariantList{"one", "12", 1} << false;
    QTest::newRow("meet 9 is not checked") << entry << QVariantList{1, "12", 9} << true;
    QTest::newRow("all null") << entry << QVariantList{QVariant(), QVariant(), QVariant()} << true;
    const QString pairing = "INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, PartnerLast) VALUES (?, ?, ?, ?, ?)";
    QTest::newRow("50-character partner number") << pairing << QVariantList{1, "12", QString(50, '9'), "Bo", ""} << true;
    QTest::newRow("51-character partner number") << pairing << QVariantList{1, "12", QString(51, '9'), "Bo", ""} << false;
    QTest::newRow("40000 in the 32-bit pairing week") << pairing << QVariantList{40000, "12", "13", "Bo", ""} << true;
    QTest::newRow("empty partner first") << pairing << QVariantList{1, "12", "13", "", ""} << false;
    const QString cls = "INSERT INTO TblClass (ClassNumber, ClassName, MaxEntries, ImagePath) VALUES (?, ?, ?, ?)";
    QTest::newRow("class 18") << cls << QVariantList{18, "Extra", 2, "X.bmp"} << true;
    QTest::newRow("duplicate class number") << cls << QVariantList{17, "Extra", 2, "X.bmp"} << false;
    QTest::newRow("null class number") << cls << QVariantList{QVariant(), "Extra", 2, "X.bmp"} << false;
    QTest::newRow("41-character class name") << cls << QVariantList{18, QString(41, 'c'), 2, "X.bmp"} << false;
    QTest::newRow("text in a single") << cls << QVariantList{18, "Extra", "many", "X.bmp"} << false;
    QTest::newRow("team with empty division") << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)" << QVariantList{"Oakwood", ""} << false;
    QTest::newRow("team in division E") << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)" << QVariantList{"Oakwood", "E"} << true;
    QTest::newRow("two-letter division") << "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)" << QVariantList{"Oakwood", "AB"} << false;
}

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

void TestData::autoNumberNeverReused() {
    TestFixture fx;
    const QString add = "INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)";
    QCOMPARE(Db::insertReturningId(add, {"Oakwood", "A"}), 1);
    QCOMPARE(Db::insertReturningId(add, {"Pine", "B"}), 2);
    QVERIFY(Db::exec("DELETE FROM TblTeam WHERE TeamCode = ?", {2}).ok);
    QCOMPARE(Db::insertReturningId(add, {"Cedar", "C"}), 3);

    // Duplicate rows are allowed in the keyless tables; a duplicate rider number is not.
    for (const QString& sql : {QString("INSERT INTO TblRing VALUES (1, 1, 1)"),
                               QString("INSERT INTO TblPlacing VALUES (1, 1, 1, 1, '12', 10.0)")}) {
        QVERIFY(Db::exec(sql).ok);
        QVERIFY(Db::exec(sql).ok);
    }
    const QString rider = "INSERT INTO TblPerson (FirstName, LastName, RiderNumber) VALUES (?, ?, ?)";
    QVERIFY(Db::exec(rider, {"Ann", "Lee", "12"}).ok);
    const Db::Result dup = Db::exec(rider, {"Bo", "Kay", "12"});
    QVERIFY(!dup.ok);
    QVERIFY(dup.isKeyViolation());
    QVERIFY(Db::exec(rider, {"Bo", "Kay", "012"}).ok); // exact text: 012 is another rider
}

void TestData::secondStartChangesNothing() {
    TestFixture fx;
    fx.closeMainDb();
    const QByteArray before = digest(fx.databasePath());
    const auto images = folderDigests(fx.path("LabelFiles"));
    const auto outcome = Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok());
    QVERIFY(!outcome.created);
    fx.openMainDb();
    QCOMPARE(Db::rows("SELECT * FROM TblClass").size(), 17);
    fx.closeMainDb();
    QCOMPARE(digest(fx.databasePath()), before);
    QCOMPARE(folderDigests(fx.path("LabelFiles")), images);
}

void TestData::existingFileIsNotInspected() {
    TestFixture fx;
    QVERIFY(Db::exec("DROP TABLE TblRing").ok);
    fx.closeMainDb();
    QVERIFY(QDir(fx.path("LabelFiles")).removeRecursively());
    const auto outcome = Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(!outcome.created);
    fx.openMainDb();
    QVERIFY(!ownTables().contains("TblRing"));
    QVERIFY(!QFileInfo::exists(fx.path("LabelFiles")));
}

void TestData::headingImagesDrawn() {
    TestFixture fx;
    const QDir labels(fx.path("LabelFiles"));
    for (const auto& c : ClassCatalogue::asCreated()) {
        for (const QString& variant : {QString("form"), QString("report")}) {
            const QImage image(labels.filePath(variant + c.imagePath));
            QVERIFY2(!image.isNull(), qPrintable(variant + c.imagePath));
            QCOMPARE(image.size(), QSize(25, 105));
            const QColor bg = variant == "form" ? FrmLabelBuilder::formBackground()
                                                : FrmLabelBuilder::reportBackground();
            QCOMPARE(image.pixelColor(0, 104), bg);
            QVERIFY(image.pixelColor(0, 104).alpha() == 255);
        }
    }
    QCOMPARE(FrmLabelBuilder::reportBackground(), QColor(Qt::white));
    QVERIFY(FrmLabelBuilder::formBackground() != QColor(Qt::white));
    QVERIFY(FrmLabelBuilder::formBackground().lightness() > 180);

    // One line: its band lies left of x 18. Two lines: ink reaches near the right edge.
    const QColor bg = FrmLabelBuilder::reportBackground();
    const auto oneLine = inkColumns(QImage(labels.filePath("reportSSP.bmp")), bg);
    QVERIFY2(oneLine.second <= 18 && oneLine.first >= 4, qPrintable(QString("%1-%2").arg(oneLine.first).arg(oneLine.second)));
    const auto twoLines = inkColumns(QImage(labels.filePath("reportSSBB.bmp")), bg);
    QVERIFY2(twoLines.second >= 20 && twoLines.second <= 25 && twoLines.first <= 5,
             qPrintable(QString("%1-%2").arg(twoLines.first).arg(twoLines.second)));
    // Text runs downwards from the top.
    const QImage trail(labels.filePath("reportT.bmp"));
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

void TestData::lineSplits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("19 characters") << "Saddle Seat Pattern" << "Saddle Seat Pattern" << "";
    QTest::newRow("20 characters") << "Saddle Seat Bareback" << "Saddle Seat" << "Bareback";
    QTest::newRow("saddle seat") << "Saddle Seat Fitting and Showing" << "Saddle Seat Fitting" << "and Showing";
    QTest::newRow("western") << "Western Fitting and Showing" << "Western Fitting and" << "Showing";
    QTest::newRow("slash") << "Western Riding / Reining" << "Western Riding /" << "Reining";
    QTest::newRow("long first word") << "Extraordinarilylongish Class" << "" << "Extraordinarilylongish Class";
    QTest::newRow("later short words follow") << "Aaaa Bbbbbbbbbbbbbbbbb C D" << "Aaaa" << "Bbbbbbbbbbbbbbbbb C D";
}

void TestData::lineSplits() {
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto split = FrmLabelBuilder::splitLines(name);
    QCOMPARE(split.first, first);
    QCOMPARE(split.second.isNull() ? QString("") : split.second, second);
}

void TestData::interruptedBuildLeavesNoFile() {
    TestFixture fx(false);
    Cls_Db_Manager::interruptAfterTables = 5;
    auto outcome = Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles"));
    Cls_Db_Manager::interruptAfterTables = -1;
    QVERIFY(!outcome.ok());
    QVERIFY(outcome.error.contains(QDir::toNativeSeparators(fx.databasePath())));
    QVERIFY(!QFileInfo::exists(fx.databasePath()));
    QVERIFY(QDir(fx.folder()).entryList(QDir::Files).isEmpty()); // nothing half-made is left

    // The next start builds a whole file.
    outcome = Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok() && outcome.created);
    fx.openMainDb();
    QCOMPARE(ownTables().size(), 8);
    QCOMPARE(Db::rows("SELECT * FROM TblClass").size(), 17);
}

void TestData::unusableLocations_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("file where the folder must be") << "folder-is-file";
    QTest::newRow("folder at the database path") << "folder-at-path";
    QTest::newRow("text file at the database path") << "text-at-path";
}

void TestData::unusableLocations() {
    QFETCH(QString, kind);
    TestFixture fx(false);
    QString app = fx.folder();
    if (kind == "folder-is-file") {
        app = fx.path("program");
        QFile f(app);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "folder-at-path") {
        QVERIFY(QDir(fx.folder()).mkdir(Startup::DatabaseFileName));
    } else {
        QFile f(fx.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, just some words\n");
    }
    const QByteArray before = digest(Startup::databasePath(app));
    fx.storeSettings("7", "3");
    QCOMPARE(Startup::run(app, QSize(800, 600)), Startup::Outcome::DatabaseFailed);
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(Startup::databasePath(app))), qPrintable(boxes[0].text));
    QCOMPARE(digest(Startup::databasePath(app)), before);
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestData::labelFolderCannotBeMade() {
    TestFixture fx(false);
    QFile f(fx.path("LabelFiles"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const auto outcome = Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles"));
    QVERIFY(outcome.ok());
    QVERIFY(outcome.created);
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY(outcome.warnings[0].contains(QDir::toNativeSeparators(fx.path("LabelFiles"))));
    fx.openMainDb();
    QCOMPARE(Db::rows("SELECT * FROM TblClass").size(), 17);
}

void TestData::lineupDetection() {
    QCOMPARE(ClassCatalogue::lineupOf("Saddle Seat Fitting and Showing"), ClassCatalogue::Standard);
    QCOMPARE(ClassCatalogue::lineupOf("Saddle Seat Fitting & Showing"), ClassCatalogue::Standard);
    QCOMPARE(ClassCatalogue::lineupOf("Hunt Seat Fitting & Showing"), ClassCatalogue::Modified);
    QCOMPARE(ClassCatalogue::lineupOf("Something else"), ClassCatalogue::Modified);
}

QTEST_MAIN(TestData)
#include "tst_data.moc"
