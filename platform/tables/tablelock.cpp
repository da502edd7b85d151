#include "tablelock.h"

#include "connection.h"
#include "tableerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <system_error>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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

// The bytes of the write turn, beyond every table's byte: the turn itself, the door through which
// writers take their places in line one at a time, and the places (a writer holds the place its
// number falls on while it waits and while it writes). The number of the next place is kept in
// the file's first bytes.
constexpr off_t kWriteTurnOffset = 0x40000000000LL;
constexpr off_t kLineDoorOffset = kWriteTurnOffset + 1;
constexpr off_t kLinePlacesOffset = kWriteTurnOffset + 0x100;
constexpr quint64 kLinePlaces = 4096;
constexpr off_t kLineNumberAt = 0;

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

// A lock of `type` on one byte of the lock file.
static struct flock byteLock(off_t offset, short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return fl;
}

bool lockByte(int fd, off_t offset, short type) {
    struct flock fl = byteLock(offset, type);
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

namespace {

using Clock = std::chrono::steady_clock;

// Whether another open holds a lock on a byte of the lock file that conflicts with a write lock.
bool byteHeld(int fd, off_t offset) {
    struct flock fl = byteLock(offset, F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;  // not known: as if held, the wait finds out
    return fl.l_type != F_UNLCK;
}

// The signal that ends a wait for a byte at its deadline (handled, and doing nothing but interrupt
// the wait), or 0 when this program has given that signal to something else.
int deadlineSignal() {
    static const int sig = [] {
        const int candidate = SIGRTMIN + 5;
        struct sigaction old;
        if (candidate > SIGRTMAX || ::sigaction(candidate, nullptr, &old) != 0) return 0;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return 0;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no restart: the wait returns EINTR
        return ::sigaction(candidate, &sa, nullptr) == 0 ? candidate : 0;
    }();
    return sig;
}

enum class Blocked { Granted, Deadline, NotHere };

// Sleeps in the kernel for a lock of one byte through `fd`, this thread woken by the lock itself;
// a timer signal to this thread ends the wait at the deadline. NotHere when this thread cannot
// be woken so (the signal taken or blocked, no timer).
Blocked blockOn(int fd, off_t offset, short type, Clock::time_point deadline) {
    const int sig = deadlineSignal();
    sigset_t mask;
    if (sig == 0 || ::pthread_sigmask(SIG_BLOCK, nullptr, &mask) != 0 || sigismember(&mask, sig))
        return Blocked::NotHere;
    struct sigevent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = sig;
    ev._sigev_un._tid = ::gettid();
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &ev, &timer) != 0) return Blocked::NotHere;
    // The steady clock is the monotonic clock.
    const long long ns = std::max<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count(), 1);
    struct itimerspec at;
    std::memset(&at, 0, sizeof at);
    at.it_value.tv_sec = time_t(ns / 1000000000);
    at.it_value.tv_nsec = long(ns % 1000000000);
    if (::timer_settime(timer, TIMER_ABSTIME, &at, nullptr) != 0) {
        ::timer_delete(timer);
        return Blocked::NotHere;
    }
    struct flock fl = byteLock(offset, type);
    int rc, err;
    do {
        rc = ::fcntl(fd, F_OFD_SETLKW, &fl);
        err = errno;
    } while (rc != 0 && err == EINTR && Clock::now() < deadline);  // another signal: sleep on
    // Deleted before anything else runs on this thread: a signal the timer sent meanwhile is taken
    // on the way back from this call and interrupts nothing else.
    ::timer_delete(timer);
    if (rc == 0) return Blocked::Granted;
    if (err == EINTR) return Blocked::Deadline;
    errno = err;
    return Blocked::NotHere;
}

// Sleeps in the kernel until no other open holds a write lock on a byte of the lock file at `path`,
// or until the deadline; false at the deadline. Where this thread cannot be woken at the deadline,
// the blocking request runs on a thread of its own with its own open of the file, so that a wait
// given up at the deadline leaves nothing behind: that thread ends when the byte comes free (or
// with the process), holding nothing meanwhile.
bool waitUntilFree(const QByteArray& path, int fd, off_t offset, Clock::time_point deadline) {
    if (!byteHeld(fd, offset)) return true;
    switch (blockOn(fd, offset, F_RDLCK, deadline)) {
        case Blocked::Granted:
            lockByte(fd, offset, F_UNLCK);
            return true;
        case Blocked::Deadline:
            return false;
        case Blocked::NotHere:
            break;
    }
    struct Wait {
        std::mutex mutex;
        std::condition_variable freed;
        bool done = false;
        bool failed = false;
    };
    auto wait = std::make_shared<Wait>();
    try {
        std::thread([wait, path, offset] {
            bool ok = false;
            const int own = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (own >= 0) {
                struct flock fl = byteLock(offset, F_RDLCK);
                int rc;
                while ((rc = ::fcntl(own, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) {}
                ok = rc == 0;
                ::close(own);  // gives the read lock back at once
            }
            std::lock_guard<std::mutex> guard(wait->mutex);
            wait->done = true;
            wait->failed = !ok;
            wait->freed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Clock::now() < deadline;
    }
    std::unique_lock<std::mutex> guard(wait->mutex);
    if (!wait->freed.wait_until(guard, deadline, [&] { return wait->done; })) return false;
    // A file that could not be locked here is looked at again shortly.
    if (wait->failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Takes a write lock on a byte of the lock file through `fd`, sleeping until it comes free or
// until the deadline; false at the deadline, and errno set on any other failure.
bool takeByte(const QByteArray& path, int fd, off_t offset, Clock::time_point deadline, bool* timedOut) {
    *timedOut = false;
    for (;;) {
        if (lockByte(fd, offset, F_WRLCK)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        const Blocked b = blockOn(fd, offset, F_WRLCK, deadline);
        if (b == Blocked::Granted) return true;
        if (b == Blocked::Deadline || !waitUntilFree(path, fd, offset, deadline) || Clock::now() >= deadline) {
            *timedOut = true;
            return false;
        }
    }
}

// The number of the next place in the line, kept in the first bytes of the lock file (any value
// will do: a file that holds none starts the count at 0).
quint64 takeNumber(int fd, bool* ok) {
    unsigned char bytes[8] = {};
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, kLineNumberAt);
    quint64 number = 0;
    if (got == ssize_t(sizeof bytes))
        for (int i = 7; i >= 0; --i) number = number << 8 | bytes[i];
    quint64 next = number + 1;
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(next & 0xFF);
        next >>= 8;
    }
    *ok = ::pwrite(fd, bytes, sizeof bytes, kLineNumberAt) == ssize_t(sizeof bytes);
    return number;
}

}  // namespace

// Writers get their turn in the order they asked for it. Each takes a place in line (the next
// number, under the door byte) and holds that place's byte until its turn is over; it then sleeps
// in the kernel until the byte of the place before it comes free, and takes the turn byte. A
// program that ends, however it ends, frees its place and its turn with its open file description.
// One that ended while waiting lets the next in line on to the turn byte, which it takes as soon
// as the writer still holding the turn gives it back, so the turn is never held twice. Waits only
// ever go to the place before, so they cannot close a circle unless the line is longer than its
// places.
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
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        auto fail = [&](bool timedOut, int err) {
            ::close(fd);  // leaves the line
            if (!timedOut)
                throw TableError(TableError::Kind::Io, {},
                                 QStringLiteral("Cannot lock the data folder %1 for writing: %2")
                                     .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
            throw TableError(TableError::Kind::Busy, {},
                             QStringLiteral("Another workstation kept the data folder %1 busy; the changes "
                                            "were not saved")
                                 .arg(folder));
        };
        bool timedOut = false;
        if (!takeByte(path, fd, kLineDoorOffset, deadline, &timedOut)) fail(timedOut, errno);
        bool numbered = false;
        const quint64 number = takeNumber(fd, &numbered);
        const off_t place = kLinePlacesOffset + off_t(number % kLinePlaces);
        const off_t before = kLinePlacesOffset + off_t((number + kLinePlaces - 1) % kLinePlaces);
        // A place still held by the writer a whole line ahead (or, after a count the file lost,
        // by a writer with the same number) is waited for at the door, so nobody takes it twice.
        if (numbered && !takeByte(path, fd, place, deadline, &timedOut)) fail(timedOut, errno);
        lockByte(fd, kLineDoorOffset, F_UNLCK);
        // While this program waits, its paused query cursors must not hold up the writer whose
        // turn it is.
        if ((numbered && byteHeld(fd, before)) || byteHeld(fd, kWriteTurnOffset)) releaseQueryReadLocks();
        if (numbered && !waitUntilFree(path, fd, before, deadline)) fail(true, 0);
        if (!takeByte(path, fd, kWriteTurnOffset, deadline, &timedOut)) fail(timedOut, errno);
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
    if (it->second.fd >= 0) {
        // The turn first, so that the next in line finds it free when its wait for this place ends.
        lockByte(it->second.fd, kWriteTurnOffset, F_UNLCK);
        ::close(it->second.fd);  // the place in line goes with its open file description
    }
    heldTurns().erase(it);
}

}  // namespace tables
