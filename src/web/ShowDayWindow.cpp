/*
 * Puts the sharing of the results and the pairing of stewards' phones into one window. The window
 * keeps no state of its own about either: ResultsSharing, WebSettings and Stations hold it, and
 * after an action the window reads it back. showState() sets the sharing side, then calls
 * showAddress() for the address and its code and showStations() for the phones, whose controls
 * depend on sharing as well. Controls set from code have their signals blocked where a slot would
 * otherwise take the change for the user's.
 */
#include "web/ShowDayWindow.h"

#include "data/Globals.h"
#include "data/PlacingTrail.h"
#include "data/Stations.h"
#include "report/Report.h"
#include "ui/Messages.h"
#include "ui/Title.h"
#include "web/PairPhoneWindow.h"
#include "web/QrCode.h"
#include "web/ResultsSharing.h"
#include "web/ResultsSignSheet.h"
#include "web/ResultsSite.h"
#include "web/StewardDesk.h"
#include "web/WebSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

constexpr int CodePixels = 220; // on the screen: large enough to scan from across a counter

const QString RiderNamesQuestion = QStringLiteral(
    "Rider names will be shown to everyone on the show's network and in the saved site.");

// Turns null by itself once the window is deleted, so a dead window is not handed out.
QPointer<ShowDayWindow>& theWindow() {
    static QPointer<ShowDayWindow> window;
    return window;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    return Window::plainLabel(parent, name, text, true);
}

QLabel* bigLabel(QWidget* parent, const QString& name, int points) {
    QLabel* label = namedLabel(parent, name);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

} // namespace

ShowDayWindow* ShowDayWindow::open() {
    QPointer<ShowDayWindow>& window = theWindow();
    // A window that is already closing cannot be brought back, so a new one takes its place in the
    // pointer.
    if (!window || window->isClosing())
        window = new ShowDayWindow;
    window->present();
    return window;
}

// Makes no window, unlike open(): the result is null when there is none, and callers must check
// for that.
ShowDayWindow* ShowDayWindow::current() {
    return theWindow();
}

ShowDayWindow::ShowDayWindow(QWidget* parent) : Window(parent) {
    setObjectName("FrmShowDay");
    setWindowTitle("Show Day: Results Board and Phones");
    QLabel* title = Title::label(this, "Show Day: Results Board and Phones", Title::WindowPoints);

    auto* columns = new QHBoxLayout;
    columns->addWidget(buildSharing(), 1);
    columns->addWidget(buildStations(), 1);

    QPushButton* close = button(this, "CmdClose", "Close");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(columns, 1);
    layout->addLayout(closeRow);
    // Both halves must be built before this, as it touches controls of each. It also comes before
    // the resize, so the height is measured with the real texts in place.
    showState();
    showStations();
    // No taller than its contents, so it fits a 1366 x 768 screen with its title bar, and
    // centred like every other window of the program.
    constexpr int Width = 940;
    // The height of wrapped labels depends on the width, so it is asked for at 940; the size hint
    // serves only when the layout has no such dependence.
    resize(Width, hasHeightForWidth() ? heightForWidth(Width) : sizeHint().height());
}

// Builds the left half. Stored settings are put into the controls before their signals are
// connected, so that opening the window does not look like a change by the user.
QWidget* ShowDayWindow::buildSharing() {
    auto* box = new QGroupBox("Results board", this);
    box->setObjectName("FraResultsBoard");

    QLabel* intro = namedLabel(box, "LblShareIntro",
                               "Phones and laptops on the show's network can follow the results: "
                               "they type the address below into a browser, or scan the code. No "
                               "internet is needed.");

    QLabel* portLabel = namedLabel(box, "LblPort", "Port:");
    m_port = new QSpinBox(box);
    m_port->setObjectName("SpnPort");
    // Set before the value, because a new spin box ends at 99 and would cut a port such as 8080
    // down to that.
    m_port->setRange(1024, 65535); // below 1024 the system keeps the ports for itself
    m_port->setValue(WebSettings::port());
    portLabel->setBuddy(m_port);

    QLabel* networkLabel = namedLabel(box, "LblNetworkAddress", "Network address:");
    m_addresses = new QComboBox(box);
    m_addresses->setObjectName("CbAddress");
    networkLabel->setBuddy(m_addresses);
    // Only the user's own choice arrives here; showState() refills the box and calls showAddress()
    // itself.
    connect(m_addresses, &QComboBox::activated, this, [this] { showAddress(); });

    m_start = button(box, "CmdShareResults", "Share Results on the Network");
    m_stop = button(box, "CmdStopSharing", "Stop Sharing");
    connect(m_start, &QPushButton::clicked, this, &ShowDayWindow::startSharing);
    connect(m_stop, &QPushButton::clicked, this, &ShowDayWindow::stopSharing);

    m_address = bigLabel(box, "LblAddress", 18);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The line is there before the address is, so sharing does not make the window grow.
    m_address->setMinimumHeight(m_address->fontMetrics().height());
    m_code = namedLabel(box, "ImgQrCode");
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setMinimumSize(CodePixels, CodePixels);
    m_state = namedLabel(box, "LblShareState");
    // Room for the longer text of the two, so the window keeps its height when sharing starts.
    m_state->setMinimumHeight(2 * m_state->fontMetrics().lineSpacing());

    QLabel* wifiLabel = namedLabel(box, "LblWifi", "Wi-Fi to join, for the sign:");
    m_wifi = new QLineEdit(box);
    m_wifi->setObjectName("TxtWifi");
    m_wifi->setMaxLength(WebSettings::WifiLength);
    m_wifi->setPlaceholderText("the show's network name");
    m_wifi->setText(WebSettings::wifi());
    wifiLabel->setBuddy(m_wifi);
    m_print = button(box, "CmdPrintQrCode", "Print QR Code");
    connect(m_print, &QPushButton::clicked, this, &ShowDayWindow::printCode);

    m_names = new QCheckBox("Show rider names on the results pages", box);
    m_names->setObjectName("ChkResultsRiderNames");
    // Checked before the connection below is made. The other way round, a stored Yes would bring
    // up the question about rider names each time the window opened.
    m_names->setChecked(WebSettings::riderNames());
    connect(m_names, &QCheckBox::toggled, this, &ShowDayWindow::riderNamesToggled);
    // Does not depend on sharing, so showState() leaves this button alone and a site can be saved
    // at any time.
    QPushButton* save = button(box, "CmdSaveResultsSite", "Save Results Site...");
    connect(save, &QPushButton::clicked, this, [this] { ResultsSite::save(this); });

    // One line, replaced as things change: a failed rendering is told once, not per save.
    QLabel* status = namedLabel(box, "LblResultsPages");
    // The label itself is the receiver, so the watching ends with it and the captured pointer is
    // not used after the label is gone.
    ResultsSharing::watch(status, [status](const QString& text) { status->setText(text); });

    auto* form = new QGridLayout;
    form->addWidget(portLabel, 0, 0);
    form->addWidget(m_port, 0, 1);
    form->addWidget(networkLabel, 1, 0);
    form->addWidget(m_addresses, 1, 1);
    form->setColumnStretch(1, 1);
    auto* sharing = new QHBoxLayout;
    sharing->addWidget(m_start, 1);
    sharing->addWidget(m_stop);
    auto* sign = new QGridLayout;
    sign->addWidget(wifiLabel, 0, 0, 1, 2);
    sign->addWidget(m_wifi, 1, 0);
    sign->addWidget(m_print, 1, 1);
    sign->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(sharing);
    layout->addWidget(m_address);
    layout->addWidget(m_code, 1);
    layout->addWidget(m_state);
    layout->addLayout(sign);
    layout->addWidget(m_names);
    layout->addWidget(save, 0, Qt::AlignLeft);
    layout->addWidget(status);
    return box;
}

// Builds the right half. m_stations is made after the check box, the pair button and the note, and
// showStations() relies on that order: once the table exists, so do the others. The connection to
// the desk has this window as its receiver and ends with it.
QWidget* ShowDayWindow::buildStations() {
    auto* box = new QGroupBox("Ring stewards' phones", this);
    box->setObjectName("FraStations");
    QLabel* intro = namedLabel(box, "LblStationsIntro",
                               "A paired phone at a ring sends each class's places as soon as it "
                               "is judged. They count as entered; the office checks them against "
                               "the judge's card under Cards to Check in Placings.");
    m_accept = new QCheckBox("Accept placings from paired phones", box);
    m_accept->setObjectName("ChkAcceptPlacings");
    connect(m_accept, &QCheckBox::toggled, this, &ShowDayWindow::acceptToggled);
    m_pair = button(box, "CmdPairPhone", "Pair a Phone");
    connect(m_pair, &QPushButton::clicked, this, &ShowDayWindow::pairPhone);
    m_stationsNote = namedLabel(box, "LblStationsNote");

    QLabel* listLabel = namedLabel(box, "LblStations", "Paired phones:");
    // Four columns of text and a fifth, without a heading, for the Unpair buttons.
    m_stations = new QTableWidget(0, 5, box);
    m_stations->setObjectName("LstStations");
    m_stations->setHorizontalHeaderLabels({"Name", "Paired at", "Last seen", "Classes sent", ""});
    m_stations->verticalHeader()->hide();
    m_stations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stations->setSelectionMode(QAbstractItemView::NoSelection);
    // The name takes the width left over; the other four columns are as wide as their contents.
    m_stations->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        m_stations->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    listLabel->setBuddy(m_stations);
    // A phone pairing or sending shows here at once.
    connect(&ResultsSharing::desk(), &StewardDesk::stationsChanged, this,
            &ShowDayWindow::showStations);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(intro);
    layout->addWidget(m_accept);
    layout->addWidget(m_pair, 0, Qt::AlignLeft);
    layout->addWidget(m_stationsNote);
    layout->addWidget(listLabel);
    layout->addWidget(m_stations, 1);
    return box;
}

// Sharing may have started or stopped while the window was hidden, so the state is read again on
// each showing.
void ShowDayWindow::showEvent(QShowEvent* event) {
    Window::showEvent(event);
    showState();
}

// Empty while nothing is shared; printing and pairing take that as their sign to do nothing.
QString ShowDayWindow::address() const {
    return ResultsSharing::isSharing() ? m_addresses->currentText() : QString();
}

QImage ShowDayWindow::codeImage(int pixels) const {
    const QString url = address();
    return url.isEmpty() ? QImage() : QrCode::imageOfSize(url, pixels);
}

// Tries the port in the box at every address of this computer. Each way out passes through
// showState(), so the controls show what really happened, not what was asked for.
void ShowDayWindow::startSharing() {
    const QList<HostAddress> addresses = ResultsSharing::networkAddresses();
    if (addresses.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "This computer is on no network, so no phone can reach the results. "
                       "Connect it to the show's network (its Wi-Fi or a cable) and choose "
                       "Share Results on the Network again.",
                       Messages::Icon::Exclamation);
        showState();
        return;
    }
    const int port = m_port->value();
    quint16 free = 0;
    const QString error = ResultsSharing::start(quint16(port), addresses, &free);
    if (!error.isEmpty()) {
        // A port that was free goes into the box before the message, so the user can simply press
        // the button again. Zero means there is none to offer, and the typed port stays.
        if (free)
            m_port->setValue(free);
        Messages::tell(this, Messages::AppTitle, error, Messages::Icon::Exclamation);
        showState();
        return;
    }
    // Stored only once the port has proved to work. If storing fails the results are still shared,
    // and only the remembering is lost.
    if (!WebSettings::setPort(port))
        Messages::tellFailure(this, "port", "remembered",
                              "The settings store could not be written.");
    showState();
}

void ShowDayWindow::stopSharing() {
    ResultsSharing::stop();
    showState();
}

void ShowDayWindow::showState() {
    const bool sharing = ResultsSharing::isSharing();
    {
        const QSignalBlocker quiet(m_addresses);
        // The choice is kept by its text, since clearing the box loses the index and the new list
        // may be in another order. If the address is gone, the first one is chosen.
        const QString chosen = m_addresses->currentText();
        m_addresses->clear();
        if (sharing) {
            m_addresses->addItems(ResultsSharing::addresses());
            const int again = m_addresses->findText(chosen);
            m_addresses->setCurrentIndex(again >= 0 ? again : 0);
        }
    }
    // With one address there is nothing to choose.
    m_addresses->setEnabled(sharing && m_addresses->count() > 1);
    m_port->setEnabled(!sharing);
    m_start->setEnabled(!sharing);
    m_stop->setEnabled(sharing);
    m_print->setEnabled(sharing);
    m_state->setText(sharing ? QString("The results are shared on port %1 until Stop Sharing "
                                       "or the end of the program.")
                                   .arg(ResultsSharing::port())
                             : QString("The results are not shared."));
    showAddress();
    // Accepting placings and pairing are possible only while sharing, so the phones' side has to
    // follow each change here.
    showStations();
}

void ShowDayWindow::showAddress() {
    const QString url = address();
    m_address->setText(url);
    const QImage code = codeImage(CodePixels);
    // Without the library the address alone is shown, and the code's place says why.
    const QString problem = url.isEmpty() ? QString() : QrCode::problem();
    if (code.isNull()) {
        // The order matters: setting a pixmap clears a label's text, so doing it second would wipe
        // out the problem just written.
        m_code->setPixmap(QPixmap());
        m_code->setText(problem);
    } else {
        m_code->setPixmap(QPixmap::fromImage(code));
    }
    m_code->setAccessibleName(url.isEmpty() || !problem.isEmpty() ? QString()
                                                                  : "QR code of " + url);
}

void ShowDayWindow::printCode() {
    const QString url = address();
    if (url.isEmpty())
        return;
    const QString wifi = m_wifi->text().trimmed();
    // Written only when the name differs from the stored one. A failure is told but does not stop
    // the printing, because the sign takes the name from the box and not from the settings.
    if (wifi != WebSettings::wifi() && !WebSettings::setWifi(wifi))
        Messages::tellFailure(this, "Wi-Fi name", "remembered",
                              "The settings store could not be written.");
    // The picture is read when the sign is laid out; the folder can go right after.
    QTemporaryDir folder;
    const QString picture = folder.filePath("ResultsQrCode.png");
    const QString problem = QrCode::problem();
    // Checked from left to right, so the picture is drawn only when codes can be made and there is
    // a folder for it. A null image fails to save and is caught here as well.
    if (!problem.isEmpty() || !folder.isValid() ||
        !codeImage(ResultsSignSheet::CodePixels).save(picture, "PNG")) {
        Messages::tellFailure(this, "QR code", "printed",
                              problem.isEmpty() ? "No picture of it could be made." : problem);
        return;
    }
    // The values follow the order of the fields in Sign: district, wifi, address, picture. An
    // empty Wi-Fi name is allowed and gives a sign without that line.
    ResultsSignSheet({Global::districtNumber, wifi, url, picture}).preview(this);
}

// Turning names on needs a Yes first; turning them off takes effect without a question. A No
// stores nothing and only clears the box.
void ShowDayWindow::riderNamesToggled(bool on) {
    // Riders are often minors: names go out to every phone only once the district agrees.
    if (on && !Messages::ask(this, m_names->text(), RiderNamesQuestion)) {
        // Unblocked, clearing the box would call this slot again with false and store a choice the
        // user did not make.
        const QSignalBlocker quiet(m_names);
        m_names->setChecked(false);
        return;
    }
    const bool stored = WebSettings::setRiderNames(on);
    ResultsSharing::seasonChanged(); // shared pages follow the choice at once
    if (stored)
        return;
    // The box goes back to what it showed before the click, without calling this slot again for
    // the reversal.
    const QSignalBlocker quiet(m_names);
    m_names->setChecked(!on);
    Messages::tellFailure(this, "choice of rider names", "remembered",
                          "The settings store could not be written.");
}

// The answer of setAcceptPlacings() is not needed here: showStations() reads the real setting
// back, so a refused change, as when sharing has just ended, makes the box jump back.
void ShowDayWindow::acceptToggled(bool on) {
    ResultsSharing::setAcceptPlacings(on);
    showStations();
}

void ShowDayWindow::pairPhone() {
    const QString url = address();
    if (url.isEmpty())
        return;
    // The shared address ends in a slash, so the name of the pairing page can be added directly.
    PairPhoneWindow::open(url + "pair");
}

// Builds the list of phones from scratch: controls and note first, then the rows. Runs after
// changes to sharing or accepting, when the desk reports a change, and after an unpairing.
void ShowDayWindow::showStations() {
    if (!m_stations)
        return;
    const bool sharing = ResultsSharing::isSharing();
    {
        // Setting the box would otherwise call acceptToggled(), which calls this method again.
        const QSignalBlocker quiet(m_accept);
        m_accept->setChecked(ResultsSharing::acceptsPlacings());
    }
    m_accept->setEnabled(sharing);
    m_pair->setEnabled(sharing);
    // Three cases: not shared, shared with placings accepted, and shared without. If the list
    // cannot be read, the error below takes the place of this text.
    m_stationsNote->setText(!sharing ? QString("Phones can send placings only while the results "
                                               "are shared.")
                            : ResultsSharing::acceptsPlacings()
                                ? QString("Paired phones can send placings now.")
                                : QString("Paired phones can look, but send nothing until "
                                          "placings are accepted."));
    const Stations::List list = Stations::list();
    // Emptied before the result is checked, so a failed reading leaves no outdated phones beside
    // the error. This also removes the old Unpair buttons.
    m_stations->setRowCount(0);
    if (!list.ok()) {
        m_stationsNote->setText("The paired phones could not be read.\n" + list.result.message());
        return;
    }
    m_stations->setRowCount(int(list.stations.size()));
    for (int row = 0; row < list.stations.size(); ++row) {
        const Stations::Station& s = list.stations[row];
        // In the order of the column headings, since the loop below uses the position as the
        // column: name 0, paired 1, last seen 2, classes sent 3. A phone that has not been seen
        // since pairing shows "not yet".
        const QStringList cells = {s.name, PlacingTrail::clockText(s.pairedAt),
                                   s.lastSeen.isEmpty() ? QString("not yet")
                                                        : PlacingTrail::clockText(s.lastSeen),
                                   QString::number(s.classesSent)};
        for (int c = 0; c < cells.size(); ++c)
            m_stations->setItem(row, c, new QTableWidgetItem(cells[c]));
        auto* unpairButton = new QPushButton("Unpair", m_stations);
        // Named after the station's number, not its row, so station 3 has CmdUnpair_3 wherever it
        // stands in the list.
        unpairButton->setObjectName(QString("CmdUnpair_%1").arg(s.number));
        unpairButton->setAccessibleName("Unpair " + s.name);
        unpairButton->setAutoDefault(true);
        // Number and name are captured as copies, because the list they come from is gone by the
        // time the button is clicked.
        connect(unpairButton, &QPushButton::clicked, this,
                [this, number = s.number, name = s.name] { unpair(number, name); });
        // The table owns the button from here on and deletes it with its row.
        m_stations->setCellWidget(row, 4, unpairButton);
    }
}

// Reached from a button inside the table. Rebuilding the rows at once would remove that button
// while its click is still being handled, so the refresh is queued. It follows a failure too, so
// the list shows what is really stored.
void ShowDayWindow::unpair(int station, const QString& name) {
    const Db::Result result = Stations::unpair(station);
    if (!result.ok)
        Messages::tellFailure(this, "phone " + name, "unpaired", result.message());
    // Later, after the click that got here has returned.
    QMetaObject::invokeMethod(this, &ShowDayWindow::showStations, Qt::QueuedConnection);
}
