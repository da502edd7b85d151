// The about box over a seeded data folder: the counts over every shipper's bills, the web link,
// the folder menu by user level, and the support report sent to a real SMTP server.
#include "tests/platform/mail/smtpserver.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/about/supportreport.h"
#include "ladex/about/tfmaboutbox.h"
#include "ladex/setup/emailaccount.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/mail/passwordvault.h"
#include "platform/mail/smtpmailer.h"
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ladex::SupportReport;
using ladex::TfmAboutBox;
using tables::Dataset;

// Tests the about box over a temporary data folder seeded by the test support code, with settings
// redirected into that folder. SetUp opens five datasets, puts the control dataset on its first
// record and builds the box with callbacks that count program ends and record opened addresses
// instead of acting on them. The tests check that the bill and line counts ignore the header
// dataset's filter, that the web label appears only for http and https addresses, and that the
// folder menu follows the password-security flag and the user level. The derived fixture starts a
// local SMTP server, points the account record at it and drives the support report from the box's
// menu, checking the received message and that the report's temp folder ends empty.
class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings are pointed into the temporary directory before seeding, so what the test
        // writes stays there; TearDown switches back with an empty path.
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        testsupport::seedFolder(dm, dir.path());
        state.DataFolder = dir.path();
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbaccounts}) ds->open();
        // Stops SetUp if seeding left the control dataset without a record.
        ASSERT_TRUE(dm.dbctrl.first());
        // The context hands the box raw pointers to fixture members, so the box must go before
        // them. mayChangeFolder is a lambda, so the flag and level are read at each call, not once
        // here: with password security off it returns true for any level.
        box = std::make_unique<TfmAboutBox>(
            ladex::AboutBoxContext{.dm = &dm,
                                   .state = &state,
                                   .messages = &messages,
                                   .folderDialog = &folders,
                                   .endProgram = [this] { ++ends; },
                                   .mayChangeFolder =
                                       [this] {
                                           return !dm.dbsys.asBool(common::sysflag::kPasswordSecurity) ||
                                                  state.UserLevel == common::level::kAdministrator;
                                       },
                                   .openUrl = [this](const QString& address) { opened << address; }});
        // The report writes its files under this folder, which the report tests later expect to
        // find empty.
        QDir().mkpath(tempRoot());
        box->supportReport().setTempRoot(tempRoot());
    }
    void TearDown() override {
        // Resetting the box first, before the datasets disconnect and the settings folder is
        // cleared, keeps it from outliving what its context points to.
        box.reset();
        dm.disconnect();
        sys::Settings::useFolder(QString());
    }
    QString tempRoot() const { return dir.filePath(QStringLiteral("tmp")); }
    QString text(const char* label) const { return box->label(QString::fromLatin1(label))->text(); }
    // Clicks the folder label; returns whether its menu opened.
    bool folderMenuOpens() {
        QLabel* folder = box->label(QStringLiteral("lbldbloc"));
        QTest::mouseClick(folder, Qt::LeftButton);
        const bool open = box->folderMenu()->isVisible();
        box->folderMenu()->hide();
        return open;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ladex::TDM dm{state, messages};
    ui::ScriptedMessageService messages;
    ui::ScriptedFolderDialog folders{QString()};
    std::unique_ptr<TfmAboutBox> box;
    int ends = 0;
    QStringList opened;
};

TEST_F(AboutBox, CountsTheBillsAndLinesOfEveryShipper) {
    using testsupport::appendRecord;
    appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}});
    struct Bill {
        int number;
        const char* shipper;
        int lines;
    };
    // Three bills: 101 and 102 for shipper 1 with 2 and 4 lines, and 201 for shipper 2 with 1
    // line.
    for (const Bill& b : {Bill{101, "1", 2}, Bill{102, "1", 4}, Bill{201, "2", 1}}) {
        appendRecord(dm.dbbolh, {{"HBOLNO", b.number}, {"HShipperNo", b.shipper}});
        for (int i = 0; i < b.lines; ++i)
            appendRecord(dm.dbbold, {{"DBolNo", b.number}, {"DShipperNo", b.shipper}, {"DQty", i + 1}});
    }
    // The main window's datasets show one shipper's bills.
    dm.dbbolh.setFilter(QStringLiteral("HShipperNo = ?"), {QStringLiteral("1")});
    // The filter leaves 2 of the 3 headers visible; the expected counts below are 3 bills and
    // 2+4+1 = 7 lines, so the box must count past the filter and across both shippers.
    ASSERT_EQ(dm.dbbolh.recordCount(), 2);
    box->showAbout();
    EXPECT_EQ(text("lblbolrecs"), "3");
    EXPECT_EQ(text("lbllinerecs"), "7");
    EXPECT_EQ(text("lbldbloc"), QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_FALSE(box->isModal());
    // The box must have a focus widget, and it must be the OK button.
    ASSERT_NE(box->focusWidget(), nullptr);
    EXPECT_EQ(box->focusWidget()->objectName(), "OKButton");
}

TEST_F(AboutBox, ShowsTheWebLinkOnlyForAWebAddress) {
    struct Row {
        const char* setting;
        bool shown;
    };
    // Only the two http and https rows expect a visible label; the empty, file and javascript rows
    // must hide it.
    for (const Row& r : {Row{"", false}, Row{"https://www.halvex.example/", true}, Row{"http://halvex.example", true},
                         Row{"file:///etc/passwd", false}, Row{"javascript:alert(1)", false}}) {
        SCOPED_TRACE(r.setting);
        // The home page setting is changed before each showAbout, so the label is judged afresh
        // for every row.
        ASSERT_TRUE(ladex::kHomePage.set(QString::fromLatin1(r.setting)));
        opened.clear();
        box->showAbout();
        QLabel* web = box->label(QStringLiteral("lblWeb"));
        EXPECT_EQ(web->isVisible(), r.shown);
        if (r.shown) {
            // Activating the link with the setting's text must reach openUrl exactly once with
            // that same text; clearing opened above keeps rows apart.
            emit web->linkActivated(QString::fromLatin1(r.setting));
            EXPECT_EQ(opened, QStringList{QString::fromLatin1(r.setting)});
        }
        // Hidden so the next showAbout shows the box again.
        box->hide();
    }
}

TEST_F(AboutBox, OffersTheFolderCommandsToAdministratorsOnly) {
    box->showAbout();
    struct Row {
        bool security;
        const char* level;
        bool offered;
    };
    // Without security the level does not matter; with security on, only the row with level "A"
    // expects the menu.
    for (const Row& r : {Row{false, "U", true}, Row{true, "A", true}, Row{true, "U", false}, Row{true, "L", false},
                         Row{true, "V", false}}) {
        SCOPED_TRACE(std::string(r.level) + (r.security ? " with security" : " without security"));
        // The flag is written through an edit and post on dbsys, the same dataset mayChangeFolder
        // reads.
        dm.dbsys.edit();
        dm.dbsys.setValue(QString(common::sysflag::kPasswordSecurity), r.security);
        dm.dbsys.post();
        state.UserLevel = QString::fromLatin1(r.level);
        EXPECT_EQ(folderMenuOpens(), r.offered);
    }
    EXPECT_EQ(box->label(QStringLiteral("lbldbloc"))->toolTip(), QString::fromLatin1(TfmAboutBox::kFolderHint));
    EXPECT_EQ(box->menuItem(QStringLiteral("mnucreateopendb"))->toolTip(), QString::fromLatin1(TfmAboutBox::kOpenHint));
    EXPECT_EQ(box->menuItem(QStringLiteral("MoveCurrentDatabase1"))->toolTip(),
              QString::fromLatin1(TfmAboutBox::kMoveHint));
}

// ---------------------------------------------------------------- the support report

class SupportReportTest : public AboutBox {
protected:
    void startServer() {
        server = std::make_unique<SmtpServer>(SmtpServer::Options{});
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
        Dataset& eacc = dm.dbaccounts;
        // When the accounts dataset is empty, a blank record is appended so the edit below has a
        // row to change.
        if (!eacc.first()) appendRecord();
        eacc.edit();
        eacc.setValue("Esmtp", "127.0.0.1");
        eacc.setValue("Eport", server->port());
        eacc.setValue("EUser", server->options().user);
        // The password is stored sealed with a vault over the data folder; the sent message is
        // later checked for the plain password.
        eacc.setValue("EPass", mail::PasswordVault(dir.path()).seal(server->options().password));
        eacc.setValue("EMailFrom", "office@northwind.example");
        eacc.setValue("EFromName", "Northwind Goods");
        eacc.post();
        // By SMTP, not through the desktop mail client.
        dm.dbsys.edit();
        dm.dbsys.setValue(QString(common::sysflag::kMapiMail), false);
        dm.dbsys.post();
        const QString ca = server->caFile();
        // The factory copies the account's SMTP settings and adds the local server's CA file and a
        // 20-second timeout; with no account it returns an empty pointer.
        box->supportReport().setMailerFactory([ca](const ladex::MailAccount* account) -> std::shared_ptr<mail::Mailer> {
            if (!account) return {};
            mail::SmtpAccount a = account->smtp;
            a.caFile = ca;
            a.timeoutSeconds = 20;
            return std::make_shared<mail::SmtpMailer>(a);
        });
    }
    void appendRecord() {
        dm.dbaccounts.append();
        dm.dbaccounts.post();
    }
    // Runs the report from the box's right-click menu and waits for the send to end; whether it
    // was sent.
    bool sendReport() {
        box->showAbout();
        QAction* item = box->menuItem(QStringLiteral("btnshot"));
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F10));
        EXPECT_TRUE(box->actions().contains(item));  // the keys work anywhere on the box
        // The spy is set up before the trigger so a finished signal emitted during trigger() is
        // still caught.
        QSignalSpy done(&box->supportReport(), &SupportReport::finished);
        item->trigger();
        // If the send already ended inside trigger() there is no wait; otherwise it waits up to 60
        // seconds.
        if (done.isEmpty() && !done.wait(60000)) {
            ADD_FAILURE() << "the send did not end; shown: " << messages.texts().join(" | ").toStdString();
            return false;
        }
        // The first argument of the first finished signal tells whether the report was sent.
        return done.first().first().toBool();
    }
    std::unique_ptr<SmtpServer> server;
};

TEST_F(SupportReportTest, SendsTheScreenShotAndTheSettingsWithoutThePassword) {
    startServer();
    ASSERT_TRUE(ladex::kSupportRecipient.set(QStringLiteral("support@halvex.example")));
    // A shipper with empty fields: every label is still there, followed by nothing.
    testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "7"}});
    ASSERT_TRUE(sendReport()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.texts().last(), QString::fromLatin1(SupportReport::kSent));
    const QList<QJsonObject> received = server->messages();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject m = received[0];
    EXPECT_EQ(m["subject"].toString(), QString::fromLatin1(SupportReport::kSubject));
    EXPECT_EQ(m["rcpt_tos"].toArray().first().toString(), "support@halvex.example");
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject()["filename"].toString(), QString::fromLatin1(SupportReport::kPictureName));
    QImage shot;
    EXPECT_TRUE(
        shot.loadFromData(QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()), "JPG"));
    EXPECT_GT(shot.width(), 0);
    // Every line ends with CR LF.
    const QString body = m["body"].toString();
    // If every newline is part of a CR LF pair, the two counts match; a bare LF would make the
    // second larger.
    EXPECT_EQ(body.count(QStringLiteral("\r\n")), body.count(QLatin1Char('\n')));
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    for (const char* label : {"Selected Shipper Name: ", "Selected Shipper Address 1: ", "Selected Shipper Fax: ",
                              "Selected Shipper Email: ", "Selected Default Carrier: ", "Selected Emergency Contact: "})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(label))) << label;
    EXPECT_TRUE(lines.contains(QStringLiteral("Selected Shipper Number: 7")));
    EXPECT_TRUE(lines.contains(QStringLiteral("VERSION#: ") + dm.dbsys.asString(QStringLiteral("qversion"))));
    EXPECT_TRUE(lines.contains(QStringLiteral("Use MAPI email instead of BOL system default?: False")));
    // The display settings heading is expected exactly twice in the body.
    EXPECT_EQ(lines.count(QStringLiteral("Setup Options Display Settings Screen Fields")), 2);
    // Splitting on a trailing CR LF leaves an empty last piece, so the closing line is then the
    // one before it.
    EXPECT_EQ(lines.last().isEmpty() ? lines[lines.size() - 2] : lines.last(),
              "End of Setup Options Screens and Fields");
    EXPECT_FALSE(m["raw"].toString().contains(server->options().password));
    // The screen shot and other files the report wrote must be removed after the send.
    EXPECT_TRUE(QDir(tempRoot()).isEmpty());
}

TEST_F(SupportReportTest, SendsNothingWithoutARecipientAndReportsAFailedSend) {
    startServer();
    // No recipient: a message says what to set up.
    ASSERT_FALSE(sendReport());
    EXPECT_EQ(messages.texts().last(), QString::fromLatin1(SupportReport::kNoRecipient));
    // A server that is gone: the failure, no confirmation.
    ASSERT_TRUE(ladex::kSupportRecipient.set(QStringLiteral("support@halvex.example")));
    // With the server stopped, the mailer cannot connect, so the report must fail.
    server->stop();
    ASSERT_FALSE(sendReport());
    // kSent must appear nowhere in the messages shown, across both failed sends.
    EXPECT_FALSE(messages.texts().contains(QString::fromLatin1(SupportReport::kSent)));
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("not sent"))) << messages.texts().last().toStdString();
    // Neither attempt may have delivered anything, and the temp folder must be empty after a
    // failure too.
    EXPECT_TRUE(server->messages().isEmpty());
    EXPECT_TRUE(QDir(tempRoot()).isEmpty());
}

}  // namespace
