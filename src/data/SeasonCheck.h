#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Whether a season file is sound: the engine's quick check, read only. A missing table is not
// damage; a file that is no database, or whose pages or indexes are broken, is.
namespace SeasonCheck {

enum class Health { Sound, Damaged, Unreadable };

struct Verdict {
    Health health = Health::Sound;
    QString detail; // the engine's words: what is broken, or why it could not be read
    bool sound() const { return health == Health::Sound; }
    bool damaged() const { return health == Health::Damaged; }
};

// True for the engine's codes of a file that is corrupt or not a database.
bool isDamageCode(int engineCode);

// Runs the quick check on an open connection.
Verdict quickCheck(const QSqlDatabase& db);
// Runs the full integrity check on an open connection.
Verdict integrityCheck(const QSqlDatabase& db);

// Opens the file read-only on a connection of its own (which creates nothing and rolls
// nothing back) and runs the quick check there: for a file that could not be opened as the
// season, or on a thread of its own while the window comes up. whenSound, when given, runs on
// that connection once the check has passed.
Verdict inspectFile(const QString& path,
                    const std::function<void(const QSqlDatabase&)>& whenSound = {});

} // namespace SeasonCheck
