/*
 * Decides vaultkeep's behaviour that needs no window. main uses modeOf and runsUnattended to
 * choose between a window and backupUnattended. screenFor gives the form's contents for a mode on
 * its first show. rememberArchive writes the folder and file name that defaultArchiveName and
 * screenFor read on the next start, and the remembered folder is also what enables the unattended
 * "AB" run. backupUnattended reports a failure as text on a stream and a non-zero result rather
 * than in a message box.
 */
#include "backuprules.h"

#include "vaultarchive.h"

#include "common/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <ostream>

namespace vaultkeep {

Mode modeOf(const QStringList& arguments) {
    // value(0) gives an empty string when there are no arguments, so no arguments means
    // Mode::Both.
    const QString first = arguments.value(0);
    if (first == QLatin1String("B")) return Mode::BackupOnly;
    if (first == QLatin1String("R")) return Mode::RestoreOnly;
    if (first == QLatin1String("AB")) return Mode::Unattended;
    return Mode::Both;
}

// Plain concatenation, so lastFolder must end in a separator, which rememberArchive ensures.
// "/bak/" gives "/bak/bolfilesYYYYMMDD.zip". An empty folder gives a bare relative name.
QString defaultArchiveName(const QString& lastFolder, const QDate& today) {
    return lastFolder + QStringLiteral("bolfiles") + today.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".zip");
}

Screen screenFor(Mode mode, const QString& lastFolder, const QString& lastFile, const QDate& today) {
    Screen s;
    s.fileLabel = QStringLiteral("Name and Location of Backup/Restore .zip file.");
    s.instructions = QStringLiteral(
        "Click on the Backup button to perform a database backup.\n"
        "Or, Restore to restore prevously saved database.");
    // Every mode starts from a new dated name; only RestoreOnly replaces it below.
    s.archive = defaultArchiveName(lastFolder, today);
    switch (mode) {
        case Mode::BackupOnly:
            s.restore = false;
            s.fileLabel = QStringLiteral("Name and Location of Backup .zip file to create.");
            s.instructions = QStringLiteral("Click on the Backup button to perform a file backup.");
            break;
        case Mode::RestoreOnly:
            s.backup = false;
            s.fileLabel = QStringLiteral("Name and Location of Restore .zip file to be used.");
            s.instructions =
                QStringLiteral("Click on the Restore button to perform a file restore of previously saved files.");
            // Restore-only proposes the last archive itself rather than a new dated name, since a
            // restore needs an existing file.
            s.archive = lastFolder + lastFile;
            break;
        case Mode::Unattended:
        case Mode::Both:
            break;
    }
    return s;
}

bool runsUnattended(Mode mode, const QString& lastFolder) {
    // "AB" with nothing remembered falls back to the window, where the user can pick a folder.
    return mode == Mode::Unattended && !lastFolder.isEmpty();
}

void rememberArchive(const QString& archive) {
    const QFileInfo info(archive);
    // QFileInfo::path drops the trailing separator except for a root, so one is added:
    // "/bak/x.zip" is stored as "/bak/" and "x.zip". A bare "x.zip" gives "./".
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    kLastFolderUsed.set(folder);
    kLastBackupFile.set(info.fileName());
}

int backupUnattended(const QDate& today, std::ostream& errors) {
    const QString folder = common::kDataFolder.get();
    const QString archive = defaultArchiveName(kLastFolderUsed.get(), today);
    try {
        backupFolder(folder, archive);
        return 0;
    } catch (const ArchiveError& e) {
        errors << "vaultkeep: the backup of " << folder.toStdString() << " to " << archive.toStdString()
               << " failed: " << e.text().toStdString() << std::endl;
        return 1;
    }
}

}  // namespace vaultkeep
