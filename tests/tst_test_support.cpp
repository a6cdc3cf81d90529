#include "TestFixture.h"

#include "app/Activities.h"
#include "app/Messages.h"
#include "app/Startup.h"
#include "data/Cls_Db_Manager.h"
#include "data/Db.h"
#include "data/SeasonBackup.h"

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
        Cls_Db_Manager::interruptAfterTables = 2;
        Cls_Db_Manager::afterTable = [](int) {};
        Activities::registerScreen(4, [](QWidget*) -> ActivityScreen* { return nullptr; });
        Startup::restoreChooser = [](const QString&, const QString&) { return QString("x"); };
        SeasonBackup::clock = [] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); };
        SeasonBackup::afterTransferStep = [](sqlite3*, int) {};
        Db::afterGroupStep = [](int, bool) {};
        // The fixture goes as a failed check would leave it: every seam still set.
    }
    QVERIFY(!Messages::isStrict());
    QVERIFY(Messages::isScripted());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unscripted question"));
    QVERIFY(!Messages::ask(nullptr, "Confirm Cancel", "Left over?")); // no answer left queued
    Messages::clear();
    QCOMPARE(Cls_Db_Manager::interruptAfterTables, -1);
    QVERIFY(!Cls_Db_Manager::afterTable);
    QVERIFY(!Activities::isRegistered(4));
    QVERIFY(!Startup::restoreChooser);
    QVERIFY(!SeasonBackup::clock);
    QVERIFY(!SeasonBackup::afterTransferStep);
    QVERIFY(!Db::afterGroupStep);

    TestFixture fx(false);
    QVERIFY(Cls_Db_Manager().Build_Database(fx.databasePath(), fx.path("LabelFiles")).created);
}

QTEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
