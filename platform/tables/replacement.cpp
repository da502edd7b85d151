#include "replacement.h"

#include "tablelock.h"
#include "writeback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tables {

namespace {

constexpr QLatin1String kListName("list");
constexpr QLatin1String kKeptName("kept");
constexpr QLatin1String kOwnerName("owner.lck");

std::function<void(const QString&)>& hook() {
    static std::function<void(const QString&)> h;
    return h;
}

void step(const QString& name) {
    if (hook()) hook()(name);
}

[[noreturn]] void failIo(const QString& table, const QString& what) {
    throw TableError(TableError::Kind::Io, table, what);
}

// One table of the set: its path relative to the data folder, the folder that holds it and its name.
struct Member {
    QString relative;  // as given, "/" between folders
    QString dir;       // full path of its folder
    QString table;     // its name, without ".adt"
    QString target;    // its file in the data folder (an existing one of another letter case is found)
    bool existed = false;
};

// The file of a table in a folder: an existing one of any letter case, else the lower-case name.
QString tableFileIn(const QString& dir, const QString& table) {
    const QString wanted = table + QStringLiteral(".adt");
    const QDir d(dir);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return d.filePath(f);
    return d.filePath(wanted.toLower());
}

Member memberOf(const QString& folder, const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& p : parts.mid(0, parts.size() - 1))
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QLatin1Char('\\')))
            throw TableError(TableError::Kind::InvalidArgument, relative,
                             QStringLiteral("%1 is not a table file inside the data folder").arg(relative));
    const QString file = parts.last();
    if (!file.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive))
        throw TableError(TableError::Kind::InvalidArgument, relative,
                         QStringLiteral("%1 is not a table file").arg(relative));
    Member m;
    m.relative = relative;
    m.table = file.chopped(4);
    requireTableName(m.table);
    m.dir = QDir(folder).filePath(parts.mid(0, parts.size() - 1).join(QLatin1Char('/')));
    if (parts.size() == 1) m.dir = folder;
    m.target = tableFileIn(m.dir, m.table);
    m.existed = QFileInfo::exists(m.target);
    return m;
}

void syncPath(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The owner lock of a journal: held by the program that made it for as long as it works, so that a
// journal whose lock can be taken belongs to nobody.
class OwnerLock {
public:
    explicit OwnerLock(const QString& journal) {
        fd_ = ::open(QFile::encodeName(QDir(journal).filePath(kOwnerName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0600);
        held_ = fd_ >= 0 && lockByte(fd_, 0, F_WRLCK);
    }
    ~OwnerLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A table new to the folder takes the owner, group and rights of the system table, so that every
// workstation that writes the folder can write it.
void giveOwnerOfSystemTable(const QString& folder, const QString& file) {
    struct stat sys;
    if (::stat(QFile::encodeName(tableFileIn(folder, QStringLiteral("sys"))).constData(), &sys) != 0) return;
    const QByteArray path = QFile::encodeName(file);
    if (::geteuid() == 0 && ::chown(path.constData(), sys.st_uid, sys.st_gid) != 0)
        failIo(QFileInfo(file).fileName(), QStringLiteral("%1 cannot be given the owner of the system table: %2")
                                               .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    if (::chmod(path.constData(), sys.st_mode & 07777) != 0)
        failIo(QFileInfo(file).fileName(), QStringLiteral("%1 cannot be given the rights of the system table: %2")
                                               .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
}

// Puts a table new to the folder in place: copied beside its place under the name of a creation
// (which an open of the folder clears away when its program is gone) and renamed into place.
void placeNewTable(const QString& folder, const Member& m, const QString& source) {
    const QString part =
        QDir(m.dir).filePath(m.table.toLower() + QStringLiteral(".adt.new-") + QString::number(::getpid()));
    QFile::remove(part);
    if (!QFile::copy(source, part))
        failIo(m.table, QStringLiteral("Table %1 cannot be written into %2").arg(m.table, m.dir));
    try {
        QFile(part).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::WriteGroup | QFileDevice::ReadOther);
        giveOwnerOfSystemTable(folder, part);
        syncPath(part);
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(m.target).constData()) != 0)
            failIo(m.table, QStringLiteral("Table %1 cannot be put in place: %2")
                                .arg(m.table, QString::fromLocal8Bit(std::strerror(errno))));
        syncPath(m.dir);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

QString keptFile(const QString& journal, const QString& relative) {
    return QDir(journal).filePath(kKeptName + QLatin1Char('/') + relative.toLower());
}

// Writes back what the journal kept: existing tables get their kept contents, new ones go.
void writeBackKept(const QString& journal, const std::vector<Member>& members, int busyTimeoutMs) {
    for (const Member& m : members) {
        if (m.existed)
            writeFileInto(keptFile(journal, m.relative), m.target, m.table, busyTimeoutMs);
        else if (QFileInfo::exists(m.target) && !QFile::remove(m.target))
            failIo(m.table, QStringLiteral("Table %1, new to the folder, cannot be removed again").arg(m.table));
    }
}

void writeList(const QString& journal, const std::vector<Member>& members) {
    QSaveFile list(QDir(journal).filePath(kListName));
    if (!list.open(QIODevice::WriteOnly)) failIo({}, QStringLiteral("The replacement journal cannot be written"));
    for (const Member& m : members) list.write(m.relative.toUtf8() + '\t' + (m.existed ? '1' : '0') + '\n');
    if (!list.commit()) failIo({}, QStringLiteral("The replacement journal cannot be written"));
    syncPath(journal);
}

std::vector<Member> readList(const QString& folder, const QString& journal) {
    QFile list(QDir(journal).filePath(kListName));
    if (!list.open(QIODevice::ReadOnly)) failIo({}, QStringLiteral("The replacement journal cannot be read"));
    std::vector<Member> members;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2) failIo({}, QStringLiteral("The replacement journal is damaged"));
        Member m = memberOf(folder, QString::fromUtf8(fields[0]));
        m.existed = fields[1] == "1";
        members.push_back(m);
    }
    return members;
}

std::vector<std::unique_ptr<TableLock>> lockAll(const std::vector<Member>& members) {
    std::vector<std::unique_ptr<TableLock>> locks;
    for (const Member& m : members) locks.push_back(std::make_unique<TableLock>(m.dir, m.table, ShareMode::Exclusive));
    return locks;
}

void removeStaleFilesOf(const Member& m) {
    const QDir d(m.dir);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden)) {
        const QString lower = f.toLower();
        const QString base = m.table.toLower();
        if (lower == base + QStringLiteral(".adm") || lower == base + QStringLiteral(".adi") ||
            lower == base + QStringLiteral(".adt-journal"))
            QFile::remove(d.filePath(f));
    }
    for (const QString& w : d.entryList({m.table + QLatin1String(kWorkMark) + QLatin1Char('*')},
                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(d.filePath(w)).removeRecursively();
}

}  // namespace

void setReplacementHook(std::function<void(const QString& step)> h) {
    hook() = std::move(h);
}

void replaceTables(const QString& folder, const QString& staging, const QStringList& files, int busyTimeoutMs) {
    recoverReplacements(folder);
    std::vector<Member> members;
    for (const QString& f : files) {
        Member m = memberOf(folder, f);
        if (std::none_of(members.begin(), members.end(),
                         [&](const Member& o) { return o.relative.compare(m.relative, Qt::CaseInsensitive) == 0; }))
            members.push_back(m);
    }
    if (members.empty()) return;
    // Every program takes tables in the same order, so two never wait for each other in a circle.
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.relative.toLower() < b.relative.toLower(); });
    for (const Member& m : members)
        if (!QFileInfo::exists(QDir(staging).filePath(m.relative)))
            failIo(m.table, QStringLiteral("%1 is missing from the files to write").arg(m.relative));

    // Folders of the set that the data folder lacks are made first, and go again on a failure.
    QStringList madeFolders;
    for (const Member& m : members) {
        if (QFileInfo::exists(m.dir)) continue;
        if (!QDir().mkpath(m.dir)) failIo(m.table, QStringLiteral("The folder %1 cannot be made").arg(m.dir));
        madeFolders.prepend(m.dir);
        // It takes the data folder's owner, group and rights, as its work folders do.
        struct stat data;
        const QByteArray made = QFile::encodeName(m.dir);
        if (::stat(QFile::encodeName(folder).constData(), &data) == 0) {
            if (::geteuid() == 0 && ::chown(made.constData(), data.st_uid, data.st_gid) != 0) {
                // It stays the administrator's; its tables still take the system table's owner.
            }
            ::chmod(made.constData(), data.st_mode & 07777);
        }
    }
    auto removeMadeFolders = [&madeFolders] {
        for (const QString& d : std::as_const(madeFolders)) {
            QFile::remove(QDir(d).filePath(TableLock::lockFileName()));
            QDir().rmdir(d);  // only while empty
        }
    };
    std::vector<std::unique_ptr<TableLock>> locks;
    try {
        step(QStringLiteral("lock"));
        locks = lockAll(members);
    } catch (...) {
        removeMadeFolders();
        throw;
    }

    const QString journal = QDir(folder).filePath(QLatin1String(kReplaceMark) + QString::number(::getpid()));
    QDir(journal).removeRecursively();
    if (!QDir().mkpath(QDir(journal).filePath(kKeptName)))
        failIo({}, QStringLiteral("The data folder %1 cannot be written").arg(folder));
    OwnerLock owner(journal);
    bool listed = false;
    try {
        for (const Member& m : members) {
            if (!m.existed) continue;
            step(QStringLiteral("keep ") + m.relative);
            const QString kept = keptFile(journal, m.relative);
            QDir().mkpath(QFileInfo(kept).path());
            copyTableFile(m.target, m.table, kept, busyTimeoutMs);
        }
        step(QStringLiteral("journal"));
        writeList(journal, members);
        listed = true;
        for (const Member& m : members) {
            step(QStringLiteral("write ") + m.relative);
            const QString source = QDir(staging).filePath(m.relative);
            if (m.existed)
                writeFileInto(source, m.target, m.table, busyTimeoutMs);
            else
                placeNewTable(folder, m, source);
        }
        step(QStringLiteral("commit"));
        if (!QFile::remove(QDir(journal).filePath(kListName)))
            failIo({}, QStringLiteral("The replacement journal cannot be closed"));
        syncPath(journal);
    } catch (...) {
        bool back = true;
        if (listed) {
            try {
                writeBackKept(journal, members, busyTimeoutMs);
                QFile::remove(QDir(journal).filePath(kListName));
            } catch (const TableError&) {
                // The journal stays: the next open of the folder writes the kept contents back.
                back = false;
            }
        }
        if (back) QDir(journal).removeRecursively();
        locks.clear();
        if (back) removeMadeFolders();
        throw;
    }
    for (const Member& m : members) removeStaleFilesOf(m);
    QDir(journal).removeRecursively();
}

void recoverReplacements(const QString& folder) noexcept {
    try {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QLatin1String(kReplaceMark) + QLatin1Char('*')},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString journal = dir.filePath(name);
            const OwnerLock owner(journal);
            if (!owner.held()) continue;  // its program still works, or it cannot be judged now
            try {
                if (QFileInfo::exists(QDir(journal).filePath(kListName))) {
                    const std::vector<Member> members = readList(folder, journal);
                    const auto locks = lockAll(members);
                    writeBackKept(journal, members, kBusyTimeoutMs);
                    QFile::remove(QDir(journal).filePath(kListName));
                    syncPath(journal);
                }
                QDir(journal).removeRecursively();
            } catch (const TableError&) {
                // A table in use or a file that cannot be written now: left for a later open.
            }
        }
    } catch (const std::exception&) {
        // Never a reason not to open the folder; the journal stays for a later open.
    }
}

}  // namespace tables
