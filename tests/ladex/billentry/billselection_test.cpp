// The bill selection without a window, over a seeded folder: the current shipper and its bills,
// the first bill of a shipper without bills, the look-up datasets chosen by name, moving off a
// bill another workstation deleted, and where the custom report program is looked for.
#include "platform/system/settings.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/billselection.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test gets a fresh temporary folder with its own settings and seeded datasets, a second
// shipper "2", and four bills: 1001, 1002 and 1003 for shipper 1, and 2001 for shipper 2.
class BillSelection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings are kept under the temporary folder, so each test starts from its own and
        // leaves nothing behind for the next.
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}});
        // Shipper 2's bill 2001 is appended between shipper 1's bills, so a selection that failed
        // to keep to one shipper would show 2001 among shipper 1's.
        for (const auto& [shipper, bill] : {std::pair{"1", 1001}, {"2", 2001}, {"1", 1002}, {"1", 1003}}) {
            testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", shipper}, {"HBOLNO", bill}});
        }
        // Each test starts with shipper 1 current in the control dataset; the shipper-change test
        // relies on this when an unknown shipper must leave "1" in place.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
    }

    // The data module is disconnected here, before the members are destroyed, the temporary folder
    // among them.
    void TearDown() override { dm.disconnect(); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Members are built in declaration order, so dm must follow state and messages, commands must
    // follow dm, and selection must follow commands, because each takes the ones before it.
    ladex::TDM dm{state, messages};
    ladex::BillCommands commands{dm, state, messages};
    ladex::BillSelection selection{dm, state, messages, commands};
};

// For each shipper the selection must stand on its highest bill, and first() must reach its
// lowest: shipper 1 gives 1003 then 1001, and shipper 2, with a single bill, gives 2001 both
// times.
TEST_F(BillSelection, ShowsOnlyTheShippersBillsStandingOnTheLast) {
    const struct {
        const char* shipper;
        qint64 last;
        qint64 first;
    } cases[] = {{"1", 1003, 1001}, {"2", 2001, 2001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipper);
        ASSERT_TRUE(selection.makeShipperCurrent(c.shipper));
        EXPECT_EQ(selection.selectBills(c.shipper), ladex::BillSelection::Selection::LastBill);
        EXPECT_EQ(state.CurrentShipperNo, c.shipper);
        EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), c.last);
        dm.dbbolh.first();
        EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), c.first);
    }
    // A shipper that has bills is selected without any message being shown.
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Shipper 3 is added with no bills, so selectBills reports FirstBillCreated, tells the user with
// an information message, and leaves dbbolh on a new bill of shipper 3 that already has a number.
TEST_F(BillSelection, AShipperWithoutBillsIsToldAndGetsItsFirstBill) {
    testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "3"}, {"CoName", "THIRD SHIPPER"}});
    ASSERT_TRUE(selection.makeShipperCurrent("3"));
    EXPECT_EQ(selection.selectBills("3"), ladex::BillSelection::Selection::FirstBillCreated);
    EXPECT_EQ(messages.texts(), QStringList{ladex::DisplayModel::kNoBillsMessage});
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Information);
    EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "3");
    EXPECT_FALSE(dm.dbbolh.isNull("HBOLNO"));
    EXPECT_FALSE(state.SkipDateFocus);
}

// The edit typed on bill 1003 is left unposted; a failed change to shipper 99 must keep shipper 1,
// and a real change to shipper 2 must post the edit to 1003.
TEST_F(BillSelection, ChangingTheShipperPostsTheEditOnTheBillItWasTypedOn) {
    ASSERT_EQ(selection.selectBills("1"), ladex::BillSelection::Selection::LastBill);
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HBOLMessage", "TYPED ON 1003");
    EXPECT_FALSE(selection.makeShipperCurrent("99"));
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1") << "an unknown shipper changes nothing";
    ASSERT_TRUE(selection.makeShipperCurrent("2"));
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "2");
    // The text is read back through the separate lookup dataset, so finding it there shows it was
    // stored and is not only held in dbbolh's edit.
    dm.dbbolhLookup.open();
    ASSERT_TRUE(dm.dbbolhLookup.locate({"HBOLNO", "HShipperNo"}, {1003, "1"}));
    EXPECT_EQ(dm.dbbolhLookup.asString("HBOLMessage"), "TYPED ON 1003");
}

// chooseDatasets applies the index of each name it knows and returns the names it does not, so
// only dbMadeUp comes back.
TEST_F(BillSelection, ChoosesTheLookupDatasetsByName) {
    QHash<QString, ladex::DatasetChoice> choices;
    choices[QStringLiteral("dbConsigned")].indexName = QStringLiteral("BCONSID");
    choices[QStringLiteral("dbDesc")].indexName = QStringLiteral("DPRODID");
    choices[QStringLiteral("dbMadeUp")].indexName = QStringLiteral("X");
    EXPECT_EQ(selection.chooseDatasets(choices), QStringList{"dbMadeUp"});
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");
    EXPECT_EQ(dm.dbDesc.indexName(), "DPRODID");
}

// Each lookup declared on the header controls and the line columns must name a dataset that
// dataset() resolves, and that dataset must hold the lookup's field and every column field.
TEST_F(BillSelection, EveryDeclaredLookupNamesADatasetOfTheDataModule) {
    auto check = [&](const ui::LookupDecl& lookup, const char* owner) {
        // Lookups that name no dataset are skipped.
        if (!*lookup.dataset) return;
        tables::Dataset* ds = ladex::BillSelection::dataset(dm, QString::fromLatin1(lookup.dataset));
        ASSERT_NE(ds, nullptr) << owner << " " << lookup.dataset;
        EXPECT_TRUE(ds->hasField(QString::fromLatin1(lookup.field))) << owner;
        for (const ui::LookupColumnDecl& c : lookup.columns)
            EXPECT_TRUE(ds->hasField(QString::fromLatin1(c.field))) << owner << " " << c.field;
    };
    for (const ui::ControlDecl& c : ladex::headerControls()) check(c.lookup, c.name);
    for (const ladex::LineColumn& c : ladex::lineColumns()) check(c.lookup, c.field);
    EXPECT_EQ(ladex::BillSelection::dataset(dm, "dbMadeUp"), nullptr);
}

// Bill 1002 is deleted by another process; leaveDeletedBill reports false while the bill exists,
// true once it has moved off to a neighbouring bill of shipper 1 in Browse state, and false again
// after that.
TEST_F(BillSelection, MovesOffABillAnotherWorkstationDeleted) {
    ASSERT_EQ(selection.selectBills("1"), ladex::BillSelection::Selection::LastBill);
    dm.dbbolh.first();
    dm.dbbolh.next();
    ASSERT_EQ(dm.dbbolh.asInt("HBOLNO"), 1002);
    EXPECT_FALSE(selection.leaveDeletedBill()) << "the bill exists";

    QProcess other;
    // The probe program gets the data folder, the bill number and the shipper; it has up to 30
    // seconds, and its error output is shown if it exits nonzero.
    other.start(QStringLiteral(BILLDELETE_PROBE), {dir.path(), "1002", "1"});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    ASSERT_TRUE(selection.leaveDeletedBill());
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "1");
    const qint64 now = dm.dbbolh.asInt("HBOLNO");
    // Either neighbour of 1002 is accepted.
    EXPECT_TRUE(now == 1001 || now == 1003) << now;
    EXPECT_FALSE(selection.leaveDeletedBill());
}

// Availability depends only on a file named kCustomReportProgram existing in the folder passed in;
// an empty file is enough, while an empty path or a folder without the file gives false.
TEST(CustomReports, AreOfferedOnlyWhenTheProgramLiesInTheFolderHandedOver) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(ladex::BillSelection::customReportsAvailable(folder.path()));
    EXPECT_FALSE(ladex::BillSelection::customReportsAvailable(QString()));
    QFile program(folder.filePath(QString::fromLatin1(ladex::BillSelection::kCustomReportProgram)));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    EXPECT_TRUE(ladex::BillSelection::customReportsAvailable(folder.path()));
}

}  // namespace
