/*
 * Joins the program's folder with the fixed names of the season file and label folder.
 */
#include "data/SeasonPaths.h"

#include <QDir>

namespace SeasonPaths {

QString databasePath(const QString& appFolder) {
    return QDir(appFolder).filePath(DatabaseFileName);
}

QString labelFolder(const QString& appFolder) {
    return QDir(appFolder).filePath(LabelFolderName);
}

} // namespace SeasonPaths
