// One e-mail as the program composes it, the result of sending it, and the interface of the two
// ways it leaves the program: SMTP with the data folder's account, or the desktop mail client.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace mail {

struct Attachment {
    QString path;       // the file to attach, read when the mail is sent
    QString name = {};  // the name the recipient sees; empty: the file's own name
};

struct Message {
    QString fromAddress = {};
    QString fromName = {};  // shown with the sender address; may hold any character
    QString replyTo = {};   // empty: no Reply-To header
    QString to = {};        // one recipient; the desktop client may be handed none
    QString subject = {};
    QString body = {};  // plain text; line breaks as "\n" (a "\r\n" is taken as one break)
    QList<Attachment> attachments = {};
};

// Why a mail was not sent. Connection failures (no server at that address, a server that does not
// answer) are told apart from the rest, since the user's remedy differs.
enum class Failure {
    None,        // sent
    Connection,  // the server could not be reached or did not answer in time
    Security,    // TLS was required and not offered, or the server's certificate is not trusted
    Login,       // the server refused the user name or password
    Refused,     // the server refused the sender, the recipient or the message
    Local,       // nothing was sent: an attachment is unreadable, the mail client is missing, ...
};

struct SendResult {
    Failure failure = Failure::None;
    QString reason = {};  // empty when sent; never holds the password

    bool sent() const { return failure == Failure::None; }
    static SendResult ok() { return {}; }
    static SendResult failed(Failure f, const QString& why) { return {f, why}; }
};

// Sends one mail and returns when it has left (or failed). Blocking: call it off the user-interface
// thread (see Transfer). Tests replace it with their own.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual SendResult send(const Message& message) = 0;
};

// A header value as it may go on the wire: line breaks and other control characters become blanks,
// so that no value can start a header of its own.
QString headerSafe(const QString& value);
// The value as one or more RFC 2047 encoded words when it holds anything but printable ASCII,
// otherwise as it is.
QByteArray encodedWords(const QString& value);
// "Name <address>" for a header, the name quoted or encoded as needed; the address alone when
// there is no name.
QByteArray mailbox(const QString& name, const QString& address);

}  // namespace mail

Q_DECLARE_METATYPE(mail::SendResult)
