// Hands a mail to the user's desktop mail client through xdg-email, which opens the client's
// compose window with recipient, subject, text and attachments filled in; the user sends from
// there with the client's own account. The sender fields of the message are not used.
#pragma once

#include "platform/mail/message.h"

#include <QStringList>

namespace mail {

class DesktopMailer : public Mailer {
public:
    // `program`: the hand-over program, looked up on the search path when it is a bare name.
    explicit DesktopMailer(QString program = QStringLiteral("xdg-email"));
    // Runs the program with the arguments below (no shell in between) and waits for it; a missing
    // program or an exit code other than 0 is a failure with the reason.
    SendResult send(const Message& message) override;

    // "--utf8", then "--subject", "--body" and one "--attach" per file, each only when there is
    // something to give (an empty value makes xdg-email fail), then the address when there is one.
    static QStringList arguments(const Message& message);

private:
    QString program_;
};

}  // namespace mail
