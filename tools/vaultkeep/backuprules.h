// What vaultkeep decides without a window: the command line, the archive's name, what the form
// offers in each mode, the settings it remembers and the unattended backup.
#pragma once

#include "platform/system/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <iosfwd>

namespace vaultkeep {

// The first argument of the command line, compared with letter case: "B", "R", "AB"; anything else
// (none, "b") offers both commands.
enum class Mode { Both, BackupOnly, RestoreOnly, Unattended };
Mode modeOf(const QStringList& arguments);  // the arguments after the program's name

// Remembered below the data-folder key; written only by Exit after a finished backup or restore.
inline const sys::Setting<QString> kLastFolderUsed{"Databases/lbllastfolderused"};  // with a trailing separator
inline const sys::Setting<QString> kLastBackupFile{"Databases/lbllastbackupfile"};
inline const sys::Setting<QString> kDialogFolder{"Databases/efilelocationInitialDir"};

// "bolfiles" + YYYYMMDD + ".zip" in the remembered folder.
QString defaultArchiveName(const QString& lastFolder, const QDate& today);

// What the form shows for a mode.
struct Screen {
    bool backup = true;
    bool restore = true;
    QString fileLabel;
    QString instructions;
    QString archive;
};
Screen screenFor(Mode mode, const QString& lastFolder, const QString& lastFile, const QDate& today);

// "AB" backs up without a window when a folder is remembered.
bool runsUnattended(Mode mode, const QString& lastFolder);

// Remembers the folder (with a trailing separator) and the file name of the archive.
void rememberArchive(const QString& archive);

// The unattended backup of the user's data folder to the default name: 0 when done; otherwise the
// error goes to `errors` and the result is not 0.
int backupUnattended(const QDate& today, std::ostream& errors);

}  // namespace vaultkeep
