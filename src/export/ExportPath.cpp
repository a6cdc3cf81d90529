/*
 * Builds an export file's name from the district number as typed and joins it to the chosen
 * folder.
 */
#include "export/ExportPath.h"

#include <QDir>

namespace ExportPath {

QString fileName(const QString& district) {
    QString safe;
    safe.reserve(district.size());
    for (const QChar c : district) {
        const bool refused =
            c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += refused ? QChar('_') : c;
    }
    // After the loop, so "1/2" gives "District1_2-2006.mdb" and "1..2" gives the same name.
    safe.replace("..", "_");
    return "District" + safe + "-2006.mdb";
}

QString inFolder(const QString& folder, const QString& district) {
    return QDir(folder).filePath(fileName(district));
}

} // namespace ExportPath
