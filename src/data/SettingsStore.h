#pragma once

#include <QString>

// The per-user settings store, section "ProgramConst": the two district settings and the
// results pages' remembered choices, as text values.
namespace SettingsStore {

inline const QString DistrictKey = QStringLiteral("DistrictNumber");
inline const QString RingsKey = QStringLiteral("NumberofRings");
inline const QString Missing = QStringLiteral("NA");

// Tests point the store at a file of their own; empty means the user's store.
void setFilePath(const QString& path);

// The stored text, or "NA" when the key was never written.
QString read(const QString& key);
// Writes and syncs; false when the store could not be written.
bool write(const QString& key, const QString& value);

} // namespace SettingsStore
