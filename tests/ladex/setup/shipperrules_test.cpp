// The shipper setup's decisions over a seeded folder: the numbering mode, the captions, what Close
// refuses and says, the delete command's caption, deleting a shipper with its bills (also when a
// workstation is killed inside the delete), the logo and the default bill-to copied from a third party.
#include "ladex/setup/shipperrules.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>

namespace {

using ladex::ShipperRules;

// Each test gets its own temporary folder, with settings under "settings" and seeded tables under
// "data". The shipper, bill header, bill line, captions, defaults and third-party datasets are
// open, and the first shipper is current.
class ShipperSetupRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings the code writes during a test land in the temporary folder rather than wherever
        // the settings service pointed before.
        sys::Settings::useFolder(dir.filePath("settings"));
        QDir().mkpath(dir.filePath("data"));
        testsupport::seedFolder(dm, dir.filePath("data"));
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dbThirdParty})
            ds->open();
        // The seeded folder holds one shipper, numbered "1", so tests that never call makeCurrent
        // work on it.
        dm.dbctrl.first();
    }
    // TearDown runs before the members are destroyed, so the settings folder is unset while the
    // temporary directory still exists.
    void TearDown() override { sys::Settings::useFolder({}); }

    // A second shipper, "2", and bills: shipper 1 gets `ofOne` bills, shipper 2 three bills with
    // seven lines (3 + 2 + 2). Bill numbers overlap between the shippers on purpose.
    void addSecondShipperAndBills(int ofOne) {
        // Stored at once, so the second shipper is on file before any bill names it, and count()
        // sees it.
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}});
        auto bill = [&](int no, const char* shipper, int lines) {
            testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", no}, {"HShipperNo", shipper}});
            for (int i = 0; i < lines; ++i) {
                testsupport::appendRecord(
                    dm.dbbold, {{"DBolNo", no}, {"DShipperNo", shipper}, {"DDesc", QStringLiteral("LINE %1").arg(i)}});
            }
        };
        // With ofOne = 2, shipper 1 gets bills 1001 and 1002 of two lines each. The folder then
        // holds 2 + 3 = 5 headers and 4 + 7 = 11 lines, as the delete test asserts before
        // deleting.
        for (int i = 0; i < ofOne; ++i) bill(1001 + i, "1", 2);
        bill(1001, "2", 3);
        bill(1002, "2", 2);
        bill(1003, "2", 2);
    }
    // Reads the first column of the first row through the data module's own connection, so it sees
    // what is stored, not a dataset's pending edit.
    qint64 count(const char* sql) {
        tables::Query q(dm.AdsConnection1, QString::fromLatin1(sql));
        q.open();
        return q.value(0).toLongLong();
    }
    // A failed ASSERT in this void helper returns only from the helper; the calling test goes on.
    void makeCurrent(const char* shipper) { ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {shipper})); }

    // Members are built in declaration order: state and messages exist before dm is built from
    // them, and rules comes after dm. Destruction runs the other way, so the temporary directory
    // outlives the datasets.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    ShipperRules rules{dm, state, messages};
};

// Each mode is posted before the check, so systemWideNumbering reads the stored switch: "Y" gives
// true, "N" false.
TEST_F(ShipperSetupRules, NumberingModeShowsOnlyItsCounter) {
    for (const char* mode : {"Y", "N"}) {
        dm.dbsys.edit();
        dm.dbsys.setValue(common::sysflag::kSystemWideNumbers, mode);
        dm.dbsys.post();
        EXPECT_EQ(rules.systemWideNumbering(), QString(mode) == "Y") << mode;
    }
}

// The default captions come first. The Canadian dangerous-goods switch then changes the emergency
// and hazmat captions, while the route and special-instruction captions follow the captions
// record's own text.
TEST_F(ShipperSetupRules, CaptionsFollowTheSwitchesAndTheCaptionsRecord) {
    EXPECT_EQ(rules.emergencyCaption(), "Emer. Contact:");
    EXPECT_EQ(rules.routeCaption(), "Dft. Route:");
    EXPECT_EQ(rules.specInstCaption(), "Dft. Special Inst:");
    dm.dbsys.edit();
    dm.dbsys.setValue(common::sysflag::kCanadianDangerousGoods, "Y");
    dm.dbsys.post();
    dm.dblbls.edit();
    dm.dblbls.setValue("yRoute", "Lane:");
    dm.dblbls.setValue("ySpecInst", "Notes:");
    dm.dblbls.post();
    EXPECT_EQ(rules.emergencyCaption(), "24 Hour Number:");
    EXPECT_EQ(rules.hazmatBoxCaption(), "Use Dangerous Goods Check Mark");
    EXPECT_EQ(rules.routeCaption(), "Lane:");
    EXPECT_EQ(rules.specInstCaption(), "Notes:");

    // The logo shows until the shipper's SCAC and bill bar-code switch is "Y".
    EXPECT_TRUE(rules.logoShown());
    dm.dbctrl.edit();
    dm.dbctrl.setValue(common::shipflag::kScacAndBolBarCodes, "Y");
    dm.dbctrl.post();
    EXPECT_FALSE(rules.logoShown());
}

TEST_F(ShipperSetupRules, CloseRefusesABlankAndADuplicateNumber) {
    addSecondShipperAndBills(0);
    makeCurrent("2");
    struct Row {
        const char* number;
        bool closes;
        const char* says;
        bool stored;  // a blank number is posted before it is refused; another's number never is
    };
    // Two spaces count as blank. A blank number is posted, and the dataset is back in Browse
    // before Close refuses it. "1" belongs to shipper 1 and leaves the record in Edit. "7" is
    // free, so Close succeeds with no message.
    for (const Row& r :
         {Row{"", false, "Shipper Number Cannot be blank. ", true}, Row{"  ", false, "Cannot be blank", true},
          Row{"1", false, "Shipper Number 1 is already used by another shipper.", false}, Row{"7", true, "", true}}) {
        // Each row starts a fresh edit, so the row's number is pending when Close runs.
        dm.dbctrl.edit();
        dm.dbctrl.setValue("Cshpno", r.number);
        const std::size_t before = messages.shown().size();
        EXPECT_EQ(rules.close(), r.closes) << r.number;
        EXPECT_EQ(dm.dbctrl.state() == tables::Dataset::State::Browse, r.stored) << r.number;
        // Whatever the row, exactly one stored shipper has number "1", so the duplicate never
        // reaches the file.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl WHERE \"Cshpno\" = '1'"), 1) << r.number;
        if (r.closes) {
            EXPECT_EQ(messages.shown().size(), before);
        } else {
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
            EXPECT_TRUE(messages.shown().back().text.contains(r.says)) << messages.shown().back().text.toStdString();
        }
    }
}

// The hook is connected in the test itself, so checkNumberBeforePost is covered on its own, both
// for an edit of an existing shipper and for an appended one.
TEST_F(ShipperSetupRules, AShipperCannotBePostedUnderAnotherShippersNumber) {
    addSecondShipperAndBills(0);
    // The check the shipper setup runs before every post of the shipper record.
    QObject::connect(&dm.dbctrl, &tables::Dataset::beforePost, &dm.dbctrl, [this] { rules.checkNumberBeforePost(); });
    auto ones = [&] { return count("SELECT COUNT(*) FROM ctrl WHERE \"Cshpno\" = '1'"); };
    // A shipper changed to another's number, and a new one given it.
    makeCurrent("2");
    dm.dbctrl.edit();
    dm.dbctrl.setValue("Cshpno", "1");
    EXPECT_THROW(dm.dbctrl.post(), tables::TableError);
    // Cancel drops the refused record, so the next step begins from browse.
    dm.dbctrl.cancel();
    dm.dbctrl.append();
    dm.dbctrl.setValue("Cshpno", "1");
    EXPECT_THROW(dm.dbctrl.post(), tables::TableError);
    dm.dbctrl.cancel();
    EXPECT_EQ(ones(), 1);
    // Two shippers that already share a number (stored before the check) still take other edits.
    tables::Query same(dm.AdsConnection1, QStringLiteral("UPDATE ctrl SET \"Cshpno\" = '1' WHERE \"CoName\" = :name"));
    same.setParam("name", "SECOND SHIPPER");
    same.execSql();
    dm.dbctrl.refresh();
    makeCurrent("1");
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CoName", "STILL EDITABLE");
    // Only CoName changes here, and the post goes through although another record holds the same
    // number.
    EXPECT_NO_THROW(dm.dbctrl.post());
}

// Without a support contact the message has four lines; setting kSupportContact adds it as a
// fifth.
TEST_F(ShipperSetupRules, TheBlankNumberMessageNamesTheSupportContactOnlyWhenSet) {
    const QStringList plain = ShipperRules::blankNumberMessage().split('\n');
    EXPECT_EQ(plain, QStringList({"Shipper Number Cannot be blank. ", " ",
                                  "It must be a unique code to define this shipper to the system.",
                                  "Valid codes are: (01-ZZ). Please check and correct before proceeding."}));
    ladex::kSupportContact.set("Support: help@example.org");
    EXPECT_EQ(ShipperRules::blankNumberMessage().split('\n'), plain + QStringList{"Support: help@example.org"});
}

// "Y" disables the command and marks its caption; "N" gives the plain caption, enabled.
TEST_F(ShipperSetupRules, TheDeleteSwitchGivesTheCommandItsCaption) {
    EXPECT_EQ(ShipperRules::deleteCommand("Y").caption, "&Delete Record - Disabled");
    EXPECT_FALSE(ShipperRules::deleteCommand("Y").enabled);
    EXPECT_EQ(ShipperRules::deleteCommand("N").caption, "&Delete Record");
    EXPECT_TRUE(ShipperRules::deleteCommand("N").enabled);
}

// Deleting shipper 2 removes its 3 headers and 7 lines only. Shipper 1's 2 headers and 4 lines
// remain, although bill numbers 1001 and 1002 are shared.
TEST_F(ShipperSetupRules, DeleteRemovesExactlyTheShippersBillsAndLines) {
    addSecondShipperAndBills(2);
    makeCurrent("2");
    ASSERT_EQ(count("SELECT COUNT(*) FROM bolh"), 5);
    ASSERT_EQ(count("SELECT COUNT(*) FROM bold"), 11);

    messages.answer(ui::Button::Yes);
    std::vector<ShipperRules::DeleteStage> stages;
    EXPECT_TRUE(rules.deleteShipper([&](ShipperRules::DeleteStage s) { stages.push_back(s); }));
    // The confirmation is asked as an error-type message, and the stage callback is called twice.
    EXPECT_EQ(messages.shown().front().text, ShipperRules::kDeleteQuestion);
    EXPECT_EQ(messages.shown().front().type, ui::MessageType::Error);
    EXPECT_EQ(stages.size(), 2u);

    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh WHERE \"HShipperNo\" = '2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bold WHERE \"DShipperNo\" = '2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh WHERE \"HShipperNo\" = '1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bold WHERE \"DShipperNo\" = '1'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl"), 1);
    // Shipper 1 becomes current both in the dataset and in the program state.
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1");
    EXPECT_EQ(state.CurrentShipperNo, "1");
}

// Answering No leaves 1 + 3 = 4 headers and both shippers.
TEST_F(ShipperSetupRules, DeleteAnsweredNoChangesNothing) {
    addSecondShipperAndBills(1);
    makeCurrent("2");
    messages.answer(ui::Button::No);
    EXPECT_FALSE(rules.deleteShipper());
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl"), 2);
}

// Shipper 1 has no bills, so its delete leaves shipper 2's three. Deleting shipper 2 then empties
// the shipper and line tables and blanks the current shipper number.
TEST_F(ShipperSetupRules, AShipperWithoutBillsAndThenTheLastShipperGo) {
    addSecondShipperAndBills(0);
    makeCurrent("1");
    messages.answer(ui::Button::Yes);
    EXPECT_TRUE(rules.deleteShipper());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh"), 3) << "the other shipper's bills stay";
    EXPECT_EQ(state.CurrentShipperNo, "2");

    messages.answer(ui::Button::Yes);
    EXPECT_TRUE(rules.deleteShipper());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bold"), 0);
    EXPECT_TRUE(state.CurrentShipperNo.isEmpty());
    // An empty shipper table: Close asks for a number, a new shipper can be made.
    EXPECT_EQ(rules.numberProblem(), ShipperRules::NumberProblem::Blank);
    dm.dbctrl.append();
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1");
    dm.dbctrl.post();
    EXPECT_TRUE(rules.close());
}

// The test drops its own connection before the probe runs and reconnects only after the probe is
// dead.
TEST_F(ShipperSetupRules, AWorkstationKilledInsideTheDeleteLeavesAllThreeTables) {
    addSecondShipperAndBills(2);
    const qint64 bills = count("SELECT COUNT(*) FROM bolh"), lines = count("SELECT COUNT(*) FROM bold");
    dm.disconnect();

    QProcess other;
    other.start(QStringLiteral(SHIPPERDELETE_PROBE), {dir.filePath("data"), "2", "stop"});
    ASSERT_TRUE(other.waitForStarted(30000));
    QByteArray said;
    // Output may arrive in pieces, so it is read until "inside" shows, the probe stops running, or
    // a 30-second wait brings nothing.
    while (!said.contains("inside") && other.state() == QProcess::Running && other.waitForReadyRead(30000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("inside")) << other.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(other.processId()), SIGKILL);
    // SIGKILL ended the probe at once, with the bills deleted but the work not committed; nothing
    // in the probe runs after it.
    ASSERT_TRUE(other.waitForFinished(30000));

    dm.connectTo(dir.filePath("data"));
    // Every count matches the one taken before, so the probe's uncommitted delete of 3 headers and
    // 7 lines left nothing behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh"), bills);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bold"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh WHERE \"HShipperNo\" = '2'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl WHERE \"Cshpno\" = '2'"), 1);

    // The same delete run to its end from another workstation: the bills go, this one sees it.
    QProcess again;
    // Without "stop" the probe deletes shipper 2 to the end: the counts drop by 3 headers and 7
    // lines, and shipper 1 remains.
    again.start(QStringLiteral(SHIPPERDELETE_PROBE), {dir.filePath("data"), "2"});
    ASSERT_TRUE(again.waitForFinished(30000));
    ASSERT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM bolh"), bills - 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bold"), lines - 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrl"), 1);
}

TEST_F(ShipperSetupRules, ALogoIsLoadedFromAPictureFileOnlyAndDeleted) {
    const QString picture = dir.filePath("logo.bmp");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture, "BMP"));
    QFile text(dir.filePath("notes.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a bitmap");
    text.close();
    // Opening write-only creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    ASSERT_TRUE(QFile(dir.filePath("empty.bmp")).open(QIODevice::WriteOnly));
    auto storedLogo = [&] {
        tables::Query q(dm.AdsConnection1, QStringLiteral("SELECT \"CoLogo\" FROM ctrl WHERE \"Cshpno\" = '1'"));
        q.open();
        return q.value(0).toByteArray();
    };
    struct Case {
        const char* step;
        std::function<bool()> run;
        bool stored;
        bool refusedAsNoPicture;
        bool logoAfter;
    };
    // A text file named .bmp, an empty file and a missing file each show kLogoNotReadable once and
    // keep the logo from the first step; delete then clears it.
    const Case cases[] = {
        {"a picture", [&] { return rules.loadLogo(picture); }, true, false, true},
        {"text in a picture's name", [&] { return rules.loadLogo(text.fileName()); }, false, true, true},
        {"an empty file", [&] { return rules.loadLogo(dir.filePath("empty.bmp")); }, false, true, true},
        {"a file that is not there", [&] { return rules.loadLogo(dir.filePath("gone.bmp")); }, false, true, true},
        {"delete", [&] { return rules.deleteLogo(); }, true, false, false},
    };
    // Carries the logo stored by the previous step; it is empty before the first.
    QByteArray before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::size_t shown = messages.shown().size();
        EXPECT_EQ(c.run(), c.stored);
        EXPECT_EQ(messages.shown().size(), shown + (c.refusedAsNoPicture ? 1 : 0));
        if (c.refusedAsNoPicture) {
            EXPECT_EQ(messages.shown().back().text, ShipperRules::kLogoNotReadable);
            EXPECT_EQ(storedLogo(), before) << "the stored logo stays";
        }
        EXPECT_EQ(!storedLogo().isEmpty(), c.logoAfter);
        // No step leaves the shipper record in edit, whether it was refused or not.
        EXPECT_FALSE(dm.dbctrl.isEditing());
        before = storedLogo();
    }
}

// Each party is stored without j3add2, so the copied second address line is empty.
TEST_F(ShipperSetupRules, DefaultBillToCopiesAThirdParty) {
    auto party = [&](const char* id, const char* name) {
        dm.dbThirdParty.append();
        dm.dbThirdParty.setValue("j3id", id);
        dm.dbThirdParty.setValue("j3name", name);
        dm.dbThirdParty.setValue("j3add1", QString(name) + " STREET");
        dm.dbThirdParty.setValue("j3add3", "CITY");
        dm.dbThirdParty.post();
    };
    party("ACME", "ACME FREIGHT AUDIT");
    party("BOLT", "BOLT PAYABLES");
    auto billTo = [&] {
        return QStringList{dm.dbctrl.asString("cdftBillToCD"), dm.dbctrl.asString("cdftBillToName"),
                           dm.dbctrl.asString("cdftBillToAdd1"), dm.dbctrl.asString("cdftBillToAdd2"),
                           dm.dbctrl.asString("cdftBillToAdd3")};
    };

    // Chosen from the list: the list's current record is the party chosen.
    ASSERT_TRUE(dm.dbThirdParty.locate({"j3id"}, {"ACME"}));
    // copyThirdParty copies only when the list's current record is that party; the refusal further
    // down comes once the list stands on BOLT.
    EXPECT_TRUE(rules.copyThirdParty("ACME"));
    EXPECT_EQ(billTo(), QStringList({"ACME", "ACME FREIGHT AUDIT", "ACME FREIGHT AUDIT STREET", "", "CITY"}));
    EXPECT_EQ(dm.dbctrl.state(), tables::Dataset::State::Browse);

    // Typed in lower case: found.
    EXPECT_TRUE(rules.findAndCopyThirdParty("bolt"));
    // findAndCopyThirdParty matched "bolt" to BOLT whatever its case and copied its fields.
    EXPECT_EQ(billTo(), QStringList({"BOLT", "BOLT PAYABLES", "BOLT PAYABLES STREET", "", "CITY"}));

    // Unknown: nothing changes.
    EXPECT_FALSE(rules.findAndCopyThirdParty("NOSUCH"));
    // An unknown id copies nothing, so the BOLT fields stay.
    EXPECT_EQ(billTo(), QStringList({"BOLT", "BOLT PAYABLES", "BOLT PAYABLES STREET", "", "CITY"}));
    EXPECT_FALSE(rules.copyThirdParty("ACME")) << "the list stands on another party";

    // Stored: a second cursor reads the values.
    tables::Dataset reader(dm.AdsConnection1, "ctrl");
    // A separate cursor on the same connection reads the file, showing that the copy was posted,
    // not just pending.
    reader.open();
    ASSERT_TRUE(reader.locate({"Cshpno"}, {"1"}));
    EXPECT_EQ(reader.asString("cdftBillToName"), "BOLT PAYABLES");
}

}  // namespace
