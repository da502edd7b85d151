#include "platform/mail/passwordvault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mail {

const QString PasswordVault::kPrefix = QStringLiteral("enc1:");
const QString PasswordVault::kKeyFile = QStringLiteral("mail.key");
const QString PasswordVault::kTable = QStringLiteral("eacc.adt");

namespace {

void initSodium() {
    if (sodium_init() < 0) throw std::runtime_error("The encryption library could not start.");
}

bool readKey(const QString& path, unsigned char* key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.read(crypto_secretbox_KEYBYTES + 1);
    if (bytes.size() != crypto_secretbox_KEYBYTES) return false;
    std::memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
    return true;
}

// The table beside the key, found whatever the letter case another program gave its name.
bool tableStatus(const QString& folder, struct stat* st) {
    const QDir dir(folder);
    QString path = dir.filePath(PasswordVault::kTable);
    if (!QFileInfo::exists(path)) {
        for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden))
            if (n.compare(PasswordVault::kTable, Qt::CaseInsensitive) == 0) path = dir.filePath(n);
    }
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

// A new key file, created for its owner alone and given the table's group and that group's read
// and write rights before any byte of the key is in it. Where the group cannot be the table's (the
// user is not in it), the file keeps no group rights. Returns the open descriptor, or -1 with errno.
// Nobody but the owner can open it in between, and it gets its final name only once it is whole.
int createKeyFile(const QByteArray& path, const QString& folder) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return -1;
    mode_t rights = S_IRUSR | S_IWUSR;
    struct stat table {};
    if (tableStatus(folder, &table)) {
        struct stat key {};
        if (::fstat(fd, &key) == 0 && key.st_gid != table.st_gid) {
            // Not in that group: the group stays the user's own and gets nothing.
            if (::fchown(fd, uid_t(-1), table.st_gid) != 0 || ::fstat(fd, &key) != 0) key.st_gid = gid_t(-1);
        }
        if (key.st_gid == table.st_gid) rights |= table.st_mode & (S_IRGRP | S_IWGRP);
    }
    // Only group rights are added here; a share that fixes the rights of every file ignores it.
    ::fchmod(fd, rights);
    return fd;
}

// An existing key file that others may read loses those rights. Only its owner can change them;
// for anyone else the key stays as it is and the save goes on.
void withdrawOthersRights(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & S_IRWXO) != 0)
        ::chmod(name.constData(), st.st_mode & 07777 & ~S_IRWXO);
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return ::fsync(fd) == 0;
}

// The key is written whole to a file of its own name first and then linked to the key file's name,
// which fails when the name exists: a reader never sees half a key, and of two workstations that
// create one at once the second takes the first's key. Where the file system has no hard links
// the key file is created exclusively instead. Both are created with their final rights.
void createKey(const QString& path, const QString& folder) {
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const QString temporary =
        path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QByteArray tmp = QFile::encodeName(temporary);
    const QByteArray final = QFile::encodeName(path);
    const int fd = createKeyFile(tmp, folder);
    if (fd < 0) {
        sodium_memzero(key, sizeof key);
        throw std::runtime_error(QStringLiteral("The key file %1 could not be created: %2")
                                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    }
    const bool written = writeAll(fd, key, sizeof key);
    ::close(fd);
    if (written && ::link(tmp.constData(), final.constData()) != 0 && errno != EEXIST) {
        // No hard links here: an exclusive create of the name itself.
        const int direct = createKeyFile(final, folder);
        if (direct >= 0) {
            if (!writeAll(direct, key, sizeof key)) {
                ::close(direct);
                ::unlink(final.constData());
            } else {
                ::close(direct);
            }
        }
    }
    ::unlink(tmp.constData());
    sodium_memzero(key, sizeof key);
}

}  // namespace

PasswordVault::PasswordVault(QString folder) : folder_(std::move(folder)) {}

QString PasswordVault::keyPath() const {
    return QDir(folder_).filePath(kKeyFile);
}

QString PasswordVault::seal(const QString& password) const {
    if (password.isEmpty()) return {};
    initSodium();
    const QByteArray clear = password.toUtf8();
    if (clear.size() > kMaxPasswordBytes) throw std::runtime_error("The e-mail password is too long.");
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!readKey(keyPath(), key)) {
        if (!QFile::exists(keyPath())) createKey(keyPath(), folder_);
        if (!readKey(keyPath(), key))
            throw std::runtime_error(QStringLiteral("The key file %1 could not be read.")
                                         .arg(QDir::toNativeSeparators(keyPath()))
                                         .toStdString());
    }
    withdrawOthersRights(keyPath());
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.constData()),
                          size_t(clear.size()), out, key);
    sodium_memzero(key, sizeof key);
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

PasswordVault::Opening PasswordVault::open(const QString& stored) const {
    if (!isSealed(stored)) return {Status::Clear, stored};
    initSodium();
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return {Status::Damaged, {}};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!readKey(keyPath(), key)) {
        QFile file(keyPath());
        if (file.exists() && !file.open(QIODevice::ReadOnly)) return {Status::KeyUnreadable, {}};
        return {Status::KeyMissing, {}};
    }
    withdrawOthersRights(keyPath());
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray clear(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int rc =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), in + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size() - crypto_secretbox_NONCEBYTES), in, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return {Status::Damaged, {}};
    return {Status::Opened, QString::fromUtf8(clear)};
}

}  // namespace mail
