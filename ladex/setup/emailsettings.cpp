/*
 * Holds the one EACC record in edit for the settings screen. begin opens the table and either
 * edits the first record or appends a new one. setTypedPassword seals each typed password into the
 * record, storedPassword opens it again for display, and finish posts the record or cancels it.
 */
#include "ladex/setup/emailsettings.h"

#include "ladex/setup/emailaccount.h"
#include "platform/mail/passwordvault.h"
#include "platform/tables/dataset.h"

namespace ladex {

namespace {

const QString kPassword = QStringLiteral("EPass");

}  // namespace

EmailSettingsRules::EmailSettingsRules(tables::Dataset& eacc, QString dataFolder)
    : eacc_(eacc), folder_(std::move(dataFolder)) {}

void EmailSettingsRules::begin() {
    if (!eacc_.isOpen()) eacc_.open();
    // A record already in edit is left as it is, so calling begin again keeps the user's changes.
    if (eacc_.isEditing()) return;
    if (!eacc_.first()) {
        eacc_.append();
        return;
    }
    eacc_.edit();
    const QString stored = eacc_.asString(kPassword);
    // A non-empty password that is not yet sealed is sealed into the record during edit; an empty
    // one is left alone.
    if (!stored.isEmpty() && !mail::PasswordVault::isSealed(stored))
        eacc_.setValue(kPassword, mail::PasswordVault(folder_).seal(stored));
}

QString EmailSettingsRules::storedPassword(QString* problem) const {
    if (problem) problem->clear();
    const auto opened = mail::PasswordVault(folder_).open(eacc_.asString(kPassword));
    if (opened.status == mail::PasswordVault::Status::Clear || opened.status == mail::PasswordVault::Status::Opened)
        return opened.password;
    // Every status other than KeyUnreadable gets the general message about a missing or mismatched
    // key file.
    if (problem && opened.status == mail::PasswordVault::Status::KeyUnreadable)
        *problem = unreadableKeyProblem();
    else if (problem)
        *problem = QStringLiteral(
                       "The stored e-mail account password cannot be read: the data folder's key file %1 "
                       "is missing or is not the one it was stored with (a folder restored without it). "
                       "Please type the password again.")
                       .arg(mail::PasswordVault::kKeyFile);
    return {};
}

void EmailSettingsRules::setTypedPassword(const QString& typed) {
    if (!eacc_.isEditing()) eacc_.edit();
    eacc_.setValue(kPassword, mail::PasswordVault(folder_).seal(typed));
}

void EmailSettingsRules::finish() {
    if (!eacc_.isEditing()) return;
    // Cancelling an unchanged record also drops a record that was appended but never typed into.
    if (eacc_.modified())
        eacc_.post();
    else
        eacc_.cancel();
}

}  // namespace ladex
