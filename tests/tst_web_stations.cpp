// The steward's pages through the real board on 127.0.0.1: pairing, the write path with its
// one writer on the window thread, and what the season holds afterwards.
#include "CompositionRoot.h"
#include "StewardClient.h"
#include "TestFixture.h"
#include "booth/ClassPlacings.h"
#include "data/Clock.h"
#include "data/PlacingTrail.h"
#include "data/Stations.h"
#include "web/Pairing.h"
#include "web/ResultsServer.h"
#include "web/ResultsSharing.h"
#include "web/StewardDesk.h"
#include "web/StewardPages.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Reply = StewardClient::Reply;

// Ring 1 and ring 2 of meet 1 both ride class 5 and class 6; meet 2 rides class 5 in ring 1
// with other riders, so a key missing one of its parts finds other riders.
void seedSeason() {
    const int oak = TestFixture::addTeam("Oakwood", "A");
    const int elm = TestFixture::addTeam("Elm Hill", "B");
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(elm, 2, 1);
    TestFixture::assignRing(elm, 1, 2);
    for (int i = 0; i < 10; ++i) {
        const QString a = QString::number(10 + i), b = QString::number(30 + i);
        TestFixture::addRider(a, "Ann" + a, "Lee", oak);
        TestFixture::addRider(b, "Bea" + b, "Moss", elm);
        TestFixture::addEntry(a, 5, 1);
        TestFixture::addEntry(a, 6, 1);
        TestFixture::addEntry(b, 5, 1);
        TestFixture::addEntry(b, 5, 2);
    }
}

// Every row a phone's save can touch, to show a refusal wrote nothing.
QStringList written() {
    QStringList out;
    for (const char* sql :
         {"SELECT Week, Ring, ClassNumber, Place, RiderNumber FROM TblPlacing ORDER BY rowid",
          "SELECT ChangeNumber, Place, RiderAfter, Action, Station FROM TblPlacingChange ORDER BY "
          "ChangeNumber",
          "SELECT SubmissionId, Places, ChangeNumber FROM TblSubmission ORDER BY SubmissionId",
          "SELECT StationNumber, ClassesSent, UnpairedAt FROM TblStation ORDER BY StationNumber"})
        for (const Db::Row& r : TestFixture::rows(QString::fromLatin1(sql))) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i)
                values << r.value(i).toString();
            out << values.join('|');
        }
    return out;
}

int trailSteps(int classNumber, int ring, int meet) {
    // The rows of one change are numbered in a run; each run is one step.
    const Db::Rows rows = TestFixture::rows(
        "SELECT ChangeNumber FROM TblPlacingChange WHERE ClassNumber = ? AND Ring = ? AND Week = ? "
        "ORDER BY ChangeNumber",
        {classNumber, ring, meet});
    int steps = 0, last = -10;
    for (const Db::Row& r : rows) {
        if (r.toInt("ChangeNumber") != last + 1)
            ++steps;
        last = r.toInt("ChangeNumber");
    }
    return steps;
}

QStringList places(int from, int count = 8) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(from + i);
    while (out.size() < 8)
        out << QString();
    return out;
}

ClassPlacings::Picks picks(const QStringList& list) {
    ClassPlacings::Picks out;
    for (int i = 0; i < 8; ++i)
        out[i] = list.value(i);
    return out;
}

// One board with its desk, as sharing runs it, on an ephemeral port.
struct Board {
    StewardDesk desk;
    ResultsServer server;
    std::unique_ptr<StewardClient> phone;
    explicit Board(int waitMs = 2000) {
        ConnectionLimits limits;
        limits.stewardWaitMs = waitMs;
        server.setLimits(limits);
        server.setSteward(desk.post());
        desk.setAccepting(true);
        desk.setMeet(1);
        const QString error = server.start(0, {HostAddress::fromString("127.0.0.1")});
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        phone = std::make_unique<StewardClient>(server.port());
    }
    QByteArray pair(const QString& name) { return phone->pair(PairingCode::shared().open(), name); }
};

} // namespace

class TestWebStations : public QObject {
    Q_OBJECT
private slots:
    void init() {
        CompositionRoot::registerStewardDesk();
        PairingCode::setDigitSource({});
        Clock::setSource({});
    }
    void cleanup() {
        PairingCode::setDigitSource({});
        PairingCode::shared().close();
        Clock::setSource({});
    }
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void pairingCodeLife();
    void resendIsAnsweredFromTheFirstSave();
    void staleFormIsRefused_data();
    void staleFormIsRefused();
    void busyOfficeAnswers503ThenSavesOnce();
    void stoppingWithASubmissionWaitingReturnsAtOnce();
    void phoneEntersAndOfficeChecks_data();
    void phoneEntersAndOfficeChecks();
    void sharingStoppedUnpairsEveryStation();
    void stationNameIsShownAsTyped();
};

const QString Unreadable = "The phone's browser sent something the office cannot read.";
const QString Expired = "This form is no longer valid. Open the class again.";

enum Case {
    Oversized,
    NoLength,
    BadLength,
    Chunked,
    GetOnSend,
    PutOnSend,
    PostOnResults,
    ForeignOrigin,
    NoOrigin,
    NoCookie,
    UnknownToken,
    UnpairedToken,
    WrongFormToken,
    TokenForAnotherClass,
    NotAccepting,
    UnknownMeet,
    UnknownRing,
    UnknownClass,
    PlaceOutOfRange,
    UnknownRider,
    NotEnteredRider,
    RiderOfAnotherMeet,
    RepeatedRider,
    SameIdOtherPlaces,
    ChangedAtTheOffice,
};

void TestWebStations::refusalsWriteNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    QTest::newRow("oversized request") << int(Oversized) << 413 << Unreadable;
    QTest::newRow("no Content-Length") << int(NoLength) << 411 << Unreadable;
    QTest::newRow("bad Content-Length") << int(BadLength) << 411 << Unreadable;
    QTest::newRow("chunked body") << int(Chunked) << 411 << Unreadable;
    QTest::newRow("GET on send") << int(GetOnSend) << 405 << "only takes the places";
    QTest::newRow("PUT on send") << int(PutOnSend) << 405 << "only takes the places";
    QTest::newRow("POST on a results page") << int(PostOnResults) << 405 << "";
    QTest::newRow("foreign Origin")
        << int(ForeignOrigin) << 403 << "sent from a page that is not the results board's";
    QTest::newRow("no Origin") << int(NoOrigin) << 403
                               << "sent from a page that is not the results board's";
    QTest::newRow("no cookie") << int(NoCookie) << 401 << "Pair this phone again at the office";
    QTest::newRow("unknown token")
        << int(UnknownToken) << 401 << "Pair this phone again at the office";
    QTest::newRow("unpaired token")
        << int(UnpairedToken) << 401 << "Pair this phone again at the office";
    QTest::newRow("wrong form token") << int(WrongFormToken) << 403 << Expired;
    QTest::newRow("form token of another class") << int(TokenForAnotherClass) << 403 << Expired;
    QTest::newRow("not accepting")
        << int(NotAccepting) << 403 << "not taking placings from phones now";
    QTest::newRow("unknown meet") << int(UnknownMeet) << 422
                                  << "There is no class 5 in ring 1 at this meet.";
    QTest::newRow("unknown ring") << int(UnknownRing) << 422
                                  << "There is no class 5 in ring 7 at this meet.";
    QTest::newRow("unknown class")
        << int(UnknownClass) << 422 << "There is no class 99 in ring 1 at this meet.";
    QTest::newRow("place out of 1-8") << int(PlaceOutOfRange) << 422 << Unreadable;
    QTest::newRow("unknown rider") << int(UnknownRider) << 422 << "No rider has the number 207.";
    QTest::newRow("rider not entered in the ring")
        << int(NotEnteredRider) << 422 << "Rider 31 is not entered in class 5 in ring 1.";
    QTest::newRow("rider of another meet's ring")
        << int(RiderOfAnotherMeet) << 422 << "Rider 30 is not entered in class 5 in ring 1.";
    QTest::newRow("repeated rider") << int(RepeatedRider) << 422 << "Rider 11 is placed twice.";
    QTest::newRow("same form, other places")
        << int(SameIdOtherPlaces) << 409 << "was sent from this form before with other places";
    QTest::newRow("class changed at the office")
        << int(ChangedAtTheOffice) << 409 << "was changed at 14:03 at the office; open it again.";
}

void TestWebStations::refusalsWriteNothing() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, told);
    TestFixture fx;
    seedSeason();
    Board board;
    const StewardClient& phone = *board.phone;
    const QByteArray token = board.pair("Ring 1 steward");
    QVERIFY(!token.isEmpty());
    const QByteArray cookie = StewardClient::cookieFor(token);
    QHash<QString, QString> form = phone.openClass(token, 1, 5);
    QVERIFY(form.contains("token"));
    QStringList sent = places(10);
    QByteArray request;
    const auto resign = [&] {
        form["token"] = QString::fromLatin1(StewardSecret::formToken(
            token, QString("%1\n%2\n%3\n%4\n%5")
                       .arg(form[StewardPages::Field::Submission], form["meet"], form["ring"],
                            form["class"], form["basis"])
                       .toUtf8()));
    };
    const auto sendRequest = [&](const QByteArray& method, const QByteArray& headers,
                                 const QByteArray& body) {
        return method + " /steward/send HTTP/1.1\r\nHost: " + phone.host() + "\r\n" + headers +
               "Cookie: " + cookie + "\r\nConnection: close\r\n\r\n" + body;
    };
    const QByteArray own = "Origin: " + phone.origin() + "\r\n";
    switch (Case(kind)) {
    case Oversized: {
        const QByteArray body =
            StewardClient::formBody(form, sent) + "&pad=" + QByteArray(9000, 'x');
        request = sendRequest(
            "POST", own + "Content-Length: " + QByteArray::number(body.size()) + "\r\n", body);
        break;
    }
    case NoLength:
        request = sendRequest("POST", own, StewardClient::formBody(form, sent));
        break;
    case BadLength:
        request = sendRequest("POST", own + "Content-Length: -5\r\n",
                              StewardClient::formBody(form, sent));
        break;
    case Chunked:
        request = sendRequest("POST", own + "Transfer-Encoding: chunked\r\n", "0\r\n\r\n");
        break;
    case GetOnSend:
        request = sendRequest("GET", {}, {});
        break;
    case PutOnSend:
        request = sendRequest("PUT", own + "Content-Length: 0\r\n", {});
        break;
    case PostOnResults:
        request = "POST /index.html HTTP/1.1\r\nHost: " + phone.host() + "\r\n" + own +
                  "Content-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    case ForeignOrigin:
    case NoOrigin: {
        const QByteArray body = StewardClient::formBody(form, sent);
        request = sendRequest(
            "POST",
            (kind == ForeignOrigin ? QByteArray("Origin: http://evil.example\r\n") : QByteArray()) +
                "Content-Length: " + QByteArray::number(body.size()) + "\r\n",
            body);
        break;
    }
    case NoCookie:
    case UnknownToken:
    case UnpairedToken: {
        if (kind == UnpairedToken)
            QVERIFY(Stations::unpair(Stations::list().stations.first().number).ok);
        const QByteArray body = StewardClient::formBody(form, sent);
        request = "POST /steward/send HTTP/1.1\r\nHost: " + phone.host() + "\r\n" + own +
                  (kind == NoCookie ? QByteArray()
                   : kind == UnknownToken
                       ? "Cookie: " + StewardClient::cookieFor(StewardSecret::newToken()) + "\r\n"
                       : "Cookie: " + cookie + "\r\n") +
                  "Content-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body;
        break;
    }
    case WrongFormToken:
        form["token"] = QString::fromLatin1(StewardSecret::newToken());
        break;
    case TokenForAnotherClass:
        form["class"] = "6";
        break;
    case NotAccepting:
        board.desk.setAccepting(false);
        break;
    case UnknownMeet:
        form["meet"] = "9";
        resign();
        break;
    case UnknownRing:
        form["ring"] = "7";
        resign();
        break;
    case UnknownClass:
        form["class"] = "99";
        resign();
        break;
    case PlaceOutOfRange:
        break;
    case UnknownRider:
        sent[2] = "207";
        break;
    case NotEnteredRider:
        sent[1] = "31";
        break;
    case RiderOfAnotherMeet:
        // Rider 30 rides class 5 in ring 1 at meet 2 and in ring 2 at meet 1, never here.
        sent[0] = "30";
        break;
    case RepeatedRider:
        sent[3] = "11";
        break;
    case SameIdOtherPlaces: {
        const Reply first =
            phone.post("/steward/send", StewardClient::formBody(form, sent), cookie);
        QCOMPARE(first.status, 200);
        std::swap(sent[0], sent[1]);
        break;
    }
    case ChangedAtTheOffice: {
        const QDate today = Clock::now().date();
        Clock::setSource([today] { return QDateTime(today, QTime(14, 3), Qt::LocalTime).toUTC(); });
        QVERIFY(ClassPlacings::save({1, 1, 5}, picks(places(12))).ok);
        Clock::setSource({});
        break;
    }
    }
    const QStringList before = written();
    Reply reply;
    if (!request.isEmpty())
        reply = phone.raw(request);
    else if (kind == PlaceOutOfRange)
        reply =
            phone.post("/steward/send", StewardClient::formBody(form, sent) + "&place9=19", cookie);
    else
        reply = phone.post("/steward/send", StewardClient::formBody(form, sent), cookie);
    QCOMPARE(reply.status, status);
    QVERIFY2(reply.text().contains(told), qPrintable(reply.text()));
    if (status == 405 && kind != PostOnResults)
        QCOMPARE(reply.header("Allow"), QByteArray("POST"));
    if (status == 405 && kind == PostOnResults)
        QCOMPARE(reply.header("Allow"), QByteArray("GET, HEAD"));
    // The window thread has had its turn at whatever the board handed it.
    QTest::qWait(50);
    QCOMPARE(written(), before);
}

void TestWebStations::pairingCodeLife() {
    TestFixture fx;
    seedSeason();
    Board board;
    const StewardClient& phone = *board.phone;
    QDateTime now = QDateTime::currentDateTimeUtc();
    Clock::setSource([&now] { return now; });
    quint32 next = 123456;
    PairingCode::setDigitSource([&next] { return next; });
    Reply reply;

    // Single use: the second phone typing the same code is refused.
    QCOMPARE(PairingCode::shared().open(), QString("123456"));
    QVERIFY(!phone.pair("123456", "Ring 1 steward", &reply).isEmpty());
    QVERIFY(reply.head.contains("HttpOnly; SameSite=Lax; Path=/steward"));
    QVERIFY(phone.pair("123456", "Ring 2 steward", &reply).isEmpty());
    QCOMPARE(reply.status, 403);
    QVERIFY(reply.text().contains("That code was used already. Ask the office for a new code."));

    // Valid for 2 minutes: at 1:59 it pairs, at 2:00 it has run out.
    next = 7;
    QCOMPARE(PairingCode::shared().open(), QString("000007"));
    now = now.addSecs(119);
    QVERIFY(!phone.pair("000007", "Ring 2 steward").isEmpty());
    PairingCode::shared().open();
    now = now.addSecs(120);
    QVERIFY(phone.pair("000007", "Ring 3 steward", &reply).isEmpty());
    QCOMPARE(reply.status, 403);
    QVERIFY(reply.text().contains("That code has run out"));

    // Four wrong tries leave the code open; the fifth voids it, and the right code then fails.
    next = 424242;
    PairingCode::shared().open();
    for (int i = 0; i < 4; ++i) {
        QVERIFY(phone.pair("111111", "Ring 3 steward", &reply).isEmpty());
        QVERIFY(reply.text().contains("That is not the code the office shows."));
    }
    QVERIFY(phone.pair("111111", "Ring 3 steward", &reply).isEmpty());
    QVERIFY(reply.text().contains("Too many wrong tries"));
    QVERIFY(phone.pair("424242", "Ring 3 steward", &reply).isEmpty());
    QCOMPARE(reply.status, 403);

    // One open at a time: a new code voids the one before.
    next = 1;
    PairingCode::shared().open();
    next = 2;
    PairingCode::shared().open();
    QVERIFY(phone.pair("000001", "Ring 3 steward").isEmpty());
    QVERIFY(!phone.pair("000002", "Ring 3 steward").isEmpty());

    // Only the hashes are stored, and the two refused names never became stations.
    const Db::Rows stations =
        TestFixture::rows("SELECT StationName, TokenHash FROM TblStation ORDER BY StationNumber");
    QCOMPARE(stations.size(), 3);
    QCOMPARE(stations[1].text("StationName"), QString("Ring 2 steward"));
    QCOMPARE(stations[0].text("TokenHash").size(), 64);
}

void TestWebStations::resendIsAnsweredFromTheFirstSave() {
    TestFixture fx;
    seedSeason();
    Board board;
    const QByteArray token = board.pair("Ring 1 steward");
    const QHash<QString, QString> form = board.phone->openClass(token, 1, 5);
    const QByteArray body = StewardClient::formBody(form, places(10));
    const Reply first = board.phone->post("/steward/send", body, StewardClient::cookieFor(token));
    QCOMPARE(first.status, 200);
    QVERIFY(first.text().contains("Class 5, ring 1: sent at "));
    QVERIFY(first.text().contains(", waiting for the office's check"));
    const QStringList after = written();
    // A double tap and a replay alike: the answer first given, and no second write.
    for (int i = 0; i < 2; ++i) {
        const Reply again =
            board.phone->post("/steward/send", body, StewardClient::cookieFor(token));
        QCOMPARE(again.status, 200);
        QVERIFY(again.text().contains("Already received. Class 5, ring 1: sent at "));
        QVERIFY(again.text().contains("Class 5, ring 1: sent at "));
    }
    QCOMPARE(written(), after);
    QCOMPARE(trailSteps(5, 1, 1), 1);
    QCOMPARE(TestFixture::value("SELECT ClassesSent FROM TblStation").toInt(), 1);

    // The class opened again is a new form at the class's new trail position: it saves.
    const QHash<QString, QString> next = board.phone->openClass(token, 1, 5);
    QVERIFY(next.value("basis").toInt() > 0);
    QVERIFY(next.value(StewardPages::Field::Submission) !=
            form.value(StewardPages::Field::Submission));
    const Reply second =
        board.phone->post("/steward/send", StewardClient::formBody(next, places(11)),
                          StewardClient::cookieFor(token));
    QCOMPARE(second.status, 200);
    QVERIFY(!second.text().contains("Already received"));
    QCOMPARE(trailSteps(5, 1, 1), 2);
    QCOMPARE(TestFixture::value("SELECT ClassesSent FROM TblStation").toInt(), 2);
}

void TestWebStations::staleFormIsRefused_data() {
    QTest::addColumn<bool>("secondPhone");
    QTest::addColumn<QString>("told");
    QTest::newRow("an office save") << false << "was changed at 14:03 at the office";
    QTest::newRow("a second phone") << true << "was changed at 14:03 from the phone Ring 1 north";
}

void TestWebStations::staleFormIsRefused() {
    QFETCH(bool, secondPhone);
    QFETCH(QString, told);
    TestFixture fx;
    seedSeason();
    Board board;
    const QByteArray late = board.pair("Ring 1 south");
    const QHash<QString, QString> lateForm = board.phone->openClass(late, 1, 5);
    const QDate today = Clock::now().date();
    Clock::setSource([today] { return QDateTime(today, QTime(14, 3), Qt::LocalTime).toUTC(); });
    if (secondPhone) {
        const QByteArray first = board.pair("Ring 1 north");
        const QHash<QString, QString> firstForm = board.phone->openClass(first, 1, 5);
        QCOMPARE(board.phone
                     ->post("/steward/send", StewardClient::formBody(firstForm, places(12)),
                            StewardClient::cookieFor(first))
                     .status,
                 200);
    } else {
        QVERIFY(ClassPlacings::save({1, 1, 5}, picks(places(12))).ok);
    }
    // The same class in ring 2 moved on too little to matter: the key is the whole key.
    const QStringList before = written();
    const Reply reply =
        board.phone->post("/steward/send", StewardClient::formBody(lateForm, places(10)),
                          StewardClient::cookieFor(late));
    QCOMPARE(reply.status, 409);
    QVERIFY2(reply.text().contains("Class 5 in ring 1 " + told + "; open it again."),
             qPrintable(reply.text()));
    QCOMPARE(written(), before);
    QCOMPARE(TestFixture::value("SELECT RiderNumber FROM TblPlacing WHERE Place = 1 AND Ring = 1")
                 .toString(),
             QString("12"));
}

void TestWebStations::busyOfficeAnswers503ThenSavesOnce() {
    TestFixture fx;
    seedSeason();
    Board board(300);
    const QByteArray token = board.pair("Ring 1 steward");
    const QHash<QString, QString> form = board.phone->openClass(token, 1, 5);
    const QByteArray body = StewardClient::formBody(form, places(10));
    // The office is busy: the window thread is held past the board's wait, once.
    bool busy = true;
    board.desk.beforeAnswer = [&busy] {
        if (busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        busy = false;
    };
    const Reply first = board.phone->post("/steward/send", body, StewardClient::cookieFor(token));
    QCOMPARE(first.status, 503);
    QCOMPARE(first.header("Retry-After"), QByteArray("2"));
    QVERIFY(first.text().contains("The office is busy. Wait a moment and send again"));
    // The job ran all the same; the resend is answered from it.
    QTRY_COMPARE(TestFixture::value("SELECT count(*) FROM TblSubmission").toInt(), 1);
    const Reply again = board.phone->post("/steward/send", body, StewardClient::cookieFor(token));
    QCOMPARE(again.status, 200);
    QVERIFY(again.text().contains("Already received. Class 5, ring 1: sent at "));
    QCOMPARE(trailSteps(5, 1, 1), 1);
}

void TestWebStations::stoppingWithASubmissionWaitingReturnsAtOnce() {
    TestFixture fx;
    seedSeason();
    auto board = std::make_unique<Board>();
    const QByteArray token = board->pair("Ring 1 steward");
    const QHash<QString, QString> form = board->phone->openClass(token, 1, 5);
    const QByteArray body = StewardClient::formBody(form, places(10));
    const quint16 port = board->server.port();
    // The phone sends while the window thread does not turn: the call waits in its queue.
    std::atomic<bool> answered = false;
    std::thread phone([&] {
        StewardClient client(port);
        const QByteArray request =
            "POST /steward/send HTTP/1.1\r\nHost: " + client.host() +
            "\r\nOrigin: " + client.origin() + "\r\nCookie: " + StewardClient::cookieFor(token) +
            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
        ::send(fd, request.constData(), request.size(), MSG_NOSIGNAL);
        char c;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        answered = n > 0;
        ::close(fd);
    });
    QTRY_VERIFY(board->server.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // No event loop turns here: a stop that waited for the window thread would never return.
    board->server.stop();
    phone.join();
    QVERIFY(!answered);
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblSubmission").toInt(), 0);
    board.reset();
}

void TestWebStations::phoneEntersAndOfficeChecks_data() {
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<bool>("checked");
    QTest::newRow("the card agrees") << places(10) << true;
    QStringList eighth = places(10);
    eighth[7] = "18";
    QTest::newRow("the card differs at place 8") << eighth << false;
}

void TestWebStations::phoneEntersAndOfficeChecks() {
    QFETCH(QStringList, card);
    QFETCH(bool, checked);
    TestFixture fx;
    seedSeason();
    Board board;
    const QByteArray token = board.pair("Ring 1 steward");
    const QHash<QString, QString> form = board.phone->openClass(token, 1, 5);
    const QStringList sent = places(10);
    QCOMPARE(board.phone
                 ->post("/steward/send", StewardClient::formBody(form, sent),
                        StewardClient::cookieFor(token))
                 .status,
             200);
    const PlacingTrail::Stages states = PlacingTrail::stages(1);
    QCOMPARE(states.of({1, 1, 5}), PlacingTrail::Stage::Entered);
    QCOMPARE(states.of({1, 2, 5}), PlacingTrail::Stage::NotPlaced);
    const QStringList stations = [] {
        QStringList out;
        for (const Db::Row& r : TestFixture::rows("SELECT DISTINCT Station FROM TblPlacingChange"))
            out << r.text("Station");
        return out;
    }();
    QCOMPARE(stations, QStringList{"phone: Ring 1 steward"});
    const Stations::ToCheckList toCheck = Stations::toCheck(1);
    QCOMPARE(toCheck.classes.size(), 1);
    QCOMPARE(toCheck.classes[0].key, (ClassInRing{1, 1, 5}));
    QCOMPARE(toCheck.classes[0].station, QString("Ring 1 steward"));
    QVERIFY(Stations::toCheck(2).classes.isEmpty());
    // The phone's list of classes shows the class entered, the same class in ring 2 not.
    const QString shown = board.phone->get("/steward", StewardClient::cookieFor(token)).text();
    QVERIFY2(shown.contains(QRegularExpression("Ring 1 entered\\s*Class 5 - Saddle Seat Pattern "
                                               "not placed\\s*Class 6")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QRegularExpression("Ring 2 not placed\\s*Class 5")), qPrintable(shown));

    ClassPlacings::Picks typed;
    for (int i = 0; i < 8; ++i)
        typed[i] = card[i];
    const ClassPlacings::CheckOutcome check = ClassPlacings::checkCard({1, 1, 5}, typed);
    QCOMPARE(check.done,
             checked ? ClassPlacings::CheckDone::Checked : ClassPlacings::CheckDone::Differs);
    QCOMPARE(PlacingTrail::stages(1).of({1, 1, 5}),
             checked ? PlacingTrail::Stage::Checked : PlacingTrail::Stage::Entered);
    QCOMPARE(Stations::toCheck(1).classes.size(), checked ? 0 : 1);
}

void TestWebStations::sharingStoppedUnpairsEveryStation() {
    TestFixture fx;
    seedSeason();
    ResultsSharing::setAddressSource([] { return QList<HostAddress>{}; });
    QVERIFY(ResultsSharing::start(0, {HostAddress::fromString("127.0.0.1")}).isEmpty());
    QVERIFY(!ResultsSharing::acceptsPlacings());
    QVERIFY(ResultsSharing::setAcceptPlacings(true));
    StewardClient phone(ResultsSharing::port());
    const QByteArray token = phone.pair(PairingCode::shared().open(), "Ring 1 steward");
    QVERIFY(!token.isEmpty());
    QCOMPARE(Stations::list().stations.size(), 1);
    PairingCode::shared().open();
    ResultsSharing::stop();
    QVERIFY(Stations::list().stations.isEmpty());
    QVERIFY(!PairingCode::shared().isOpen());
    QVERIFY(!ResultsSharing::setAcceptPlacings(true));

    QVERIFY(ResultsSharing::start(0, {HostAddress::fromString("127.0.0.1")}).isEmpty());
    QVERIFY(!ResultsSharing::acceptsPlacings());
    StewardClient again(ResultsSharing::port());
    const Reply reply = again.get("/steward", StewardClient::cookieFor(token));
    QCOMPARE(reply.status, 401);
    QVERIFY(reply.text().contains("Pair this phone again at the office"));
    ResultsSharing::shutDown();
}

void TestWebStations::stationNameIsShownAsTyped() {
    TestFixture fx;
    seedSeason();
    Board board;
    const QString name = "<b>Ring 1</b> & \"north\"";
    const QByteArray token = board.pair(name);
    QVERIFY(!token.isEmpty());
    QCOMPARE(TestFixture::value("SELECT StationName FROM TblStation").toString(), name);
    const Reply page = board.phone->get("/steward", StewardClient::cookieFor(token));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("&lt;b&gt;Ring 1&lt;/b&gt; &amp; &quot;north&quot;"));
    QVERIFY(!page.body.contains("<b>Ring 1</b>"));
    QVERIFY(page.text().contains(name));
    // The token itself is nowhere in the season.
    QCOMPARE(TestFixture::value("SELECT count(*) FROM TblStation WHERE TokenHash = ?",
                                {QString::fromLatin1(token)})
                 .toInt(),
             0);
    QCOMPARE(TestFixture::value("SELECT TokenHash FROM TblStation").toString(),
             QString::fromLatin1(Stations::tokenHash(token)));
}

QTEST_MAIN(TestWebStations)
#include "tst_web_stations.moc"
