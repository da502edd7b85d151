// The totals of a bill over real tables: the "PLT" rule of qflag40 in either letter case, the
// second quantity in HTotalCharges, weights, the footer texts, which states of header and lines let
// the footer update write the header, calctotals reading the lines afresh, and a printed bill
// keeping its totals when the user moves between bills.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/billtotals.h"

#include "common/tablecreators.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The file's own names, apart from those of the other tests compiled in its batch.
namespace billtotals_test {

namespace {

using ladex::BillTotals;
using tables::Dataset;

struct Line {
    double qty;
    const char* um;
    double qty2;
    const char* um2;
    double weight;
};

class BillTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbbolhLookup}) ds->open();
        dm.dbctrl.findKey({"D"});
    }

    void setPltRule(bool on) {
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag40", on);
        dm.dbsys.post();
    }

    // A posted bill of the current shipper with its posted lines; it stays the current bill.
    void newBill(int no, const QVector<Line>& lines, const QString& status = "A") {
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", no},
                                              {"HShipperNo", dm.dbctrl.asString("Cshpno")},
                                              {"HDate", QDate(2026, 3, 2)},
                                              {"HFlag01", status}});
        for (const Line& l : lines) addLine(l);
    }

    void addLine(const Line& l) {
        testsupport::appendRecord(
            dm.dbbold, {{"DQty", l.qty}, {"DUM", l.um}, {"DQty2", l.qty2}, {"DUM2", l.um2}, {"DWeight", l.weight}});
    }

    void goToBill(int no) { ASSERT_TRUE(dm.dbbolh.findKey({no, dm.dbctrl.asString("Cshpno")})); }

    // A header total as the table holds it, read through a second cursor.
    QVariant stored(int no, const char* field) {
        EXPECT_TRUE(dm.dbbolhLookup.findKey({no, dm.dbctrl.asString("Cshpno")}));
        return dm.dbbolhLookup.value(field);
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    BillTotals totals{dm};
};

// ---- the PLT rule, both quantities and the weight ----

struct PltCase {
    bool qflag40;
    const char* unit;  // unit of the first line, on both quantities
    const char* pieces;
    const char* quantity2;
};

class PltRule : public BillTotalsTest, public ::testing::WithParamInterface<PltCase> {};

TEST_P(PltRule, FooterAndHeaderLeaveOutPalletLinesOnlyWhileTheSwitchIsOn) {
    const PltCase& c = GetParam();
    setPltRule(c.qflag40);
    // 5 and 2 in the unit under test, 10 and 3 in cartons, 1 and 4 without a unit.
    newBill(1001, {{5, c.unit, 2, c.unit, 100}, {10, "CTN", 3, "CTN", 50.5}, {1, "", 4, "", 1}});

    const ladex::FooterValues footer = totals.prcupdatefooter();
    EXPECT_EQ(footer.DQty, c.pieces);
    EXPECT_EQ(footer.DQty2, c.quantity2);
    EXPECT_EQ(footer.DWeight, "151.5");
    EXPECT_EQ(stored(1001, "HTotalPcs").toString(), c.pieces);
    EXPECT_EQ(stored(1001, "HTotalCharges").toString(), c.quantity2);
    EXPECT_DOUBLE_EQ(stored(1001, "HTotalWeight").toDouble(), 151.5);
}

INSTANTIATE_TEST_SUITE_P(Units, PltRule,
                         ::testing::Values(PltCase{true, "PLT", "11", "7"}, PltCase{true, "plt", "11", "7"},
                                           PltCase{true, "Plt", "11", "7"}, PltCase{false, "PLT", "16", "9"},
                                           PltCase{false, "plt", "16", "9"}, PltCase{true, "SKID", "16", "9"}),
                         [](const auto& info) {
                             return std::string(info.param.qflag40 ? "On_" : "Off_") + info.param.unit;
                         });

TEST_F(BillTotalsTest, BillWithoutLinesShowsEmptyFootersAndZeroTotals) {
    newBill(1001, {});
    const ladex::FooterValues footer = totals.prcupdatefooter();
    EXPECT_EQ(footer.DQty, "");
    EXPECT_EQ(footer.DQty2, "");
    EXPECT_EQ(footer.DWeight, "");
    for (const char* f : {"HTotalPcs", "HTotalCharges", "HTotalWeight"}) {
        const QVariant v = stored(1001, f);
        EXPECT_FALSE(v.isNull()) << f;
        EXPECT_EQ(v.toDouble(), 0.0) << f;
    }

    totals.calctotals();
    EXPECT_TRUE(stored(1001, "HTotalWeight").isNull());
    EXPECT_EQ(stored(1001, "HTotalPcs").toDouble(), 0.0);
}

TEST_F(BillTotalsTest, SumsBelongToTheCurrentBillOfTheCurrentShipperOnly) {
    newBill(1001, {{7, "CTN", 1, "CTN", 70}});
    newBill(1002, {{2, "CTN", 1, "CTN", 20}, {3, "BOX", 1, "BOX", 30}});
    const ladex::FooterValues footer = totals.prcupdatefooter();
    EXPECT_EQ(footer.DQty, "5");
    EXPECT_EQ(footer.DWeight, "50");
    goToBill(1001);
    EXPECT_EQ(totals.prcupdatefooter().DQty, "7");
}

// ---- which states let the footer update write the header ----

struct StateCase {
    const char* name;
    bool headerEditing;
    char lines;  // 'b' browsing, 'e' editing, 'i' inserting
    bool written;
};

class FooterStates : public BillTotalsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(FooterStates, HeaderIsWrittenOnlyInTheAllowedPairs) {
    const StateCase& c = GetParam();
    newBill(1001, {{4, "CTN", 1, "CTN", 40}, {6, "CTN", 1, "CTN", 60}});
    if (c.lines == 'e') dm.dbbold.edit();
    if (c.lines == 'i') dm.dbbold.append();
    if (c.headerEditing) dm.dbbolh.edit();

    EXPECT_EQ(totals.prcupdatefooter().DQty, "10");
    const QVariant pcs = stored(1001, "HTotalPcs");
    if (c.written) {
        EXPECT_EQ(pcs.toDouble(), 10.0);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    } else {
        EXPECT_TRUE(pcs.isNull());
    }
    // A line being edited stays in edit.
    if (c.lines == 'e') {
        EXPECT_EQ(dm.dbbold.state(), Dataset::State::Edit);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, FooterStates,
                         ::testing::Values(StateCase{"BrowseBrowse", false, 'b', true},
                                           StateCase{"BrowseLineEdit", false, 'e', true},
                                           StateCase{"EditLineEdit", true, 'e', true},
                                           StateCase{"EditLinesBrowse", true, 'b', false},
                                           StateCase{"LineInsert", false, 'i', false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- totals before output ----

TEST_F(BillTotalsTest, CalctotalsRoundsPiecesHalfToEven) {
    const struct {
        double pieces;
        double expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {2.6, 3}, {2.4, 2}, {7, 7}};
    int no = 2000;
    for (const auto& c : cases) {
        newBill(++no, {{c.pieces, "CTN", 1, "CTN", 1}});
        totals.calctotals();
        EXPECT_EQ(stored(no, "HTotalPcs").toDouble(), c.expected) << c.pieces;
    }
}

TEST_F(BillTotalsTest, CalctotalsReadsTheLinesAgainInsteadOfTheLastFooter) {
    newBill(1001, {{5, "CTN", 2, "CTN", 50}});
    totals.prcupdatefooter();
    // A line posted after the last footer update (a line insert writes no header totals).
    addLine({10, "CTN", 3, "CTN", 25});

    totals.calctotals();
    EXPECT_EQ(stored(1001, "HTotalPcs").toDouble(), 15.0);
    EXPECT_EQ(stored(1001, "HTotalWeight").toDouble(), 75.0);
    EXPECT_EQ(stored(1001, "HTotalCharges").toDouble(), 5.0);
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
}

// ---- a printed bill keeps its totals ----

TEST_F(BillTotalsTest, MovingBetweenBillsDoesNotRewriteAPrintedBill) {
    setPltRule(true);
    const QVector<Line> lines{{5, "PLT", 1, "CTN", 10}, {10, "CTN", 1, "CTN", 20}};
    newBill(1001, lines, "P");
    totals.calctotals();  // as printed: 10 pieces
    newBill(1002, lines);
    totals.prcupdatefooter();
    ASSERT_EQ(stored(1002, "HTotalPcs").toDouble(), 10.0);

    // The switch changes after printing; the user then moves through both bills.
    setPltRule(false);
    goToBill(1001);
    EXPECT_EQ(totals.prcupdatefooter().DQty, "15");
    goToBill(1002);
    totals.prcupdatefooter();

    EXPECT_EQ(stored(1001, "HTotalPcs").toDouble(), 10.0);
    EXPECT_EQ(stored(1002, "HTotalPcs").toDouble(), 15.0);
}

}  // namespace

}  // namespace billtotals_test
