#include "BoothFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "booth/CardsToCheckWindow.h"
#include "booth/PlacingsScreen.h"
#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "web/Pairing.h"
#include "web/ResultsSharing.h"
#include "web/StewardDesk.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

#ifndef STEWARD_PHONE_SCRIPT
#error "STEWARD_PHONE_SCRIPT names the browser script"
#endif

// Two ring stewards' phones in a real browser (Debian's chromium through chromedriver and
// Selenium, emulating a 390 x 844 phone) against the program's own board: pairing, a class's
// places chosen by tapping, a send while offline kept and sent again, the answer; the office's
// Cards to Check; a second phone whose
// form was opened before the first sent is refused with the words for it.
class TestWebPhones : public QObject {
    Q_OBJECT
private slots:
    void twoPhonesSendOneClass();
};

namespace {

const QString Code = "271828";

// Meet 1: Oakwood (10, 11, 12) and Elm (30, 31) ride in ring 1, all entered in class 5.
void seed(BoothFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("10", "Ted", "Ten", oak);
    fx.addRider("11", "Eve", "Eleven", oak);
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("30", "Bo", "Fry", elm);
    fx.addRider("31", "Cy", "Elm", elm);
    fx.assignRing(oak, 1, 1);
    fx.assignRing(elm, 1, 1);
    for (const QString rider : {"10", "11", "12", "30", "31"})
        fx.addEntry(rider, 5, 1);
}

QStringList strings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << (v.isDouble() ? QString::number(v.toInt()) : v.toString());
    return out;
}

} // namespace

void TestWebPhones::twoPhonesSendOneClass() {
    BoothFixture fx;
    seed(fx);
    Global::districtNumber = "7";
    Global::ringCount = 2;
    CompositionRoot::registerResultsPages();
    PairingCode::setDigitSource([] { return quint32(Code.toUInt()); });
    PairingCode::shared().open();
    // The office opens the code again for the next phone once one has paired.
    connect(&ResultsSharing::desk(), &StewardDesk::stationsChanged, this, [] {
        if (!PairingCode::shared().isOpen())
            PairingCode::shared().open();
    });
    QCOMPARE(ResultsSharing::start(0, {HostAddress::localHost()}), QString());
    QVERIFY(ResultsSharing::setAcceptPlacings(true));
    const QString board = ResultsSharing::addresses().value(0);
    QVERIFY2(board.startsWith("http://127.0.0.1:"), qPrintable(board));

    QString shots = qEnvironmentVariable("HOOFLINE_SCREENSHOTS");
    if (shots.isEmpty())
        shots = fx.path("shots");
    QVERIFY(QDir().mkpath(shots));
    QProcess browser;
    browser.start("/usr/bin/python3", {STEWARD_PHONE_SCRIPT, board, Code, shots});
    QVERIFY2(browser.waitForStarted(10000), "python3 could not be started");
    // The board answers on this thread: the loop runs while the browser works.
    const bool finished =
        QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 240000);
    if (!finished) {
        browser.kill();
        browser.waitForFinished(5000);
    }
    const QByteArray said = browser.readAllStandardOutput();
    const QByteArray errors = browser.readAllStandardError();
    QVERIFY2(finished, "the browser did not finish within 4 minutes");
    QVERIFY2(browser.exitCode() == 0, errors.right(3000).constData());
    const QJsonObject seenOn = QJsonDocument::fromJson(said).object();
    QVERIFY2(!seenOn.isEmpty(), said.constData());

    // A phone's screen, as wide and tall as the phone.
    QCOMPARE(strings(seenOn["viewport"]), (QStringList{"390", "844"}));
    const QString classes = seenOn["classes"].toString();
    QVERIFY2(classes.contains("This phone: Ring 1 steward") && classes.contains("Ring 1") &&
                 classes.contains("not placed\nClass 5 - Saddle Seat Pattern"),
             qPrintable(classes));
    // Tapping three riders fills the first three places, the rest stay N/A.
    QCOMPARE(strings(seenOn["tappedA"]), (QStringList{"12", "30", "11", "", "", "", "", ""}));
    QCOMPARE(strings(seenOn["tappedB"]), (QStringList{"31", "10", "", "", "", "", "", ""}));

    // Offline, the send did not arrive: the page kept the places and offered to send again.
    QCOMPARE(seenOn["unsent"].toString(), QString("Not sent\nSend again"));
    const Db::Rows sent = fx.rows("SELECT ReceivedAt FROM TblSubmission");
    QCOMPARE(sent.size(), 1); // the second phone's refusal wrote nothing
    const QString at = PlacingTrail::clockText(sent.first().text("ReceivedAt"));
    const QString answerA = seenOn["answerA"].toString();
    QVERIFY2(
        answerA.contains("Class 5, ring 1: sent at " + at + ", waiting for the office's check"),
        qPrintable(answerA));
    const QString answerB = seenOn["answerB"].toString();
    QVERIFY2(answerB.contains("Not sent: Class 5 in ring 1 was changed at " + at +
                              " from the phone Ring 1 steward; open it again."),
             qPrintable(answerB));
    QVERIFY2(answerB.contains("Open class 5 again"), qPrintable(answerB));

    // The season holds the first phone's places, entered from it and not checked.
    QCOMPARE(BoothFixture::placings({1, 1, 5}), (QStringList{"1:12:8", "2:30:7", "3:11:6"}));
    const Db::Rows stations =
        fx.rows("SELECT DISTINCT Station, Action FROM TblPlacingChange WHERE Week = 1 AND Ring = 1 "
                "AND ClassNumber = 5");
    QCOMPARE(stations.size(), 1);
    QCOMPARE(stations.first().text("Station"), QString("phone: Ring 1 steward"));
    QCOMPARE(stations.first().text("Action"), PlacingTrail::Save);

    // The office finds the class among its cards to check.
    auto* screen = fx.open<PlacingsScreen>();
    screen->setMeet(1);
    QVERIFY(Ui::click(screen, "CmdCardsToCheck"));
    CardsToCheckWindow* cards = screen->cardsWindow();
    QVERIFY(cards);
    QCOMPARE(Ui::items(Ui::get<QListWidget>(cards, "LbCardsToCheck")),
             QStringList{"Class 5 - Saddle Seat Pattern, ring 1: sent from the phone Ring 1 "
                         "steward at " +
                         at});
    cards->close();

    for (const char* shot : {"phone-form-tapped.png", "phone-sent.png", "phone-refused.png"})
        QVERIFY2(!QImage(QDir(shots).filePath(shot)).isNull(), shot);
    ResultsSharing::stop();
}

QTEST_MAIN(TestWebPhones)
#include "tst_web_phones.moc"
