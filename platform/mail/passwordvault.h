// Keeps the mail account's password out of the table files: a stored value is "enc1:" and the
// base64 of a random nonce followed by the password sealed with libsodium's secretbox, under a
// random 32-byte key in the key file "mail.key" of the data folder. Every workstation that sends
// reads the same key; the first to need one creates it with an exclusive create, so two that start
// together agree on one key. The key file is never readable by others: its owner may read and write
// it, and its group has the read and write rights that the table holding the sealed password
// (`eacc.adt`) gives its group, so that the workstations sharing the folder can still send. A key
// file that others may read (older data) loses those rights at the next save.
#pragma once

#include <QString>

namespace mail {

class PasswordVault {
public:
    explicit PasswordVault(QString folder);

    static const QString kPrefix;   // "enc1:"
    static const QString kKeyFile;  // "mail.key"
    static const QString kTable;    // "eacc.adt", whose group rights the key file follows
    // The longest password that fits a stored value of 200 characters (in UTF-8 bytes).
    static constexpr int kMaxPasswordBytes = 106;

    // The stored form of a password; creates the key file when there is none, and takes the rights of
    // others from one that has them. Empty stays empty. Throws std::runtime_error when the key file
    // cannot be made or read, or the password is too long.
    QString seal(const QString& password) const;

    enum class Status {
        Clear,          // a value without the prefix (older data): used as it is, sealed at the next save
        Opened,         // a sealed value, opened
        KeyMissing,     // a sealed value, but the data folder has no key file (restored without it)
        KeyUnreadable,  // a sealed value, but this account may not read the key file
        Damaged,        // a sealed value that this key does not open
    };
    struct Opening {
        Status status;
        QString password;  // the password for Clear and Opened; empty otherwise
    };
    // Also takes the rights of others from a key file that has them.
    Opening open(const QString& stored) const;

    static bool isSealed(const QString& stored) { return stored.startsWith(kPrefix); }
    QString keyPath() const;

private:
    QString folder_;
};

}  // namespace mail
