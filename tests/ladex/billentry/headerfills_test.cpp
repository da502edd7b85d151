// The look-up fills of the bill header over a seeded data folder: the consignee by each path and
// its default terms against the bill-to block, the default carrier's SCAC and carrier number,
// the carrier list by the shipper's switches, the add-new consignee question, the deliver-to
// list with and without its link, the terms box, the C.O.D. flags and the special instructions.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/headerfills.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ladex::HeaderFills;
using Path = HeaderFills::ConsigneePath;
using tables::Dataset;
using Values = QList<QPair<QString, QVariant>>;

const char* pathName(Path p) {
    switch (p) {
        case Path::TypedId:
            return "typed ID";
        case Path::IdInNameBox:
            return "ID in the name box";
        case Path::IdList:
            return "ID list";
        case Path::NameList:
            return "name list";
    }
    return "?";
}

class HeaderFillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        setCtrl({{"CFlag04", "N"}, {"CShowSCAC", "Y"}, {"CShowCarrierNo", "Y"}, {"CShowBOLNo", "1"}});
        dm.dbConsigned.setIndexName("BCONSIGNED");
        add(dm.dbCarrier, {{"ACarrier", "ACME FREIGHT"},
                           {"AAddress1", "9 DEPOT WAY"},
                           {"AAddress2", "SUITE 2"},
                           {"AAddress3", "RENO NV"},
                           {"APhone", "555-0101"},
                           {"AFax", "555-0102"},
                           {"ASCAC", "ACMF"},
                           {"ACarrierNo", "C-77"}});
        add(dm.dbCarrier,
            {{"ACarrier", "BLUE LINE"}, {"AAddress1", "1 BLUE ST"}, {"ASCAC", "BLUL"}, {"ACarrierNo", "B-1"}});
        // A bill of shipper 1, current.
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", 5001}, {"HShipperNo", "1"}});
    }

    void add(Dataset& ds, const Values& values) {
        ds.append();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }
    void set(Dataset& ds, const Values& values) {
        ds.edit();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }
    void setCtrl(const Values& values) { set(dm.dbctrl, values); }
    void setBill(const Values& values) { set(dm.dbbolh, values); }
    QString bill(const char* field) const { return dm.dbbolh.asString(QString::fromLatin1(field)); }

    void addConsignee(const QString& id, const QString& name, const QString& terms, const QString& carrier = {}) {
        add(dm.dbConsigned, {{"BConsID", id},
                             {"BConsigned", name},
                             {"BConsAdd1", name + " ST"},
                             {"BConsAdd2", "UNIT 4"},
                             {"BConsAdd3", "OMAHA NE"},
                             {"BConsContact", "PAT"},
                             {"BConsPhone", "555-0199"},
                             {"BSpecInst", "DOCK 3"},
                             {"BRoute", ""},
                             {"BDftCarrier", carrier},
                             {"BDftPrepaid", terms}});
    }

    // Loads a consignee by one path, as the window's handler does once the box's text reached
    // the bill.
    bool load(Path path, const QString& id, const QString& name) {
        switch (path) {
            case Path::TypedId:
                setBill({{"HConsID", id}});
                return fills.consigneeKeyed(path, id);
            case Path::IdInNameBox:
                setBill({{"HConsignedto", id}});
                return fills.consigneeKeyed(path, id);
            case Path::IdList:
                EXPECT_TRUE(dm.dbConsigned.locate({"BConsID"}, {id}));
                setBill({{"HConsID", id}});
                return fills.consigneeChosen(path, id);
            case Path::NameList:
                EXPECT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {name}));
                setBill({{"HConsignedto", name}});
                return fills.consigneeChosen(path, name);
        }
        return false;
    }

    void setThirdParty() {
        setBill({{"H3rdID", "T1"},
                 {"H3rdPartyName", "PAYER INC"},
                 {"H3rdPartyAdd1", "1 PAY RD"},
                 {"H3rdPartyAdd2", "FLOOR 2"},
                 {"H3rdPartyAdd3", "TULSA OK"}});
    }
    bool thirdPartyEmpty() const {
        for (const char* f : {"H3rdID", "H3rdPartyName", "H3rdPartyAdd1", "H3rdPartyAdd2", "H3rdPartyAdd3"})
            if (!bill(f).isEmpty()) return false;
        return true;
    }
    bool thirdPartyKept() const {
        return bill("H3rdID") == "T1" && bill("H3rdPartyName") == "PAYER INC" && bill("H3rdPartyAdd3") == "TULSA OK";
    }
    qint64 consigneeCount() { return dm.dbConsigned.recordCount(); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    HeaderFills fills{dm, messages};
};

// ---------------------------------------------------------------- consignee paths x terms

struct TermsCase {
    Path path;
    const char* dftTerms;
    const char* termsBefore;
    bool blockCleared;
    const char* termsAfter;
};

TEST_F(HeaderFillsTest, EachConsigneePathFillsTheBillAndDecidesTheBillToBlockByItsTerms) {
    const TermsCase cases[] = {
        // Typed paths: the resulting terms "COLLECT" or "N/A" clear the block.
        {Path::TypedId, "PREPAID", "PREPAID", false, "PREPAID"},
        {Path::TypedId, "COLLECT", "PREPAID", true, "COLLECT"},
        {Path::TypedId, "3RD PARTY", "PREPAID", false, "3RD PARTY"},
        {Path::TypedId, "", "PREPAID", false, "PREPAID"},
        {Path::TypedId, "", "N/A", true, "N/A"},
        {Path::TypedId, "", "COLLECT", true, "COLLECT"},
        {Path::IdInNameBox, "PREPAID", "PREPAID", false, "PREPAID"},
        {Path::IdInNameBox, "COLLECT", "PREPAID", true, "COLLECT"},
        {Path::IdInNameBox, "3RD PARTY", "PREPAID", false, "3RD PARTY"},
        {Path::IdInNameBox, "", "N/A", true, "N/A"},
        // List paths: default terms other than "COLLECT" clear it; no default terms, no test at all.
        {Path::IdList, "PREPAID", "COLLECT", true, "PREPAID"},
        {Path::IdList, "COLLECT", "PREPAID", false, "COLLECT"},
        {Path::IdList, "3RD PARTY", "PREPAID", true, "3RD PARTY"},
        {Path::IdList, "", "N/A", false, "N/A"},
        {Path::IdList, "", "COLLECT", false, "COLLECT"},
        {Path::NameList, "PREPAID", "PREPAID", true, "PREPAID"},
        {Path::NameList, "COLLECT", "PREPAID", false, "COLLECT"},
        {Path::NameList, "3RD PARTY", "PREPAID", true, "3RD PARTY"},
        {Path::NameList, "", "N/A", false, "N/A"},
    };
    int n = 0;
    for (const TermsCase& c : cases) {
        SCOPED_TRACE(std::string(pathName(c.path)) + " / default terms '" + c.dftTerms + "' / bill terms '" +
                     c.termsBefore + "'");
        const QString id = QStringLiteral("C%1").arg(++n);
        const QString name = QStringLiteral("CONSIGNEE %1").arg(n);
        addConsignee(id, name, c.dftTerms);
        setBill({{"Hprepaid", c.termsBefore}, {"HConsignedto", ""}, {"HConsID", ""}, {"HConsAddress1", ""}});
        setThirdParty();

        EXPECT_TRUE(load(c.path, id, name));

        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        EXPECT_EQ(bill("HConsignedto"), name);
        EXPECT_EQ(bill("HConsID"), id);
        EXPECT_EQ(bill("HConsAddress1"), name + " ST");
        EXPECT_EQ(bill("HConsAddress3"), "OMAHA NE");
        EXPECT_EQ(bill("HConsContact"), "PAT");
        EXPECT_EQ(bill("HConsPhone"), "555-0199");
        EXPECT_EQ(bill("HSpecIns"), "DOCK 3");
        EXPECT_EQ(bill("Hprepaid"), c.termsAfter);
        if (c.blockCleared)
            EXPECT_TRUE(thirdPartyEmpty());
        else
            EXPECT_TRUE(thirdPartyKept());
    }
}

TEST_F(HeaderFillsTest, AKeyThatMatchesNoConsigneeStaysAsTypedAndCopiesNothing) {
    addConsignee("ABC10", "ABC TEN", "PREPAID");
    setBill({{"HConsAddress1", "TYPED ADDR"}, {"Hprepaid", "COLLECT"}});
    setThirdParty();
    const struct {
        Path path;
        const char* text;
    } cases[] = {{Path::TypedId, "ABC1"}, {Path::IdInNameBox, "ABC"}, {Path::IdInNameBox, "abc10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pathName(c.path)) + " " + c.text);
        if (c.path == Path::TypedId)
            setBill({{"HConsID", c.text}});
        else
            setBill({{"HConsignedto", c.text}});
        EXPECT_FALSE(fills.consigneeKeyed(c.path, c.text));
        EXPECT_EQ(bill(c.path == Path::TypedId ? "HConsID" : "HConsignedto"), c.text);
        EXPECT_EQ(bill("HConsAddress1"), "TYPED ADDR");
        EXPECT_TRUE(thirdPartyKept());  // no fill ran, so no clearing either
    }
    // A list record whose key is not the box's text copies nothing either.
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsID"}, {"ABC10"}));
    EXPECT_FALSE(fills.consigneeChosen(Path::NameList, "ABC TE"));
    EXPECT_EQ(bill("HConsAddress1"), "TYPED ADDR");
    EXPECT_TRUE(messages.shown().empty());
}

// ---------------------------------------------------------------- the default carrier

TEST_F(HeaderFillsTest, TheDefaultCarrierSetsScacOnTypedPathsAlwaysAndFromAListOnlyIntoAnEmptyBox) {
    addConsignee("K1", "KAPPA CO", "", "ACME FREIGHT");
    const struct {
        Path path;
        const char* scacBefore;
        const char* scacAfter;
    } cases[] = {
        {Path::TypedId, "", "ACMF"},      {Path::TypedId, "OLDS", "ACMF"}, {Path::IdInNameBox, "OLDS", "ACMF"},
        {Path::IdList, "", "ACMF"},       {Path::IdList, "OLDS", "OLDS"},  {Path::NameList, "", "ACMF"},
        {Path::NameList, "OLDS", "OLDS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pathName(c.path)) + " SCAC before '" + c.scacBefore + "'");
        setBill({{"HSCAC", c.scacBefore}, {"HCarrierName", ""}, {"HCAdd1", ""}, {"HCarrierNo", ""}});
        ASSERT_TRUE(load(c.path, "K1", "KAPPA CO"));
        EXPECT_EQ(bill("HSCAC"), c.scacAfter);
        EXPECT_EQ(bill("HCarrierName"), "ACME FREIGHT");
        EXPECT_EQ(bill("HCAdd1"), "9 DEPOT WAY");
        EXPECT_EQ(bill("HCAdd3"), "RENO NV");
        EXPECT_EQ(bill("HCPhone"), "555-0101");
        EXPECT_EQ(bill("HCFax"), "555-0102");
    }
}

TEST_F(HeaderFillsTest, TheDefaultCarrierNumberGoesOnlyIntoAnEmptyBoxWhileItsSwitchIsOn) {
    addConsignee("K2", "KAPPA TWO", "", "ACME FREIGHT");
    const struct {
        const char* showCarrierNo;
        const char* bolNo;
        const char* before;
        const char* after;
    } cases[] = {
        {"Y", "1", "", "C-77"}, {"Y", "1", "KEEP", "KEEP"}, {"N", "1", "", ""},
        {"Y", "4", "", "C-77"}, {"Y", "4", "KEEP", "KEEP"},  // the printed-number switch plays no part here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("cShowCarrierNo ") + c.showCarrierNo + " CShowBolNo " + c.bolNo + " box '" + c.before +
                     "'");
        setCtrl({{"CShowCarrierNo", c.showCarrierNo}, {"CShowBOLNo", c.bolNo}});
        setBill({{"HCarrierNo", c.before}});
        ASSERT_TRUE(load(Path::TypedId, "K2", "KAPPA TWO"));
        EXPECT_EQ(bill("HCarrierNo"), c.after);
    }
}

TEST_F(HeaderFillsTest, ADefaultCarrierNotOnFileSetsOnlyTheNameAndNoDefaultCarrierLeavesTheCarrierAlone) {
    // "ACME" finds "ACME FREIGHT" as nearest key: a different name, so nothing is copied.
    addConsignee("G1", "GHOST CO", "", "ACME");
    addConsignee("G2", "GHOST TWO", "", "ZULU LINES");
    addConsignee("N1", "NO CARRIER", "", "");
    for (const char* id : {"G1", "G2"}) {
        SCOPED_TRACE(id);
        setBill({{"HCarrierName", "OLD"}, {"HCAdd1", "OLD ADDR"}, {"HSCAC", "OLDS"}, {"HCarrierNo", ""}});
        ASSERT_TRUE(load(Path::TypedId, id, ""));
        EXPECT_EQ(bill("HCarrierName"), QString(id) == "G1" ? "ACME" : "ZULU LINES");
        EXPECT_EQ(bill("HCAdd1"), "OLD ADDR");
        EXPECT_EQ(bill("HSCAC"), "OLDS");
        EXPECT_EQ(bill("HCarrierNo"), "");
    }
    setBill({{"HCarrierName", "OLD"}, {"HCAdd1", "OLD ADDR"}});
    ASSERT_TRUE(load(Path::NameList, "N1", "NO CARRIER"));
    EXPECT_EQ(bill("HCarrierName"), "OLD");
    EXPECT_EQ(bill("HCAdd1"), "OLD ADDR");
}

// ---------------------------------------------------------------- the carrier list

TEST_F(HeaderFillsTest, ACarrierFromTheListCopiesByTheScacAndCarrierNumberSwitches) {
    const struct {
        const char* showScac;
        const char* bolNo;
        const char* showCarrierNo;
        bool scac, address, carrierNo;
    } cases[] = {
        {"Y", "1", "Y", true, true, true},   {"N", "1", "Y", false, true, true}, {"X", "1", "Y", false, false, true},
        {"", "1", "N", false, false, false}, {"Y", "4", "Y", true, true, false}, {"N", "4", "Y", false, true, false},
        {"Y", "1", "N", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("cShowSCAC '") + c.showScac + "' CShowBolNo " + c.bolNo + " cShowCarrierNo " +
                     c.showCarrierNo);
        setCtrl({{"CShowSCAC", c.showScac}, {"CShowBOLNo", c.bolNo}, {"CShowCarrierNo", c.showCarrierNo}});
        setBill({{"HCarrierName", "ACME FREIGHT"},
                 {"HSCAC", "OLDS"},
                 {"HCAdd1", "OLD"},
                 {"HCFax", "OLD"},
                 {"HCarrierNo", "PRINTED-NO"}});
        ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"ACME FREIGHT"}));
        EXPECT_TRUE(fills.carrierChosen("ACME FREIGHT"));
        EXPECT_EQ(bill("HSCAC"), c.scac ? "ACMF" : "OLDS");
        EXPECT_EQ(bill("HCAdd1"), c.address ? "9 DEPOT WAY" : "OLD");
        EXPECT_EQ(bill("HCFax"), c.address ? "555-0102" : "OLD");
        EXPECT_EQ(bill("HCarrierNo"), c.carrierNo ? "C-77" : "PRINTED-NO");
        EXPECT_EQ(bill("HCarrierName"), "ACME FREIGHT");
    }
    // A name typed by hand that is not the list's record copies nothing.
    setCtrl({{"CShowSCAC", "Y"}, {"CShowBOLNo", "1"}, {"CShowCarrierNo", "Y"}});
    setBill({{"HCarrierName", "ACME"}, {"HSCAC", "OLDS"}, {"HCAdd1", "OLD"}});
    EXPECT_FALSE(fills.carrierChosen("ACME"));
    EXPECT_EQ(bill("HSCAC"), "OLDS");
    EXPECT_EQ(bill("HCAdd1"), "OLD");
}

// ---------------------------------------------------------------- add a new consignee

TEST_F(HeaderFillsTest, NoToTheAddQuestionLeavesTheConsigneeFileAndPutsTheIndexBackByTheSwitch) {
    addConsignee("E1", "EXISTING CO", "");
    for (const char* flag : {"N", "Y"}) {
        SCOPED_TRACE(std::string("CFlag04 ") + flag);
        setCtrl({{"CFlag04", flag}});
        setBill({{"HConsignedto", "BRAND NEW CO"}, {"HConsAddress1", "7 NEW RD"}});
        const qint64 before = consigneeCount();
        messages.answer(ui::Button::No);
        bool screen = false;
        EXPECT_EQ(fills.offerNewConsignee(false, [&] { screen = true; }), HeaderFills::NewConsignee::Declined);
        EXPECT_FALSE(screen);
        EXPECT_EQ(consigneeCount(), before);
        EXPECT_EQ(messages.shown().back().text, HeaderFills::kAddConsignee);
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Information);
        EXPECT_EQ(messages.shown().back().buttons, ui::Button::Yes | ui::Button::No);
        EXPECT_EQ(dm.dbConsigned.indexName(), QString(flag) == "Y" ? "BCONSID" : "BCONSIGNED");
        EXPECT_EQ(bill("HConsignedto"), "BRAND NEW CO");
    }
    // A name on file asks nothing; neither does an empty name box.
    const size_t asked = messages.shown().size();
    setBill({{"HConsignedto", "EXISTING CO"}});
    EXPECT_EQ(fills.offerNewConsignee(false, {}), HeaderFills::NewConsignee::OnFile);
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");
    setBill({{"HConsignedto", ""}});
    EXPECT_EQ(fills.offerNewConsignee(false, {}), HeaderFills::NewConsignee::NoName);
    EXPECT_EQ(messages.shown().size(), asked);
}

TEST_F(HeaderFillsTest, YesInsertsTheBoxesAndTheBillTakesTheRecordCompletedOnTheScreen) {
    for (bool phonePath : {false, true}) {
        SCOPED_TRACE(phonePath ? "phone exit" : "address exit");
        const QString name = phonePath ? "PHONE NEW CO" : "ADDR NEW CO";
        setCtrl({{"CFlag04", "Y"}});
        setBill({{"HConsignedto", name},
                 {"HConsAddress1", "7 NEW RD"},
                 {"HConsAddress2", ""},
                 {"HConsAddress3", "AMES IA"},
                 {"HConsID", "NEW7"},
                 {"HConsContact", "LEE"},
                 {"HConsPhone", "555-0777"},
                 {"HCarrierName", ""},
                 {"HSCAC", "OLDS"}});
        const qint64 before = consigneeCount();
        messages.answer(ui::Button::Yes);
        QVariantMap inserted;
        auto screen = [&] {
            // What the user finds on the screen, then completes.
            Dataset& c = dm.dbConsigned;
            for (const char* f : {"BConsigned", "BConsAdd1", "BConsAdd3", "BConsID", "BConsContact", "BConsPhone"})
                inserted.insert(f, c.asString(f));
            set(c, {{"BConsAdd2", "DOOR 9"},
                    {"BRoute", "I-35"},
                    {"BSpecInst", "CALL FIRST"},
                    {"BDftCarrier", "ACME FREIGHT"}});
        };
        EXPECT_EQ(fills.offerNewConsignee(phonePath, screen), HeaderFills::NewConsignee::Added);
        EXPECT_EQ(consigneeCount(), before + 1);
        EXPECT_EQ(inserted.value("BConsigned").toString(), name);
        EXPECT_EQ(inserted.value("BConsAdd1").toString(), "7 NEW RD");
        EXPECT_EQ(inserted.value("BConsAdd3").toString(), "AMES IA");
        EXPECT_EQ(inserted.value("BConsID").toString(), "NEW7");
        EXPECT_EQ(inserted.value("BConsContact").toString(), phonePath ? "LEE" : "");
        EXPECT_EQ(inserted.value("BConsPhone").toString(), phonePath ? "555-0777" : "");
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        EXPECT_EQ(bill("HConsAddress2"), "DOOR 9");
        EXPECT_EQ(bill("HRoute"), "I-35");
        EXPECT_EQ(bill("HSpecIns"), "CALL FIRST");
        EXPECT_EQ(bill("HCarrierName"), "ACME FREIGHT");
        EXPECT_EQ(bill("HSCAC"), "ACMF");
        EXPECT_EQ(bill("HCAdd1"), "9 DEPOT WAY");
        EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");
    }
}

TEST_F(HeaderFillsTest, ANewConsigneeDeletedOnTheScreenLeavesTheBillAsTyped) {
    setBill({{"HConsignedto", "SHORT LIVED"}, {"HConsAddress1", "TYPED 1"}, {"HRoute", "TYPED ROUTE"}});
    messages.answer(ui::Button::Yes);
    const qint64 before = consigneeCount();
    EXPECT_EQ(fills.offerNewConsignee(false, [&] { dm.dbConsigned.deleteRecord(); }), HeaderFills::NewConsignee::Added);
    EXPECT_EQ(consigneeCount(), before);
    EXPECT_EQ(bill("HConsAddress1"), "TYPED 1");
    EXPECT_EQ(bill("HRoute"), "TYPED ROUTE");
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSIGNED");
}

TEST_F(HeaderFillsTest, AFailedInsertIsShownAndLeavesTheBillTypedAndTheIndexBack) {
    setCtrl({{"CFlag04", "Y"}});
    setBill({{"HConsignedto", "FAILING CO"}, {"HConsAddress1", "TYPED 1"}});
    messages.answer(ui::Button::Yes);
    const qint64 before = consigneeCount();
    // The screen throws: the step ends with the error shown and the index put back.
    EXPECT_EQ(fills.offerNewConsignee(false, [] { throw std::runtime_error("screen failed"); }),
              HeaderFills::NewConsignee::Failed);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown().back().text, "screen failed");
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");
    EXPECT_EQ(dm.dbConsigned.state(), Dataset::State::Browse);
    EXPECT_EQ(consigneeCount(), before + 1);
    EXPECT_EQ(bill("HConsignedto"), "FAILING CO");
    EXPECT_EQ(bill("HConsAddress1"), "TYPED 1");
}

// ---------------------------------------------------------------- deliver-to

TEST_F(HeaderFillsTest, DeliverToOffersAddModifyOnlyForAConsigneeOnFileAndListsByTheLink) {
    addConsignee("D1", "DELTA CO", "");
    addConsignee("D2", "ECHO CO", "");
    add(dm.dbDelto, {{"mconsignedto", "DELTA CO"},
                     {"mdelname", "DELTA DOCK"},
                     {"mdeladd1", "1 DOCK"},
                     {"mdeladd2", "BAY 2"},
                     {"mdeladd3", "LINCOLN NE"},
                     {"mContact", "SAM"},
                     {"mPhone", "555-0303"}});
    add(dm.dbDelto, {{"mconsignedto", "ECHO CO"}, {"mdelname", "ECHO YARD"}, {"mdeladd1", "2 YARD"}});
    add(dm.dbDelto, {{"mconsignedto", "ECHO CO"}, {"mdelname", "ECHO STORE"}, {"mdeladd1", "3 STORE"}});
    setCtrl({{"CFlag04", "Y"}});
    dm.dbConsigned.setIndexName("BCONSID");

    EXPECT_TRUE(fills.deliverToConsigneeOnFile("ECHO CO"));
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");
    EXPECT_EQ(dm.dbDelto.recordCount(), 2);  // linked: only ECHO CO's addresses
    EXPECT_FALSE(fills.deliverToConsigneeOnFile("UNKNOWN CO"));
    EXPECT_FALSE(fills.deliverToConsigneeOnFile(""));
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSID");

    // Without the link every address shows whatever the consignee.
    dm.dbDelto.close();
    dm.dbDelto.setMasterSource(nullptr, {});
    dm.dbDelto.open();
    EXPECT_TRUE(fills.deliverToConsigneeOnFile("ECHO CO"));
    EXPECT_EQ(dm.dbDelto.recordCount(), 3);

    // Chosen from the list: six fields; left with a name equal to the current record: three.
    ASSERT_TRUE(dm.dbDelto.locate({"mdelname"}, {"DELTA DOCK"}));
    setBill({{"HDeliveryAddress", "DELTA DOCK"}, {"HDelContact", ""}, {"HDelPhone", ""}});
    EXPECT_TRUE(fills.deliverToChosen("DELTA DOCK"));
    EXPECT_EQ(bill("HDelAddress1"), "1 DOCK");
    EXPECT_EQ(bill("HDelAddress3"), "LINCOLN NE");
    EXPECT_EQ(bill("HDelContact"), "SAM");
    EXPECT_EQ(bill("HDelPhone"), "555-0303");

    setBill({{"HDelAddress1", ""}, {"HDelAddress2", ""}, {"HDelContact", "TYPED"}, {"HDelPhone", "TYPED"}});
    EXPECT_TRUE(fills.deliverToLeft("DELTA DOCK"));
    EXPECT_EQ(bill("HDelAddress1"), "1 DOCK");
    EXPECT_EQ(bill("HDelAddress2"), "BAY 2");
    EXPECT_EQ(bill("HDelContact"), "TYPED");
    EXPECT_EQ(bill("HDelPhone"), "TYPED");

    setBill({{"HDeliveryAddress", "HAND TYPED"}, {"HDelAddress1", "MINE"}});
    EXPECT_FALSE(fills.deliverToLeft("HAND TYPED"));
    EXPECT_FALSE(fills.deliverToChosen("HAND TYPED"));
    EXPECT_EQ(bill("HDelAddress1"), "MINE");
}

// ---------------------------------------------------------------- terms, C.O.D., instructions

TEST_F(HeaderFillsTest, LeavingTheTermsBoxClearsTheBlockForCollectAndNaAndAsksForTheFormOnThirdParty) {
    const struct {
        const char* terms;
        bool opensForm, cleared;
    } cases[] = {{"3RD PARTY", true, false}, {"COLLECT", false, true}, {"N/A", false, true},
                 {"PREPAID", false, false},  {"VOID", false, false},   {"collect", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terms);
        setBill({{"Hprepaid", c.terms}});
        setThirdParty();
        EXPECT_EQ(fills.termsLeft(c.terms), c.opensForm);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        if (c.cleared)
            EXPECT_TRUE(thirdPartyEmpty());
        else
            EXPECT_TRUE(thirdPartyKept());
    }
}

TEST_F(HeaderFillsTest, TheCodFlagsPostAtOnceAndAreNeverBothYes) {
    const struct {
        const char *pp, *collect;
        bool prepaidBox, ticked;
        const char *ppAfter, *collectAfter;
    } cases[] = {
        {"N", "N", true, true, "Y", "N"},  {"Y", "N", false, true, "N", "Y"},  {"N", "Y", true, true, "Y", "N"},
        {"Y", "N", true, false, "N", "N"}, {"N", "Y", false, false, "N", "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pp) + c.collect + (c.prepaidBox ? " prepaid " : " collect ") +
                     (c.ticked ? "ticked" : "cleared"));
        setBill({{"HCODPP", c.pp}, {"HCODCollect", c.collect}});
        if (c.prepaidBox)
            fills.codPrepaidClicked(c.ticked);
        else
            fills.codCollectClicked(c.ticked);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        dm.dbbolh.refresh();
        EXPECT_EQ(bill("HCODPP"), c.ppAfter);
        EXPECT_EQ(bill("HCODCollect"), c.collectAfter);
    }
}

TEST_F(HeaderFillsTest, AFullInstructionCodeBecomesItsDescriptionAndAPartialOneStays) {
    add(dm.dbSI, {{"SICode", "LIFT"}, {"SIDesc", "LIFTGATE REQUIRED AT DELIVERY"}});
    add(dm.dbSI, {{"SICode", "LIFTX"}, {"SIDesc", "EXTRA LIFT"}});
    const struct {
        const char *typed, *after;
    } cases[] = {{"LIFT", "LIFTGATE REQUIRED AT DELIVERY"},
                 {"LIF", "LIF"},
                 {"LIFTX", "EXTRA LIFT"},
                 {"PLEASE CALL", "PLEASE CALL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        setBill({{"HSpecIns", c.typed}});
        EXPECT_EQ(fills.specialInstructionLeft(c.typed), c.after);
        EXPECT_EQ(bill("HSpecIns"), c.after);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    }
    fills.specialInstructionChosen("EXTRA LIFT");
    dm.dbbolh.refresh();
    EXPECT_EQ(bill("HSpecIns"), "EXTRA LIFT");
}

}  // namespace
