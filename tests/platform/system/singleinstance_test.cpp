// One copy per program and user: a second start finds the first, which is asked to the front.
#include "testsupport.h"

#include "platform/system/singleinstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// A program name of its own for each test, so that parallel test runs never meet.
QString uniqueProgram() {
    return QStringLiteral("boltest") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST(SingleInstance, ASecondCopyIsRefusedAndAsksTheFirstToTheFront) {
    const QString program = uniqueProgram();
    sys::SingleInstance first(program);
    QSignalSpy activations(&first, &sys::SingleInstance::activationRequested);
    ASSERT_TRUE(first.claim());

    sys::SingleInstance second(program);
    EXPECT_EQ(second.serverName(), first.serverName());
    EXPECT_FALSE(second.claim());
    ASSERT_TRUE(activations.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(activations.count(), 1);

    EXPECT_TRUE(sys::SingleInstance(uniqueProgram()).claim()) << "another program runs beside it";
}

TEST(SingleInstance, TheNameIsFreeAgainOnceTheFirstCopyEnds) {
    const QString program = uniqueProgram();
    {
        sys::SingleInstance first(program);
        ASSERT_TRUE(first.claim());
    }
    sys::SingleInstance next(program);
    EXPECT_TRUE(next.claim());
    EXPECT_FALSE(sys::SingleInstance(program).claim());
}

TEST(SingleInstance, TheNameIsPlainAndBelongsToTheUser) {
    const QByteArray previous = qgetenv("USER");
    qputenv("USER", "ann smith/x");
    const QString ann = sys::SingleInstance(QStringLiteral("ladex")).serverName();
    qputenv("USER", "bob");
    const QString bob = sys::SingleInstance(QStringLiteral("ladex")).serverName();
    qputenv("USER", previous);

    EXPECT_TRUE(ann.startsWith(QStringLiteral("ladex-ann_smith_x-"))) << ann.toStdString();
    EXPECT_NE(ann, bob);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    EXPECT_TRUE(plain.match(ann).hasMatch()) << ann.toStdString();
}

#ifdef Q_OS_UNIX
// A copy that crashed leaves its socket file behind, with nobody listening on it.
TEST(SingleInstance, ClaimsOverTheSocketOfACrashedCopy) {
    const QString program = uniqueProgram();
    sys::SingleInstance instance(program);
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + instance.serverName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(path)));

    EXPECT_TRUE(instance.claim());
    EXPECT_FALSE(sys::SingleInstance(program).claim()) << "the first copy listens again";
}
#endif

// Programs started at the same instant: of each group exactly one runs, the others hand over to it.
TEST(SingleInstance, OfManyStartsAtTheSameInstantExactlyOneRuns) {
    constexpr int kRounds = 3;
    constexpr int kStarts = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString go = dir.filePath(QStringLiteral("go"));
        const QString program = uniqueProgram();
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int n = 0; n < kStarts; ++n) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral(SINGLEINSTANCE_PROBE), {program, go});
            ASSERT_TRUE(process->waitForStarted(10000));
            starts.push_back(std::move(process));
        }
        QFile signal(go);
        ASSERT_TRUE(signal.open(QIODevice::WriteOnly));
        signal.close();
        // The later copies end after their answer; the first waits for the word that they have.
        QElapsedTimer waited;
        waited.start();
        auto finished = [&] {
            int n = 0;
            for (auto& process : starts) n += process->state() == QProcess::NotRunning ? 1 : 0;
            return n;
        };
        while (finished() < kStarts - 1 && waited.elapsed() < 60000)
            for (auto& process : starts) process->waitForFinished(10);
        QFile done(go + QStringLiteral(".done"));
        ASSERT_TRUE(done.open(QIODevice::WriteOnly));
        done.close();
        QStringList answers;
        for (auto& process : starts) {
            if (process->state() != QProcess::NotRunning) {
                ASSERT_TRUE(process->waitForFinished(30000));
            }
            EXPECT_EQ(process->exitCode(), 0);
            answers << QString::fromLatin1(process->readAllStandardOutput()).split(QLatin1Char('\n')).value(1);
        }
        EXPECT_EQ(answers.count(QStringLiteral("first")), 1) << answers.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(answers.count(QStringLiteral("second")), kStarts - 1) << answers.join(QLatin1Char(' ')).toStdString();
    }
}

// A start that comes while another start is between its check and its listen waits for it, and
// then finds it running: it does not take the name over.
TEST(SingleInstance, AStartWaitsForTheStartBetweenItsCheckAndItsListen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = uniqueProgram();
    const sys::SingleInstance name(program);
    // This test is the other start: it has checked, found nobody, and holds the claim.
    QLockFile claim(name.claimLockPath());
    ASSERT_TRUE(claim.tryLock(0));
    QFile go(dir.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QProcess later;
    later.start(QStringLiteral(SINGLEINSTANCE_PROBE), {program, go.fileName()});
    ASSERT_TRUE(later.waitForStarted(10000));
    ASSERT_TRUE(later.waitForReadyRead(10000));
    ASSERT_EQ(later.readLine().trimmed(), QByteArray("claiming"));
    // The later start is now inside its claim; give it ample time to get as far as it can.
    later.waitForFinished(1000);
    // Now this start listens and lets go of the claim.
    QLocalServer server;
    ASSERT_TRUE(server.listen(name.serverName()));
    claim.unlock();
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.readAllStandardOutput().trimmed(), QByteArray("second"));
    EXPECT_TRUE(server.isListening());
}

TEST(BringToFront, RestoresAMinimisedWindowToItsFormerState) {
    for (const Qt::WindowStates former : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
        QWidget window;
        window.setWindowState(former);
        window.show();
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(window.isMinimized());
        sys::bringToFront(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.isMaximized(), former.testFlag(Qt::WindowMaximized));
    }
}

}  // namespace
