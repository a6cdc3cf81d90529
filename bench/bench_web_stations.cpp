// Placings from the ring under show-day load, on the largest season: 20 paired phones each
// sending a class every 5 seconds (open the class's form, send its eight places), 300 phones
// polling the results board every 10 seconds, and the office saving and checking placings on
// the window thread the whole time. Prints the 99th percentile of a submission's answer beside
// its floor (the same saves called on the window thread with no server and no phones) and the
// office's save and check times with the phones beside those without them (the floor).
//   bench_web_stations [seconds, 30] [time compression, 1]
// A compression of k makes every interval k times shorter: the same load in 1/k of the time,
// k times the rate (k = 5: 20 classes and 150 polls a second).
#include "BenchSession.h"

#include "CompositionRoot.h"
#include "booth/ClassPlacings.h"
#include "data/PlacingTrail.h"
#include "data/StationSends.h"
#include "data/Stations.h"
#include "web/Pairing.h"
#include "web/ResultsSharing.h"
#include "web/StewardPages.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StationCount = 20;
constexpr int PhoneCount = 300;
constexpr double SendEverySeconds = 5;
constexpr double PollEverySeconds = 10;

struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One request on a connection of its own, read to its close; status 0 when it failed.
// Each client speaks from an address of its own (127.0.0.x), as phones on the Wi-Fi do: the
// board holds at most 16 connections from one address.
Reply exchange(quint16 port, const QByteArray& request, int from) {
    Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | quint32(1 + from % 60000));
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 ||
        ::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) !=
            request.size()) {
        ::close(fd);
        return reply;
    }
    QByteArray in;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        in.append(chunk, n);
    }
    ::close(fd);
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    reply.head = in.left(end + 4);
    reply.body = in.mid(end + 4);
    reply.status = in.mid(9, 3).toInt();
    return reply;
}

QByteArray host(quint16 port) {
    return "127.0.0.1:" + QByteArray::number(port);
}

QByteArray get(quint16 port, const QByteArray& target, const QByteArray& cookie = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host(port) + "\r\n" +
           (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") +
           "Connection: close\r\n\r\n";
}

QByteArray post(quint16 port, const QByteArray& target, const QByteArray& body,
                const QByteArray& cookie = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: " + host(port) + "\r\nOrigin: http://" +
           host(port) + "\r\n" + (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    return values[i];
}

double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

// The office at its window: a save of a class of meet 1 (every rider one place up), then the
// card of that class typed as saved, checked; one class after the other.
class Office {
public:
    Office() {
        for (const Db::Row& r : BenchSession::rows(
                 "SELECT DISTINCT Ring, ClassNumber FROM TblPlacing WHERE Week = 1 ORDER BY Ring, "
                 "ClassNumber"))
            m_classes.append({1, r.toInt("Ring"), r.toInt("ClassNumber")});
    }
    bool step() {
        const ClassInRing key = m_classes[m_next++ % m_classes.size()];
        const PlacingTrail::Placed read = PlacingTrail::readPlaced(key);
        if (!read.ok())
            return false;
        PlacingTrail::Riders placed = read.riders;
        std::rotate(placed.begin(), placed.begin() + 1, placed.end());
        QElapsedTimer clock;
        clock.start();
        if (!ClassPlacings::save(key, placed).ok)
            return false;
        saves.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const ClassPlacings::CheckOutcome checked = ClassPlacings::checkCard(key, placed);
        checks.push_back(double(clock.nsecsElapsed()) / 1e6);
        return checked.done == ClassPlacings::CheckDone::Checked;
    }
    std::vector<double> saves, checks;

private:
    QVector<ClassInRing> m_classes;
    int m_next = 0;
};

// Runs the office for the time, one step every `everyMs`, the event loop turning between.
bool runOffice(Office& office, double seconds, int everyMs,
               const std::atomic<bool>* stop = nullptr) {
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    while (clock.elapsed() < qint64(seconds * 1000) && (!stop || !*stop)) {
        ok = office.step() && ok;
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < everyMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return ok;
}

struct StationRun {
    QByteArray cookie;
    int ring = 0;
    QVector<int> classes;
};

} // namespace

int main(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const double seconds = session.argument(1, "30").toDouble();
    const double compression = std::max(1.0, session.argument(2, "1").toDouble());
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    CompositionRoot::registerStewardDesk();
    PlacingTrail::setStation([] { return QString("OFFICE-1"); });
    std::printf("%d teams, %d riders, %d entries, %d placings; %d stations every %.1f s, %d "
                "phones every %.1f s (time compressed %.0fx), %.0f s a phase\n",
                counts.teams, counts.riders, counts.entries, counts.placings, StationCount,
                SendEverySeconds / compression, PhoneCount, PollEverySeconds / compression,
                compression, seconds);

    // The floor of a submission: the booth's save of a phone's places called on the window
    // thread, no server, no phones, with a station paired as a phone would be.
    int floorStation = 0;
    if (!Stations::pair("floor", Stations::tokenHash(StewardSecret::newToken()), &floorStation).ok)
        return 1;
    const int meet = 3;
    std::vector<double> floorSends;
    {
        const Db::Rows classes = BenchSession::rows(
            "SELECT DISTINCT Ring, ClassNumber FROM TblPlacing WHERE Week = ? ORDER BY ClassNumber",
            {meet});
        // The first 50 warm the caches and take the first backup of the session; not counted.
        for (int i = 0; i < 250; ++i) {
            const Db::Row& c = classes[i % classes.size()];
            const ClassInRing key{meet, c.toInt("Ring"), c.toInt("ClassNumber")};
            const PlacingTrail::BasisRead read = PlacingTrail::readBasis(key);
            const PlacingTrail::Placed stored = PlacingTrail::readPlaced(key);
            if (!read.ok() || !stored.ok())
                return 1;
            const PlacingTrail::Basis& basis = read.basis;
            PlacingTrail::Riders placed = stored.riders;
            std::rotate(placed.begin(), placed.begin() + 1, placed.end());
            StationSends::Sent sent{"floor-" + QString::number(i),
                                    floorStation,
                                    "floor",
                                    key,
                                    basis.changeNumber,
                                    placed};
            QElapsedTimer clock;
            clock.start();
            const StationSends::Outcome out = ClassPlacings::saveSent(sent);
            if (i >= 50)
                floorSends.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (out.answer != StationSends::Answer::Sent) {
                std::fprintf(stderr, "a floor save was refused (%d)\n", int(out.answer));
                return 1;
            }
        }
    }

    // The floor of opening a class: its form read on the window thread, no server.
    std::vector<double> floorOpens;
    {
        const Db::Rows classes = BenchSession::rows(
            "SELECT DISTINCT Ring, ClassNumber FROM TblPlacing WHERE Week = ? ORDER BY ClassNumber",
            {meet});
        for (int i = 0; i < 60; ++i) {
            const Db::Row& c = classes[i % classes.size()];
            QElapsedTimer clock;
            clock.start();
            const StewardPages::ClassForm form =
                StewardPages::readClassForm({meet, c.toInt("Ring"), c.toInt("ClassNumber")});
            const QString html = StewardPages::classPage(form);
            if (i >= 10)
                floorOpens.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!form.ok() || html.isEmpty())
                return 1;
        }
    }

    const QString error = ResultsSharing::start(0, {HostAddress::fromString("127.0.0.1")});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ResultsSharing::setAcceptPlacings(true);
    const quint16 port = ResultsSharing::port();
    const int everyMs = std::max(10, int(250 / compression));

    // Without the phones: the board shared and rendering after every save, nobody asking.
    Office alone;
    if (!runOffice(alone, seconds / 2, everyMs)) {
        std::fprintf(stderr, "the office's save or check failed\n");
        return 1;
    }

    // Pair the stations, each with a ring of its own among the four and its classes there.
    std::vector<StationRun> stations(StationCount);
    for (int s = 0; s < StationCount; ++s) {
        const QString code = PairingCode::shared().open();
        std::future<Reply> pending = std::async(std::launch::async, [&] {
            return exchange(port,
                            post(port, "/pair",
                                 "code=" + code.toLatin1() + "&name=Ring+" +
                                     QByteArray::number(1 + s % 4) + "+steward+" +
                                     QByteArray::number(s)),
                            s);
        });
        // The desk answers on this thread.
        while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const Reply paired = pending.get();
        const QRegularExpression cookie("Set-Cookie: ([^;]+);");
        const auto m = cookie.match(QString::fromLatin1(paired.head));
        if (paired.status != 303 || !m.hasMatch()) {
            std::fprintf(stderr, "station %d could not pair (%d)\n", s, paired.status);
            return 1;
        }
        stations[s].cookie = m.captured(1).toLatin1();
        stations[s].ring = 1 + s % 4;
        for (const Db::Row& r : BenchSession::rows(
                 "SELECT DISTINCT ClassNumber FROM TblPlacing WHERE Week = ? AND Ring = ? ORDER BY "
                 "ClassNumber",
                 {meet, stations[s].ring}))
            stations[s].classes.append(r.toInt("ClassNumber"));
    }

    std::atomic<bool> stop = false;
    std::mutex lock;
    std::vector<double> sends, opens;
    std::atomic<int> sent = 0, conflicts = 0, failed = 0, polls = 0, pollErrors = 0, finished = 0;
    const auto sendEvery = std::chrono::milliseconds(qint64(SendEverySeconds * 1000 / compression));
    std::vector<std::thread> threads;
    for (int s = 0; s < StationCount; ++s)
        threads.emplace_back([&, s] {
            const StationRun& me = stations[s];
            // Stations start spread over the interval, as phones at rings would.
            auto next = std::chrono::steady_clock::now() + sendEvery * s / StationCount;
            const QRegularExpression hidden(
                "<input type=\"hidden\" name=\"([a-z]+)\" value=\"([^\"]*)\">");
            const QRegularExpression rider("data-rider=\"([0-9]+)\"");
            for (int round = 0; !stop; ++round) {
                std::this_thread::sleep_until(next);
                next += sendEvery;
                if (stop)
                    break;
                const int classNumber = me.classes[(round * 5 + s / 4) % me.classes.size()];
                auto started = std::chrono::steady_clock::now();
                const Reply form =
                    exchange(port,
                             get(port,
                                 "/steward/class?ring=" + QByteArray::number(me.ring) +
                                     "&class=" + QByteArray::number(classNumber),
                                 me.cookie),
                             s);
                const double openMs = std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - started)
                                          .count();
                if (form.status != 200) {
                    ++failed;
                    continue;
                }
                const QString page = QString::fromUtf8(form.body);
                QByteArray body;
                for (auto it = hidden.globalMatch(page); it.hasNext();) {
                    const auto m = it.next();
                    body += m.captured(1).toLatin1() + '=' +
                            QUrl::toPercentEncoding(m.captured(2)) + '&';
                }
                QStringList riders;
                for (auto it = rider.globalMatch(page); it.hasNext();)
                    riders << it.next().captured(1);
                riders.removeDuplicates();
                std::rotate(riders.begin(),
                            riders.begin() + (round % std::max(1, int(riders.size()))),
                            riders.end());
                for (int p = 1; p <= 8; ++p)
                    body += "place" + QByteArray::number(p) + '=' + riders.value(p - 1).toLatin1() +
                            (p < 8 ? "&" : "");
                started = std::chrono::steady_clock::now();
                const Reply answer =
                    exchange(port, post(port, "/steward/send", body, me.cookie), s);
                const double sendMs = std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - started)
                                          .count();
                if (answer.status == 200)
                    ++sent;
                else if (answer.status == 409)
                    ++conflicts;
                else
                    ++failed;
                std::lock_guard<std::mutex> hold(lock);
                sends.push_back(sendMs);
                opens.push_back(openMs);
            }
            ++finished;
        });
    // The phones following the results: one poll after the other, spread evenly.
    threads.emplace_back([&] {
        const auto gap =
            std::chrono::microseconds(qint64(PollEverySeconds * 1e6 / compression / PhoneCount));
        auto next = std::chrono::steady_clock::now();
        for (int phone = 0; !stop; phone = (phone + 1) % PhoneCount) {
            std::this_thread::sleep_until(next);
            next += gap;
            const Reply page = exchange(port, get(port, "/index.html"), 1000 + phone);
            ++polls;
            if (page.status != 200)
                ++pollErrors;
        }
        ++finished;
    });

    Office busy;
    const bool officeOk = runOffice(busy, seconds, everyMs);
    stop = true;
    // The desk answers on this thread: it keeps turning until every phone is done.
    while (finished < int(threads.size()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (std::thread& t : threads)
        t.join();
    // Without the phones again (the stations unpaired by nobody, only silent): half before
    // and half after, so a drift of the machine falls on both sides alike.
    if (!runOffice(alone, seconds / 2, everyMs)) {
        std::fprintf(stderr, "the office's save or check failed\n");
        return 1;
    }
    ResultsSharing::shutDown();
    if (!officeOk) {
        std::fprintf(stderr, "the office's save or check failed\n");
        return 1;
    }

    const double floorP99 = percentile(floorSends, 0.99);
    const double sendP99 = percentile(sends, 0.99);
    std::printf("submissions: %d sent, %d refused as changed meanwhile, %d failed; %d polls "
                "(%d errors)\n",
                int(sent), int(conflicts), int(failed), int(polls), int(pollErrors));
    std::printf("%-44s p50 %7.2f  p99 %7.2f ms   floor p50 %6.2f  p99 %6.2f ms  %5.2f x of the "
                "floor (aim: p99 under 100 ms)\n",
                "a submission's answer (send to answer)", median(sends), sendP99,
                median(floorSends), floorP99, floorP99 > 0 ? sendP99 / floorP99 : 0);
    std::printf("%-44s p50 %7.2f  p99 %7.2f ms   floor p50 %6.2f  p99 %6.2f ms  %5.2f x of the "
                "floor\n",
                "a class's form opened", median(opens), percentile(opens, 0.99), median(floorOpens),
                percentile(floorOpens, 0.99), median(opens) / std::max(0.001, median(floorOpens)));
    std::printf("%-44s %7.2f ms median, %7.2f ms 90th with the phones; %7.2f ms, %7.2f ms "
                "without: %5.2f x of the floor (aim: under 1.10)\n",
                "the office's placings save", median(busy.saves), percentile(busy.saves, 0.9),
                median(alone.saves), percentile(alone.saves, 0.9),
                median(busy.saves) / median(alone.saves));
    std::printf("%-44s %7.2f ms median, %7.2f ms 90th with the phones; %7.2f ms, %7.2f ms "
                "without: %5.2f x of the floor\n",
                "the office's check against the card", median(busy.checks),
                percentile(busy.checks, 0.9), median(alone.checks), percentile(alone.checks, 0.9),
                median(busy.checks) / median(alone.checks));
    return 0;
}
