// Mail sent through a real SMTP server on 127.0.0.1: login, TLS rules, certificate checks,
// connection failures and encoded headers, each read back by the server's own parser; and where a
// password may go without encryption, against a server on another address of this machine.
#include "platform/mail/smtpmailer.h"
#include "otheraddress.h"
#include "smtpserver.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using mail::Failure;
using mail::Security;

// A small PDF with bytes of every value, so that a decoding fault shows.
QByteArray pdfBytes() {
    // A PDF header, then each byte value from 0 to 255 once, then the end marker.
    QByteArray bytes("%PDF-1.4\n% bill of lading\n");
    for (int i = 0; i < 256; ++i) bytes += char(i);
    bytes += "\n%%EOF\n";
    return bytes;
}

// A bill mail that fills the sender name and address, reply-to, recipient, subject, a two-line
// body and one attachment. The attachment's second value is the file name the mail shows instead
// of the path.
mail::Message billMessage(const QString& pdf) {
    mail::Message m;
    m.fromAddress = QStringLiteral("office@shipper.example");
    m.fromName = QStringLiteral("Shipping Office");
    m.replyTo = QStringLiteral("replies@shipper.example");
    m.to = QStringLiteral("receiving@consignee.example");
    m.subject = QStringLiteral("Bill of Lading 10045");
    m.body = QStringLiteral("Your freight is on its way.\nPRO#: 123-456\n");
    m.attachments = {{pdf, QStringLiteral("bol10045.pdf")}};
    return m;
}

// A short mail of one bill, without attachment.
mail::Message shortMessage(const char* to) {
    // Carries only sender, recipient, subject and body, with no display name, reply-to or
    // attachment.
    mail::Message m;
    m.fromAddress = QStringLiteral("office@shipper.example");
    m.to = QString::fromUtf8(to);
    m.subject = QStringLiteral("Bill of Lading 10045");
    m.body = QStringLiteral("On its way.");
    return m;
}

// One SmtpSend row, giving how the server and the account are set up, how the message is changed
// and what must come out.
struct Case {
    const char* name;
    bool serverTls;  // the server offers and requires STARTTLS and login
    // When false, the server is started only to get a port and then stopped, so nothing answers
    // there.
    bool serverRunning;
    // The account's encryption setting.
    Security security;
    bool trustServer;      // the account names the test's CA file
    const char* password;  // nullptr: the server's own
    // Changes billMessage before sending; an empty function leaves it as it is.
    std::function<void(mail::Message&)> compose;
    // None means the mail must be sent and stored exactly once.
    Failure expected;
    std::function<void(const QJsonObject&, const mail::Message&)> check;  // the stored message
};

// Returns the "data" string of the i-th stored attachment, which the GoodLogin check
// base64-decodes.
QString decodedAttachment(const QJsonObject& stored, int i) {
    return stored[QStringLiteral("attachments")].toArray().at(i).toObject()[QStringLiteral("data")].toString();
}

// Parameterized by Case, with each instance named from Case::name.
class SmtpSend : public ::testing::TestWithParam<Case> {};

// Writes the attachment, starts the server with the case's options, builds the account from both,
// sends, and then checks the result and what the server stored.
TEST_P(SmtpSend, ResultAndStoredMessage) {
    const Case& c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pdf = work.filePath(QStringLiteral("bol10045.pdf"));
    {
        // The QFile closes at the end of the block, so every byte is on disk before the send.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfBytes());
    }

    // Default options include a user and a password, which the case then adjusts.
    SmtpServer::Options options;
    options.tls = c.serverTls;
    // A server without TLS also takes no login, so the account's user is empty as well.
    if (!c.serverTls) options.user.clear();
    SmtpServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // The port is read before stop so that the account still points where a server was.
    int port = server.port();
    if (!c.serverRunning) server.stop();

    mail::SmtpAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = port;
    account.user = options.user;
    // nullptr takes the server's own password; a string supplies a wrong one.
    account.password = c.password ? QString::fromUtf8(c.password) : options.password;
    account.security = c.security;
    // Without the CA file the server's certificate cannot be verified, which the
    // UntrustedCertificate case expects as a Security failure.
    if (c.trustServer) account.caFile = server.caFile();
    account.timeoutSeconds = 20;

    mail::Message message = billMessage(pdf);
    if (c.compose) c.compose(message);
    const mail::SendResult result = mail::SmtpMailer(account).send(message);

    // Failures are compared as ints so that gtest can print them.
    EXPECT_EQ(int(result.failure), int(c.expected)) << result.reason.toStdString();
    // A result holds a reason exactly when the mail was not sent.
    EXPECT_EQ(result.sent(), result.reason.isEmpty()) << result.reason.toStdString();
    // No reason may carry either the account's password or the server's.
    EXPECT_FALSE(result.reason.contains(account.password)) << result.reason.toStdString();
    EXPECT_FALSE(result.reason.contains(options.password)) << result.reason.toStdString();
    const QList<QJsonObject> stored = server.messages();
    // A failed send must leave nothing at the server.
    if (c.expected != Failure::None) {
        EXPECT_TRUE(stored.isEmpty());
        return;
    }
    ASSERT_EQ(stored.size(), 1);
    // The server's parser counted no bare line breaks in the stored mail.
    EXPECT_EQ(stored[0][QStringLiteral("bare_breaks")].toInt(), 0);
    // The envelope recipient list is exactly the one To address.
    EXPECT_EQ(stored[0][QStringLiteral("rcpt_tos")].toArray(), QJsonArray{message.to});
    EXPECT_FALSE(stored[0][QStringLiteral("date")].toString().isEmpty());
    // The message id ends in the domain of the sender address.
    EXPECT_TRUE(stored[0][QStringLiteral("message_id")].toString().endsWith(QStringLiteral("@shipper.example>")));
    if (c.check) c.check(stored[0], message);
}

// Check shared by the cases that must arrive over an encrypted, logged-in session.
const auto storedOverTls = [](const QJsonObject& s, const mail::Message&) {
    EXPECT_TRUE(s[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(s[QStringLiteral("authenticated")].toBool());
};

// Each Case becomes one test, named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpSend,
    ::testing::Values(Case{.name = "GoodLogin",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = true,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::None,
                           .check =
                               [](const QJsonObject& s, const mail::Message& m) {
                                   // GoodLogin compares every header and the attachment as the
                                   // server's parser decoded them.
                                   storedOverTls(s, m);
                                   EXPECT_EQ(s[QStringLiteral("mail_from")].toString(), m.fromAddress);
                                   EXPECT_EQ(s[QStringLiteral("from_name")].toString(), m.fromName);
                                   EXPECT_EQ(s[QStringLiteral("from_address")].toString(), m.fromAddress);
                                   EXPECT_EQ(s[QStringLiteral("reply_to")].toString(), m.replyTo);
                                   EXPECT_EQ(s[QStringLiteral("subject")].toString(), m.subject);
                                   QString body = s[QStringLiteral("body")].toString();
                                   // The stored body uses CRLF breaks, so they are turned back to
                                   // LF before comparing with the message.
                                   body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                                   EXPECT_EQ(body, m.body);
                                   const QJsonArray attachments = s[QStringLiteral("attachments")].toArray();
                                   ASSERT_EQ(attachments.size(), 1);
                                   EXPECT_EQ(attachments[0].toObject()[QStringLiteral("filename")].toString(),
                                             QStringLiteral("bol10045.pdf"));
                                   EXPECT_EQ(attachments[0].toObject()[QStringLiteral("content_type")].toString(),
                                             QStringLiteral("application/pdf"));
                                   // All 256 byte values must survive base64 encoding and the
                                   // server's decoding.
                                   EXPECT_EQ(QByteArray::fromBase64(decodedAttachment(s, 0).toLatin1()), pdfBytes());
                                   // The raw mail shows that the attachment was sent as base64.
                                   EXPECT_TRUE(s[QStringLiteral("raw")].toString().contains(
                                       QStringLiteral("Content-Transfer-Encoding: base64")));
                               }},
                      Case{.name = "WrongPassword",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = true,
                           .password = "Not-The-Password-9",
                           .compose = {},
                           .expected = Failure::Login,
                           .check = {}},
                      Case{.name = "UntrustedCertificate",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = false,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::Security,
                           .check = {}},
                      Case{.name = "ServerNotRunning",
                           .serverTls = true,
                           .serverRunning = false,
                           .security = Security::Required,
                           .trustServer = true,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::Connection,
                           .check = {}},
                      Case{.name = "RequiredWithoutStarttls",
                           .serverTls = false,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = false,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::Security,
                           .check = {}},
                      Case{.name = "OpportunisticUpgrades",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Opportunistic,
                           .trustServer = true,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::None,
                           .check = storedOverTls},
                      Case{.name = "OpportunisticInClearWithoutLogin",
                           .serverTls = false,
                           .serverRunning = true,
                           .security = Security::Opportunistic,
                           .trustServer = false,
                           .password = nullptr,
                           .compose = {},
                           .expected = Failure::None,
                           .check =
                               [](const QJsonObject& s, const mail::Message&) {
                                   // Opportunistic security against a server without STARTTLS
                                   // sends in clear, and with no user configured no login is
                                   // tried.
                                   EXPECT_FALSE(s[QStringLiteral("tls")].toBool());
                                   EXPECT_FALSE(s[QStringLiteral("authenticated")].toBool());
                               }},
                      Case{.name = "AccentsDecodeAsWritten",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = true,
                           .password = nullptr,
                           .compose =
                               [](mail::Message& m) {
                                   // The display name carries accents, an ampersand and a comma,
                                   // and the subject is too long for one encoded word; all of it
                                   // must decode back unchanged.
                                   m.fromName = QStringLiteral("Expédition Gérard & Søn, Montréal");
                                   m.subject = QStringLiteral(
                                       "Connaissement nº 10045 – livraison prévue à Québec, "
                                       "merci de vérifier les détails de l'expédition");
                                   m.body = QStringLiteral("Votre marchandise est en route.\nÀ bientôt\n");
                               },
                           .expected = Failure::None,
                           .check =
                               [](const QJsonObject& s, const mail::Message& m) {
                                   EXPECT_EQ(s[QStringLiteral("from_name")].toString(), m.fromName);
                                   EXPECT_EQ(s[QStringLiteral("subject")].toString(), m.subject);
                                   QString body = s[QStringLiteral("body")].toString();
                                   body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                                   EXPECT_EQ(body, m.body);
                               }},
                      Case{.name = "LineBreaksNeverStartAHeader",
                           .serverTls = true,
                           .serverRunning = true,
                           .security = Security::Required,
                           .trustServer = true,
                           .password = nullptr,
                           .compose =
                               [](mail::Message& m) {
                                   // CRLF and a bare LF placed inside header values.
                                   m.subject = QStringLiteral("Bill 10045\r\nBcc: thief@elsewhere.example");
                                   m.fromName = QStringLiteral("Office\nX-Injected: yes");
                                   m.replyTo = QStringLiteral("replies@shipper.example\r\nCc: other@elsewhere.example");
                               },
                           .expected = Failure::None,
                           .check =
                               [](const QJsonObject& s, const mail::Message&) {
                                   // No header line in the raw mail may start with a name smuggled
                                   // in through those breaks.
                                   const QString raw = s[QStringLiteral("raw")].toString();
                                   EXPECT_FALSE(raw.contains(QStringLiteral("\r\nBcc:"), Qt::CaseInsensitive));
                                   EXPECT_FALSE(raw.contains(QStringLiteral("\r\nX-Injected:"), Qt::CaseInsensitive));
                                   EXPECT_FALSE(raw.contains(QStringLiteral("\r\nCc:"), Qt::CaseInsensitive));
                                   // Each of CR and LF became one space, so "10045\r\nBcc" reads
                                   // back as "10045  Bcc" with two spaces.
                                   EXPECT_EQ(s[QStringLiteral("subject")].toString(),
                                             QStringLiteral("Bill 10045  Bcc: thief@elsewhere.example"));
                               }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a password without encryption

TEST(SmtpServerName, OnlyThePlainNamesOfThisMachineCount) {
    struct Row {
        const char* server;
        bool here;
    };
    for (const Row& row :
         {Row{"127.0.0.1", true}, Row{"127.45.6.200", true}, Row{"localhost", true}, Row{"LocalHost", true},
          Row{" localhost\r\n", true}, Row{"::1", true}, Row{"mail.example.com", false}, Row{"192.0.2.25", false},
          Row{"128.0.0.1", false}, Row{"0.0.0.0", false}, Row{"localhost.example.com", false},
          Row{"127.0.0.1.example.com", false}, Row{"mylocalhost", false},
          Row{"0127.0.0.1", false},  // octal to the resolver: 87.0.0.1
          Row{"127.1", false}, Row{"0:0:0:0:0:0:0:1", false}, Row{"::2", false}, Row{"[::1]", false}, Row{"", false}}) {
        EXPECT_EQ(mail::SmtpMailer::onThisMachine(QString::fromUtf8(row.server)), row.here) << row.server;
    }
}

TEST(SmtpEncryption, RequiredForAPasswordThatLeavesThisMachine) {
    struct Row {
        const char* server;
        int port;
        Security security;
        const char* user;
        const char* password;
        bool required;
    };
    for (const Row& row : {Row{"mail.example.com", 587, Security::Opportunistic, "clerk", "secret", true},
                           Row{"mail.example.com", 587, Security::Opportunistic, "clerk", "", false},
                           Row{"mail.example.com", 25, Security::Opportunistic, "", "secret", false},
                           Row{"mail.example.com", 25, Security::Opportunistic, "", "", false},
                           Row{"mail.example.com", 25, Security::Required, "", "", true},
                           Row{"mail.example.com", 465, Security::Opportunistic, "", "", true},
                           Row{"127.0.0.1", 25, Security::Opportunistic, "clerk", "secret", false},
                           Row{"localhost", 587, Security::Opportunistic, "clerk", "secret", false},
                           Row{"::1", 587, Security::Opportunistic, "clerk", "secret", false},
                           Row{"127.0.0.1", 25, Security::Required, "clerk", "secret", true},
                           Row{"0127.0.0.1", 25, Security::Opportunistic, "clerk", "secret", true}}) {
        const mail::SmtpAccount a{.server = QString::fromUtf8(row.server),
                                  .port = row.port,
                                  .user = QString::fromUtf8(row.user),
                                  .password = QString::fromUtf8(row.password),
                                  .security = row.security};
        EXPECT_EQ(mail::SmtpMailer::needsEncryption(a), row.required)
            << row.server << ':' << row.port << " user " << row.user << " password " << row.password;
    }
}

// One SmtpLogin row, giving where the server listens and how the account names it, whether the
// server offers STARTTLS and login, the account's setting and the expected outcome.
struct LoginCase {
    const char* name;
    bool otherAddress;   // the server listens on otherAddressOfThisMachine(), else on 127.0.0.1
    const char* server;  // as typed in the settings; nullptr: the address the server listens on
    bool serverTls;      // the server offers (and requires) STARTTLS
    bool withLogin;      // the server requires a login and the account has user name and password
    // The account's encryption setting.
    Security security;
    // None means the mail must be stored.
    Failure expected;
    const char* reason;  // the start of the reason of a failure (%1: the server)
    bool sessionTls;     // a sent mail came over an encrypted session
};

// gtest prints a failing row by its name instead of its raw bytes.
void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class SmtpLogin : public ::testing::TestWithParam<LoginCase> {};

// Starts a server as the row describes, sends the short mail and checks that a password either
// travelled over TLS or went in clear only to a loopback name.
TEST_P(SmtpLogin, ThePasswordGoesEncryptedOrStaysOnThisMachine) {
    const LoginCase& c = GetParam();
    SmtpServer::Options options;
    options.tls = c.serverTls;
    options.host = c.otherAddress ? otherAddressOfThisMachine() : QStringLiteral("127.0.0.1");
    if (!c.withLogin) options.user.clear();
    SmtpServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    // With no server text, the account names the address the server listens on.
    mail::SmtpAccount account{.server = c.server ? QString::fromUtf8(c.server) : options.host,
                              .port = server.port(),
                              .user = options.user,
                              .password = c.withLogin ? options.password : QString(),
                              .security = c.security,
                              .caFile = c.serverTls ? server.caFile() : QString(),
                              .timeoutSeconds = 20};
    const mail::Message m = shortMessage("receiving@consignee.example");
    const mail::SendResult r = mail::SmtpMailer(account).send(m);

    EXPECT_EQ(int(r.failure), int(c.expected)) << options.host.toStdString() << ": " << r.reason.toStdString();
    const QList<QJsonObject> logins = server.logins();
    if (c.expected != Failure::None) {
        // The reason starts with the mailer's text for the case, with %1 filled by the server as
        // typed.
        EXPECT_TRUE(r.reason.startsWith(QString::fromLatin1(c.reason).arg(account.server))) << r.reason.toStdString();
        EXPECT_TRUE(server.messages().isEmpty());
        // A refused case must stop before any login reaches the server.
        EXPECT_TRUE(logins.isEmpty()) << "a login went out";
        return;
    }
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages()[0][QStringLiteral("tls")].toBool(), c.sessionTls);
    // The session was authenticated exactly when the row asks for a login.
    EXPECT_EQ(server.messages()[0][QStringLiteral("authenticated")].toBool(), c.withLogin);
    ASSERT_EQ(logins.size(), c.withLogin ? 1 : 0);
    if (c.withLogin) {
        // The single login used the right password and travelled over TLS exactly when the session
        // did.
        EXPECT_TRUE(logins[0][QStringLiteral("good")].toBool());
        EXPECT_EQ(logins[0][QStringLiteral("tls")].toBool(), c.sessionTls);
    }
}

// Clear text to loopback or localhost is allowed. To another address, a password in clear is
// refused unless STARTTLS is offered or there is no password. Required on loopback without
// STARTTLS is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpLogin,
    ::testing::Values(LoginCase{"LoopbackInClear", false, nullptr, false, true, Security::Opportunistic, Failure::None,
                                "", false},
                      LoginCase{"LocalhostInClear", false, "localhost", false, true, Security::Opportunistic,
                                Failure::None, "", false},
                      LoginCase{"OtherAddressInClearIsRefused", true, nullptr, false, true, Security::Opportunistic,
                                Failure::Security, mail::SmtpMailer::kNoEncryptionForPassword, false},
                      LoginCase{"OtherAddressInClearWithoutPassword", true, nullptr, false, false,
                                Security::Opportunistic, Failure::None, "", false},
                      LoginCase{"OtherAddressOfferingStarttls", true, nullptr, true, true, Security::Opportunistic,
                                Failure::None, "", true},
                      LoginCase{"LoopbackOfferingStarttls", false, nullptr, true, true, Security::Opportunistic,
                                Failure::None, "", true},
                      LoginCase{"SslSwitchOnLoopbackInClear", false, nullptr, false, true, Security::Required,
                                Failure::Security, mail::SmtpMailer::kNoEncryption, false}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- what failed, and who said so

struct FailureCase {
    const char* name;
    std::function<void(SmtpServer::Options&)> server;  // how the server is set up
    // When false, the server is stopped once its port is known.
    bool running;
    const char* password;  // nullptr: the server's own
    // The failure class expected.
    Failure expected;
    const char* reason;  // the start of the reason (%1: the server, %2: the port, the user or the address)
    const char* reply;   // the server's own reply the reason carries; nullptr: none
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SmtpFailure : public ::testing::TestWithParam<FailureCase> {};

// A connection that could not be made is told by server and port; anything the server refused
// after the connection was made is told with the server's own reply, and is no connection failure.
TEST_P(SmtpFailure, ClassifiedByWhatLibcurlAndTheServerSaid) {
    const FailureCase& c = GetParam();
    SmtpServer::Options options;
    if (c.server) c.server(options);
    SmtpServer server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    if (!c.running) server.stop();

    mail::SmtpAccount account{.server = QStringLiteral("127.0.0.1"),
                              .port = server.port(),
                              .user = options.user,
                              .password = c.password ? QString::fromUtf8(c.password) : options.password,
                              .security = options.tls ? Security::Required : Security::Opportunistic,
                              .caFile = options.tls ? server.caFile() : QString(),
                              .timeoutSeconds = 20};
    // No user means no password either, so no login is attempted.
    if (account.user.isEmpty()) account.password.clear();
    const mail::Message m = shortMessage("nobody@consignee.example");
    const mail::SendResult r = mail::SmtpMailer(account).send(m);

    EXPECT_EQ(int(r.failure), int(c.expected)) << r.reason.toStdString();
    QString second = QString::number(account.port);
    if (c.expected == Failure::Login) second = account.user;
    if (c.expected == Failure::Refused) second = m.to;
    QString start = QString::fromLatin1(c.reason).arg(account.server);
    // Only templates that contain a %2 get the second value.
    if (start.contains(QLatin1String("%2"))) start = start.arg(second);
    EXPECT_TRUE(r.reason.startsWith(start)) << r.reason.toStdString() << "\nexpected to start with\n"
                                            << start.toStdString();
    if (c.reply) {
        // The server's reply follows ": " in the reason.
        EXPECT_TRUE(r.reason.contains(QStringLiteral(": ") + QString::fromLatin1(c.reply))) << r.reason.toStdString();
    }
    // Skipped for an empty password, since every string contains the empty string.
    if (!account.password.isEmpty()) {
        EXPECT_FALSE(r.reason.contains(account.password)) << r.reason.toStdString();
    }
    // No failure case may leave a stored mail behind.
    EXPECT_TRUE(server.messages().isEmpty());
}

// Every row but the first reaches the server, so only the unreachable port counts as a connection
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpFailure,
    ::testing::Values(
        FailureCase{"NothingListeningOnThePort",
                    {},
                    false,
                    nullptr,
                    Failure::Connection,
                    mail::SmtpMailer::kNoConnection,
                    nullptr},
        FailureCase{"RecipientRefused",
                    [](SmtpServer::Options& o) { o.refuseRecipient = QStringLiteral("nobody@consignee.example"); },
                    true, nullptr, Failure::Refused, mail::SmtpMailer::kRecipientRefused,
                    SmtpServer::kRefusedRecipient},
        FailureCase{"RecipientRefusedInClearWithoutLogin",
                    [](SmtpServer::Options& o) {
                        o.tls = false;
                        o.user.clear();
                        o.refuseRecipient = QStringLiteral("NOBODY@consignee.example");
                    },
                    true, nullptr, Failure::Refused, mail::SmtpMailer::kRecipientRefused,
                    SmtpServer::kRefusedRecipient},
        FailureCase{
            "LoginRefused", {}, true, "Not-The-Password-9", Failure::Login, mail::SmtpMailer::kLoginRefused, "535"},
        FailureCase{"MessageRefused", [](SmtpServer::Options& o) { o.refuseMessage = true; }, true, nullptr,
                    Failure::Refused, mail::SmtpMailer::kMessageRefused, SmtpServer::kRefusedMessage}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A wrong password is reported with libcurl's own text, "Login denied", and the server's 535
// reply, and never with the password itself.
TEST(SmtpSend, WrongPasswordGivesLibcurlsTextAndTheServersReply) {
    SmtpServer server({});
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    mail::SmtpAccount account{.server = QStringLiteral("127.0.0.1"),
                              .port = server.port(),
                              .user = server.options().user,
                              .password = QStringLiteral("Wrong-Secret-77"),
                              .security = Security::Required,
                              .caFile = server.caFile(),
                              .timeoutSeconds = 20};
    mail::Message m;
    m.fromAddress = QStringLiteral("office@shipper.example");
    m.to = QStringLiteral("receiving@consignee.example");
    m.subject = QStringLiteral("Bill");
    const mail::SendResult r = mail::SmtpMailer(account).send(m);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("Login denied"))) << r.reason.toStdString();
    EXPECT_TRUE(r.reason.contains(QStringLiteral("535"))) << r.reason.toStdString();
    EXPECT_FALSE(r.reason.contains(QStringLiteral("Wrong-Secret-77")));
}

TEST(SmtpSend, AMissingAttachmentSendsNothing) {
    // Port 1 is never reached, because the missing file fails the send locally and the reason
    // names that file.
    mail::SmtpAccount account{.server = QStringLiteral("127.0.0.1"), .port = 1};
    mail::Message m;
    m.fromAddress = QStringLiteral("office@shipper.example");
    m.to = QStringLiteral("receiving@consignee.example");
    m.attachments = {{QStringLiteral("/nonexistent/folder/bol1.pdf")}};
    const mail::SendResult r = mail::SmtpMailer(account).send(m);
    EXPECT_EQ(int(r.failure), int(Failure::Local));
    EXPECT_TRUE(r.reason.contains(QStringLiteral("bol1.pdf"))) << r.reason.toStdString();
}

TEST(SmtpUrl, Port465IsImplicitTlsWhateverTheSecurity) {
    struct Row {
        QString server;
        int port;
        Security security;
        QString url;
    };
    for (const Row& row : {Row{"mail.example.com", 465, Security::Opportunistic, "smtps://mail.example.com:465"},
                           Row{"mail.example.com", 465, Security::Required, "smtps://mail.example.com:465"},
                           Row{"mail.example.com", 587, Security::Required, "smtp://mail.example.com:587"},
                           Row{" mail.example.com\r\n", 25, Security::Opportunistic, "smtp://mail.example.com:25"},
                           Row{"::1", 25, Security::Opportunistic, "smtp://[::1]:25"}}) {
        mail::SmtpAccount a{.server = row.server, .port = row.port, .security = row.security};
        EXPECT_EQ(mail::SmtpMailer::url(a), row.url) << row.server.toStdString();
    }
}

TEST(HeaderWords, LongTextsSplitIntoWordsOfAtMost75Characters) {
    // Sixty é characters are 120 bytes in UTF-8. One word of at most 75 characters cannot hold
    // them once "=?UTF-8?B?" and "?=" take 12, so the text must be split; the emoji adds a
    // four-byte character.
    const QString subject = QString(60, QChar(0x00E9)) + QStringLiteral(" 😀 end");
    const QByteArray words = mail::encodedWords(subject);
    for (const QByteArray& w : words.split(' ')) {
        // Every word is at most 75 characters long and framed as a UTF-8 base64 encoded word.
        EXPECT_LE(w.size(), 75);
        EXPECT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
    }
    QString decoded;
    QByteArray bytes;
    // mid(10, size - 12) strips the 10-character prefix and the 2-character suffix. The bytes are
    // joined before decoding, so a character split across two words still comes out whole.
    for (const QByteArray& w : words.split(' ')) bytes += QByteArray::fromBase64(w.mid(10, w.size() - 12));
    decoded = QString::fromUtf8(bytes);
    EXPECT_EQ(decoded, subject);
    // Plain ASCII text is left unencoded.
    EXPECT_EQ(mail::encodedWords(QStringLiteral("Plain subject")), QByteArray("Plain subject"));
}

}  // namespace
