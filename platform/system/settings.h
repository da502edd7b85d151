// The per-user settings store: QSettings with organisation "Halvex" and application
// "Varnel Bill of Lading" (the registry on Windows, an INI file elsewhere). Keys keep the names
// the system gives them ("Databases/ladex", "System/(Main)_Left"), since the companion programs
// read and clear them.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace sys {

class Settings {
public:
    static constexpr const char* kOrganisation = "Halvex";
    static constexpr const char* kApplication = "Varnel Bill of Lading";

    // The user's store. Tests call useFolder() first so that every program in the test reads and
    // writes an INI file in a temporary folder instead.
    Settings();
    ~Settings();

    // Points every Settings made afterwards in this process at "<folder>/Halvex/Varnel Bill of
    // Lading.ini" (empty folder: back to the user's own store).
    static void useFolder(const QString& folder);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    QString string(const QString& key, const QString& fallback = {}) const;
    // Writes and flushes at once; false when the store cannot be written.
    bool setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // Whether the store can be written (the stand-in for opening a registry key for writing).
    bool isWritable() const;
    QSettings& raw() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace sys
