// Sends a mail through an SMTP server with libcurl: one recipient, the sender with its name, an
// optional reply-to, a UTF-8 text and attachments in base64.
//
// TLS: port 465 is always implicit TLS. On any other port, Security::Required sends STARTTLS and
// goes no further without it; Security::Opportunistic upgrades when the server offers STARTTLS and
// goes on in clear when it does not. Certificates are always checked, against the system's CA store
// or the CA file named in the account; checking is never switched off. With an empty user name no
// login is attempted.
#pragma once

#include "platform/mail/message.h"

namespace mail {

enum class Security { Opportunistic, Required };

struct SmtpAccount {
    QString server = {};
    int port = 25;
    QString user = {};
    QString password = {};
    Security security = Security::Opportunistic;
    QString caFile = {};  // empty: the system's CA store
    int timeoutSeconds = 60;
};

class SmtpMailer : public Mailer {
public:
    explicit SmtpMailer(SmtpAccount account);
    SendResult send(const Message& message) override;

    // "smtps://host:465" or "smtp://host:port"; a host that is an IPv6 address goes in brackets.
    static QString url(const SmtpAccount& account);

private:
    SmtpAccount account_;
};

}  // namespace mail
