// Internal to the table layer: the edit lock of one record. A record a program holds in edit is
// locked for edit in every other program; the lock is an open-file-description lock on one byte
// of the folder's record lock file, at an offset made of the table's name and the record number,
// so it vanishes with the process, leaves no file behind that a crash could strand, and never
// touches the locks SQLite keeps on the table files. Within one program the locks are counted:
// several datasets on one table do not lock each other out.
#pragma once

#include <QString>

namespace tables {

class RecordLock {
public:
    RecordLock() = default;
    // Throws RecordLocked when another program holds the record in edit.
    RecordLock(const QString& folder, const QString& table, qint64 rowid);
    ~RecordLock() { release(); }
    RecordLock(RecordLock&& other) noexcept;
    RecordLock& operator=(RecordLock&& other) noexcept;
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    bool held() const { return rowid_ != 0; }
    void release() noexcept;

    static QString lockFileName();  // "records.lck"

private:
    QString folder_;  // the lock file's path
    QString table_;
    qint64 rowid_ = 0;
};

// The edit locks of a run of consecutive records (first to last) taken at once, for a write of
// many records: held only when no other program holds any of them in edit. While held, another
// program cannot take any of them; the locks this program holds itself are left as they were when
// it ends.
class RecordRunLock {
public:
    RecordRunLock(const QString& folder, const QString& table, qint64 first, qint64 last);
    ~RecordRunLock();
    RecordRunLock(const RecordRunLock&) = delete;
    RecordRunLock& operator=(const RecordRunLock&) = delete;

    bool held() const { return held_; }

private:
    QString path_;  // the lock file's path
    qint64 start_ = 0;
    qint64 length_ = 0;
    bool held_ = false;
};

}  // namespace tables
