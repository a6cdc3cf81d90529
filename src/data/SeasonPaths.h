#pragma once

#include <QString>

// Where the season lives: its file and the folder of class heading images, beside the program.
namespace SeasonPaths {

inline const QString DatabaseFileName = QStringLiteral("ZELAZorozovod2006.mdb");
inline const QString LabelFolderName = QStringLiteral("LabelFiles");

QString databasePath(const QString& appFolder);
QString labelFolder(const QString& appFolder);

} // namespace SeasonPaths
