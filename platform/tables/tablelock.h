// Internal to the table layer: the share lock of one open table. Each lock is an open-file-
// description lock on one byte (chosen by the table's name) of the folder's lock file, so it
// conflicts with every other open of the table (in this process too), vanishes with the process,
// and never touches the locks SQLite keeps on the table files themselves.
#pragma once

#include "database.h"

#include <QString>

namespace tables {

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

private:
    int fd_ = -1;
    QString table_;
    ShareMode mode_;
};

}  // namespace tables
