#include "platform/mail/smtpmailer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QMimeDatabase>
#include <QUuid>

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace mail {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// How the session went, collected from libcurl's trace: the server's last reply, whether the
// server said anything at all, and the command its reply answers. Of the lines the program sends
// only the verb of a command is looked at, and nothing while a login is under way, so the login
// itself is never read.
struct Session {
    QByteArray last;         // the server's last reply, its lines joined
    bool lineStarts = true;  // the next line starts a new reply
    bool heard = false;      // the server answered: a connection was made
    QByteArray command;      // the verb of the last command sent; "content" after DATA's 354
    bool inLogin = false;    // between AUTH and the server's final reply to it
    bool quitting = false;   // QUIT sent: what follows says nothing about the mail
};

int traceSession(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* session = static_cast<Session*>(user);
    if (session->quitting) return 0;
    if (type == CURLINFO_HEADER_OUT) {
        if (session->inLogin) return 0;
        const QByteArray verb = QByteArray(data, qMin(qsizetype(size), qsizetype(8))).split(' ').first().trimmed();
        if (verb.compare("QUIT", Qt::CaseInsensitive) == 0) session->quitting = true;
        for (const char* known : {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA"}) {
            if (verb.compare(known, Qt::CaseInsensitive) != 0) continue;
            session->command = known;
            session->inLogin = session->command == "AUTH";
        }
        return 0;
    }
    if (type != CURLINFO_HEADER_IN) return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (line.isEmpty()) return 0;
    session->heard = true;
    // A multi-line reply ("250-...") continues; a final line ("250 ...") ends it.
    if (session->lineStarts) session->last.clear();
    if (!session->last.isEmpty()) session->last += ' ';
    session->last += line;
    session->lineStarts = !(line.size() > 3 && line.at(3) == '-');
    if (session->lineStarts) {
        if (session->inLogin && !line.startsWith("334")) session->inLogin = false;
        if (session->command == "DATA" && line.startsWith("354")) session->command = "content";
    }
    return 0;
}

// What went wrong, by libcurl's code and the server's last reply code: a connection that could
// not be made, or that broke off or went silent without a refusal, is a connection failure; a
// refusal the server gave (4xx or 5xx) is the server's answer, whatever libcurl calls it.
Failure classify(CURLcode code, long reply) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return Failure::Connection;
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return Failure::Security;
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR:
            return Failure::Login;
        case CURLE_READ_ERROR:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FAILED_INIT:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Failure::Local;
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
            return reply >= 400 ? Failure::Refused : Failure::Connection;
        default:
            return Failure::Refused;
    }
}

QByteArray messageId(const QString& fromAddress) {
    QString domain = fromAddress.section(QLatin1Char('@'), 1).trimmed();
    domain = headerSafe(domain).remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
    if (domain.isEmpty()) domain = QStringLiteral("localhost");
    return '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain.toUtf8() + '>';
}

QByteArray dateHeader() {
    // RFC 5322 date in English whatever the user's locale.
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// Line breaks of the text as CRLF, which the quoted-printable encoder keeps as breaks.
QByteArray bodyText(const QString& body) {
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toUtf8();
}

// An attachment's name as a header parameter: no control characters, quotes or path separators.
QByteArray attachmentName(const Attachment& a) {
    QString name = a.name.isEmpty() ? QFileInfo(a.path).fileName() : a.name;
    name = headerSafe(name);
    for (const QChar bad : {QLatin1Char('"'), QLatin1Char('\\'), QLatin1Char('/')}) name.remove(bad);
    return name.toUtf8();
}

QString hostOf(const QString& server) {
    return headerSafe(server).remove(QLatin1Char(' '));
}

// The reason of a failed send as the user reads it: for a connection failure the server and port,
// for a refusal what the server refused and its own reply; libcurl's account in brackets.
QString failureReason(const SmtpAccount& account, Failure failure, const Session& session, long reply,
                      const Message& message, const QString& detail) {
    const QString host = hostOf(account.server);
    if (failure == Failure::Connection) {
        const char* text = session.heard ? SmtpMailer::kConnectionLost : SmtpMailer::kNoConnection;
        return QString::fromLatin1(text).arg(host, QString::number(account.port)) + QStringLiteral(" (%1)").arg(detail);
    }
    if (failure != Failure::Login && failure != Failure::Refused) return detail;
    // A failure libcurl found on its own, with no refusal from the server: its account alone.
    if (failure == Failure::Refused && reply < 400) return detail;
    // The server's own refusal; its code alone when the trace holds another reply.
    QString said;
    if (reply >= 400) {
        said = QString::fromUtf8(session.last).trimmed();
        if (!said.startsWith(QString::number(reply))) said = QString::number(reply);
    }
    QString what;
    if (failure == Failure::Login)
        what = QString::fromLatin1(SmtpMailer::kLoginRefused).arg(host, account.user);
    else if (session.command == "RCPT")
        what = QString::fromLatin1(SmtpMailer::kRecipientRefused).arg(host, headerSafe(message.to).trimmed());
    else if (session.command == "MAIL")
        what = QString::fromLatin1(SmtpMailer::kSenderRefused).arg(host, headerSafe(message.fromAddress).trimmed());
    else if (session.command == "DATA" || session.command == "content")
        what = QString::fromLatin1(SmtpMailer::kMessageRefused).arg(host);
    else
        what = QString::fromLatin1(SmtpMailer::kServerRefused).arg(host);
    if (said.isEmpty()) return what + QStringLiteral(" (%1)").arg(detail);
    return what + QStringLiteral(": ") + said + QStringLiteral(" (%1)").arg(detail);
}

}  // namespace

SmtpMailer::SmtpMailer(SmtpAccount account) : account_(std::move(account)) {}

bool SmtpMailer::onThisMachine(const QString& server) {
    const QString host = hostOf(server);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // Only the plain spelling counts: "0127.0.0.1" or "127.1" may mean another address to the
    // resolver than to this parser.
    const QHostAddress address(host);
    return address.isLoopback() && address.toString().compare(host, Qt::CaseInsensitive) == 0;
}

bool SmtpMailer::needsEncryption(const SmtpAccount& account) {
    if (account.port == 465 || account.security == Security::Required) return true;
    const bool sendsPassword = !account.user.isEmpty() && !account.password.isEmpty();
    return sendsPassword && !onThisMachine(account.server);
}

QString SmtpMailer::url(const SmtpAccount& account) {
    QString host = hostOf(account.server);
    QHostAddress address;
    if (address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString scheme = account.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(account.port);
}

SendResult SmtpMailer::send(const Message& message) {
    globalInit();
    auto scrub = [this](QString text) {
        if (!account_.password.isEmpty()) text.replace(account_.password, QStringLiteral("********"));
        return text;
    };

    if (headerSafe(account_.server).isEmpty())
        return SendResult::failed(Failure::Local, QStringLiteral("No SMTP server is set up."));
    if (headerSafe(message.to).isEmpty())
        return SendResult::failed(Failure::Local, QStringLiteral("The mail has no recipient."));
    for (const Attachment& a : message.attachments) {
        QFile f(a.path);
        if (!f.open(QIODevice::ReadOnly))
            return SendResult::failed(Failure::Local, QStringLiteral("The attachment %1 cannot be read: %2")
                                                          .arg(QFileInfo(a.path).fileName(), f.errorString()));
    }

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return SendResult::failed(Failure::Local, QStringLiteral("The mail library could not start."));
    CURL* c = easy.get();

    const QByteArray url = SmtpMailer::url(account_).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(account_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(account_.timeoutSeconds));
    // Port 465 speaks TLS from the start; elsewhere STARTTLS is required or tried. Required means
    // that libcurl stops after the server's greeting when it offers no STARTTLS: before the login
    // and before the mail.
    const bool mustEncrypt = needsEncryption(account_);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(mustEncrypt ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // A server on this machine is reached directly, never through a proxy, so that what it is
    // trusted with in clear stays on this machine.
    if (onThisMachine(account_.server)) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(account_.caFile);
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = account_.user.toUtf8();
    const QByteArray password = account_.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from =
        '<' + headerSafe(message.fromAddress).remove(QLatin1Char('<')).remove(QLatin1Char('>')).toUtf8() + '>';
    const QByteArray to = '<' + headerSafe(message.to).remove(QLatin1Char('<')).remove(QLatin1Char('>')).toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, to.constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    QList<QByteArray> headerLines{
        "Date: " + dateHeader(),
        "Message-ID: " + messageId(message.fromAddress),
        "From: " + mailbox(message.fromName, message.fromAddress),
        "To: " + mailbox({}, message.to),
        "Subject: " + encodedWords(message.subject),
    };
    if (!headerSafe(message.replyTo).isEmpty()) headerLines << "Reply-To: " + mailbox({}, message.replyTo);
    curl_slist* headers = nullptr;
    for (const QByteArray& line : headerLines) headers = curl_slist_append(headers, line.constData());
    std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = bodyText(message.body);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    QMimeDatabase types;
    for (const Attachment& a : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(a.path);
        curl_mime_filedata(part, path.constData());
        const QByteArray name = attachmentName(a);
        curl_mime_filename(part, name.constData());
        const QByteArray type = types.mimeTypeForFile(a.path).name().toLatin1();
        curl_mime_type(part, type.isEmpty() ? "application/octet-stream" : type.constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    Session session;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceSession);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &session);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return SendResult::ok();
    if (code == CURLE_USE_SSL_FAILED) {
        const char* text = account_.security == Security::Required ? kNoEncryption : kNoEncryptionForPassword;
        QString reason = QString::fromLatin1(text).arg(hostOf(account_.server));
        if (errorText[0]) reason += QStringLiteral(" (%1)").arg(QString::fromUtf8(errorText).trimmed());
        return SendResult::failed(Failure::Security, scrub(reason));
    }

    // libcurl's own account: its error text, led by the name of its code.
    QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
    const QString strerror = QString::fromUtf8(curl_easy_strerror(code));
    if (!detail.contains(strerror, Qt::CaseInsensitive)) detail = strerror + QStringLiteral(": ") + detail;
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    const Failure failure = classify(code, reply);
    return SendResult::failed(failure, scrub(failureReason(account_, failure, session, reply, message, detail)));
}

}  // namespace mail
