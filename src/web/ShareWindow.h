#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "Share Results on the Network": the results board started on a port of this computer, the
// address phones type (one of this computer's networks, chosen when there are several), a QR
// code of it to scan or print for the office window, and Stop Sharing. A window of its own
// that stays usable beside the booth; closing it leaves the results shared.
class ShareWindow : public QWidget {
    Q_OBJECT
public:
    // The one share window, made on first use and brought to the front after; it starts
    // sharing on the remembered port unless the results are shared already.
    static ShareWindow* present();

    explicit ShareWindow(QWidget* parent = nullptr);

    // The address chosen, empty while not shared.
    QString address() const;
    // The code as shown, for a printed sign.
    QImage codeImage(int pixels) const;

private:
    void startSharing();
    void stopSharing();
    void showState();
    void showAddress();
    void printCode();

    QSpinBox* m_port = nullptr;
    QComboBox* m_addresses = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_print = nullptr;
};
