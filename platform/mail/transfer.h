// Runs one send on a thread of its own and reports the result back on the thread of `receiver`
// (the user-interface thread for a window), so that a window stays painted and answers while a
// server is slow. When the receiver is destroyed first, the result is dropped; the send itself
// still ends by its time-out.
#pragma once

#include "platform/mail/message.h"

#include <QObject>
#include <functional>
#include <memory>

namespace mail {

class Transfer {
public:
    static void start(std::shared_ptr<Mailer> mailer, Message message, QObject* receiver,
                      std::function<void(const SendResult&)> done);
};

}  // namespace mail
