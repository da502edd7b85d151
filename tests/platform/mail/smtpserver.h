// A real SMTP server (aiosmtpd under the Debian interpreter) on a free port of 127.0.0.1, with
// STARTTLS and login required and a certificate made for it with openssl, or in clear without
// login. Each accepted message is read back through the server's own parser.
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
        bool tls = true;  // STARTTLS offered and required, login required
        QString user = QStringLiteral("clerk");
        QString password = QStringLiteral("Shipping-Desk-42");
    };

    explicit SmtpServer(Options options) : options_(std::move(options)) {}
    ~SmtpServer() { stop(); }

    // Starts the server; false with *error when it cannot (the caller fails the test).
    bool start(QString* error) {
        if (!folder_.isValid()) return fail(error, QStringLiteral("no temporary folder"));
        QDir().mkpath(outFolder());
        QStringList args{QStringLiteral(SMTP_SERVER_SCRIPT), QStringLiteral("--out"), outFolder()};
        if (options_.tls) {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-keyout", keyFile(), "-out", caFile(), "-days", "2", "-subj", "/CN=localhost", "-addext",
                           "subjectAltName=IP:127.0.0.1,DNS:localhost"});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                return fail(error, QStringLiteral("openssl could not make a certificate: ") +
                                       QString::fromLocal8Bit(openssl.readAllStandardError()));
            args << QStringLiteral("--cert") << caFile() << QStringLiteral("--key") << keyFile();
            args << QStringLiteral("--user") << options_.user << QStringLiteral("--password") << options_.password;
        }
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

    QList<QJsonObject> messages() const {
        QList<QJsonObject> out;
        const QDir dir(outFolder());
        for (const QString& name : dir.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }

private:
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
