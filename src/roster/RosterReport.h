#pragma once

#include "report/Report.h"

// The page and the recurring pieces the roster's printed lists share: portrait Letter,
// three-quarter-inch side margins, Times New Roman as designed.
namespace RosterReport {

inline constexpr int LeftMargin = 1080;
inline constexpr int TopMargin = 720;
inline constexpr int Width = Report::LetterWidth - 2 * LeftMargin; // 10080
inline const QString Family = QStringLiteral("Times New Roman");

// A definition with the page and the default font set.
Report::Definition sheet(const QString& name, const QString& caption);

// "Team:", Division, "-", TeamName in 14.25 bold at the top of a band.
void teamLine(Report::Section& band);

// "Page n of m" at the right of the page footer.
void pageFooter(Report::Definition& definition);

} // namespace RosterReport
