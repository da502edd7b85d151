// The per-user settings store: QSettings with organisation "Halvex" and application
// "Varnel Bill of Lading" (the registry on Windows, an INI file elsewhere). Keys keep the names
// the system gives them ("Databases/ladex", "System/(Main)_Left"), since the companion programs
// read and clear them.
#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <type_traits>
#include <utility>

namespace sys {

class Settings {
public:
    static constexpr const char* kOrganisation = "Halvex";
    static constexpr const char* kApplication = "Varnel Bill of Lading";

    // The user's store. Tests call useFolder() first so that every program in the test reads and
    // writes an INI file in a temporary folder instead; that is the one way a test redirects the
    // store (no QSettings::setPath).
    Settings();
    ~Settings();

    // Points every Settings made afterwards in this process at "<folder>/Halvex/Varnel Bill of
    // Lading.ini" (empty folder: back to the user's own store).
    static void useFolder(const QString& folder);

    // From now on, for the rest of the run, nothing is written to or removed from the store by this
    // process: placements, chosen printers, grid layouts and every other setting stay as they are
    // (a program that hands its stored settings to another program to clear calls this first).
    // Writes then report failure and the store reads as not writable.
    static void stopWrites();
    static bool writesStopped();
    // Writes allowed again: the hand-over that stopped them did not happen (and between tests).
    static void resumeWrites();

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    QString string(const QString& key, const QString& fallback = {}) const;
    // Writes and flushes at once; false when the store cannot be written.
    bool setValue(const QString& key, const QVariant& value);
    // Writes those of the values that differ from what the store holds and flushes once: a form
    // that closes where it opened writes nothing. False when a value had to be written and the
    // store cannot be written.
    bool setValues(const QList<std::pair<QString, QVariant>>& values);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // Whether the store can be written (the stand-in for opening a registry key for writing).
    bool isWritable() const;
    QSettings& raw() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

// One stored setting, declared once beside the code that uses it: its key and its default, typed.
//     inline const sys::Setting<bool> kShowGrid{"System/ShowGrid", true};
//     if (kShowGrid.get()) ...;  kShowGrid.set(false);
// A value that is stored but cannot be read as T gives the default.
template <typename T>
class Setting {
public:
    Setting(const char* key, T fallback = T()) : key_(QString::fromLatin1(key)), fallback_(std::move(fallback)) {}

    const QString& key() const { return key_; }
    const T& fallback() const { return fallback_; }

    T get() const {
        const QVariant stored = Settings().value(key_);
        if (!stored.isValid()) return fallback_;
        if constexpr (std::is_same_v<T, QString>) {
            return stored.toString();
        } else if constexpr (std::is_same_v<T, bool>) {
            // Stored as "true"/"false" by this store, as 1/0 by older programs.
            const QString text = stored.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
                return true;
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
                return false;
            return fallback_;
        } else if constexpr (std::is_integral_v<T>) {
            bool ok = false;
            const qlonglong n = stored.toString().trimmed().toLongLong(&ok);
            return ok ? T(n) : fallback_;
        } else {
            return stored.canConvert<T>() ? stored.value<T>() : fallback_;
        }
    }
    bool isStored() const { return Settings().contains(key_); }
    // Writes and flushes at once; false when the store cannot be written.
    bool set(const T& value) const { return Settings().setValue(key_, QVariant::fromValue(value)); }
    void remove() const { Settings().remove(key_); }

private:
    QString key_;
    T fallback_;
};

}  // namespace sys
