#pragma once

#include <QSize>
#include <QString>
#include <functional>

// The program's entry procedure: screen check, settings, database, first window.
namespace Startup {

// Twips per side the screen needs: 800 x 600 pixels.
inline constexpr int MinWidthTwips = 12000;
inline constexpr int MinHeightTwips = 9000;

bool screenLargeEnough(int widthTwips, int heightTwips);

// The two settings as stored, and whether they are what the program writes.
struct StoredSettings {
    QString district;
    int rings = 0;
    bool valid = false;
};
StoredSettings readSettings();
// A stored ring count is valid only as the text "1" to "4"; the district must not be empty.
StoredSettings interpretSettings(const QString& district, const QString& rings);

// DamagedDeclined: the season file is damaged and the user restored nothing; nothing was written.
enum class Outcome {
    ScreenTooSmall,
    DatabaseFailed,
    DamagedDeclined,
    MainWindowShown,
    SettingsShown
};

// Test seam: picks the backup a damaged season is rebuilt from (empty: none); by default the
// restore list, shown and waited for.
void setRestoreChooser(
    std::function<QString(const QString& appFolder, const QString& seasonPath)> step);

// Hands the report previews the screen size, the file chooser and the program's message boxes.
void connectReportPreviews();

// Runs start-up for the program in appFolder on a screen of the given logical pixels.
Outcome run(const QString& appFolder, QSize screenPixels);

} // namespace Startup
