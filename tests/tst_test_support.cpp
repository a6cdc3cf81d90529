#include "TestFixture.h"

#include "app/Activities.h"
#include "app/Startup.h"
#include "booth/RandomOrder.h"
#include "data/Clock.h"
#include "data/DatabaseBuilder.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/Seam.h"
#include "data/SeasonBackup.h"
#include "report/SpreadsheetWriter.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/Pairing.h"
#include "web/ResultsSharing.h"
#include "web/SiteFolder.h"

#include <QProcess>
#include <QSysInfo>
#include <QWidget>
#include <QtTest>

// The fixtures' promises to every other test: a box against the script is named, and no seam
// a test set outlives its fixture.
class TestTestSupport : public QObject {
    Q_OBJECT
private slots:
    void strictModeNamesUnscriptedBoxes();
    void answeredQuestionsAndReadMessagesAreScripted();
    void seamsAreResetWhenTheFixtureGoes();
    void aChooserLeftUnsetFailsTheTestThatAsks();
    void aSeamLeftSetFailsTheNextTest();
    // Run only in the child of aSeamLeftSetFailsTheNextTest, in this order.
    void leaveASeamSet();
    void startAfterASeamWasLeftSet();
};

void TestTestSupport::strictModeNamesUnscriptedBoxes() {
    Messages::setScripted(true);
    Messages::clear();
    Messages::setStrict(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unscripted question"));
    QVERIFY(!Messages::ask(nullptr, "Confirm Cancel", "Delete it?"));
    Messages::tell(nullptr, Messages::AppTitle, "It was deleted.");
    QCOMPARE(Messages::unscripted(),
             QStringList({"question with no answer scripted: Confirm Cancel|Delete it?",
                          "message the test never read: Hoofline|It was deleted."}));
    // Taking the records reads the message, but the unanswered question stays a fault.
    QCOMPARE(Messages::takeRecords().size(), 2);
    QCOMPARE(Messages::unscripted(),
             QStringList({"question with no answer scripted: Confirm Cancel|Delete it?"}));
    Messages::clear();
    QCOMPARE(Messages::unscripted(), QStringList());
    Messages::setStrict(false);
}

void TestTestSupport::answeredQuestionsAndReadMessagesAreScripted() {
    TestFixture fx(false);
    QVERIFY(Messages::isStrict());
    Messages::queueAnswers({true, true});
    QVERIFY(Messages::ask(nullptr, "Confirm Cancel", "Save?"));
    Messages::tell(nullptr, Messages::AppTitle, "Saved.");
    QCOMPARE(Messages::takeRecords().size(), 2);
    // A question answered from the script is scripted even when its record is left; an answer
    // left unused is no fault.
    QVERIFY(Messages::ask(nullptr, "Confirm Cancel", "Again?"));
    Messages::queueAnswers({false});
    QCOMPARE(Messages::unscripted(), QStringList());
}

void TestTestSupport::seamsAreResetWhenTheFixtureGoes() {
    {
        TestFixture fx(false);
        Messages::queueAnswers({true});
        DatabaseBuilder::setInterruptAfterTables(2);
        DatabaseBuilder::setAfterTable([](int) {});
        Activities::registerScreen(4, [](QWidget*) -> ActivityScreen* { return nullptr; });
        Startup::setRestoreChooser([](const QString&, const QString&) { return QString("x"); });
        Clock::setSource([] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); });
        SeasonBackup::setAfterTransferStep([](sqlite3*, int) {});
        SeasonBackup::setWorkBackupFailed([](const QString&) {});
        Db::setAfterGroupStep([](int, bool) {});
        Db::setSeasonChanged([] {});
        PlacingTrail::setStation([] { return QString("left-over"); });
        SiteFolder::setRenameFolder([](const QString&, const QString&) { return false; });
        SpreadsheetWriter::setModuleFolder([] { return QString("/left/over"); });
        ResultsSharing::setAddressSource([] { return QList<HostAddress>{}; });
        FileChooser::setChooser([](const FileChooser::Request&) { return QString("/left/over"); });
        RandomOrder::setKeySource([] { return quint64(7); });
        PairingCode::setDigitSource([] { return quint32(4711); });
        // The fixture goes as a failed check would leave it: every seam still set.
    }
    QVERIFY(!Messages::isStrict());
    QVERIFY(Messages::isScripted());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unscripted question"));
    QVERIFY(!Messages::ask(nullptr, "Confirm Cancel", "Left over?")); // no answer left queued
    Messages::clear();
    QVERIFY(!Activities::isRegistered(4));
    // Only the fixture's own refusing choosers hold a step, and none counts as left set.
    QCOMPARE(TestSeams::setNow(),
             QStringList({"FileChooser::chooser", "ReportPreview::printerChooser"}));
    QCOMPARE(TestSeams::setSinceSettled(), QStringList());
    QCOMPARE(PlacingTrail::stationName(), QSysInfo::machineHostName());
    // The clock is the system's again, not the fixed morning of 2026-01-01.
    QVERIFY(qAbs(Clock::nowUtc().secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    // The class sheets draw from the system's generator again: two sevens in a row would be
    // a one in 2^128 chance.
    QVERIFY(RandomOrder::nextKey() != 7 || RandomOrder::nextKey() != 7);
    // Pairing codes too: the same six digits twice would be a one in 10^12 chance.
    const QString firstCode = PairingCode::shared().open();
    QVERIFY(firstCode != "004711" || PairingCode::shared().open() != "004711");
    PairingCode::shared().close();

    TestFixture fx(false);
    QVERIFY(DatabaseBuilder().buildDatabase(fx.databasePath(), fx.path("LabelFiles")).created);
}

// The chooser a fixture leaves behind answers no one: a test that asks for a path without
// setting its own fails, instead of getting the last test's answer or a real dialog.
void TestTestSupport::aChooserLeftUnsetFailsTheTestThatAsks() {
    {
        TestFixture fx(false);
        FileChooser::setChooser([](const FileChooser::Request&) { return QString("/left/over"); });
    }
    TestFixture fx(false);
    // The failure the fixture's chooser raises is the expected one; with the last test's
    // chooser still set, nothing fails here and the second check below fails for real.
    QEXPECT_FAIL("", "asking for a folder with no chooser set fails the test", Continue);
    const QString answer = FileChooser::folder(nullptr, "Left over?");
    QCOMPARE(answer, QString());
    QCOMPARE(answer, QString());
}

namespace {
constexpr const char* SeamChild = "HOOFLINE_TEST_SEAM_CHILD";
}

// A test that sets a seam outside any fixture's life (in initTestCase, or after its fixture
// went) must not pass its step on: the next test's fixture fails, naming the seam.
void TestTestSupport::aSeamLeftSetFailsTheNextTest() {
    if (qEnvironmentVariableIsSet(SeamChild))
        QSKIP("already the child");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(SeamChild, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"leaveASeamSet", "startAfterASeamWasLeftSet"});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(output.contains("PASS   : TestTestSupport::leaveASeamSet()"), qPrintable(output));
    QVERIFY2(output.contains("FAIL!  : TestTestSupport::startAfterASeamWasLeftSet() a seam was "
                             "left set before this test began: Db::afterGroupStep, "
                             "PlacingTrail::station"),
             qPrintable(output));
    QCOMPARE(child.exitCode(), 1);
}

void TestTestSupport::leaveASeamSet() {
    if (!qEnvironmentVariableIsSet(SeamChild))
        QSKIP("run by aSeamLeftSetFailsTheNextTest");
    PlacingTrail::setStation([] { return QString("left-over"); });
    Db::setAfterGroupStep([](int, bool) {});
    // Set and put back by the test itself: not left set.
    Clock::setSource([] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); });
    Clock::setSource({});
}

void TestTestSupport::startAfterASeamWasLeftSet() {
    if (!qEnvironmentVariableIsSet(SeamChild))
        QSKIP("run by aSeamLeftSetFailsTheNextTest");
    TestFixture fx(false);
    // The fixture puts every seam back after failing: this test's own checks see none.
    QCOMPARE(PlacingTrail::stationName(), QSysInfo::machineHostName());
}

QTEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
