#pragma once

#include "web/PageSet.h"

#include <QString>

#include <functional>

// The results pages as a folder any web host can serve as it is: index.html and one file
// per page, side by side.
namespace SiteFolder {

// Writes every page of the set into the folder at target, made whole under a temporary name
// beside it and renamed into place; a site already there is replaced only once the new one
// is whole. Returns an empty text, or what failed: then no new folder is left and an old site
// is as it was.
QString write(const WebPages::PageSet& set, const QString& target);

// Test seam: renames a folder in place of QDir::rename (a folder another program holds open
// cannot be renamed).
void setRenameFolder(std::function<bool(const QString& from, const QString& to)> step);

} // namespace SiteFolder
