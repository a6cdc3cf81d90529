/*
 * Both entry points end in OpenDirectoryTV, which asks the installed replacement if there is one
 * and the Qt dialog otherwise.
 */
#include "ui/FolderChooser.h"

#include <QDir>
#include <QFileDialog>

namespace {
FolderChooser::Chooser& chooser() {
    static FolderChooser::Chooser replaced;
    return replaced;
}

QString systemChooser(const QString& title, QWidget* owner) {
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}
} // namespace

QString FolderChooser::OpenDirectoryTV(const QString& odtvTitle, QWidget* RcvdhWnd) const {
    const QString folder =
        chooser() ? chooser()(odtvTitle, RcvdhWnd) : systemChooser(odtvTitle, RcvdhWnd);
    // A cancel is caught first, because QDir takes an empty path as the current directory and
    // would return a real folder.
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString FolderChooser::getExportFolder() const {
    return OpenDirectoryTV("Select Folder", nullptr);
}

void FolderChooser::setChooser(Chooser replacement) {
    chooser() = std::move(replacement);
}
