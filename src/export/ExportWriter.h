#pragma once

#include <QList>
#include <QString>
#include <functional>

// Writes chosen teams with their coaches and riders from the season's file into a new
// export file: team by team in the order given, each with its team row, then its coaches
// by code, then its riders by number.
namespace ExportWriter {

enum class Status { Written, Declined, Failed };

struct Outcome {
    Status status = Status::Failed;
    QString error; // what went wrong, for Failed
};

// mayOverwrite is asked when a file is already at path. On failure the season's file is
// unchanged and no export file of this run is left behind; an old file at path stays.
Outcome write(const QString& path, const QList<int>& teamCodes,
              const std::function<bool()>& mayOverwrite);

} // namespace ExportWriter
