#pragma once

#include <QString>

// Where the export file of a district goes: "District" + district number + "-2006.mdb" in
// the chosen folder.
namespace ExportPath {

// The file name. The district number is stored as typed, so characters that would change
// the path or that a file name cannot hold on common systems become "_"; the file always
// lands in the chosen folder.
QString fileName(const QString& district);

// The full path in folder (the root folder included).
QString inFolder(const QString& folder, const QString& district);

} // namespace ExportPath
