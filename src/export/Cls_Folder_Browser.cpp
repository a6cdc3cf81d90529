/*
 * Asks for a folder through the system dialog, or through a replacement that setChooser puts in
 * for the whole program.
 */
#include "export/Cls_Folder_Browser.h"

#include <QDir>
#include <QFileDialog>

namespace {
Cls_Folder_Browser::Chooser& chooser() {
    static Cls_Folder_Browser::Chooser replaced;
    return replaced;
}

QString systemChooser(const QString& title, QWidget* owner) {
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}
} // namespace

QString Cls_Folder_Browser::OpenDirectoryTV(const QString& odtvTitle, QWidget* RcvdhWnd) const {
    const QString folder =
        chooser() ? chooser()(odtvTitle, RcvdhWnd) : systemChooser(odtvTitle, RcvdhWnd);
    // The empty answer is kept apart because QDir of an empty path means the current folder.
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString Cls_Folder_Browser::Get_Export_Folder() const {
    return OpenDirectoryTV("Select Folder", nullptr);
}

// An empty replacement brings the system dialog back.
void Cls_Folder_Browser::setChooser(Chooser replacement) {
    chooser() = std::move(replacement);
}
