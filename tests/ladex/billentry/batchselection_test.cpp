// The batch selection over a seeded folder of two shippers with bills "A", "B", "N" and "P": which
// bills are listed, a tick and a clear written at once, Select All and Clear, a bill printed by
// another connection after the list opened, and Close leaving the main window on its last bill.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/batchselection.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/ui/messageservice.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tables::Dataset;

// Records each lock call in order as "ok" or "disable", so a test can read the state the main
// window was last left in; the other view calls do nothing here.
struct StatusView : ladex::BillStatusView {
    QStringList lock;
    void bolstatusok() override { lock << "ok"; }
    void bolstatusdisable() override { lock << "disable"; }
    void setBatchEnabled(bool) override {}
    void setCodMarkVisible(bool) override {}
    void setPrintedStatus(const QString&, bool) override {}
    void setPlacardChecksShown(bool) override {}
};

class BatchSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The two datasets are opened only after the folder is seeded, because the appends below
        // write through them.
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh}) ds->open();
        // A second shipper with bills of its own, so the list for shipper "1" is shown to leave
        // out bills that share its statuses but not its shipper.
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}, {"CDftShipper", ""}});
        // Shipper 1 gets one bill of each status plus a second "A", appended out of number order
        // (1005 before 1001), so any ordering the list shows comes from the bill number and not
        // from insertion; shipper 2 gets an "A" and a "B".
        const struct {
            const char* shipper;
            int bill;
            const char* status;
        } bills[] = {{"1", 1005, "A"}, {"1", 1002, "B"}, {"1", 1003, "N"}, {"1", 1004, "P"},
                     {"1", 1001, "A"}, {"2", 2001, "A"}, {"2", 2002, "B"}};
        for (const auto& b : bills) {
            testsupport::appendRecord(dm.dbbolh,
                                      {{"HShipperNo", b.shipper}, {"HBOLNO", b.bill}, {"HFlag01", b.status}});
        }
        // The main window's dataset is limited to shipper 1 and stood on 1001, so the Close test
        // can see it move to another bill.
        dm.dbbolh.setFilter(ladex::DisplayModel::kShipperFilterCondition, {"1"});
        ASSERT_TRUE(dm.dbbolh.findKey({1001, "1"}));
    }

    // The statuses as the table holds them, by bill number.
    QMap<qint64, QString> stored() const {
        // A separate database object on the same folder, so the values come from the table and not
        // from the list's or the main dataset's buffers.
        tables::Database db(dir.path());
        Dataset h(db, "BOLH");
        h.open();
        QMap<qint64, QString> out;
        // Bill numbers are unique across both shippers in the seed, so keying by number loses no
        // row.
        for (bool more = h.first(); more; more = h.next()) out.insert(h.asInt("HBOLNO"), h.asString("HFlag01"));
        return out;
    }
    // A second connection writes a bill's status.
    void setElsewhere(qint64 bill, const QString& status) {
        tables::Database db(dir.path());
        // The update goes through its own connection, and exactly one row must change, because
        // each seeded bill number occurs once.
        tables::Query q(db, "UPDATE bolh SET \"HFlag01\" = :s WHERE \"HBOLNO\" = :b");
        q.setParam("s", status);
        q.setParam("b", bill);
        ASSERT_EQ(q.execSql(), 1);
    }
    // The listed rows as "number status", from the first.
    QStringList listed() {
        QStringList rows;
        // Walking from the first row moves the list's cursor, so a test calls goTo again before
        // acting on a bill after this.
        Dataset& l = batch.list();
        for (bool more = l.first(); more; more = l.next())
            rows << QStringLiteral("%1 %2").arg(l.asInt("HBOLNO")).arg(l.asString("HFlag01"));
        return rows;
    }
    // False when the bill is not in the list, for example after it was printed elsewhere and the
    // list dropped it.
    bool goTo(qint64 bill) { return batch.list().locate({"HBOLNO"}, {bill}); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    // Built after dm and destroyed before it, since members are constructed in declaration order
    // and destroyed in reverse.
    ladex::BatchSelection batch{dm};
};

// Shipper 1's "N" and "P" bills and both of shipper 2's bills, which no list for shipper 1 ever
// offers; withUntouched adds them so every stored() comparison also checks that they stayed as
// seeded.
const QMap<qint64, QString> kUntouched{{1003, "N"}, {1004, "P"}, {2001, "A"}, {2002, "B"}};
QMap<qint64, QString> withUntouched(QMap<qint64, QString> m) {
    m.insert(kUntouched);
    return m;
}

// Only "A" and "B" bills are listed, so shipper 1 shows 1001, 1002 and 1005 but not 1003 ("N") or
// 1004 ("P"); opening again for shipper 2 replaces the rows.
TEST_F(BatchSelectionTest, ListsTheShippersNewAndMarkedBillsInNumberOrder) {
    batch.open("1");
    EXPECT_EQ(batch.list().asInt("HBOLNO"), 1001) << "the list stands on its first row";
    EXPECT_EQ(listed(), (QStringList{"1001 A", "1002 B", "1005 A"}));
    batch.open("2");
    EXPECT_EQ(listed(), (QStringList{"2001 A", "2002 B"}));
}

// A toggle turns 1001 from "A" to "B" and setMarked(false) turns 1002 from "B" to "A"; both are in
// the table at once, with the list back in Browse.
TEST_F(BatchSelectionTest, ATickOrAClearIsWrittenAtOnce) {
    batch.open("1");
    ASSERT_TRUE(goTo(1001));
    EXPECT_FALSE(batch.marked());
    EXPECT_TRUE(batch.toggle());
    EXPECT_TRUE(batch.marked());
    ASSERT_TRUE(goTo(1002));
    EXPECT_TRUE(batch.setMarked(false));
    EXPECT_EQ(stored(), withUntouched({{1001, "B"}, {1002, "A"}, {1005, "A"}}));
    EXPECT_EQ(batch.list().state(), Dataset::State::Browse);
    EXPECT_EQ(listed(), (QStringList{"1001 B", "1002 A", "1005 A"}));
}

// selectAll counts only the bills it changed: 1001 and 1005 were "A" and 1002 was already "B", so
// 2; clearSelections then turns all three back to "A", so 3.
TEST_F(BatchSelectionTest, SelectAllAndClearTouchOnlyTheListedBills) {
    batch.open("1");
    ASSERT_TRUE(goTo(1005));
    EXPECT_EQ(batch.selectAll(), 2);
    EXPECT_EQ(stored(), withUntouched({{1001, "B"}, {1002, "B"}, {1005, "B"}}));
    EXPECT_EQ(batch.list().asInt("HBOLNO"), 1001) << "back on the first row";
    EXPECT_EQ(listed(), (QStringList{"1001 B", "1002 B", "1005 B"}));

    EXPECT_EQ(batch.clearSelections(), 3);
    EXPECT_EQ(stored(), withUntouched({{1001, "A"}, {1002, "A"}, {1005, "A"}}));
    EXPECT_EQ(listed(), (QStringList{"1001 A", "1002 A", "1005 A"}));
}

// The list opened with 1001 at "A"; once another connection prints it, marking it writes nothing
// and the refreshed list drops it.
TEST_F(BatchSelectionTest, ABillPrintedElsewhereAfterTheListOpenedStaysPrinted) {
    batch.open("1");
    ASSERT_TRUE(goTo(1001));
    ASSERT_EQ(batch.list().asString("HFlag01"), "A");
    setElsewhere(1001, "P");
    // Its box clicked: nothing written, and the list no longer offers it.
    EXPECT_FALSE(batch.setMarked(true));
    EXPECT_EQ(stored().value(1001), "P");
    EXPECT_EQ(listed(), (QStringList{"1002 B", "1005 A"}));

    setElsewhere(1005, "P");
    // With 1005 printed as well, the only row left is 1002, already "B", so selectAll changes
    // nothing.
    EXPECT_EQ(batch.selectAll(), 0);
    EXPECT_EQ(stored(), withUntouched({{1001, "P"}, {1002, "B"}, {1005, "P"}}));
    setElsewhere(1002, "P");
    // 1002 is now printed too, so no row is left to clear and the list ends empty.
    EXPECT_EQ(batch.clearSelections(), 0);
    EXPECT_EQ(stored(), withUntouched({{1001, "P"}, {1002, "P"}, {1005, "P"}}));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(batch.toggle()) << "an empty list marks nothing";
}

// After the clear every listed bill is "A"; closing leaves the main dataset on 1005, the highest
// listed number, and the last lock call is "ok" because that bill is not printed.
TEST_F(BatchSelectionTest, CloseLeavesTheMainWindowOnItsLastBillUnlocked) {
    StatusView view;
    dm.setStatusView(&view);
    batch.open("1");
    batch.clearSelections();
    batch.close();
    EXPECT_FALSE(batch.list().isOpen());
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1005);
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "A");
    ASSERT_FALSE(view.lock.isEmpty());
    EXPECT_EQ(view.lock.back(), "ok");
    EXPECT_EQ(stored(), withUntouched({{1001, "A"}, {1002, "A"}, {1005, "A"}}));
}

}  // namespace
