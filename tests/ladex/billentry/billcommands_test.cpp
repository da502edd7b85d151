// The commands on a whole bill over a seeded data folder: the header of a new bill, Copy/New with
// and without lines (and its failure leaving nothing), Delete, Batch, the status reset and the
// status lock.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using ladex::BillCommands;
using tables::Dataset;

// A fixed day fed to the commands through setClock, so the dates the commands write can be
// compared exactly whatever day the tests run.
const QDate kToday(2026, 4, 7);

// One object serves as both views: it counts date focus requests and "Enter BOL #" form requests
// and records the lock calls in order.
struct RecordingView : ladex::BillEntryView, ladex::BillStatusView {
    int dateFocus = 0, forms = 0;
    QStringList lock;  // "ok" / "disable" in order
    void focusDate() override { ++dateFocus; }
    void showBolNoForm() override { ++forms; }
    void showBillNumber() override {}
    void bolstatusok() override { lock << "ok"; }
    void bolstatusdisable() override { lock << "disable"; }
    void setBatchEnabled(bool) override {}
    void setCodMarkVisible(bool) override {}
    void setPrintedStatus(const QString&, bool) override {}
    void setPlacardChecksShown(bool) override {}
};

class BillCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        // The commands take defaults from the current control and user records, so SetUp stands on
        // shipper 1 and on the first user record.
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbflpw}) ds->open();
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        ASSERT_TRUE(dm.dbflpw.first());
        commands.setView(&view);
        commands.setStatusView(&view);
        commands.setClock([] { return kToday; });
    }

    // Edits whichever record the dataset currently stands on.
    void set(Dataset& ds, const QList<QPair<QString, QVariant>>& values) {
        ds.edit();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }

    // A bill of shipper 1 with `lines` lines, left as the current bill.
    void addBill(qint64 no, int lines, const QString& status = "A") {
        Dataset& h = dm.dbbolh;
        h.append();
        const QList<QPair<QString, QVariant>> header{{"HBOLNO", no},
                                                     {"HShipperNo", "1"},
                                                     {"HCarrierName", "ROADWAY"},
                                                     {"HTrailerNo", "TR-12"},
                                                     {"HDate", QDate(2026, 1, 5)},
                                                     {"HConsignedto", "HARBOR SUPPLY"},
                                                     {"HConsAddress1", "1 PIER RD"},
                                                     {"HPRO", "PRO-555"},
                                                     {"HAgentPer", "J DOE"},
                                                     {"HTotalWeight", 1234.5},
                                                     {"HTotalCharges", 99.95},
                                                     {"HFlag01", status},
                                                     {"HB03", true},
                                                     {"HC07", "ABC"},
                                                     {"HPlacardsReg1", "FLAMMABLE"}};
        for (const auto& v : header) h.setValue(v.first, v.second);
        h.post();
        for (int i = 1; i <= lines; ++i) {
            Dataset& d = dm.dbbold;
            d.append();
            d.setValue("DBolNo", no);
            d.setValue("DShipperNo", "1");
            d.setValue("DQty", 10.0 * i);
            d.setValue("DUM", i == 2 ? "PLT" : "CTN");
            d.setValue("DDesc", QStringLiteral("ITEM %1").arg(i));
            d.setValue("DWeight", 100.25 * i);
            d.setValue("DClass", "55");
            d.setValue("DMCFC", "12345");
            d.setValue("DHM", i == 3 ? "X" : "");
            d.setValue("DCharge", 1.5 * i);
            d.setValue("DNMFCSub", "01");
            d.setValue("DProdID", QStringLiteral("P-%1").arg(i));
            d.setValue("DQty2", i);
            d.setValue("DUM2", "EA");
            d.setValue("DMisc2", 7 * i);
            d.setValue("DTQty", "TOTAL");
            d.post();
        }
        // The key is (number, shipper); this leaves the header just added as the current bill,
        // whatever the line appends did to the cursor.
        ASSERT_TRUE(h.findKey({no, "1"}));
    }

    // Records of a bill as another program reads them, every field in order.
    QList<QVariantList> stored(const QString& table, qint64 no) const {
        tables::Database db(dir.path());
        Dataset ds(db, table);
        ds.setIndexName(table == "BOLH" ? "HBOLNO" : "DBOLNO");
        ds.setRange({no, "1"});
        ds.open();
        QList<QVariantList> out;
        for (bool more = ds.first(); more; more = ds.next()) {
            QVariantList row;
            for (const tables::FieldDef& f : ds.fields()) row << ds.value(f.name);
            out << row;
        }
        return out;
    }
    qint64 storedCounter() const {
        tables::Database db(dir.path());
        Dataset ctrl(db, "ctrl");
        ctrl.open();
        // -1 marks a missing shipper 1 record, which no real counter value in these tests takes;
        // the seeded counter is 1000.
        return ctrl.locate({"Cshpno"}, {"1"}) ? ctrl.asInt("CNxtBolNo") : -1;
    }
    // Case-insensitive because the tests name fields in a different case than the table may, such
    // as "DLno".
    int fieldPos(const QString& table, const QString& field) const {
        const QVector<tables::FieldDef>& fields = (table == "BOLH" ? dm.dbbolh : dm.dbbold).fields();
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    BillCommands commands{dm, state, messages};
    // Declared after commands but only reached through the pointers set in SetUp.
    RecordingView view;
};

// ---------------------------------------------------------------- new bill

TEST_F(BillCommandsTest, NewBillTakesTheShippersAndTheUsersDefaults) {
    set(dm.dbctrl, {{"CdftCarrier", "ROADWAY"},
                    {"CdftRoute", "VIA I-80"},
                    {"CdftSpecInst", "CALL FIRST"},
                    {"CdftBOLMessage", "THANK YOU"},
                    {"cdftBillToCD", "TP1"},
                    {"cdftBillToName", "PAYER INC"},
                    {"cdftBillToAdd1", "A1"},
                    {"cdftBillToAdd2", "A2"},
                    {"cdftBillToAdd3", "A3"},
                    {"CShowDOTReg", "Y"},
                    {"CDOTHazmatRegNo", "HM-9"}});
    set(dm.dbflpw, {{"USHIPPERPER", "J SMITH"}});
    // Bill-to defaults are copied for PREPAID terms, and for COLLECT only when the number is
    // keyed; an automatic COLLECT bill gets none.
    struct Case {
        const char* terms;
        bool keyed;
        bool billTo;
    } cases[] = {{"PREPAID", false, true}, {"COLLECT", false, false}, {"COLLECT", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terms) + (c.keyed ? " keyed" : " automatic"));
        set(dm.dbctrl, {{"CDftPrepaid", c.terms}, {"CModBOLno", c.keyed ? "Y" : "N"}});
        const int focusBefore = view.dateFocus;
        // A keyed number does not move the focus to the date, while an automatic number moves it
        // once, as the dateFocus difference checks.
        const qint64 n = c.keyed ? commands.enterKeyedNumber("4321") : commands.procNEWBOLrec();
        ASSERT_GT(n, 0);
        EXPECT_EQ(view.dateFocus - focusBefore, c.keyed ? 0 : 1);
        const Dataset& h = dm.dbbolh;
        EXPECT_EQ(h.asInt("HBOLNO"), n);
        EXPECT_EQ(h.asString("HShipperNo"), "1");
        EXPECT_EQ(h.value("HDate").toDate(), kToday);
        EXPECT_EQ(h.asString("HCarrierName"), "ROADWAY");
        EXPECT_EQ(h.asString("HRoute"), "VIA I-80");
        EXPECT_EQ(h.asString("HSpecIns"), "CALL FIRST");
        EXPECT_EQ(h.asString("HBOLMessage"), "THANK YOU");
        EXPECT_EQ(h.asString("HShipperPer"), "J SMITH");
        EXPECT_EQ(h.asString("Hprepaid"), c.terms);
        EXPECT_EQ(h.asString("HFlag01"), "A");
        EXPECT_EQ(h.asString("HHazmatRegNo"), "HM-9");
        EXPECT_EQ(h.asString("H3rdPartyName"), c.billTo ? "PAYER INC" : "");
        EXPECT_EQ(h.asString("H3rdID"), c.billTo ? "TP1" : "");
        EXPECT_EQ(h.asString("H3rdPartyAdd3"), c.billTo ? "A3" : "");
        ASSERT_EQ(stored("BOLH", n).size(), 1) << "the bill is written";
    }
    // None of the three new bills shows a message.
    EXPECT_TRUE(messages.shown().empty());
}

// The seeded counter is 1000, so the first bill is 1001; with SkipDateFocus set no focus request
// is made and the flag is cleared for the next bill.
TEST_F(BillCommandsTest, NewBillForAShipperWithoutBillsLeavesTheFocusAndClearsTheFlag) {
    state.SkipDateFocus = true;
    EXPECT_EQ(commands.procNEWBOLrec(), 1001);
    EXPECT_EQ(view.dateFocus, 0);
    EXPECT_FALSE(state.SkipDateFocus);
    EXPECT_EQ(dm.dbbolh.asString("HShipperPer"), "") << "the user has no default signer";
}

// ---------------------------------------------------------------- copy

TEST_F(BillCommandsTest, CopyMakesANewBillWithTheLinesByPosition) {
    // The source is printed ("P") with three lines; its header and lines are read back before the
    // copy so later checks can see that they did not change.
    addBill(900, 3, "P");  // a printed bill
    const QList<QVariantList> sourceHeader = stored("BOLH", 900);
    const QList<QVariantList> sourceLines = stored("BOLD", 900);
    ASSERT_EQ(sourceLines.size(), 3);

    EXPECT_EQ(commands.copyNew(), 1001);
    ASSERT_EQ(messages.texts(), QStringList{"Copied BOL# 900 to create New BOL# 1001"});
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Information);
    EXPECT_EQ(view.dateFocus, 1);
    // The counter moves to the number the copy used.
    EXPECT_EQ(storedCounter(), 1001);

    // Header: equal to the source but number, date, status and PRO number.
    const QList<QVariantList> header = stored("BOLH", 1001);
    ASSERT_EQ(header.size(), 1);
    QVariantList expected = sourceHeader[0];
    expected[fieldPos("BOLH", "HBOLNO")] = 1001;
    expected[fieldPos("BOLH", "HDate")] = kToday;
    expected[fieldPos("BOLH", "HFlag01")] = "N";
    expected[fieldPos("BOLH", "HPRO")] = "";
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(header[0][i].toString(), expected[i].toString()) << dm.dbbolh.fields()[i].name.toStdString();
    EXPECT_EQ(stored("BOLH", 900), sourceHeader) << "the source keeps its status";

    // Lines: equal by position but the bill number, the line number and the total quantity.
    const QList<QVariantList> lines = stored("BOLD", 1001);
    ASSERT_EQ(lines.size(), 3);
    const int lno = fieldPos("BOLD", "DLno"), tqty = fieldPos("BOLD", "DTQty");
    QSet<qint64> lineNumbers;
    for (const QVariantList& l : sourceLines) lineNumbers.insert(l[lno].toLongLong());
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // Field 0 of a line is taken to hold its bill number.
        EXPECT_EQ(lines[r][0].toLongLong(), 1001);
        EXPECT_EQ(lines[r][tqty].toString(), "");
        // Each new line number must differ from the source's numbers and from the other copied
        // lines, since the set grows as rows are checked.
        EXPECT_FALSE(lineNumbers.contains(lines[r][lno].toLongLong()));
        lineNumbers.insert(lines[r][lno].toLongLong());
        // Only the fields placed before DTQty are compared by value, skipping the bill number and
        // the line number.
        for (int i = 1; i < tqty; ++i)
            if (i != lno) {
                EXPECT_EQ(lines[r][i], sourceLines[r][i]) << dm.dbbold.fields()[i].name.toStdString();
            }
    }
    EXPECT_EQ(stored("BOLD", 900), sourceLines);

    // The copy of a printed bill is the current bill and is not locked.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1001);
    // The copy carries status "N", so the lock check gives "ok" even though its source was
    // printed.
    commands.checkbolstatus();
    EXPECT_EQ(view.lock, QStringList{"ok"});
}

TEST_F(BillCommandsTest, CopyOfABillWithoutLinesWritesAHeaderOnly) {
    addBill(901, 0);
    EXPECT_EQ(commands.copyNew(), 1001);
    EXPECT_EQ(stored("BOLH", 1001).size(), 1);
    EXPECT_TRUE(stored("BOLD", 1001).isEmpty());
}

// A refusal by validation shows nothing of its own, while a shipper with keyed numbers gets one
// error message; neither uses a number or writes bill 1001.
TEST_F(BillCommandsTest, CopyRefusedLeavesTheCounterAlone) {
    addBill(902, 2);
    // By validation: its own message, nothing from the copy.
    commands.setValidation([this] { state.EntryInvalid = true; });
    EXPECT_EQ(commands.copyNew(), 0);
    EXPECT_TRUE(messages.shown().empty());
    // By keyed numbers of the shipper.
    commands.setValidation([this] { state.EntryInvalid = false; });
    set(dm.dbctrl, {{"CModBOLno", "Y"}});
    EXPECT_EQ(commands.copyNew(), 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown()[0].text,
              "Sorry this system cannot copy/new using \nthe modifiable BOL # option enabled.");
    EXPECT_EQ(storedCounter(), 1000);
    EXPECT_TRUE(stored("BOLH", 1001).isEmpty());
}

TEST_F(BillCommandsTest, ACopyWhoseHeaderFailsLeavesNeitherHeaderNorLinesNorNumberUsed) {
    addBill(903, 3);
    // Only the copy's header carries "N" here (the source is "A"), so the throw hits exactly the
    // copy's header post.
    const auto failing = QObject::connect(&dm.dbbolh, &Dataset::beforePost, [this] {
        if (dm.dbbolh.asString("HFlag01") == "N") throw std::runtime_error("disk full");
    });
    // The exception reaches the caller, and afterwards no header, no line and no number of the
    // copy remain, the header dataset is back in Browse and the work dataset of lines is closed.
    EXPECT_THROW(commands.copyNew(), std::runtime_error);
    QObject::disconnect(failing);
    EXPECT_TRUE(stored("BOLH", 1001).isEmpty());
    EXPECT_TRUE(stored("BOLD", 1001).isEmpty());
    EXPECT_EQ(storedCounter(), 1000);
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    EXPECT_EQ(dm.wrkbold.state(), Dataset::State::Inactive);
    // The next copy works and takes the number.
    ASSERT_TRUE(dm.dbbolh.findKey({903, "1"}));
    EXPECT_EQ(commands.copyNew(), 1001);
    EXPECT_EQ(stored("BOLD", 1001).size(), 3);
}

// ---------------------------------------------------------------- delete

TEST_F(BillCommandsTest, DeleteRemovesTheBillWithItsLinesAfterConfirmation) {
    // 911 is added last and so is the current bill; answering No keeps its three lines, answering
    // Yes removes it while 910 keeps its two.
    addBill(910, 2);
    addBill(911, 3, "P");  // printed bills are deleted like others
    messages.answer(ui::Button::No);
    EXPECT_FALSE(commands.deleteBill());
    EXPECT_EQ(stored("BOLD", 911).size(), 3);

    messages.answer(ui::Button::Yes);
    EXPECT_TRUE(commands.deleteBill());
    ASSERT_EQ(messages.shown().size(), 2u);
    for (const auto& s : messages.shown()) {
        EXPECT_EQ(s.type, ui::MessageType::Warning);
        EXPECT_EQ(s.text, "Are you sure you want to Delete this record?");
        EXPECT_EQ(s.buttons, ui::Button::Yes | ui::Button::No);
    }
    EXPECT_TRUE(stored("BOLH", 911).isEmpty());
    EXPECT_TRUE(stored("BOLD", 911).isEmpty());
    EXPECT_EQ(stored("BOLD", 910).size(), 2) << "other bills keep their lines";
    EXPECT_EQ(storedCounter(), 1000) << "the number is not given back";
}

TEST_F(BillCommandsTest, DeleteWithoutABillOrWithDeleteDisabled) {
    // Replacing the scripted service clears its record of shown messages.
    messages = {};
    EXPECT_FALSE(commands.deleteBill());
    ASSERT_EQ(messages.shown().size(), 1u);
    // With no current bill there is one message without a type; with CFlag03 "Y" the delete is
    // refused without any message.
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::None);
    EXPECT_EQ(messages.shown()[0].text, "Cannot Delete record, it does not exist");

    addBill(912, 1);
    set(dm.dbctrl, {{"CFlag03", "Y"}});
    messages = {};
    EXPECT_FALSE(commands.deleteBill());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(stored("BOLH", 912).size(), 1);
}

// ---------------------------------------------------------------- batch, status reset, lock

TEST_F(BillCommandsTest, BatchMarksAValidBillAfterTheTotals) {
    addBill(920, 1);
    int totals = 0;
    commands.setTotals([&] { ++totals; });
    // The validation refuses a bill whose consignee is empty, so the first batch keeps "A" and the
    // second, after the consignee is filled, writes "B".
    commands.setValidation([this] { state.EntryInvalid = dm.dbbolh.asString("HConsignedto").isEmpty(); });
    set(dm.dbbolh, {{"HConsignedto", ""}});
    EXPECT_FALSE(commands.batch());
    EXPECT_EQ(stored("BOLH", 920)[0][fieldPos("BOLH", "HFlag01")].toString(), "A");
    set(dm.dbbolh, {{"HConsignedto", "HARBOR SUPPLY"}});
    EXPECT_TRUE(commands.batch());
    EXPECT_EQ(stored("BOLH", 920)[0][fieldPos("BOLH", "HFlag01")].toString(), "B");
    // The totals hook runs on both calls, the refused one included.
    EXPECT_EQ(totals, 2) << "the totals are written before the validation, refused or not";
}

TEST_F(BillCommandsTest, StatusResetTable) {
    struct Case {
        const char* status;
        const char* after;
        QStringList lock;
        int focus;
    } cases[] = {{"P", "A", {"ok"}, 1}, {"B", "A", {"ok"}, 1}, {"A", "A", {}, 0}, {"N", "N", {}, 0}};
    qint64 no = 930;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(BillCommands::statusAfterReset(c.status), c.after);
        // Incrementing first gives each case its own bill, 931 to 934, so no case reads another's
        // status.
        addBill(++no, 0, c.status);
        view.lock.clear();
        view.dateFocus = 0;
        commands.statusReset();
        EXPECT_EQ(stored("BOLH", no)[0][fieldPos("BOLH", "HFlag01")].toString(), c.after);
        EXPECT_EQ(view.lock, c.lock);
        EXPECT_EQ(view.dateFocus, c.focus);
    }
}

TEST_F(BillCommandsTest, OnlyAPrintedBillIsLockedByCheckbolstatus) {
    const char* statuses[] = {"A", "N", "B", "P"};
    qint64 no = 940;
    for (const char* s : statuses) {
        addBill(++no, 0, s);
        view.lock.clear();
        commands.checkbolstatus();
        // Of the four statuses only "P" gets "disable"; each of the others gets a single "ok".
        EXPECT_EQ(view.lock, QStringList{QString(s) == "P" ? "disable" : "ok"}) << s;
    }
}

TEST(BillStatusLock, TheLockedControlsAreControlsOfTheMainWindow) {
    const QStringList& locked = BillCommands::lockedControls();
    // Forty names with no duplicates; all but the four listed below must be header controls the
    // window can find.
    EXPECT_EQ(locked.size(), 40);
    EXPECT_EQ(QSet<QString>(locked.cbegin(), locked.cend()).size(), 40);
    const QStringList notHeaderControls{"grdDetail", "btnPrint", "btnBatch", "Print1"};
    for (const QString& name : locked)
        if (!notHeaderControls.contains(name)) {
            EXPECT_NE(ladex::findHeaderControl(name), nullptr) << name.toStdString();
        }
    // The controls left enabled are header controls too and none of them is in the locked list.
    for (const QString& name : BillCommands::controlsLeftEnabled()) {
        EXPECT_NE(ladex::findHeaderControl(name), nullptr) << name.toStdString();
        EXPECT_FALSE(locked.contains(name)) << name.toStdString();
    }
}

}  // namespace
