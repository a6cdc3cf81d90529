#include "TestFixture.h"

#include "app/Activities.h"
#include "app/Startup.h"
#include "booth/RandomOrder.h"
#include "data/Clock.h"
#include "data/DatabaseBuilder.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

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
        DatabaseBuilder::interruptAfterTables = 2;
        DatabaseBuilder::afterTable = [](int) {};
        Activities::registerScreen(4, [](QWidget*) -> ActivityScreen* { return nullptr; });
        Startup::restoreChooser = [](const QString&, const QString&) { return QString("x"); };
        Clock::setSource([] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); });
        SeasonBackup::afterTransferStep = [](sqlite3*, int) {};
        Db::afterGroupStep = [](int, bool) {};
        FileChooser::setChooser([](const FileChooser::Request&) { return QString("/left/over"); });
        RandomOrder::setKeySource([] { return quint64(7); });
        // The fixture goes as a failed check would leave it: every seam still set.
    }
    QVERIFY(!Messages::isStrict());
    QVERIFY(Messages::isScripted());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unscripted question"));
    QVERIFY(!Messages::ask(nullptr, "Confirm Cancel", "Left over?")); // no answer left queued
    Messages::clear();
    QCOMPARE(DatabaseBuilder::interruptAfterTables, -1);
    QVERIFY(!DatabaseBuilder::afterTable);
    QVERIFY(!Activities::isRegistered(4));
    QVERIFY(!Startup::restoreChooser);
    // The clock is the system's again, not the fixed morning of 2026-01-01.
    QVERIFY(qAbs(Clock::nowUtc().secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    QVERIFY(!SeasonBackup::afterTransferStep);
    QVERIFY(!Db::afterGroupStep);
    // The class sheets draw from the system's generator again: two sevens in a row would be
    // a one in 2^128 chance.
    QVERIFY(RandomOrder::nextKey() != 7 || RandomOrder::nextKey() != 7);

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

QTEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
