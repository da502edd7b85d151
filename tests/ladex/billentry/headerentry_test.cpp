// The header entry on the main window: Enter moves on from every header control as Tab does, the
// focused entry boxes turn silver, a consignee ID keyed and left fills the bill, the bill-to
// form opened by F12 on a printed bill only shows the block, and the carriers screen opened from
// the window reaches the tracking-link setup.
#include "tests/support/mainwindow.h"
#include "platform/system/settings.h"
#include "tests/support/listopening.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/headerentry.h"
#include "ladex/billentry/tfm3rdparty.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/setup/tfmemailtrackinglink.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every header control but the bill number and the hidden shipper number, and the toolbar's
// shipper look-up.
const QStringList kEnterControls{"eDate",
                                 "eShipperName",
                                 "eProNo",
                                 "eSCAC",
                                 "eCarrierNo",
                                 "eTrailerNo",
                                 "eSeal",
                                 "eConsid",
                                 "eConsignedto",
                                 "eaddress1",
                                 "eaddress2",
                                 "eaddress3",
                                 "eConsContact",
                                 "eConsPhone",
                                 "edaddress",
                                 "eDaddress2",
                                 "eDaddress3",
                                 "eDaddress4",
                                 "eDelContact",
                                 "eDelPhone",
                                 "ecustorder",
                                 "eourorder",
                                 "eDept",
                                 "eShipperPer",
                                 "ePrepaid",
                                 "eCODAmount",
                                 "eCODFee",
                                 "eCODPP",
                                 "eCODCollect",
                                 "eDOTHazRegNo",
                                 "btnSelPlacards",
                                 "eDriverSuppliedPlacards",
                                 "eShipperSuppliedPlacards",
                                 "btnCOD",
                                 "eFrtCharges",
                                 "eSec7",
                                 "eSpecInst",
                                 "eroute",
                                 "ebolmessage",
                                 "equotedamount",
                                 "ehandlingcharge",
                                 "eshipperlookup"};

// The entry boxes that turn silver while focused.
const QStringList kSilverControls{
    "eDate",       "eShipperName", "eProNo",      "eSCAC",      "eCarrierNo",  "eTrailerNo",    "eSeal",
    "eConsid",     "eConsignedto", "eaddress1",   "eaddress2",  "eaddress3",   "eConsContact",  "eConsPhone",
    "edaddress",   "eDaddress2",   "eDaddress3",  "eDaddress4", "eDelContact", "eDelPhone",     "ecustorder",
    "eourorder",   "eDept",        "eShipperPer", "ePrepaid",   "eCODAmount",  "eCODFee",       "eDOTHazRegNo",
    "eFrtCharges", "eSec7",        "eSpecInst",   "eroute",     "ebolmessage", "equotedamount", "ehandlingcharge"};

// SetUp points settings at a temporary folder, then seeds and opens the datasets. It finds the
// control record for shipper "1", turns on every optional header switch, and adds consignee HB1
// and an unprinted bill 1001 (HFlag01 "A") that has a third-party payer and a placard. Each test
// opens the window itself through open(), after any extra data it adds.
class HeaderEntryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        dm.dbThirdParty.open();
        // Locate leaves dbctrl on shipper 1's record, which the edit below changes.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        // Every optional field shown, so that the whole header is in reach.
        dm.dbctrl.edit();
        for (const char* f : {"CShowPro", "CShowSCAC", "CShowCarrierNo", "CShowTrailer", "CShowSeal", "CShowCOD",
                              "CShowDOTReg", "CShowPlacards", "CShowFlag2", "CFlag08", "CShowSec7Sig"})
            dm.dbctrl.setValue(f, "Y");
        // "N" orders consignees by BCONSIGNED, as in the display model's consignee-order case.
        dm.dbctrl.setValue("CFlag04", "N");
        dm.dbctrl.post();
        dm.dbsys.edit();
        for (const char* f : {"qflag11", "qflag17"}) dm.dbsys.setValue(f, "Y");
        // qflag39 is stored as a bool and shows the deliver-to fields and their contact and phone.
        dm.dbsys.setValue("qflag39", true);
        dm.dbsys.post();
        dm.dbConsigned.append();
        dm.dbConsigned.setValue("BConsID", "HB1");
        dm.dbConsigned.setValue("BConsigned", "HARBOR SUPPLY");
        dm.dbConsigned.setValue("BConsAdd1", "1 PIER RD");
        dm.dbConsigned.post();
        dm.dbbolh.append();
        dm.dbbolh.setValue("HShipperNo", "1");
        dm.dbbolh.setValue("HBOLNO", 1001);
        dm.dbbolh.setValue("HDate", QDate(2026, 3, 2));
        // "A" marks the bill as not printed; the F12 test switches it to "P".
        dm.dbbolh.setValue("HFlag01", "A");
        dm.dbbolh.setValue("H3rdPartyName", "PAYER INC");
        dm.dbbolh.setValue("HPlacardsReg1", "FLAMMABLE");  // the placard boxes show
        dm.dbbolh.post();
    }
    void TearDown() override {
        // The window is destroyed before the datasets disconnect, since the window is built on dm.
        window.reset();
        dm.disconnect();
    }

    // The window is made active and events are flushed so that focus changes and simulated keys
    // reach it.
    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return *window;
    }
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    QWidget* focused() const {
        QWidget* f = QApplication::focusWidget();
        // A combo's line edit stands for the combo.
        if (f && qobject_cast<QComboBox*>(f->parentWidget())) return f->parentWidget();
        return f;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// For each control, Tab records where focus lands, then Return from the same control must land in
// the same place and must not stay put. Hidden or disabled controls are skipped and listed. The
// count and the empty skip list both hold only when all 42 entries were reachable, and no message
// may appear.
TEST_F(HeaderEntryWindow, EnterMovesOnFromEachHeaderControlAsTabDoes) {
    ladex::Tfmmain& w = open();
    int walked = 0;
    QStringList skipped;
    for (const QString& name : kEnterControls) {
        SCOPED_TRACE(name.toStdString());
        QWidget* c = w.control(name);
        ASSERT_NE(c, nullptr);
        if (!c->isVisible() || !c->isEnabled()) {
            skipped << name;
            continue;
        }
        focus(c);
        ASSERT_EQ(focused(), c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* byTab = focused();
        focus(c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_NE(focused(), c);
        EXPECT_EQ(focused(), byTab);
        ++walked;
    }
    // 42 is the size of kEnterControls.
    EXPECT_EQ(walked, 42 - skipped.size());
    EXPECT_EQ(skipped, QStringList()) << skipped.join(' ').toStdString();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('\n').toStdString();
}

// Between boxes, focus goes to btnCOD, a button that is not in kSilverControls, so each box is
// checked for losing the silver as well as for gaining it.
TEST_F(HeaderEntryWindow, TheFocusedEntryBoxesTurnSilverAndBack) {
    ladex::Tfmmain& w = open();
    const QColor silver = ui::FormBehaviour::focusColour();
    QWidget* elsewhere = w.control("btnCOD");
    for (const QString& name : kSilverControls) {
        SCOPED_TRACE(name.toStdString());
        QWidget* c = w.control(name);
        ASSERT_NE(c, nullptr);
        if (!c->isVisible() || !c->isEnabled()) continue;
        focus(c);
        EXPECT_EQ(c->palette().color(QPalette::Active, QPalette::Base), silver);
        focus(elsewhere);
        EXPECT_NE(c->palette().color(QPalette::Active, QPalette::Base), silver);
    }
}

// Keying "HB1" and pressing Return fills the bill's name and first address from the consignee,
// shows the name in its box and posts the bill back to Browse.
TEST_F(HeaderEntryWindow, AConsigneeIdKeyedAndLeftFillsTheBill) {
    ladex::Tfmmain& w = open();
    auto* id = w.lookupCombo("eConsid");
    focus(id);
    QTest::keyClicks(QApplication::focusWidget(), "HB1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dm.dbbolh.asString("HConsignedto"), "HARBOR SUPPLY");
    EXPECT_EQ(dm.dbbolh.asString("HConsAddress1"), "1 PIER RD");
    EXPECT_EQ(w.lookupCombo("eConsignedto")->currentText(), "HARBOR SUPPLY");
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
}

// Two consignees are added, then dbConsigned is left on its last record before F2. The zero timer
// fires inside the list dialog's event loop, records the record the list stands on and closes the
// dialog; it must be the first record.
TEST_F(HeaderEntryWindow, F2OpensTheConsigneeListsFromTheirFirstRecord) {
    ladex::Tfmmain& w = open();
    for (const char* name : {"ZULU TRADING", "ALPHA GOODS"}) {
        dm.dbConsigned.append();
        dm.dbConsigned.setValue("BConsigned", name);
        dm.dbConsigned.post();
    }
    for (const char* box : {"eConsid", "eConsignedto"}) {
        SCOPED_TRACE(box);
        ASSERT_TRUE(dm.dbConsigned.last());
        dm.dbConsigned.first();
        const qint64 first = dm.dbConsigned.bookmark();
        ASSERT_TRUE(dm.dbConsigned.last());
        ASSERT_NE(dm.dbConsigned.bookmark(), first);
        focus(w.control(box));
        qint64 shownOn = 0;
        // Once the list dialog runs: where the list stands, then the dialog closed.
        QTimer::singleShot(0, [&] {
            shownOn = dm.dbConsigned.bookmark();
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        });
        QTest::keyClick(w.control(box), Qt::Key_F2);
        EXPECT_EQ(shownOn, first);
    }
}

TEST_F(HeaderEntryWindow, F2OpensTheConsigneeAndInstructionListsOnTheFirstRecordWhateverTheBoxHolds) {
    for (const char* name : {"ZULU TRADING", "ALPHA GOODS"}) {
        dm.dbConsigned.append();
        dm.dbConsigned.setValue("BConsigned", name);
        // BConsID is the first four letters of the name, so the "ZULU" that eConsid holds matches
        // a record that is not the first.
        dm.dbConsigned.setValue("BConsID", QString(name).left(4));
        dm.dbConsigned.post();
    }
    testsupport::addInstructions(dm);
    ladex::Tfmmain& w = open();
    const std::vector<testsupport::BoxOnList> cases = {
        {"eConsid", &dm.dbConsigned, "HConsID", "ZULU"},
        {"eConsignedto", &dm.dbConsigned, "HConsignedto", "ZULU TRADING"},
        {"eSpecInst", &dm.dbSI, "HSpecIns", "ZEBRA DOCK ONLY"},
    };
    // Each box first holds a value that matches a record which is not the first, and its list is
    // moved to the last record. F2 must still show the first record, and closing the list must
    // leave the bill's field as it was.
    for (const testsupport::BoxOnList& c : cases) {
        SCOPED_TRACE(c.box);
        dm.dbbolh.edit();
        dm.dbbolh.setValue(c.field, c.holds);
        dm.dbbolh.post();
        ASSERT_EQ(w.lookupCombo(c.box)->currentText(), c.holds);
        ASSERT_TRUE(c.list->first());
        const qint64 first = c.list->bookmark();
        ASSERT_TRUE(c.list->last());
        EXPECT_EQ(testsupport::recordShownOnF2(w.control(c.box), *c.list), first);
        EXPECT_EQ(dm.dbbolh.asString(c.field), c.holds) << "closing the list chooses nothing";
    }
}

TEST_F(HeaderEntryWindow, TheConsigneeAndInstructionBoxesTellHowToLookUp) {
    ladex::Tfmmain& w = open();
    const std::vector<std::pair<const char*, const char*>> hints = {
        {"eConsid", "Press F2 to Lookup - Or, key in Consignee ID to load."},
        {"eConsignedto", "Press F2 to Lookup - Or, key in Consignee ID to load."},
        {"eSpecInst", "Press F2 to Lookup - Or, key in SI Code to load."},
    };
    for (const auto& [box, hint] : hints) {
        SCOPED_TRACE(box);
        EXPECT_EQ(w.control(box)->toolTip(), hint);
    }
}

// Runs with an unprinted ("A") and a printed ("P") bill. checkbolstatus applies the status to the
// window before the menu item opens the form. formOpened hands over the dialog, whose read-only
// flags and caption are read before it closes on the next turn of its event loop.
TEST_F(HeaderEntryWindow, F12OpensTheBillToFormReadOnlyOnAPrintedBillOnly) {
    ladex::Tfmmain& w = open();
    ASSERT_NE(w.headerEntry(), nullptr);
    for (const char* status : {"A", "P"}) {
        SCOPED_TRACE(status);
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HFlag01", status);
        dm.dbbolh.post();
        w.billCommands()->checkbolstatus();
        bool opened = false, readOnly = false, nameReadOnly = false, addressReadOnly = false;
        QString caption;
        auto c = QObject::connect(w.headerEntry(), &ladex::HeaderEntry::formOpened, [&](QDialog* form) {
            auto* f = qobject_cast<ladex::Tfm3rdParty*>(form);
            ASSERT_NE(f, nullptr);
            opened = true;
            readOnly = f->isReadOnly();
            caption = f->windowTitle();
            nameReadOnly = static_cast<ui::LookupCombo*>(f->control("eThirdName"))->isReadOnly();
            addressReadOnly = static_cast<QLineEdit*>(f->control("e3rdAdd1"))->isReadOnly();
            QTimer::singleShot(0, f, &QWidget::close);
        });
        w.menuItem("ThirdPartyBilling1")->trigger();
        // Disconnecting keeps the lambda, which refers to this iteration's locals, from running on
        // a later pass.
        QObject::disconnect(c);
        const bool printed = QString(status) == "P";
        EXPECT_TRUE(opened);
        EXPECT_EQ(caption, "Send Freight Bill to:");
        EXPECT_EQ(readOnly, printed);
        EXPECT_EQ(nameReadOnly, printed);
        EXPECT_EQ(addressReadOnly, printed);
        // Whether or not the form is read-only, the stored payer name stays the same.
        EXPECT_EQ(dm.dbbolh.asString("H3rdPartyName"), "PAYER INC");
    }
}

// Both ways the window opens the carriers screen (Maintenance > Carriers and the carrier box's
// "Add/Modify") lead on to the window's one tracking-link setup.
TEST_F(HeaderEntryWindow, TheCarriersScreenFromTheWindowOpensTheTrackingLinkSetup) {
    ladex::Tfmmain& w = open();
    ASSERT_NE(w.fmEmailTrackingLink(), nullptr);
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"Maintenance > Carriers", [&w] { w.menuItem("Carriers1")->trigger(); }},
        {"Add/Modify", [&w, this] { w.headerEntry()->openScreen(QStringLiteral("TfmMntShipper"), &dm.dbCarrier); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool screenShown = false, offered = false;
        QWidget* setup = nullptr;
        // The outer timer checks the modal carriers screen; a modal of any other kind is closed
        // and nothing is recorded. The inner timer is queued before the setup item is triggered,
        // so it runs inside the setup dialog that the item opens, captures it and closes it.
        QTimer::singleShot(0, [&] {
            auto* screen = qobject_cast<ladex::MasterScreen*>(QApplication::activeModalWidget());
            if (!screen) {
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            screenShown = true;
            QAction* item = screen->menuItem("MaintainSettheEmailTrackingLink1");
            offered = item->isVisible() && !screen->control("btnEmailTrackingSetup")->isHidden();
            QTimer::singleShot(0, [&] {
                setup = QApplication::activeModalWidget();
                if (setup) setup->close();
            });
            item->trigger();
            screen->close();
        });
        way.open();
        EXPECT_TRUE(screenShown);
        EXPECT_TRUE(offered);
        // The setup that opens is the window's own tracking-link form, for both ways in.
        EXPECT_EQ(setup, w.fmEmailTrackingLink());
    }
}

}  // namespace

namespace {

// The add-new question comes when the user leaves the last consignee box, not when the program takes
// the focus away by disabling the box (a status lock, a user level).
TEST_F(HeaderEntryWindow, TheAddNewQuestionComesOnlyWhenTheUserLeavesTheBox) {
    // Bill 1001 gets a consignee name that is in no consignee record, which is what leads to the
    // add-new question.
    ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO"}, {1001}));
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HConsignedto", "NEW BUYER");
    dm.dbbolh.post();
    ladex::Tfmmain& w = open();
    int asked = 0;
    for (const char* box : {"eaddress3", "eConsPhone"}) {
        QWidget* control = w.control(box);
        ASSERT_NE(control, nullptr) << box;
        if (!control->isVisible()) continue;
        const std::size_t before = messages.shown().size();
        focus(control);
        // Disabling the focused box takes the focus away by program action, which must not bring
        // up the question.
        control->setEnabled(false);
        QApplication::processEvents();
        EXPECT_EQ(messages.shown().size(), before) << box << ": taken away, not left";
        control->setEnabled(true);
        // A No answer is queued for the question that leaving the box by Tab may ask.
        messages.answer(ui::Button::No);
        focus(control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        asked += int(messages.shown().size() - before);
    }
    // Only the boxes that are visible are tried, and the questions counted over both must add up
    // to exactly one.
    EXPECT_EQ(asked, 1) << "one of the two boxes asks, by the contacts switch";
}

}  // namespace
