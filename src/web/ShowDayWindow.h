#pragma once

#include "ui/Window.h"
#include <QImage>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Show Day: Results Board and Phones": what the office runs on show day beside the booth.
// On the left the results board shared on the show's network (port, address, QR code, the
// printed sign, rider names, the saved site); on the right the ring stewards' phones (taking
// placings from them, pairing one, the paired stations). A window of its own, opened from the
// main window's "Show Day" link, that stays usable while the booth works; closing it leaves
// the results shared.
class ShowDayWindow : public Window {
    Q_OBJECT
public:
    // The one window, made on first use and brought to the front after.
    static ShowDayWindow* open();
    // The open window, or null.
    static ShowDayWindow* current();

    explicit ShowDayWindow(QWidget* parent = nullptr);

    // The address chosen, empty while not shared.
    QString address() const;
    // The code as shown, for the printed sign.
    QImage codeImage(int pixels) const;

    void startSharing();
    void stopSharing();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSharing();
    QWidget* buildStations();
    void showState();
    void showAddress();
    void printCode();
    void riderNamesToggled(bool on);
    void acceptToggled(bool on);
    void pairPhone();
    void showStations();
    void unpair(int station, const QString& name);

    QSpinBox* m_port = nullptr;
    QComboBox* m_addresses = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_print = nullptr;
    QLineEdit* m_wifi = nullptr;
    QCheckBox* m_names = nullptr;
    QCheckBox* m_accept = nullptr;
    QPushButton* m_pair = nullptr;
    QTableWidget* m_stations = nullptr;
    QLabel* m_stationsNote = nullptr;
};
