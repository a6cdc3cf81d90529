// The show day's windows over the largest season (300 teams, 999 riders, 4 rings, 3 meets,
// about 49,000 entries, 1,632 placings and a trail of 5,000 placing changes) on a busy show
// day: 20 paired phones, 200 classes sent from them (each a submission and its trail rows),
// 50 of those checked since against the judge's card and 150 still waiting for it. Opens Show
// Day (sharing), Pair a Phone and Cards to Check, refreshes the list of paired phones and the
// cards to check, reads the states of the placings screen's classes, and lays out, writes and
// previews the QR code's sign. Each line prints the median and the slowest run in milliseconds;
// each step and its floor (the same work the plainest way: a bare window with as many widgets,
// the same rows read with one plain query, the sign drawn by hand onto a QPdfWriter) alternate
// run by run, so both meet the same load of a shared machine.
//   bench_showday [runs] [folder to copy the season into, to look at with sqlite3]
#include "BenchSession.h"
#include "StepTimer.h"

#include "CompositionRoot.h"
#include "app/Startup.h"
#include "booth/CardsToCheckWindow.h"
#include "booth/ClassPlacings.h"
#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/StationSends.h"
#include "data/Stations.h"
#include "report/Report.h"
#include "web/PairPhoneWindow.h"
#include "web/QrCode.h"
#include "web/ResultsSharing.h"
#include "web/ResultsSignSheet.h"
#include "web/ShowDayWindow.h"
#include "web/StewardDesk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int StationCount = 20;
constexpr int SentClasses = 200;
constexpr int CheckedSince = 50; // every fourth class sent
constexpr int NameWidth = 74;

struct Day {
    int stations = 0;
    int submissions = 0;
    int checked = 0;
    int busiestMeet = 0; // the meet with the most classes waiting for their card
};

ClassPlacings::Picks stored(const ClassInRing& key) {
    const PlacingTrail::Placed placed = PlacingTrail::readPlaced(key);
    return placed.ok() ? placed.riders : ClassPlacings::Picks{};
}

// 20 phones paired, 200 classes sent from them class by class across the three meets (each
// class's eight riders one place up), every fourth checked since at the office.
bool seedShowDay(Day* day) {
    QVector<int> stations;
    for (int s = 0; s < StationCount; ++s) {
        const QString name = QString("Ring %1 steward %2").arg(1 + s % 4).arg(s + 1);
        int number = 0;
        if (!Stations::pair(name, Stations::tokenHash(name.toUtf8()), &number).ok)
            return false;
        stations << number;
    }
    day->stations = stations.size();
    const Db::Rows classes = BenchSession::rows("SELECT DISTINCT Week, Ring, ClassNumber FROM "
                                                "TblPlacing ORDER BY Week, Ring, ClassNumber");
    for (int i = 0; i < SentClasses && i < classes.size(); ++i) {
        const Db::Row& c = classes[i];
        const ClassInRing key{c.toInt("Week"), c.toInt("Ring"), c.toInt("ClassNumber")};
        const PlacingTrail::BasisRead basis = PlacingTrail::readBasis(key);
        if (!basis.ok())
            return false;
        PlacingTrail::Riders placed = stored(key);
        std::rotate(placed.begin(), placed.begin() + 1, placed.end());
        const int s = i % StationCount;
        const StationSends::Sent sent{QString("showday-%1").arg(i),
                                      stations[s],
                                      QString("Ring %1 steward %2").arg(1 + s % 4).arg(s + 1),
                                      key,
                                      basis.basis.changeNumber,
                                      placed};
        if (ClassPlacings::saveSent(sent).answer != StationSends::Answer::Sent)
            return false;
        ++day->submissions;
        if (i % (SentClasses / CheckedSince) == 0) {
            if (ClassPlacings::checkCard(key, placed).done != ClassPlacings::CheckDone::Checked)
                return false;
            ++day->checked;
        }
    }
    int most = -1;
    for (int meet = 1; meet <= 3; ++meet) {
        const int waiting = int(Stations::toCheck(meet).classes.size());
        if (waiting > most) {
            most = waiting;
            day->busiestMeet = meet;
        }
    }
    return true;
}

// Shown as the program shows a window: the events its widgets posted are delivered, then it
// is painted, as the user first sees it.
void showPainted(QWidget* window) {
    window->show();
    QCoreApplication::sendPostedEvents();
    window->repaint();
}

void closeWindow(QWidget* window) {
    if (!window)
        return;
    window->close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QLabel* floorLabel(QWidget* parent, QLayout* layout, const QString& text, int points = 0) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (points) {
        QFont font = label->font();
        font.setPointSize(points);
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(label);
    return label;
}

QImage squarePicture(int pixels) {
    QImage picture(pixels, pixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The rows the station list shows, read with one plain query, into a table of the same shape:
// a table of as many rows keeps its rows and buttons and takes the new texts.
void fillStationsFloor(QTableWidget* table) {
    const Db::Rows rows =
        BenchSession::rows("SELECT StationName, PairedAt, LastSeen, ClassesSent FROM TblStation "
                           "WHERE UnpairedAt IS NULL ORDER BY StationNumber");
    if (table->rowCount() == rows.size()) {
        for (int row = 0; row < rows.size(); ++row)
            for (int c = 0; c < 4; ++c)
                table->item(row, c)->setText(rows[row].value(c).toString());
        return;
    }
    table->setRowCount(0);
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int c = 0; c < 4; ++c)
            table->setItem(row, c, new QTableWidgetItem(rows[row].value(c).toString()));
        table->setCellWidget(row, 4, new QPushButton("Unpair", table));
    }
}

// Show Day's floor: a bare window of its size with as many widgets of each kind, the code a
// blank picture, the station list filled as above.
std::unique_ptr<QWidget> openShowDayFloor(const QSize& size) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->resize(size);
    auto* outer = new QVBoxLayout(window.get());
    floorLabel(window.get(), outer, "Show Day: Results Board and Phones", 14);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    auto* left = new QGroupBox("Results board", window.get());
    auto* right = new QGroupBox("Ring stewards' phones", window.get());
    columns->addWidget(left, 1);
    columns->addWidget(right, 1);
    auto* l = new QVBoxLayout(left);
    floorLabel(left, l, "Phones and laptops on the show's network can follow the results.");
    floorLabel(left, l, "Port:");
    l->addWidget(new QSpinBox(left));
    floorLabel(left, l, "Network address:");
    l->addWidget(new QComboBox(left));
    l->addWidget(new QPushButton("Share Results on the Network", left));
    l->addWidget(new QPushButton("Stop Sharing", left));
    floorLabel(left, l, "http://127.0.0.1:8080/", 18);
    floorLabel(left, l, {})->setPixmap(QPixmap::fromImage(squarePicture(220)));
    floorLabel(left, l, "The results are shared on port 8080.");
    floorLabel(left, l, "Wi-Fi to join, for the sign:");
    l->addWidget(new QLineEdit(left));
    l->addWidget(new QPushButton("Print QR Code", left));
    l->addWidget(new QCheckBox("Show rider names on the results pages", left));
    l->addWidget(new QPushButton("Save Results Site...", left));
    floorLabel(left, l, "Shared.");
    auto* r = new QVBoxLayout(right);
    floorLabel(right, r, "A paired phone at a ring sends each class's places.");
    r->addWidget(new QCheckBox("Accept placings from paired phones", right));
    r->addWidget(new QPushButton("Pair a Phone", right));
    floorLabel(right, r, "Paired phones can send placings now.");
    floorLabel(right, r, "Paired phones:");
    auto* table = new QTableWidget(0, 5, right);
    table->setObjectName("LstStations");
    table->setHorizontalHeaderLabels({"Name", "Paired at", "Last seen", "Classes sent", ""});
    r->addWidget(table, 1);
    fillStationsFloor(table);
    outer->addWidget(new QPushButton("Close", window.get()));
    showPainted(window.get());
    return window;
}

std::unique_ptr<QWidget> openPairFloor(const QSize& size) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    floorLabel(window.get(), layout, "Pair a Phone", 14);
    floorLabel(window.get(), layout, "On the steward's phone, open the address below.");
    floorLabel(window.get(), layout, "1 2 3 4 5 6", 40);
    floorLabel(window.get(), layout, {})->setPixmap(QPixmap::fromImage(squarePicture(200)));
    floorLabel(window.get(), layout, "http://127.0.0.1:8080/pair", 14);
    floorLabel(window.get(), layout, "The code works once, for 2:00 more.");
    layout->addWidget(new QPushButton("New Code", window.get()));
    layout->addWidget(new QPushButton("Close", window.get()));
    showPainted(window.get());
    return window;
}

// The submissions of the meet read with one plain query, one line each in the list.
void fillCardsFloor(QListWidget* list, int meet) {
    const Db::Rows rows = BenchSession::rows(
        "SELECT ClassNumber, Ring, StationNumber, ReceivedAt FROM TblSubmission WHERE Week = ? "
        "ORDER BY ReceivedAt",
        {meet});
    list->clear();
    for (const Db::Row& row : rows)
        list->addItem(QString("Class %1, ring %2: sent from the phone %3 at %4")
                          .arg(row.text("ClassNumber"), row.text("Ring"), row.text("StationNumber"),
                               row.text("ReceivedAt")));
}

std::unique_ptr<QWidget> openCardsFloor(const QSize& size, int meet, QListWidget** list) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    floorLabel(window.get(), layout, "Cards to Check", 14);
    floorLabel(window.get(), layout, "Meet 1");
    floorLabel(window.get(), layout, "Classes sent from a ring steward's phone, oldest first.");
    *list = new QListWidget(window.get());
    layout->addWidget(*list, 1);
    fillCardsFloor(*list, meet);
    layout->addWidget(new QPushButton("Check Against Card", window.get()));
    layout->addWidget(new QPushButton("Close", window.get()));
    showPainted(window.get());
    return window;
}

// The sign drawn by hand: the same texts and picture at the same places on a Letter page.
bool drawSignFloor(const ResultsSignSheet::Sign& sign, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setResolution(1440);
    pdf.setPageMargins({});
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const int margin = 1080;
    const int width = 12240 - 2 * margin;
    const auto line = [&](int top, int height, int points, bool bold, const QString& text) {
        QFont font("Arial");
        font.setPointSize(points);
        font.setBold(bold);
        p.setFont(font);
        p.drawText(QRect(margin, margin + top, width, height), Qt::AlignCenter | Qt::TextWordWrap,
                   text);
    };
    line(0, 700, 24, true, "District " + sign.district);
    line(850, 900, 32, true, "Results on your phone");
    line(1900, 700, 20, true, "Join the Wi-Fi: " + sign.wifi);
    line(2750, 700, 14, false, "Scan the code with the phone's camera, or type the address.");
    const int code = ResultsSignSheet::CodePixels * 15;
    p.drawImage(QRect(margin + (width - code) / 2, margin + 3600, code, code),
                QImage(sign.picture));
    line(3600 + code + 300, 900, 28, true, sign.address);
    return p.end();
}

int runBenchmark(int argc, char* argv[]) {
    BenchSession session(argc, argv);
    const int runs = session.runs(21);
    LargeSeason::Counts counts;
    if (!session.openSeason({}, &counts))
        return 1;
    Startup::connectReportPreviews();
    CompositionRoot::registerStewardDesk();
    PlacingTrail::setStation([] { return QString("OFFICE-1"); });
    if (!LargeSeason::addTrail(5000)) {
        std::fprintf(stderr, "the trail could not be written\n");
        return 1;
    }
    Day day;
    if (!seedShowDay(&day)) {
        std::fprintf(stderr, "the show day could not be written\n");
        return 1;
    }
    const QString copyTo = session.argument(2, QString());
    if (!copyTo.isEmpty()) {
        const QString file = QDir(copyTo).filePath("showday.mdb");
        QFile::remove(file);
        if (!QFile::copy(session.seasonFile(), file))
            std::fprintf(stderr, "the season could not be copied to %s\n", qPrintable(file));
    }
    const int meet = day.busiestMeet;
    const int waiting = int(Stations::toCheck(meet).classes.size());
    int waitingInAll = 0;
    for (int m = 1; m <= 3; ++m)
        waitingInAll += int(Stations::toCheck(m).classes.size());

    const QString error = ResultsSharing::start(0, {HostAddress::fromString("127.0.0.1")});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ResultsSharing::setAcceptPlacings(true);
    // The board renders the pages once sharing starts; let that end before anything is timed.
    {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::printf("%d teams, %d riders, %d entries, %d placings, %d trail rows; %d phones paired, "
                "%d classes sent, %d checked since, %d waiting for their card (%d at meet %d); "
                "%d runs each\n",
                counts.teams, counts.riders, counts.entries, counts.placings,
                LargeSeason::trailRows(), day.stations, day.submissions, day.checked, waitingInAll,
                waiting, meet, runs);

    const StepTimer timer(runs, NameWidth, true);

    // Show Day, sharing, with its 20 phones listed.
    QSize showDaySize;
    std::unique_ptr<QWidget> floorWindow;
    timer.time({"Show Day: open (sharing, 20 phones listed)",
                [&] {
                    ShowDayWindow* window = ShowDayWindow::open();
                    QCoreApplication::sendPostedEvents();
                    window->repaint();
                    showDaySize = window->size();
                },
                [&] { closeWindow(ShowDayWindow::current()); }},
               {"  floor: a bare window of as many widgets, the phones read plainly",
                [&] { floorWindow = openShowDayFloor(showDaySize); },
                [&] { floorWindow.reset(); }});
    closeWindow(ShowDayWindow::current());

    ShowDayWindow* showDay = ShowDayWindow::open();
    QCoreApplication::sendPostedEvents();
    floorWindow = openShowDayFloor(showDay->size());
    auto* stationsFloor = floorWindow->findChild<QTableWidget*>("LstStations");
    // Between refreshes every phone's figures change, as after a round of sends.
    const auto everyPhoneSent = [] {
        StepTimer::require(Db::exec("UPDATE TblStation SET ClassesSent = ClassesSent + 1").ok,
                           "the phones' figures could not be changed");
    };
    timer.time({"Show Day: the list of paired phones refreshed (each phone sent)",
                [&] {
                    emit ResultsSharing::desk().stationsChanged();
                    showDay->repaint();
                },
                everyPhoneSent},
               {"  floor: the same rows read with one plain query, the table filled",
                [&] {
                    fillStationsFloor(stationsFloor);
                    floorWindow->repaint();
                },
                everyPhoneSent});
    std::printf("  %d phones listed\n",
                showDay->findChild<QTableWidget*>("LstStations")->rowCount());
    floorWindow.reset();

    // The sign: its picture, its layout and its PDF, and the button that previews it.
    const QString address = showDay->address();
    QString picture = QDir(session.folder()).filePath("ResultsQrCode.png");
    if (!showDay->codeImage(ResultsSignSheet::CodePixels).save(picture, "PNG")) {
        std::fprintf(stderr, "the code's picture could not be saved\n");
        return 1;
    }
    const ResultsSignSheet::Sign sign{"7", "Showground Guest", address, picture};
    Report::Document signDocument;
    timer.time({"QR sign: the code's picture made and saved", [&] {
                    StepTimer::require(
                        showDay->codeImage(ResultsSignSheet::CodePixels).save(picture, "PNG"),
                        "the code's picture could not be saved");
                }});
    timer.time({"QR sign: lay out", [&] { signDocument = *ResultsSignSheet(sign).build(); }});
    const QString signPdf = QDir(session.folder()).filePath("RptResultsQrCode.pdf");
    const QString floorPdf = QDir(session.folder()).filePath("SignFloor.pdf");
    timer.time(
        {"QR sign: lay out and write as PDF",
         [&] {
             StepTimer::require(Report::writePdf(*ResultsSignSheet(sign).build(), signPdf).ok,
                                "the sign's PDF failed");
         }},
        {"  floor: the same texts and picture drawn by hand onto a QPdfWriter",
         [&] { StepTimer::require(drawSignFloor(sign, floorPdf), "the sign's floor failed"); }});
    auto* wifi = showDay->findChild<QLineEdit*>("TxtWifi");
    wifi->setText("Showground Guest");
    auto* print = showDay->findChild<QPushButton*>("CmdPrintQrCode");
    const auto closePreviews = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("ReportPreview"))
                closeWindow(w);
    };
    timer.time({"QR sign: Print QR Code (picture, lay out, preview)",
                [&] {
                    print->click();
                    QCoreApplication::sendPostedEvents();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->inherits("ReportPreview"))
                            w->repaint();
                },
                closePreviews});
    closePreviews();

    // Pair a Phone, a new code each time it opens.
    QSize pairSize;
    timer.time({"Pair a Phone: open (new code and its QR code)",
                [&] {
                    PairPhoneWindow* window = PairPhoneWindow::open(address + "pair");
                    QCoreApplication::sendPostedEvents();
                    window->repaint();
                    pairSize = window->size();
                },
                [&] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->objectName() == "FrmPairPhone")
                            closeWindow(w);
                }},
               {"  floor: a bare window of as many widgets",
                [&] { floorWindow = openPairFloor(pairSize); }, [&] { floorWindow.reset(); }});
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmPairPhone")
            closeWindow(w);
    closeWindow(showDay);

    // Cards to Check over the meet with the most classes waiting.
    QSize cardsSize;
    CardsToCheckWindow* cards = nullptr;
    QListWidget* cardsFloor = nullptr;
    timer.time({QString("Cards to Check: open (meet %1, %2 classes)").arg(meet).arg(waiting),
                [&] {
                    cards = new CardsToCheckWindow([](const ClassInRing&) {});
                    cards->showMeet(meet);
                    cards->present();
                    QCoreApplication::sendPostedEvents();
                    cards->repaint();
                    cardsSize = cards->size();
                },
                [&] { closeWindow(cards); }},
               {"  floor: a bare window, the meet's submissions read with one plain query",
                [&] { floorWindow = openCardsFloor(cardsSize, meet, &cardsFloor); },
                [&] { floorWindow.reset(); }});
    closeWindow(cards);
    cards = new CardsToCheckWindow([](const ClassInRing&) {});
    cards->showMeet(meet);
    cards->present();
    floorWindow = openCardsFloor(cards->size(), meet, &cardsFloor);
    timer.time({"Cards to Check: the list refreshed",
                [&] {
                    cards->refresh();
                    cards->repaint();
                }},
               {"  floor: the meet's submissions read with one plain query, the list filled", [&] {
                    fillCardsFloor(cardsFloor, meet);
                    floorWindow->repaint();
                }});
    std::printf("  %d classes listed\n", int(cards->listed().size()));
    closeWindow(cards);
    floorWindow.reset();

    // The placings screen's states of the meet's classes, phones' among them.
    timer.time({QString("Placings screen: states of meet %1's classes").arg(meet),
                [&] {
                    StepTimer::require(PlacingTrail::stages(meet).ok(),
                                       "the states could not be read");
                }},
               {"  floor: the meet's placed classes read with one plain query", [&] {
                    (void)BenchSession::rows(
                        "SELECT DISTINCT Ring, ClassNumber FROM TblPlacing WHERE Week = ?", {meet});
                }});

    ResultsSharing::shutDown();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return StepTimer::stopOnFailure([&] { return runBenchmark(argc, argv); });
}
