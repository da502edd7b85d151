#include "recordlock.h"

#include "tableerror.h"
#include "tablelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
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

}  // namespace tables
