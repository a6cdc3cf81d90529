/*
 * Runs the single window from which the results are shared, and draws or prints the QR code of
 * their address. Whether they are shared is held by ResultsSharing, not by the window: starting
 * and stopping go there, and showState() then sets the controls from its answer. showState() ends
 * in showAddress(), which reads the address through address() and draws the code. The window reads
 * that state when it is made and after its own actions, so methods that need an address check for
 * an empty one first.
 */
#include "web/ShareWindow.h"

#include "report/Report.h"
#include "report/ReportPreview.h"
#include "ui/Messages.h"
#include "ui/Placement.h"
#include "web/QrCode.h"
#include "web/ResultsSharing.h"
#include "web/WebSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

constexpr int CodePixels = 264;    // on the screen: large enough to scan from across a counter
constexpr int PrintedPixels = 576; // 6 inches at 15 twips a pixel: read from a few steps away

// The QPointer turns null by itself when the window is deleted on closing, so the next present()
// makes a new one.
QPointer<ShareWindow>& theWindow() {
    static QPointer<ShareWindow> window;
    return window;
}

QLabel* bigLabel(QWidget* parent, const QString& name, int points) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The printed sign: a heading, the code and the address, across a Letter page.
Report::Definition signDefinition(const QString& address, const QString& picture) {
    using Report::Align;
    using Report::Font;
    // The sign consists of fixed labels and one picture, so it needs no records and is previewed
    // with empty data. Lengths are in twips: the code is 576 * 15 = 8640 wide, which leaves (10080
    // - 8640) / 2 = 720 on either side. It runs from 2000 to 10640, and the address from 10940 to
    // 11840, inside the band of 13000.
    Report::Definition def("RptResultsQrCode");
    def.setCaption("Results QR Code");
    def.setMargins(1080, 1080, 1080, 1080);
    def.setWidth(10080);
    const QString family = QStringLiteral("Arial");
    Report::Section& band = def.reportHeader("ReportHeader", 13000);
    band.label("LblHeading", {0, 0, 10080, 900}, "Results on your phone", Font::bolded(family, 32),
               Align::Centre)
        .label("LblHow", {0, 1000, 10080, 700},
               "Scan the code with the phone's camera, or type the address into its browser. "
               "The show's network is all it needs.",
               Font::regular(family, 14), Align::Centre)
        .image("ImgQrCode",
               {(10080 - PrintedPixels * 15) / 2, 2000, PrintedPixels * 15, PrintedPixels * 15},
               picture)
        .label("LblAddress", {0, 2000 + PrintedPixels * 15 + 300, 10080, 900}, address,
               Font::bolded(family, 28), Align::Centre);
    return def;
}

} // namespace

ShareWindow* ShareWindow::present() {
    QPointer<ShareWindow>& window = theWindow();
    // Must be noted before the window is made, as the pointer is no longer null afterwards.
    const bool fresh = !window;
    if (fresh) {
        window = new ShareWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // Only a new window starts sharing by itself. One brought back to the front does not, so a
    // user who chose Stop Sharing is not overruled. It is shown first, so a message from
    // startSharing() has a visible window behind it.
    if (fresh && !ResultsSharing::isSharing())
        window->startSharing();
    return window;
}

ShareWindow::ShareWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmShareResults");
    setWindowTitle("Share Results on the Network");

    auto* intro =
        new QLabel("Phones and laptops on the show's network can follow the results: they type the "
                   "address below into a browser, or scan the code. No internet is needed.",
                   this);
    intro->setWordWrap(true);

    auto* portLabel = new QLabel("&Port:", this);
    m_port = new QSpinBox(this);
    m_port->setObjectName("TxtPort");
    // The range has to come before the value: a new spin box ends at 99 and would cut a port such
    // as 8080 down to that. A remembered port outside the range is moved to its nearer end.
    m_port->setRange(1024, 65535); // below 1024 the system keeps the ports for itself
    m_port->setValue(WebSettings::port());
    portLabel->setBuddy(m_port);

    auto* networkLabel = new QLabel("&Network address:", this);
    m_addresses = new QComboBox(this);
    m_addresses->setObjectName("CbAddress");
    networkLabel->setBuddy(m_addresses);
    // The activated signal comes only from the user's choice, not from the refilling in
    // showState(), which calls showAddress() itself.
    connect(m_addresses, &QComboBox::activated, this, [this] { showAddress(); });

    m_address = bigLabel(this, "LblAddress", 20);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The line is there before the address is, so sharing does not make the window grow.
    m_address->setMinimumHeight(m_address->fontMetrics().height());
    // Holds either the picture or the text saying why there is none, hence the word wrap on a
    // label made for an image.
    m_code = new QLabel(this);
    m_code->setObjectName("ImgQrCode");
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setWordWrap(true);
    m_code->setMinimumSize(CodePixels, CodePixels);
    m_state = new QLabel(this);
    m_state->setObjectName("LblShareState");
    m_state->setTextFormat(Qt::PlainText);
    m_state->setWordWrap(true);
    // Room for the longer text of the two, so the window keeps its height when sharing starts.
    m_state->setMinimumHeight(2 * m_state->fontMetrics().lineSpacing());

    m_start = new QPushButton("Start Sharing", this);
    m_start->setObjectName("CmdStartSharing");
    m_stop = new QPushButton("Stop Sharing", this);
    m_stop->setObjectName("CmdStopSharing");
    m_print = new QPushButton("Print QR Code", this);
    m_print->setObjectName("CmdPrintQrCode");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("CmdClose");
    // Outside a dialog a push button is not auto-default, and Enter would not press it while it
    // has the focus.
    for (QPushButton* b : {m_start, m_stop, m_print, close})
        b->setAutoDefault(true);
    connect(m_start, &QPushButton::clicked, this, &ShareWindow::startSharing);
    connect(m_stop, &QPushButton::clicked, this, &ShareWindow::stopSharing);
    connect(m_print, &QPushButton::clicked, this, &ShareWindow::printCode);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* form = new QGridLayout;
    form->addWidget(portLabel, 0, 0);
    form->addWidget(m_port, 0, 1);
    form->addWidget(networkLabel, 1, 0);
    form->addWidget(m_addresses, 1, 1);
    form->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_start, m_stop, m_print, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_address);
    layout->addWidget(m_code, 1);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    // Needs every control above to exist, and comes before the resize below so that the height is
    // measured with the real texts in place.
    showState();
    // No taller than its contents, so it fits a 1366 x 768 screen with its title bar, and
    // centred like every other window of the program.
    constexpr int Width = 520;
    // Wrapped labels grow taller as the window gets narrower, so the height is asked for at this
    // width; the plain size hint is only the fallback.
    resize(Width, hasHeightForWidth() ? heightForWidth(Width) : sizeHint().height());
    Placement::centreOnFirstShow(this);
}

// The box is filled by showState(), so after sharing starts the address is there only once that
// has run.
QString ShareWindow::address() const {
    return ResultsSharing::isSharing() ? m_addresses->currentText() : QString();
}

// Gives a null image while nothing is shared. The window asks for 264 pixels and the printed sign
// for 576, each with a scale worked out for its own size.
QImage ShareWindow::codeImage(int pixels) const {
    const QString url = address();
    return url.isEmpty() ? QImage() : QrCode::image(url, QrCode::scaleToFit(url, pixels));
}

void ShareWindow::startSharing() {
    const QList<HostAddress> addresses = ResultsSharing::networkAddresses();
    if (addresses.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "This computer is on no network, so no phone can reach the results. "
                       "Connect it to the show's network (its Wi-Fi or a cable) and choose "
                       "Start Sharing again.",
                       Messages::Icon::Exclamation);
        showState();
        return;
    }
    const int port = m_port->value();
    quint16 free = 0;
    const QString error = ResultsSharing::start(quint16(port), addresses, &free);
    if (!error.isEmpty()) {
        // On failure a port that was free goes into the box before the message appears, so the
        // user need only choose Start Sharing again. Zero means none was found, and the typed port
        // stays.
        if (free)
            m_port->setValue(free);
        Messages::tell(this, Messages::AppTitle, error, Messages::Icon::Exclamation);
        showState();
        return;
    }
    // The port is remembered only after sharing on it has worked. If it cannot be stored the user
    // is told, but sharing goes on.
    if (!WebSettings::setPort(port))
        Messages::tellFailure(this, "port", "remembered",
                              "The settings store could not be written.");
    showState();
}

void ShareWindow::stopSharing() {
    ResultsSharing::stop();
    showState();
}

// Brings all controls in line with ResultsSharing; called after each start, failed start and stop.
void ShareWindow::showState() {
    const bool sharing = ResultsSharing::isSharing();
    {
        const QSignalBlocker quiet(m_addresses);
        // Clearing the box loses the choice, so it is kept as text and looked up in the new list.
        // An address that is gone, or none chosen before, gives way to the first one.
        const QString chosen = m_addresses->currentText();
        m_addresses->clear();
        if (sharing) {
            m_addresses->addItems(ResultsSharing::addresses());
            const int again = m_addresses->findText(chosen);
            m_addresses->setCurrentIndex(again >= 0 ? again : 0);
        }
    }
    // With a single address there is nothing to choose, so the box stays disabled.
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
}

void ShareWindow::showAddress() {
    const QString url = address();
    m_address->setText(url);
    const QImage code = codeImage(CodePixels);
    // Without the library the address alone is shown, and the code's place says why.
    const QString problem = url.isEmpty() ? QString() : QrCode::problem();
    // Setting a text also removes an earlier picture. When sharing stops, the address and the
    // problem are both empty, and this clears the old code from the window.
    if (code.isNull())
        m_code->setText(problem);
    else
        m_code->setPixmap(QPixmap::fromImage(code));
    m_code->setAccessibleName(url.isEmpty() || !problem.isEmpty() ? QString()
                                                                  : "QR code of " + url);
}

void ShareWindow::printCode() {
    const QString url = address();
    // The button can still be enabled after sharing was stopped from elsewhere, so the address is
    // checked again.
    if (url.isEmpty())
        return;
    // The picture is read when the sign is laid out; the folder can go right after.
    QTemporaryDir folder;
    const QString picture = folder.filePath("ResultsQrCode.png");
    const QString problem = QrCode::problem();
    // The checks run from left to right, so the picture is drawn and saved only when codes can be
    // made and the folder exists. Saving a null image returns false, so a code that could not be
    // drawn ends here too.
    if (!problem.isEmpty() || !folder.isValid() || !codeImage(PrintedPixels).save(picture, "PNG")) {
        Messages::tellFailure(this, "QR code", "printed",
                              problem.isEmpty() ? "No picture of it could be made." : problem);
        return;
    }
    ReportPreview::open(signDefinition(url, picture), Report::Data(), this);
}
