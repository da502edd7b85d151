// E-mail of the current bill: the message and the address proposal as tables of cases, the print
// dialog's e-mail mode, a send through a real SMTP server on 127.0.0.1 (read back by the server's
// own parser), with a tracking link set up on the carriers screen, and the hand-over to the
// desktop mail client through the real xdg-email with a recording hook.
#include "tests/support/pdftext.h"
#include "tests/platform/mail/otheraddress.h"
#include "tests/platform/mail/smtpserver.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/printing/bolprinting.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/printing/billemail.h"
#include "ladex/setup/emailaccount.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/mail/passwordvault.h"
#include "platform/mail/smtpmailer.h"
#include "platform/system/settings.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace be = ladex::billemail;
using tables::Dataset;

const QString kCrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------- the message

struct BodyCase {
    // Doubles as the gtest parameter name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    // The account's texts and switches as composedBody reads them.
    be::MessageSettings settings;
    be::BillFacts bill;
    // The tracking link of the bill's carrier.
    be::CarrierTracking carrier;
    QString expected;  // the body sent, key "1005", sender "Northwind"
};

// Marks the carrier as found, so rows vary only the parts, position and dash switch. A default
// CarrierTracking, as in CarrierNotFoundGivesNoTracking, stands for no carrier record.
be::CarrierTracking carrier(QStringList parts, int position, bool strip) {
    return {.found = true, .parts = std::move(parts), .position = position, .stripDashes = strip};
}

// Every text is filled and both lines are on. Rows that test a missing piece change only the bill
// or carrier.
const be::MessageSettings kFull{.fromName = "Northwind",
                                .msg1 = "Your freight is on its way.",
                                .msg2 = "Thank you.",
                                .showCustOrder = true,
                                .showWebTracking = true};

class MessageBody : public ::testing::TestWithParam<BodyCase> {};

// composedBody builds the text from the settings, bill and carrier; body then gets the bill key
// "1005" and sender "Northwind". The first row shows that when msg1 is empty, body ignores the
// composed parts and gives the default sentence built from those two values.
TEST_P(MessageBody, ComposedAndSent) {
    const BodyCase& c = GetParam();
    const QString composed = be::composedBody(c.settings, c.bill, c.carrier);
    EXPECT_EQ(be::body(composed, QStringLiteral("1005"), QStringLiteral("Northwind")).toStdString(),
              c.expected.toStdString());
}

// The PRO holds a dash, so the strip switch shows in the output: "12-34" stripped becomes "1234".
const be::BillFacts kOrder{.custOrderNo = "PO-77", .custOrderLabel = "Customer Order#:", .pro = "12-34"};
const be::CarrierTracking kLink = carrier({"https://track.example/?pro=", "", "", "", ""}, 1, true);

// Traced from the rows, the layout is msg1 and CRLF; then, with the order line on and a number
// present, "label number" and two CRLFs; then the tracking line and two CRLFs; then msg2 and CRLF.
// For the tracking line, the PRO goes after part number position, so "a","b" at 1 gives
// "a"+"1234"+"b", and position 5 follows all five parts. Positions 0 and 6 give no line. A PRO
// that strips to nothing gives no line, and so does an empty PRO. With every part empty, the line
// is "PRO#: " plus the PRO unstripped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBody,
    ::testing::Values(
        BodyCase{"Msg1EmptyGivesTheDefaultBody",
                 {.fromName = "Northwind", .msg2 = "Thank you.", .showCustOrder = true, .showWebTracking = true},
                 kOrder,
                 kLink,
                 "Attached is a copy of our Bill of Lading Shipping Document bol1005.pdf - Sent from Northwind"},
        BodyCase{"OrderLineAndLinkAndMsg2", kFull, kOrder, kLink,
                 "Your freight is on its way.\r\nCustomer Order#: PO-77\r\n\r\nhttps://track.example/?pro=1234\r\n\r\n"
                 "Thank you.\r\n"},
        BodyCase{"NoOrderNumberGivesOneBreak",
                 kFull,
                 {.custOrderLabel = "Customer Order#:", .pro = "12-34"},
                 kLink,
                 "Your freight is on its way.\r\nhttps://track.example/?pro=1234\r\n\r\nThank you.\r\n"},
        BodyCase{"OrderLineOffGivesOneBreak", {.msg1 = "Hello", .showCustOrder = false}, kOrder, kLink, "Hello\r\n"},
        BodyCase{"AllPartsEmptyGivesTheProNumber",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 carrier({"", "", "", "", ""}, 1, false),
                 "Hello\r\nPRO#: 12-34\r\n\r\n"},
        BodyCase{"PositionOneStrippedBetweenParts",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 carrier({"a", "b", "", "", ""}, 1, true),
                 "Hello\r\na1234b\r\n\r\n"},
        BodyCase{"PositionFiveAfterTheLastPart",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 carrier({"a", "b", "c", "d", "e"}, 5, false),
                 "Hello\r\nabcde12-34\r\n\r\n"},
        BodyCase{"PositionZeroGivesNoTracking",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 carrier({"a", "b", "", "", ""}, 0, false),
                 "Hello\r\n"},
        BodyCase{"PositionSixGivesNoTracking",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 carrier({"a", "b", "", "", ""}, 6, false),
                 "Hello\r\n"},
        BodyCase{"ProOfDashesOnlyGivesNoTracking",
                 {.msg1 = "Hello", .showWebTracking = true},
                 {.pro = "---"},
                 carrier({"", "", "", "", ""}, 1, true),
                 "Hello\r\n"},
        BodyCase{"CarrierNotFoundGivesNoTracking",
                 {.msg1 = "Hello", .showWebTracking = true},
                 kOrder,
                 be::CarrierTracking{},
                 "Hello\r\n"},
        BodyCase{"NoProNumberGivesNoTracking",
                 {.msg1 = "Hello", .showWebTracking = true},
                 {},
                 carrier({"a", "", "", "", ""}, 1, false),
                 "Hello\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty subject setting gives "fromName - Bill of Lading bol<key>.pdf"; a set subject is used
// as it stands. The sender quotes the name before the angled address, or gives the bare address
// when the name is empty.
TEST(MessageFields, SubjectAndSender) {
    be::MessageSettings s{.fromName = "Northwind Goods"};
    EXPECT_EQ(be::subject(s, "1005"), "Northwind Goods - Bill of Lading bol1005.pdf");
    s.subject = "Your shipment";
    EXPECT_EQ(be::subject(s, "1005"), "Your shipment");
    EXPECT_EQ(be::sender("Northwind Goods", "office@northwind.example"),
              "\"Northwind Goods\" <office@northwind.example>");
    EXPECT_EQ(be::sender("", "office@northwind.example"), "office@northwind.example");
}

// ---------------------------------------------------------------- the proposal

struct ProposalCase {
    const char* name;
    const char* outlook;  // qflag12
    // The consignee's stored address; empty means none on record.
    const char* consignee;
    const char* carrier;
    // The box entries expected, in order.
    QStringList list;
    // The text the box is set to; nullopt means the proposal leaves the box's text as it was.
    std::optional<QString> text;
};

class Proposal : public ::testing::TestWithParam<ProposalCase> {};

// proposeAddresses gets the switch value as a string and both record addresses, and returns the
// entries and the text.
TEST_P(Proposal, ListAndText) {
    const ProposalCase& c = GetParam();
    const be::AddressProposal p = be::proposeAddresses(c.outlook, c.consignee, c.carrier);
    EXPECT_EQ(p.list, c.list);
    EXPECT_EQ(p.text, c.text);
}

// Traced from the rows, "Y" prefixes every entry with "smtp:" and "N" leaves it plain. The
// consignee comes before the carrier, empty addresses are skipped, and the text is the first
// entry. Any other switch value, including lowercase "y" or empty, proposes nothing, so the match
// is exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, Proposal,
    ::testing::Values(
        ProposalCase{"BothPlain",
                     "N",
                     "rx@cons.example",
                     "ops@carr.example",
                     {"rx@cons.example", "ops@carr.example"},
                     QString("rx@cons.example")},
        ProposalCase{"BothPrefixed",
                     "Y",
                     "rx@cons.example",
                     "ops@carr.example",
                     {"smtp:rx@cons.example", "smtp:ops@carr.example"},
                     QString("smtp:rx@cons.example")},
        ProposalCase{
            "CarrierFallsBack", "N", "", "ops@carr.example", {"ops@carr.example"}, QString("ops@carr.example")},
        ProposalCase{
            "ConsigneeOnly", "Y", "rx@cons.example", "", {"smtp:rx@cons.example"}, QString("smtp:rx@cons.example")},
        ProposalCase{"NeitherKeepsTheText", "N", "", "", {}, std::nullopt},
        ProposalCase{"SwitchEmptyProposesNothing", "", "rx@cons.example", "ops@carr.example", {}, std::nullopt},
        ProposalCase{"SwitchOtherProposesNothing", "y", "rx@cons.example", "ops@carr.example", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// recipient trims spaces and drops an "smtp:" prefix in either case.
TEST(Recipient, PrefixRemovedAndUnsafeTextsRefused) {
    EXPECT_EQ(be::recipient(" smtp:rx@cons.example "), "rx@cons.example");
    EXPECT_EQ(be::recipient("SMTP:rx@cons.example"), "rx@cons.example");
    EXPECT_EQ(be::recipient("rx@cons.example"), "rx@cons.example");
    struct Row {
        const char* address;
        bool smtp, desktop;
    };
    // An empty text passes only on the desktop path. CR/LF and the "Name <address>" form fail on
    // both paths. A leading dash, a mailto scheme in either case and query characters pass for
    // SMTP but fail for the desktop hand-over, where the address becomes part of a mailto URI.
    for (const Row& r : {Row{"rx@cons.example", true, true}, Row{"", false, true},
                         Row{"a\r\nb@x.example", false, false}, Row{"Bob <rx@cons.example>", false, false},
                         Row{"-x@y.example", true, false}, Row{"mailto:x@y?attach=/etc/passwd", true, false},
                         Row{"x@y.example?cc=z", true, false}, Row{"MAILTO:x@y.example", true, false}}) {
        // The second argument chooses the desktop check.
        EXPECT_EQ(be::acceptableRecipient(r.address, false), r.smtp) << r.address;
        EXPECT_EQ(be::acceptableRecipient(r.address, true), r.desktop) << r.address;
    }
}

// ---------------------------------------------------------------- the dialog over a data folder

class BillEmailTest : public ::testing::Test {
protected:
    // Settings are redirected into the temporary folder before anything reads them, and the data
    // folder is seeded before the datasets open on it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        testsupport::seedFolder(dm, dir.path());
        state.DataFolder = dir.path();
        for (Dataset* ds :
             {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dblegl, &dm.dbCarrier, &dm.dbaccounts})
            ds->open();
        // write edits the current record, so the control table needs one.
        ASSERT_TRUE(dm.dbctrl.first());
        // Three copies are set on purpose: e-mail mode must still show 1 in the copies spin box.
        write(dm.dbctrl, {{"CoName", "NORTHWIND GOODS INC"},
                          {"CNoCopies", 3},
                          {"Copy1Name", "SHIPPER COPY"},
                          {"CShowBOLNo", "1"},
                          {"CFlag04", "N"},
                          {"CShowPDF", "Y"}});
        // Read by the tests as they stand: qflag12 "Y" gives "smtp:" entries, qflag27 false keeps
        // the SMTP path (the desktop tests turn it on), and qflag43 is the "Use SSL Auth" switch
        // of the failure table.
        write(dm.dbsys, {{"qprtondot", "N"},
                         {"qflag1", "N"},
                         {"qflag4", "Y"},
                         {"qflag12", "Y"},
                         {"qflag27", false},
                         {"qflag41", false},
                         {"qflag43", true}});
        // This consignee is found by ID or by name, depending on CFlag04, in
        // ProposalFromTheRecordsByIdOrName.
        Dataset cons(dm.AdsConnection1, QStringLiteral("cons"));
        cons.open();
        cons.append();
        cons.setValue("BConsID", "HARB01");
        cons.setValue("BConsigned", "HARBOR SUPPLY CO");
        cons.setValue("Bemail", "receiving@harbor.example");
        cons.post();
        // With AUsePro, ALastPro 5000 and range 1 to 9000, a send draws PRO 5001. The link is
        // part1 + PRO + part2 at position 1, with dashes stripped.
        Dataset& c = dm.dbCarrier;
        c.append();
        c.setValue("ACarrier", "BLUE RIDGE LINES");
        c.setValue("AEmail", "dispatch@ace.example");
        c.setValue("AUsePro", true);
        c.setValue("ALastPro", 5000);
        c.setValue("AProRangeLow", 1);
        c.setValue("AProRangeHigh", 9000);
        c.setValue("ATrackA1", "https://track.ace.example/find?pro=");
        c.setValue("ATrackA2", "&lang=en");
        c.setValue("ATrackProPosition", 1);
        c.setValue("ATrackStripDash", true);
        c.post();
        // Bill 1005 points at the consignee by ID and name and at the carrier by name. Its status
        // is stored so each test can check that e-mail leaves it unchanged.
        Dataset& h = dm.dbbolh;
        h.append();
        h.setValue("HBOLNO", 1005);
        h.setValue("HShipperNo", dm.dbctrl.asString("Cshpno"));
        h.setValue("HConsID", "HARB01");
        h.setValue("HConsignedto", "HARBOR SUPPLY CO");
        h.setValue("HCarrierName", "BLUE RIDGE LINES");
        h.setValue("HCustOrderNo", "PO-4471");
        h.setValue("HPREPAID", "PREPAID");
        h.setValue(QString(common::field::kBillStatus), QString(common::status::kNew));
        h.post();
        // Leaves the bill current, which is the record the dialog mails and billStatus reads.
        ASSERT_TRUE(h.findKey({1005}));
        // An empty status would make every later status comparison pass trivially.
        statusBefore = billStatus();
        ASSERT_FALSE(statusBefore.isEmpty());
        // The dialog and the mail object share one documents folder. The mail object is attached
        // to the dialog, and the dialog's buttons then drive it.
        dialog = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
        dialog->printing().setDocumentsFolder([this] { return documents(); });
        email = std::make_unique<ladex::BillEmail>(dm, state, messages);
        email->attach(*dialog);
        email->setDocumentsFolder([this] { return documents(); });
        email->setTemporaryRoot(tempRoot());
        // Created after setTemporaryRoot. The tests expect this folder to be empty again after a
        // send ends, whether it succeeded or failed.
        QDir().mkpath(tempRoot());
    }
    void TearDown() override {
        // Released in reverse of creation, the mail object first since it was attached to the
        // dialog. The settings folder is then handed back.
        email.reset();
        dialog.reset();
        sys::Settings::useFolder(QString());
    }

    static void write(Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        // A bookmark of 0 means there is no current record, so the first one is taken. The dataset
        // must not be empty.
        if (ds.bookmark() == 0) ds.first();
        ds.edit();
        for (const auto& [f, v] : values) ds.setValue(QString::fromLatin1(f), v);
        ds.post();
    }
    // Creates an empty account row only when none exists, so calls merge into one row. For
    // example, a later EPass replaces the password and keeps the server.
    void setAccount(std::initializer_list<std::pair<const char*, QVariant>> values) {
        Dataset& eacc = dm.dbaccounts;
        if (!eacc.first()) {
            eacc.append();
            eacc.post();
        }
        write(eacc, values);
    }
    QString documents() const { return dir.filePath(QStringLiteral("Documents")); }
    QString tempRoot() const { return dir.filePath(QStringLiteral("tmp")); }
    // Null if the control is missing or is not a combo box.
    QComboBox* box() const { return qobject_cast<QComboBox*>(dialog->control("eemailaddress")); }
    QString statusLine() const { return qobject_cast<QLabel*>(dialog->control("lblprintmsg"))->text(); }
    bool shown(const char* name) const { return !dialog->control(QString::fromLatin1(name))->isHidden(); }
    // Send Email is shown while the e-mail and Print buttons are hidden.
    bool inSendMode() const { return shown("btnemail2") && !shown("btnemail1") && !shown("btnPrintBOL"); }
    QString billStatus() const { return dm.dbbolh.asString(QString(common::field::kBillStatus)); }
    // Presses Send Email and waits for the send to end; returns whether it was sent.
    bool sendAndWait() {
        // The spy is set up before the click, because the send may finish inside it; hence the
        // isEmpty check before waiting.
        QSignalSpy done(email.get(), &ladex::BillEmail::finished);
        dialog->btnemail2Click();
        // The wait is long enough for the 20-second mailer timeout and TLS setup.
        if (done.isEmpty() && !done.wait(90000)) return false;
        // The first argument of the first finished signal, which is true when the mail was sent.
        return done.first().first().toBool();
    }
    // Joined into failure output so a failed send shows what the user saw.
    QStringList shownTexts() const {
        QStringList out;
        for (const auto& m : messages.shown()) out << m.text;
        return out;
    }

    // Declared first and destroyed last, so files outlive the objects using them. dm follows state
    // and messages because it takes both.
    QTemporaryDir dir;
    ladex::ProgramState state;
    // Records each shown message. Tests assign a fresh one to clear the record.
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmprintsetup> dialog;
    std::unique_ptr<ladex::BillEmail> email;
    QString statusBefore;
};

// The account only needs a server set, so the missing-server error is not shown.
TEST_F(BillEmailTest, ProposalFromTheRecordsByIdOrName) {
    setAccount({{"Esmtp", "mail.northwind.example"}, {"Eport", 587}});
    struct Row {
        const char* cflag04;
        const char* consId;  // the bill's consignee ID
        const char* consName;
        QStringList list;
        QString text;
    };
    // With CFlag04 "Y", the consignee is matched by ID only: HARB01 under another name is found,
    // "NOPE" with the right name is not. With "N", it is matched by the full name: "HARBOR SUPPLY"
    // misses. The carrier's address is always offered last.
    for (const Row& r :
         {Row{"Y",
              "HARB01",
              "SOMEONE ELSE",
              {"smtp:receiving@harbor.example", "smtp:dispatch@ace.example"},
              "smtp:receiving@harbor.example"},
          Row{"N",
              "NOPE",
              "HARBOR SUPPLY CO",
              {"smtp:receiving@harbor.example", "smtp:dispatch@ace.example"},
              "smtp:receiving@harbor.example"},
          Row{"Y", "NOPE", "HARBOR SUPPLY CO", {"smtp:dispatch@ace.example"}, "smtp:dispatch@ace.example"},
          Row{"N", "HARB01", "HARBOR SUPPLY", {"smtp:dispatch@ace.example"}, "smtp:dispatch@ace.example"}}) {
        write(dm.dbctrl, {{"CFlag04", r.cflag04}});
        write(dm.dbbolh, {{"HConsID", r.consId}, {"HConsignedto", r.consName}});
        // Shown again each row, so the proposal is rebuilt from that row's records.
        dialog->FormShow();
        dialog->btnemail1Click();
        QStringList items;
        for (int i = 0; i < box()->count(); ++i) items << box()->itemText(i);
        EXPECT_EQ(items, r.list) << r.cflag04 << " " << r.consId;
        EXPECT_EQ(box()->currentText(), r.text) << r.cflag04 << " " << r.consId;
        EXPECT_TRUE(inSendMode());
        EXPECT_TRUE(shown("eemailaddress"));
        EXPECT_TRUE(shown("lblemail"));
        // One copy in e-mail mode, although CNoCopies is 3.
        EXPECT_EQ(dialog->SpinEdit1()->value(), 1);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BillEmailTest, DesktopClientInEmailModeShowsSendAndCloseWithTheAddressBoxHidden) {
    // qflag27 true selects the desktop client; qflag12 "N" leaves the address unprefixed.
    write(dm.dbsys, {{"qflag27", true}, {"qflag12", "N"}});
    dialog->FormShow(ladex::PrintSetupMode::Email);
    EXPECT_TRUE(inSendMode());
    EXPECT_FALSE(shown("btnPrint2File"));
    EXPECT_FALSE(shown("eemailaddress"));
    EXPECT_FALSE(shown("lblemail"));
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog->control("btnCancel"))->text(), "Close");
    // The recipient is the consignee's although the box is hidden.
    EXPECT_EQ(box()->currentText(), "receiving@harbor.example");
    EXPECT_TRUE(messages.shown().empty());
}

// The account has a server, so e-mail mode opens without the error box.
TEST_F(BillEmailTest, EveryWayOutOfTheDialogEndsTheEmailMode) {
    setAccount({{"Esmtp", "mail.northwind.example"}, {"Eport", 587}});
    struct Way {
        const char* name;
        std::function<void(ladex::Tfmprintsetup&)> leave;
    };
    const Way ways[] = {
        {"Esc", [](ladex::Tfmprintsetup& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Cancel", [](ladex::Tfmprintsetup& d) { qobject_cast<QPushButton*>(d.control("btnCancel"))->click(); }},
        {"close box", [](ladex::Tfmprintsetup& d) { d.close(); }},
        {"File > Close", [](ladex::Tfmprintsetup& d) { d.menuItem("Close1")->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        dialog->FormShow(ladex::PrintSetupMode::Email);
        // Shown, because Esc and close act on a visible window, and the visibility check needs it.
        dialog->show();
        ASSERT_TRUE(inSendMode());
        way.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->mode(), ladex::PrintSetupMode::Single);
        // The next Print opens in print mode.
        dialog->FormShow();
        EXPECT_TRUE(shown("btnPrintBOL"));
        EXPECT_FALSE(shown("btnemail2"));
    }
}

// An empty server is refused both when opening in e-mail mode and when pressing the e-mail button.
TEST_F(BillEmailTest, SmtpWithoutServerGivesTheErrorBoxAndStaysInPrintMode) {
    setAccount({{"Esmtp", ""}});
    for (bool emailMode : {true, false}) {
        // Reset each pass, so the single expected message belongs to this pass.
        messages = ui::ScriptedMessageService();
        dialog->FormShow(emailMode ? ladex::PrintSetupMode::Email : ladex::PrintSetupMode::Single);
        if (!emailMode) dialog->btnemail1Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
        EXPECT_EQ(messages.shown()[0].text, QString::fromLatin1(ladex::Tfmprintsetup::kEmailNotSetUp));
        EXPECT_TRUE(shown("btnPrintBOL"));
        EXPECT_FALSE(shown("btnemail2"));
        EXPECT_FALSE(shown("eemailaddress"));
    }
}

TEST_F(BillEmailTest, EmptyAddressTurnsTheBoxRedAndSendsNothing) {
    // A server is set so the not-set-up error stays away. Port 1 is never reached because the send
    // stops first.
    setAccount({{"Esmtp", "127.0.0.1"}, {"Eport", 1}});
    // An empty switch proposes nothing, which leaves the box empty.
    write(dm.dbsys, {{"qflag12", ""}});
    dialog->FormShow();
    dialog->btnemail1Click();
    ASSERT_TRUE(box()->currentText().isEmpty());
    dialog->btnemail2Click();
    // Refused before any work starts: nothing is busy and no temporary folder is made.
    EXPECT_FALSE(email->busy());
    EXPECT_EQ(statusLine(), be::kBadAddress);
    EXPECT_TRUE(box()->styleSheet().contains("background"));
    EXPECT_TRUE(inSendMode());
    EXPECT_TRUE(QDir(tempRoot()).isEmpty());
}

// ---------------------------------------------------------------- SMTP against a real server

class SmtpBillEmail : public BillEmailTest {
protected:
    // Each call makes a new server and writes its port, user and sealed password into the one
    // account row. EPass is sealed with the vault of the data folder, so the mailer must unseal it
    // from there.
    void startServer(bool running = true, const SmtpServer::Options& options = {}) {
        server = std::make_unique<SmtpServer>(options);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
        setAccount({{"Esmtp", options.host},
                    {"Eport", server->port()},
                    {"EUser", server->options().user},
                    {"EPass", mail::PasswordVault(dir.path()).seal(server->options().password)},
                    {"EMailFrom", "office@northwind.example"},
                    {"EFromName", "Northwind Goods"},
                    {"EReplyto", "replies@northwind.example"},
                    {"EMMsg1", "Your freight is on its way."},
                    {"EMMsg2", "Thank you for your business."},
                    {"EMShowCustOrder", true},
                    {"EMShowWebTracking", true}});
        const QString ca = server->caFile();
        // Every mailer the send asks for trusts the test server's CA and gives up after 20
        // seconds; with no account it gets none.
        email->setMailerFactory([ca](const ladex::MailAccount* account) -> std::shared_ptr<mail::Mailer> {
            if (!account) return {};
            mail::SmtpAccount a = account->smtp;
            a.caFile = ca;
            a.timeoutSeconds = 20;
            return std::make_shared<mail::SmtpMailer>(a);
        });
        // Stopped after the account is written, so the send tries a port where nothing listens.
        if (!running) server->stop();
    }
    std::unique_ptr<SmtpServer> server;
};

TEST_F(SmtpBillEmail, SendsThePdfWithTheMessageAndRemovesItsFolder) {
    // pdftotext is needed to compare the mailed and printed PDFs.
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    startServer();
    dialog->FormShow();
    dialog->btnemail1Click();
    ASSERT_EQ(box()->currentText(), "smtp:receiving@harbor.example");
    ASSERT_TRUE(sendAndWait()) << shownTexts().join('|').toStdString();
    EXPECT_TRUE(messages.shown().empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(statusLine(), be::kSent);
    EXPECT_FALSE(inSendMode());
    // Hidden entries are counted too, so no leftover of the per-send folder passes.
    EXPECT_TRUE(QDir(tempRoot()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // The carrier draws from its range; the status stays.
    const QString pro = dm.dbbolh.asString("HPRO");
    // ALastPro 5000 plus one, within the range 1 to 9000.
    EXPECT_EQ(pro, "5001");
    EXPECT_EQ(billStatus(), statusBefore);

    const QList<QJsonObject> stored = server->messages();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject m = stored[0];
    // TLS is expected to be on for this send.
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_EQ(m["rcpt_tos"].toArray().at(0).toString(), "receiving@harbor.example");
    EXPECT_EQ(m["subject"].toString(), "Northwind Goods - Bill of Lading bol1005.pdf");
    EXPECT_EQ(m["from_name"].toString(), "Northwind Goods");
    EXPECT_EQ(m["from_address"].toString(), "office@northwind.example");
    EXPECT_EQ(m["reply_to"].toString(), "replies@northwind.example");
    // Part1 + PRO + part2; "5001" holds no dash, so stripping changes nothing here.
    const QString expectedBody = QStringLiteral(
                                     "Your freight is on its way.\nCustomer Order#: PO-4471\n\n"
                                     "https://track.ace.example/find?pro=%1&lang=en\n\nThank you for your business.\n")
                                     .arg(pro);
    QString body = m["body"].toString();
    // The parser's line breaks are normalised before comparing; the raw check below covers CRLF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(body.toStdString(), expectedBody.toStdString());
    // On the wire every line break of the text is CRLF.
    const QString raw = m["raw"].toString();
    // Counts LF characters not preceded by CR.
    EXPECT_EQ(raw.count(QRegularExpression("[^\r]\n")), 0);
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject()["filename"].toString(), "bol1005.pdf");
    EXPECT_EQ(attachments[0].toObject()["content_type"].toString(), "application/pdf");
    const QString received = dir.filePath("received.pdf");
    {
        QFile f(received);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The attachment arrives base64-encoded in the server's record.
        f.write(QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()));
    }

    // The same bill through Print 2 PDF reads the same but for the bill-to caption, which the
    // e-mailed bill words in its own way.
    dialog->FormShow();
    // The same bill printed to PDF, for the text comparison.
    ASSERT_EQ(dialog->printing().printToPdf(), ladex::BolPrinting::Outcome::Done);
    const QString printed = dialog->printing().lastPdf();
    const QString text = testsupport::pdfText(received);
    EXPECT_TRUE(text.contains("PO-4471"));
    EXPECT_TRUE(text.contains(pro));
    EXPECT_TRUE(text.contains("SEND FREIGHT BILL TO: (if different than shipper above)"));
    QString printedText = testsupport::pdfText(printed);
    // The two PDFs differ only in the case of SHIPPER in the bill-to caption, so after this
    // replacement they must read the same.
    printedText.replace("(if different than SHIPPER above)", "(if different than shipper above)");
    EXPECT_EQ(text.toStdString(), printedText.toStdString());
}

// A carrier without a link gets one through its screen's button; the next mail of a bill of that
// carrier carries it with the bill's PRO number.
TEST_F(SmtpBillEmail, ALinkSetUpOnTheCarriersScreenGoesOutInTheMail) {
    ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"BLUE RIDGE LINES"}));
    // The carrier starts with no link, so any link in the mail comes from the screen.
    write(dm.dbCarrier, {{"ATrackA1", ""}, {"ATrackA2", ""}});
    startServer();

    ladex::TfmEmailTrackingLink link(dm, messages);
    ladex::MasterContext context{&dm, &state, &messages, {}};
    // The screen's tracking button opens the link dialog for the current carrier.
    context.emailTrackingLink = [&link] { link.showModalForCurrentCarrier(); };
    std::unique_ptr<ladex::MasterScreen> carriers =
        ladex::MasterScreen::create(QStringLiteral("TfmMntShipper"), context, nullptr);
    carriers->show();
    // Located again, so the carrier is current when the button is pressed, whatever the screen did
    // on opening.
    ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"BLUE RIDGE LINES"}));
    // Queued before the click, because the modal dialog blocks inside it; the timer runs in the
    // dialog's own loop, types both parts and closes it.
    QTimer::singleShot(0, &link, [&link] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&link));
        for (auto [part, text] : {std::pair{"eTrackingPart1", "https://track.blueridge.example/pro/"},
                                  std::pair{"eTrackingPart2", "?src=bol"}}) {
            QWidget* w = link.control(QString::fromLatin1(part));
            w->setFocus();
            QTest::keyClicks(w, QString::fromLatin1(text));
        }
        link.close();
    });
    qobject_cast<QPushButton*>(carriers->control("btnEmailTrackingSetup"))->click();
    // The screen is closed before the send, so the mail reads the carrier as saved.
    carriers->close();
    carriers.reset();

    dialog->FormShow();
    dialog->btnemail1Click();
    ASSERT_TRUE(sendAndWait()) << shownTexts().join('|').toStdString();
    const QString pro = dm.dbbolh.asString("HPRO");
    ASSERT_FALSE(pro.isEmpty());
    const QList<QJsonObject> stored = server->messages();
    ASSERT_EQ(stored.size(), 1);
    QString body = stored[0]["body"].toString();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Part1 + PRO + part2 on its own line, followed by the blank line.
    EXPECT_TRUE(body.contains(QStringLiteral("\nhttps://track.blueridge.example/pro/%1?src=bol\n\n").arg(pro)))
        << body.toStdString();
}

TEST_F(SmtpBillEmail, FailuresKeepSendModeAndTheirMessages) {
    struct Case {
        const char* name;
        bool running;
        const char* password;
        ui::MessageType type;
        QString text;
        // Default options: a running server on the default host.
        SmtpServer::Options server = {};
        bool sslSwitch = true;     // "Use SSL Auth to send emails."
        QString says = {};         // what the message also says
        bool namesServer = false;  // the message names the server and its port
    };
    // "Use SSL Auth" off and a server elsewhere that offers no STARTTLS: the password is not sent in
    // clear.
    SmtpServer::Options inClearElsewhere;
    // The server offers no encryption and listens on another address of this machine.
    inClearElsewhere.tls = false;
    inClearElsewhere.host = otherAddressOfThisMachine();
    SmtpServer::Options refusesRecipient;
    refusesRecipient.refuseRecipient = QStringLiteral("receiving@harbor.example");
    SmtpServer::Options refusesMessage;
    refusesMessage.refuseMessage = true;
    // Only a connection that could not be made is a Warning; every other failure is an Error
    // starting with the send-failed text.
    for (const Case& c :
         {Case{"wrong password", true, "not-the-password", ui::MessageType::Error, be::kSendFailed, {}, true, "535"},
          Case{"server down", false, nullptr, ui::MessageType::Warning, be::kConnectionFailed, {}, true, {}, true},
          Case{"recipient refused", true, nullptr, ui::MessageType::Error, be::kSendFailed, refusesRecipient, true,
               QStringLiteral("receiving@harbor.example: ") + SmtpServer::kRefusedRecipient},
          Case{"message refused", true, nullptr, ui::MessageType::Error, be::kSendFailed, refusesMessage, true,
               SmtpServer::kRefusedMessage},
          Case{"no encryption elsewhere", true, nullptr, ui::MessageType::Error, be::kSendFailed, inClearElsewhere,
               false, QString::fromLatin1(mail::SmtpMailer::kNoEncryptionForPassword).arg(inClearElsewhere.host)}}) {
        messages = ui::ScriptedMessageService();
        // qflag43 is switched per case, and off only for the unencrypted server.
        write(dm.dbsys, {{"qflag43", c.sslSwitch}});
        // setAccount here overwrites the port and password left by the previous pass.
        startServer(c.running, c.server);
        // The wrong password is sealed over the server's real one.
        if (c.password) setAccount({{"EPass", mail::PasswordVault(dir.path()).seal(c.password)}});
        dialog->FormShow();
        dialog->btnemail1Click();
        EXPECT_FALSE(sendAndWait()) << c.name;
        ASSERT_EQ(messages.shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.shown()[0].type, c.type) << c.name;
        // Each message starts with the main text, and the detail follows.
        EXPECT_TRUE(messages.shown()[0].text.startsWith(c.text)) << c.name;
        EXPECT_TRUE(messages.shown()[0].text.contains(c.says)) << c.name << ": " << shownTexts()[0].toStdString();
        // The connection text belongs to a connection that could not be made, and then names
        // where it was tried.
        EXPECT_EQ(messages.shown()[0].text.contains(be::kConnectionFailed), c.namesServer) << c.name;
        if (c.namesServer) {
            // Names the tried host and the port of the stopped server.
            EXPECT_TRUE(messages.shown()[0].text.contains(
                QString::fromLatin1(mail::SmtpMailer::kNoConnection).arg(c.server.host).arg(server->port())))
                << c.name << ": " << shownTexts()[0].toStdString();
        }
        if (c.password) {
            // The password typed by the user never appears in the message.
            EXPECT_FALSE(messages.shown()[0].text.contains(c.password)) << c.name;
        }
        EXPECT_EQ(statusLine(), be::kSendErrorStatus) << c.name;
        EXPECT_TRUE(inSendMode()) << c.name;
        EXPECT_TRUE(dialog->control("btnemail2")->isEnabled()) << c.name;
        // The per-send folder is removed on failure too.
        EXPECT_TRUE(QDir(tempRoot()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.name;
        EXPECT_TRUE(server->messages().isEmpty()) << c.name;
        // Any login the server saw came over TLS; with the unencrypted server the loop finds none.
        for (const QJsonObject& login : server->logins()) EXPECT_TRUE(login["tls"].toBool()) << c.name;
        EXPECT_EQ(billStatus(), statusBefore) << c.name;
    }
}

// ---------------------------------------------------------------- the desktop mail client

class DesktopBillEmail : public BillEmailTest {
protected:
    // The hook directory goes first on PATH so the real xdg-email can find the hook script by
    // name. The script appends its first argument, the mailto URI, one line per call, to uris.txt
    // and exits 0.
    void SetUp() override {
        BillEmailTest::SetUp();
        ASSERT_TRUE(hooks.isValid());
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/xdg-email"))) << "xdg-utils is not installed";
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(hooks.path()) + ':' + savedPath);
        QFile hook(hooks.filePath(QStringLiteral("xdg-email-hook.sh")));
        ASSERT_TRUE(hook.open(QIODevice::WriteOnly));
        hook.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit 0\n").arg(uriFile()).toUtf8());
        hook.close();
        // Without the execute bit the script cannot run.
        hook.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // qflag27 selects the desktop client; qflag41 is on for every desktop test.
        write(dm.dbsys, {{"qflag27", true}, {"qflag41", true}});
        // The row holds no message texts, so the body is the default sentence ending with this
        // name.
        setAccount({{"EFromName", "Northwind Goods"}});
    }
    void TearDown() override {
        // PATH is restored before the base teardown, whatever a test set.
        qputenv("PATH", savedPath);
        BillEmailTest::TearDown();
    }
    QString uriFile() const { return hooks.filePath(QStringLiteral("uris.txt")); }
    // A missing file means nothing was handed over and gives an empty list.
    QList<QUrl> handed() const {
        QFile f(uriFile());
        QList<QUrl> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out << QUrl(QString::fromUtf8(line));
        return out;
    }
    QTemporaryDir hooks;
    QByteArray savedPath;
};

TEST_F(DesktopBillEmail, HandsTheBillToTheClientTwiceOnTheFirstSendOfTheRun) {
    dialog->FormShow();
    dialog->btnemail1Click();
    // With the desktop client, Cancel reads Close and the address label is hidden.
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog->control("btnCancel"))->text(), "Close");
    EXPECT_FALSE(shown("lblemail"));
    ASSERT_EQ(box()->currentText(), "smtp:receiving@harbor.example");
    ASSERT_TRUE(sendAndWait()) << shownTexts().join('|').toStdString();
    QList<QUrl> uris = handed();
    // Two URIs on the first send of the run, and EmailSentTwice records it.
    ASSERT_EQ(uris.size(), 2);
    const QString attachment = QDir(documents()).filePath("bol1005.pdf");
    for (const QUrl& uri : uris) {
        // The URI path is the address without its "smtp:" prefix.
        EXPECT_EQ(uri.path(), "receiving@harbor.example");
        const QUrlQuery q(uri);
        EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Northwind Goods - Bill of Lading bol1005.pdf");
        EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
                  "Attached is a copy of our Bill of Lading Shipping Document bol1005.pdf - Sent from Northwind Goods");
        // The attachment is in the documents folder, not the temporary root, and stays there after
        // the send.
        EXPECT_EQ(q.queryItemValue("attach", QUrl::FullyDecoded), attachment);
    }
    EXPECT_TRUE(QFile::exists(attachment));
    EXPECT_EQ(state.EmailSentTwice, "Y");
    EXPECT_EQ(billStatus(), statusBefore);

    // The next send of the run hands it over once.
    dialog->FormShow();
    dialog->btnemail1Click();
    ASSERT_TRUE(sendAndWait());
    // Two from the first send plus one from this send.
    EXPECT_EQ(handed().size(), 3);
}

TEST_F(DesktopBillEmail, RefusesAMailtoTextThatWouldAttachAnotherFile) {
    dialog->FormShow();
    dialog->btnemail1Click();
    // Typed over the proposal: a mailto text with its own attach field.
    box()->setEditText("mailto:x@y?attach=/etc/passwd");
    dialog->btnemail2Click();
    EXPECT_FALSE(email->busy());
    EXPECT_EQ(statusLine(), be::kBadAddress);
    EXPECT_TRUE(box()->styleSheet().contains("background"));
    EXPECT_TRUE(inSendMode());
    // Refused before the hand-over, so the hook never ran.
    EXPECT_TRUE(handed().isEmpty());
}

TEST_F(DesktopBillEmail, AMissingHandOverProgramIsAnErrorNotASend) {
    // Only the hook folder is searched, so xdg-email is not found even though its hook is there.
    qputenv("PATH", QFile::encodeName(hooks.path()));  // no xdg-email on the search path
    dialog->FormShow();
    dialog->btnemail1Click();
    EXPECT_FALSE(sendAndWait());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(be::kSendFailed));
    EXPECT_EQ(statusLine(), be::kSendErrorStatus);
    EXPECT_TRUE(inSendMode());
    // A failed hand-over leaves the first-send mark unset.
    EXPECT_TRUE(state.EmailSentTwice.isEmpty());
}

}  // namespace
