// The label plan: which print jobs a run makes, with how many copies, and what each slot shows.
#include "ladex/labels/labelplan.h"
#include "tests/support/qtprinters.h"

#include <gtest/gtest.h>

using namespace ladex::labels;

namespace {

// Builds the shared bill for these tests: a run of n labels on the given stock with the pieces and
// carrier switches on and both order captions set, leaving ourOrder, pro and proBarCode for each
// test to set; the To block's fourth line is empty so tests can check that an empty line prints
// nothing.
LabelInputs bill(const QString& stock, int n) {
    LabelInputs in;
    in.stock = stock;
    in.count = n;
    in.showPieces = true;
    in.showCarrier = true;
    in.from = {"ACME SHIPPING", "1 DOCK ROAD", "SPRINGFIELD IL 62701", "USA"};
    in.to = {"BETA STORES", "200 MAIN ST", "DAYTON OH 45402", ""};
    in.custOrderNo = "CUST-77";
    in.ourOrderNo = "OUR-55";
    in.proNo = "PRO123456";
    in.carrierName = "FAST FREIGHT";
    in.bolNo = "1001";
    in.custOrderCaption = "CUST. ORDER#:";
    in.ourOrderCaption = "OUR ORDER#:";
    return in;
}

// The slot (0-based) of a layout that the fill order gives the k-th label (1-based).
int slotFilled(const QString& stock, int k) {
    // The layout pointer is dereferenced as returned, so this helper must only be given stocks
    // that have a layout; k is shifted down by one to index the 0-based fill-order list.
    return layoutForStock(stock)->slotsInFillOrder()[k - 1];
}

}  // namespace

TEST(LabelPlan, RunningSheetsNumberThePiecesInFillOrder) {
    // Five pieces on the four-slot "L" sheet take two jobs: a full first sheet and a second sheet
    // holding only piece 5.
    const QVector<LabelJob> jobs = planLabels(bill("L", 5));
    ASSERT_EQ(jobs.size(), 2);
    // Sheet 1: lower left, upper left, lower right, upper right (slots 3, 1, 4, 2).
    const int expectedSlot[4] = {2, 0, 3, 1};
    for (int piece = 1; piece <= 4; ++piece) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(slotFilled("L", piece), expectedSlot[piece - 1]);
        // The label is found through the fill order, so this checks both that the layout's fill
        // order matches expectedSlot and that the plan numbers pieces along that order.
        EXPECT_EQ(jobs[0].fills[expectedSlot[piece - 1]].text(Role::Pieces),
                  QStringLiteral("Piece %1 of 5").arg(piece));
    }
    // Each running sheet carries different piece numbers, so sheets never merge into copies: every
    // sheet is its own job printed once.
    EXPECT_EQ(jobs[0].copies, 1);
    EXPECT_EQ(jobs[1].copies, 1);
    EXPECT_EQ(jobs[1].filledSlots(), 1);
    // The remainder sheet starts the fill order again, so piece 5 takes the first fill slot, index
    // 2.
    EXPECT_EQ(jobs[1].fills[2].text(Role::Pieces), "Piece 5 of 5") << "lower left";
    for (int s : {0, 1, 3}) EXPECT_TRUE(jobs[1].fills[s].blank());
    // Every filled label: From, To, order and carrier.
    const SlotFill& l = jobs[0].fills[2];
    EXPECT_EQ(l.text(Role::From1), "ACME SHIPPING");
    EXPECT_EQ(l.text(Role::To3), "DAYTON OH 45402");
    EXPECT_FALSE(l.shows(Role::To4)) << "an empty line prints nothing";
    // On "L" the heading is the stock's own "Order #:", not the custOrderCaption that bill sets;
    // only the "4" rows of the switch table show those captions.
    EXPECT_EQ(l.text(Role::OrderHeading), "Order #:");
    EXPECT_EQ(l.text(Role::OrderValue), "CUST-77");
    EXPECT_EQ(l.text(Role::CarrierHeading), "Carrier:");
    EXPECT_EQ(l.text(Role::CarrierName), "FAST FREIGHT");
    EXPECT_TRUE(l.shows(Role::Separator));
    // The bar code is hidden because bill leaves the PRO switches off.
    EXPECT_FALSE(l.shows(Role::ProBarCode));

    // On stock "2" the upper slot fills first, so three pieces give one full sheet and a second
    // sheet whose lower slot stays blank.
    const QVector<LabelJob> two = planLabels(bill("2", 3));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].fills[0].text(Role::Pieces), "Piece 1 of 3") << "upper label first";
    EXPECT_EQ(two[0].fills[1].text(Role::Pieces), "Piece 2 of 3");
    EXPECT_EQ(two[1].fills[0].text(Role::Pieces), "Piece 3 of 3");
    EXPECT_TRUE(two[1].fills[1].blank());
}

// These stocks print no piece numbers, so identical full sheets become one job with a copy count
// and any leftover labels a second job; for example "6" with 14 labels is 2 full sheets of 6 plus
// 2, giving copies {2, 1} and filled {6, 2}, while "0" with exactly 10 gives one job and no empty
// remainder.
TEST(LabelPlan, FullSheetsPrintAsCopiesThenARemainder) {
    struct Case {
        const char* stock;
        int n;
        QVector<int> copies;  // per job
        // Parallel to copies: the number of non-blank slots expected in each job.
        QVector<int> filled;  // filled slots per job
    } cases[] = {{"6", 14, {2, 1}, {6, 2}},  {"0", 10, {1}, {10}}, {"0", 3, {1}, {3}},
                 {"0", 25, {2, 1}, {10, 5}}, {"C", 10, {1}, {10}}, {"6", 6, {1}, {6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " N=" + std::to_string(c.n));
        const QVector<LabelJob> jobs = planLabels(bill(c.stock, c.n));
        ASSERT_EQ(jobs.size(), c.copies.size());
        for (int j = 0; j < jobs.size(); ++j) {
            EXPECT_EQ(jobs[j].copies, c.copies[j]);
            EXPECT_EQ(jobs[j].filledSlots(), c.filled[j]);
            // The remainder fills row by row from the top: the first slots.
            for (int s = 0; s < jobs[j].fills.size(); ++s) EXPECT_EQ(!jobs[j].fills[s].blank(), s < c.filled[j]);
            // Identical labels, without piece numbers or carrier.
            for (const SlotFill& s : jobs[j].fills)
                if (!s.blank()) {
                    // Every filled label in every job must match the first label of the first job,
                    // so nothing on these labels varies from piece to piece.
                    EXPECT_EQ(s.shown, jobs[0].fills[0].shown);
                    EXPECT_FALSE(s.shows(Role::Pieces));
                    EXPECT_FALSE(s.shows(Role::CarrierName));
                }
        }
    }
    // The order heading's spelling depends on the stock: "0" prints it without a space, "6" with
    // one.
    EXPECT_EQ(planLabels(bill("0", 1))[0].fills[0].text(Role::OrderHeading), "Order#:");
    EXPECT_EQ(planLabels(bill("6", 1))[0].fills[0].text(Role::OrderHeading), "Order #:");
}

// The order row under the switches, on every stock with one.
TEST(LabelPlan, TheOrderRowFollowsTheOrderAndProSwitches) {
    // Each row sets the three switches and gives the expected text per role, where an empty string
    // means the role prints nothing. The table shows the rules: on "L", "2", "6" and "0" the PRO
    // switch turns the order row into a PRO row, and the bar code needs the PRO switch; "0" never
    // draws a bar code; "B", "4" and "1" keep the order row and give PRO its own row; "1" prints
    // the PRO number as text even beside its bar code.
    struct Case {
        const char* stock;
        bool ourOrder, pro, barCode;
        const char* heading;
        const char* value;  // order value text; "" for none
        const char* proHeading;
        const char* proValue;
        const char* bars;
    } cases[] = {
        {"L", false, false, false, "Order #:", "CUST-77", "", "", ""},
        {"L", true, false, false, "Order #:", "OUR-55", "", "", ""},
        {"L", true, true, false, "PRO #:", "PRO123456", "", "", ""},   // PRO wins over our order
        {"L", false, false, true, "Order #:", "CUST-77", "", "", ""},  // bar code needs the PRO switch
        {"L", false, true, true, "PRO #:", "", "", "", "PRO123456"},   // bar code, text hidden
        {"2", false, true, true, "PRO #:", "", "", "", "PRO123456"},
        {"6", false, true, true, "PRO #:", "", "", "", "PRO123456"},
        {"0", false, true, true, "PRO #:", "PRO123456", "", "", ""},  // no bar code on the 5163
        {"0", true, false, false, "Order#:", "OUR-55", "", "", ""},
        {"B", true, true, false, "Order #:", "OUR-55", "PRO#:", "PRO123456", ""},
        {"B", false, true, true, "Order #:", "CUST-77", "PRO#:", "", "PRO123456"},
        {"B", false, false, true, "Order #:", "CUST-77", "", "PRO123456", ""},
        {"4", false, true, false, "CUST. ORDER#:", "CUST-77", "PRO#:", "PRO123456", ""},
        {"4", true, true, true, "OUR ORDER#:", "OUR-55", "PRO#:", "", "PRO123456"},
        {"1", false, true, false, "Order #:", "CUST-77", "Pro#:", "PRO123456", ""},
        {"1", true, true, true, "Order #:", "OUR-55", "Pro#:", "PRO123456", "PRO123456"},
        {"1", false, false, true, "Order #:", "CUST-77", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + (c.ourOrder ? " our" : "") + (c.pro ? " pro" : "") +
                     (c.barCode ? " bars" : ""));
        LabelInputs in = bill(c.stock, 1);
        in.ourOrder = c.ourOrder;
        in.pro = c.pro;
        in.proBarCode = c.barCode;
        // The first label is taken from its fill-order slot, because on "L" slot 0 is not the
        // first slot filled.
        const SlotFill s = planLabels(in)[0].fills[slotFilled(in.stock, 1)];
        EXPECT_EQ(s.text(Role::OrderHeading), QLatin1String(c.heading));
        EXPECT_EQ(s.text(Role::OrderValue), QLatin1String(c.value));
        // Testing the first character checks whether the expected C string is empty, tying shows()
        // to the table's non-empty entries.
        EXPECT_EQ(s.shows(Role::OrderValue), *c.value != 0);
        EXPECT_EQ(s.text(Role::ProHeading), QLatin1String(c.proHeading));
        EXPECT_EQ(s.text(Role::ProValue), QLatin1String(c.proValue));
        EXPECT_EQ(s.text(Role::ProBarCode), QLatin1String(c.bars));
        EXPECT_EQ(s.shows(Role::ProBarCode), *c.bars != 0);
    }
}

// All four combinations of the PRO and bar-code switches must give the same label on "C"; slot 1
// is the second label of the two-label run.
TEST(LabelPlan, TheCustomSheetAlwaysCarriesThePROBarCodeAndTheBillNumber) {
    for (bool pro : {false, true})
        for (bool bars : {false, true}) {
            LabelInputs in = bill("C", 2);
            in.pro = pro;
            in.proBarCode = bars;
            const SlotFill s = planLabels(in)[0].fills[1];
            EXPECT_EQ(s.text(Role::ProBarCode), "PRO123456");
            EXPECT_EQ(s.text(Role::ProHeading), "PRO:");
            EXPECT_EQ(s.text(Role::BolHeading), "BOL:");
            EXPECT_EQ(s.text(Role::BolValue), "1001");
            EXPECT_EQ(s.text(Role::To1), "BETA STORES");
            // The custom sheet prints no order value whatever the switches.
            EXPECT_FALSE(s.shows(Role::OrderValue));
        }
}

// chooseToBlock takes the consignee's name and three address lines, then the deliver-to name and
// lines; an empty deliver-to name keeps the consignee block, a filled one replaces all four lines.
TEST(LabelPlan, TheDeliverToAddressWinsWhenItsNameIsFilledIn) {
    const QStringList consignee{"BETA STORES"}, address{"200 MAIN ST", "DAYTON OH", ""};
    EXPECT_EQ(chooseToBlock("BETA STORES", address, "", {"9 DOCK", "TOLEDO OH", "USA"}),
              (QStringList{"BETA STORES", "200 MAIN ST", "DAYTON OH", ""}));
    EXPECT_EQ(chooseToBlock("BETA STORES", address, "BETA WAREHOUSE", {"9 DOCK", "TOLEDO OH", "USA"}),
              (QStringList{"BETA WAREHOUSE", "9 DOCK", "TOLEDO OH", "USA"}));
    // The chosen block reaches every filled label of a six-label "L" run, which spans two sheets.
    LabelInputs in = bill("L", 6);
    in.to = chooseToBlock("BETA STORES", address, "BETA WAREHOUSE", {"9 DOCK", "TOLEDO OH", "USA"});
    for (const LabelJob& job : planLabels(in))
        for (const SlotFill& s : job.fills)
            if (!s.blank()) {
                EXPECT_EQ(s.text(Role::To1), "BETA WAREHOUSE");
                EXPECT_EQ(s.text(Role::To4), "USA");
            }
}

// Stock "1" prints one label per page, so three labels make three single-copy jobs. The cases show
// the rules: without skid counts the pieces switch alone gives "Piece k of 3"; skid counts with
// pieces off number the pages as skids; with both on, the pieces row shows the carton total and
// the skid row shows skidA of skidB on every page, and a zero carton count or a zero skidA leaves
// that row empty.
TEST(LabelPlan, TheOneLabelSheetCountsPiecesCartonsAndSkids) {
    struct Case {
        bool skidCounts, pieces;
        int cartons, a, b;
        QStringList pieceTexts, skidTexts;  // per page
    } cases[] = {
        {false, true, 0, 0, 0, {"Piece 1 of 3", "Piece 2 of 3", "Piece 3 of 3"}, {"", "", ""}},
        {false, false, 0, 0, 0, {"", "", ""}, {"", "", ""}},
        {true, false, 12, 2, 5, {"", "", ""}, {"SKID: 1 of 3", "SKID: 2 of 3", "SKID: 3 of 3"}},
        {true,
         true,
         12,
         2,
         5,
         {"TOTAL CTNS: 12", "TOTAL CTNS: 12", "TOTAL CTNS: 12"},
         {"SKID: 2 of 5", "SKID: 2 of 5", "SKID: 2 of 5"}},
        {true, true, 0, 2, 5, {"", "", ""}, {"SKID: 2 of 5", "SKID: 2 of 5", "SKID: 2 of 5"}},
        {true, true, 7, 0, 5, {"TOTAL CTNS: 7", "TOTAL CTNS: 7", "TOTAL CTNS: 7"}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // The trace reads like "11 12" for skid counts on, pieces on and 12 cartons.
        SCOPED_TRACE(std::to_string(c.skidCounts) + std::to_string(c.pieces) + " " + std::to_string(c.cartons));
        LabelInputs in = bill("1", 3);
        in.skidCounts = c.skidCounts;
        in.showPieces = c.pieces;
        in.cartons = c.cartons;
        in.skidA = c.a;
        in.skidB = c.b;
        const QVector<LabelJob> jobs = planLabels(in);
        ASSERT_EQ(jobs.size(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(jobs[p].copies, 1);
            EXPECT_EQ(jobs[p].fills[0].text(Role::Pieces), c.pieceTexts[p]);
            EXPECT_EQ(jobs[p].fills[0].text(Role::Skids), c.skidTexts[p]);
        }
    }
}

// The page tops are in millimetres, so dividing by 25.4 gives inches; with no carrier the order
// heading moves to 2.0 in and the value to 2.13 in.
TEST(LabelPlan, OneLabelPerPageStocks) {
    // The 4x3 label's order rows: in their own place, or in the carrier's when no carrier prints.
    for (bool carrier : {true, false}) {
        LabelInputs in = bill("4", 2);
        in.showCarrier = carrier;
        const QVector<LabelJob> jobs = planLabels(in);
        ASSERT_EQ(jobs.size(), 2);
        const SlotFill& s = jobs[1].fills[0];
        EXPECT_EQ(s.text(Role::Pieces), "Piece 2 of 2");
        if (carrier) {
            EXPECT_TRUE(s.tops.isEmpty()) << "the rows stay where they were drawn";
        } else {
            EXPECT_NEAR(s.tops.value(Role::OrderHeading) / 25.4, 2.0, 1e-9);
            EXPECT_NEAR(s.tops.value(Role::OrderValue) / 25.4, 2.13, 1e-9);
        }
        EXPECT_EQ(s.shows(Role::CarrierHeading), carrier);
        EXPECT_EQ(s.shows(Role::CarrierName), carrier);
    }
    // The 3x5 label: pieces, From and To only.
    const QVector<LabelJob> d = planLabels(bill("D", 2));
    ASSERT_EQ(d.size(), 2);
    // The comparison is order-sensitive and relies on keys() giving roles in a fixed order; To4 is
    // absent because bill leaves the fourth To line empty.
    const QList<Role> roles = d[0].fills[0].shown.keys();
    EXPECT_EQ(roles, (QList<Role>{Role::FromHeading, Role::From1, Role::From2, Role::From3, Role::From4,
                                  Role::Separator, Role::ToHeading, Role::To1, Role::To2, Role::To3, Role::Pieces}));
    // The 4x6 label without pieces shown.
    LabelInputs b = bill("B", 2);
    b.showPieces = false;
    EXPECT_FALSE(planLabels(b)[0].fills[0].shows(Role::Pieces));
}

TEST(LabelPlan, TheCountIsTakenIntoOneToNinetyNineAndAnUnknownStockPlansNothing) {
    // Counts below one plan a single label.
    EXPECT_EQ(planLabels(bill("B", 0)).size(), 1);
    EXPECT_EQ(planLabels(bill("B", -4)).size(), 1);
    // A count above 99 plans 99 labels on the one-per-page "B" stock, and the clamped count is
    // also the total in the last label's "of 99".
    EXPECT_EQ(planLabels(bill("B", 150)).size(), 99);
    EXPECT_EQ(planLabels(bill("B", 150)).back().fills[0].text(Role::Pieces), "Piece 99 of 99");
    // A stock with no layout, including the empty one, gives an empty plan rather than an error.
    EXPECT_TRUE(planLabels(bill("X", 5)).isEmpty());
    EXPECT_TRUE(planLabels(bill("", 5)).isEmpty());
}
