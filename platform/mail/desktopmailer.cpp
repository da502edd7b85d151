#include "platform/mail/desktopmailer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace mail {

DesktopMailer::DesktopMailer(QString program) : program_(std::move(program)) {}

QStringList DesktopMailer::arguments(const Message& message) {
    QStringList args{QStringLiteral("--utf8")};
    const QString subject = headerSafe(message.subject);
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    // xdg-email writes each "\n" as CRLF itself, so a "\r\n" would arrive as two breaks.
    QString body = message.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    for (const Attachment& a : message.attachments)
        if (!a.path.isEmpty()) args << QStringLiteral("--attach") << QDir::toNativeSeparators(a.path);
    const QString to = headerSafe(message.to);
    if (!to.isEmpty()) args << to;
    return args;
}

SendResult DesktopMailer::send(const Message& message) {
    const QString to = headerSafe(message.to);
    if (to.startsWith(QLatin1Char('-')))
        return SendResult::failed(Failure::Local, QStringLiteral("The address %1 is not an e-mail address.").arg(to));
    const QString path = program_.contains(QLatin1Char('/')) ? program_ : QStandardPaths::findExecutable(program_);
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return SendResult::failed(Failure::Local,
                                  QStringLiteral("The desktop mail hand-over program %1 was not found.").arg(program_));
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments(message));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted())
        return SendResult::failed(
            Failure::Local,
            QStringLiteral("%1 could not be started: %2").arg(QFileInfo(path).fileName(), process.errorString()));
    // Some mail clients return only when their compose window closes: no time limit.
    process.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return SendResult::failed(Failure::Local,
                                  QStringLiteral("%1 ended abnormally.").arg(QFileInfo(path).fileName()));
    if (process.exitCode() != 0) {
        QString reason = QStringLiteral("The desktop mail client could not take the mail (%1 ended with code %2)")
                             .arg(QFileInfo(path).fileName())
                             .arg(process.exitCode());
        if (!output.isEmpty()) reason += QStringLiteral(": ") + output;
        return SendResult::failed(Failure::Local, reason);
    }
    return SendResult::ok();
}

}  // namespace mail
