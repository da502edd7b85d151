// The backup of a data folder into a zip archive and its restore from one, without a window.
//
// A backup is consistent while other programs write: every table file is read-locked in the order in
// which the table layer's transactions take them (so a backup and a writer never wait for each other
// in a circle), copied with the engine's online backup into a private staging folder, the locks are
// given back, and only then are the copies zipped. An archive is written to a temporary file that
// replaces one of the same name only when it is complete.
//
// A restore checks the whole archive before anything is written, extracts it into a staging folder,
// checks every table there, and writes the set in through the table layer's all-or-nothing
// replacement: a refused archive or any failure leaves the data folder as it was.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace vaultkeep {

// Why a backup or restore stopped; the text is the one to show.
class ArchiveError : public std::runtime_error {
public:
    enum class Kind { Failed, InUse };
    ArchiveError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), kind_(kind), text_(text) {}
    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }

private:
    Kind kind_;
    QString text_;
};

// Progress of a backup or restore, 1 to 100.
using Progress = std::function<void(int percent)>;

// The mark of the staging folders of this program; the backup skips folders that carry it.
inline constexpr const char* kStagingMark = ".vaultkeep-stage-";

// The table, memo and index files of the folder and its sub-folders that a backup takes, relative
// to the folder with "/": every "*.adt", then "*.adm", then "*.adi", each pass in name order.
// Staging and work folders are left out.
QStringList backupEntries(const QString& folder);

// Backs the folder up into the archive (replacing a file of that name only when the new one is
// complete). Throws ArchiveError.
void backupFolder(const QString& folder, const QString& archive, const Progress& progress = {});

// Whether another program has a table of the folder, or one of the archive's tables, in use. The
// archive's tables are read from it when it can be read.
bool databaseInUse(const QString& folder, const QString& archive);

struct RestoreResult {
    QStringList skipped;  // entries that are not table files, not written
};

// Restores the archive into the folder, all or nothing. Throws ArchiveError (InUse when a table is
// held by another program) naming what was refused.
RestoreResult restoreFolder(const QString& folder, const QString& archive, const Progress& progress = {});

}  // namespace vaultkeep
