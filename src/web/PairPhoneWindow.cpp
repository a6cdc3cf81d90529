/*
 * Shows a pairing code, the address to open and a QR picture of that address, and counts down the
 * time the code has left. open finds or makes the one window, stores the address and calls
 * newCode, which has PairingCode::shared() issue the digits, fills the labels and starts the
 * one-second timer. From then on showTime polls that shared object, so a code used or voided
 * elsewhere shows here at the next tick. The address must be stored before newCode runs, which
 * reads m_address for both the text line and the picture.
 */
#include "web/PairPhoneWindow.h"

#include "data/Clock.h"
#include "ui/Title.h"
#include "web/Pairing.h"
#include "web/QrCode.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int CodePixels = 200;

// The QPointer turns null by itself when the window is destroyed, so open can tell a living window
// from a deleted one.
QPointer<PairPhoneWindow>& theWindow() {
    static QPointer<PairPhoneWindow> window;
    return window;
}

QLabel* centredLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    QLabel* label = Window::plainLabel(parent, name, text, true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// "1 2 3 4 5 6" reads from across a counter; the phone takes the digits without the gaps.
QString spaced(const QString& digits) {
    QStringList each;
    for (const QChar c : digits)
        each << QString(c);
    return each.join(' ');
}

} // namespace

PairPhoneWindow* PairPhoneWindow::open(const QString& pairAddress) {
    QPointer<PairPhoneWindow>& window = theWindow();
    if (!window || window->isClosing())
        window = new PairPhoneWindow;
    window->m_address = pairAddress;
    window->newCode();
    window->present();
    return window;
}

PairPhoneWindow::PairPhoneWindow(QWidget* parent) : Window(parent) {
    setObjectName("FrmPairPhone");
    setWindowTitle("Pair a Phone");
    QLabel* title = Title::label(this, "Pair a Phone", Title::WindowPoints);
    QLabel* how = centredLabel(this, "LblPairHow",
                               "On the steward's phone, open the address below (or scan the code), "
                               "type this pairing code and a name for the phone, such as Ring 2 "
                               "steward.");
    m_code = centredLabel(this, "LblPairingCode");
    QFont big = m_code->font();
    big.setPointSize(40);
    big.setBold(true);
    big.setFamily("Liberation Mono");
    m_code->setFont(big);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_picture = centredLabel(this, "ImgPairingCode");
    // The window's size is worked out below while the picture is still empty; the minimum keeps
    // room for the full 200-pixel square.
    m_picture->setMinimumSize(CodePixels, CodePixels);
    m_addressLine = centredLabel(this, "LblPairingAddress");
    QFont bold = m_addressLine->font();
    bold.setPointSize(14);
    bold.setBold(true);
    m_addressLine->setFont(bold);
    m_time = centredLabel(this, "LblPairingTime");

    auto* again = new QPushButton("New Code", this);
    again->setObjectName("CmdNewCode");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("CmdClose");
    for (QPushButton* b : {again, close})
        b->setAutoDefault(true);
    connect(again, &QPushButton::clicked, this, &PairPhoneWindow::newCode);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &PairPhoneWindow::showTime);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(how);
    layout->addWidget(m_code);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_addressLine);
    layout->addWidget(m_time);
    layout->addLayout(buttons);
    constexpr int Width = 440;
    // Where the layout's height depends on its width, as with wrapped text, it is asked for at 440
    // pixels; otherwise the size hint gives it.
    resize(Width, hasHeightForWidth() ? heightForWidth(Width) : sizeHint().height());
}

void PairPhoneWindow::newCode() {
    m_code->setText(spaced(PairingCode::shared().open()));
    // code() reads the digits back from m_code, so the label has to hold the new text before this
    // line.
    m_code->setAccessibleName("Pairing code " + code());
    m_addressLine->setText(m_address);
    // The scale is the largest whole one that fits: a code 29 modules across is 37 with its quiet
    // zone, 200 / 37 gives 5, and the picture is 185 pixels wide.
    const QImage picture =
        m_address.isEmpty() ? QImage()
                            : QrCode::image(m_address, QrCode::scaleToFit(m_address, CodePixels));
    if (picture.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QrCode::problem());
    } else {
        m_picture->setPixmap(QPixmap::fromImage(picture));
        m_picture->setAccessibleName("QR code of " + m_address);
    }
    m_tick->start();
    // Called at once, because the first tick is a second away and the last code's time or notice
    // would stand until then.
    showTime();
}

QString PairPhoneWindow::code() const {
    return m_code->text().remove(' ');
}

void PairPhoneWindow::showTime() {
    const PairingCode& pairing = PairingCode::shared();
    if (!pairing.isOpen()) {
        // newCode starts the timer again, so there is nothing to poll until then.
        m_tick->stop();
        m_code->setEnabled(false);
        m_time->setText("This code no longer works (used, run out or typed wrong 5 times). "
                        "Choose New Code for another phone.");
        return;
    }
    m_code->setEnabled(true);
    // 119 seconds left read as 1:59 and 65 as 1:05, the seconds padded to two digits.
    const qint64 left = Clock::nowUtc().secsTo(pairing.expiresAt());
    m_time->setText(QString("The code works once, for %1:%2 more.")
                        .arg(left / 60)
                        .arg(left % 60, 2, 10, QChar('0')));
}

void PairPhoneWindow::closeEvent(QCloseEvent* event) {
    // A code nobody needs any more is voided, so it cannot be tried from elsewhere.
    PairingCode::shared().close();
    Window::closeEvent(event);
}
