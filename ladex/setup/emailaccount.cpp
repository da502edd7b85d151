/*
 * Turns the EACC record and the system record into a MailAccount, stopping at the first thing that
 * prevents sending: no record, then no SMTP server, then a password the vault cannot open. Each
 * stop leaves ready false and sets problem to a message for the user. Only the Clear and Opened
 * statuses give a password and set ready. The message method copies the account's sender fields
 * into a new message.
 */
#include "ladex/setup/emailaccount.h"

#include "common/codes.h"
#include "platform/mail/passwordvault.h"
#include "platform/tables/dataset.h"

namespace ladex {

mail::Message MailAccount::message(const QString& to, const QString& subject, const QString& body) const {
    mail::Message m;
    m.fromAddress = fromAddress;
    m.fromName = fromName;
    m.replyTo = replyTo;
    m.to = to;
    m.subject = subject;
    m.body = body;
    return m;
}

// The e-mail settings rules show this same text when they open the stored password.
QString unreadableKeyProblem() {
    return QStringLiteral(
               "The e-mail password cannot be read: this user may not read the data folder's key file %1, "
               "which only its owner and the group of %2 may read. Please ask whoever looks after the data "
               "folder to add this user to that group.")
        .arg(mail::PasswordVault::kKeyFile, mail::PasswordVault::kTable);
}

MailAccount readMailAccount(const tables::Dataset& eacc, const tables::Dataset& sys, const QString& dataFolder) {
    MailAccount account;
    // A record counts when the dataset stands on one (a nonzero bookmark) or is inserting one that
    // is not yet posted.
    const bool hasRecord = eacc.isOpen() && (eacc.bookmark() != 0 || eacc.state() == tables::Dataset::State::Insert);
    if (!hasRecord) {
        account.problem =
            QStringLiteral("The e-mail settings are not set up yet (%1).").arg(QLatin1String(kMailSetupPlace));
        return account;
    }
    account.fromAddress = eacc.asString(QStringLiteral("EMailFrom"));
    account.fromName = eacc.asString(QStringLiteral("EFromName"));
    account.replyTo = eacc.asString(QStringLiteral("EReplyto"));
    // Trimmed, so a server made only of spaces counts as none.
    account.smtp.server = eacc.asString(QStringLiteral("Esmtp")).trimmed();
    account.smtp.port = int(eacc.asInt(QStringLiteral("Eport")));
    account.smtp.user = eacc.asString(QStringLiteral("EUser"));
    // When the system record is closed, STARTTLS is opportunistic rather than required.
    const bool required = sys.isOpen() && sys.asBool(common::sysflag::kSslMail);
    account.smtp.security = required ? mail::Security::Required : mail::Security::Opportunistic;
    if (account.smtp.server.isEmpty()) {
        account.problem = QStringLiteral("No SMTP server is set up (%1).").arg(QLatin1String(kMailSetupPlace));
        return account;
    }
    // The stored EPass text is handed to the vault of this data folder.
    const auto opened = mail::PasswordVault(dataFolder).open(eacc.asString(QStringLiteral("EPass")));
    switch (opened.status) {
        case mail::PasswordVault::Status::Clear:
        // Both Clear and Opened give a password that can be used.
        case mail::PasswordVault::Status::Opened:
            account.smtp.password = opened.password;
            account.ready = true;
            break;
        // Only in the three cases below does problem get set while the SMTP fields stay filled in.
        case mail::PasswordVault::Status::KeyMissing:
            account.problem = QStringLiteral(
                                  "The e-mail password cannot be read: the data folder has lost its key file %1. "
                                  "Please enter the password again on %2.")
                                  .arg(mail::PasswordVault::kKeyFile, QLatin1String(kMailSetupPlace));
            break;
        case mail::PasswordVault::Status::KeyUnreadable:
            account.problem = unreadableKeyProblem();
            break;
        case mail::PasswordVault::Status::Damaged:
            account.problem = QStringLiteral(
                                  "The stored e-mail password cannot be read with the key file %1 of the "
                                  "data folder. Please enter the password again on %2.")
                                  .arg(mail::PasswordVault::kKeyFile, QLatin1String(kMailSetupPlace));
            break;
    }
    return account;
}

}  // namespace ladex
