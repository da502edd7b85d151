// A send runs on a thread of its own: the user-interface thread keeps handling events meanwhile,
// and the result arrives on it.
#include "platform/mail/transfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Holds the send until released, like a slow server.
class HeldMailer : public mail::Mailer {
public:
    mail::SendResult send(const mail::Message& message) override {
        started.release();
        release.acquire();
        sendingThread = QThread::currentThread();
        return mail::SendResult::failed(mail::Failure::Connection, QStringLiteral("held: ") + message.subject);
    }
    QSemaphore started;
    QSemaphore release;
    std::atomic<QThread*> sendingThread = nullptr;
};

TEST(Transfer, EventsRunWhileTheServerIsSlowAndTheResultComesBackOnTheCallersThread) {
    auto mailer = std::make_shared<HeldMailer>();
    QObject receiver;
    bool done = false;
    mail::SendResult got;
    QThread* deliveredOn = nullptr;
    mail::Message m;
    m.subject = QStringLiteral("bill 7");
    mail::Transfer::start(mailer, m, &receiver, [&](const mail::SendResult& r) {
        done = true;
        got = r;
        deliveredOn = QThread::currentThread();
    });
    ASSERT_TRUE(mailer->started.tryAcquire(1, 10000));

    // The send is held; timers of this thread still fire.
    int ticks = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (++ticks == 3) {
            EXPECT_FALSE(done);
            mailer->release.release();
        }
        if (done) loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(done);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_NE(mailer->sendingThread.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(int(got.failure), int(mail::Failure::Connection));
    EXPECT_EQ(got.reason, QStringLiteral("held: bill 7"));
}

TEST(Transfer, AResultForAReceiverThatIsGoneIsDropped) {
    auto mailer = std::make_shared<HeldMailer>();
    bool called = false;
    {
        QObject receiver;
        mail::Transfer::start(mailer, {}, &receiver, [&](const mail::SendResult&) { called = true; });
        ASSERT_TRUE(mailer->started.tryAcquire(1, 10000));
    }
    mailer->release.release();
    // Wait until the thread has let go of the mailer, then let queued events run.
    for (int i = 0; i < 1000 && mailer.use_count() > 1; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(mailer.use_count(), 1);
    EXPECT_FALSE(called);
}

}  // namespace
