/*
 * Gets a folder or file path from Qt's dialogs or, once setChooser has installed one, from a
 * chooser handed the same details as a Request.
 */
#include "ui/FileChooser.h"
#include "data/Seam.h"

#include <QDir>
#include <QFileDialog>

namespace FileChooser {

namespace {
Seam<QString(const Request& request)> seam("FileChooser::chooser");
} // namespace

QString folder(QWidget* owner, const QString& caption) {
    const QString chosen = seam ? seam({Kind::Folder, owner, caption, QString(), QString()})
                                : QFileDialog::getExistingDirectory(owner, caption, QString(),
                                                                    QFileDialog::ShowDirsOnly);
    // QDir takes an empty path as the current directory, so without this test a cancelled dialog
    // would return a real folder.
    return chosen.isEmpty() ? QString() : QDir(chosen).absolutePath();
}

QString open(QWidget* owner, const QString& caption, const QString& filter, const QString& start) {
    if (seam)
        return seam({Kind::Open, owner, caption, start, filter});
    return QFileDialog::getOpenFileName(owner, caption, start, filter);
}

QString save(QWidget* owner, const QString& caption, const QString& suggested,
             const QString& filter, QString* selectedFilter) {
    // This route never writes selectedFilter, so a caller that reads it must set it beforehand.
    if (seam)
        return seam({Kind::Save, owner, caption, suggested, filter});
    return QFileDialog::getSaveFileName(owner, caption, suggested, filter, selectedFilter);
}

void setChooser(Chooser chooser) {
    seam.set(std::move(chooser));
}

} // namespace FileChooser
