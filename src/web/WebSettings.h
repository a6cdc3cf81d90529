#pragma once

#include <QString>

// The remembered choices of the results pages, kept in the program's settings store.
namespace WebSettings {

inline const QString RiderNamesKey = QStringLiteral("ResultsRiderNames");
inline const QString PortKey = QStringLiteral("ResultsPort");
inline const QString WifiKey = QStringLiteral("ResultsWifi");
// The longest network name a Wi-Fi has.
inline constexpr int WifiLength = 32;
inline constexpr int DefaultPort = 8080;

// Rider names on the pages: off unless the district turned them on.
bool riderNames();
[[nodiscard]] bool setRiderNames(bool on);
// The port the board was last shared on, 8080 until one was chosen.
int port();
[[nodiscard]] bool setPort(int port);
// The show's Wi-Fi as the user typed it for the printed sign; empty until typed.
QString wifi();
[[nodiscard]] bool setWifi(const QString& name);

} // namespace WebSettings
