/*
 * Hands a message to the desktop mail client by running the hand-over program directly, one
 * argument per item. arguments() turns the message into those arguments. send() checks the
 * address, finds the program, runs it and waits without a time limit. On a nonzero exit it builds
 * the reason from the code's meaning in exitMeaning() and the last line of output from lastLine().
 */
#include "platform/mail/desktopmailer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace mail {

namespace {

// What the exit codes of the desktop hand-over programs (xdg-utils) mean.
QString exitMeaning(int code) {
    // A code without a meaning here gives empty text, and the reason then shows only the number.
    switch (code) {
        case 1:
            return QStringLiteral("the hand-over program did not understand its arguments");
        case 2:
            return QStringLiteral("an attached file does not exist");
        case 3:
            return QStringLiteral("no mail program was found on this computer");
        case 4:
            return QStringLiteral("the mail program did not take the mail");
        case 5:
            return QStringLiteral("an attached file may not be read");
        default:
            return {};
    }
}

// The last line the program wrote, without terminal control sequences: the programs it tries in
// turn can write screens of text, and a message box shows one line of it.
QString lastLine(const QString& output) {
    // Matches ESC-started terminal sequences: bracketed control sequences such as colour codes,
    // character set selections, and the short single-character ones.
    static const QRegularExpression escapes(QStringLiteral("\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78])"));
    QString text = output;
    text.remove(escapes);
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Leftover control characters such as carriage returns and tabs are dropped, and lines
        // left blank are skipped.
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        line = line.trimmed();
        if (!line.isEmpty()) lines << line;
    }
    if (lines.isEmpty()) return {};
    constexpr int kLongest = 200;
    QString last = lines.last();
    // A last line longer than 200 characters keeps its first 200 and gains "...".
    if (last.size() > kLongest) last = last.left(kLongest) + QStringLiteral("...");
    return last;
}

}  // namespace

DesktopMailer::DesktopMailer(QString program) : program_(std::move(program)) {}

QStringList DesktopMailer::arguments(const Message& message) {
    QStringList args{QStringLiteral("--utf8")};
    const QString subject = headerSafe(message.subject);
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    // xdg-email writes each "\n" as CRLF itself, so a "\r\n" would arrive as two breaks.
    QString body = message.body;
    // Example: "a\r\nb\rc" becomes "a\nb\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    for (const Attachment& a : message.attachments)
        if (!a.path.isEmpty()) args << QStringLiteral("--attach") << QDir::toNativeSeparators(a.path);
    const QString to = headerSafe(message.to);
    // The address comes last, as the only positional argument.
    if (!to.isEmpty()) args << to;
    return args;
}

SendResult DesktopMailer::send(const Message& message) {
    const QString to = headerSafe(message.to);
    // The address goes on the command line as a plain argument, so one starting with "-" would be
    // read as an option; it is refused before anything runs.
    if (to.startsWith(QLatin1Char('-')))
        return SendResult::failed(Failure::Local, QStringLiteral("The address %1 is not an e-mail address.").arg(to));
    // A value with a slash is a path and is used as given; a bare name is looked up on the search
    // path.
    const QString path = program_.contains(QLatin1Char('/')) ? program_ : QStandardPaths::findExecutable(program_);
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        return SendResult::failed(Failure::Local,
                                  QStringLiteral("The desktop mail hand-over program %1 was not found.").arg(program_));
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments(message));
    // Standard error is merged into standard output, so a message on either reaches lastLine().
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted())
        return SendResult::failed(
            Failure::Local,
            QStringLiteral("%1 could not be started: %2").arg(QFileInfo(path).fileName(), process.errorString()));
    // Some mail clients return only when their compose window closes: no time limit.
    process.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A crash is reported before the exit code is looked at, since the code means nothing then.
    if (process.exitStatus() != QProcess::NormalExit)
        return SendResult::failed(Failure::Local,
                                  QStringLiteral("%1 ended abnormally.").arg(QFileInfo(path).fileName()));
    if (process.exitCode() != 0) {
        QString reason = QStringLiteral("The desktop mail client could not take the mail (%1 ended with code %2")
                             .arg(QFileInfo(path).fileName())
                             .arg(process.exitCode());
        const QString meaning = exitMeaning(process.exitCode());
        // Example: code 3 gives "... ended with code 3: no mail program was found on this
        // computer)".
        reason += meaning.isEmpty() ? QStringLiteral(")") : QStringLiteral(": %1)").arg(meaning);
        const QString last = lastLine(output);
        if (!last.isEmpty()) reason += QStringLiteral(": ") + last;
        return SendResult::failed(Failure::Local, reason);
    }
    return SendResult::ok();
}

}  // namespace mail
