#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks the user for a folder with the system's folder chooser, offering folders only.
class FolderChooser {
public:
    // Shows the chooser owned by RcvdhWnd with odtvTitle as its instruction text; the chosen
    // folder's full path, or an empty text when the user cancels.
    QString OpenDirectoryTV(const QString& odtvTitle, QWidget* RcvdhWnd) const;
    // The same chooser with the instruction text "Select Folder" and no owner.
    QString getExportFolder() const;

    // Test seam: the real chooser blocks a headless test, so every test answers through this.
    // An empty function restores the system's chooser.
    using Chooser = std::function<QString(const QString& title, QWidget* owner)>;
    static void setChooser(Chooser chooser);
};
