#include "ui/FileChooser.h"

#include <QFileDialog>

namespace FileChooser {

namespace {
Chooser& saveSeam() {
    static Chooser chooser;
    return chooser;
}
Chooser& openSeam() {
    static Chooser chooser;
    return chooser;
}
const QString Filter = QStringLiteral("Season files (*.mdb);;All files (*)");
} // namespace

QString save(QWidget* owner, const QString& caption, const QString& suggested) {
    if (saveSeam())
        return saveSeam()(owner, caption);
    return QFileDialog::getSaveFileName(owner, caption, suggested, Filter);
}

QString open(QWidget* owner, const QString& caption) {
    if (openSeam())
        return openSeam()(owner, caption);
    return QFileDialog::getOpenFileName(owner, caption, QString(), Filter);
}

void setSaveChooser(Chooser chooser) {
    saveSeam() = std::move(chooser);
}
void setOpenChooser(Chooser chooser) {
    openSeam() = std::move(chooser);
}

} // namespace FileChooser
