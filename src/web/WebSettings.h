#pragma once

#include <QString>

// The remembered choices of the results pages, kept in the program's settings store.
namespace WebSettings {

inline const QString RiderNamesKey = QStringLiteral("ResultsRiderNames");
inline const QString PortKey = QStringLiteral("ResultsPort");
inline constexpr int DefaultPort = 8080;

// Rider names on the pages: off unless the district turned them on.
bool riderNames();
[[nodiscard]] bool setRiderNames(bool on);
// The port the board was last shared on, 8080 until one was chosen.
int port();
[[nodiscard]] bool setPort(int port);

} // namespace WebSettings
