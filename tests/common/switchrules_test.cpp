// The switch rules over real shipper and system records, and over values a form keeps itself.
#include "common/switchrules.h"

#include "common/codes.h"
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "platform/tables/dataset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace sw = common::switches;
using Values = QList<QPair<const char*, QVariant>>;

// One click on a switch box: the field clicked, whether it becomes ticked, the switches set
// before, the values expected after, and whether the click is refused.
struct ClickCase {
    const char* name;
    const char* field;
    bool ticked;
    Values before;
    Values after;
    // Only a case that sets this expects the exact product-ID message; every other case expects no
    // error.
    bool refused = false;  // the product-ID message shown
};

// Makes gtest print a case by its name instead of by its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// The Y/N switches are stored as one-character strings, so the expected values are QString
// variants. The logical switches in kClicks use plain bools.
const QVariant Y = QStringLiteral("Y");
const QVariant N = QStringLiteral("N");

// Each row: the switches before, the box clicked, the switches after (unnamed ones untouched).
const ClickCase kClicks[] = {
    {"ScacBarCodesTickedTurnProBarCodesOff",
     "CFlag05",
     true,
     {{"CFlag05", N}, {"CFlag06", Y}},
     {{"CFlag05", Y}, {"CFlag06", N}}},
    {"ScacBarCodesTickedAlone", "CFlag05", true, {{"CFlag05", N}, {"CFlag06", N}}, {{"CFlag05", Y}, {"CFlag06", N}}},
    {"ProBarCodesTickedTurnScacBarCodesOff",
     "CFlag06",
     true,
     {{"CFlag05", Y}, {"CFlag06", N}},
     {{"CFlag05", N}, {"CFlag06", Y}}},
    {"ProBarCodesUnticked", "CFlag06", false, {{"CFlag05", N}, {"CFlag06", Y}}, {{"CFlag05", N}, {"CFlag06", N}}},
    {"NmfcTickedTurnsLotsOff",
     "CShowNMFC",
     true,
     {{"CShowNMFC", N}, {"CFlag09", Y}},
     {{"CShowNMFC", Y}, {"CFlag09", N}}},
    {"LotsTickedTurnNmfcOff", "CFlag09", true, {{"CShowNMFC", Y}, {"CFlag09", N}}, {{"CShowNMFC", N}, {"CFlag09", Y}}},
    {"LotsUntickedLeaveNmfc", "CFlag09", false, {{"CShowNMFC", N}, {"CFlag09", Y}}, {{"CShowNMFC", N}, {"CFlag09", N}}},
    {"ProBarCodeOnLabelsTickedBringsProNumber",
     "qflag9",
     true,
     {{"qflag6", N}, {"qflag9", N}, {"qflag3", Y}},
     {{"qflag6", Y}, {"qflag9", Y}, {"qflag3", N}}},
    {"ProBarCodeOnLabelsTickedProAlreadyOn",
     "qflag9",
     true,
     {{"qflag6", Y}, {"qflag9", N}, {"qflag3", Y}},
     {{"qflag6", Y}, {"qflag9", Y}, {"qflag3", Y}}},
    {"ProOnLabelsUntickedTakesBarCode",
     "qflag6",
     false,
     {{"qflag6", Y}, {"qflag9", Y}},
     {{"qflag6", N}, {"qflag9", N}}},
    {"ProOnLabelsUntickedWithoutBarCode",
     "qflag6",
     false,
     {{"qflag6", Y}, {"qflag9", N}},
     {{"qflag6", N}, {"qflag9", N}}},
    {"ProOnLabelsTickedClearsOurOrder", "qflag6", true, {{"qflag6", N}, {"qflag3", Y}}, {{"qflag6", Y}, {"qflag3", N}}},
    {"OurOrderTickedWhileProOnStays", "qflag3", true, {{"qflag6", Y}, {"qflag3", N}}, {{"qflag6", Y}, {"qflag3", Y}}},
    {"UnitsUntickedTakeSecondUnit",
     "CShowUM",
     false,
     {{"CShowUM", Y}, {"qflag13", Y}},
     {{"CShowUM", N}, {"qflag13", N}}},
    {"UnitsTickedLeaveSecondUnit", "CShowUM", true, {{"CShowUM", N}, {"qflag13", N}}, {{"CShowUM", Y}, {"qflag13", N}}},
    {"ProductIdsRefusedWithPrePrintedForms",
     "qflag34",
     true,
     {{"qprtondot", Y}, {"qflag34", false}},
     {{"qprtondot", Y}, {"qflag34", false}},
     true},
    {"ProductIdsWithBlankPaper",
     "qflag34",
     true,
     {{"qprtondot", N}, {"qflag34", false}},
     {{"qprtondot", N}, {"qflag34", true}}},
    {"DetailChargesTickedStoresN", "CShowFlag4", true, {{"CShowFlag4", Y}}, {{"CShowFlag4", N}}},
    {"DetailChargesUntickedStoresY", "CShowFlag4", false, {{"CShowFlag4", N}}, {{"CShowFlag4", Y}}},
    {"LogicalSystemBoxStoresTrue", "qflag26", true, {{"qflag26", false}}, {{"qflag26", true}}},
};

// A field belongs to the shipper record when the CTRL layout has it. Every other field is routed
// to the system record, both when the test writes it and when it reads it back.
bool isShipperField(const char* field) {
    return common::tableLayout("CTRL").fieldIndex(field) >= 0;
}

// Over the records of a data folder: the rules write through the datasets, the caller posts,
// and a second cursor reads what the files hold.
class SwitchRulesOnRecords : public ::testing::TestWithParam<ClickCase> {
protected:
    // Each test gets a fresh folder with one posted CTRL record for shipper 1 and one posted blank
    // sys record. The test then edits those single records.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        common::TableCreators().CreateAllTables(dir.path(), false);
        db = std::make_unique<tables::Database>(dir.path());
        ctrl = std::make_unique<tables::Dataset>(*db, "CTRL");
        sys = std::make_unique<tables::Dataset>(*db, "sys");
        ctrl->open();
        sys->open();
        ctrl->append();
        ctrl->setValue("Cshpno", "1");
        ctrl->post();
        sys->append();
        sys->post();
    }
    // Opens a second cursor on the field's table and reads its first record, which is the only
    // one. The value checked is therefore the posted one, not what the test's own datasets hold.
    QVariant stored(const char* field) {
        tables::Dataset reader(*db, isShipperField(field) ? "CTRL" : "sys");
        reader.open();
        reader.first();
        return reader.value(field);
    }
    // Members are destroyed in reverse order of declaration: the datasets first, then the
    // database, then the folder.
    QTemporaryDir dir;
    std::unique_ptr<tables::Database> db;
    std::unique_ptr<tables::Dataset> ctrl, sys;
};

TEST_P(SwitchRulesOnRecords, ClickGivesTheValuesAfter) {
    const ClickCase& c = GetParam();
    ctrl->edit();
    sys->edit();
    // The starting switches are written and posted before the click, so the rule starts from
    // stored values.
    for (const auto& [field, value] : c.before) (isShipperField(field) ? *ctrl : *sys).setValue(field, value);
    ctrl->post();
    sys->post();

    // The rules read and write the records through these wrappers around the test's datasets.
    sw::DatasetValues shipper(*ctrl), system(*sys);
    const sw::Outcome out = sw::boxClicked(QString::fromLatin1(c.field), c.ticked, shipper, system);
    // Only a record the rule reports as written is posted. The Browse checks that follow expect
    // every changed record to have been reported, since an unreported change would be left
    // unposted.
    if (out.shipperWritten) ctrl->post();
    if (out.systemWritten) sys->post();
    EXPECT_EQ(ctrl->state(), tables::Dataset::State::Browse) << "a written record is reported";
    EXPECT_EQ(sys->state(), tables::Dataset::State::Browse) << "a written record is reported";

    // Only the fields named in the case are checked; the other switches in the records are not
    // read back.
    for (const auto& [field, value] : c.after) EXPECT_EQ(stored(field), value) << field;
    // A refusal must come with this exact message, and no other click may return an error.
    if (c.refused)
        EXPECT_EQ(out.error,
                  "Sorry, you cannot print the Items on the Pre-Printed Bill forms, as the forms will "
                  "not line up.");
    else
        EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
}

// Each kClicks row runs as its own test over real records, named by its name field.
INSTANTIATE_TEST_SUITE_P(Interlocks, SwitchRulesOnRecords, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// The same table over values a form keeps in its own widgets: nothing but the named fields
// and the clicked one is written.
class SwitchRulesOnFormValues : public ::testing::TestWithParam<ClickCase> {};

// Runs the same rows over in-memory maps that start with only the case's "before" values.
TEST_P(SwitchRulesOnFormValues, ClickGivesTheValuesAfter) {
    const ClickCase& c = GetParam();
    sw::ValueMap shipper, system;
    for (const auto& [field, value] : c.before) (isShipperField(field) ? shipper : system).setValue(field, value);
    const sw::Outcome out = sw::boxClicked(QString::fromLatin1(c.field), c.ticked, shipper, system);
    for (const auto& [field, value] : c.after)
        EXPECT_EQ((isShipperField(field) ? shipper : system).value(field), value) << field;
    // Here only the presence of an error is compared, not its text.
    EXPECT_EQ(out.error.isEmpty(), !c.refused);
    // None of these switches is named by any case, so none may appear in either map. This shows
    // that a rule adds only the fields it touches.
    for (const char* untouched : {"CFlag01", "qflag1", "qflag4"}) {
        EXPECT_FALSE(shipper.contains(untouched));
        EXPECT_FALSE(system.contains(untouched));
    }
}

// Each kClicks row runs again over form values, under the same names.
INSTANTIATE_TEST_SUITE_P(Interlocks, SwitchRulesOnFormValues, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// CShowFlag4 is stored inverted. N means detail charges are shown, so NMFC and lots are not
// offered, and the close rule clears both to N and reports a write. With Y, both are offered, and
// nothing is written or changed.
TEST(SwitchRules, DetailChargesShownClearNmfcAndLotsOnClose) {
    struct Row {
        QVariant detailHidden;
        bool offered;
        bool written;
        QVariant nmfcAfter, lotsAfter;
    };
    for (const Row& r : {Row{N, false, true, N, N}, Row{Y, true, false, Y, Y}}) {
        sw::ValueMap shipper{{"CShowFlag4", r.detailHidden}, {"CShowNMFC", Y}, {"CFlag09", Y}};
        EXPECT_EQ(sw::nmfcAndLotOffered(shipper), r.offered);
        EXPECT_EQ(sw::applyDetailChargesCloseRule(shipper), r.written);
        EXPECT_EQ(shipper.value("CShowNMFC"), r.nmfcAfter);
        EXPECT_EQ(shipper.value("CFlag09"), r.lotsAfter);
    }
}

// Our-order is cleared, with a write reported, only when the pro switch and our-order are both Y.
// In every row the pro switch keeps its value.
TEST(SwitchRules, ProNumberRuleClearsOurOrderOnlyWhenBothAreOn) {
    struct Row {
        QVariant pro, ourOrder;
        bool written;
        QVariant ourOrderAfter;
    };
    for (const Row& r : {Row{Y, Y, true, N}, Row{Y, N, false, N}, Row{N, Y, false, Y}}) {
        sw::ValueMap system{{"qflag6", r.pro}, {"qflag3", r.ourOrder}};
        EXPECT_EQ(sw::applyProOnLabelsRule(system), r.written);
        EXPECT_EQ(system.value("qflag3"), r.ourOrderAfter);
        EXPECT_EQ(system.value("qflag6"), r.pro);
    }
}

// A Y/N box stores Y when ticked, a logical box true, an inverted box N, and a no/yes list Y. Each
// stored value must also read back as the same tick.
TEST(SwitchKinds, EachKindStoresAndReadsItsValues) {
    struct Row {
        sw::Kind kind;
        QVariant ticked, unticked;
    };
    for (const Row& r : {Row{sw::Kind::YesNoBox, Y, N}, Row{sw::Kind::LogicalBox, true, false},
                         Row{sw::Kind::InvertedBox, N, Y}, Row{sw::Kind::NoYesList, Y, N}}) {
        EXPECT_EQ(sw::storedValue(r.kind, true), r.ticked);
        EXPECT_EQ(sw::storedValue(r.kind, false), r.unticked);
        EXPECT_TRUE(sw::isTicked(r.kind, r.ticked));
        EXPECT_FALSE(sw::isTicked(r.kind, r.unticked));
    }
    // A blank string reads as unticked for both the Y/N box and the inverted box, even though the
    // inverted box stores N for ticked.
    EXPECT_FALSE(sw::isTicked(sw::Kind::YesNoBox, QString()));
    EXPECT_FALSE(sw::isTicked(sw::Kind::InvertedBox, QString())) << "a blank is neither";
}

TEST(SwitchKinds, NamedFieldsHaveTheirKinds) {
    struct Row {
        const char* field;
        sw::Kind kind;
        sw::Record record;
    };
    // The lower-case cshowflag4 row expects the lookup to ignore case.
    for (const Row& r : {Row{"CShowFlag4", sw::Kind::InvertedBox, sw::Record::Shipper},
                         Row{"cshowflag4", sw::Kind::InvertedBox, sw::Record::Shipper},
                         Row{"CFlag03", sw::Kind::YesNoBox, sw::Record::Shipper},
                         Row{"CShowBOLNo", sw::Kind::CodedList, sw::Record::Shipper},
                         Row{"qflag6", sw::Kind::YesNoBox, sw::Record::System},
                         Row{"qflag38", sw::Kind::LogicalBox, sw::Record::System},
                         Row{"qflag34", sw::Kind::LogicalBox, sw::Record::System},
                         Row{"qprtondot", sw::Kind::NoYesList, sw::Record::System},
                         Row{"qflag7", sw::Kind::NoYesList, sw::Record::System},
                         Row{"mbolmsg", sw::Kind::LogicalBox, sw::Record::Mandatory},
                         Row{"yusedb11", sw::Kind::LogicalBox, sw::Record::Captions}}) {
        const sw::Switch* s = sw::findSwitch(QString::fromLatin1(r.field));
        ASSERT_NE(s, nullptr) << r.field;
        EXPECT_EQ(s->kind, r.kind) << r.field;
        EXPECT_EQ(s->record, r.record) << r.field;
    }
    // A field that is in no switch table is not found.
    EXPECT_EQ(sw::findSwitch(u"CoName"), nullptr);
    // storedValue() by field name uses the switch's kind: the logical qflag45 stores true, and the
    // inverted CShowFlag4 stores N when ticked.
    EXPECT_EQ(sw::storedValue(u"qflag45", true), QVariant(true));
    EXPECT_EQ(sw::storedValue(u"CShowFlag4", true), N);
}

// Every switch names a field of its record's table, once, with the type its kind stores.
TEST(SwitchKinds, EverySwitchMatchesItsTable) {
    // Names are kept lower-cased, so two switches that differ only in case count as one field
    // named twice.
    QSet<QString> seen;
    for (const sw::Switch& s : sw::allSwitches()) {
        // Each record maps to its table, and every record other than the three named ones maps to
        // "man".
        const char* table = s.record == sw::Record::Shipper    ? "CTRL"
                            : s.record == sw::Record::System   ? "sys"
                            : s.record == sw::Record::Captions ? "lbls"
                                                               : "man";
        const tables::TableLayout& layout = common::tableLayout(table);
        const int i = layout.fieldIndex(QString(s.field));
        ASSERT_GE(i, 0) << QString(s.field).toStdString() << " in " << table;
        // Only a logical box expects a Logical field; every other kind expects a Char field.
        const tables::FieldType want =
            s.kind == sw::Kind::LogicalBox ? tables::FieldType::Logical : tables::FieldType::Char;
        EXPECT_EQ(layout.fields[i].type, want) << QString(s.field).toStdString();
        EXPECT_FALSE(seen.contains(QString(s.field).toLower())) << QString(s.field).toStdString();
        seen.insert(QString(s.field).toLower());
    }
    // The no/yes list has two entries: the first is shown as "No", and the second stores "Y".
    EXPECT_EQ(sw::noYesEntries().size(), 2);
    EXPECT_EQ(QString(sw::noYesEntries()[0].shown), "No");
    EXPECT_EQ(QString(sw::noYesEntries()[1].stored), "Y");
}

}  // namespace
