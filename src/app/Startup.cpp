#include "app/Startup.h"

#include "app/FrmMain.h"
#include "app/FrmSettings.h"
#include "app/Globals.h"
#include "app/Messages.h"
#include "app/SettingsStore.h"
#include "data/Cls_Db_Manager.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/Twips.h"
#include "results/report/ReportPreview.h"
#include "results/report/ZELAConnection.h"

#include <QDir>

namespace Startup {

bool screenLargeEnough(int widthTwips, int heightTwips) {
    return widthTwips >= MinWidthTwips && heightTwips >= MinHeightTwips;
}

StoredSettings interpretSettings(const QString& district, const QString& rings) {
    StoredSettings s;
    if (district == SettingsStore::Missing || rings == SettingsStore::Missing)
        return s;
    static const QStringList ringTexts = {"1", "2", "3", "4"};
    if (district.isEmpty() || !ringTexts.contains(rings))
        return s;
    s.district = district;
    s.rings = rings.toInt();
    s.valid = true;
    return s;
}

StoredSettings readSettings() {
    return interpretSettings(SettingsStore::read(SettingsStore::DistrictKey),
                             SettingsStore::read(SettingsStore::RingsKey));
}

QString databasePath(const QString& appFolder) {
    return QDir(appFolder).filePath(DatabaseFileName);
}
QString labelFolder(const QString& appFolder) {
    return QDir(appFolder).filePath(LabelFolderName);
}

void connectReportPreviews() {
    ReportPreview::setScreenSize(Global::ScreenWidth, Global::ScreenHeight);
    ReportPreview::setErrorReporter([](QWidget* parent, const QString& text) {
        Messages::tell(parent, Messages::AppTitle, text, Messages::Icon::Exclamation);
    });
}

Outcome run(const QString& appFolder, QSize screenPixels) {
    const StoredSettings settings = readSettings();

    Global::ScreenWidth = Twips::fromPixels(screenPixels.width());
    Global::ScreenHeight = Twips::fromPixels(screenPixels.height());
    if (!screenLargeEnough(Global::ScreenWidth, Global::ScreenHeight)) {
        Messages::tell(nullptr, Messages::AppTitle,
                       "Hoofline cannot be used on a machine having a screen resolution less "
                       "than 800X600 DPI");
        return Outcome::ScreenTooSmall;
    }

    Global::DistrictNum = QString("");
    Global::NumRings = 0;
    Global::AppFolder = appFolder;
    connectReportPreviews();

    const QString path = databasePath(appFolder);
    const Cls_Db_Manager::BuildOutcome built =
        Cls_Db_Manager().Build_Database(path, labelFolder(appFolder));
    if (!built.ok()) {
        Messages::tell(nullptr, Messages::AppTitle, built.error, Messages::Icon::Critical);
        return Outcome::DatabaseFailed;
    }
    for (const QString& warning : built.warnings)
        Messages::tell(nullptr, Messages::AppTitle, warning, Messages::Icon::Exclamation);

    const QString openError = openDatabaseFile(path, Db::MainConnection);
    if (!openError.isEmpty()) {
        Messages::tell(nullptr, Messages::AppTitle, openError, Messages::Icon::Critical);
        return Outcome::DatabaseFailed;
    }
    ZELAConnection::instance().setDataSource(path);

    if (settings.valid) {
        Global::DistrictNum = settings.district;
        Global::NumRings = settings.rings;
        auto* main = new FrmMain;
        main->show();
        main->unsetCursor();
        return Outcome::MainWindowShown;
    }
    // The main window is loaded, initialised and hidden until the settings screen closes.
    auto* main = new FrmMain;
    auto* settingsScreen = new FrmSettings(main->returnStep(Activities::Settings));
    settingsScreen->show();
    settingsScreen->unsetCursor();
    return Outcome::SettingsShown;
}

} // namespace Startup
