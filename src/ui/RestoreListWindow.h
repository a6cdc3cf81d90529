#pragma once

#include "ui/Window.h"

#include <QStringList>

class QListWidget;

// The automatic backups with the date, the time and how many teams, riders and placings each
// holds, newest first, and another file the user chooses. At start, for a damaged season, it
// only names the backup to rebuild from; from the Utilities window it restores the chosen
// one into the open season after a confirmation.
class RestoreListWindow : public Window {
    Q_OBJECT
public:
    enum class Mode { Restore, AtStart };

    RestoreListWindow(Mode mode, const QString& appFolder, const QString& seasonPath,
                      QWidget* parent = nullptr);

    // The candidate chosen at start, or an empty text.
    QString chosen() const { return m_chosen; }

    // Shows the list for a damaged season at start and waits until it closes.
    static QString chooseAtStart(const QString& appFolder, const QString& seasonPath);

signals:
    // The season now holds the restored rows.
    void restored();

private:
    void loadBackups();
    void onRestoreClicked();
    void onOtherFileClicked();
    void take(const QString& path);
    bool restore(const QString& path, const QString& described);

    Mode m_mode;
    QString m_appFolder;
    QString m_seasonPath;
    QString m_chosen;
    QListWidget* m_list = nullptr;
    QStringList m_paths; // of the list's rows, in their order
};
