// Whether a newer version of ladex exists: one request to a web address whose answer's first line
// is the newest version ("10.12"), compared part by part as numbers with the running version. The
// request never blocks the window and gives up after a short time; an address that does not answer,
// answers with an error or with anything but a version shows nothing at all.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace ladex {

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QObject* parent = nullptr);
    ~UpdateCheck() override;

    // The version of this program.
    static QString programVersion();
    // The parts of a version written as numbers joined by dots ("10.10", "11"); none for anything
    // else.
    static std::optional<QList<quint32>> versionParts(const QString& text);
    // Whether the answer's first line names a version above `current` (missing parts count as 0:
    // "10.10.0" is "10.10").
    static bool namesNewerVersion(const QByteArray& answer, const QString& current);

    // How long the request may take in all, in milliseconds.
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // Asks `address` (http or https only) whether a version above `current` exists; returns at once.
    // `newerVersion` follows when one does; `finished` follows every request, whatever its outcome.
    // A request still running is given up.
    void ask(const QUrl& address, const QString& current);
    bool running() const { return reply_ != nullptr; }

signals:
    void newerVersion();
    void finished();

private:
    void onFinished();

    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QString current_;
    int timeoutMs_ = 5000;
};

}  // namespace ladex
