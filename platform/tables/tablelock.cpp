#include "tablelock.h"

#include "tableerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tables {

namespace {
// A stable byte for each table name (any letter case), spread over a wide range so that two names
// practically never share one.
off_t lockOffset(const QString& table) {
    quint64 h = 1469598103934665603ULL;
    for (const char c : table.toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return off_t(h & 0x3FFFFFFFFFFULL);
}

// The byte of the write turn: beyond every table's byte.
constexpr off_t kWriteTurnOffset = 0x40000000000LL;

struct HeldTurn {
    int fd = -1;
    int holders = 0;
};
std::mutex& turnsMutex() {
    static std::mutex m;
    return m;
}
std::map<QString, HeldTurn>& heldTurns() {
    static std::map<QString, HeldTurn> turns;
    return turns;
}
}  // namespace

bool lockByte(int fd, off_t offset, short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

QString TableLock::lockFileName() {
    return QStringLiteral("tables.lck");
}

TableLock::TableLock(const QString& folder, const QString& table, ShareMode mode) : table_(table), mode_(mode) {
    const QByteArray path = QDir(folder).filePath(lockFileName()).toLocal8Bit();
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder this program can only read: a table opens shared for reading, with a read lock
        // (which a read-only open of the lock file can take), or without any when the folder holds
        // no lock file, since no program of this layer has ever opened a table there.
        if (mode == ShareMode::Exclusive)
            throw TableError(TableError::Kind::ReadOnly, table,
                             QStringLiteral("Table %1 cannot be opened for exclusive use: the data folder %2 can "
                                            "only be read here")
                                 .arg(table, folder));
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT) return;
    }
    if (fd_ < 0)
        throw TableError(TableError::Kind::Io, table,
                         QStringLiteral("Cannot open the lock file of %1: %2")
                             .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!lockByte(fd_, lockOffset(table), mode == ShareMode::Exclusive ? F_WRLCK : F_RDLCK)) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (err == EAGAIN || err == EACCES)
            throw TableError(
                TableError::Kind::Locked, table,
                mode == ShareMode::Exclusive
                    ? QStringLiteral("Table %1 is in use by another program and cannot be opened exclusively")
                          .arg(table)
                    : QStringLiteral("Table %1 is opened exclusively by another program").arg(table));
        throw TableError(
            TableError::Kind::Io, table,
            QStringLiteral("Cannot lock table %1: %2").arg(table, QString::fromLocal8Bit(std::strerror(err))));
    }
}

TableLock::~TableLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with its open file description
}

namespace {
// The folder by its identity on the disk, so that two spellings of one folder (a link, a trailing
// separator) share the program's turn.
QString folderKey(const QString& folder) {
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return QDir::cleanPath(folder);
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
}  // namespace

WriteTurn::WriteTurn(const QString& folder, int timeoutMs) : key_(folderKey(folder)) {
    {
        std::lock_guard<std::mutex> guard(turnsMutex());
        auto it = heldTurns().find(key_);
        if (it != heldTurns().end()) {
            ++it->second.holders;
            return;
        }
    }
    const QByteArray path = QDir(folder).filePath(TableLock::lockFileName()).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        for (int attempt = 0; !lockByte(fd, kWriteTurnOffset, F_WRLCK); ++attempt) {
            const int err = errno;
            if ((err != EAGAIN && err != EACCES) || QDateTime::currentMSecsSinceEpoch() - since >= timeoutMs) {
                ::close(fd);
                if (err != EAGAIN && err != EACCES)
                    throw TableError(TableError::Kind::Io, {},
                                     QStringLiteral("Cannot lock the data folder %1 for writing: %2")
                                         .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
                throw TableError(TableError::Kind::Busy, {},
                                 QStringLiteral("Another workstation kept the data folder %1 busy; the changes "
                                                "were not saved")
                                     .arg(folder));
            }
            // The holder commits within milliseconds: retry soon, spread so waiters do not retry in step.
            std::this_thread::sleep_for(std::chrono::microseconds(40 + (attempt * 37) % 40));
        }
    }
    std::lock_guard<std::mutex> guard(turnsMutex());
    HeldTurn& held = heldTurns()[key_];
    if (held.holders++ == 0)
        held.fd = fd;
    else if (fd >= 0)
        ::close(fd);  // another thread of this program took the turn meanwhile
}

WriteTurn::~WriteTurn() {
    std::lock_guard<std::mutex> guard(turnsMutex());
    auto it = heldTurns().find(key_);
    if (it == heldTurns().end() || --it->second.holders > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);  // the turn goes with its open file description
    heldTurns().erase(it);
}

}  // namespace tables
