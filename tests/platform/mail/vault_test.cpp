// The mail password sealed under the data folder's key: round trip, what a table sees, a folder
// without its key, older clear values, and several workstations creating the key at once.
#include "platform/mail/passwordvault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using mail::PasswordVault;
using Status = PasswordVault::Status;

TEST(PasswordVault, SealsAndOpens) {
    QTemporaryDir folder;
    PasswordVault vault(folder.path());
    for (const QString& password :
         {QStringLiteral("Shipping-Desk-42"), QStringLiteral("pässwörd ñ 😀"), QString(100, QLatin1Char('x'))}) {
        const QString sealed = vault.seal(password);
        EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc1:")));
        EXPECT_FALSE(sealed.contains(password));
        EXPECT_LE(sealed.size(), 200) << password.size();
        const auto opened = vault.open(sealed);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_EQ(opened.password, password);
        // A fresh nonce each time.
        EXPECT_NE(vault.seal(password), sealed);
    }
    EXPECT_TRUE(QFileInfo(vault.keyPath()).isFile());
    EXPECT_EQ(QFileInfo(vault.keyPath()).size(), 32);
    EXPECT_EQ(vault.seal(QString()), QString());
}

TEST(PasswordVault, WhatOpeningFinds) {
    QTemporaryDir folder;
    PasswordVault vault(folder.path());
    const QString sealed = vault.seal(QStringLiteral("secret-1"));
    QString tampered = sealed;
    tampered[tampered.size() - 3] =
        tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct Row {
        QString stored;
        Status status;
        QString password;
    };
    for (const Row& row : {Row{QStringLiteral("legacy-clear"), Status::Clear, QStringLiteral("legacy-clear")},
                           Row{QString(), Status::Clear, QString()}, Row{tampered, Status::Damaged, QString()},
                           Row{QStringLiteral("enc1:abc"), Status::Damaged, QString()}}) {
        const auto opened = vault.open(row.stored);
        EXPECT_EQ(opened.status, row.status) << row.stored.toStdString();
        EXPECT_EQ(opened.password, row.password);
    }
    // A folder restored without its key file.
    ASSERT_TRUE(QFile::remove(vault.keyPath()));
    EXPECT_EQ(vault.open(sealed).status, Status::KeyMissing);
    // Another folder's key does not open it.
    QTemporaryDir other;
    PasswordVault(other.path()).seal(QStringLiteral("x"));
    EXPECT_EQ(PasswordVault(other.path()).open(sealed).status, Status::Damaged);
}

TEST(PasswordVault, TooLongIsRefused) {
    QTemporaryDir folder;
    EXPECT_THROW(PasswordVault(folder.path()).seal(QString(PasswordVault::kMaxPasswordBytes + 1, QLatin1Char('y'))),
                 std::runtime_error);
}

TEST(PasswordVault, WorkstationsStartingTogetherAgreeOnOneKey) {
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> probes;
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VAULT_PROBE), {folder.path(), QStringLiteral("pw-%1").arg(i)});
        probes.push_back(std::move(p));
    }
    PasswordVault vault(folder.path());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(probes[i]->waitForFinished(30000));
        ASSERT_EQ(probes[i]->exitCode(), 0) << probes[i]->readAllStandardError().constData();
        const QString sealed = QString::fromLatin1(probes[i]->readAllStandardOutput()).trimmed();
        const auto opened = vault.open(sealed);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_EQ(opened.password, QStringLiteral("pw-%1").arg(i));
    }
    // Only the key file is left: no temporary file of a creator.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{PasswordVault::kKeyFile});
}

}  // namespace
