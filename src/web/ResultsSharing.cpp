/*
 * Keeps one results board, its server and the steward's desk for the whole program and switches
 * sharing on and off. The board and desk are made when first needed, the server at the first
 * start. Pages flow from the board's published signal to the server; changes of state reach the
 * screens through one signal, on which each watcher is handed the status text afresh. A failed
 * start and the final teardown both go through stop(), so the shared state is cleared in one
 * place.
 */
#include "web/ResultsSharing.h"
#include "data/Seam.h"

#include "data/Globals.h"
#include "data/SeasonPaths.h"
#include "data/Stations.h"
#include "ui/Messages.h"
#include "web/Pairing.h"
#include "web/ResultsBoard.h"
#include "web/ResultsServer.h"
#include "web/ShowDayWindow.h"
#include "web/StewardDesk.h"

#include <QCoreApplication>

#include <algorithm>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <vector>

namespace ResultsSharing {

namespace {

// Tells the screens that sharing started or stopped.
class News : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// The one board, its server and what is known of sharing them.
struct Sharing {
    std::unique_ptr<ResultsBoard> board;
    std::unique_ptr<ResultsServer> server;
    std::unique_ptr<StewardDesk> desk;
    QList<HostAddress> addresses;
    News news;
    bool sharing = false;
};

// While this is set, networkAddresses() asks it instead of the system.
Seam<QList<HostAddress>()> addressSource("ResultsSharing::addressSource");

Sharing& current() {
    static Sharing s;
    return s;
}

// Gives up to two lines: the shared addresses, then the board's problem. The text is empty when
// nothing is shared and the board is missing or has no problem.
QString statusText() {
    Sharing& s = current();
    QStringList lines;
    if (s.sharing)
        lines << "The results are shared at " + addresses().join(" and ") + ".";
    if (s.board && !s.board->problem().isEmpty())
        lines << s.board->problem();
    return lines.join('\n');
}

QList<HostAddress> ownAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Grouped by network in the order of the networks' numbers, each network's addresses in
    // the order the system lists them.
    std::vector<std::pair<unsigned, HostAddress>> found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // Only IPv4 on interfaces that are up and running counts. The null test must come before
        // the family is read, as an entry may carry no address.
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK) ||
            !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const HostAddress a = HostAddress::fromSocketAddress(entry->ifa_addr);
        if (!a.isLoopback())
            found.emplace_back(if_nametoindex(entry->ifa_name), a);
    }
    // The names and socket addresses point into this list, so it is freed only after the loop has
    // copied what it needs.
    freeifaddrs(list);
    // Stable, so equal numbers keep the system's order: entries numbered 3, 2, 3 become 2, 3, 3
    // with the two 3s as they were.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QList<HostAddress> addresses;
    for (const auto& [index, a] : found)
        addresses << a;
    return addresses;
}

} // namespace

void seasonChanged() {
    // Looks at the pointer rather than calling board(), so a change alone never creates a board.
    if (ResultsBoard* b = current().board.get())
        b->seasonChanged();
}

ResultsBoard& board() {
    Sharing& s = current();
    if (!s.board) {
        s.board = std::make_unique<ResultsBoard>(SeasonPaths::databasePath(Global::appFolder));
        // The server is looked up at each publication because the board can exist before any
        // server does; pages published then are dropped here and handed over by start().
        QObject::connect(s.board.get(), &ResultsBoard::published, s.board.get(),
                         [](WebPages::PageSetPtr pages) {
                             if (current().server)
                                 current().server->publish(std::move(pages));
                         });
        // The threads end while the application still stands.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { shutDown(); });
    }
    return *s.board;
}

QList<HostAddress> networkAddresses() {
    return addressSource ? addressSource() : ownAddresses();
}

void setAddressSource(AddressSource source) {
    addressSource.set(std::move(source));
}

QString start(quint16 port, const QList<HostAddress>& addresses, quint16* free) {
    Sharing& s = current();
    ResultsBoard& b = board();
    if (!s.server)
        s.server = std::make_unique<ResultsServer>();
    // Must precede the server's start, which is when the steward's post is taken.
    s.server->setSteward(desk().post());
    const QString error = s.server->start(port, addresses);
    if (free)
        *free = s.server->suggestedPort();
    // The server stops a running board before it tries the new port, so a failure also ends any
    // earlier sharing; stop() brings the rest of the state in line.
    if (!error.isEmpty()) {
        stop();
        return error;
    }
    s.addresses = addresses;
    s.sharing = true;
    if (b.pages())
        s.server->publish(b.pages());
    b.setLive(true);
    emit s.news.changed();
    return {};
}

void stop() {
    Sharing& s = current();
    if (s.server)
        s.server->stop();
    if (s.board)
        s.board->setLive(false);
    // Remembered before the flag is cleared: phones are unpaired and screens told only if sharing
    // was really on, not after a failed first start.
    const bool was = s.sharing;
    // The phones go with the sharing: each must be paired again next time.
    if (s.desk)
        s.desk->setAccepting(false);
    PairingCode::shared().close();
    if (was && !Stations::unpairAll().ok)
        qWarning("the paired phones could not be unpaired");
    // Cleared before the signal, because watchers build their status text from these fields.
    s.sharing = false;
    s.addresses.clear();
    if (was)
        emit s.news.changed();
}

StewardDesk& desk() {
    Sharing& s = current();
    if (!s.desk)
        s.desk = std::make_unique<StewardDesk>();
    return *s.desk;
}

// Switching on is refused while nothing is shared; switching off is always accepted.
bool setAcceptPlacings(bool on) {
    if (on && !current().sharing)
        return false;
    desk().setAccepting(on);
    emit current().news.changed();
    return true;
}

bool acceptsPlacings() {
    return current().sharing && current().desk && current().desk->isAccepting();
}

bool isSharing() {
    return current().sharing;
}

quint16 port() {
    return current().sharing && current().server ? current().server->port() : 0;
}

QStringList addresses() {
    QStringList urls;
    for (const HostAddress& a : current().addresses)
        urls << QString("http://%1:%2/").arg(a.toString()).arg(port());
    return urls;
}

void present(QWidget*) {
    // A window of its own, no child of the main window: it stays while the booth works.
    ShowDayWindow::open();
}

// The receiver is told once at once, then on each change until it is destroyed, which ends both
// connections.
void watch(QObject* receiver, Told told) {
    told(statusText());
    const auto again = [told] { told(statusText()); };
    QObject::connect(&board(), &ResultsBoard::problemChanged, receiver, again);
    QObject::connect(&current().news, &News::changed, receiver, again);
}

bool mayClose(QWidget* owner) {
    return !isSharing() ||
           Messages::ask(owner, Messages::AppTitle, CloseQuestion, Messages::Default::No);
}

// stop() comes first because it still uses all three objects.
void shutDown() {
    Sharing& s = current();
    stop();
    s.server.reset();
    s.desk.reset();
    s.board.reset();
}

} // namespace ResultsSharing

#include "ResultsSharing.moc"
