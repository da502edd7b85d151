#include "recordlock.h"

#include "tableerror.h"
#include "tablelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <vector>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tables {

namespace {

// The byte of a record: 22 bits from the table's name (any letter case) above 40 bits of the
// record number, which keeps every offset positive and distinct for record numbers below 2^40.
off_t recordOffset(const QString& table, qint64 rowid) {
    quint64 h = 1469598103934665603ULL;
    for (const char c : table.toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return off_t(((h & 0x3FFFFFULL) << 40) | (quint64(rowid) & 0xFFFFFFFFFFULL));
}

// One open lock file per folder for the whole process, and a count per locked record, so that
// the operating system sees one holder per program.
struct Registry {
    QMutex mutex;
    QHash<QString, QString> paths;  // folder as the caller spelled it -> its lock file's path
    QHash<QString, int> files;      // lock file path -> descriptor
    QHash<QString, QHash<off_t, int>> counts;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

QString RecordLock::lockFileName() {
    return QStringLiteral("records.lck");
}

// One key per folder, however the folder was spelled. Resolving the spelling walks the path
// through the file system, so each spelling is resolved once; like the open lock file, the answer
// is kept for the life of the program. A folder that cannot be resolved (not there yet) is tried
// again next time.
static QString lockFilePath(Registry& r, const QString& folder) {
    const auto known = r.paths.constFind(folder);
    if (known != r.paths.cend()) return *known;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir(canonical.isEmpty() ? folder : canonical).filePath(RecordLock::lockFileName());
    if (!canonical.isEmpty()) r.paths.insert(folder, path);
    return path;
}

RecordLock::RecordLock(const QString& folder, const QString& table, qint64 rowid) {
    const off_t offset = recordOffset(table, rowid);
    Registry& r = registry();
    QMutexLocker guard(&r.mutex);
    const QString path = lockFilePath(r, folder);
    int& count = r.counts[path][offset];
    if (count == 0) {
        int fd = r.files.value(path, -1);
        if (fd < 0) {
            fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) {
                const int err = errno;
                r.counts[path].remove(offset);
                if (err == EACCES || err == EROFS || err == EPERM)
                    throw TableError(TableError::Kind::ReadOnly, table,
                                     QStringLiteral("Record %1 of table %2 cannot be edited: the data folder %3 can "
                                                    "only be read here")
                                         .arg(rowid)
                                         .arg(table, folder));
                throw TableError(TableError::Kind::Io, table,
                                 QStringLiteral("Cannot open the record lock file of %1: %2")
                                     .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
            }
            r.files.insert(path, fd);
        }
        if (!lockByte(fd, offset, F_WRLCK)) {
            const int err = errno;
            r.counts[path].remove(offset);
            if (err == EAGAIN || err == EACCES)
                throw TableError(
                    TableError::Kind::RecordLocked, table,
                    QStringLiteral("Record %1 of table %2 is being edited by another user").arg(rowid).arg(table));
            throw TableError(TableError::Kind::Io, table,
                             QStringLiteral("Cannot lock record %1 of table %2: %3")
                                 .arg(rowid)
                                 .arg(table, QString::fromLocal8Bit(std::strerror(err))));
        }
    }
    ++count;
    folder_ = path;
    table_ = table;
    rowid_ = rowid;
}

RecordLock::RecordLock(RecordLock&& other) noexcept
    : folder_(std::move(other.folder_)), table_(std::move(other.table_)), rowid_(other.rowid_) {
    other.rowid_ = 0;
}

RecordLock& RecordLock::operator=(RecordLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        table_ = std::move(other.table_);
        rowid_ = other.rowid_;
        other.rowid_ = 0;
    }
    return *this;
}

void RecordLock::release() noexcept {
    if (rowid_ == 0) return;
    const off_t offset = recordOffset(table_, rowid_);
    rowid_ = 0;
    Registry& r = registry();
    QMutexLocker guard(&r.mutex);
    auto file = r.counts.find(folder_);
    if (file == r.counts.end()) return;
    auto it = file->find(offset);
    if (it == file->end()) return;
    if (--*it > 0) return;
    file->erase(it);
    const int fd = r.files.value(folder_, -1);
    if (fd >= 0) lockByte(fd, offset, F_UNLCK);
}

// One lock of bytes first..last of the lock file (a run of records of one table), when no other
// program holds any of them. The locks of one program are one owner to the operating system:
// ending the run gives back only the bytes no RecordLock of this program counts.
RecordRunLock::RecordRunLock(const QString& folder, const QString& table, qint64 first, qint64 last) {
    if (first <= 0 || last < first) return;
    const off_t from = recordOffset(table, first);
    const off_t to = recordOffset(table, last);
    if (to - from != off_t(last - first)) return;  // numbers beyond the offsets' room: no run
    Registry& r = registry();
    QMutexLocker guard(&r.mutex);
    const QString path = lockFilePath(r, folder);
    int fd = r.files.value(path, -1);
    if (fd < 0) {
        // Not opened by this program yet. When it cannot be opened, the caller's locks of single
        // records say why.
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return;
        r.files.insert(path, fd);
    }
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = from;
    fl.l_len = to - from + 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) return;
    path_ = path;
    start_ = from;
    length_ = to - from + 1;
    held_ = true;
}

RecordRunLock::~RecordRunLock() {
    if (!held_) return;
    Registry& r = registry();
    QMutexLocker guard(&r.mutex);
    const int fd = r.files.value(path_, -1);
    if (fd < 0) return;
    std::vector<off_t> kept;
    for (auto it = r.counts[path_].cbegin(); it != r.counts[path_].cend(); ++it)
        if (it.key() >= start_ && it.key() < start_ + length_) kept.push_back(it.key());
    std::sort(kept.begin(), kept.end());
    kept.push_back(off_t(start_ + length_));
    off_t from = off_t(start_);
    for (const off_t k : kept) {
        if (k > from) {
            struct flock fl;
            std::memset(&fl, 0, sizeof fl);
            fl.l_type = F_UNLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = from;
            fl.l_len = k - from;
            ::fcntl(fd, F_OFD_SETLK, &fl);
        }
        from = k + 1;
    }
}

}  // namespace tables
