/*
 * Opens a table file with its own handle and starts a read transaction on it, so the file's
 * contents stay as they were for as long as the handle is open. copyTo then writes those contents
 * into another file through the engine's backup. The constructor leaves db_ null when the file is
 * not an engine file and throws for any other read failure. Closing the handle, including in the
 * destructor, ends the read transaction.
 */
#include "filesnapshot.h"

#include "tableerror.h"

#include <QFile>
#include <sqlite3.h>

namespace tables {

FileSnapshot::FileSnapshot(const QString& path, int busyTimeoutMs) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        close();
        return;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // A plain BEGIN takes no lock by itself. The count over sqlite_master is the first read, so it
    // takes the shared lock and also shows whether the file is a database at all.
    const int rc = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB) {
        close();  // not an engine file: copied as it lies
        return;
    }
    if (rc != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
        close();
        throw TableError(TableError::Kind::Io, path, QStringLiteral("%1 cannot be read: %2").arg(path, error));
    }
}

FileSnapshot::~FileSnapshot() {
    close();
}

void FileSnapshot::close() {
    if (db_) sqlite3_close_v2(db_);  // ends the read transaction with it
    db_ = nullptr;
}

void FileSnapshot::copyTo(const QString& target) {
    sqlite3* out = nullptr;
    const QByteArray name = QFile::encodeName(target);
    int rc = sqlite3_open_v2(name.constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(out, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* copy = sqlite3_backup_init(out, "main", db_, "main");
        if (!copy) {
            rc = sqlite3_errcode(out);
        } else {
            // A count of -1 copies every page in one step, all of them from the state that the
            // held read transaction sees.
            rc = sqlite3_backup_step(copy, -1);
            const int done = sqlite3_backup_finish(copy);
            // SQLITE_DONE from the step means the copy is complete, and the result of finish then
            // decides. Any other code from the step is kept as the error.
            rc = rc == SQLITE_DONE ? done : rc;
        }
    }
    const QString error = QString::fromUtf8(sqlite3_errstr(rc));
    // The target is closed on every path. sqlite3_close does nothing when out is null.
    sqlite3_close(out);
    if (rc != SQLITE_OK)
        throw TableError(TableError::Kind::Io, target, QStringLiteral("%1 cannot be copied: %2").arg(target, error));
}

}  // namespace tables
