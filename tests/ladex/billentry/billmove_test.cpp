// Moving a bill to another shipper over a seeded folder of two shippers: the same shipper moves
// nothing; the bill is written again under the target's next number (shipper or system-wide) with
// every header and line value, today's date and status "N", and the old bill goes; the main window
// follows the moved bill; keyed numbering refuses; a failure inside the move leaves every table as
// it was; the close box puts the shipper back; two programs moving bills at once get distinct
// numbers.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/billentry/billmove.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/shipperchange.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

// The file's own names, apart from those of the other tests compiled in its batch.
namespace billmove_test {

namespace {

using tables::Dataset;

// The fixed day the move's clock returns, so the moved header's date can be compared exactly.
const QDate kToday(2026, 5, 14);
// Shipper 2's name; after a move the window caption must end with it.
const QString kTarget = QStringLiteral("SECOND SHIPPER");

// Records each call the shipper change makes on its view, so a test can check which calls came and
// in what order; a change that moves nothing must leave the list empty.
struct RecordingView : ladex::ShipperChangeView {
    QStringList calls;  // in order
    void setShipperCaption(const QString& caption) override { calls << "caption:" + caption; }
    void prcSetDisplay() override { calls << "prcSetDisplay"; }
    void focusDate() override { calls << "focusDate"; }
};

// Every record of a table as another program reads it: every field, in key order.
using Rows = QList<QVariantList>;
// Opens its own Database on the folder, so it sees what is stored and not the fixture's datasets;
// an empty tag leaves the table's own order.
Rows tableRows(const QString& folder, const QString& table, const QString& tag) {
    tables::Database db(folder);
    Dataset ds(db, table);
    if (!tag.isEmpty()) ds.setIndexName(tag);
    ds.open();
    Rows rows;
    for (bool more = ds.first(); more; more = ds.next()) {
        QVariantList row;
        // One entry per field in the order fields() gives, so two rows are equal only when every
        // stored value matches.
        for (const tables::FieldDef& f : ds.fields()) row << ds.value(f.name);
        rows << row;
    }
    return rows;
}

// Each test gets a fresh temporary folder with two shippers and four bills, shipper 1 selected and
// bill 1005 current.
class BillMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold}) ds->open();
        // The move reads its numbering switches from the system record (see the numbering cases
        // below), so that record must be there.
        ASSERT_TRUE(dm.dbsys.first());
        // Shipper 1 numbers up to 1010; shipper 2's counter stands at 2000.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        set(dm.dbctrl, {{"CNxtBolNo", 1010}});
        // Shipper 2 starts at 2000, so a per-shipper move gives it 2001.
        testsupport::appendRecord(dm.dbctrl,
                                  {{"Cshpno", "2"}, {"CoName", kTarget}, {"CDftShipper", ""}, {"CNxtBolNo", 2000}});
        // 1004 has one line, so a header and a line: two rows.
        addBill("1", 1004, 1);
        // The bill most tests move: a header and three lines, four rows in all.
        addBill("1", 1005, 3);
        // A bill without lines, for the test that moves a header alone.
        addBill("1", 1006, 0);
        // Shipper 2's own bill; it sorts before 2001 and is the first bill shown once the window
        // follows the move.
        addBill("2", 1999, 1);
        // The main window shows shipper 1's bills and stands on 1005.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        // With this filter the window lists only shipper 1's bills; after a move it must list only
        // the target's.
        dm.dbbolh.setFilter(ladex::DisplayModel::kShipperFilterCondition, {"1"});
        // The change moves the bill the window stands on, so 1005 must be current.
        ASSERT_TRUE(dm.dbbolh.findKey({1005, "1"}));
        // The view is set before begin(), so every call of the change is recorded.
        change.setView(&view);
        // A fixed clock makes the moved header's date known in advance.
        change.mover().setClock([] { return kToday; });
    }

    // Changes the dataset's current record and posts it, so the values are stored before the test
    // goes on.
    void set(Dataset& ds, const QList<QPair<QString, QVariant>>& values) {
        ds.edit();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }

    // Writes a header, then its lines; each line's values depend on its index, so after a move
    // every line can be told apart and checked, exact weights included.
    void addBill(const QString& shipper, qint64 no, int lines, const QString& status = "A") {
        Dataset& h = dm.dbbolh;
        h.append();
        const QList<QPair<QString, QVariant>> header{{"HBOLNO", no},
                                                     {"HShipperNo", shipper},
                                                     {"HCarrierName", "ROADWAY"},
                                                     {"HDate", QDate(2026, 1, 5)},
                                                     {"HConsignedto", QStringLiteral("CONSIGNEE %1").arg(no)},
                                                     {"HConsAddress1", "1 PIER RD"},
                                                     {"HPRO", "PRO-555"},
                                                     {"HCustOrderNo", "ORD-77"},
                                                     {"HTotalWeight", 1234.5678},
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
            d.setValue("DShipperNo", shipper);
            d.setValue("DQty", 10.0 * i);
            d.setValue("DUM", i == 2 ? "PLT" : "CTN");
            d.setValue("DDesc", QStringLiteral("ITEM %1 OF %2").arg(i).arg(no));
            d.setValue("DWeight", 1234.5678 * i);
            d.setValue("DClass", "55");
            d.setValue("DHM", i == 3 ? "X" : "");
            d.setValue("DCharge", 1.5 * i);
            d.setValue("DProdID", QStringLiteral("P-%1").arg(i));
            d.setValue("DQty2", i);
            d.setValue("DMisc2", 7 * i);
            d.setValue("DTQty", QStringLiteral("TOTAL %1").arg(i));
            d.post();
        }
    }

    // The whole folder as far as a move may touch it.
    struct Snapshot {
        // Every table a move writes: headers, lines, shippers and the system record.
        Rows bolh, bold, ctrl, sys;
        // The defaulted comparison compares every row of every table, so one changed field makes
        // two snapshots differ.
        bool operator==(const Snapshot&) const = default;
    };
    // Reads each table from disk through a fresh connection: headers and lines in bill order,
    // shippers by the SDFT index, the system table in its own order.
    Snapshot snapshot() const {
        return {tableRows(dir.path(), "BOLH", "HBOLNO"), tableRows(dir.path(), "BOLD", "DBOLNO"),
                tableRows(dir.path(), "CTRL", "SDFT"), tableRows(dir.path(), "sys", "")};
    }
    // The stored records of one bill: its header, then its lines.
    Rows bill(qint64 no, const QString& shipper) const {
        // Header rows come first, then line rows, each read through a new connection.
        Rows out;
        for (const QString& table : {QStringLiteral("BOLH"), QStringLiteral("BOLD")}) {
            tables::Database db(dir.path());
            Dataset ds(db, table);
            ds.setIndexName(table == "BOLH" ? "HBOLNO" : "DBOLNO");
            // The range on (number, shipper) keeps out shipper 2's bills, so bill 1999 or another
            // shipper's bill of the same number never mixes in.
            ds.setRange({no, shipper});
            ds.open();
            for (bool more = ds.first(); more; more = ds.next()) {
                QVariantList row;
                for (const tables::FieldDef& f : ds.fields()) row << ds.value(f.name);
                out << row;
            }
        }
        return out;
    }
    // -1 when the folder has no record for the shipper.
    qint64 counter(const QString& shipper) const {
        tables::Database db(dir.path());
        Dataset ctrl(db, "ctrl");
        ctrl.open();
        return ctrl.locate({"Cshpno"}, {shipper}) ? ctrl.asInt("CNxtBolNo") : -1;
    }
    // The field's index in a stored row, matched without regard to case because the tests spell
    // names differently from the table; -1 when there is no such field.
    int pos(const Dataset& ds, const QString& field) const {
        for (int i = 0; i < ds.fields().size(); ++i)
            if (ds.fields()[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // The stored record with the fields a move changes replaced by their expected values.
    QVariantList moved(QVariantList row, const Dataset& ds, const QList<QPair<QString, QVariant>>& changes) const {
        // The row is taken by value, so the old row the caller read stays as it was.
        for (const auto& c : changes) row[pos(ds, c.first)] = c.second;
        return row;
    }

    // Members are built in this order: the folder first, then state and messages, then dm, then
    // the change, which is built from dm, state and messages.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    ladex::ShipperChange change{dm, state, messages};
    RecordingView view;
};

// begin() and close() without picking another shipper: close() returns 0, nothing is written and
// the window is not told anything.
TEST_F(BillMoveTest, TheSameShipperMovesNothing) {
    ASSERT_TRUE(change.begin());
    EXPECT_EQ(state.CurrentShipperNo, "1");
    const Snapshot before = snapshot();
    EXPECT_EQ(change.close(), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_TRUE(messages.shown().empty());
    // The window still stands on the bill it had.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1005);
}

TEST_F(BillMoveTest, TheBillMovesWithEveryValueToTheTargetsNextNumber) {
    const Rows old = bill(1005, "1");
    // A header and three lines.
    ASSERT_EQ(old.size(), 4);
    ASSERT_TRUE(change.begin());
    // Picking the shipper in the shipper table is how a test chooses the target before close().
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));

    // Shipper 2's counter of 2000 gives 2001.
    EXPECT_EQ(change.close(), 2001);

    const Rows now = bill(2001, "2");
    ASSERT_EQ(now.size(), 4);
    // The new header differs from the old one in the number, shipper, date and status only.
    EXPECT_EQ(now[0],
              moved(old[0], dm.dbbolh, {{"HBOLNO", 2001}, {"HShipperNo", "2"}, {"HDate", kToday}, {"HFlag01", "N"}}));
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Every line value travels, the total quantity and the exact weight included; the table
        // numbers the lines again, in their order.
        EXPECT_EQ(now[i], moved(old[i], dm.dbbold, {{"DBolNo", 2001}, {"DShipperNo", "2"}, {"DLno", now[i][2]}}));
        EXPECT_EQ(now[i][pos(dm.dbbold, "DTQty")].toString(), QStringLiteral("TOTAL %1").arg(i));
        EXPECT_EQ(now[i][pos(dm.dbbold, "DWeight")].toDouble(), 1234.5678 * i);
        if (i > 1) {
            EXPECT_GT(now[i][2].toLongLong(), now[i - 1][2].toLongLong());
        }
    }
    EXPECT_TRUE(bill(1005, "1").isEmpty());
    // The target's counter keeps the number it gave; shipper 1's counter of 1010 is not touched.
    EXPECT_EQ(counter("2"), 2001);
    EXPECT_EQ(counter("1"), 1010);
    // Bill 1004, a header and its line, is still stored under shipper 1.
    EXPECT_EQ(bill(1004, "1").size(), 2) << "the other bills stay";

    // The main window follows: target's caption, its bills, the moved bill, the date field.
    EXPECT_EQ(state.CurrentShipperNo, "2");
    // The order counts: caption first, then the display, then the date field.
    EXPECT_EQ(view.calls,
              (QStringList{"caption:Bill of Lading Program - Shipper: " + kTarget, "prcSetDisplay", "focusDate"}));
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 2001);
    EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "2");
    // Under the new filter the first bill is 1999, lower than 2001, so the window lists shipper
    // 2's bills.
    ASSERT_TRUE(dm.dbbolh.first());
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1999) << "only the target's bills are shown";
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "2");
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 2001) << "the shipper record shows the counter as written";
    EXPECT_TRUE(messages.shown().empty());
}

// One numbering setup with what the move must give and what the two counters must hold afterwards.
struct NumberingCase {
    const char* name;
    bool systemWide;
    const char* status;
    qint64 takenByTarget;  // a bill of the target already carrying a number; 0 none
    qint64 expected;
    qint64 shipperCounter, systemCounter;  // afterwards
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case runs with BillMoveTest's setup and helpers.
class BillMoveNumbering : public BillMoveTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(BillMoveNumbering, TakesTheTargetsNumberAndMakesTheBillNew) {
    const NumberingCase& c = GetParam();
    set(dm.dbsys, {{"qusysbolno", c.systemWide ? "Y" : "N"}, {"qsysbolno", c.systemWide ? 5000 : 1000}});
    set(dm.dbbolh, {{"HFlag01", c.status}});
    // When the target already has bill 2001, that number is skipped: the move gives 2002 and the
    // counter holds 2002.
    if (c.takenByTarget) addBill("2", c.takenByTarget, 0);
    // Puts bill 1005 back as the current bill, whatever addBill left current.
    ASSERT_TRUE(dm.dbbolh.findKey({1005, "1"}));

    ASSERT_TRUE(change.begin());
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    EXPECT_EQ(change.close(), c.expected);
    // A header and three lines under the number the case expects.
    const Rows now = bill(c.expected, "2");
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now[0][pos(dm.dbbolh, "HFlag01")].toString(), "N");
    EXPECT_EQ(now[0][pos(dm.dbbolh, "HDate")].toDate(), kToday);
    EXPECT_EQ(counter("2"), c.shipperCounter);
    EXPECT_EQ(counter("1"), 1010);
    // The system counter as stored: field qsysbolno of the system table's first row.
    EXPECT_EQ(tableRows(dir.path(), "sys", "")[0][pos(dm.dbsys, "qsysbolno")].toLongLong(), c.systemCounter);
    EXPECT_TRUE(bill(1005, "1").isEmpty());
    // Whatever it was, the moved bill is open for entry.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), c.expected);
    // Whatever the status was, P and B included, the date field gets the focus.
    EXPECT_TRUE(view.calls.contains("focusDate"));
}

// Per-shipper cases give 2001 and leave the system counter at the 1000 set above; system-wide
// cases take 5001 from the system counter and leave shipper 2's at 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillMoveNumbering,
    ::testing::Values(NumberingCase{"per shipper", false, "A", 0, 2001, 2001, 1000},
                      NumberingCase{"a printed bill", false, "P", 0, 2001, 2001, 1000},
                      NumberingCase{"a batched bill", false, "B", 0, 2001, 2001, 1000},
                      NumberingCase{"a copied bill", false, "N", 0, 2001, 2001, 1000},
                      NumberingCase{"the target has the next number", false, "A", 2001, 2002, 2002, 1000},
                      NumberingCase{"system-wide", true, "A", 0, 5001, 2000, 5001},
                      NumberingCase{"system-wide, a printed bill", true, "P", 0, 5001, 2000, 5001}));

TEST_F(BillMoveTest, KeyedNumberingRefusesTheChange) {
    set(dm.dbctrl, {{"CModBolNo", "Y"}});
    // A value begin() would overwrite if it took the change; it must still be there afterwards.
    state.CurrentShipperNo = "untouched";
    // begin() refuses, and shows exactly one error with an Ok button.
    EXPECT_FALSE(change.begin());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown()[0].buttons, ui::Buttons(ui::Button::Ok));
    EXPECT_EQ(messages.shown()[0].text,
              "Sorry this system cannot Change the record using \nthe modifiable BOL # option enabled.");
    EXPECT_EQ(state.CurrentShipperNo, "untouched");
}

// The hook throws once the new header is written; the whole move must be undone.
TEST_F(BillMoveTest, AFailureAfterTheNewHeaderLeavesEveryTableAsItWas) {
    const Snapshot before = snapshot();
    change.mover().setAfterHeaderWritten([] { throw std::runtime_error("disk full"); });
    ASSERT_TRUE(change.begin());
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));

    // close() returns 0 after a failure and shows the exception's text as an error.
    EXPECT_EQ(change.close(), 0);

    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown()[0].text, "disk full");
    EXPECT_TRUE(view.calls.isEmpty());
    // The window still shows shipper 1's bill, and the shipper table is back on shipper 1.
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1");
    EXPECT_EQ(state.CurrentShipperNo, "1");
    // The shipper record is not left half-edited.
    EXPECT_EQ(dm.dbctrl.state(), Dataset::State::Browse);

    // Nothing was used up: the next try takes the same number.
    change.mover().setAfterHeaderWritten({});
    // After the failure the shipper table stands on shipper 1 again, so bill and target are picked
    // again.
    ASSERT_TRUE(dm.dbbolh.findKey({1005, "1"}));
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    // The same 2001 comes again, so the failed move did not take a number.
    EXPECT_EQ(change.close(), 2001);
}

// Edits typed but not posted in the header and in a line are carried into the new bill.
TEST_F(BillMoveTest, PendingEditsOfTheBillAndItsLineGoWithIt) {
    ASSERT_TRUE(change.begin());
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HCarrierName", "TYPED CARRIER");
    ASSERT_TRUE(dm.dbbold.last());
    dm.dbbold.edit();
    dm.dbbold.setValue("DDesc", "TYPED LINE");
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));

    // ASSERT, since the rows below are read by index.
    ASSERT_EQ(change.close(), 2001);
    const Rows now = bill(2001, "2");
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now[0][pos(dm.dbbolh, "HCarrierName")].toString(), "TYPED CARRIER");
    EXPECT_EQ(now[3][pos(dm.dbbold, "DDesc")].toString(), "TYPED LINE");
}

TEST_F(BillMoveTest, TheCloseBoxMovesNothingAndPutsTheShipperBack) {
    ASSERT_TRUE(change.begin());
    const Snapshot before = snapshot();
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    // Cancelling after shipper 2 was picked puts the shipper table back on shipper 1 and writes
    // nothing.
    change.cancel();
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(view.calls.isEmpty());
}

// BillMove used on its own: the shipper table's current record is the target, and the bill is
// named by number and old shipper.
TEST_F(BillMoveTest, ABillWithoutLinesMovesAlone) {
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
    ladex::BillMove move(dm);
    move.setClock([] { return kToday; });
    EXPECT_EQ(move.move(1006, "1"), 2001);
    // Only a header is written; no lines appear.
    EXPECT_EQ(bill(2001, "2").size(), 1);
    EXPECT_TRUE(bill(1006, "1").isEmpty());
    // A bill that is no longer there is an error, and nothing is numbered.
    EXPECT_THROW(move.move(1006, "1"), std::exception);
    // The counter still holds 2001, the number of the first move.
    EXPECT_EQ(counter("2"), 2001);
}

TEST_F(BillMoveTest, TwoProgramsMovingBillsToOneShipperGetDistinctNumbers) {
    constexpr int kPerProgram = 12;
    // Bills 3000 to 3023 of shipper 1, one line each; each program moves its own twelve.
    for (int i = 0; i < 2 * kPerProgram; ++i) addBill("1", 3000 + i, 1);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int p = 0; p < 2; ++p) {
        auto program = std::make_unique<QProcess>();
        // BILLMOVE_PROBE gives the path of the probe program; each program gets a different range
        // of bills.
        program->start(QStringLiteral(BILLMOVE_PROBE),
                       {dir.path(), QString::number(3000 + p * kPerProgram), QString::number(kPerProgram)});
        ASSERT_TRUE(program->waitForStarted(10000));
        programs.push_back(std::move(program));
    }
    for (auto& p : programs) {
        while (!p->canReadLine()) ASSERT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
        ASSERT_EQ(p->readLine().trimmed(), "ready");
    }
    // "go" goes out only when both programs are ready, so their moves overlap.
    for (auto& p : programs) {
        p->write("go\n");
        ASSERT_TRUE(p->waitForBytesWritten(10000));
    }
    QHash<qint64, qint64> movedTo;  // new number -> old number
    int total = 0;
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            // Skips the empty piece after the last newline and any line that is not "<old> <new>".
            if (parts.size() != 2) continue;
            movedTo.insert(parts[1].toLongLong(), parts[0].toLongLong());
            ++total;
        }
    }
    ASSERT_EQ(total, 2 * kPerProgram);
    // A number given twice would collapse into one hash entry, leaving fewer entries than lines.
    ASSERT_EQ(movedTo.size(), 2 * kPerProgram) << "no number was given twice";
    // The new numbers are exactly 2001 to 2024, one after another, with no gap.
    for (qint64 n = 2001; n <= 2000 + 2 * kPerProgram; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(movedTo.contains(n));
        const Rows now = bill(n, "2");
        // Header and its one line.
        ASSERT_EQ(now.size(), 2);
        // The line names its old bill, so each line went with its own header.
        EXPECT_EQ(now[1][pos(dm.dbbold, "DDesc")].toString(), QStringLiteral("ITEM 1 OF %1").arg(movedTo.value(n)));
        EXPECT_TRUE(bill(movedTo.value(n), "1").isEmpty());
    }
    // The counter stops at the last number given, 2024.
    EXPECT_EQ(counter("2"), 2000 + 2 * kPerProgram);
}

}  // namespace

}  // namespace billmove_test
