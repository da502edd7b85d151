// Sends a mail through an SMTP server with libcurl: one recipient, the sender with its name, an
// optional reply-to, a UTF-8 text and attachments in base64.
//
// TLS: port 465 is always implicit TLS. On any other port, Security::Required sends STARTTLS and
// goes no further without it; Security::Opportunistic upgrades when the server offers STARTTLS and
// goes on in clear when it does not, but a password is only sent in clear to a server on this
// machine: for any other server it requires STARTTLS as well, so that a server without encryption
// gets neither the login nor the mail. Certificates are always checked, against the system's CA
// store or the CA file named in the account; checking is never switched off. With an empty user
// name no login is attempted.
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
    // True when the server is named as this machine: "localhost" or an address of 127.0.0.0/8 or
    // ::1, written the plain way. Other names, even those that resolve to this machine, are not.
    static bool onThisMachine(const QString& server);
    // True when the session must be encrypted before anything is sent: port 465, Security::Required,
    // or a login with a password to a server that is not on this machine.
    static bool needsEncryption(const SmtpAccount& account);

    // Why nothing was sent to a server that offers no encryption (%1: the server).
    static constexpr const char* kNoEncryptionForPassword =
        "The mail server %1 offers no encryption (STARTTLS). The account's password is sent only over "
        "an encrypted connection or to a server on this computer, so nothing was sent.";
    static constexpr const char* kNoEncryption =
        "The mail server %1 offers no encryption (STARTTLS), which the mail settings require, so nothing "
        "was sent.";

    // A connection failure (%1: the server, %2: the port): none could be made, or the one made
    // broke off or went silent without the server refusing anything.
    static constexpr const char* kNoConnection = "The mail server %1 could not be reached on port %2";
    static constexpr const char* kConnectionLost = "The connection to the mail server %1 on port %2 broke off";
    // What the server refused (%1: the server, %2: the user name, recipient or sender); the server's
    // reply follows.
    static constexpr const char* kLoginRefused = "The mail server %1 refused the login of %2";
    static constexpr const char* kRecipientRefused = "The mail server %1 refused the recipient %2";
    static constexpr const char* kSenderRefused = "The mail server %1 refused the sender %2";
    static constexpr const char* kMessageRefused = "The mail server %1 refused the message";
    static constexpr const char* kServerRefused = "The mail server %1 refused the mail";

private:
    SmtpAccount account_;
};

}  // namespace mail
