// The validation of a bill over real tables: each mandatory switch of `man` with its message and
// control, the printed-number source of the shipper, hidden controls, the PRO number rule by
// carrier, and the focus rule (first message only, focus in the last failing control).
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/billvalidation.h"

#include "common/tablecreators.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ladex::BillValidation;
using tables::Dataset;

// The expected texts must match exactly, including the double space after the first sentence.
// kZero is expected only for the freight charge, and kOrder when a printed-number source needs an
// order number.
const QString kBlank = "Field cannot be blank.  Please enter a value.";
const QString kZero = "Field cannot be zeros.  Please enter a value.";
const QString kOrder = "Order Number cannot be blank.  Please enter a value.";

// Records every focus request in call order, so a test can see which controls got focus and which
// got it last. A control counts as visible unless its name is in hidden.
struct FakeView : ladex::ValidationView {
    void focusControl(const QString& name) override { focus << name; }
    bool controlVisible(const QString& name) const override { return !hidden.contains(name); }
    QStringList focus;
    QSet<QString> hidden;
};

class BillValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbman, &dm.dbCarrier}) ds->open();
        dm.dbctrl.findKey({"D"});
        // Later setMan calls edit whichever man record is current, so the switches are read from
        // and written to the first record.
        dm.dbman.first();
        // A bill whose checked fields are all empty, with a seeded carrier that draws no PROs.
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", 1001},
                                              {"HShipperNo", dm.dbctrl.asString("Cshpno")},
                                              {"HDate", QDate(2026, 3, 2)},
                                              {"HCarrierName", "ACE MOTOR FREIGHT"}});
    }

    // Each helper posts at once, so the change is stored before validate runs and the dataset is
    // back in Browse.
    void setMan(const char* field, bool on) {
        dm.dbman.edit();
        dm.dbman.setValue(field, on);
        dm.dbman.post();
    }
    void setBill(const char* field, const QVariant& v) {
        dm.dbbolh.edit();
        dm.dbbolh.setValue(field, v);
        dm.dbbolh.post();
    }
    void setShipper(const char* field, const QVariant& v) {
        dm.dbctrl.edit();
        dm.dbctrl.setValue(field, v);
        dm.dbctrl.post();
    }
    // ASSERT_TRUE only leaves this helper if the carrier is not found; the calling test then goes
    // on with its next step.
    void setCarrierUsesPro(const QString& carrier, bool on) {
        ASSERT_TRUE(dm.dbCarrier.findKey({carrier}));
        dm.dbCarrier.edit();
        dm.dbCarrier.setValue("AUsePro", on);
        dm.dbCarrier.post();
    }

    // Runs a validation with fresh records of messages and focus.
    bool validate() {
        // Assigning a fresh service replaces the contents of the same member that dm and
        // validation were constructed with, so shown() lists only this run's messages.
        view.focus.clear();
        messages = ui::ScriptedMessageService();
        return validation.prcvaldbolentry();
    }

    // Members are built in declaration order: dm needs state and messages, and validation needs
    // all four members above it.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    FakeView view;
    BillValidation validation{dm, state, messages, view};
};

TEST_F(BillValidationTest, BillWithNothingRequiredPassesAndClearsEntryInvalid) {
    // Setting the flag first proves that a passing validation clears it, not merely that it was
    // never set.
    state.EntryInvalid = true;
    EXPECT_TRUE(validate());
    EXPECT_FALSE(state.EntryInvalid);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(view.focus.isEmpty());
}

// ---- each switch of `man` ----

struct ManCase {
    // Each case gives the switch name in man, the bill field it guards, a value that satisfies it,
    // the control that should get focus, and the expected text.
    const char* manSwitch;
    const char* field;
    QVariant filled;
    const char* control;
    QString message;
};

class MandatorySwitch : public BillValidationTest, public ::testing::WithParamInterface<ManCase> {};

TEST_P(MandatorySwitch, EmptyFieldFailsWithItsMessageAndFocusFilledFieldPasses) {
    const ManCase& c = GetParam();
    setMan(c.manSwitch, true);

    // With only this switch on and the field empty, there is exactly one error, and focus goes
    // only to this control.
    EXPECT_FALSE(validate());
    EXPECT_TRUE(state.EntryInvalid);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown()[0].text, c.message);
    EXPECT_EQ(view.focus, QStringList{c.control});
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);

    setBill(c.field, c.filled);
    EXPECT_TRUE(validate());
    EXPECT_FALSE(state.EntryInvalid);
    EXPECT_TRUE(messages.shown().empty());

    // A hidden control is not required.
    setBill(c.field, c.filled.typeId() == QMetaType::Double ? QVariant(0.0) : QVariant(QString()));
    view.hidden.insert(c.control);
    EXPECT_TRUE(validate());
}

// Each case is named after its switch, for example "mpro".
INSTANTIATE_TEST_SUITE_P(Man, MandatorySwitch,
                         ::testing::Values(ManCase{"mbolmsg", "HBOLMessage", "FRAGILE", "ebolmessage", kBlank},
                                           ManCase{"muser09", "HRoute", "R1", "eroute", kBlank},
                                           ManCase{"muser10", "HSpecIns", "CALL FIRST", "eSpecInst", kBlank},
                                           ManCase{"muser08", "HHazmatRegNo", "REG-1", "eDOTHazRegNo", kBlank},
                                           ManCase{"muser03", "HShipperPer", "JONES", "eShipperPer", kBlank},
                                           ManCase{"muser07", "HDept", "SHIPPING", "eDept", kBlank},
                                           ManCase{"muser02", "HOurOrderNo", "SO-1", "eourorder", kBlank},
                                           ManCase{"muser01", "HCustOrderNo", "PO-1", "ecustorder", kBlank},
                                           ManCase{"mdel", "HDeliveryAddress", "DOCK 4", "edaddress", kBlank},
                                           ManCase{"mcons", "HConsignedto", "ACME", "eConsignedto", kBlank},
                                           ManCase{"muser06", "HSeal", "S-9", "eSeal", kBlank},
                                           ManCase{"muser05", "HTrailerNo", "T-7", "eTrailerNo", kBlank},
                                           ManCase{"muser04", "HCarrierNo", "C-3", "eCarrierNo", kBlank},
                                           ManCase{"mscac", "HSCAC", "ACEF", "eSCAC", kBlank},
                                           ManCase{"mpro", "HPRO", "123456", "eProNo", kBlank},
                                           ManCase{"mfrtcharge", "HChargesAdv", 12.5, "eFrtCharges", kZero}),
                         [](const auto& info) { return std::string(info.param.manSwitch); });

// These are line-level switches; the bill passes with them all on, so prcvaldbolentry does not
// check them.
TEST_F(BillValidationTest, LineSwitchesAreNotTested) {
    for (const char* f : {"mqty", "mum", "mdesc", "mweight", "mother01"}) setMan(f, true);
    EXPECT_TRUE(validate());
}

// ---- the printed-number source of the shipper ----

TEST_F(BillValidationTest, PrintedNumberSourceMustBeFilled) {
    const struct {
        const char* source;
        const char* field;
        const char* control;
        QString message;
    } cases[] = {{"2", "HOurOrderNo", "eourorder", kOrder},
                 {"3", "HCustOrderNo", "ecustorder", kOrder},
                 {"4", "HCarrierNo", "eCarrierNo", kBlank}};
    // Sources "2" and "3" both give the order-number text, while "4" gives the plain blank text.
    // Each pass empties the field again, so the next source starts from an empty bill.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        setShipper("CShowBOLNo", c.source);
        EXPECT_FALSE(validate());
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(view.focus, QStringList{c.control});
        setBill(c.field, "X1");
        EXPECT_TRUE(validate());
        setBill(c.field, "");
    }
    // Source "1" requires no field, so the still-empty bill passes.
    setShipper("CShowBOLNo", "1");
    EXPECT_TRUE(validate());
}

// ---- the focus rule ----

TEST_F(BillValidationTest, FirstMessageOnlyAndFocusEndsInLastFailingControl) {
    // With source "3" and mcons both failing, only the order message is shown. Focus still visits
    // every failing control, ending at eConsignedto.
    setShipper("CShowBOLNo", "3");
    setMan("mcons", true);
    EXPECT_FALSE(validate());
    EXPECT_EQ(messages.texts(), QStringList{kOrder});
    EXPECT_EQ(view.focus, (QStringList{"ecustorder", "eConsignedto"}));

    // mcons stays on from above. The failing checks run in the order message, consignee, freight
    // charge: only the first text is shown, and focus ends at the last control.
    setShipper("CShowBOLNo", "1");
    setMan("mfrtcharge", true);
    setMan("mbolmsg", true);
    EXPECT_FALSE(validate());
    EXPECT_EQ(messages.texts(), QStringList{kBlank});
    EXPECT_EQ(view.focus, (QStringList{"ebolmessage", "eConsignedto", "eFrtCharges"}));
}

// ---- the PRO number by carrier ----

TEST_F(BillValidationTest, ProNumberIsRequiredOnlyForACarrierOnFileThatDrawsNone) {
    setMan("mpro", true);
    // HPRO is empty throughout. Only the exact carrier name on file, with AUsePro false, makes
    // validation fail. A name in different letter case, an unknown name or an empty name passes.
    const struct {
        const char* carrier;
        bool usesPro;
        bool valid;
    } cases[] = {{"ACE MOTOR FREIGHT", false, false},
                 {"ACE MOTOR FREIGHT", true, true},
                 {"Ace Motor Freight", false, true},  // not exactly the name on file
                 {"NOT ON FILE", false, true},
                 {"", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.carrier) + (c.usesPro ? " drawing" : ""));
        // The flag is set on every pass, so no case depends on the one before it.
        setCarrierUsesPro("ACE MOTOR FREIGHT", c.usesPro);
        setBill("HCarrierName", c.carrier);
        EXPECT_EQ(validate(), c.valid);
    }
}

}  // namespace
