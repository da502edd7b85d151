#include "writeback.h"

#include "connection.h"
#include "tableerror.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

WorkFolder::WorkFolder(const QString& folder, const QString& table)
    : path_(QDir(folder).filePath(table.toLower() + QLatin1String(kWorkMark) + QString::number(::getpid()))),
      tableFile_(QDir(path_).filePath(table.toLower() + QStringLiteral(".adt"))),
      table_(table),
      folder_(folder) {
    clear();
}

WorkFolder::~WorkFolder() {
    QDir(path_).removeRecursively();
}

void WorkFolder::clear() {
    QDir(path_).removeRecursively();
    if (!QDir().mkpath(path_))
        throw TableError(TableError::Kind::Io, table_,
                         QStringLiteral("The work folder %1 of table %2 cannot be made: the data folder cannot be "
                                        "written here")
                             .arg(path_, table_));
    // Whoever may write the data folder may clear the work folder away after a crash, and nobody
    // else may read the copy of the table in it: it takes the data folder's owner, group and rights
    // (an administrator's program gives it to the data folder's owner).
    struct stat data;
    const QByteArray work = QFile::encodeName(path_);
    if (::stat(QFile::encodeName(folder_).constData(), &data) == 0) {
        if (::geteuid() == 0 && (data.st_uid != 0 || data.st_gid != 0) &&
            ::chown(work.constData(), data.st_uid, data.st_gid) != 0) {
            // It stays the administrator's: after a crash, only an administrator's open clears it.
        }
        ::chmod(work.constData(), data.st_mode & 07777);
    }
}

quint32 fileChangeCounter(sqlite3* db, const char* schema) {
    sqlite3_file* file = nullptr;
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK)
        throw TableError(TableError::Kind::Io, {}, QStringLiteral("The header of a table file cannot be read"));
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

namespace {

// A copy of a work file into a table file through the engine's backup, finished (and so, when it
// did not complete, rolled back) on every way out.
class PageCopy {
public:
    PageCopy(Connection& target, Connection& source)
        : target_(target), copy_(sqlite3_backup_init(target.handle(), "main", source.handle(), "main")) {
        if (!copy_) target.fail(sqlite3_extended_errcode(target.handle()), QStringLiteral("Cannot write it anew"));
    }
    ~PageCopy() {
        if (copy_) sqlite3_backup_finish(copy_);
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // Copies up to `pages` pages (all when negative); the first call takes the target for writing.
    int step(int pages) { return sqlite3_backup_step(copy_, pages); }
    int finish() {
        const int rc = sqlite3_backup_finish(copy_);
        copy_ = nullptr;
        return rc;
    }
    [[noreturn]] void fail(int rc, const QString& what) const {
        const QString table = target_.table();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw TableError(TableError::Kind::Busy, table,
                             QStringLiteral("Table %1 is kept busy by another program: %2 (it has been left as it was)")
                                 .arg(table, what));
        throw TableError((rc & 0xff) == SQLITE_READONLY ? TableError::Kind::ReadOnly : TableError::Kind::Io, table,
                         QStringLiteral("Table %1 could not be written anew: %2: %3 (it has been left as it was)")
                             .arg(table, what, QString::fromUtf8(sqlite3_errstr(rc))));
    }

private:
    Connection& target_;
    sqlite3_backup* copy_;
};

}  // namespace

quint32 copyTableFile(const QString& tableFile, const QString& table, const QString& workFile, int busyTimeoutMs) {
    Connection original(tableFile, table);
    original.setBusyTimeout(busyTimeoutMs);
    Connection copy(workFile, table, true);
    // One read transaction: the counter and the pages copied are of one committed state.
    original.begin(false);
    try {
        original.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const quint32 seen = fileChangeCounter(original.handle(), "main");
        PageCopy pages(copy, original);
        int rc = pages.step(-1);
        if (rc != SQLITE_DONE) pages.fail(rc, QStringLiteral("it cannot be copied"));
        rc = pages.finish();
        if (rc != SQLITE_OK) pages.fail(rc, QStringLiteral("it cannot be copied"));
        original.rollback();
        return seen;
    } catch (...) {
        original.rollback();
        throw;
    }
}

namespace {

// Writes the work file into the table file, when `seen` is given only if the table file still holds
// what it held at that change counter: false (nothing written) when another program committed to it
// since. Without the journal, the caller keeps the former contents itself.
bool writeBack(const QString& tableFile, const QString& table, const QString& workFile, std::optional<quint32> seen,
               int busyTimeoutMs, bool journal = true) {
    Connection source(workFile, table);
    source.setBusyTimeout(busyTimeoutMs);
    // An empty work file would be copied as an empty table.
    if (source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() <= 0)
        throw TableError(TableError::Kind::Io, table,
                         QStringLiteral("Table %1 could not be written anew: its work file is empty").arg(table));
    Connection target(tableFile, table);
    target.setBusyTimeout(busyTimeoutMs);
    if (!journal) target.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    PageCopy copy(target, source);
    // No page yet: the table file is taken for writing, and other programs now wait for it.
    int rc = copy.step(0);
    if (rc != SQLITE_OK) copy.fail(rc, QStringLiteral("it cannot be taken for writing"));
    if (seen && fileChangeCounter(target.handle(), "main") != *seen) return false;
    rc = copy.step(-1);
    if (rc != SQLITE_DONE) copy.fail(rc, QStringLiteral("its pages cannot be written"));
    rc = copy.finish();
    if (rc != SQLITE_OK) copy.fail(rc, QStringLiteral("its pages cannot be written"));
    return true;
}

}  // namespace

void writeFileInto(const QString& source, const QString& tableFile, const QString& table, int busyTimeoutMs) {
    writeBack(tableFile, table, source, std::nullopt, busyTimeoutMs, false);
}

void writeThroughWorkFile(const QString& tableFile, const QString& table, const QString& folder, int busyTimeoutMs,
                          const std::function<quint32(const QString& workFolder, const QString& workFile)>& build) {
    WorkFolder work(folder, table);
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        quint32 seen = 0;
        try {
            seen = build(work.path(), work.tableFile());
        } catch (const TableError& e) {
            if (e.kind() != TableError::Kind::Busy) throw;
            throw TableError(TableError::Kind::Busy, table,
                             QStringLiteral("Table %1 is kept busy by another program: %2 (it has been left as it was)")
                                 .arg(table, e.message()));
        }
        if (writeBack(tableFile, table, work.tableFile(), seen, busyTimeoutMs)) return;
        if (attempt == kAttempts)
            throw TableError(TableError::Kind::Busy, table,
                             QStringLiteral("Table %1 is being changed by another program all the time: it has been "
                                            "left as it was")
                                 .arg(table));
        work.clear();
    }
}

}  // namespace tables
