// The item fill over a seeded folder: weight from the line's quantity and the unit weight (zero,
// empty, fractional; empty quantity), the hazardous mark and the units kept or taken, the second
// unit by qflag13, the product ID by how the item was chosen and qflag34, the second description
// line (once, and twice on the same line), a product ID keyed into a described line, and the
// header totals after each fill.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/billtotals.h"
#include "ladex/billentry/itemfill.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using ladex::ItemFill;
using tables::Dataset;
using By = ItemFill::ChosenBy;

class ItemFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::seedFolder(dm, dir.path());
        // Each dataset the fill reads or writes is opened before any locate, append or findKey
        // runs on it.
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbDesc, &dm.dbbolhLookup}) ds->open();
        // Positions the control record on key "D"; its Cshpno becomes the shipper number of the
        // new bill and the second half of the header lookup key.
        dm.dbctrl.findKey({"D"});
        // After a fill, the ItemFill calls back into BillTotals, which is what makes HTotalWeight
        // on the header follow each line change in these tests.
        fill.setFooter([this] { totals.prcupdatefooter(); });
        // Bill 1001 is the number header() looks up, so every test works on this one header.
        newBill(1001);
    }

    // Writes one system switch in its own edit and post, so the stored value is what the fill
    // reads when it runs.
    void setSys(const char* field, const QVariant& v) {
        dm.dbsys.edit();
        dm.dbsys.setValue(field, v);
        dm.dbsys.post();
    }

    void newBill(int no) {
        testsupport::appendRecord(
            dm.dbbolh, {{"HBOLNO", no}, {"HShipperNo", dm.dbctrl.asString("Cshpno")}, {"HDate", QDate(2026, 3, 2)}});
    }

    // Defaults describe an unticked item (blank mark) with units CTN and PLT and no second
    // description line; a weight of nullopt leaves Dweight empty rather than zero.
    struct Item {
        const char* desc;
        const char* prodId;
        std::optional<double> weight;
        const char* hm = " ";
        const char* um = "CTN";
        const char* um2 = "PLT";
        const char* desc2 = "";
    };
    void addItem(const Item& i) {
        Dataset& d = dm.dbDesc;
        d.append();
        d.setValue("DDesc", i.desc);
        d.setValue("DDesc2", i.desc2);
        d.setValue("DProdId", i.prodId);
        d.setValue("DUM", i.um);
        d.setValue("DUM2", i.um2);
        // Skipping the field when no weight is given is what produces the EmptyUnitWeight case, as
        // distinct from an explicit 0.
        if (i.weight) d.setValue("Dweight", *i.weight);
        // Class, code and sub are fixed so every case can expect 85, 12345 and 2 on the line,
        // under the line's own field names DClass, DMCFC and DNMFCSub.
        d.setValue("DClass", "85");
        d.setValue("DCode", "12345");
        d.setValue("DSub", "2");
        d.setValue("DHM", i.hm);
        d.post();
    }

    // The item as the dialog leaves it: the dialog's list stands on its record.
    bool choose(By by, const QString& key) {
        // Locating the record first stands in for the dialog's list; chosenFromDialog then
        // compares the key with that current record, and the test of unmatched text shows a
        // mismatch fills nothing.
        const bool found =
            by == By::ProductId ? dm.dbDesc.locate({"DProdId"}, {key}) : dm.dbDesc.locate({"DDesc"}, {key});
        EXPECT_TRUE(found) << key.toStdString();
        return fill.chosenFromDialog(by, key);
    }

    // A line built this way holds weight 7 and product ID OLD, so the cases can tell a value the
    // fill replaced from one it left alone; a quantity of nullopt leaves DQty empty.
    void newLine(std::optional<double> qty, const char* hm = " ", const char* um = "", const char* um2 = "") {
        dm.dbbold.append();
        if (qty) dm.dbbold.setValue("DQty", *qty);
        dm.dbbold.setValue("DHM", hm);
        dm.dbbold.setValue("DUM", um);
        dm.dbbold.setValue("DUM2", um2);
        dm.dbbold.setValue("DWeight", 7.0);
        dm.dbbold.setValue("DProdID", "OLD");
        dm.dbbold.post();
    }

    qint64 lineCount() { return dm.dbbold.recordCount(); }
    QVariant header(const char* field) {
        // Reads through the separate lookup cursor, keyed by bill 1001 and the shipper number, so
        // the value checked is the one posted to the table.
        EXPECT_TRUE(dm.dbbolhLookup.findKey({1001, dm.dbctrl.asString("Cshpno")}));
        return dm.dbbolhLookup.value(field);
    }

    // Declared first, so the temporary folder is destroyed last, after the datasets that use it.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Members are built in declaration order: dm needs state and messages, and totals and fill
    // both take dm, so this order must be kept.
    ladex::TDM dm{state, messages};
    ladex::BillTotals totals{dm};
    ItemFill fill{dm};
};

// ---- one fill, as a table of cases ----

struct FillCase {
    const char* name;
    std::optional<double> qty;
    std::optional<double> unitWeight;
    const char* lineHm;
    const char* lineUm;
    const char* lineUm2;
    const char* qflag13;
    bool qflag34;
    By by;
    // expected
    std::optional<double> weight;  // nullopt: the 7 the line held
    const char* hm;
    const char* um;
    const char* um2;
    const char* prodId;
};

// Runs the one test body below once per FillCase row.
class ItemFillCases : public ItemFillTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ItemFillCases, LineTakesTheItemAsTheRulesSay) {
    const FillCase& c = GetParam();
    setSys("qflag13", c.qflag13);
    setSys("qflag34", c.qflag34);
    // The item is marked "X", so any line left unticked is expected to end up with "X".
    addItem({.desc = "WIDGETS", .prodId = "W-1", .weight = c.unitWeight, .hm = "X"});
    newLine(c.qty, c.lineHm, c.lineUm, c.lineUm2);

    ASSERT_TRUE(choose(c.by, c.by == By::ProductId ? "W-1" : "WIDGETS"));

    const Dataset& l = dm.dbbold;
    // Browse state with no pending modification shows that the fill posted the line itself.
    EXPECT_EQ(l.state(), Dataset::State::Browse);
    EXPECT_EQ(l.asString("DDesc"), "WIDGETS");
    EXPECT_EQ(l.asString("DClass"), "85");
    EXPECT_EQ(l.asString("DMCFC"), "12345");
    EXPECT_EQ(l.asString("DNMFCSub"), "2");
    // For example, FractionalUnitWeight gives 5 × 2.5 = 12.5 and ZeroUnitWeight gives 5 × 0 = 0,
    // replacing the 7; an empty unit weight or an empty quantity leaves the 7 in place.
    EXPECT_DOUBLE_EQ(l.asDouble("DWeight"), c.weight.value_or(7.0));
    EXPECT_EQ(l.asString("DHM").trimmed(), QString(c.hm).trimmed());
    EXPECT_EQ(l.asString("DUM"), c.um);
    EXPECT_EQ(l.asString("DUM2"), c.um2);
    EXPECT_EQ(l.asString("DProdID"), c.prodId);
    EXPECT_EQ(lineCount(), 1);
    // Posted, and the header totals follow.
    EXPECT_FALSE(l.modified());
    // With only one line, the header total must equal that line's weight.
    EXPECT_DOUBLE_EQ(header("HTotalWeight").toDouble(), c.weight.value_or(7.0));
}

// The rows show the rules: DUM is CTN unless the line already holds BOX; DUM2 is taken only when
// qflag13 is exactly "Y", and lowercase "y" does not count; a DUM2 already on the line is kept;
// the product ID stays OLD unless the item is chosen by product ID or qflag34 is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemFillCases,
    ::testing::Values(
        FillCase{"ZeroUnitWeight", 5, 0.0, " ", "", "", "N", false, By::Description, 0.0, "X", "CTN", "", "OLD"},
        FillCase{"EmptyUnitWeight", 5, std::nullopt, " ", "", "", "N", false, By::Description, std::nullopt, "X", "CTN",
                 "", "OLD"},
        FillCase{"FractionalUnitWeight", 5, 2.5, " ", "", "", "N", false, By::Description, 12.5, "X", "CTN", "", "OLD"},
        FillCase{"EmptyQuantity", std::nullopt, 2.5, " ", "", "", "N", false, By::Description, std::nullopt, "X", "CTN",
                 "", "OLD"},
        FillCase{"HazmatTickedKept", 2, 1.0, "X", "", "", "N", false, By::Description, 2.0, "X", "CTN", "", "OLD"},
        FillCase{"UnitKept", 2, 1.0, " ", "BOX", "", "N", false, By::Description, 2.0, "X", "BOX", "", "OLD"},
        FillCase{"SecondUnitWithSwitchY", 2, 1.0, " ", "", "", "Y", false, By::Description, 2.0, "X", "CTN", "PLT",
                 "OLD"},
        FillCase{"SecondUnitKeptWithSwitchY", 2, 1.0, " ", "", "SKD", "Y", false, By::Description, 2.0, "X", "CTN",
                 "SKD", "OLD"},
        FillCase{"SecondUnitNeverWithOtherValue", 2, 1.0, " ", "", "", "y", false, By::Description, 2.0, "X", "CTN", "",
                 "OLD"},
        FillCase{"ByDescriptionWithProductIds", 2, 1.0, " ", "", "", "N", true, By::Description, 2.0, "X", "CTN", "",
                 "W-1"},
        FillCase{"ByProductId", 2, 1.0, " ", "", "", "N", false, By::ProductId, 2.0, "X", "CTN", "", "W-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Even a blank mark on the item overwrites the line's blank hazardous box.
TEST_F(ItemFillTest, ClearHazmatBoxTakesTheItemsMarkEvenWhenBlank) {
    addItem({.desc = "PLAIN", .prodId = "P-1", .weight = 1.0, .hm = " "});
    newLine(1, " ");
    ASSERT_TRUE(choose(By::Description, "PLAIN"));
    EXPECT_EQ(dm.dbbold.asString("DHM").trimmed(), "");
}

// ---- the dialog's record and the keyed product ID ----

TEST_F(ItemFillTest, TextThatIsNotTheDialogsRecordFillsNothing) {
    addItem({.desc = "WIDGETS", .prodId = "W-1", .weight = 1.0});
    newLine(3);
    dm.dbDesc.first();
    // A prefix of the description, an unknown product ID and an empty text each fail against the
    // current record "WIDGETS", and the line stays empty and in Browse.
    for (const auto& [by, text] :
         {std::pair{By::Description, "WIDGET"}, std::pair{By::ProductId, "W-2"}, std::pair{By::Description, ""}}) {
        EXPECT_FALSE(fill.chosenFromDialog(by, text));
        EXPECT_EQ(dm.dbbold.asString("DDesc"), "");
        EXPECT_EQ(dm.dbbold.state(), Dataset::State::Browse);
    }
}

TEST_F(ItemFillTest, KeyedProductIdFillsOnlyAnEmptyDescriptionOnTheActiveIndex) {
    // With the DPRODID index active, itemExit looks up product IDs; exact match is required, as
    // the "W" case shows.
    dm.dbDesc.setIndexName("DPRODID");
    addItem({.desc = "WIDGETS", .prodId = "W-1", .weight = 2.0});
    addItem({.desc = "GADGETS", .prodId = "G-1", .weight = 3.0});
    newLine(4);

    // Nothing matches: the line stays as it is.
    EXPECT_FALSE(fill.itemExit("X-9", ""));
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "");
    // A prefix of a product ID is no match.
    EXPECT_FALSE(fill.itemExit("W", ""));

    EXPECT_TRUE(fill.itemExit("G-1", ""));
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "GADGETS");
    EXPECT_EQ(dm.dbbold.asString("DProdID"), "G-1");
    // 4 × 3.0 = 12.
    EXPECT_DOUBLE_EQ(dm.dbbold.asDouble("DWeight"), 12.0);

    // The line has a description now: another product ID is not filled in.
    EXPECT_FALSE(fill.itemExit("W-1", dm.dbbold.asString("DDesc")));
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "GADGETS");
    EXPECT_DOUBLE_EQ(dm.dbbold.asDouble("DWeight"), 12.0);
    EXPECT_DOUBLE_EQ(header("HTotalWeight").toDouble(), 12.0);
}

TEST_F(ItemFillTest, TotalsAreRecalculatedAfterEveryProductIdExit) {
    newLine(4);
    // A weight typed without a fill reaches the header when the product ID editor is left.
    dm.dbbold.edit();
    dm.dbbold.setValue("DWeight", 40.0);
    dm.dbbold.post();
    // The call fills nothing and returns false, yet the footer still recalculates, so the typed 40
    // reaches the header.
    EXPECT_FALSE(fill.itemExit("NOTHING", "TYPED BY HAND"));
    EXPECT_DOUBLE_EQ(header("HTotalWeight").toDouble(), 40.0);
}

// ---- the second description line ----

TEST_F(ItemFillTest, SecondDescriptionLineFollowsOnceAndAgainOnTheSameLine) {
    setSys("qflag13", "Y");
    addItem({.desc = "DRUMS", .prodId = "D-1", .weight = 10.0, .hm = "X", .desc2 = "UN1263 PAINT 3 PG II"});
    newLine(2);

    ASSERT_TRUE(choose(By::Description, "DRUMS"));
    // The item's line plus one added line that carries the second description.
    ASSERT_EQ(lineCount(), 2);
    // The grid stands on the item's line.
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "DRUMS");
    // 2 × 10 = 20.
    EXPECT_DOUBLE_EQ(dm.dbbold.asDouble("DWeight"), 20.0);
    const qint64 itemLine = dm.dbbold.bookmark();
    ASSERT_TRUE(dm.dbbold.last());
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "UN1263 PAINT 3 PG II");
    EXPECT_EQ(dm.dbbold.asString("DHM"), "X");
    // Every other field keeps its new-record default.
    EXPECT_TRUE(dm.dbbold.isNull("DQty"));
    // The added line has no weight, so it adds nothing to the header total.
    EXPECT_TRUE(dm.dbbold.isNull("DWeight"));
    EXPECT_EQ(dm.dbbold.asString("DUM"), "");
    EXPECT_EQ(dm.dbbold.asString("DUM2"), "");
    EXPECT_EQ(dm.dbbold.asString("DProdID"), "");
    EXPECT_EQ(dm.dbbold.asString("DClass"), "");

    // Chosen again on the same line: one more line, after the last.
    ASSERT_TRUE(dm.dbbold.gotoBookmark(itemLine));
    ASSERT_TRUE(choose(By::Description, "DRUMS"));
    EXPECT_EQ(lineCount(), 3);
    // After a second choice, the cursor is on the line after the item line, and the new
    // description line is appended after the last line.
    EXPECT_EQ(dm.dbbold.bookmark(), itemLine + 1);  // the line before the added one
    ASSERT_TRUE(dm.dbbold.last());
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "UN1263 PAINT 3 PG II");
    // The refill computes 2 × 10 = 20 again, and neither added line carries a weight, so the total
    // stays at 20.
    EXPECT_DOUBLE_EQ(header("HTotalWeight").toDouble(), 20.0);
}

TEST_F(ItemFillTest, SecondLineOfATickedLineKeepsItsDefaultMark) {
    addItem({.desc = "DRUMS", .prodId = "D-1", .weight = 10.0, .hm = "X", .desc2 = "SECOND"});
    newLine(1, "X");
    ASSERT_TRUE(choose(By::ProductId, "D-1"));
    ASSERT_TRUE(dm.dbbold.last());
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "SECOND");
    // When the item's line is ticked, the added line's mark stays blank instead of taking the
    // item's "X".
    EXPECT_EQ(dm.dbbold.asString("DHM").trimmed(), "");
}

TEST_F(ItemFillTest, KeyedProductIdAddsTheSecondLineToo) {
    dm.dbDesc.setIndexName("DPRODID");
    addItem({.desc = "DRUMS", .prodId = "D-1", .weight = 10.0, .desc2 = "SECOND"});
    newLine(1);
    EXPECT_TRUE(fill.itemExit("D-1", ""));
    EXPECT_EQ(lineCount(), 2);
    // The cursor is left on the filled item line, not on the added second line.
    EXPECT_EQ(dm.dbbold.asString("DDesc"), "DRUMS");
}

}  // namespace
