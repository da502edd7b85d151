/*
 * Runs one Mailer's send on a thread of its own and hands the result to a callback on the
 * receiver's thread. SendThread keeps the mailer and message, turns any std::exception from send
 * into a Local failure, and emits sent once.
 */
#include "platform/mail/transfer.h"

#include <QThread>

namespace mail {

namespace {

class SendThread : public QThread {
    Q_OBJECT
public:
    SendThread(std::shared_ptr<Mailer> mailer, Message message)
        : mailer_(std::move(mailer)), message_(std::move(message)) {}

signals:
    void sent(const mail::SendResult& result);

protected:
    void run() override {
        SendResult result;
        try {
            result = mailer_->send(message_);
        } catch (const std::exception& e) {
            result = SendResult::failed(Failure::Local, QString::fromUtf8(e.what()));
        }
        emit sent(result);
    }

private:
    std::shared_ptr<Mailer> mailer_;
    Message message_;
};

}  // namespace

void Transfer::start(std::shared_ptr<Mailer> mailer, Message message, QObject* receiver,
                     std::function<void(const SendResult&)> done) {
    // The queued connection copies SendResult between threads, which needs the type registered
    // first.
    qRegisterMetaType<mail::SendResult>();
    auto* thread = new SendThread(std::move(mailer), std::move(message));
    // Emitted on the sending thread, delivered on the receiver's; gone with the receiver.
    QObject::connect(
        thread, &SendThread::sent, receiver,
        [done = std::move(done)](const SendResult& result) {
            if (done) done(result);
        },
        Qt::QueuedConnection);
    // Nothing else keeps the thread pointer, so the thread deletes itself once run has returned.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace mail

#include "transfer.moc"
