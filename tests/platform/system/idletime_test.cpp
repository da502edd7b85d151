// The idle time: the X session's figure from a real X server of its own (Xvfb), moved by a real
// pointer move from another program; and the figure of the program's own input where no X server
// answers.
#include "platform/system/idletime.h"
#include "tests/support/ownxserver.h"

#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::OwnXServer;

// Skips when xdotool or Xvfb is missing. DISPLAY is pointed at the test's own X server, so the
// session figure comes from that server, and it is restored at the end.
TEST(IdleTime, theXSessionsFigureGrowsWhileNobodyTouchesItAndFallsAfterAPointerMove) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    OwnXServer server;
    if (server.display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display().toLatin1());
    sys::SessionIdleTime idle(sys::SessionIdleTime::Source::XSession);
    ASSERT_TRUE(idle.fromXSession()) << "the screen-saver extension of " << server.display().toStdString();

    // The 2200 ms sleep leaves 200 ms of slack over the 2000 ms the check asks for.
    const qint64 start = idle.idleMilliseconds();
    QThread::msleep(2200);
    const qint64 later = idle.idleMilliseconds();
    EXPECT_GE(later - start, 2000) << start << " -> " << later;
    EXPECT_GE(idle.idleSeconds(), 2);

    // The pointer is moved by a separate process, with DISPLAY in its own environment. The X
    // server therefore sees input that did not come from this program.
    QProcess move;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    move.setProcessEnvironment(env);
    move.start(xdotool, {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("120")});
    ASSERT_TRUE(move.waitForFinished(10000));
    ASSERT_EQ(move.exitCode(), 0) << move.readAllStandardError().toStdString();
    EXPECT_LT(idle.idleMilliseconds(), later);
    EXPECT_EQ(idle.idleSeconds(), 0);
    qputenv("DISPLAY", previous);
}

// With the OwnInput source there is no X session. Idle time then counts only from the program's
// own input, so one key click in the line edit drops it to 0 s and under 1000 ms.
TEST(IdleTime, withoutAnXServerTheProgramsOwnInputCounts) {
    sys::SessionIdleTime idle(sys::SessionIdleTime::Source::OwnInput);
    EXPECT_FALSE(idle.fromXSession());
    QLineEdit edit;
    edit.show();
    QThread::msleep(1100);
    EXPECT_GE(idle.idleSeconds(), 1);
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(idle.idleSeconds(), 0);
    EXPECT_LT(idle.idleMilliseconds(), 1000);
}

}  // namespace
