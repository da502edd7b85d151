// The replacement of a set of table files by complete files made elsewhere (a restore from an
// archive, a conversion): all or nothing. Every table of the set is taken for exclusive use; the
// contents of each table file are kept in a replacement journal of the data folder before any is
// written; the new contents are then written into the existing files (inode, owner, group and rights
// kept), and removing the journal's list is the one moment the whole set counts as replaced. A
// failure before that moment writes the kept contents back; a program killed before it leaves the
// journal, and the next open of the folder writes them back. A table new to the folder takes the
// owner, group and rights of the system table "sys.adt".
#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tables {

// The mark of a replacement journal's folder in the data folder ("tables.replace-<process>").
inline constexpr const char* kReplaceMark = "tables.replace-";

// Replaces the tables `files` (paths of ".adt" files relative to `folder`, "/" between folders, in
// any letter case) by the files of the same relative paths under `staging`, which must be complete
// table files. Locked (nothing written) when another program has one of them open; any other
// failure leaves every table as it was. Stale journals, work files and memo and index files of the
// former engine (".adm", ".adi") of the set are removed afterwards.
void replaceTables(const QString& folder, const QString& staging, const QStringList& files,
                   int busyTimeoutMs = kBusyTimeoutMs);

// Writes back what a replacement that a killed program left half done had kept, and removes its
// journal; a journal whose program still runs is left alone. Never throws; a journal that cannot be
// dealt with now stays for a later open.
void recoverReplacements(const QString& folder) noexcept;

// For tests: called with the name of each step of a replacement before it runs ("lock", "keep
// <file>", "journal", "write <file>", "commit", "tidy"); what it throws fails the replacement there.
void setReplacementHook(std::function<void(const QString& step)> hook);

}  // namespace tables
