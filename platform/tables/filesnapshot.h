// One table file held open for reading by the engine: its read lock keeps the contents as they
// stood when it was taken, so that a copy made from it is of that moment while other programs go on
// writing (they wait for the lock only at their commit). Taken in the order writers commit in, a
// set of them is a consistent snapshot of a folder.
#pragma once

#include <QString>

struct sqlite3;

namespace tables {

class FileSnapshot {
public:
    // Holds `path` for reading, waiting up to `busyTimeoutMs` for a writer's commit. A file that is
    // no table is not held (isTable() false). Throws TableError (Io) when a table cannot be read.
    FileSnapshot(const QString& path, int busyTimeoutMs);
    ~FileSnapshot();
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    bool isTable() const { return db_ != nullptr; }
    // Writes the held contents into a new file `target` through the engine's backup. Throws
    // TableError (Io) when it cannot.
    void copyTo(const QString& target);

private:
    void close();
    sqlite3* db_ = nullptr;
};

}  // namespace tables
