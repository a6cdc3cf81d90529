/*
 * Keeps text settings in an INI file, opening the store anew for every read and write, so a path
 * set by setFilePath counts from the next call on.
 */
#include "data/SettingsStore.h"

#include <QSettings>
#include <memory>

namespace SettingsStore {
namespace {
QString g_path;

std::unique_ptr<QSettings> open() {
    auto s = g_path.isEmpty()
                 ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                               "Hoofline", "Hoofline")
                 : std::make_unique<QSettings>(g_path, QSettings::IniFormat);
    s->beginGroup("ProgramConst");
    return s;
}
} // namespace

void setFilePath(const QString& path) {
    g_path = path;
}

QString read(const QString& key) {
    return open()->value(key, Missing).toString();
}

bool write(const QString& key, const QString& value) {
    auto s = open();
    s->setValue(key, value);
    // setValue alone may leave the value in memory; status tells about the writing only after the
    // sync.
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace SettingsStore
