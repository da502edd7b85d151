// The bill-to block copied from the third party file and the placards picked for a bill, over a
// seeded data folder: by name, by ID, a typed ID on file and not; a placard chosen, cleared, one
// placard in two rows, two placards of one name, a text that is no placard.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/placardselection.h"
#include "ladex/billentry/thirdpartyfill.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ladex::PlacardSelection;
using ladex::ThirdPartyFill;
using tables::Dataset;
using Values = QList<QPair<QString, QVariant>>;

class BillToPlacardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        dm.dbThirdParty.open();
        dm.dbplac.open();
        // Start from a known placard file.
        while (dm.dbplac.first()) dm.dbplac.deleteRecord();
        add(dm.dbThirdParty, {{"j3id", "P1"},
                              {"j3name", "PAYER ONE"},
                              {"j3add1", "1 PAY RD"},
                              {"j3add2", "FLOOR 2"},
                              {"j3add3", "TULSA OK"}});
        add(dm.dbThirdParty,
            {{"j3id", "P2"}, {"j3name", "Payer Two"}, {"j3add1", "2 PAY RD"}, {"j3add2", ""}, {"j3add3", "WACO TX"}});
        add(dm.dbplac, {{"pPlacard", "FLAMMABLE"}, {"pPlacardUM", "UN1203"}});
        add(dm.dbplac, {{"pPlacard", "FLAMMABLE"}, {"pPlacardUM", "UN1993"}});
        add(dm.dbplac, {{"pPlacard", "CORROSIVE"}, {"pPlacardUM", "UN1760"}});
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", 7001}, {"HShipperNo", "1"}});
    }
    void add(Dataset& ds, const Values& values) {
        ds.append();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }
    void setBill(const Values& values) {
        dm.dbbolh.edit();
        for (const auto& v : values) dm.dbbolh.setValue(v.first, v.second);
        dm.dbbolh.post();
    }
    QString bill(const QString& field) const { return dm.dbbolh.asString(field); }
    QStringList block() const {
        return {bill("H3rdID"), bill("H3rdPartyName"), bill("H3rdPartyAdd1"), bill("H3rdPartyAdd2"),
                bill("H3rdPartyAdd3")};
    }
    qint64 placardBookmark(const QString& name, const QString& un) {
        EXPECT_TRUE(dm.dbplac.locate({"pPlacard", "pPlacardUM"}, {name, un}));
        return dm.dbplac.bookmark();
    }
    void choose(int row, const QString& name, const QString& un) {
        const qint64 mark = placardBookmark(name, un);
        dm.dbplac.first();  // the window's list may have moved the table since
        placards.placardChanged(row, name, mark);
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    ThirdPartyFill thirdParty{dm, messages};
    PlacardSelection placards{dm, messages};
};

TEST_F(BillToPlacardsTest, APartyChosenByNameOrIdOrTypedByIdFillsTheBlock) {
    const QStringList one{"P1", "PAYER ONE", "1 PAY RD", "FLOOR 2", "TULSA OK"};
    const QStringList two{"P2", "Payer Two", "2 PAY RD", "", "WACO TX"};
    const QStringList typed{"ZZ", "MY OWN PAYER", "MY ROAD", "", ""};
    const struct {
        const char* how;
        const char* key;
        bool filled;
        QStringList after;
    } cases[] = {
        {"name", "PAYER ONE", true, one}, {"name", "Payer Two", true, two}, {"name", "PAYER TWO", false, typed},
        {"id", "P2", true, two},          {"id", "P1", true, one},          {"typed", "P1", true, one},
        {"typed", "P2", true, two},       {"typed", "P3", false, typed},    {"typed", "", false, typed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.key);
        // What the user typed freely before: a party that need not be on file.
        setBill({{"H3rdID", "ZZ"},
                 {"H3rdPartyName", "MY OWN PAYER"},
                 {"H3rdPartyAdd1", "MY ROAD"},
                 {"H3rdPartyAdd2", ""},
                 {"H3rdPartyAdd3", ""}});
        const QString key = QString::fromLatin1(c.key);
        bool filled = false;
        if (QLatin1String(c.how) == "typed") {
            filled = thirdParty.idTyped(key);
        } else {
            // The list closes on its record: the table stands on the one whose key is shown, if any.
            const bool byName = QLatin1String(c.how) == "name";
            if (!dm.dbThirdParty.locate({byName ? "j3name" : "j3id"}, {key})) dm.dbThirdParty.first();
            filled = byName ? thirdParty.chosenByName(key) : thirdParty.chosenById(key);
        }
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(block(), c.after);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BillToPlacardsTest, ATypedIdIsFoundWhateverOrderTheListStandsIn) {
    dm.dbThirdParty.setIndexName("");
    dm.dbThirdParty.last();
    EXPECT_TRUE(thirdParty.idTyped("P1"));
    EXPECT_EQ(bill("H3rdPartyName"), "PAYER ONE");
    EXPECT_EQ(dm.dbThirdParty.indexName(), "");
}

TEST_F(BillToPlacardsTest, EachRowTakesTheUnCodeOfTheRecordChosenForIt) {
    choose(1, "FLAMMABLE", "UN1993");  // the second record of that name
    choose(2, "FLAMMABLE", "UN1203");  // the same name again, another record
    choose(3, "FLAMMABLE", "UN1993");  // one placard in two rows
    EXPECT_EQ(bill("HPlacardsReg1"), "FLAMMABLE");
    EXPECT_EQ(bill("HPlacardsReg1UM"), "UN1993");
    EXPECT_EQ(bill("HPlacardsReg2UM"), "UN1203");
    EXPECT_EQ(bill("HPlacardsReg3"), "FLAMMABLE");
    EXPECT_EQ(bill("HPlacardsReg3UM"), "UN1993");

    // A later change of the row overwrites a UN code typed by hand.
    setBill({{"HPlacardsReg2UM", "HAND"}});
    choose(2, "CORROSIVE", "UN1760");
    EXPECT_EQ(bill("HPlacardsReg2UM"), "UN1760");
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
}

TEST_F(BillToPlacardsTest, ATextThatIsNoPlacardLeavesTheUnCodeEmptyWhereverTheTableStands) {
    choose(1, "CORROSIVE", "UN1760");
    ASSERT_TRUE(dm.dbplac.locate({"pPlacard"}, {"CORROSIVE"}));
    placards.placardChanged(1, "EXPLOSIVE");
    EXPECT_EQ(bill("HPlacardsReg1"), "EXPLOSIVE");
    EXPECT_EQ(bill("HPlacardsReg1UM"), "");
    // A bookmark of another placard than the text names is no choice of it either.
    placards.placardChanged(2, "EXPLOSIVE", placardBookmark("CORROSIVE", "UN1760"));
    EXPECT_EQ(bill("HPlacardsReg2UM"), "");
}

TEST_F(BillToPlacardsTest, ClearingARowEmptiesItAloneAndPosts) {
    choose(1, "FLAMMABLE", "UN1203");
    choose(2, "CORROSIVE", "UN1760");
    choose(3, "FLAMMABLE", "UN1993");
    placards.clearRow(1);
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    dm.dbbolh.refresh();
    EXPECT_EQ(bill("HPlacardsReg1"), "");
    EXPECT_EQ(bill("HPlacardsReg1UM"), "");
    EXPECT_EQ(bill("HPlacardsReg2"), "CORROSIVE");
    EXPECT_EQ(bill("HPlacardsReg2UM"), "UN1760");
    EXPECT_EQ(bill("HPlacardsReg3UM"), "UN1993");
    placards.clearRow(1);  // nothing left to clear: nothing written
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
