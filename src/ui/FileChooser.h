#pragma once

#include <QString>
#include <functional>

class QWidget;

// The system's file and folder choosers, the one seam through which every window of the
// program asks for a path: tests answer through it, so no real dialog waits in a test.
namespace FileChooser {

enum class Kind { Folder, Open, Save };

// What a window asks for.
struct Request {
    Kind kind = Kind::Open;
    QWidget* owner = nullptr;
    QString caption;
    QString start;  // the folder to start in, or the file suggested for saving
    QString filter; // "Season files (*.mdb);;All files (*)"; empty for a folder
};

inline const QString SeasonFiles = QStringLiteral("Season files (*.mdb);;All files (*)");

// The chosen folder's full path (folders only offered), or an empty text on cancel.
QString folder(QWidget* owner, const QString& caption);
// The chosen file, or an empty text when the user cancels.
QString open(QWidget* owner, const QString& caption, const QString& filter,
             const QString& start = {});
// The file to write, or an empty text on cancel; selectedFilter (optional) starts as the
// filter offered first and gets the one the user chose.
QString save(QWidget* owner, const QString& caption, const QString& suggested,
             const QString& filter, QString* selectedFilter = nullptr);

// Test seam: answers every request in place of the system's choosers; an empty function
// puts them back.
using Chooser = std::function<QString(const Request& request)>;
void setChooser(Chooser chooser);

} // namespace FileChooser
