/*
 * Removes whole groups of screen settings from the store and says where the store lies.
 */
#include "settingswipe.h"

#include "platform/system/settings.h"

#include <QDir>

namespace prefwipe {

const QStringList& screenSettingGroups() {
    static const QStringList groups{QStringLiteral("Search Grid"), QStringLiteral("Search Detail"),
                                    QStringLiteral("Shipper Grid"), QStringLiteral("System")};
    return groups;
}

bool wipeScreenSettings(sys::Settings& settings) {
    // An unwritable store is refused before anything is removed.
    if (!settings.isWritable()) return false;
    for (const QString& group : screenSettingGroups()) settings.remove(group);
    // The store's status after the removals decides success, so a write error counts as failure.
    return settings.raw().status() == QSettings::NoError;
}

QString storeLocation(sys::Settings& settings) {
    return QDir::toNativeSeparators(settings.raw().fileName());
}

}  // namespace prefwipe
