// The e-mail settings screen and the tracking-link screen over a seeded folder: what is stored on
// each way out, the password sealed under the data folder's key and still good for a login at a
// real SMTP server, older clear passwords, a folder without its key; the link preview, and the
// tracking-link screen opened from the carriers screen for its current carrier.
#include "common/codes.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/setup/emailaccount.h"
#include "ladex/setup/emailsettings.h"
#include "ladex/setup/tfmemailconfig.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/setup/trackinglink.h"
#include "platform/mail/passwordvault.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/platform/mail/smtpserver.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using ladex::Tfmemailconfig;
using ladex::TfmEmailTrackingLink;

namespace {

// ---------------------------------------------------------------- the link and its preview

TEST(TrackingPreview, PartsPositionAndStripping) {
    const QString site = QStringLiteral("https://track.example.com/?pro=");
    // Each row holds the five link parts, the position as the text its box would hold, the
    // stripping switch and the preview expected.
    struct Row {
        const char* name;
        QStringList parts;
        QString position;
        bool strip;
        QString preview;
    };
    const Row rows[] = {
        {"part 1 only, position 3", {site, "", "", "", ""}, "3", true, site + "PRONUMBER"},
        {"position 5", {"a", "b", "c", "d", "e"}, "5", true, "abcdePRONUMBER"},
        {"position 1", {"a", "b", "c", "d", "e"}, "1", true, "aPRONUMBERbcde"},
        {"stripping off", {"a", "b", "c", "d", "e"}, "2", false, "abPRONUMBER-01cde"},
        {"emptied position", {site, "", "", "", ""}, "", true, ""},
        {"position out of range", {site, "", "", "", ""}, "6", true, ""},
        {"position 0", {site, "", "", "", ""}, "0", true, ""},
        {"all parts empty", {"", "", "", "", ""}, "1", true, ""},
    };
    // The marker goes after the part whose number is the position. For example, position "2" with
    // stripping off on a..e gives "ab" + "PRONUMBER-01" + "cde". The "-01" sample shows only while
    // dashes are kept. An empty position, a position outside 1 to 5, or parts that are all empty
    // give an empty preview.
    for (const Row& row : rows)
        EXPECT_EQ(ladex::prccreatelinklabel(row.parts, row.position, row.strip), row.preview) << row.name;
}

// trackingLink builds the real link: the parts are joined and the pro number goes in after part
// `position`, the same rule the preview uses with its PRONUMBER marker.
TEST(TrackingLink, TheProNumberLosesItsDashesOnlyWhenAsked) {
    const QStringList parts{"https://t.example/", "track?n=", "", "", "&x=1"};
    // Position 2 puts the number after "track?n=". With stripping on, "12-345-6" becomes 123456.
    // With it off, the number keeps its dashes.
    EXPECT_EQ(ladex::trackingLink(parts, 2, true, "12-345-6"), "https://t.example/track?n=123456&x=1");
    EXPECT_EQ(ladex::trackingLink(parts, 2, false, "12-345-6"), "https://t.example/track?n=12-345-6&x=1");
    // Five empty parts give an empty QString even though a pro number is given, the same result as
    // the all-empty row of the preview table.
    EXPECT_EQ(ladex::trackingLink({"", "", "", "", ""}, 1, true, "1"), QString());
}

// ---------------------------------------------------------------- the settings screen

class EmailSetup : public ::testing::Test {
protected:
    // Settings are written to a folder inside the temporary directory, and the way-out test reads
    // the window keys back from there. The folder is seeded, and the account and carrier datasets
    // are opened before the context passes the data module, message service and data folder to the
    // screens.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        dm.dbaccounts.open();
        dm.dbCarrier.open();
        context.dm = &dm;
        context.messages = &messages;
        context.dataFolder = dir.path();
    }
    // The screen is destroyed first, while the data module it was given through the context is
    // still connected.
    void TearDown() override {
        screen.reset();
        dm.disconnect();
    }

    // Assigning to screen destroys any screen opened before. The wait for the active window makes
    // sure the key clicks that follow reach this screen. An ASSERT inside this void helper returns
    // only from the helper.
    void open() {
        screen = std::make_unique<Tfmemailconfig>(context);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // Returns null when the named control is not a QLineEdit.
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(screen->control(name)); }
    // Focus is set first and real key clicks are sent, so the text arrives as typing would, not
    // through setText.
    void type(const char* name, const QString& text) {
        QWidget* w = screen->control(name);
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Opens its own Database on the folder, so it counts what was posted to the table file, not
    // what the data module's dataset holds.
    qint64 records() {
        tables::Database db(dir.path());
        tables::Dataset eacc(db, "EACC");
        eacc.open();
        return eacc.recordCount();
    }
    // Reads the field from the first record, or gives an empty string when the table has no
    // records.
    QString stored(const char* field) {
        tables::Database db(dir.path());
        tables::Dataset eacc(db, "EACC");
        eacc.open();
        return eacc.first() ? eacc.asString(field) : QString();
    }
    // Reads eacc.adt raw from disk so tests can search the stored bytes. A file that cannot be
    // opened gives an empty array.
    QByteArray tableBytes() const {
        QFile f(QDir(dir.path()).filePath("eacc.adt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes a record directly to the table, as older data would hold it. It then refreshes
    // dm.dbaccounts and moves to the first record so that readMailAccount and the screen see it.
    void addAccount(const QVariantHash& values) {
        tables::Database db(dir.path());
        tables::Dataset eacc(db, "EACC");
        eacc.open();
        eacc.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it) eacc.setValue(it.key(), it.value());
        eacc.post();
        dm.dbaccounts.refresh();
        dm.dbaccounts.first();
    }
    // Sends one mail with the account as the program reads it.
    mail::SendResult sendWithStoredAccount(const SmtpServer& server) {
        // dbsys is passed as well: its SSL flag chooses the security, as
        // TheSslSwitchChoosesRequiredTls shows.
        ladex::MailAccount account = ladex::readMailAccount(dm.dbaccounts, dm.dbsys, dir.path());
        EXPECT_TRUE(account.ready) << account.problem.toStdString();
        // Only the CA file of the test server and a 20-second timeout are set over what was read.
        // Everything else comes from the stored account.
        account.smtp.caFile = server.caFile();
        account.smtp.timeoutSeconds = 20;
        return mail::SmtpMailer(account.smtp)
            .send(account.message("receiving@consignee.example", "Bill 10045", "On its way."));
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // dm is built from state and messages. Members are constructed in declaration order, so both
    // already exist when dm is constructed.
    ladex::TDM dm{state, messages};
    ladex::EmailSetupContext context;
    // Null until open() is called, and reset between openings.
    std::unique_ptr<Tfmemailconfig> screen;
};

TEST_F(EmailSetup, TwelveControlsInOrderWithLabelsHintsAndAHiddenPassword) {
    open();
    EXPECT_EQ(screen->windowTitle(), "Email Configuration Setup");
    EXPECT_EQ(Tfmemailconfig::controlNames(),
              (QStringList{"eemailname", "eemailaddress", "eemailreply", "eemailusername", "eemailpassword",
                           "eemailsmtp", "eport", "eeSubject", "eemsgpart1", "eemsgpart2", "echkshowcustomerorderno",
                           "echkshowwebtracking"}));
    // Tab goes through them in that order and on to Close.
    QStringList chain;
    // Walks the focus chain from the first control and collects 13 names: the 12 controls, then
    // Close.
    QWidget* w = screen->control("eemailname");
    for (int i = 0; i < 13; ++i, w = w->nextInFocusChain()) {
        // Skips widgets that take no focus, that lie outside the screen, that have no name, or
        // whose names start with "qt_", which Qt gives its own inner widgets.
        while (w->focusPolicy() == Qt::NoFocus || !screen->isAncestorOf(w) || w->objectName().isEmpty() ||
               w->objectName().startsWith("qt_"))
            w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, Tfmemailconfig::controlNames() + QStringList{"btnClose"});
    EXPECT_EQ(edit("eemailpassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->control("eemailname")->toolTip(), "From name of who the email is coming from.");
    EXPECT_EQ(screen->control("eemsgpart2")->toolTip(), "Email Message Part 2 to be sent. (optional)");
    EXPECT_EQ(screen->control("btnClose")->toolTip(), "Close this screen.");
    auto* memo = qobject_cast<QPlainTextEdit*>(screen->control("eemsgpart1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (const char* item : {"Close1", "Help1", "About1"}) EXPECT_NE(screen->menuItem(item), nullptr) << item;
    // An immediately invoked lambda gathers the text of every label so the two headings can be
    // looked up.
    const QStringList headings = [&] {
        QStringList texts;
        for (QLabel* l : screen->findChildren<QLabel*>()) texts << l->text();
        return texts;
    }();
    EXPECT_TRUE(headings.contains(Tfmemailconfig::kHeading));
    EXPECT_TRUE(headings.contains("Show Web Tracking :"));
}

TEST_F(EmailSetup, EveryWayOutStoresWhatWasTypedAndNothingWhenNothingWas) {
    struct Way {
        const char* name;
        std::function<void(Tfmemailconfig&)> close;
    };
    // Four ways of leaving the screen. Each is run through the same three openings.
    const Way ways[] = {
        {"Close button", [](Tfmemailconfig& s) { qobject_cast<QPushButton*>(s.control("btnClose"))->click(); }},
        {"File > Close", [](Tfmemailconfig& s) { s.menuItem("Close1")->trigger(); }},
        {"close box",
         [](Tfmemailconfig& s) {
             // A close event sent directly stands in for the window's close box.
             QCloseEvent event;
             QApplication::sendEvent(&s, &event);
         }},
        {"Escape", [](Tfmemailconfig& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
    };
    // All four ways share one fixture, so each pass ends by deleting the record and the next pass
    // starts on an empty table.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Nothing typed on an empty table: it stays empty.
        open();
        // On an empty table the screen opens with the dataset in Insert. Leaving with nothing
        // typed returns it to Browse and posts no record.
        EXPECT_EQ(dm.dbaccounts.state(), tables::Dataset::State::Insert);
        way.close(*screen);
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(dm.dbaccounts.state(), tables::Dataset::State::Browse);
        EXPECT_EQ(records(), 0);
        // A value typed is stored, the one still in its box too.
        open();
        type("eemailsmtp", "smtp.shipper.example");
        way.close(*screen);
        EXPECT_EQ(records(), 1);
        // The text is still in its box, since focus never left the box, and it is stored all the
        // same.
        EXPECT_EQ(stored("Esmtp"), "smtp.shipper.example");
        // The next opening edits that record.
        open();
        // With one record present, the screen opens that record in Edit instead of inserting a
        // second one.
        EXPECT_EQ(dm.dbaccounts.state(), tables::Dataset::State::Edit);
        // Selecting everything first makes the typing replace the old host instead of adding to
        // it.
        edit("eemailsmtp")->selectAll();
        type("eemailsmtp", "mail.other.example");
        way.close(*screen);
        EXPECT_EQ(records(), 1);
        EXPECT_EQ(stored("Esmtp"), "mail.other.example");
        // The screen is destroyed before the record is deleted through a separate Database. Then
        // dm.dbaccounts is refreshed so the next open finds the table empty.
        screen.reset();
        tables::Database db(dir.path());
        tables::Dataset eacc(db, "EACC");
        eacc.open();
        eacc.first();
        eacc.deleteRecord();
        dm.dbaccounts.refresh();
    }
    // No way of leaving shows any message.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    sys::Settings settings;
    // Every way of leaving also saves the screen's position, size and window state under System/.
    for (const char* key : {"(EmailS)_Left", "(EmailS)_Top", "(EmailS)Height", "(EmailS)Width", "(EmailS)_WindowState"})
        EXPECT_TRUE(settings.contains(QStringLiteral("System/") + key)) << key;
}

TEST_F(EmailSetup, ThePasswordIsInNoTableFileAndStillLogsIn) {
    SmtpServer server({});
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    open();
    type("eemailaddress", "office@shipper.example");
    type("eemailusername", server.options().user);
    type("eemailpassword", server.options().password);
    type("eemailsmtp", "127.0.0.1");
    edit("eport")->selectAll();
    type("eport", QString::number(server.port()));
    qobject_cast<QPushButton*>(screen->control("btnClose"))->click();

    // The stored password carries the "enc1:" prefix of a sealed value.
    EXPECT_TRUE(stored("EPass").startsWith("enc1:"));
    const QByteArray bytes = tableBytes();
    ASSERT_FALSE(bytes.isEmpty());
    // The password's UTF-8 bytes appear nowhere in the file, while the address does. So the table
    // is searched as stored, and the password is absent because it was sealed.
    EXPECT_FALSE(bytes.contains(server.options().password.toUtf8()));
    EXPECT_TRUE(bytes.contains("office@shipper.example")) << "the table file is read as it is stored";

    // readMailAccount unseals the password. The server marks the mail authenticated, so the login
    // with it succeeded.
    const mail::SendResult sent = sendWithStoredAccount(server);
    EXPECT_TRUE(sent.sent()) << sent.reason.toStdString();
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(server.messages()[0]["authenticated"].toBool());

    // Opened again, the box holds the password (hidden).
    open();
    // Reopened, the screen shows the unsealed password in its hidden box.
    EXPECT_EQ(edit("eemailpassword")->text(), server.options().password);
}

TEST_F(EmailSetup, AClearPasswordOfOlderDataSendsAndIsSealedOnSave) {
    SmtpServer server({});
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    addAccount({{"EMailFrom", "office@shipper.example"},
                {"EUser", server.options().user},
                {"EPass", server.options().password},
                {"Esmtp", "127.0.0.1"},
                {"Eport", server.port()}});
    // Precondition: the clear password really is in the file before the screen touches it.
    ASSERT_TRUE(tableBytes().contains(server.options().password.toUtf8()));
    // A password without the prefix is read as it stands and still sends.
    const mail::SendResult sent = sendWithStoredAccount(server);
    EXPECT_TRUE(sent.sent()) << sent.reason.toStdString();

    open();
    EXPECT_EQ(edit("eemailpassword")->text(), server.options().password);
    // Closing with nothing typed still rewrites the password, now sealed.
    screen->close();
    EXPECT_TRUE(stored("EPass").startsWith("enc1:"));
    EXPECT_FALSE(tableBytes().contains(server.options().password.toUtf8()));
    const mail::SendResult again = sendWithStoredAccount(server);
    EXPECT_TRUE(again.sent()) << again.reason.toStdString();
    // One mail from each send, so two in all.
    EXPECT_EQ(server.messages().size(), 2);
}

TEST_F(EmailSetup, AFolderWithoutItsKeyFileAsksForThePasswordAgain) {
    // The password is sealed with this folder's vault. Then the key file is removed, which leaves
    // a value that can no longer be unsealed.
    addAccount({{"EMailFrom", "office@shipper.example"},
                {"EUser", "clerk"},
                {"EPass", mail::PasswordVault(dir.path()).seal("Shipping-Desk-42")},
                {"Esmtp", "mail.shipper.example"},
                {"Eport", 587}});
    ASSERT_TRUE(QFile::remove(mail::PasswordVault(dir.path()).keyPath()));

    // Without the key the account is not ready, and the problem text points the user to the e-mail
    // setup screen.
    const ladex::MailAccount account = ladex::readMailAccount(dm.dbaccounts, dm.dbsys, dir.path());
    EXPECT_FALSE(account.ready);
    EXPECT_TRUE(account.problem.contains("Setup > Email System Setup")) << account.problem.toStdString();

    open();
    // Opening shows exactly one Warning asking for the password again and leaves the box empty
    // instead of showing the sealed text.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Warning);
    EXPECT_TRUE(messages.shown()[0].text.contains("type the password again")) << messages.texts()[0].toStdString();
    EXPECT_TRUE(edit("eemailpassword")->text().isEmpty());
    type("eemailpassword", "New-Desk-Pass-1");
    screen->close();
    // The new password is stored in a form that readMailAccount can read back in the same folder,
    // even though the old key file is gone.
    const ladex::MailAccount fixed = ladex::readMailAccount(dm.dbaccounts, dm.dbsys, dir.path());
    EXPECT_TRUE(fixed.ready) << fixed.problem.toStdString();
    EXPECT_EQ(fixed.smtp.password, "New-Desk-Pass-1");
}

TEST_F(EmailSetup, TheSslSwitchChoosesRequiredTls) {
    addAccount({{"Esmtp", "mail.shipper.example"}, {"Eport", 587}});
    // The flag set to true gives Required security, and false gives Opportunistic. The port 587 is
    // kept either way.
    for (const bool ssl : {true, false}) {
        dm.dbsys.edit();
        dm.dbsys.setValue(common::sysflag::kSslMail, ssl);
        dm.dbsys.post();
        const ladex::MailAccount account = ladex::readMailAccount(dm.dbaccounts, dm.dbsys, dir.path());
        EXPECT_TRUE(account.ready);
        EXPECT_EQ(account.smtp.security, ssl ? mail::Security::Required : mail::Security::Opportunistic);
        EXPECT_EQ(account.smtp.port, 587);
    }
    // Once the SMTP host is empty, the account is no longer ready.
    dm.dbaccounts.edit();
    dm.dbaccounts.setValue("Esmtp", "");
    dm.dbaccounts.post();
    EXPECT_FALSE(ladex::readMailAccount(dm.dbaccounts, dm.dbsys, dir.path()).ready);
}

// ---------------------------------------------------------------- the tracking-link screen

class TrackingScreen : public EmailSetup {
protected:
    // The link screen works on the data module's current carrier, so first() must find one before
    // the screen is built.
    void SetUp() override {
        EmailSetup::SetUp();
        ASSERT_TRUE(dm.dbCarrier.first());
        link = std::make_unique<TfmEmailTrackingLink>(dm, messages);
        link->show();
        link->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(link.get()));
    }
    void TearDown() override {
        link.reset();
        EmailSetup::TearDown();
    }
    void typePart(int n, const QString& text) {
        // The five part boxes are named eTrackingPart1 to eTrackingPart5.
        QWidget* w = link->control(QStringLiteral("eTrackingPart%1").arg(n));
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    QSpinBox* position() const { return qobject_cast<QSpinBox*>(link->control("eProPosition")); }
    QCheckBox* strip() const { return qobject_cast<QCheckBox*>(link->control("eStripDashes")); }
    std::unique_ptr<TfmEmailTrackingLink> link;
};

TEST_F(TrackingScreen, ThePreviewFollowsTheControlsAndCloseStoresTheCarrier) {
    EXPECT_EQ(link->windowTitle(), "Email Tracking Link Setup");
    EXPECT_EQ(link->control("btnRefresh")->toolTip(), "Refresh the link with any new values entered.");
    EXPECT_EQ(position()->minimum(), 1);
    EXPECT_EQ(position()->maximum(), 5);
    EXPECT_TRUE(link->preview().isEmpty()) << "no part yet";
    // Focus order: Close, Refresh, position, stripping, parts 1 to 5.
    QStringList chain;
    // Collects nine focusable names starting at Close, skipping unnamed and Qt-inner widgets, and
    // compares them with the screen's own published order.
    QWidget* w = link->control("btnClose");
    for (int i = 0; i < 9; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, TfmEmailTrackingLink::focusOrder());

    position()->setValue(3);
    strip()->setChecked(true);
    typePart(1, "https://track.example.com/?pro=");
    // Part 1 updates the preview only when it is left, so moving focus to part 2 triggers the
    // update.
    link->control("eTrackingPart2")->setFocus();  // leaving part 1
    EXPECT_EQ(link->preview(), "https://track.example.com/?pro=PRONUMBER");
    // The stripping box updates the preview at once, without leaving it: "-01" appears as soon as
    // it is unchecked.
    strip()->click();
    EXPECT_FALSE(strip()->isChecked());
    EXPECT_EQ(link->preview(), "https://track.example.com/?pro=PRONUMBER-01") << "changes at once";
    typePart(5, "&s=1");
    position()->setValue(5);
    // Position 5 puts the marker after "&s=1" in part 5.
    EXPECT_EQ(link->preview(), "https://track.example.com/?pro=&s=1PRONUMBER-01");

    // A position emptied by the user: empty preview when it is left.
    position()->setFocus();
    // A cleared box followed by moving focus away gives an empty preview, as the "emptied
    // position" row of the preview table does.
    position()->clear();
    link->control("eTrackingPart1")->setFocus();
    EXPECT_TRUE(link->preview().isEmpty()) << link->preview().toStdString();

    // Closing stores the values on the current carrier. They are read back through a separate
    // Database, found by that carrier's key.
    link->close();
    tables::Database db(dir.path());
    tables::Dataset carriers(db, "CARR");
    carriers.open();
    ASSERT_TRUE(carriers.locate({"ACarrier"}, {dm.dbCarrier.value("ACarrier")}));
    EXPECT_EQ(carriers.asString("ATrackA1"), "https://track.example.com/?pro=");
    EXPECT_EQ(carriers.asString("ATrackA5"), "&s=1");
    EXPECT_FALSE(carriers.asBool("ATrackStripDash"));
    // The stored position is 5, the last value set before the box was emptied.
    EXPECT_EQ(carriers.asInt("ATrackProPosition"), 5);
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Browse);
}

// ---------------------------------------------------------------- from the carriers screen

class CarrierTrackingLink : public EmailSetup {
protected:
    // The link screen is built but not shown. It appears only through the carriers screen's
    // callback.
    void SetUp() override {
        EmailSetup::SetUp();
        link = std::make_unique<TfmEmailTrackingLink>(dm, messages);
    }
    void TearDown() override {
        carriers.reset();
        link.reset();
        EmailSetup::TearDown();
    }
    // The carriers screen; with `offered` the program's tracking-link setup goes with it.
    ladex::MasterScreen& openCarriers(bool offered) {
        // With no emailTrackingLink callback, the carriers screen hides its menu item, button and
        // label, as NotOfferedWhereTheProgramHasNoSetup shows.
        ladex::MasterContext c{&dm, &state, &messages, {}};
        if (offered) c.emailTrackingLink = [this] { link->showModalForCurrentCarrier(); };
        // The carriers screen is created by its screen name.
        carriers = ladex::MasterScreen::create(QStringLiteral("TfmMntShipper"), c, nullptr);
        carriers->show();
        return *carriers;
    }
    // Once the setup runs: the carrier it shows, part 1 typed, the setup closed.
    void whenShownType(const QString& part1, QString* shownFor) {
        // The modal call blocks until the setup closes, so the steps are queued before the press.
        // The zero-delay timer fires inside the modal loop: it records the carrier shown, types
        // part 1 and closes the setup, which ends the modal call. Because link is the timer's
        // context, the timer is dropped if link is destroyed first.
        QTimer::singleShot(0, link.get(), [this, part1, shownFor] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(link.get()));
            *shownFor = dm.dbCarrier.asString("ACarrier");
            QWidget* w = link->control("eTrackingPart1");
            w->setFocus();
            QTest::keyClicks(w, part1);
            link->close();
        });
    }
    QString storedPart1(const QString& carrier) {
        tables::Database db(dir.path());
        tables::Dataset carr(db, "CARR");
        carr.open();
        return carr.locate({"ACarrier"}, {carrier}) ? carr.asString("ATrackA1") : QStringLiteral("<none>");
    }
    std::unique_ptr<TfmEmailTrackingLink> link;
    std::unique_ptr<ladex::MasterScreen> carriers;
};

TEST_F(CarrierTrackingLink, MenuItemAndButtonEditTheCurrentCarriersLink) {
    ladex::MasterScreen& screen = openCarriers(true);
    QAction* item = screen.menuItem("MaintainSettheEmailTrackingLink1");
    auto* button = qobject_cast<QPushButton*>(screen.control("btnEmailTrackingSetup"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(item->isVisible() && item->isEnabled());
    EXPECT_EQ(item->text(), "Maintain/Set the Email Tracking Link");
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(screen.label("btnEmailTrackingSetup")->text(), "E Tracking Link:");
    EXPECT_EQ(button->toolTip(), "Click here to set Email Tracking Link Setup");

    struct Way {
        const char* name;
        const char* carrier;  // the screen's current carrier
        const char* part1;
        std::function<void()> press;
    };
    // Each way uses a different carrier, so a link stored on the wrong record would show up.
    const Way ways[] = {
        {"menu item", "BLUE RIDGE EXPRESS", "https://track.blueridge.example/?pro=", [item] { item->trigger(); }},
        {"button", "COASTAL CARRIERS", "https://coastal.example/t/", [button] { button->click(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Locating the carrier makes it current before the press.
        ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {way.carrier}));
        QString shownFor;
        whenShownType(way.part1, &shownFor);
        // Returns only after the queued steps have closed the setup. The dataset is then back in
        // Browse on the same carrier, and part 1 is in the table.
        way.press();
        EXPECT_EQ(shownFor, way.carrier);
        EXPECT_EQ(dm.dbCarrier.asString("ACarrier"), way.carrier);
        EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Browse);
        EXPECT_EQ(storedPart1(way.carrier), way.part1);
    }
    // The other carriers keep what they had.
    EXPECT_EQ(storedPart1("ACE MOTOR FREIGHT"), "");
    // Neither way shows a message.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CarrierTrackingLink, ANewCarrierIsPostedWithItsLink) {
    ladex::MasterScreen& screen = openCarriers(true);
    // A new, unposted carrier with only its name typed. Pressing the button leaves it posted, in
    // Browse, with part 1 stored.
    screen.menuItem("NewRecord1")->trigger();
    QWidget* name = screen.control("eName");
    QTest::keyClicks(name, "NORTHERN HAUL");
    QString shownFor;
    whenShownType("https://northern.example/", &shownFor);
    qobject_cast<QPushButton*>(screen.control("btnEmailTrackingSetup"))->click();
    EXPECT_EQ(dm.dbCarrier.state(), tables::Dataset::State::Browse);
    EXPECT_EQ(storedPart1("NORTHERN HAUL"), "https://northern.example/");
}

TEST_F(CarrierTrackingLink, NotOfferedWhereTheProgramHasNoSetup) {
    ladex::MasterScreen& screen = openCarriers(false);
    EXPECT_FALSE(screen.menuItem("MaintainSettheEmailTrackingLink1")->isVisible());
    EXPECT_FALSE(screen.menuItem("MaintainSettheEmailTrackingLink1")->isEnabled());
    EXPECT_TRUE(screen.control("btnEmailTrackingSetup")->isHidden());
    EXPECT_TRUE(screen.label("btnEmailTrackingSetup")->isHidden());
}

}  // namespace
