// The mail password sealed under the data folder's key: round trip, what a table sees, a folder
// without its key, older clear values, several workstations creating the key at once, and the
// rights of the key file, with other accounts trying to open the password.
#include "platform/mail/passwordvault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using mail::PasswordVault;
using Status = PasswordVault::Status;

// Exercises mail::PasswordVault against fresh temporary data folders: round trips of seal and
// open, the status open reports for clear, empty, tampered, short and foreign stored values, a key
// created at once by six separate vault_probe processes, and the rights and group the key file
// takes from the folder's table. The helpers statusOf, rightsOf and makeTable read file modes and
// create a table file with exact rights, whatever the umask. Each test owns its own QTemporaryDir,
// so no key carries over between tests. The test that runs the probe as other accounts goes
// through setpriv and is skipped without root.
TEST(PasswordVault, SealsAndOpens) {
    QTemporaryDir folder;
    PasswordVault vault(folder.path());
    for (const QString& password :
         {QStringLiteral("Shipping-Desk-42"), QStringLiteral("pässwörd ñ 😀"), QString(100, QLatin1Char('x'))}) {
        const QString sealed = vault.seal(password);
        EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc1:")));
        EXPECT_FALSE(sealed.contains(password));
        // The 100-character password is among the inputs, so its sealed form must also stay within
        // 200 characters.
        EXPECT_LE(sealed.size(), 200) << password.size();
        const auto opened = vault.open(sealed);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_EQ(opened.password, password);
        // A fresh nonce each time.
        EXPECT_NE(vault.seal(password), sealed);
    }
    // The key file exists only once a seal has created it, and it holds 32 bytes.
    EXPECT_TRUE(QFileInfo(vault.keyPath()).isFile());
    EXPECT_EQ(QFileInfo(vault.keyPath()).size(), 32);
    // An empty password seals to an empty string, which open then reports as Clear (see the rows
    // below).
    EXPECT_EQ(vault.seal(QString()), QString());
}

TEST(PasswordVault, WhatOpeningFinds) {
    QTemporaryDir folder;
    PasswordVault vault(folder.path());
    const QString sealed = vault.seal(QStringLiteral("secret-1"));
    QString tampered = sealed;
    // Changes one character near the end: an 'A' becomes 'B' and anything else becomes 'A', so the
    // result always differs from the original.
    tampered[tampered.size() - 3] =
        tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct Row {
        QString stored;
        Status status;
        QString password;
    };
    // A value without the "enc1:" prefix comes back unchanged as Clear, an empty one included;
    // "enc1:abc" carries the prefix but too little data, so it is Damaged.
    for (const Row& row : {Row{QStringLiteral("legacy-clear"), Status::Clear, QStringLiteral("legacy-clear")},
                           Row{QString(), Status::Clear, QString()}, Row{tampered, Status::Damaged, QString()},
                           Row{QStringLiteral("enc1:abc"), Status::Damaged, QString()}}) {
        const auto opened = vault.open(row.stored);
        EXPECT_EQ(opened.status, row.status) << row.stored.toStdString();
        EXPECT_EQ(opened.password, row.password);
    }
    // A folder restored without its key file.
    ASSERT_TRUE(QFile::remove(vault.keyPath()));
    // With the key file gone, open reports KeyMissing rather than Damaged.
    EXPECT_EQ(vault.open(sealed).status, Status::KeyMissing);
    // Another folder's key does not open it.
    QTemporaryDir other;
    // This seal only makes the other folder create a key of its own; a value sealed under the
    // first key then reads as Damaged there.
    PasswordVault(other.path()).seal(QStringLiteral("x"));
    EXPECT_EQ(PasswordVault(other.path()).open(sealed).status, Status::Damaged);
}

TEST(PasswordVault, TooLongIsRefused) {
    QTemporaryDir folder;
    // seal refuses the input by throwing std::runtime_error instead of returning a value.
    EXPECT_THROW(PasswordVault(folder.path()).seal(QString(PasswordVault::kMaxPasswordBytes + 1, QLatin1Char('y'))),
                 std::runtime_error);
}

TEST(PasswordVault, WorkstationsStartingTogetherAgreeOnOneKey) {
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> probes;
    // All six probes are started before any is awaited, so they race to create the key in the same
    // empty folder.
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VAULT_PROBE), {folder.path(), QStringLiteral("pw-%1").arg(i)});
        probes.push_back(std::move(p));
    }
    PasswordVault vault(folder.path());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(probes[i]->waitForFinished(30000));
        ASSERT_EQ(probes[i]->exitCode(), 0) << probes[i]->readAllStandardError().constData();
        // trimmed() drops the newline the probe prints after the sealed form.
        const QString sealed = QString::fromLatin1(probes[i]->readAllStandardOutput()).trimmed();
        const auto opened = vault.open(sealed);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_EQ(opened.password, QStringLiteral("pw-%1").arg(i));
    }
    // Only the key file is left: no temporary file of a creator.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{PasswordVault::kKeyFile});
}

struct stat statusOf(const QString& path) {
    struct stat st {};
    // The EXPECT records a failed stat but does not stop the test; the caller then gets a zeroed
    // struct.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

mode_t rightsOf(const QString& path) {
    // Keeps the permission bits, setuid, setgid and sticky included, and drops the file type bits.
    return statusOf(path).st_mode & 07777;
}

void makeTable(const QString& path, mode_t rights) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("table");
    f.close();
    // chmod after writing sets the exact rights, so the umask in force has no effect on the table.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), rights), 0);
}

TEST(PasswordVault, TheKeyFileHasTheTablesGroupRightsAndNoneForOthers) {
    struct Row {
        const char* table;  // nullptr: the folder has no such table yet
        mode_t tableRights;
        mode_t umask;
        mode_t keyRights;
    };
    // The key takes the table's group bits and never any bits for others: 0664 gives 0660, 0644
    // gives 0640, 0600 gives 0600. With umask 0 a 0666 table still gives 0660, and umask 077 still
    // leaves 0660. An upper-case table name is found as well, and with no table the key is 0600.
    for (const Row& row :
         {Row{"eacc.adt", 0664, 022, 0660}, Row{"eacc.adt", 0644, 022, 0640}, Row{"eacc.adt", 0600, 022, 0600},
          Row{"eacc.adt", 0666, 0, 0660}, Row{"eacc.adt", 0664, 077, 0660}, Row{"EACC.ADT", 0660, 022, 0660},
          Row{nullptr, 0, 0, 0600}}) {
        QTemporaryDir folder;
        const QString table = row.table ? folder.filePath(QString::fromLatin1(row.table)) : QString();
        if (row.table) makeTable(table, row.tableRights);
        PasswordVault vault(folder.path());
        // The umask is changed only around the first seal, because that seal creates the key file;
        // it is restored right after.
        const mode_t before = ::umask(row.umask);
        const QString sealed = vault.seal(QStringLiteral("Shipping-Desk-42"));
        ::umask(before);
        const std::string what = QStringLiteral("%1 %2 umask %3")
                                     .arg(QString::fromLatin1(row.table ? row.table : "no table"))
                                     .arg(row.tableRights, 4, 8, QLatin1Char('0'))
                                     .arg(row.umask, 3, 8, QLatin1Char('0'))
                                     .toStdString();
        EXPECT_EQ(rightsOf(vault.keyPath()), row.keyRights) << what;
        if (row.table) {
            // The key file also takes the table's group.
            EXPECT_EQ(statusOf(vault.keyPath()).st_gid, statusOf(table).st_gid) << what;
        }
        EXPECT_EQ(vault.open(sealed).status, Status::Opened) << what;
    }
}

TEST(PasswordVault, AKeyFileOthersMayReadLosesThoseRightsAtTheNextUse) {
    struct Row {
        mode_t before;
        mode_t after;
        bool bySeal;  // a save; otherwise a send that opens the password
    };
    // Each row widens the key's rights after it was made; the next seal, or an open in the last
    // row, strips the rights for others: 0644 gives 0640, 0666 gives 0660, 0604 gives 0600, and
    // 0640 stays as it is.
    for (const Row& row : {Row{0644, 0640, true}, Row{0666, 0660, true}, Row{0604, 0600, true}, Row{0640, 0640, true},
                           Row{0644, 0640, false}}) {
        QTemporaryDir folder;
        makeTable(folder.filePath(PasswordVault::kTable), 0664);
        PasswordVault vault(folder.path());
        const QString sealed = vault.seal(QStringLiteral("Shipping-Desk-42"));
        ASSERT_EQ(::chmod(QFile::encodeName(vault.keyPath()).constData(), row.before), 0);
        if (row.bySeal)
            vault.seal(QStringLiteral("New-Desk-Pass-1"));
        else
            EXPECT_EQ(vault.open(sealed).status, Status::Opened);
        EXPECT_EQ(rightsOf(vault.keyPath()), row.after) << std::oct << row.before;
        // The same key: what was sealed before still opens.
        EXPECT_EQ(vault.open(sealed).password, QStringLiteral("Shipping-Desk-42"));
    }
}

// Another account of this machine, run through setpriv, tries to open the password: one in the
// table's group can, one outside it cannot.
TEST(PasswordVault, OnlyTheTablesGroupOpensThePasswordFromAnotherAccount) {
    if (::geteuid() != 0) GTEST_SKIP() << "running a probe as other accounts needs root";
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/setpriv"))) << "util-linux is not installed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The probe and the folder where other accounts reach them (the build may lie in a private home).
    const QString probe = work.filePath(QStringLiteral("vault_probe"));
    // The copy and its folders are set to 0755 so the other account can reach and run them.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VAULT_PROBE), probe));
    const QString folder = work.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {work.path(), folder, probe})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    const gid_t shipping = 4242;  // a group of the office's workstation accounts
    const QString table = QDir(folder).filePath(PasswordVault::kTable);
    makeTable(table, 0664);
    // uid_t(-1) leaves the owner as it is and changes only the group.
    ASSERT_EQ(::chown(QFile::encodeName(table).constData(), uid_t(-1), shipping), 0);

    const QString sealed = PasswordVault(folder).seal(QStringLiteral("Shipping-Desk-42"));
    // The key file follows the table: mode 0660 and the table's group.
    EXPECT_EQ(rightsOf(PasswordVault(folder).keyPath()), 0660u);
    EXPECT_EQ(statusOf(PasswordVault(folder).keyPath()).st_gid, shipping);

    struct Row {
        const char* account;
        gid_t group;
        Status status;
        const char* password;
    };
    for (const Row& row : {Row{"in the group", shipping, Status::Opened, "Shipping-Desk-42"},
                           Row{"outside it", 65534, Status::KeyUnreadable, ""}}) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=%1").arg(row.group),
                 QStringLiteral("--clear-groups"), probe, QStringLiteral("open"), folder, sealed});
        ASSERT_TRUE(p.waitForFinished(30000)) << row.account;
        ASSERT_EQ(p.exitCode(), 0) << row.account << ": " << p.readAllStandardError().constData();
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        // trimmed() on the expected text as well, so an empty password matches the status number
        // printed alone.
        EXPECT_EQ(out, QStringLiteral("%1 %2").arg(int(row.status)).arg(QString::fromLatin1(row.password)).trimmed())
            << row.account;
    }
}

}  // namespace
