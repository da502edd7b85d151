#include "platform/system/settings.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace sys {

namespace {

// The folder that every Settings made in this process uses instead of the user's store; empty
// while none is set. Tests and portable set-ups point it at a folder of their own.
QMutex overrideMutex;
QString overrideFolder;

// Set once the program has given its stored settings up for this run.
std::atomic<bool> writesStoppedFlag{false};

QString currentOverrideFolder() {
    QMutexLocker lock(&overrideMutex);
    return overrideFolder;
}

}  // namespace

Settings::Settings() {
    const QString folder = currentOverrideFolder();
    if (!folder.isEmpty()) {
        const QString file = QDir(folder).filePath(
            QStringLiteral("%1/%2.ini").arg(QLatin1String(kOrganisation), QLatin1String(kApplication)));
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
        return;
    }
#ifdef Q_OS_WIN
    const QSettings::Format format = QSettings::NativeFormat;  // HKEY_CURRENT_USER\Software\Halvex\...
#else
    const QSettings::Format format = QSettings::IniFormat;  // ~/.config/Halvex/Varnel Bill of Lading.ini
#endif
    settings_ = std::make_unique<QSettings>(format, QSettings::UserScope, QLatin1String(kOrganisation),
                                            QLatin1String(kApplication));
}

Settings::~Settings() = default;

void Settings::useFolder(const QString& folder) {
    QMutexLocker lock(&overrideMutex);
    overrideFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

void Settings::stopWrites() {
    writesStoppedFlag = true;
}

bool Settings::writesStopped() {
    return writesStoppedFlag;
}

void Settings::resumeWrites() {
    writesStoppedFlag = false;
}

QVariant Settings::value(const QString& key, const QVariant& fallback) const {
    return settings_->value(key, fallback);
}

QString Settings::string(const QString& key, const QString& fallback) const {
    return settings_->value(key, fallback).toString();
}

bool Settings::setValue(const QString& key, const QVariant& value) {
    // A store that cannot be written is reported before anything is put into it, as the
    // registry refuses to open such a key for writing.
    if (!isWritable()) return false;
    settings_->setValue(key, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool Settings::setValues(const QList<std::pair<QString, QVariant>>& values) {
    QList<std::pair<QString, QVariant>> changed;
    for (const auto& [key, value] : values) {
        const QVariant stored = settings_->value(key);
        // The store gives its values back as text (an INI file) or as numbers (the registry).
        if (!stored.isValid() || stored.toString() != value.toString()) changed.append({key, value});
    }
    if (changed.isEmpty()) return true;
    if (!isWritable()) return false;
    for (const auto& [key, value] : changed) settings_->setValue(key, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

void Settings::remove(const QString& key) {
    if (writesStopped()) return;
    settings_->remove(key);
    settings_->sync();
}

bool Settings::contains(const QString& key) const {
    return settings_->contains(key);
}

bool Settings::isWritable() const {
    return !writesStopped() && settings_->isWritable();
}

}  // namespace sys
