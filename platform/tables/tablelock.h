// Internal to the table layer: the share lock of one open table. Each lock is an open-file-
// description lock on one byte (chosen by the table's name) of the folder's lock file, so it
// conflicts with every other open of the table (in this process too), vanishes with the process,
// and never touches the locks SQLite keeps on the table files themselves.
#pragma once

#include "database.h"

#include <QString>
#include <sys/types.h>

namespace tables {

// Sets (F_RDLCK, F_WRLCK) or clears (F_UNLCK) an open-file-description lock on one byte of a lock
// file without waiting; false when another open holds it in a conflicting mode (errno tells).
bool lockByte(int fd, off_t offset, short type);

class TableLock {
public:
    // Throws Locked when another open holds the table in a conflicting mode.
    TableLock(const QString& folder, const QString& table, ShareMode mode);
    virtual ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    const QString& table() const { return table_; }
    ShareMode mode() const { return mode_; }

    static QString lockFileName();  // "tables.lck"

protected:
    // A lock that takes no byte, standing under another lock of this program that covers it.
    TableLock(const QString& table, ShareMode mode) : table_(table), mode_(mode) {}

private:
    int fd_ = -1;
    QString table_;
    ShareMode mode_;
};

// This program's turn to write in a data folder. Writers of a folder take their write transactions
// one at a time: the others wait here, on a byte of the folder's lock file, instead of retrying the
// table files' own locks, which would each time hold up the commit of the writer that has them.
// The turn belongs to the program: holders in one program share it (counted), and it goes with the
// last of them or with the process. Where the lock file cannot be written (a folder that can only be
// read), there is no turn to take.
class WriteTurn {
public:
    // Waits for the turn up to `timeoutMs`; Busy when another program kept it that long.
    WriteTurn(const QString& folder, int timeoutMs);
    ~WriteTurn();
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

private:
    QString key_;
};

}  // namespace tables
