// How an order's first row fills a new bill's header, step by step and rule by rule, how its rows
// become lines (whole numbers, halves to the even neighbour) and the bill's totals, and which fields
// the upper-case pass takes.
#include "ladex/orders/orderfill.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cfenv>
#include <optional>

namespace {

using ladex::OrderFillInputs;

// The fixed date handed to the fill as in.today; DateEmptyIsToday expects HDate to equal it, so no
// case depends on the clock.
const QDate kToday(2026, 4, 7);

// Builds the current shipper's record. Cshpno "1" is what ShipperEmptyIsTheCurrent expects in
// HShipperNo. showScac goes into CShowSCAC, which the carrier cases set to "Y" or "N" to decide
// whether HSCAC is filled. billTo false leaves out the default bill-to fields, so the H3rd fields
// come out empty.
QVariantMap shipper(const QString& showScac = "Y", bool billTo = true) {
    QVariantMap s{{"Cshpno", "1"}, {"CShowSCAC", showScac}};
    if (billTo) {
        s.insert("cdftBillToCD", "BT1");
        s.insert("cdftBillToName", "DEFAULT PAYER");
        s.insert("cdftBillToAdd1", "1 PAY ST");
        s.insert("cdftBillToAdd2", "SUITE 2");
        s.insert("cdftBillToAdd3", "PAYTON, OH");
    }
    return s;
}

// A first row with consignee, deliver-to, order numbers and a date; cases change what they test.
QVariantMap baseRow() {
    // Address2 is empty and there is no City key, so by default the consignee lines pass through
    // unchanged. The city cases add City, State, Zip and Country through with().
    return {{"Date", QDate(2026, 3, 2)},
            {"ShipperNo", "7"},
            {"CarrierNo", "C-9"},
            {"Custno", "C100"},
            {"Name", "DOCK WORKS"},
            {"Address1", "9 QUAY ST"},
            {"Address2", ""},
            {"Address3", "OLD LINE 3"},
            {"Contact", "ANN"},
            {"Phone", "555-0100"},
            {"DelivertoName", "DOCK WORKS YARD"},
            {"DelivertoAdd1", "YARD 4"},
            {"DelivertoAdd2", "GATE B"},
            {"DelivertoAdd3", "AKRON"},
            {"DelivertoContact", "BOB"},
            {"DelivertoPhone", "555-0111"},
            {"Pono", "PO-78"},
            {"Sono", "SO-5002"},
            {"ProNo", "PRO-1"}};
}

// The consignee on file, which the lookup in the test returns only for id C100. Its B-prefixed
// values are what IdOnFileWithoutNameFillsAndReplacesTheBuiltAddress expects in the matching
// H-prefixed header fields.
const QVariantMap kConsignee{{"BConsID", "C100"},        {"BConsigned", "FILED NAME"},   {"BConsAdd1", "FILED 1"},
                             {"BConsAdd2", "FILED 2"},   {"BConsAdd3", "FILED 3"},       {"BConsContact", "FILED C"},
                             {"BConsPhone", "555-0999"}, {"BSpecInst", "KEEP DRY"},      {"BRoute", "R7"},
                             {"BDftPrepaid", "COLLECT"}, {"BDftCarrier", "CONS CARRIER"}};
// The carrier on file, returned only for the name ROADWAY. Its ACarrierNo is never expected:
// CarrierByNameWithScac expects HCarrierNo to keep the row's "C-9".
const QVariantMap kCarrier{{"ACarrier", "ROADWAY"}, {"ASCAC", "RDWY"},      {"AAddress1", "1 TRUCK RD"},
                           {"AAddress2", "DEPOT"},  {"AAddress3", "AKRON"}, {"APhone", "555-0200"},
                           {"AFax", "555-0201"},    {"ACarrierNo", "FILE#"}};

// One step of the header fill. Fields named in neither expected nor unset are not checked, so a
// case only pins the fields its step owns.
struct FillCase {
    const char* name;
    QVariantMap row;       // changes to the base row
    QVariantMap shipper;   // the current shipper
    QVariantMap expected;  // fields the fill must set to these values
    QStringList unset;     // fields the fill must leave alone
};

// Takes base by value and overwrites or adds each key of changes. An empty map gives base back
// unchanged. A null QVariant still replaces the key, as in DateEmptyIsToday, where Date stays
// present but holds no date.
QVariantMap with(QVariantMap base, const QVariantMap& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it) base.insert(it.key(), it.value());
    return base;
}

// Built once, on the first call, from a function-local static.
const std::vector<FillCase>& fillCases() {
    static const std::vector<FillCase> cases{
        {"DateGiven", {}, shipper(), {{"HDate", QDate(2026, 3, 2)}}, {}},
        {"DateEmptyIsToday", {{"Date", QVariant()}}, shipper(), {{"HDate", kToday}}, {}},
        {"ShipperGiven", {}, shipper(), {{"HShipperNo", "7"}}, {}},
        {"ShipperEmptyIsTheCurrent", {{"ShipperNo", ""}}, shipper(), {{"HShipperNo", "1"}}, {}},
        {"ConsigneeAndDeliverToAndOrderNumbers",
         {{"City", ""}},
         shipper(),
         {{"HCarrierNo", "C-9"},
          {"HConsID", "C100"},
          {"HConsignedto", "DOCK WORKS"},
          {"HConsAddress1", "9 QUAY ST"},
          {"HConsAddress2", ""},
          {"HConsAddress3", "OLD LINE 3"},
          {"HConsContact", "ANN"},
          {"HConsPhone", "555-0100"},
          {"HDeliveryAddress", "DOCK WORKS YARD"},
          {"HDelAddress1", "YARD 4"},
          {"HDelAddress2", "GATE B"},
          {"HDelAddress3", "AKRON"},
          {"HDelContact", "BOB"},
          {"HDelPhone", "555-0111"},
          {"HCustOrderNo", "PO-78"},
          {"HOurOrderNo", "SO-5002"},
          {"HPRO", "PRO-1"}},
         {"HFlag01", "HCarrierName", "HSCAC"}},
        {"BatchFlagMarksTheBill", {{"BtchCD", true}}, shipper(), {{"HFlag01", "B"}}, {}},
        {"NoBatchFlagLeavesTheStatus", {{"BtchCD", false}}, shipper(), {}, {"HFlag01"}},
        {"CityAfterASecondAddressLine",
         {{"Address2", "UNIT 5"}, {"City", "AKRON"}, {"State", "OH"}, {"Zip", "44301"}, {"Country", "USA"}},
         shipper(),
         {{"HConsAddress2", "UNIT 5"}, {"HConsAddress3", "AKRON, OH  44301  USA"}},
         {}},
        {"CityInPlaceOfAnEmptySecondLine",
         {{"Address2", ""}, {"City", "AKRON"}, {"State", "OH"}, {"Zip", "44301"}, {"Country", "USA"}},
         shipper(),
         {{"HConsAddress2", "AKRON, OH  44301"}, {"HConsAddress3", "USA"}},
         {}},
        {"NoCityKeepsTheLines",
         {{"Address2", "UNIT 5"}, {"City", ""}, {"State", "OH"}},
         shipper(),
         {{"HConsAddress2", "UNIT 5"}, {"HConsAddress3", "OLD LINE 3"}},
         {}},
        {"IdAndNameGivenLeaveTheFileAlone",
         {{"Custno", "C100"}, {"Name", "DOCK WORKS"}},
         shipper(),
         {{"HConsignedto", "DOCK WORKS"}, {"HConsAddress1", "9 QUAY ST"}},
         {"HRoute", "HSpecIns", "Hprepaid"}},
        {"IdOnFileWithoutNameFillsAndReplacesTheBuiltAddress",
         {{"Name", ""}, {"City", "AKRON"}, {"State", "OH"}, {"Zip", "44301"}},
         shipper(),
         {{"HConsignedto", "FILED NAME"},
          {"HConsAddress1", "FILED 1"},
          {"HConsAddress2", "FILED 2"},
          {"HConsAddress3", "FILED 3"},
          {"HConsContact", "FILED C"},
          {"HConsPhone", "555-0999"},
          {"HSpecIns", "KEEP DRY"},
          {"HRoute", "R7"},
          {"Hprepaid", "COLLECT"},
          {"HCarrierName", "CONS CARRIER"}},
         {}},
        {"IdNotOnFileWithoutNameLeavesNoConsignee",
         {{"Custno", "C404"}, {"Name", ""}},
         shipper(),
         {{"HConsID", "C404"}, {"HConsignedto", ""}},
         {"HRoute", "HCarrierName"}},
        {"CarrierByNameWithScac",
         {{"CarrierName", "ROADWAY"}},
         shipper("Y"),
         {{"HCarrierName", "ROADWAY"},
          {"HSCAC", "RDWY"},
          {"HCadd1", "1 TRUCK RD"},
          {"HCadd2", "DEPOT"},
          {"HCadd3", "AKRON"},
          {"HCPhone", "555-0200"},
          {"HCFax", "555-0201"},
          {"HCarrierNo", "C-9"}},
         {}},
        {"CarrierByNameWithoutScac",
         {{"CarrierName", "ROADWAY"}},
         shipper("N"),
         {{"HCarrierName", "ROADWAY"}, {"HCadd1", "1 TRUCK RD"}, {"HCFax", "555-0201"}},
         {"HSCAC"}},
        {"CarrierNotOnFileKeepsTheName",
         {{"CarrierName", "NOBODY"}},
         shipper("Y"),
         {{"HCarrierName", "NOBODY"}},
         {"HSCAC", "HCadd1"}},
        {"CarrierNameOverridesTheConsigneesCarrier",
         {{"Name", ""}, {"CarrierName", "ROADWAY"}},
         shipper("Y"),
         {{"HCarrierName", "ROADWAY"}},
         {}},
        {"TermsAndInstructionsOverrideTheConsignees",
         {{"Name", ""}, {"WhoPay", "PREPAID"}, {"SpecInst", "CALL FIRST"}},
         shipper(),
         {{"Hprepaid", "PREPAID"}, {"HSpecIns", "CALL FIRST"}},
         {}},
        {"TheShippersDefaultBillTo",
         {},
         shipper(),
         {{"H3rdID", "BT1"},
          {"H3rdPartyName", "DEFAULT PAYER"},
          {"H3rdPartyAdd1", "1 PAY ST"},
          {"H3rdPartyAdd2", "SUITE 2"},
          {"H3rdPartyAdd3", "PAYTON, OH"}},
         {}},
        {"NoDefaultBillToLeavesItEmpty", {}, shipper("Y", false), {{"H3rdID", ""}, {"H3rdPartyName", ""}}, {}},
        {"TheOrdersBillToOverrides",
         {{"3rdPartyID", "T9"},
          {"3rdPartyName", "ORDER PAYER"},
          {"3rdPartyAdd1", "9 A"},
          {"3rdPartyAdd2", "9 B"},
          {"3rdPartyAdd3", "9 C"}},
         shipper(),
         {{"H3rdID", "T9"},
          {"H3rdPartyName", "ORDER PAYER"},
          {"H3rdPartyAdd1", "9 A"},
          {"H3rdPartyAdd2", "9 B"},
          {"H3rdPartyAdd3", "9 C"}},
         {}},
    };
    return cases;
}

class HeaderFill : public ::testing::TestWithParam<FillCase> {};

// Each case merges its changes into the base row and runs orderFill once, with lookups that know
// only C100 and ROADWAY. Any other id or name gets nullopt, which is how the "not on file" cases
// such as C404 and NOBODY arise.
TEST_P(HeaderFill, SetsTheFieldsOfItsStep) {
    const FillCase& c = GetParam();
    OrderFillInputs in;
    in.row = with(baseRow(), c.row);
    in.shipper = c.shipper;
    in.today = kToday;
    in.consignee = [](const QString& id) -> std::optional<QVariantMap> {
        if (id == kConsignee.value("BConsID").toString()) return kConsignee;
        return std::nullopt;
    };
    in.carrier = [](const QString& name) -> std::optional<QVariantMap> {
        if (name == kCarrier.value("ACarrier").toString()) return kCarrier;
        return std::nullopt;
    };
    const QVariantMap fill = ladex::orderFill(in);
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
        // ASSERT stops this case at the first missing field, so a missing key is reported as
        // missing rather than as a mismatch against a default QVariant.
        ASSERT_TRUE(fill.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(fill.value(it.key()), it.value()) << it.key().toStdString();
    }
    // An unset field must be absent as a key, not merely empty: absence means the fill leaves
    // whatever the bill already holds.
    for (const QString& field : c.unset) EXPECT_FALSE(fill.contains(field)) << field.toStdString();
}

// gtest needs each case name to be unique and made only of letters, digits and underscores, since
// it becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Steps, HeaderFill, ::testing::ValuesIn(fillCases()),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(OrderLines, RoundToTheEvenNeighbourOnAnExactHalf) {
    // Exact halves go to the even neighbour, for example 2.5 -> 2, 3.5 -> 4 and -2.5 -> -2. Values
    // off the half round normally, for example 0.4999 -> 0 and 2.51 -> 3.
    const std::pair<double, double> cases[] = {{1.5, 2},   {2.5, 2},    {3.5, 4},  {2, 2}, {-2.5, -2},
                                               {-3.5, -4}, {0.4999, 0}, {2.51, 3}, {0, 0}};
    // The expected values assume the default floating-point rounding mode, so the test first
    // requires FE_TONEAREST to be current.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    for (const auto& [value, rounded] : cases) EXPECT_EQ(ladex::roundHalfEven(value), rounded) << value;
}

TEST(OrderLines, EachRowIsALineAndTheTotalsAddTheRoundedValues) {
    // The quantities 1.5, 2.5 and 2 become 2, 2 and 2, so there are 6 pieces; the raw sum would
    // also be 6. The weights 10.5, 20.5 and 30 become 10, 20 and 30, so the weight is 60 where the
    // raw sum is 61. This shows that the totals add rounded values.
    const std::pair<double, double> rows[] = {{1.5, 10.5}, {2.5, 20.5}, {2, 30}};
    ladex::OrderTotals totals;
    QList<QVariantMap> lines;
    for (const auto& [qty, weight] : rows) {
        const QVariantMap row{{"Qty", qty},      {"Weight", weight},    {"Qty2", 0.5},   {"Um", "CTN"},
                              {"HM", "X"},       {"ItemDesc", "BOLTS"}, {"Class", "70"}, {"Nmfc", "12345"},
                              {"Nmfcsub", "01"}, {"ItemCd", "B-1"},     {"Um2", "PLT"},  {"Tare", 1.25},
                              {"Net", 9.75}};
        // The bill number 1001 and the shipper "1" come back on the line as DBolNo and DShipperNo.
        lines << ladex::orderLine(row, 1001, "1");
        // add() is given the finished line, not the row, so it sums the already rounded DQty and
        // DWeight.
        totals.add(lines.last());
    }
    EXPECT_EQ(lines[0].value("DQty").toDouble(), 2);
    EXPECT_EQ(lines[1].value("DQty").toDouble(), 2);
    EXPECT_EQ(lines[2].value("DQty").toDouble(), 2);
    EXPECT_EQ(lines[0].value("DWeight").toDouble(), 10);
    EXPECT_EQ(lines[1].value("DWeight").toDouble(), 20);
    EXPECT_EQ(totals.pieces, 6);
    EXPECT_EQ(totals.weight, 60);
    const QVariantMap& l = lines[0];
    EXPECT_EQ(l.value("DBolNo").toLongLong(), 1001);
    EXPECT_EQ(l.value("DShipperNo").toString(), "1");
    EXPECT_EQ(l.value("DQty2").toDouble(), 0);     // 0.5: the even neighbour
    EXPECT_EQ(l.value("DTare").toDouble(), 1.25);  // tare and net as imported
    EXPECT_EQ(l.value("DNet").toDouble(), 9.75);
    // Text fields are copied under new keys, for example Nmfc becomes DMCFC and ItemCd becomes
    // DProdID.
    const std::pair<const char*, const char*> texts[] = {{"DUM", "CTN"},     {"DHM", "X"},       {"DDesc", "BOLTS"},
                                                         {"DClass", "70"},   {"DMCFC", "12345"}, {"DNMFCSub", "01"},
                                                         {"DProdID", "B-1"}, {"DUM2", "PLT"}};
    for (const auto& [field, value] : texts) EXPECT_EQ(l.value(field).toString(), value) << field;
}

// Field numbers 3 to 26 and 40 to 47 are taken in both cases. 31 and 32 are taken only when the
// switch is true. The lists are sorted first because the order in which they are returned is not
// checked.
TEST(UpperCasePass, TakesTheTextFieldsByNumberAndTheItemsByTheSwitch) {
    QList<int> expected;
    for (int f = 3; f <= 26; ++f) expected << f;
    for (int f = 40; f <= 47; ++f) expected << f;
    QList<int> without = ladex::upperCaseFieldNumbers(false);
    std::sort(without.begin(), without.end());
    EXPECT_EQ(without, expected);
    QList<int> with = ladex::upperCaseFieldNumbers(true);
    std::sort(with.begin(), with.end());
    // 31 and 32 are appended after 47, so the expected list is sorted again before the comparison.
    expected << 31 << 32;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(with, expected);
}

}  // namespace
