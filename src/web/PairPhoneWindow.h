#pragma once

#include "ui/Window.h"

class QLabel;
class QPushButton;
class QTimer;

// "Pair a Phone": a fresh pairing code shown large, with a QR code of the pairing page and its
// address, for a ring steward to type on the phone with a name for it. The code works once and
// for 2 minutes; New Code replaces it, closing the window voids it.
class PairPhoneWindow : public Window {
    Q_OBJECT
public:
    // The one window, with a new code, brought to the front; `pairAddress` is the board's
    // "http://192.168.1.20:8080/pair".
    static PairPhoneWindow* open(const QString& pairAddress);

    explicit PairPhoneWindow(QWidget* parent = nullptr);

    void newCode();
    QString code() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTime();

    QString m_address;
    QLabel* m_code = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_addressLine = nullptr;
    QLabel* m_time = nullptr;
    QTimer* m_tick = nullptr;
};
