// The shop's mail account as the sending code needs it: the SMTP account of the one record of
// EACC with its password opened from the sealed form, the TLS choice of the system switches, and
// the sender of every mail.
#pragma once

#include "platform/mail/message.h"
#include "platform/mail/smtpmailer.h"

#include <QString>

namespace tables {
class Dataset;
}

namespace ladex {

struct MailAccount {
    bool ready = false;  // false: `problem` says why nothing can be sent by SMTP
    QString problem = {};
    mail::SmtpAccount smtp = {};
    QString fromAddress = {};  // EMailFrom
    QString fromName = {};     // EFromName
    QString replyTo = {};      // EReplyto

    // A message from this account's sender to `to`.
    mail::Message message(const QString& to, const QString& subject, const QString& body) const;
};

// Where the settings live, for messages that send the user there.
inline constexpr const char* kMailSetupPlace = "Setup > Email System Setup";

// Reads the current record of `eacc` (the data module's dbaccounts, whatever its state) and the
// system record `sys`: with "Use SSL Auth to send emails." on, STARTTLS is required, otherwise it
// is used when offered and the password goes in clear only to a server on this machine (see
// mail::SmtpMailer). Not ready: no record, no SMTP server, or a sealed password the data folder's
// key cannot open (the folder was restored without its key file).
MailAccount readMailAccount(const tables::Dataset& eacc, const tables::Dataset& sys, const QString& dataFolder);

// Why this user cannot open the sealed password: the key file's rights shut the user out.
QString unreadableKeyProblem();

}  // namespace ladex
