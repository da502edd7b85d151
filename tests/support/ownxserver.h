// An X server of the test's own (Xvfb) on a free display, ended with the test: for what only a real
// X session shows, and for driving a real program's window with xdotool.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

namespace testsupport {

class OwnXServer {
public:
    OwnXServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        // Xvfb writes the display number it took to the descriptor given (standard output).
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("640x480x24")});
        if (!server_.waitForStarted(10000)) return;
        while (server_.state() == QProcess::Running && !server_.canReadLine()) server_.waitForReadyRead(200);
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~OwnXServer() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when Xvfb is missing or did not start.
    const QString& display() const { return display_; }
    // This process's environment with DISPLAY set to this server.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

private:
    QProcess server_;
    QString display_;
};

}  // namespace testsupport
