// The desktop mail client through the real xdg-email, with a hook first on the search path that
// records the mailto URI xdg-email hands it and answers with the exit code it is told.
#include "platform/mail/desktopmailer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Fixture that puts a temporary folder first on PATH, where xdg-email finds xdg-email-hook.sh. The
// hook stands in for the mail client: it saves the mailto URI it receives into uri.txt and exits
// with a chosen code. PATH is restored after each test.
class DesktopClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hooks_.isValid());
        // The real xdg-email must be present, because the hook only replaces the program that
        // xdg-email hands the mail to.
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/xdg-email"))) << "xdg-utils is not installed";
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(hooks_.path()) + ':' + savedPath_);
        // Each test starts with a hook that succeeds and prints nothing.
        setHookExit(0);
    }
    void TearDown() override { qputenv("PATH", savedPath_); }

    // The hook records the URI, writes `output` (shell code) and exits with `code`.
    void setHookExit(int code, const QString& output = {}) {
        QFile hook(hooks_.filePath(QStringLiteral("xdg-email-hook.sh")));
        ASSERT_TRUE(hook.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script writes its first argument, the mailto URI, without a trailing newline, runs
        // the given output code, then exits. The three arg calls fill %1, %2 and %3 in the order
        // given.
        hook.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%3\nexit %2\n")
                       .arg(uriFile())
                       .arg(code)
                       .arg(output)
                       .toUtf8());
        hook.close();
        // Without the owner execute bit the hook could not be run.
        hook.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString uriFile() const { return hooks_.filePath(QStringLiteral("uri.txt")); }
    QUrl handedUri() const {
        QFile f(uriFile());
        // Returns an empty URL when the hook never ran.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QUrl(QString::fromUtf8(f.readAll()));
    }
    // Rewrites the same small file on each call and returns the same path, which the attach
    // comparison in the first test relies on.
    QString attachmentPath() {
        const QString path = hooks_.filePath(QStringLiteral("bol10045.pdf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("%PDF-1.4\n%%EOF\n");
        return path;
    }

    QTemporaryDir hooks_;
    QByteArray savedPath_;
};

TEST_F(DesktopClient, HandsRecipientSubjectBodyAndAttachmentToTheClient) {
    mail::Message m;
    m.to = QStringLiteral("receiving@consignee.example");
    // A dash and an accent check that the subject stays UTF-8 through the URI.
    m.subject = QStringLiteral("Bill of Lading 10045 – prévue");
    // A mix of CRLF and bare LF breaks.
    m.body = QStringLiteral("Line one\r\nLine two\nLine three");
    m.attachments = {{attachmentPath()}};
    const mail::SendResult r = mail::DesktopMailer().send(m);
    ASSERT_TRUE(r.sent()) << r.reason.toStdString();

    const QUrl uri = handedUri();
    EXPECT_EQ(uri.scheme(), QStringLiteral("mailto"));
    // The recipient is the path of the mailto URI.
    EXPECT_EQ(uri.path(), m.to);
    const QUrlQuery query(uri);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), m.subject);
    // xdg-email makes each break CRLF itself: one break stays one.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Line one\r\nLine two\r\nLine three"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), attachmentPath());
}

TEST_F(DesktopClient, NoAddressArgumentWhenThereIsNoRecipient) {
    mail::Message m;
    m.subject = QStringLiteral("Bill of Lading 10046");
    m.attachments = {{attachmentPath()}};
    // With no recipient, no empty argument is added, so xdg-email is never given an empty address.
    EXPECT_FALSE(mail::DesktopMailer::arguments(m).contains(QString()));
    const mail::SendResult r = mail::DesktopMailer().send(m);
    ASSERT_TRUE(r.sent()) << r.reason.toStdString();
    const QUrl uri = handedUri();
    EXPECT_EQ(uri.scheme(), QStringLiteral("mailto"));
    // The URI then has an empty path but still carries the query.
    EXPECT_TRUE(uri.path().isEmpty()) << uri.toString().toStdString();
    EXPECT_EQ(QUrlQuery(uri).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), m.subject);
}

TEST_F(DesktopClient, ArgumentsLeaveOutWhatIsEmpty) {
    struct Row {
        mail::Message message;
        QStringList arguments;
    };
    mail::Message full;
    full.to = QStringLiteral("a@b.example");
    full.subject = QStringLiteral("S");
    full.body = QStringLiteral("x\r\ny");
    full.attachments = {{QStringLiteral("/tmp/f.pdf")}};
    // An empty message gives only --utf8. A full one gives the subject, body and attachment
    // options with the address last, and the body's CRLF becomes LF ("x\r\ny" becomes "x\ny")
    // because xdg-email makes the CRLF itself.
    for (const Row& row :
         {Row{mail::Message{}, {"--utf8"}},
          Row{full, {"--utf8", "--subject", "S", "--body", "x\ny", "--attach", "/tmp/f.pdf", "a@b.example"}}})
        EXPECT_EQ(mail::DesktopMailer::arguments(row.message), row.arguments);
}

TEST_F(DesktopClient, AClientThatRefusesIsAFailureWithItsCode) {
    // A hook exit of 4 becomes a Local failure whose reason names the code.
    setHookExit(4);
    mail::Message m;
    m.to = QStringLiteral("receiving@consignee.example");
    m.subject = QStringLiteral("Bill");
    const mail::SendResult r = mail::DesktopMailer().send(m);
    EXPECT_FALSE(r.sent());
    EXPECT_EQ(int(r.failure), int(mail::Failure::Local));
    EXPECT_TRUE(r.reason.contains(QStringLiteral("code 4"))) << r.reason.toStdString();
}

TEST_F(DesktopClient, AFailureReadsAsOneShortReasonWhateverTheClientWrote) {
    // As when no mail program is installed: every browser tried in turn, with terminal screens
    // (xdg-email reports a hook that fails as code 4).
    setHookExit(
        3, QStringLiteral("i=0; while [ $i -lt 300 ]; do printf 'lynx: cannot start \\033[1;24r\\033[?1049h%s\\n' $i; "
                          "i=$((i+1)); done; echo 'xdg-open: no method available for opening mailto'"));
    mail::Message m;
    m.to = QStringLiteral("receiving@consignee.example");
    // The reason is a single line under 400 characters with no newline or escape byte. It keeps
    // the code and the client's last output line and drops the 300 lines before it.
    const mail::SendResult r = mail::DesktopMailer().send(m);
    EXPECT_FALSE(r.sent());
    EXPECT_TRUE(r.reason.contains(QStringLiteral("code 4: the mail program did not take the mail")))
        << r.reason.toStdString();
    EXPECT_TRUE(r.reason.endsWith(QStringLiteral("xdg-open: no method available for opening mailto")))
        << r.reason.toStdString();
    EXPECT_FALSE(r.reason.contains(QLatin1Char('\n')));
    EXPECT_FALSE(r.reason.contains(QChar(0x1b)));
    EXPECT_LT(r.reason.size(), 400);
}

TEST_F(DesktopClient, AMissingProgramIsAFailure) {
    mail::Message m;
    m.subject = QStringLiteral("Bill");
    // The constructor takes the program to run; a name that cannot be found fails with a reason
    // that names it.
    const mail::SendResult r = mail::DesktopMailer(QStringLiteral("no-such-mail-handover-program")).send(m);
    EXPECT_FALSE(r.sent());
    EXPECT_TRUE(r.reason.contains(QStringLiteral("no-such-mail-handover-program"))) << r.reason.toStdString();
}

}  // namespace
