/*
 * Runs the program's start-up against season files, settings and screen sizes prepared by a
 * fixture, and checks what each start leaves behind. Most tests follow one path: prepare the
 * folder and settings, call Startup::run with a folder and a pixel size, then compare the returned
 * outcome with the message boxes, windows, globals, main connection and files on disk. Those
 * globals, the stored settings and the main connection are shared by the whole process. A test
 * that prepares a season through the open connection therefore closes it before the start, so that
 * Startup opens the file itself.
 */
#include "AppFixture.h"
#include "BackupFixture.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/Schema.h"
#include "data/SeasonBackup.h"
#include "data/SettingsStore.h"
#include "report/ReportConnection.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

namespace {
// Every table's and index's definition as "name|sql", in the order they were made.
QStringList definitions() {
    QStringList out;
    // Ordering by rowid puts tables added to an existing file after the old ones, so a test can
    // expect the old list with the new definitions appended. An automatic index has no SQL of its
    // own and comes out as its name and a bar with nothing after it.
    const Db::Read read = Db::read("SELECT name, sql FROM sqlite_master ORDER BY rowid");
    for (const Db::Row& r : read.rows)
        out << r.text("name") + "|" + r.text("sql");
    return out;
}

// The rows of every table but those added later: the trail, the sheets made, the stations.
QStringList rowsBesideTheTrail() {
    QStringList out;
    // Each dumped row starts with its table's name and a bar. Including the bar in the prefix
    // keeps a table whose name merely begins the same way from being left out.
    for (const QString& row : BackupFixture::dump(Db::main()))
        if (!row.startsWith("TblPlacingChange|") && !row.startsWith("TblSheetMade|") &&
            !row.startsWith("TblStation|") && !row.startsWith("TblSubmission|"))
            out << row;
    return out;
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A season file as the first version of the program left it: the eight tables with rows.
void makeOldSeason(TestFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.assignRing(oak, 1, 2);
    fx.addEntry("12", 15, 2);
    fx.addPlacing({.meet = 2, .ring = 1, .classNumber = 15}, 1, "12", 8.0);
    // The rows above go in while the schema is still complete; dropping these four tables
    // afterwards leaves the older layout, still holding data that an upgrade could damage.
    TestFixture::exec("DROP TABLE TblPlacingChange");
    TestFixture::exec("DROP TABLE TblSheetMade");
    TestFixture::exec("DROP TABLE TblStation");
    TestFixture::exec("DROP TABLE TblSubmission");
}

// Finds the first shown top-level window with exactly this title, or null. Qt's list also holds
// hidden windows, hence the visibility check; callers use the result only as a yes or no.
QWidget* visibleWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot named like a test with _data added
// runs before that test and fills its table, and the test then runs once for each row.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void screenBoundary_data();
    void screenBoundary();
    void tooSmallScreenTouchesNothing();
    void settingsDecideFirstWindow_data();
    void settingsDecideFirstWindow();
    void firstStartCreatesFileAndImages();
    void missingFileIsRecreatedWithSettingsKept();
    void windowIsPaintedBeforeTheSeasonIsOpened();
    void imageFailureIsToldAndStartGoesOn();
    void oldSeasonFileIsGivenTheTrailTable();
    void tableThatCannotBeAddedIsToldAndChangesNothing_data();
    void tableThatCannotBeAddedIsToldAndChangesNothing();
};

// Sizes here are in twips, 15 to the pixel: 800 x 600 pixels is 12000 x 9000, the smallest size
// accepted. The two rows one twip short show that each side is checked by itself and that the
// limit is inclusive.
void TestStartup::screenBoundary_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("enough");
    QTest::newRow("exactly 12000 x 9000") << 12000 << 9000 << true;
    QTest::newRow("one twip narrower") << 11999 << 9000 << false;
    QTest::newRow("one twip lower") << 12000 << 8999 << false;
    QTest::newRow("large") << 28800 << 16200 << true;
}

void TestStartup::screenBoundary() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, enough);
    QCOMPARE(Startup::screenLargeEnough(width, height), enough);
}

void TestStartup::tooSmallScreenTouchesNothing() {
    // Passing false leaves the season file unmade, so finding one after the start would mean that
    // Startup had created it.
    TestFixture fx(false);
    fx.storeSettings("7", "3");
    // 799 pixels make 11985 twips, just under 12000, while the height of 600 passes exactly. The
    // width alone causes the refusal.
    QCOMPARE(Startup::run(fx.folder(), QSize(799, 600)), Startup::Outcome::ScreenTooSmall);
    // Taking the records also marks the message as read; under the fixture's strict mode an unread
    // message counts as unscripted.
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QCOMPARE(boxes[0].text, QString("Hoofline cannot be used on a machine having a screen "
                                    "resolution less than 800X600 DPI"));
    QCOMPARE(boxes[0].icon, Messages::Icon::None);
    QVERIFY(!QFileInfo::exists(fx.databasePath()));
    QVERIFY(!QFileInfo::exists(fx.path("LabelFiles")));
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// An empty column means that the setting is not stored at all, while "<empty>" means that it is
// stored as an empty string. Both must lead to the settings window.
void TestStartup::settingsDecideFirstWindow_data() {
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("rings");
    QTest::addColumn<bool>("mainShown");
    QTest::newRow("both stored") << "12"
                                 << "3" << true;
    QTest::newRow("letters and spaces in district") << "7 North"
                                                    << "4" << true;
    QTest::newRow("none stored") << ""
                                 << "" << false;
    QTest::newRow("rings missing") << "7"
                                   << "" << false;
    QTest::newRow("district missing") << ""
                                      << "2" << false;
    QTest::newRow("rings 0") << "7"
                             << "0" << false;
    // The rows show 3 and 4 rings accepted and 0 and 7 refused; they do not show where between 4
    // and 7 the upper limit lies.
    QTest::newRow("rings 7") << "7"
                             << "7" << false;
    QTest::newRow("rings not a number") << "7"
                                        << "three" << false;
    // One leading space is enough to refuse the count, so a number parser that skips blanks would
    // not be a sufficient check.
    QTest::newRow("rings with a space") << "7"
                                        << " 2" << false;
    QTest::newRow("empty district") << "<empty>"
                                    << "2" << false;
}

void TestStartup::settingsDecideFirstWindow() {
    QFETCH(QString, district);
    QFETCH(QString, rings);
    QFETCH(bool, mainShown);
    TestFixture fx(false);
    if (!district.isEmpty())
        SettingsStore::write(SettingsStore::DistrictKey, district == "<empty>" ? "" : district);
    if (!rings.isEmpty())
        SettingsStore::write(SettingsStore::RingsKey, rings);

    const auto outcome = Startup::run(fx.folder(), QSize(800, 600));
    QCOMPARE(Messages::takeRecords().size(), 0);
    QCOMPARE(Global::screenWidthTwips, 12000);
    QCOMPARE(Global::screenHeightTwips, 9000);
    QCOMPARE(Global::appFolder, fx.folder());
    QVERIFY(QSqlDatabase::contains(Db::MainConnection));
    QCOMPARE(ReportConnection::instance().dataSource(), fx.databasePath());
    // The main window must exist in both cases; when the settings are refused it is built but
    // stays hidden while the settings window shows.
    QVERIFY(AppFixture::startedMain());
    if (mainShown) {
        QCOMPARE(outcome, Startup::Outcome::MainWindowShown);
        QVERIFY(AppFixture::startedMain()->isVisible());
        // The district is kept as text exactly as stored, so "7 North" gives the title "District 7
        // North Data Hoofline".
        QCOMPARE(Global::districtNumber, district);
        QCOMPARE(Global::ringCount, rings.toInt());
        auto* title = AppFixture::startedMain()->findChild<QLabel*>("LblTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), "District " + district + " Data Hoofline");
        QVERIFY(!visibleWindow("District Settings"));
    } else {
        QCOMPARE(outcome, Startup::Outcome::SettingsShown);
        QVERIFY(!AppFixture::startedMain()->isVisible());
        // One bad value discards both: with district "7" and rings "0", the district global stays
        // empty too, rather than being half filled.
        QCOMPARE(Global::districtNumber, QString(""));
        QCOMPARE(Global::ringCount, 0);
        QVERIFY(visibleWindow("District Settings"));
    }
}

void TestStartup::firstStartCreatesFileAndImages() {
    TestFixture fx(false);
    // With no settings stored the start ends at the settings window, yet the season file and the
    // label images must already be there.
    QCOMPARE(Startup::run(fx.folder(), QSize(1024, 768)), Startup::Outcome::SettingsShown);
    QVERIFY(QFileInfo(fx.databasePath()).isFile());
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblClass").toInt(), 17);
    QCOMPARE(QDir(fx.path("LabelFiles")).entryList({"*.bmp"}, QDir::Files).size(), 35);
    QCOMPARE(Global::screenWidthTwips, 1024 * 15);
}

void TestStartup::missingFileIsRecreatedWithSettingsKept() {
    TestFixture fx;
    // This team marks the old file. Finding no team after the start proves that the file was built
    // anew, while the 17 classes show that it was filled as a new one.
    QVERIFY(Db::exec("INSERT INTO TblTeam (TeamName, Division) VALUES ('Oakwood', 'B')").ok);
    // The connection must be closed before the removal, since some platforms refuse to delete an
    // open file.
    fx.closeMainDb();
    QVERIFY(QFile::remove(fx.databasePath()));
    fx.storeSettings("7", "2");
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::MainWindowShown);
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblClass").toInt(), 17);
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblTeam").toInt(), 0);
    QCOMPARE(SettingsStore::read(SettingsStore::DistrictKey), QString("7"));
}

// A season checked before the window is painted is still opened for writing only once the
// window is up, so the window shows as soon as it can.
void TestStartup::windowIsPaintedBeforeTheSeasonIsOpened() {
    struct Watch : QObject {
        QString folder;
        bool painted = false;
        // Starts as true so that the test cannot pass on the default: only a paint that finds no
        // main connection turns it false.
        bool seasonOpen = true;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (!qobject_cast<MainWindow*>(watched))
                return false;
            // The window is being shown: let the check and the backup at start end first.
            if (event->type() == QEvent::Show) {
                // The filter runs before the window receives the event, so this wait holds up the
                // GUI thread with the window not yet painted. It looks for a backup every 5 ms for
                // at most 5 seconds; running out of time does not fail here, but the later count
                // of backups would show it.
                QDeadlineTimer deadline(5000);
                while (BackupFixture::backupNames(folder).isEmpty() && !deadline.hasExpired())
                    QThread::msleep(5);
                // A backup's name can appear before the work around it has ended. The extra pause
                // gives a start that opens the season too early the chance to do so before the
                // first paint.
                QThread::msleep(100);
            }
            // Only the first paint counts, because later ones may rightly find the season open.
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                seasonOpen = QSqlDatabase::contains(Db::MainConnection);
            }
            // Returning false passes the event on; true would swallow the show and paint events
            // being watched.
            return false;
        }
    } watch;
    TestFixture fx;
    fx.closeMainDb();
    fx.storeSettings("7", "2");
    watch.folder = fx.folder();
    // Installed on the application object, the filter sees the events of a main window that does
    // not exist yet. It is taken off before the checks, since a failed check returns from the test
    // at once.
    qApp->installEventFilter(&watch);
    const Startup::Outcome outcome = Startup::run(fx.folder(), QSize(800, 600));
    qApp->removeEventFilter(&watch);
    QCOMPARE(outcome, Startup::Outcome::MainWindowShown);
    QCOMPARE(BackupFixture::backupNames(fx.folder()).size(), 1);
    QVERIFY(watch.painted);
    QVERIFY(!watch.seasonOpen);
    QVERIFY(QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(AppFixture::startedMain()->isEnabled());
    QCOMPARE(Messages::takeRecords().size(), 0);
}

void TestStartup::imageFailureIsToldAndStartGoesOn() {
    TestFixture fx(false);
    // A folder where one image must go makes that one file unwritable.
    QVERIFY(QDir().mkpath(QDir(fx.path("LabelFiles")).filePath("reportT.bmp")));
    // Two blocked images must still give a single box naming both, and reportSSP.bmp must be
    // written all the same, so one failure does not stop the rest.
    QVERIFY(QDir().mkpath(QDir(fx.path("LabelFiles")).filePath("formT.bmp")));
    fx.storeSettings("7", "2");
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::MainWindowShown);
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Hoofline"));
    QVERIFY(boxes[0].text.contains("formT.bmp"));
    QVERIFY(boxes[0].text.contains("reportT.bmp"));
    QVERIFY(!boxes[0].text.contains("reportSSP.bmp"));
    QVERIFY(QFileInfo::exists(QDir(fx.path("LabelFiles")).filePath("reportSSP.bmp")));
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblClass").toInt(), 17);
}

void TestStartup::oldSeasonFileIsGivenTheTrailTable() {
    TestFixture fx;
    makeOldSeason(fx);
    // Both snapshots need the open connection, so they are taken before it is closed for the
    // start.
    const QStringList rows = rowsBesideTheTrail();
    const QStringList oldDefinitions = definitions();
    QVERIFY(!oldDefinitions.join(' ').contains("TblPlacingChange"));
    QVERIFY(!oldDefinitions.join(' ').contains("TblSheetMade"));
    fx.closeMainDb();
    fx.storeSettings("7", "2");
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::MainWindowShown);
    QCOMPARE(Messages::takeRecords().size(), 0);
    // The tables are added as a new file has them; the other tables and their rows stay as
    // they were.
    QCOMPARE(
        definitions(),
        oldDefinitions +
            QStringList(
                {"TblPlacingChange|" + Schema::createStatement(Schema::table("TblPlacingChange")),
                 "TblSheetMade|" + Schema::createStatement(Schema::table("TblSheetMade")),
                 "TblStation|" + Schema::createStatement(Schema::table("TblStation")),
                 "TblSubmission|" + Schema::createStatement(Schema::table("TblSubmission")),
                 "sqlite_autoindex_TblSubmission_1|"}));
    QCOMPARE(rowsBesideTheTrail(), rows);
    QCOMPARE(Db::read("SELECT count(*) FROM TblPlacingChange").rows.value(0).value(0).toInt(), 0);
    // The backup made at this start is the file as it was found.
    const auto backups = SeasonBackup::list(SeasonBackup::folder(fx.folder()));
    QCOMPARE(backups.size(), 1);
    // The dump reports a table it cannot read as "unreadable". Finding that for the trail's table
    // shows that the backup was taken before the tables were added.
    QVERIFY(BackupFixture::dumpFile(backups[0].path)
                .join('\n')
                .contains("TblPlacingChange|unreadable"));

    // The next start finds the table and writes nothing.
    TestFixture::closeAllWindows();
    // Closing before each reading of the bytes makes the comparison one of settled files, and lets
    // the second start open the season for itself.
    fx.closeMainDb();
    const QByteArray file = fileBytes(fx.databasePath());
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::MainWindowShown);
    QCOMPARE(Messages::takeRecords().size(), 0);
    fx.closeMainDb();
    QCOMPARE(fileBytes(fx.databasePath()), file);
}

void TestStartup::tableThatCannotBeAddedIsToldAndChangesNothing_data() {
    QTest::addColumn<QString>("refused");
    QTest::newRow("the first table") << "TblPlacingChange";
    // The trail's table is added first; it must go again with the table that failed.
    QTest::newRow("the second table, after the first was added") << "TblSheetMade";
}

void TestStartup::tableThatCannotBeAddedIsToldAndChangesNothing() {
    QFETCH(QString, refused);
    TestFixture fx;
    makeOldSeason(fx);
    // A view holds the table's name: the engine refuses the table.
    TestFixture::exec(QString("CREATE VIEW %1 AS SELECT 1 AS One").arg(refused));
    fx.closeMainDb();
    // Read after the view is made and the connection closed, so the bytes already include the view
    // and any later difference comes from the start.
    const QByteArray file = fileBytes(fx.databasePath());
    fx.storeSettings("7", "2");
    QCOMPARE(Startup::run(fx.folder(), QSize(800, 600)), Startup::Outcome::DatabaseFailed);
    const auto boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, Messages::Icon::Critical);
    QVERIFY2(boxes[0].text.startsWith(
                 QString("The database file %1 could not be made ready for this version of the "
                         "program.\n\nThe table %2 could not be added.\n")
                     .arg(QDir::toNativeSeparators(fx.databasePath()), refused)),
             qPrintable(boxes[0].text));
    QVERIFY(!QSqlDatabase::contains(Db::MainConnection));
    QVERIFY(!AppFixture::startedMain());
    // Equal bytes mean that the additions were undone as a whole. In the second row
    // TblPlacingChange had already been added when TblSheetMade was refused, and it must not
    // remain in the file.
    QCOMPARE(fileBytes(fx.databasePath()), file);
}

// With Qt Widgets in use this macro makes a QApplication, which the windows need. The moc output
// is included below it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
