#pragma once

#include <QString>

// Reads a zip file back after it was written: every member whole, of the size and checksum
// its directory gives, and every XML member well formed to its last element.
namespace ZipParts {

// Empty when the file is whole; otherwise what is wrong, in a line.
QString flaw(const QString& zipPath);

} // namespace ZipParts
