// The options screen over a seeded folder: each row's caption and the values its field stores
// ticked and unticked (written out here on their own, not taken from the screen's declaration),
// the show rules, the interlocks as the screen runs them, Close and the reset of the field names.
#include "common/codes.h"
#include "ladex/setup/optionsrules.h"
#include "ladex/setup/tfmdspsel.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/ladex/setup/otherworkstation.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stored forms of yes and no for the string fields; rows using true and false are boolean fields.
const QVariant Y = QStringLiteral("Y");
const QVariant N = QStringLiteral("N");

// One row of the options screen: control names the widget, table and field tell where its value is
// stored, and the field can differ from the control, as with echkProdIDUse storing CFlag02.
struct Expected {
    const char* control;
    const char* caption;  // as shown with the seeded records; empty: not checked here
    const char* table;    // "ctrl", "sys", "man", "lbls"
    const char* field;
    QVariant ticked, unticked;  // for lists: "Yes" and "No"
};

// Lets gtest show a failing row by its control name instead of as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.control;
}

// Most rows store Y when ticked and N when not; CShowFlag4 is the other way round, and rows with
// true and false are boolean fields.
const Expected kRows[] = {
    {"CShowSCAC", "Display/Print SCAC Code", "ctrl", "CShowSCAC", Y, N},
    {"CShowCarrierNo", "Display/Print Carrier Number", "ctrl", "CShowCarrierNo", Y, N},
    {"CShowTrailer", "Display/Print Trailer Number", "ctrl", "CShowTrailer", Y, N},
    {"CShowCOD", "Display/Print COD Information", "ctrl", "CShowCOD", Y, N},
    {"CShowDOTReg", "Display on Main screen - Registered Company:", "ctrl", "CShowDOTReg", Y, N},
    {"CShowPlacards", "Display/Print Placards Req.", "ctrl", "CShowPlacards", Y, N},
    {"CShowUM", "Display/Print UM - Detail Unit of Measure", "ctrl", "CShowUM", Y, N},
    {"CShowNMFC", "Display/Prt NMFC - Detail", "ctrl", "CShowNMFC", Y, N},
    {"CShowSeal", "Display/Print Seal Number", "ctrl", "CShowSeal", Y, N},
    {"CFlag05", "Print SCAC and BOL# Bar Codes on Bill - No Logo/Pro#", "ctrl", "CFlag05", Y, N},
    {"CShowFlag1", "Auto Capitalize Desc/Items", "ctrl", "CShowFlag1", Y, N},
    {"CFlag01", "Auto Print Terms and Conditions w/each BOL", "ctrl", "CFlag01", Y, N},
    {"CShowFlag2", "Display/Print Consignee/Deliver to Contacts/Phones", "ctrl", "CShowFlag2", Y, N},
    {"CShowFlag3", "Print Detail Line Separator on form.", "ctrl", "CShowFlag3", Y, N},
    {"CShowPro", "Display/Print PRO Number", "ctrl", "CShowPro", Y, N},
    {"qflag3", "Print Our Order# on Shipping labels/Not Cust. Order#.", "sys", "qflag3", Y, N},
    {"qflag4", "Display Email BOL Button", "sys", "qflag4", Y, N},
    {"CShowPDF", "Display Print 2 PDF Button", "ctrl", "CShowPDF", Y, N},
    {"CShowSec7Sig", "Enable Section 7 Signature Entry", "ctrl", "CShowSec7Sig", Y, N},
    {"cShowLblCarrier", "Print Carrier Name on Labels", "ctrl", "cShowLblCarrier", Y, N},
    {"cShowLblPieces", "Print Piece Counts on Labels", "ctrl", "cShowLblPieces", Y, N},
    {"qflag6", "Print PRO# on Labels", "sys", "qflag6", Y, N},
    {"CFlag08", "Display Freight Charges", "ctrl", "CFlag08", Y, N},
    {"CFlag07", "Print Skid Counts on 5165 Labels", "ctrl", "CFlag07", Y, N},
    {"qflag29", "BOLD QTY Detail field on BOL Printout", "sys", "qflag29", true, false},
    {"qflag30", "BOLD QTY Total field on BOL Printout", "sys", "qflag30", true, false},
    {"qflag31", "BOLD Weight Detail field on BOL Printout", "sys", "qflag31", true, false},
    {"qflag32", "BOLD Weight Total field on BOL Printout", "sys", "qflag32", true, false},
    {"qflag8", "", "sys", "qflag8", Y, N},
    {"qflag13", "Use 2 Unit of Measure and Quantity fields.", "sys", "qflag13", Y, N},
    {"qflag23", "Use Hazardous Material Check Mark", "sys", "qflag23", Y, N},
    {"qflag38", "Print From Address on Shipping Labels", "sys", "qflag38", true, false},
    {"CFlag06", "Print PRO# Bar Codes on Bill - No Logo/BOL# BC", "ctrl", "CFlag06", Y, N},
    {"CFlag09", "Display/Prt LOT#'s - Detail", "ctrl", "CFlag09", Y, N},
    {"qflag17", "Display Dept", "sys", "qflag17", Y, N},
    {"qflag9", "Print PRO# Bar Code on Labels", "sys", "qflag9", Y, N},
    {"CFlag10", "Display/Print Total Qty Field - Detail", "ctrl", "CFlag10", Y, N},
    {"CShowFlag4", "Display/Print Detail Charges", "ctrl", "CShowFlag4", N, Y},
    {"qflag14", "Print Carrier # Bar Codes on Bill.", "sys", "qflag14", Y, N},
    {"qflag18", "Print Batch Labels using # of Detail Lines", "sys", "qflag18", Y, N},
    // System Settings: lists
    {"qprtondot", "Use Pre-Printed Forms - Dot-Matrix:", "sys", "qprtondot", Y, N},
    {"qusysbolno", "Create BOL# using System Wide #:", "sys", "qusysbolno", Y, N},
    {"qflag1", "Use Blank Forms - Dot-Matrix:", "sys", "qflag1", Y, N},
    {"qflag7", "Adjust Margin to left?", "sys", "qflag7", Y, N},
    {"qflag2", "Remove Box Shading - InkJet:", "sys", "qflag2", Y, N},
    {"qflag25", "Print BOL# on the form:", "sys", "qflag25", Y, N},
    // System Settings: check boxes
    {"CFlag03", "Disable BOL Delete function.", "ctrl", "CFlag03", Y, N},
    {"echkProdIDUse", "Use Product ID on Search instead of Description", "ctrl", "CFlag02", Y, N},
    {"CFlag04", "Use Consignee ID on Search instead of Cons Name", "ctrl", "CFlag04", Y, N},
    {"qflag26", "Disable the Printed BOL lock.", "sys", "qflag26", true, false},
    {"qflag27", "Use MAPI email instead of BOL system default?", "sys", "qflag27", true, false},
    {"qflag28", "Allow Sales Order file import and selection/load.", "sys", "qflag28", true, false},
    {"qflag33", "Reverse the standard printing of Consignee and Deliver to addresses on BOL form.", "sys", "qflag33",
     true, false},
    {"echkuseitemcds", "Use Product ID's in Bill Entry and Printing", "sys", "qflag34", true, false},
    {"qflag35", "Unlock Link between Deliver To's and Consignees", "sys", "qflag35", true, false},
    {"qflag41", "Loop twice on Email Command", "sys", "qflag41", true, false},
    {"qflag10", "Canadian Dangerous Goods Usage", "sys", "qflag10", Y, N},
    {"qflag39", "Display Deliver To, if Different fields.", "sys", "qflag39", true, false},
    {"qflag11", "Add Quoted Amt and Handling Charges to program.", "sys", "qflag11", Y, N},
    {"echkAllowUserLevelReset", "Allow User Level Status to Reset Printed BOL Status", "sys", "qflag36", true, false},
    {"qflag37", "Use Password Security for Users", "sys", "qflag37", true, false},
    {"qflag12", "Use Outlook Mail?", "sys", "qflag12", Y, N},
    {"qflag40", "Do not include \"PLT\" UM in Total Pcs column.", "sys", "qflag40", true, false},
    {"qflag44", "Turn On/Off the Bubble Hints. ", "sys", "qflag44", true, false},
    {"qflag42", "Use Letter Size paper.", "sys", "qflag42", true, false},
    {"qflag43", "Use SSL Auth to send emails.", "sys", "qflag43", true, false},
    {"qflag24", "Use Consignor Certification SOR/2014-152 Sec. 3.61.", "sys", "qflag24", Y, N},
    {"qflag16", "Use System Inactivity Shutdown", "sys", "qflag16", Y, N},
    // Mandatory Fields and the pick-list boxes of Field Settings
    {"mpro", "Pro Number", "man", "mpro", true, false},
    {"mscac", "SCAC", "man", "mscac", true, false},
    {"muser01", "Customer Order#:", "man", "muser01", true, false},
    {"muser10", "Special Instructions:", "man", "muser10", true, false},
    {"mcons", "Consignee to", "man", "mcons", true, false},
    {"mdel", "Deliver to", "man", "mdel", true, false},
    {"mbolmsg", "BOL Message", "man", "mbolmsg", true, false},
    {"yusedb01", "", "lbls", "yusedb01", true, false},
    {"yusedb11", "", "lbls", "yusedb11", true, false},
};

class OptionsScreen : public ::testing::Test {
protected:
    // The data folder is made before it is seeded; the mandatory-field table is opened beside the
    // bill-entry datasets, and all four records start on their first row as the screen reads them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        QDir().mkpath(dir.filePath("data"));
        testsupport::seedFolder(dm, dir.filePath("data"));
        testsupport::openBillEntryDatasets(dm);
        dm.dbman.open();
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbsys, &dm.dblbls, &dm.dbman}) ds->first();
    }
    // Undoes the settings folder set in SetUp, which lies inside the temporary directory.
    void TearDown() override { sys::Settings::useFolder({}); }

    // Reads through a new dataset on the same connection, so it shows what was posted, not what a
    // screen's dataset still holds in edit.
    QVariant stored(const char* table, const char* field) {
        tables::Dataset reader(dm.AdsConnection1, QString::fromLatin1(table));
        reader.open();
        reader.first();
        return reader.value(QString::fromLatin1(field));
    }
    // Puts the dataset in edit only from Browse, so a dataset already editing keeps its pending
    // values, and posts at once.
    void set(tables::Dataset& ds, const QString& field, const QVariant& value) {
        if (ds.state() == tables::Dataset::State::Browse) ds.edit();
        ds.setValue(field, value);
        ds.post();
    }
    // Only the data module and the message service are given; the other fields of the context keep
    // their defaults.
    ladex::OptionsContext context() { return {.dm = &dm, .messages = &messages}; }
    // Types a caption into a Field Settings edit of the screen, as a user does.
    QLineEdit* typeCaption(ladex::TfmDspSel& w, const char* edit, const char* text) {
        auto* e = qobject_cast<QLineEdit*>(w.control(edit));
        if (!e) return nullptr;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        return e;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
};

class OptionRows : public OptionsScreen, public ::testing::WithParamInterface<Expected> {};

// Each row is ticked, closed and read back, then shown again, unticked, closed and read back, so
// each stored value is the one written on close.
TEST_P(OptionRows, CaptionAndStoredValues) {
    const Expected& e = GetParam();
    set(dm.dbsys, "qflag37", true);  // the user-level reset box shows
    ladex::TfmDspSel w(context());
    w.show();
    QWidget* control = w.control(QString::fromLatin1(e.control));
    ASSERT_NE(control, nullptr) << e.control;
    // Rows with an empty caption skip this check.
    if (*e.caption) {
        EXPECT_EQ(w.captionOf(QString::fromLatin1(e.control)), e.caption);
    }

    // A list is set by its Yes or No text and activated is emitted by hand, since Qt emits it only
    // on user interaction and not on setCurrentIndex; a box is clicked only when its state differs
    // from the one wanted.
    auto choose = [&](bool on) {
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            const int i = list->findText(on ? "Yes" : "No");
            ASSERT_GE(i, 0);
            list->setCurrentIndex(i);
            emit list->activated(i);
        } else {
            auto* box = qobject_cast<QCheckBox*>(control);
            ASSERT_NE(box, nullptr);
            if (box->isChecked() != on) box->click();
        }
    };
    choose(true);
    w.close();
    EXPECT_EQ(stored(e.table, e.field), e.ticked) << "ticked";
    w.show();
    choose(false);
    w.close();
    EXPECT_EQ(stored(e.table, e.field), e.unticked) << "unticked";
}

// Names each instance after its control, and gtest needs those names unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryRow, OptionRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.control); });

// Rows run in order on one fixture, and each value that before posts stays for the rows after it,
// so a row relying on a setting sets it again itself.
TEST_F(OptionsScreen, ShowRules) {
    struct Row {
        const char* name;
        std::function<void()> before;
        const char* control;
        bool visible;
        const char* caption;  // empty: not checked
    };
    const std::vector<Row> rows{
        {"BlankFormsOff", [&] { set(dm.dbsys, "qflag1", "N"); }, "qflag7", false, ""},
        {"BlankFormsOn", [&] { set(dm.dbsys, "qflag1", "Y"); }, "qflag7", true, "Adjust Margin to left?"},
        {"StockBarCode", [&] { set(dm.dbctrl, "CShipLabelType", "B"); }, "qflag8", true,
         "Auto Print 4x6 Labels during Batch Print"},
        {"StockBarCodeLines", [&] { set(dm.dbctrl, "CShipLabelType", "B"); }, "qflag18", true, ""},
        {"StockThermal", [&] { set(dm.dbctrl, "CShipLabelType", "4"); }, "qflag8", true,
         "Auto Print 4x3 Labels during Batch Print"},
        {"StockLaser", [&] { set(dm.dbctrl, "CShipLabelType", "L"); }, "qflag8", false, ""},
        {"StockLaserLines", [&] { set(dm.dbctrl, "CShipLabelType", "L"); }, "qflag18", false, ""},
        {"PrePrintedHidesProductIds", [&] { set(dm.dbsys, "qprtondot", "Y"); }, "echkuseitemcds", false, ""},
        {"PrePrintedHidesUnits", [&] { set(dm.dbsys, "qprtondot", "Y"); }, "CShowUM", false, ""},
        {"PrePrintedHidesSecondUnit", [&] { set(dm.dbsys, "qprtondot", "Y"); }, "qflag13", false, ""},
        {"PrePrintedHidesHazmat", [&] { set(dm.dbsys, "qprtondot", "Y"); }, "qflag23", false, ""},
        {"BlankPaperShowsProductIds", [&] { set(dm.dbsys, "qprtondot", "N"); }, "echkuseitemcds", true, ""},
        {"Canadian", [&] { set(dm.dbsys, "qflag10", "Y"); }, "qflag23", true, "Use Dangerous Goods Check Mark"},
        {"NotCanadian", [&] { set(dm.dbsys, "qflag10", "N"); }, "qflag23", true, "Use Hazardous Material Check Mark"},
        {"DotCaption", [&] { set(dm.dblbls, "yDOTHazLabel", "US DOT#:"); }, "CShowDOTReg", true,
         "Display on Main screen - US DOT#:"},
        {"DetailChargesShownHideNmfc", [&] { set(dm.dbctrl, "CShowFlag4", "N"); }, "CShowNMFC", false, ""},
        {"DetailChargesShownHideLots", [&] { set(dm.dbctrl, "CShowFlag4", "N"); }, "CFlag09", false, ""},
        {"DetailChargesHiddenShowNmfc", [&] { set(dm.dbctrl, "CShowFlag4", "Y"); }, "CShowNMFC", true, ""},
        {"Label3Empty", [&] { set(dm.dblbls, "yLabel3", ""); }, "CFlag10", true,
         "Display/Print Total Qty Field - Detail"},
        {"Label3Set", [&] { set(dm.dblbls, "yLabel3", "Pallets"); }, "CFlag10", true,
         "Display/Print Pallets Field - Detail"},
        {"PasswordsOff", [&] { set(dm.dbsys, "qflag37", false); }, "echkAllowUserLevelReset", false, ""},
        {"PasswordsOn", [&] { set(dm.dbsys, "qflag37", true); }, "echkAllowUserLevelReset", true, ""},
    };
    for (const Row& r : rows) {
        r.before();
        ladex::TfmDspSel w(context());
        w.show();
        QWidget* c = w.control(QString::fromLatin1(r.control));
        ASSERT_NE(c, nullptr) << r.name;
        // isHidden reports the control's own hidden flag, so a control on a page not on screen
        // still counts as shown.
        EXPECT_EQ(!c->isHidden(), r.visible) << r.name;
        if (*r.caption) {
            EXPECT_EQ(w.captionOf(QString::fromLatin1(r.control)), r.caption) << r.name;
        }
        // Only CFlag10 has its tool tip checked against the caption.
        if (QString(r.control) == "CFlag10" && *r.caption) {
            EXPECT_EQ(c->toolTip(), r.caption) << r.name;
        }
        w.close();
    }
}

TEST_F(OptionsScreen, ProductIdsAreRefusedWithPrePrintedFormsAndDisableTheSearchBox) {
    set(dm.dbsys, "qprtondot", "Y");
    ladex::TfmDspSel w(context());
    w.show();
    auto* ids = qobject_cast<QCheckBox*>(w.control("echkuseitemcds"));
    // With pre-printed forms the tick is refused with a message, the box stays clear, false is
    // stored and the search box stays enabled.
    ids->click();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text,
              "Sorry, you cannot print the Items on the Pre-Printed Bill forms, as the forms will not line up.");
    EXPECT_FALSE(ids->isChecked());
    EXPECT_EQ(stored("sys", "qflag34"), QVariant(false));
    EXPECT_TRUE(w.control("echkProdIDUse")->isEnabled());

    set(dm.dbsys, "qprtondot", "N");
    // The open screen sees qprtondot changed to N at this click, so the tick is taken and the
    // search box is disabled with it.
    ids->click();
    EXPECT_TRUE(ids->isChecked());
    EXPECT_FALSE(w.control("echkProdIDUse")->isEnabled()) << "the search box follows at once";
}

TEST_F(OptionsScreen, TickingDetailChargesHidesNmfcAndLotsAtOnceAndClearsThemOnClose) {
    set(dm.dbctrl, "CShowFlag4", "Y");
    set(dm.dbctrl, "CShowNMFC", "Y");
    ladex::TfmDspSel w(context());
    w.show();
    EXPECT_TRUE(w.control("CShowNMFC")->isVisible());
    // Ticking CShowFlag4 stores N, as its row in kRows shows, and hides the NMFC and lot boxes at
    // once.
    qobject_cast<QCheckBox*>(w.control("CShowFlag4"))->click();
    EXPECT_FALSE(w.control("CShowNMFC")->isVisible());
    EXPECT_FALSE(w.control("CFlag09")->isVisible());
    // Closing through the menu clears both hidden switches to N as well as storing CShowFlag4.
    w.menuItem("Close1")->trigger();
    EXPECT_EQ(stored("ctrl", "CShowFlag4"), N);
    EXPECT_EQ(stored("ctrl", "CShowNMFC"), N);
    EXPECT_EQ(stored("ctrl", "CFlag09"), N);
}

TEST_F(OptionsScreen, BarCodesOnTheBillExcludeEachOtherOnTheScreen) {
    ladex::TfmDspSel w(context());
    w.show();
    auto* scac = qobject_cast<QCheckBox*>(w.control("CFlag05"));
    auto* pro = qobject_cast<QCheckBox*>(w.control("CFlag06"));
    // SCAC is ticked first so the PRO click has something to exclude; each click unticks the other
    // box and stores N for it.
    if (!scac->isChecked()) scac->click();
    pro->click();
    EXPECT_TRUE(pro->isChecked());
    EXPECT_FALSE(scac->isChecked());
    EXPECT_EQ(stored("ctrl", "CFlag05"), N);
    scac->click();
    EXPECT_FALSE(pro->isChecked());
    EXPECT_EQ(stored("ctrl", "CFlag06"), N);
}

TEST_F(OptionsScreen, LeavingBlankFormsShowsOrHidesTheMargin) {
    ladex::TfmDspSel w(context());
    w.show();
    auto* blank = qobject_cast<QComboBox*>(w.control("qflag1"));
    for (const char* answer : {"Yes", "No"}) {
        const int i = blank->findText(answer);
        blank->setCurrentIndex(i);
        emit blank->activated(i);
        // Called by hand as the step run when the list is left; the margin shows only after Yes,
        // and the last answer, No, is what Close stores.
        w.BlankFormsExit();
        EXPECT_EQ(!w.control("qflag7")->isHidden(), QString(answer) == "Yes") << answer;
    }
    w.close();
    EXPECT_EQ(stored("sys", "qflag1"), N);
}

TEST_F(OptionsScreen, ResetWritesTheTwentyOneCaptionsAndLeavesTheRest) {
    QStringList fields;
    // The 21 reset pairs are read from the rules, and each field is set to CHANGED first so that a
    // reset shows as a change.
    for (const auto& [field, value] : ladex::OptionsRules::resetValues()) {
        fields << field;
        set(dm.dblbls, field, "CHANGED");
    }
    EXPECT_EQ(fields.size(), 21);
    set(dm.dblbls, "ypLabel3", "KEEP3");
    set(dm.dblbls, "yLabel2", "KEEP2");
    set(dm.dblbls, "yLabel4", "KEEP4");
    set(dm.dblbls, "yusedb05", true);

    ladex::TfmDspSel w(context());
    w.show();
    // Answering No leaves the captions, so yRoute still reads CHANGED.
    messages.answer(ui::Button::No);
    w.menuItem("ResetCustomFieldNames1")->trigger();
    EXPECT_EQ(stored("lbls", "yRoute"), "CHANGED");
    messages.answer(ui::Button::Yes);
    w.menuItem("ResetCustomFieldNames1")->trigger();
    EXPECT_EQ(messages.shown().back().text, ladex::OptionsRules::kResetQuestion);

    const QList<QPair<const char*, const char*>> expected{{"yCustOrderLabel", "Customer Order#:"},
                                                          {"yOurOrderLabel", "Our Order#:"},
                                                          {"yPerLabel", "Shipper Per:"},
                                                          {"yCarrierLabel", "Carrier #:"},
                                                          {"yTrailerLabel", "Trailer#:"},
                                                          {"ySealLabel", "Seal#:"},
                                                          {"yDept", "Dept:"},
                                                          {"yDOTHazLabel", "Registered Company:"},
                                                          {"yRoute", "Route:"},
                                                          {"ySpecInst", "Special Instructions:"},
                                                          {"yLabel3", "Total Qty"},
                                                          {"ypCustOrderLabel", "CUST. ORDER#:"},
                                                          {"ypOurOrderLabel", "OUR ORDER#:"},
                                                          {"ypPerLabel", "PER:"},
                                                          {"ypCarrierLabel", "Carrier #:"},
                                                          {"ypTrailerLabel", "Trailer Number:"},
                                                          {"ypSealLabel", "Seal Number:"},
                                                          {"ypDept", "DEPT:"},
                                                          {"ypDOTHazLabel", "REGISTERED COMPANY:"},
                                                          {"ypRoute", "ROUTE:"},
                                                          {"ypSpecInst", "SPECIAL INSTRUCTIONS:"}};
    for (const auto& [field, value] : expected) EXPECT_EQ(stored("lbls", field), QString(value)) << field;
    EXPECT_EQ(stored("lbls", "ypLabel3"), "KEEP3");
    EXPECT_EQ(stored("lbls", "yLabel2"), "KEEP2");
    EXPECT_EQ(stored("lbls", "yLabel4"), "KEEP4");
    EXPECT_EQ(stored("lbls", "yusedb05"), QVariant(true));
    // The mandatory page's caption for muser09 follows the reset yRoute.
    EXPECT_EQ(w.captionOf("muser09"), "Route:") << "the mandatory page follows the captions";
}

TEST_F(OptionsScreen, AnyKeyInAFieldSettingsEditPostsThePendingCaption) {
    ladex::TfmDspSel w(context());
    w.show();
    // Typing leaves the caption pending in the labels dataset, which stays in edit.
    QLineEdit* route = typeCaption(w, "yRoute", "Lane:");
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(dm.dblbls.state(), tables::Dataset::State::Edit);
    // Any key in the edit, even End, posts the pending caption.
    QTest::keyClick(route, Qt::Key_End);
    EXPECT_EQ(stored("lbls", "yRoute"), "Lane:");
}

TEST_F(OptionsScreen, ABoxOnARecordHeldElsewhereSaysSoOnceAndStoresNoneOfItsSwitches) {
    set(dm.dbsys, "qflag13", Y);
    set(dm.dbctrl, "CShowUM", Y);
    ladex::TfmDspSel w(context());
    w.show();
    // Another workstation holds the system record, which a click on either box writes.
    testsupport::OtherWorkstation other(dir.filePath("data"));
    other.hold("sys");
    // A box of the held record, and a box of the shipper whose click also writes the held record.
    for (const char* box : {"qflag4", "CShowUM"}) {
        // Read before each click so the checks below compare with what was stored just then.
        const QVariant showUm = stored("ctrl", "CShowUM"), email = stored("sys", "qflag4"),
                       twoUnits = stored("sys", "qflag13");
        auto* b = qobject_cast<QCheckBox*>(w.control(box));
        ASSERT_NE(b, nullptr);
        const bool shown = b->isChecked();
        const std::size_t before = messages.shown().size();
        b->click();
        // Each click gives exactly one error message, none of the three switches changes, the box
        // goes back to the stored value, both datasets return to Browse and the screen stays open.
        ASSERT_EQ(messages.shown().size(), before + 1) << box;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error) << box;
        EXPECT_EQ(stored("ctrl", "CShowUM"), showUm) << box;
        EXPECT_EQ(stored("sys", "qflag4"), email) << box;
        EXPECT_EQ(stored("sys", "qflag13"), twoUnits) << box;
        EXPECT_EQ(b->isChecked(), shown) << box << ": the box shows the stored value";
        EXPECT_EQ(dm.dbctrl.state(), tables::Dataset::State::Browse) << box;
        EXPECT_EQ(dm.dbsys.state(), tables::Dataset::State::Browse) << box;
        EXPECT_TRUE(w.isVisible()) << box;
    }
    other.release();
    // CShowUM was stored Y, so the click unticks it and, now that the record is free, also stores
    // qflag13 as N.
    qobject_cast<QCheckBox*>(w.control("CShowUM"))->click();
    EXPECT_EQ(stored("ctrl", "CShowUM"), N);
    EXPECT_EQ(stored("sys", "qflag13"), N) << "free again: the click and its interlock are stored";
}

TEST_F(OptionsScreen, CloseStoresTheFourRecordsTogetherOrNoneAndKeepsWhatWasTyped) {
    // The shipper, captions and system records are typed in; the mandatory-field record, posted
    // last, cannot be written while another workstation reads it.
    dm.AdsConnection1.setBusyTimeout(200);
    ladex::OptionsRules rules(dm, messages);
    const QVariant showUm = stored("ctrl", "CShowUM"), route = stored("lbls", "yRoute"),
                   email = stored("sys", "qflag4"), pro = stored("man", "mpro");
    // Each value is flipped so a store shows as a change.
    const QString newShowUm = (showUm == Y ? N : Y).toString();
    const QString newEmail = (email == Y ? N : Y).toString();
    const bool newPro = !pro.toBool();
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowUM", newShowUm);
    dm.dblbls.edit();
    dm.dblbls.setValue("yRoute", "Lane:");
    dm.dbsys.edit();
    dm.dbsys.setValue("qflag4", newEmail);
    dm.dbman.edit();
    dm.dbman.setValue("mpro", newPro);
    {
        testsupport::OtherWorkstation other(dir.filePath("data"));
        other.holdRead("man");
        EXPECT_FALSE(rules.close());
        other.release();
    }
    // One error for the failed close, and none of the four records is stored.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_EQ(stored("ctrl", "CShowUM"), showUm) << "nothing of the records posted before is stored";
    EXPECT_EQ(stored("lbls", "yRoute"), route);
    EXPECT_EQ(stored("sys", "qflag4"), email);
    EXPECT_EQ(stored("man", "mpro"), pro);
    // All four datasets are still in edit with the values typed, so a later close can store them.
    for (tables::Dataset* ds : {&dm.dbctrl, &dm.dblbls, &dm.dbsys, &dm.dbman})
        EXPECT_TRUE(ds->isEditing()) << ds->tableName().toStdString() << ": still typed";
    EXPECT_EQ(dm.dbctrl.asString("CShowUM"), newShowUm);
    EXPECT_EQ(dm.dblbls.asString("yRoute"), "Lane:");
    EXPECT_EQ(dm.dbsys.asString("qflag4"), newEmail);

    // With the table free the same close succeeds and stores all four records.
    EXPECT_TRUE(rules.close());
    EXPECT_EQ(stored("ctrl", "CShowUM"), newShowUm);
    EXPECT_EQ(stored("lbls", "yRoute"), "Lane:");
    EXPECT_EQ(stored("sys", "qflag4").toString(), newEmail);
    EXPECT_EQ(stored("man", "mpro").toBool(), newPro);
}

TEST_F(OptionsScreen, CloseWhileTheTableCannotTakeTheCaptionStaysOpenAndKeepsWhatWasTyped) {
    dm.AdsConnection1.setBusyTimeout(200);
    ladex::TfmDspSel w(context());
    w.show();
    QLineEdit* route = typeCaption(w, "yRoute", "Lane:");
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(dm.dblbls.state(), tables::Dataset::State::Edit);
    // Read before the table is held, for comparing after the failed close.
    const QVariant before = stored("lbls", "yRoute");
    testsupport::OtherWorkstation other(dir.filePath("data"));
    other.holdRead("lbls");
    // This close fails with one error while the labels table is read elsewhere; the screen stays
    // open, the typed caption stays in the edit and nothing is stored.
    w.close();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(route->text(), "Lane:");
    EXPECT_EQ(stored("lbls", "yRoute"), before);
    other.release();
    // After the release a second close stores the caption and hides the screen.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("lbls", "yRoute"), "Lane:");
}

}  // namespace
