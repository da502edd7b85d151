#include "leftovers.h"

#include "connection.h"
#include "replacement.h"
#include "tablelock.h"
#include "writeback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <strings.h>
#include <sys/stat.h>
#include <sqlite3.h>

namespace tables {

namespace {

constexpr QLatin1String kJournalSuffix("-journal");
constexpr QLatin1String kSuperMark(".adt-mj");
constexpr QLatin1String kCreationMark(".adt.new-");

// Takes a table file for writing for a moment, without waiting, and gives it back: true when no
// program holds a transaction on it now. Taking it rolls back a journal that a killed program
// left hot, as any open by the engine does, and removes one it left cold; a file the engine
// cannot take (busy, unreadable, read-only) answers false.
bool takeForWritingAMoment(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool idle = false;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        // No busy handler: a holder answers at once.
        idle = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // A journal still there now is not hot (the engine rolls a hot one back before it gives
        // the write lock): the header of a killed commit that never got written. Nobody else can
        // be writing it while the lock is held here.
        if (idle) QFile::remove(path + kJournalSuffix);
        if (idle) idle = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return idle;
}

// The table files a super-journal names: the file it is named after, and every journal listed in
// it (full paths of another workstation's spelling; only the file name counts, in this folder).
QStringList tablesOfSuperJournal(const QDir& dir, const QString& superName) {
    QStringList files{superName.left(superName.indexOf(QLatin1String("-mj"), 0, Qt::CaseInsensitive))};
    QFile f(dir.filePath(superName));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray content = f.readAll();
    for (const QByteArray& entry : content.split('\0')) {
        const QString journal = QFileInfo(QString::fromUtf8(entry)).fileName();
        // A name cut short by the kill is no journal name and names nothing.
        if (!journal.endsWith(kJournalSuffix)) continue;
        const QString table = journal.chopped(kJournalSuffix.size());
        if (!table.isEmpty() && !files.contains(table)) files << table;
    }
    return files;
}

void removeOrphanSuperJournal(const QDir& dir, const QString& superName) {
    const QStringList files = tablesOfSuperJournal(dir, superName);
    if (files.isEmpty()) return;
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
        if (QFileInfo::exists(path)) {
            if (!takeForWritingAMoment(path)) return;  // owned by a live transaction, or not judged now
        } else if (QFileInfo::exists(path + kJournalSuffix)) {
            return;  // a journal whose table is missing: left as it is
        }
    }
    // No program is committing over these tables, and their journals were rolled back: the
    // super-journal belongs to nobody. (The engine may have removed it itself on the way.)
    QFile::remove(dir.filePath(superName));
}

void removeAbandonedCreation(const QDir& dir, const QString& fileName) {
    const QString table = fileName.left(fileName.indexOf(kCreationMark, 0, Qt::CaseInsensitive));
    try {
        requireTableName(table);
        // A creation of this table that is running holds it exclusively.
        const TableLock hold(dir.path(), table, ShareMode::Shared);
        QFile::remove(dir.filePath(fileName));
    } catch (const TableError&) {
        // Held by a program creating or changing the table, or not a table's file: left for later.
    }
}

// A work folder of a table written anew ("<table>.adt.work-<process>"): its program holds the
// table exclusively from before the folder is made until it is removed.
void removeAbandonedWorkFolder(const QDir& dir, const QString& name) {
    const QString table = name.left(name.indexOf(QLatin1String(kWorkMark), 0, Qt::CaseInsensitive));
    try {
        requireTableName(table);
        const TableLock hold(dir.path(), table, ShareMode::Shared);
        QDir(dir.filePath(name)).removeRecursively();
    } catch (const TableError&) {
        // Held by a program writing the table anew, or not a table's work folder: left for later.
    }
}

// The entries of the folder that may be leftovers, found in one read of the folder: names are
// compared as bytes (the marks are plain ASCII, compared without regard to case), and only an entry
// whose name carries a mark is looked at further. Sorted by name, as they are dealt with in turn.
struct FolderLeftovers {
    QStringList superJournals;  // files
    QStringList creations;      // files
    QStringList workFolders;    // folders
    bool replacements = false;  // a folder of a replacement journal is there
};

bool containsMark(const char* name, std::size_t length, QLatin1String mark) {
    const auto n = std::size_t(mark.size());
    for (std::size_t i = 0; i + n <= length; ++i)
        if (::strncasecmp(name + i, mark.data(), n) == 0) return true;
    return false;
}

FolderLeftovers scanFolder(const QString& folder) {
    FolderLeftovers found;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const std::size_t length = std::strlen(name);
        const bool superJournal = containsMark(name, length, kSuperMark);
        const bool creation = containsMark(name, length, kCreationMark);
        const bool work = containsMark(name, length, QLatin1String(kWorkMark));
        const QLatin1String replace(kReplaceMark);
        const bool replacement =
            length >= std::size_t(replace.size()) && ::strncasecmp(name, replace.data(), std::size_t(replace.size())) == 0;
        if (!superJournal && !creation && !work && !replacement) continue;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), name, &st, 0) != 0) continue;
        const QString decoded = QFile::decodeName(QByteArray(name, qsizetype(length)));
        if (S_ISREG(st.st_mode)) {
            if (superJournal) found.superJournals << decoded;
            if (creation) found.creations << decoded;
        } else if (S_ISDIR(st.st_mode)) {
            if (work) found.workFolders << decoded;
            if (replacement) found.replacements = true;
        }
    }
    ::closedir(dir);
    for (QStringList* list : {&found.superJournals, &found.creations, &found.workFolders})
        list->sort(Qt::CaseInsensitive);
    return found;
}

}  // namespace

void removeLeftovers(const QString& folder) noexcept {
    try {
        const QDir dir(folder);
        const FolderLeftovers found = scanFolder(folder);
        for (const QString& s : found.superJournals) removeOrphanSuperJournal(dir, s);
        for (const QString& c : found.creations) removeAbandonedCreation(dir, c);
        for (const QString& w : found.workFolders) removeAbandonedWorkFolder(dir, w);
        if (found.replacements) recoverReplacements(folder);
    } catch (const std::exception&) {
        // Clearing leftovers is never a reason not to open the folder; they stay for a later open.
    }
}

}  // namespace tables
