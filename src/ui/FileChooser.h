#pragma once

#include <QString>
#include <functional>

class QWidget;

// The system's file choosers for season files, behind a seam a test answers through.
namespace FileChooser {

// The chosen path, or an empty text when the user cancels.
QString save(QWidget* owner, const QString& caption, const QString& suggested);
QString open(QWidget* owner, const QString& caption);

// Test seam: an empty function restores the system's chooser.
using Chooser = std::function<QString(QWidget* owner, const QString& caption)>;
void setSaveChooser(Chooser chooser);
void setOpenChooser(Chooser chooser);

} // namespace FileChooser
