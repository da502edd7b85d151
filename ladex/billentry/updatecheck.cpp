/*
 * Asks a web address for the newest version and compares the first line of the answer with the
 * running version. ask() drops any request still open, checks the address with ui::webPageAddress
 * and sends a GET that bypasses the cache and has a transfer timeout. onFinished emits
 * newerVersion only for an HTTP 200 reply naming a higher version, then emits finished. Only one
 * reply is held at a time; each superseded reply is disconnected before it is aborted, so it never
 * reaches onFinished.
 */
#include "ladex/billentry/updatecheck.h"

#include "platform/ui/browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace ladex {

namespace {

// More than a version line ever needs; the rest of an answer is not read.
constexpr qint64 kAnswerLimit = 1024;

}  // namespace

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent) {}

// Disconnecting first keeps the abort's finished signal away from a half-destroyed object.
UpdateCheck::~UpdateCheck() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

QString UpdateCheck::programVersion() {
    return QStringLiteral(LADEX_VERSION);
}

// Each part has 1 to 9 digits, so toUInt cannot overflow quint32. "1.10.2" gives {1, 10, 2}; "v1",
// "1." and "1..2" give nullopt.
std::optional<QList<quint32>> UpdateCheck::versionParts(const QString& text) {
    static const QRegularExpression version(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    if (!version.match(text).hasMatch()) return std::nullopt;
    QList<quint32> parts;
    for (const QString& part : text.split(QLatin1Char('.'))) parts << part.toUInt();
    return parts;
}

// Missing parts count as 0: "1.2" against "1.2.0" is equal, so false; "1.10" against "1.9" is
// true, since 10 > 9. Trimming also strips a trailing '\r'.
bool UpdateCheck::namesNewerVersion(const QByteArray& answer, const QString& current) {
    const qsizetype end = answer.indexOf('\n');
    const QString firstLine = QString::fromUtf8(end < 0 ? answer : answer.left(end)).trimmed();
    const auto newest = versionParts(firstLine);
    const auto running = versionParts(current);
    if (!newest || !running) return false;
    for (qsizetype i = 0; i < qMax(newest->size(), running->size()); ++i) {
        const quint32 a = newest->value(i, 0);
        const quint32 b = running->value(i, 0);
        if (a != b) return a > b;
    }
    return false;
}

void UpdateCheck::ask(const QUrl& address, const QString& current) {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    // An address rejected here sends nothing and emits neither signal.
    if (ui::webPageAddress(address.toString()).isEmpty()) return;
    // Created on first use and reused for every later request; parented to this object.
    if (!network_) network_ = new QNetworkAccessManager(this);
    current_ = current;
    QNetworkRequest request(address);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = network_->get(request);
    // Caps buffering at kAnswerLimit bytes.
    reply_->setReadBufferSize(kAnswerLimit);
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::onFinished);
}

void UpdateCheck::onFinished() {
    // reply_ is cleared first, so an ask() made from a slot on the signals below starts cleanly.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    reply->deleteLater();
    const bool answered = reply->error() == QNetworkReply::NoError &&
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // Reads at most kAnswerLimit bytes; finished is emitted whatever the outcome.
    if (answered && namesNewerVersion(reply->read(kAnswerLimit), current_)) emit newerVersion();
    emit finished();
}

}  // namespace ladex

#include "moc_updatecheck.cpp"
