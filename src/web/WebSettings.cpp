#include "web/WebSettings.h"
#include "data/SettingsStore.h"

namespace WebSettings {

namespace {
QString value(const QString& key) {
    return SettingsStore::read(key);
}
bool store(const QString& key, const QString& v) {
    return SettingsStore::write(key, v);
}
} // namespace

bool riderNames() {
    return value(RiderNamesKey) == QLatin1String("Yes");
}

bool setRiderNames(bool on) {
    return store(RiderNamesKey, on ? "Yes" : "No");
}

int port() {
    bool ok = false;
    const int p = value(PortKey).toInt(&ok);
    return ok && p > 0 && p <= 65535 ? p : DefaultPort;
}

bool setPort(int port) {
    return store(PortKey, QString::number(port));
}

// Stored after a quote mark, so a name never typed ("NA" from the store) is told apart from
// a network called NA.
QString wifi() {
    const QString stored = value(WifiKey);
    return stored.startsWith('"') ? stored.mid(1, WifiLength) : QString();
}

bool setWifi(const QString& name) {
    return store(WifiKey, '"' + name);
}

} // namespace WebSettings
