// The data module's own events: the defaults of new records, the status display of the current
// bill, and the two switch rules.
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "platform/tables/table.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps the last state the data module pushed for the current bill. `calls` counts the enable and
// disable calls, so a test can tell whether the window was touched at all.
struct FakeStatusView : ladex::BillStatusView {
    void bolstatusok() override {
        entryEnabled = true;
        ++calls;
    }
    void bolstatusdisable() override {
        entryEnabled = false;
        ++calls;
    }
    void setBatchEnabled(bool e) override { batchEnabled = e; }
    void setCodMarkVisible(bool v) override { cod = v; }
    void setPrintedStatus(const QString& t, bool v) override {
        // The text is replaced only when the label is shown, so a hidden label keeps the last text
        // it displayed.
        if (v) text = t;
        shown = v;
    }
    void setPlacardChecksShown(bool s) override { placards = s; }
    // The defaults match a window before any update, so a test sees a change only when the data
    // module makes one.
    bool entryEnabled = true, batchEnabled = true, cod = false, shown = false, placards = false;
    QString text;
    int calls = 0;
};

// Records the two settings that the options-screen rule pushes when the system switches change.
struct FakeOptionsView : ladex::OptionsRuleView {
    void setProdIdSearchEnabled(bool e) override { prodIdEnabled = e; }
    void setUserLevelResetVisible(bool v) override { resetVisible = v; }
    bool prodIdEnabled = true, resetVisible = false;
};

class DataModuleEvents : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::seedFolder(dm, dir.path());
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbCarrier, &dm.dbman}) ds->open();
        // `newBill` copies the shipper number from the record this lookup makes current.
        dm.dbctrl.findKey({"D"});
        dm.setStatusView(&view);
        dm.setOptionsView(&options);
        // Level "A" lets the status updates reach the view; the view-only test shows that level
        // "V" blocks them.
        state.UserLevel = "A";
    }

    // The switch is posted through the data module's own dataset, so the rules that run on posting
    // the system record take effect.
    void setSys(const char* field, const QVariant& v) {
        dm.dbsys.edit();
        dm.dbsys.setValue(field, v);
        dm.dbsys.post();
    }

    // A new bill of the current shipper with the given status.
    void newBill(int no, const QString& status, const QString& codName = {}, const QString& placard = {}) {
        // The bill becomes the current record, and the data module then pushes the status, COD
        // mark and placard settings to the view.
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", no},
                                              {"HShipperNo", dm.dbctrl.asString("Cshpno")},
                                              {"HDate", QDate(2026, 12, 1)},
                                              {"HFlag01", status},
                                              {"HCODName", codName},
                                              {"HPlacardsReg1", placard}});
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    FakeStatusView view;
    FakeOptionsView options;
};

TEST_F(DataModuleEvents, NewBillTakesTheShippersDefaults) {
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CDftPrepaid", "COLLECT");
    dm.dbctrl.setValue("CShowDOTReg", "N");
    dm.dbctrl.setValue("CDOTHazmatRegNo", "REG-1");
    dm.dbctrl.setValue("Cdclvalue", 2.5);
    dm.dbctrl.setValue("CShowSec7Sig", "Y");
    dm.dbctrl.setValue("CdftSec7SigName", "J SMITH");
    dm.dbctrl.post();
    // Appending fills the new bill with defaults taken from the current shipper record, which was
    // just posted.
    dm.dbbolh.append();
    EXPECT_EQ(dm.dbbolh.asString("Hprepaid"), "COLLECT");
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsSupplied"), "N");
    EXPECT_EQ(dm.dbbolh.asString("HHazmatRegNo"), "") << "the registration shows only when the shipper displays it";
    EXPECT_DOUBLE_EQ(dm.dbbolh.asDouble("HDeclaredValue"), 2.5);
    EXPECT_EQ(dm.dbbolh.asString("HDeclaredValuePer"), "LBS");
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "A");
    EXPECT_EQ(dm.dbbolh.asString("HCODPP"), "N");
    EXPECT_EQ(dm.dbbolh.asString("HCODCollect"), "N");
    EXPECT_EQ(dm.dbbolh.asString("HAgentPer"), "J SMITH");
    // The new bill is cancelled, so the next append starts fresh and the table stays empty.
    dm.dbbolh.cancel();
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowDOTReg", "Y");
    dm.dbctrl.post();
    dm.dbbolh.append();
    EXPECT_EQ(dm.dbbolh.asString("HHazmatRegNo"), "REG-1");
    dm.dbbolh.cancel();
}

TEST_F(DataModuleEvents, StatusDisplayFollowsTheBillStatus) {
    struct Case {
        const char* status;
        bool printedLockOff;
        bool importing;
        QString text;  // empty: no status label
        bool entryEnabled;
    } cases[] = {{"P", false, false, "Printed", false}, {"P", true, false, "Printed", true},
                 {"B", false, false, "Batched", false}, {"B", false, true, "", true},
                 {"A", false, false, "", true},         {"N", false, false, "", true}};
    // Each case appends a bill with its own number, starting at 1001.
    int no = 1000;
    for (const Case& c : cases) {
        // Turning this switch on keeps a printed bill open for entry. In the cases, "P" disables
        // entry with the switch off and enables it with the switch on.
        setSys("qflag26", c.printedLockOff);
        // During an import a batched bill shows no label and stays open for entry.
        state.ImportInProgress = c.importing;
        newBill(++no, c.status);
        const std::string what =
            std::string(c.status) + (c.printedLockOff ? " lock off" : "") + (c.importing ? " importing" : "");
        EXPECT_EQ(view.shown, !c.text.isEmpty()) << what;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(view.text, c.text) << what;
        }
        EXPECT_EQ(view.entryEnabled, c.entryEnabled) << what;
        // Batching stays enabled only when the bill is not printed and either not batched or being
        // imported. So "A" gives true, "P" gives false, "B" gives false, and "B" during an import
        // gives true.
        EXPECT_EQ(view.batchEnabled, QString(c.status) != "P" && (QString(c.status) != "B" || c.importing)) << what;
    }
}

TEST_F(DataModuleEvents, CodMarkAndPlacardBoxesFollowTheBill) {
    // A COD name turns on the COD mark and a placard entry turns on the placard boxes. The second
    // bill has neither, so both go back off.
    newBill(1, "A", "REMIT CO", "Flammable 3");
    EXPECT_TRUE(view.cod);
    EXPECT_TRUE(view.placards);
    newBill(2, "A");
    EXPECT_FALSE(view.cod);
    EXPECT_FALSE(view.placards);
}

TEST_F(DataModuleEvents, AViewOnlyUserSeesNoChangeOnTheWindow) {
    newBill(1, "A");
    state.UserLevel = "V";
    // The count is taken after the first bill's update, so any change made while the level is "V"
    // would show up as a difference.
    const int before = view.calls;
    newBill(2, "P");
    dm.dbbolh.first();
    EXPECT_EQ(view.calls, before);
    EXPECT_FALSE(view.shown);
}

TEST_F(DataModuleEvents, NewShipperIsProposedTheNextNumberWithItsDefaults) {
    for (int i = 0; i < 3; ++i) {
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", QString("S%1").arg(i)}});
    }
    // The three added shippers plus the one seeded shipper make four records. The proposed number
    // is "5", one more than that count in this case.
    ASSERT_EQ(dm.dbctrl.recordCount(), 4);
    dm.dbctrl.append();
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "5");
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1000);
    EXPECT_EQ(dm.dbctrl.asInt("CNoCopies"), 3);
    EXPECT_EQ(dm.dbctrl.asString("Copy1Name"), "Original - Not Negotiable");
    EXPECT_EQ(dm.dbctrl.asString("Copy6Name"), "Copy 3");
    EXPECT_EQ(dm.dbctrl.asString("CShowBOLNo"), "1");
    EXPECT_EQ(dm.dbctrl.asString("cShowLblPieces"), "Y");
    EXPECT_EQ(dm.dbctrl.asString("CFlag10"), "N");
    dm.dbctrl.cancel();
}

TEST_F(DataModuleEvents, NewCarrierAndReportRowDefaults) {
    dm.dbCarrier.append();
    EXPECT_EQ(dm.dbCarrier.value("AUsePro"), QVariant(false));
    EXPECT_EQ(dm.dbCarrier.value("ATrackStripDash"), QVariant(true));
    EXPECT_EQ(dm.dbCarrier.asInt("ATrackProPosition"), 1);
    // The defaults leave this field unwritten, so it stays null rather than false.
    EXPECT_FALSE(dm.dbCarrier.value("AUseMod10").isValid()) << "not written by the defaults";
    dm.dbCarrier.cancel();
    // The report table is created in the folder before `dbrpts` opens it.
    tables::createTable(dir.path(), common::tableLayout("RPTS"));
    dm.dbrpts.open();
    dm.dbrpts.append();
    EXPECT_EQ(dm.dbrpts.value("rptopt05"), QVariant(false));
    EXPECT_EQ(dm.dbrpts.value("rptopt06"), QVariant(true));
    dm.dbrpts.cancel();
}

TEST_F(DataModuleEvents, ProNumberOnLabelsClearsOurOrderNumberAtOnce) {
    setSys("qflag3", "Y");
    dm.dbsys.edit();
    // Setting this switch makes the data module post the system record at once and clear `qflag3`,
    // without waiting for a separate post.
    dm.dbsys.setValue("qflag6", "Y");
    EXPECT_EQ(dm.dbsys.state(), tables::Dataset::State::Browse) << "posted at once";
    EXPECT_EQ(dm.dbsys.asString("qflag3"), "N");
    // A separate dataset over the same connection confirms the cleared value reached the table and
    // is not just in the edit buffer.
    tables::Dataset fresh(dm.AdsConnection1, "sys");
    fresh.open();
    EXPECT_EQ(fresh.asString("qflag3"), "N");
}

TEST_F(DataModuleEvents, OptionsScreenRuleFollowsTheSwitches) {
    // Switching `qflag34` on disables the product-ID search and switching `qflag37` on shows the
    // user-level reset. Switching both off reverses this.
    setSys("qflag34", true);
    setSys("qflag37", true);
    EXPECT_FALSE(options.prodIdEnabled);
    EXPECT_TRUE(options.resetVisible);
    setSys("qflag34", false);
    setSys("qflag37", false);
    EXPECT_TRUE(options.prodIdEnabled);
    EXPECT_FALSE(options.resetVisible);
}

}  // namespace
