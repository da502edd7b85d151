// A real SMTP server (aiosmtpd under the Debian interpreter) on a free port of 127.0.0.1 (or of
// the address given), with STARTTLS required and a certificate made for it with openssl, or in
// clear; with a user name it requires a login (in clear too), without one it takes none. Each
// accepted message is read back through the server's own parser, and each login the client
// attempted is recorded. It refuses as a real server does when asked: one recipient
// (kRefusedRecipient) or every message once its content has arrived (kRefusedMessage).
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SmtpServer {
public:
    struct Options {
        bool tls = true;                         // STARTTLS offered and required
        QString user = QStringLiteral("clerk");  // empty: no login
        QString password = QStringLiteral("Shipping-Desk-42");
        QString host = QStringLiteral("127.0.0.1");  // the address the server listens on
        QString refuseRecipient = {};                // this recipient is refused
        bool refuseMessage = false;                  // every message is refused after its content
    };
    // The server's replies to what it refuses.
    static constexpr const char* kRefusedRecipient = "550 5.1.1 No such user";
    static constexpr const char* kRefusedMessage = "554 5.6.0 Message refused";

    explicit SmtpServer(Options options) : options_(std::move(options)) {}
    ~SmtpServer() { stop(); }

    // Starts the server; false with *error when it cannot (the caller fails the test).
    bool start(QString* error) {
        if (!folder_.isValid()) return fail(error, QStringLiteral("no temporary folder"));
        QDir().mkpath(outFolder());
        QStringList args{QStringLiteral(SMTP_SERVER_SCRIPT), QStringLiteral("--out"), outFolder(),
                         QStringLiteral("--host"), options_.host};
        if (options_.tls) {
            QString names = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");
            if (options_.host != QLatin1String("127.0.0.1")) names += QStringLiteral(",IP:") + options_.host;
            QProcess openssl;
            openssl.start(
                QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 keyFile(), "-out", caFile(), "-days", "2", "-subj", "/CN=localhost", "-addext", names});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                return fail(error, QStringLiteral("openssl could not make a certificate: ") +
                                       QString::fromLocal8Bit(openssl.readAllStandardError()));
            args << QStringLiteral("--cert") << caFile() << QStringLiteral("--key") << keyFile();
        }
        if (!options_.user.isEmpty())
            args << QStringLiteral("--user") << options_.user << QStringLiteral("--password") << options_.password;
        if (!options_.refuseRecipient.isEmpty())
            args << QStringLiteral("--refuse-recipient") << options_.refuseRecipient;
        if (options_.refuseMessage) args << QStringLiteral("--refuse-message");
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral("/usr/bin/python3"), args);
        if (!process_.waitForStarted(10000))
            return fail(error, QStringLiteral("/usr/bin/python3 did not start: ") + process_.errorString());
        QByteArray line;
        while (!line.contains('\n')) {
            if (!process_.waitForReadyRead(20000))
                return fail(error, QStringLiteral("the SMTP server did not report ready: ") +
                                       QString::fromLocal8Bit(process_.readAllStandardError()));
            line += process_.readAllStandardOutput();
        }
        if (!line.startsWith("READY "))
            return fail(error, QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(line) +
                                   QString::fromLocal8Bit(process_.readAllStandardError()));
        port_ = line.mid(6).trimmed().toInt();
        return port_ > 0;
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    int port() const { return port_; }
    QString caFile() const { return folder_.filePath(QStringLiteral("cert.pem")); }
    const Options& options() const { return options_; }

    QList<QJsonObject> messages() const { return records(QStringLiteral("message-*.json")); }
    // The logins the client attempted: "tls" (the session was encrypted), "mechanism", "good".
    QList<QJsonObject> logins() const { return records(QStringLiteral("login-*.json")); }

private:
    QList<QJsonObject> records(const QString& pattern) const {
        QList<QJsonObject> out;
        const QDir dir(outFolder());
        for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }
    static bool fail(QString* error, const QString& why) {
        if (error) *error = why;
        return false;
    }
    QString outFolder() const { return folder_.filePath(QStringLiteral("out")); }
    QString keyFile() const { return folder_.filePath(QStringLiteral("key.pem")); }

    Options options_;
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};
