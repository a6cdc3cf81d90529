#pragma once

#include "report/Report.h"
#include "report/Sheet.h"

// The sign for the office window: the district, the Wi-Fi to join when the user typed its
// name, the QR code of the results board and its address, across a Letter page, large enough
// to read from a few steps away.
class ResultsSignSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptResultsQrCode";
    // The code's printed size: 6 inches at 15 twips a pixel.
    static constexpr int CodePixels = 576;

    struct Sign {
        QString district; // "7"
        QString wifi;     // the network's name as typed; empty prints no line for it
        QString address;  // "http://192.168.1.20:8080/"
        QString picture;  // the code as a picture file of CodePixels square
    };
    explicit ResultsSignSheet(Sign sign) : m_sign(std::move(sign)) {}

    Report::Definition definition() const override;

protected:
    Report::Read read() override;

private:
    Sign m_sign;
};
