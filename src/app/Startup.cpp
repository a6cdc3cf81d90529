#include "app/Startup.h"
#include "data/Seam.h"
#include "data/SeasonPaths.h"

#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseFile.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "data/SeasonCheck.h"
#include "data/SeasonRestore.h"
#include "data/SettingsStore.h"
#include "data/Twips.h"
#include "report/ReportConnection.h"
#include "report/ReportPreview.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/RestoreListWindow.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <functional>

namespace Startup {

namespace {
Seam<QString(const QString& appFolder, const QString& seasonPath)>
    restoreChooser("Startup::restoreChooser");
} // namespace

void setRestoreChooser(
    std::function<QString(const QString& appFolder, const QString& seasonPath)> step) {
    restoreChooser.set(std::move(step));
}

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

void connectReportPreviews() {
    ReportPreview::setScreenSize(Global::screenWidthTwips, Global::screenHeightTwips);
    ReportPreview::setSaveDialog(&FileChooser::save);
    ReportPreview::setErrorReporter([](QWidget* parent, const QString& text) {
        Messages::tell(parent, Messages::AppTitle, text, Messages::Icon::Exclamation);
    });
}

namespace {

enum class Opened { Sound, Damaged, Failed };
struct SeasonOpen {
    Opened how = Opened::Sound;
    QString text; // what is damaged, or the message of a failed open
};

void closeSeason() {
    if (QSqlDatabase::contains(Db::MainConnection)) {
        QSqlDatabase::database(Db::MainConnection, false).close();
        QSqlDatabase::removeDatabase(Db::MainConnection);
    }
}

// What a file that could not be opened as the season is.
SeasonOpen inspectUnopened(const QString& path, const QString& openError) {
    const SeasonCheck::Verdict v = SeasonCheck::inspectFile(path);
    if (v.damaged())
        return {Opened::Damaged, v.detail};
    return {Opened::Failed, openError};
}

// A check's verdict on the open season; a damaged or unreadable file is left closed.
SeasonOpen judged(const QString& path, const SeasonCheck::Verdict& check) {
    if (check.sound())
        return {};
    closeSeason();
    if (check.damaged())
        return {Opened::Damaged, check.detail};
    return {Opened::Failed, QString("The database file %1 could not be read.\n\n%2")
                                .arg(QDir::toNativeSeparators(path), check.detail)};
}

// Opens the season as MainDb and runs the quick check; a damaged file is left closed.
SeasonOpen openSeason(const QString& path) {
    const QString openError = openDatabaseFile(path, Db::MainConnection);
    if (!openError.isEmpty())
        return inspectUnopened(path, openError);
    return judged(path, SeasonCheck::quickCheck(Db::main()));
}

// Notes the end of the first paint of a window (none given: painted already), then runs `then`.
struct FirstPaint : QObject {
    explicit FirstPaint(QWidget* window) : painted(!window || !window->isVisible()) {
        if (!painted)
            window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            watched->removeEventFilter(this);
            // Queued, so it runs once the paint has ended.
            QTimer::singleShot(0, this, [this] {
                painted = true;
                if (then)
                    then();
            });
        }
        return false;
    }
    bool painted;
    std::function<void()> then;
};
constexpr int NoPaintGraceMs = 250;

struct CheckedAtStart {
    SeasonCheck::Verdict verdict;
    SeasonBackup::Outcome backup;
};

// The quick check and then, when backupFolder is given, the backup at start, on a thread and
// a read-only connection of their own, begun before the window is built so both come up side
// by side. No click or key is handled while finish() waits, and nothing writes the season.
class CheckAtStart {
public:
    CheckAtStart(const QString& path, const QString& backupFolder) {
        m_worker = QThread::create([this, path, backupFolder] {
            m_out.verdict = SeasonCheck::inspectFile(path, [&](const QSqlDatabase& season) {
                if (!backupFolder.isEmpty())
                    m_out.backup = SeasonBackup::atStart(season, path, backupFolder);
            });
        });
        // Told on the window thread, by its event loop.
        QObject::connect(m_worker, &QThread::finished, &m_told, [this] {
            m_checked = true;
            if (m_whenChecked)
                m_whenChecked();
        });
        m_worker->start();
    }
    CheckAtStart(const CheckAtStart&) = delete;
    CheckAtStart& operator=(const CheckAtStart&) = delete;
    ~CheckAtStart() { finish(); }

    // Waits for the check and, when a window is shown, for the end of its first paint, so the
    // season is opened for writing only once the window is up. Should the window never be
    // painted (a platform that does not expose it), the wait ends soon after the check.
    const CheckedAtStart& finish(QWidget* shown = nullptr) {
        if (!m_worker)
            return m_out;
        QEventLoop waiting;
        FirstPaint paint(shown);
        QTimer grace;
        grace.setSingleShot(true);
        QObject::connect(&grace, &QTimer::timeout, &waiting, &QEventLoop::quit);
        m_whenChecked = [&] {
            if (paint.painted)
                waiting.quit();
            else
                grace.start(NoPaintGraceMs);
        };
        paint.then = [&] {
            if (m_checked)
                waiting.quit();
        };
        if (m_checked && !paint.painted)
            grace.start(NoPaintGraceMs);
        if (!m_checked || !paint.painted)
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        m_whenChecked = nullptr;
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
        return m_out;
    }

private:
    QThread* m_worker = nullptr;
    QObject m_told;
    bool m_checked = false;
    std::function<void()> m_whenChecked;
    CheckedAtStart m_out;
};

bool journalBeside(const QString& path) {
    return QFileInfo::exists(path + "-journal") || QFileInfo::exists(path + "-wal");
}

// Opens the season as MainDb once the check has judged the file: a damaged file is never
// opened for writing, and an open that fails is told as before the check ran beside it.
SeasonOpen openChecked(const QString& path, const SeasonCheck::Verdict& check) {
    if (check.damaged())
        return {Opened::Damaged, check.detail};
    if (const QString openError = openDatabaseFile(path, Db::MainConnection); !openError.isEmpty())
        return {Opened::Failed, openError};
    return judged(path, check);
}

// The damaged file is never written to: it is moved aside and the season rebuilt beside it.
bool rebuildDamaged(const QString& appFolder, const QString& path, const QString& detail) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!Messages::ask(nullptr, Messages::AppTitle,
                       QString("The season file %1 is damaged and will not be used.\n%2\n\nDo "
                               "you want to restore the season from a backup?")
                           .arg(shown, detail)))
        return false;
    const QString chosen = restoreChooser ? restoreChooser(appFolder, path)
                                          : RestoreListWindow::chooseAtStart(appFolder, path);
    if (chosen.isEmpty())
        return false;
    const SeasonRestore::MovedAside moved = SeasonRestore::moveAside(path);
    const QString aside = moved.aside;
    QString error = moved.message();
    if (moved.ok()) {
        const Db::Result rebuilt = SeasonRestore::rebuild(chosen, path);
        if (!rebuilt.ok)
            error = rebuilt.message() + "\n" + SeasonRestore::putBack(aside, path).message();
    }
    if (error.isEmpty()) {
        const SeasonOpen reopened = openSeason(path);
        if (reopened.how != Opened::Sound)
            error = reopened.text;
    }
    if (!error.isEmpty()) {
        Messages::tellFailure(nullptr, "season", "restored", error.trimmed(),
                              Messages::Icon::Critical);
        return false;
    }
    Messages::tell(nullptr, Messages::AppTitle,
                   QString("The season was restored from %1.\nThe damaged file was kept as %2.")
                       .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(aside)),
                   Messages::Icon::Information);
    return true;
}

// A failed backup is told once and start-up goes on: the season itself is unharmed.
void tellBackup(const SeasonBackup::Outcome& backup) {
    if (!backup.ok())
        Messages::tellFailure(nullptr, "season", "backed up", backup.error,
                              Messages::Icon::Exclamation);
}

} // namespace

Outcome run(const QString& appFolder, QSize screenPixels) {
    const StoredSettings settings = readSettings();

    Global::screenWidthTwips = Twips::fromPixels(screenPixels.width());
    Global::screenHeightTwips = Twips::fromPixels(screenPixels.height());
    if (!screenLargeEnough(Global::screenWidthTwips, Global::screenHeightTwips)) {
        Messages::tell(nullptr, Messages::AppTitle,
                       "Hoofline cannot be used on a machine having a screen resolution less "
                       "than 800X600 DPI");
        return Outcome::ScreenTooSmall;
    }

    Global::districtNumber = QString("");
    Global::ringCount = 0;
    Global::appFolder = appFolder;
    connectReportPreviews();

    const QString path = SeasonPaths::databasePath(appFolder);
    const DatabaseBuilder::BuildOutcome built =
        DatabaseBuilder().buildDatabase(path, SeasonPaths::labelFolder(appFolder));
    if (!built.ok()) {
        Messages::tell(nullptr, Messages::AppTitle, built.error, Messages::Icon::Critical);
        return Outcome::DatabaseFailed;
    }
    for (const QString& warning : built.warnings)
        Messages::tell(nullptr, Messages::AppTitle, warning, Messages::Icon::Exclamation);

    // The season is checked and backed up on a thread while the main window is built and
    // painted; the window takes no input, and the season is opened for writing only once the
    // check has passed. A new season is copied at once too, so the first day has its copy.
    MainWindow* early = nullptr;
    SeasonOpen opened;
    SeasonBackup::Outcome backup;
    // A save cut short is rolled back from its journal by the first connection that may write,
    // which the read-only check cannot do: the season is then opened first, as it always was.
    const bool openFirst = journalBeside(path);
    QString openError;
    if (openFirst && !(openError = openDatabaseFile(path, Db::MainConnection)).isEmpty()) {
        opened = inspectUnopened(path, openError);
    } else {
        CheckAtStart check(path, SeasonBackup::folder(appFolder));
        if (settings.valid) {
            Global::districtNumber = settings.district;
            Global::ringCount = settings.rings;
            early = new MainWindow;
            early->setChecking(true);
            early->show();
        }
        const CheckedAtStart& checked = check.finish(early);
        opened = openFirst ? judged(path, checked.verdict) : openChecked(path, checked.verdict);
        backup = checked.backup;
    }
    if (opened.how != Opened::Sound) {
        delete early;
        early = nullptr;
        Global::districtNumber = QString("");
        Global::ringCount = 0;
    }
    if (opened.how == Opened::Damaged) {
        if (!rebuildDamaged(appFolder, path, opened.text))
            return Outcome::DamagedDeclined;
    } else if (opened.how == Opened::Failed) {
        Messages::tell(nullptr, Messages::AppTitle, opened.text, Messages::Icon::Critical);
        return Outcome::DatabaseFailed;
    }
    // The copies made as the work goes on say so when they fail, as the one at start does.
    SeasonBackup::setWorkBackupFailed([](const QString& error) {
        Messages::tellFailure(nullptr, "season", "backed up", error, Messages::Icon::Exclamation);
    });
    // The backup at start was taken after the check, beside the window coming up; told only
    // now. A file rebuilt at this start is a copy of a backup and was not backed up again.
    tellBackup(backup);
    // After the backup, so the copy is the file as this version found it.
    if (const QString added = addMissingTables(Db::main()); !added.isEmpty()) {
        delete early;
        Global::districtNumber = QString("");
        Global::ringCount = 0;
        closeSeason();
        Messages::tell(nullptr, Messages::AppTitle,
                       QString("The database file %1 could not be made ready for this version "
                               "of the program.\n\n%2")
                           .arg(QDir::toNativeSeparators(path), added),
                       Messages::Icon::Critical);
        return Outcome::DatabaseFailed;
    }
    ReportConnection::instance().setDataSource(path);

    if (settings.valid) {
        Global::districtNumber = settings.district;
        Global::ringCount = settings.rings;
        MainWindow* main = early ? early : new MainWindow;
        main->setChecking(false);
        main->show();
        main->unsetCursor();
        return Outcome::MainWindowShown;
    }
    // The main window is loaded, initialised and hidden until the settings window closes.
    auto* main = new MainWindow;
    auto* settingsWindow = new SettingsWindow(main->returnStep(Activities::Id::Settings));
    settingsWindow->show();
    settingsWindow->unsetCursor();
    return Outcome::SettingsShown;
}

} // namespace Startup
