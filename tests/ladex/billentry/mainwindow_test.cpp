// The main window over a seeded folder of two shippers with bills: which bills it shows, how the
// toolbar's shipper choice switches them, the status lock of a printed bill, the view-only level,
// entry posted on moving, and the lines of the bill.
#include "tests/support/mainwindow.h"
#include "platform/system/settings.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/billentry/packedrowlayout.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/userlevels.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// The file's own names, apart from those of the other tests compiled in its batch.
namespace mainwindow_test {

namespace {

// The second shipper's name as stored in its control record. Tests choose it in the toolbar by
// this text and compare the toolbar and the title with it, so the match has to be exact.
const QString kSecondShipper = QStringLiteral("SECOND SHIPPER INC");

// Every test gets a fresh temporary folder holding the seeded datasets, a second shipper and five
// bills. The scripted message service records what the window would show, so tests can read the
// messages back. open() builds the window, and TearDown destroys it before the data module
// disconnects.
class MainWindow : public ::testing::Test {
protected:
    // Settings go into the temporary folder before seeding, so neither step writes outside it. The
    // bill-entry datasets are opened before any record is appended to them.
    void SetUp() override {
        // Without a valid temporary folder nothing below has a place to write, so the ASSERT ends
        // SetUp and the test fails.
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);

        // A second shipper, not the default.
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", kSecondShipper}, {"CDftShipper", ""}});

        // Bills: 1001 to 1003 of shipper 1, 2001 and 2002 of shipper 2; 1002 has three lines.
        addBill("1", 1001, "FIRST CARRIER");
        // The bills are appended with the two shippers interleaved. The navigator test then shows
        // that moving through shipper 1 skips 2001 and 2002, and not merely that it follows the
        // order of insertion.
        addBill("2", 2001, "SECOND CARRIER A");
        addBill("1", 1002, "MIDDLE CARRIER");
        addBill("2", 2002, "SECOND CARRIER B");
        addBill("1", 1003, "LAST CARRIER");
        // The filter is cleared so that 1002 can be found whatever shipper filter is active.
        // findKey is tried first and locate on HBOLNO is the fallback. Either one must succeed.
        dm.dbbolh.clearFilter();
        ASSERT_TRUE(dm.dbbolh.findKey({1002}) || dm.dbbolh.locate({"HBOLNO"}, {1002}));
        // These are the three lines of bill 1002. Their weights add up to 1200 + 350 + 400 = 1950,
        // the HTotalWeight expected when the window moves onto 1002. Their quantities add up to 4
        // + 10 + 2 = 16.
        const struct {
            int qty;
            const char* um;
            const char* desc;
            double weight;
        } lines[] = {{4, "PLT", "MACHINE PARTS", 1200},
                     {10, "CTN", "BOLTS AND FASTENERS", 350},
                     {2, "DRM", "LUBRICATING OIL", 400}};
        // Each line carries DBolNo 1002 and shipper "1" explicitly, which ties it to that bill's
        // header and not to whatever record the header dataset stands on.
        for (const auto& l : lines) {
            testsupport::appendRecord(dm.dbbold, {{"DBolNo", 1002},
                                                  {"DShipperNo", "1"},
                                                  {"DQty", l.qty},
                                                  {"DUM", l.um},
                                                  {"DDesc", l.desc},
                                                  {"DWeight", l.weight},
                                                  {"DClass", "70"}});
        }
    }

    // The window is bound to the data module's datasets, so it is destroyed first, while they are
    // still connected. Tests that open several windows reset it themselves between cases.
    void TearDown() override {
        window.reset();
        dm.disconnect();
    }

    // Status defaults to "A". The lock test sets "P" through setStatus. The date is a fixed base
    // plus number % 100 days, so 1003 and 2003 would share a date, while 1001 falls one day after
    // the base and 1003 three days after it.
    void addBill(const char* shipper, int number, const char* carrier, const char* status = "A") {
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", shipper},
                                              {"HBOLNO", number},
                                              {"HDate", QDate(2024, 3, 1).addDays(number % 100)},
                                              {"HCarrierName", carrier},
                                              {"HConsignedto", QStringLiteral("CONSIGNEE OF %1").arg(number)},
                                              {"HConsAddress1", "12 HARBOUR ROAD"},
                                              {"HFlag01", status}});
    }

    // The filter is cleared so a bill of any shipper can be located. A failed ASSERT returns only
    // from this helper, not from the calling test, and leaves the status unchanged.
    void setStatus(int bill, const char* status) {
        dm.dbbolh.clearFilter();
        ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO"}, {bill}));
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HFlag01", status);
        dm.dbbolh.post();
    }

    // The window as start-up makes it: created, bound, initialised, configured, shown.
    ladex::Tfmmain& open(const QString& level = "A") {
        // applyLevel makes the window apply the given level's restrictions as start-up does. The
        // window stays in the fixture so that TearDown, or a test's own reset(), controls its
        // lifetime.
        window = testsupport::openMainWindow(state, dm, messages, {.level = level, .applyLevel = true});
        return *window;
    }

    // Returns a line edit's text or a combo's current text. Any other widget, and a name that
    // finds no control, gives an empty string, so a check against "" passes for them too.
    QString text(const char* control) const {
        QWidget* w = window->control(control);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return {};
    }

    // The order of these members matters. dm takes state and messages in its constructor, so both
    // must be declared, and therefore constructed, before it. The window is declared last, so it
    // is destroyed first.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---------------------------------------------------------------- the window's parts

TEST_F(MainWindow, HasEveryControlAndMenuItemTheDisplayConfigurationAndTheLevelsName) {
    // With no argument, open() uses level "A".
    ladex::Tfmmain& w = open();
    const ladex::DisplayState s = w.displayState();
    // These three names are the detail grid's editors rather than controls of the window, so
    // w.control would not return them. They are skipped in both loops below.
    const QStringList gridEditors{"wwDesc", "wwItem", "eTotalQty"};
    for (auto it = s.controls.cbegin(); it != s.controls.cend(); ++it)
        if (!gridEditors.contains(it.key())) {
            EXPECT_NE(w.control(it.key()), nullptr) << it.key().toStdString();
        }
    for (auto it = s.menuItems.cbegin(); it != s.menuItems.cend(); ++it)
        EXPECT_NE(w.menuItem(it.key()), nullptr) << it.key().toStdString();
    // Every control and menu item that the restrictions of levels U, L and V touch (with the
    // second argument true) must also exist on the window.
    for (const char* level : {"U", "L", "V"}) {
        const ladex::LevelRestrictions r = ladex::UserLevels::forLevel(level, true);
        for (auto it = r.controls.cbegin(); it != r.controls.cend(); ++it)
            if (!gridEditors.contains(it.key())) {
                EXPECT_NE(w.control(it.key()), nullptr) << it.key().toStdString();
            }
        for (auto it = r.menuItems.cbegin(); it != r.menuItems.cend(); ++it)
            EXPECT_NE(w.menuItem(it.key()), nullptr) << it.key().toStdString();
    }
    // When a bill is locked, exactly 40 widgets and menu items are switched together.
    EXPECT_EQ(w.statusLockGroup().size(), 40);
    // Each help item named by UserLevels::hiddenHelpItems must be hidden on the window.
    for (const QString& help : ladex::UserLevels::hiddenHelpItems()) EXPECT_FALSE(w.menuItem(help)->isVisible());
}

// ---------------------------------------------------------------- bills of the current shipper

TEST_F(MainWindow, ShowsTheDefaultShippersLastBill) {
    // Shipper 1 is the default, and its highest bill is 1003, carried by "LAST CARRIER". The bill
    // form must show that carrier name too, not only the main window.
    ladex::Tfmmain& w = open();
    EXPECT_EQ(text("eshipper"), "1003");
    EXPECT_EQ(text("eShipperName"), "LAST CARRIER");
    EXPECT_EQ(w.billForm().text("eShipperName"), "LAST CARRIER");
    // The default shipper's name is the seeded text. The window title is the fixed prefix followed
    // by that name.
    EXPECT_EQ(w.shipperLookup()->currentText(), "CHANGE THIS INFORMATION IN THE SETUP");
    EXPECT_EQ(w.windowTitle(), "Bill of Lading Program - Shipper: CHANGE THIS INFORMATION IN THE SETUP");
    // Start-up shows no message at all.
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Forward10 from 1002 stops at 1003 rather than going on to a bill of shipper 2, and Back10 from
// 1003 stops at 1001. The navigator's range is only the current shipper's three bills.
TEST_F(MainWindow, NavigatorReachesOnlyTheShippersBills) {
    ladex::Tfmmain& w = open();
    const struct {
        ui::DbNavigator::Button button;
        const char* bill;
    } moves[] = {{ui::DbNavigator::Button::First, "1001"},
                 {ui::DbNavigator::Button::Next, "1002"},
                 {ui::DbNavigator::Button::Forward10, "1003"},
                 {ui::DbNavigator::Button::Back10, "1001"},
                 {ui::DbNavigator::Button::Last, "1003"}};
    for (const auto& m : moves) {
        w.navigator()->run(m.button);
        // The failure message prints the button's integer value to tell the moves apart.
        EXPECT_EQ(text("eshipper"), m.bill) << int(m.button);
    }
}

TEST_F(MainWindow, ChoosingAShipperInTheToolbarSwitchesTheBills) {
    ladex::Tfmmain& w = open();
    // shipperChanged is counted so the test can expect exactly one emission for one successful
    // choice.
    int changes = 0;
    QObject::connect(&w, &ladex::Tfmmain::shipperChanged, [&] { ++changes; });
    ASSERT_TRUE(w.chooseShipper(kSecondShipper));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state.CurrentShipperNo, "2");
    // After the switch the window stands on the new shipper's last bill, 2002, and First then
    // reaches 2001.
    EXPECT_EQ(text("eshipper"), "2002");
    EXPECT_EQ(w.shipperLookup()->currentText(), kSecondShipper);
    EXPECT_EQ(w.windowTitle(), "Bill of Lading Program - Shipper: " + kSecondShipper);
    w.navigator()->run(ui::DbNavigator::Button::First);
    EXPECT_EQ(text("eshipper"), "2001");
    // An unknown name returns false and leaves CurrentShipperNo at "2".
    EXPECT_FALSE(w.chooseShipper("NO SUCH SHIPPER"));
    EXPECT_EQ(state.CurrentShipperNo, "2");
}

TEST_F(MainWindow, AShipperWithoutBillsIsToldSo) {
    // This shipper is added before the window opens and has no bills. Choosing it must still
    // succeed.
    testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "3"}, {"CoName", "THIRD SHIPPER"}});
    ladex::Tfmmain& w = open();
    ASSERT_TRUE(w.chooseShipper("THIRD SHIPPER"));
    // Exactly one message is shown, the model's no-bills text, as an Information message.
    EXPECT_EQ(messages.texts(), QStringList{ladex::DisplayModel::kNoBillsMessage});
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Information);
    EXPECT_FALSE(state.SkipDateFocus) << "the first bill is created without the date focus, which clears it";
    // With no lines, the grid's footer totals show "0" for quantity and for weight.
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "0");
    EXPECT_EQ(w.grdDetail()->footerText("DWeight"), "0");
}

// ---------------------------------------------------------------- status lock

TEST_F(MainWindow, APrintedBillIsLockedUnlessTheSystemAllowsIt) {
    // With qflag26 off a printed bill is locked, and with it on the bill stays open. Each case
    // writes the system record and then opens a new window, so that window reads the new value.
    const struct {
        bool qflag26;
        bool locked;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qflag26);
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag26", c.qflag26);
        dm.dbsys.post();
        // 1003 is the bill that start-up shows, so marking it "P" puts the freshly opened window
        // on a printed bill.
        setStatus(1003, "P");
        ladex::Tfmmain& w = open();
        QWidget* printed = w.control("lblprintedbol");
        // isVisibleTo(&w) checks the label's visibility relative to the window itself.
        EXPECT_TRUE(printed->isVisibleTo(&w));
        EXPECT_EQ(static_cast<QLabel*>(printed)->text(), "Printed");
        EXPECT_EQ(w.control("eShipperName")->isEnabled(), !c.locked);
        EXPECT_EQ(w.control("grdDetail")->isEnabled(), !c.locked);
        EXPECT_EQ(w.menuItem("Print1")->isEnabled(), !c.locked);
        // In both cases the PRO number stays enabled and the batch button and menu item stay
        // disabled, whatever qflag26 says.
        EXPECT_TRUE(w.control("eProNo")->isEnabled());  // the PRO number stays open
        EXPECT_FALSE(w.control("btnBatch")->isEnabled());
        EXPECT_FALSE(w.menuItem("btnbatchmenuop")->isEnabled());
        // Another bill that is not printed opens again.
        w.navigator()->run(ui::DbNavigator::Button::Prior);
        EXPECT_FALSE(printed->isVisibleTo(&w));
        EXPECT_TRUE(w.control("eShipperName")->isEnabled());
        EXPECT_TRUE(w.control("btnBatch")->isEnabled());
        // The window is reset so the next case's open() builds a new window from the changed
        // system record.
        window.reset();
    }
}

// ---------------------------------------------------------------- user levels

TEST_F(MainWindow, AViewOnlyUserCanChangeNothing) {
    // At level "V" every listed control is disabled and the two charge edits are read-only.
    ladex::Tfmmain& w = open("V");
    for (const char* name : {"eDate", "eShipperName", "eConsignedto", "ePrepaid", "eCODPP", "ebolmessage", "btnNew",
                             "btnPrint", "btnBatch", "btnSelPlacards"})
        EXPECT_FALSE(w.control(name)->isEnabled()) << name;
    for (const char* name : {"equotedamount", "ehandlingcharge"})
        EXPECT_TRUE(static_cast<QLineEdit*>(w.control(name))->isReadOnly()) << name;
    // This control is checked through its readOnly property, not through a cast.
    EXPECT_TRUE(w.control("eShipperSuppliedPlacards")->property("readOnly").toBool());
    EXPECT_TRUE(w.grdDetail()->isReadOnly());
    for (const char* item : {"Edit1", "NewBOL1", "DeleteRecord1", "Print1", "Preview1", "Maintenance1", "TBItem3",
                             "PrintLabels1", "btnbatchmenuop", "mnuPrintStatusReset"})
        EXPECT_FALSE(w.menuItem(item)->isEnabled()) << item;
    // Looking is allowed: the navigator and the shipper choice still work.
    w.navigator()->run(ui::DbNavigator::Button::First);
    EXPECT_EQ(text("eshipper"), "1001");
    EXPECT_TRUE(w.chooseShipper(kSecondShipper));
    EXPECT_EQ(text("eshipper"), "2002");
}

// At "A" the reset item shows even with qflag36 off. At "U" it follows qflag36. At "L" it shows
// with qflag36 on. At "V" it stays hidden even with qflag36 on. Setup2 is visible only at "A".
TEST_F(MainWindow, TheStatusResetFollowsQflag36ForUsers) {
    const struct {
        const char* level;
        bool qflag36;
        bool shown;
    } cases[] = {{"A", false, true}, {"U", false, false}, {"U", true, true}, {"L", true, true}, {"V", true, false}};
    for (const auto& c : cases) {
        // The trace names the level and the switch, so a failure points at its case.
        SCOPED_TRACE(std::string(c.level) + (c.qflag36 ? " on" : " off"));
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag36", c.qflag36);
        dm.dbsys.post();
        ladex::Tfmmain& w = open(c.level);
        EXPECT_EQ(w.menuItem("mnuPrintStatusReset")->isVisible(), c.shown);
        EXPECT_EQ(w.menuItem("Setup2")->isVisible(), QLatin1String(c.level) == QLatin1String("A"));
        window.reset();
    }
}

// ---------------------------------------------------------------- entry

TEST_F(MainWindow, TypedHeaderValueIsPostedOnMovingToAnotherBill) {
    // Lower-case keystrokes appear in upper case, so the edit converts what is typed. Moving to
    // Prior posts the pending text to 1003, and 1002 shows its own empty message.
    ladex::Tfmmain& w = open();
    auto* message = static_cast<QLineEdit*>(w.control("ebolmessage"));
    message->setFocus();
    QTest::keyClicks(message, "handle with care");
    EXPECT_EQ(message->text(), "HANDLE WITH CARE");
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    EXPECT_EQ(text("eshipper"), "1002");
    EXPECT_EQ(text("ebolmessage"), "");
    // The second dataset over the bill headers reads the stored record, not the window's edit
    // buffer. This proves the text was really posted to 1003.
    dm.dbbolhLookup.open();
    ASSERT_TRUE(dm.dbbolhLookup.locate({"HBOLNO"}, {1003}));
    EXPECT_EQ(dm.dbbolhLookup.asString("HBOLMessage"), "HANDLE WITH CARE");
}

// Closing the window with an unposted header edit posts it. The dataset ends in Browse with the
// upper-cased text stored, and no message is shown.
TEST_F(MainWindow, ClosingPostsThePendingHeaderEdit) {
    ladex::Tfmmain& w = open();
    auto* route = static_cast<QLineEdit*>(w.control("ebolmessage"));
    route->setFocus();
    QTest::keyClicks(route, "dock 4");
    w.close();
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    EXPECT_EQ(dm.dbbolh.asString("HBOLMessage"), "DOCK 4");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// 1002 is the bill with three lines. sync() is called before the grid's model is read, and the
// dataset itself must hold all three lines.
TEST_F(MainWindow, TheGridShowsTheBillsLines) {
    ladex::Tfmmain& w = open();
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    ASSERT_EQ(text("eshipper"), "1002");
    w.grdDetail()->sync();
    EXPECT_EQ(dm.dbbold.recordCount(), 3);
    // The description column is found by its field name, so the test does not depend on the
    // position of the columns.
    QAbstractItemModel* model = w.grdDetail()->view()->model();
    int descColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (w.grdDetail()->columns()[c].field == "DDesc") descColumn = c;
    ASSERT_GE(descColumn, 0);
    QStringList shown;
    // contains() is used rather than an ordered comparison, so the test does not depend on the
    // order of the rows.
    for (int r = 0; r < model->rowCount(); ++r) shown << model->index(r, descColumn).data().toString();
    EXPECT_TRUE(shown.contains("MACHINE PARTS"));
    EXPECT_TRUE(shown.contains("BOLTS AND FASTENERS"));
    EXPECT_TRUE(shown.contains("LUBRICATING OIL"));
    EXPECT_TRUE(w.grdDetail()->isColumnShown("DDesc"));
    // A newly seeded folder shows one quantity column, so DQty2 is hidden.
    EXPECT_FALSE(w.grdDetail()->isColumnShown("DQty2"));  // one quantity column on a new folder
}

// A picture of the window for a person to look at: MAINWINDOW_SHOT=1 writes /tmp/mainwindow.png.
TEST_F(MainWindow, Screenshot) {
    // The test is skipped unless MAINWINDOW_SHOT is exactly "1".
    if (qEnvironmentVariable("MAINWINDOW_SHOT") != QLatin1String("1")) GTEST_SKIP() << "MAINWINDOW_SHOT=1 takes it";
    ladex::Tfmmain& w = open();
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    w.resize(1100, 760);
    // Events are processed after the resize, so the layout settles, and again after sync(), so the
    // grid's rows are drawn before the grab.
    QApplication::processEvents();
    w.grdDetail()->sync();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save("/tmp/mainwindow.png"));
}

}  // namespace

namespace {

// This unnamed namespace reopens the same unnamed namespace as the first one in this file, so the
// MainWindow fixture is in scope here.
TEST_F(MainWindow, AfterShowingTheBillWithoutCodOrPlacardsShowsNeither) {
    ladex::Tfmmain& w = open();  // the last bill has no C.O.D. name and no placard
    EXPECT_FALSE(w.control("lblCOD")->isVisible());
    EXPECT_FALSE(w.control("eDriverSuppliedPlacards")->isVisible());
    EXPECT_FALSE(w.control("eShipperSuppliedPlacards")->isVisible());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- one declaration per control

// The display configuration of every switch at "Y" and then at "N" (logical switches on and off),
// on plain paper and pre-printed forms, in a narrow and a wide window.
QVector<ladex::DisplayState> everyDisplayState(const ladex::DisplayInputs& base) {
    // On/off × 2 form values × 2 widths gives 8 inputs. Each input adds the display state and the
    // grid state built from it, so 16 states are returned.
    QVector<ladex::DisplayState> states;
    // Bool and null values become `on`. A value whose string form has at most one character
    // becomes "Y" or "N"; that includes empty strings and single-digit numbers. Longer values are
    // left unchanged.
    auto setAll = [](QVariantMap record, bool on) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (it.value().typeId() == QMetaType::Bool || it.value().isNull())
                it.value() = on;
            else if (it.value().toString().size() <= 1)
                it.value() = on ? QStringLiteral("Y") : QStringLiteral("N");
        }
        return record;
    };
    for (bool on : {true, false})
        for (const char* form : {"Y", "N"})
            for (int width : {600, 1200}) {
                ladex::DisplayInputs in = base;
                in.ctrl = setAll(base.ctrl, on);
                in.sys = setAll(base.sys, on);
                // qprtondot is overwritten after setAll, so each of its two values is met with the
                // switches both on and off.
                in.sys[QStringLiteral("qprtondot")] = QString::fromLatin1(form);
                in.lbls = setAll(base.lbls, on);
                in.clientWidth = width;
                const ladex::DisplayState s = ladex::DisplayModel::prcSetDisplay(in, {});
                // The grid display is computed from the display state just built, not from an
                // empty one.
                states << s << ladex::DisplayModel::prcSetGridDisplay(in, s);
            }
    return states;
}

// Copies every non-blob field of the dataset's current record into a map keyed by field name. Blob
// fields are left out.
QVariantMap recordOf(tables::Dataset& ds) {
    QVariantMap record;
    for (const tables::FieldDef& f : ds.fields())
        if (f.type != tables::FieldType::Blob) record.insert(f.name, ds.value(f.name));
    return record;
}

// Each of the 16 display states, each level's restrictions with both qflag36 values, and each name
// in the lock list must name something that exists on the window.
TEST_F(MainWindow, EveryNameTheDisplayConfigurationTheLevelsAndTheLockUseExistsOnTheWindow) {
    ladex::Tfmmain& w = open();
    ladex::DisplayInputs base;
    base.ctrl = recordOf(dm.dbctrl);
    base.sys = recordOf(dm.dbsys);
    base.lbls = recordOf(dm.dblbls);
    for (const ladex::DisplayState& s : everyDisplayState(base))
        EXPECT_EQ(w.displayApplication().unknownNames(s), QStringList()) << s.controls.size();
    for (const char* level : {"A", "U", "L", "V"})
        for (bool qflag36 : {false, true})
            EXPECT_EQ(w.displayApplication().unknownNames(ladex::UserLevels::forLevel(level, qflag36)), QStringList())
                << level;
    for (const QString& name : ladex::BillCommands::lockedControls())
        EXPECT_TRUE(w.control(name) || w.menuItem(name)) << name.toStdString();
    // The three levels are applied to the window one after another and the display is set again.
    // Then the names collected while applying are expected to be empty too.
    for (const char* level : {"U", "L", "V"}) w.applyUserLevel(level);
    w.prcSetDisplay();
    EXPECT_EQ(w.displayApplication().appliedUnknownNames(), QStringList());
}

// One made-up name is added to each of four kinds (control, menu item, dataset and column) and all
// four must be reported. Both lists are sorted before comparing, so the order of reporting does
// not matter.
TEST_F(MainWindow, AMadeUpNameIsAFault) {
    ladex::Tfmmain& w = open();
    ladex::DisplayState s = w.displayState();
    s.controls[QStringLiteral("eMadeUp")].visible = false;
    s.menuItems[QStringLiteral("mnuMadeUp")].visible = false;
    s.datasets[QStringLiteral("dbMadeUp")].indexName = QStringLiteral("X");
    s.columns[QStringLiteral("DMadeUp")].visible = false;
    QStringList unknown = w.displayApplication().unknownNames(s);
    unknown.sort();
    EXPECT_EQ(unknown, (QStringList{"DMadeUp", "dbMadeUp", "eMadeUp", "mnuMadeUp"}));
    // Level restrictions cover only controls and menu items, so only those two made-up names can
    // be reported.
    ladex::LevelRestrictions r = ladex::UserLevels::forLevel("V", false);
    r.controls[QStringLiteral("eMadeUp")].enabled = false;
    r.menuItems[QStringLiteral("mnuMadeUp")].visible = false;
    unknown = w.displayApplication().unknownNames(r);
    unknown.sort();
    EXPECT_EQ(unknown, (QStringList{"eMadeUp", "mnuMadeUp"}));
}

TEST_F(MainWindow, EveryLookupColumnHasATitleOfItsOwn) {
    ladex::Tfmmain& w = open();
    // Each lookup must have at least one column. Each column's title must be non-empty and must
    // differ from its field name.
    auto check = [](const ui::LookupSetup& setup, const QString& owner) {
        EXPECT_FALSE(setup.columns.isEmpty()) << owner.toStdString();
        for (const ui::LookupColumn& c : setup.columns) {
            EXPECT_FALSE(c.title.isEmpty()) << owner.toStdString() << " " << c.field.toStdString();
            EXPECT_NE(c.title, c.field) << owner.toStdString();
        }
    };
    // Lookups are counted over the header controls and the grid's lookup columns together, and
    // more than 10 must be found.
    int lookups = 0;
    for (const ui::ControlDecl& c : ladex::headerControls()) {
        if (ui::LookupCombo* l = w.lookupCombo(c.name)) {
            check(l->lookup(), c.name);
            ++lookups;
        }
    }
    for (const ui::GridColumn& c : w.grdDetail()->columns()) {
        if (c.editor != ui::GridColumn::Editor::Lookup) continue;
        check(c.lookup, c.field);
        ++lookups;
    }
    EXPECT_GT(lookups, 10);
}

// ---------------------------------------------------------------- the packed rows

// Each shown field's column (its caption above its edit) follows the one before without a gap.
void expectPackedInOrder(QWidget* row, const QList<std::pair<QWidget*, QWidget*>>& fields, int spacing) {
    // Columns whose edit is hidden are skipped without moving expectedLeft on, and their captions
    // must be hidden as well. geometry().right() is the last pixel, hence +1. For example, a label
    // ending at 59 and an edit ending at 99 with spacing 6 put the next column at 106.
    int expectedLeft = 0;
    for (const auto& [label, edit] : fields) {
        if (!edit->isVisible()) {
            EXPECT_FALSE(label->isVisible()) << label->objectName().toStdString();
            continue;
        }
        EXPECT_EQ(edit->parentWidget(), row);
        EXPECT_EQ(edit->x(), expectedLeft) << edit->objectName().toStdString();
        EXPECT_EQ(label->x(), expectedLeft) << label->objectName().toStdString();
        // The caption's bottom pixel must lie above the edit's top.
        EXPECT_LT(label->geometry().bottom(), edit->y()) << "the caption stands above its field";
        expectedLeft = std::max(label->geometry().right(), edit->geometry().right()) + 1 + spacing;
    }
}

// The default shipper's record is changed before the window opens, so the window reads "N" for PRO
// and SCAC, shows placards and hides the registration number.
TEST_F(MainWindow, HiddenCarrierFieldsLeaveNoGapAndThePlacardsStandWhereTheModelSays) {
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));  // the default shipper, which the window shows
    for (const char* flag : {"CShowPro", "CShowSCAC"}) {
        dm.dbctrl.edit();
        dm.dbctrl.setValue(flag, "N");
        dm.dbctrl.post();
    }
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowPlacards", "Y");
    dm.dbctrl.setValue("CShowDOTReg", "N");
    dm.dbctrl.post();
    ladex::Tfmmain& w = open();
    w.resize(1100, 760);
    QApplication::processEvents();
    // The row is the parent of the carrier edit, and the expected gaps use that row's layout
    // spacing.
    QWidget* row = w.control("eCarrierNo")->parentWidget();
    ASSERT_NE(row, nullptr);
    const int spacing = row->layout()->spacing();
    QList<std::pair<QWidget*, QWidget*>> fields;
    for (const auto& [label, edit] : {std::pair{"lblProNo", "eProNo"},
                                      {"lblSCAC", "eSCAC"},
                                      {"lblcarrierno", "eCarrierNo"},
                                      {"lblTrailerNo", "eTrailerNo"},
                                      {"lblSeal", "eSeal"}})
        fields.append(std::pair{w.control(label), w.control(edit)});
    EXPECT_FALSE(w.control("eProNo")->isVisible());
    EXPECT_FALSE(w.control("eSCAC")->isVisible());
    ASSERT_TRUE(w.control("eCarrierNo")->isVisible());
    // With PRO and SCAC hidden, the carrier column moves to x 0.
    EXPECT_EQ(w.control("eCarrierNo")->x(), 0) << "the first shown field takes the place of the hidden ones";
    expectPackedInOrder(row, fields, spacing);

    // Without the registration number the placard group moves left to where the model puts it.
    const ladex::DisplayState& s = w.displayState();
    EXPECT_FALSE(w.control("eDOTHazRegNo")->isVisible());
    // The four names are checked against the left positions in the window's own display state.
    int placed = 0;
    for (const char* name : {"lblPlacardsReq", "btnSelPlacards", "lblPlacards1", "lblUN1"}) {
        const ladex::ControlState c = s.controls.value(QString::fromLatin1(name));
        ASSERT_TRUE(c.left.has_value()) << name;
        EXPECT_EQ(w.control(name)->x(), *c.left) << name;
        ++placed;
    }
    EXPECT_EQ(placed, 4);
    // The button's right edge lies left of the first placard label.
    EXPECT_LT(w.control("btnSelPlacards")->geometry().right(), w.control("lblPlacards1")->x());
}

// No fixture is used here: a PackedRowLayout in a bare widget must put each column at the left
// position the model gives for a 600-wide window.
TEST(PackedRow, ANarrowWindowPlacesTheCarrierFieldsWhereTheModelSays) {
    // The model's places for a narrow window with PRO and SCAC hidden.
    ladex::DisplayInputs in;
    in.ctrl = {
        {"cShowPro", "N"}, {"cShowSCAC", "N"}, {"cShowCarrierNo", "Y"}, {"cShowTrailer", "Y"}, {"cShowSeal", "Y"}};
    in.clientWidth = 600;
    const ladex::DisplayState s = ladex::DisplayModel::prcSetDisplay(in, {});

    QWidget row;
    auto* layout = new ladex::PackedRowLayout(&row);
    // Widgets are kept by the same names the model uses, so each ControlState can be applied to
    // its widget.
    QHash<QString, QWidget*> widgets;
    for (const auto& [label, edit] : {std::pair{"lblProNo", "eProNo"},
                                      {"lblSCAC", "eSCAC"},
                                      {"lblcarrierno", "eCarrierNo"},
                                      {"lblTrailerNo", "eTrailerNo"},
                                      {"lblSeal", "eSeal"}}) {
        auto* l = new QLabel(QString::fromLatin1(label));
        auto* e = new QLineEdit;
        widgets.insert(label, l);
        widgets.insert(edit, e);
        layout->addColumn({l, e});
    }
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it) {
        const ladex::ControlState c = s.controls.value(it.key());
        // Visibility is set only where the model gives a value. The left position is passed on
        // even when it is empty.
        if (c.visible) it.value()->setVisible(*c.visible);
        layout->setLeft(it.value(), c.left);
    }
    // The row is 700 wide while the model was computed for 600. The positions must still match the
    // model.
    row.resize(700, 80);
    row.show();
    QApplication::processEvents();
    for (const char* name : {"eCarrierNo", "lblcarrierno", "eTrailerNo", "lblTrailerNo", "eSeal", "lblSeal"}) {
        const ladex::ControlState c = s.controls.value(QString::fromLatin1(name));
        ASSERT_TRUE(c.left.has_value()) << name;
        EXPECT_EQ(widgets.value(name)->x(), *c.left) << name;
    }
    // A field is no wider than the room up to the next one.
    EXPECT_LE(widgets.value("eCarrierNo")->geometry().right(), widgets.value("eTrailerNo")->x());
    EXPECT_FALSE(widgets.value("eProNo")->isVisible());
}

// ---------------------------------------------------------------- look-up buttons

TEST_F(MainWindow, TheDescriptionLookUpsAddModifyOpensItsScreenAndTheTermsBoxSaysNothing) {
    ladex::Tfmmain& w = open();
    // The "Add/Modify" button of the line's description look-up opens the description screen, and the
    // terms box opens the bill-to form when it is left: neither says anything.
    const int before = int(messages.shown().size());
    // Only the DDesc column's lookup has its user button invoked.
    for (const ui::GridColumn& c : w.grdDetail()->columns())
        if (c.field == "DDesc") c.lookup.userButton();
    QStringList screens;
    // Top-level widgets that are visible and carry a className property count as open screens.
    // Exactly one must be open, the description screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->property("className").isValid()) screens << top->property("className").toString();
    EXPECT_EQ(screens, QStringList{"TfmMntDesc"});
    auto* terms = static_cast<QComboBox*>(w.control("ePrepaid"));
    // activated is emitted directly with indexes found by text, as if the user had picked 3RD
    // PARTY and then COLLECT.
    emit terms->activated(terms->findText("3RD PARTY"));
    emit terms->activated(terms->findText("COLLECT"));
    EXPECT_EQ(int(messages.shown().size()), before);
}

// ---------------------------------------------------------------- a bill deleted elsewhere

TEST_F(MainWindow, AnEditRefusedOnABillAnotherWorkstationDeletedMovesTheWindowOffIt) {
    ladex::Tfmmain& w = open();
    ASSERT_EQ(text("eshipper"), "1003");
    QProcess other;
    // The probe program deletes bill 1003 of shipper "1" in the same folder. It must finish within
    // 30 seconds and exit with 0. Its stderr is shown if it does not.
    other.start(QStringLiteral(BILLDELETE_PROBE), {dir.path(), "1003", "1"});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    auto* message = static_cast<QLineEdit*>(w.control("ebolmessage"));
    message->setFocus();
    // Typing into the deleted bill starts an edit that is refused. The first message is an Error,
    // and the window moves to 1002.
    QTest::keyClicks(message, "typed on a deleted bill");
    QApplication::processEvents();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().front().type, ui::MessageType::Error);
    EXPECT_EQ(text("eshipper"), "1002") << "the window stands on the shipper's remaining last bill";
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    // Nothing typed there is stored anywhere: the bill stays gone.
    dm.dbbolhLookup.open();
    // The lookup dataset cannot locate 1003, so nothing typed brought the bill back.
    EXPECT_FALSE(dm.dbbolhLookup.locate({"HBOLNO"}, {1003}));
}

}  // namespace

// ---------------------------------------------------------------- a bill another workstation works on

namespace {

using tables::Dataset;

// Another workstation holding a bill's header in edit until the holder goes.
class BillHolder {
public:
    // Starts the probe in "hold" mode for the bill of shipper "1". Returns true only if the
    // probe's first line within 30 seconds reads "holding".
    bool hold(const QString& folder, int bill) {
        process_.start(QStringLiteral(BILLEDIT_PROBE), {"hold", folder, QString::number(bill), "1"});
        return process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "holding";
    }
    // Closes the probe's standard input and waits up to 30 seconds for it to finish. A holder that
    // was never started has no process to wait for.
    ~BillHolder() {
        process_.closeWriteChannel();
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
};

// Another workstation changing a header field of a bill and posting it.
void changeElsewhere(const QString& folder, int bill, const char* field, const char* value) {
    // The probe changes one header field of the bill and posts it. The ASSERTs return only from
    // this helper.
    QProcess other;
    other.start(QStringLiteral(BILLEDIT_PROBE), {"change", folder, QString::number(bill), "1", field, value});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
}

}  // namespace

// Start-up only shows the last bill, whose totals its line does not hold yet: it takes no record into
// edit, so a bill another workstation holds gives no message. Moving onto a held bill later says
// nothing either (that workstation writes its totals), while an unheld bill gets its totals written.
TEST_F(MainWindow, StartingUpTakesNoRecordIntoEditAndAHeldBillIsShownWithoutAWord) {
    // This line gives 1003 a total weight of 70, so totals written to 1003 read 70 and totals not
    // written stay null.
    testsupport::appendRecord(dm.dbbold, {{"DBolNo", 1003}, {"DShipperNo", "1"}, {"DQty", 7}, {"DWeight", 70}});
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held elsewhere" : "held nowhere");
        // The holder lives for one pass of the loop, so the hold ends before the "held nowhere"
        // case.
        BillHolder holder;
        if (held) {
            ASSERT_TRUE(holder.hold(dir.path(), 1003));
        }
        QStringList edited;
        bool startingUp = true;
        // The connections use `watching` as their context, so they end when it goes out of scope
        // at the end of each pass. The lambdas never outlive `edited` and `startingUp`.
        QObject watching;
        for (Dataset* ds : {&dm.dbbolh, &dm.dbbold, &dm.dbctrl, &dm.dbsys, &dm.dblbls})
            QObject::connect(ds, &Dataset::stateChange, &watching, [&edited, &startingUp, ds] {
                // Only Edit and Insert states reached while startingUp is true are recorded.
                if (startingUp && (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert))
                    edited << ds->tableName();
            });
        const QStringList before = messages.texts();
        ladex::Tfmmain& w = open();
        EXPECT_EQ(text("eshipper"), "1003");
        EXPECT_EQ(messages.texts().join('\n').toStdString(), before.join('\n').toStdString());
        EXPECT_TRUE(edited.isEmpty()) << edited.join(", ").toStdString();
        EXPECT_TRUE(dm.dbbolh.isNull("HTotalWeight")) << "start-up wrote the totals";
        startingUp = false;

        w.navigator()->run(ui::DbNavigator::Button::Prior);
        ASSERT_EQ(text("eshipper"), "1002");
        // 1002 gets its total weight: 1200 + 350 + 400 = 1950.
        EXPECT_DOUBLE_EQ(dm.dbbolh.asDouble("HTotalWeight"), 1950) << "a bill moved onto gets its totals";
        w.navigator()->run(ui::DbNavigator::Button::Next);
        ASSERT_EQ(text("eshipper"), "1003");
        EXPECT_EQ(messages.texts().join('\n').toStdString(), before.join('\n').toStdString());
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        // Back on 1003, the totals stay null while the bill is held and read 70 once it is not.
        EXPECT_EQ(dm.dbbolh.isNull("HTotalWeight"), held);
        if (!held) {
            EXPECT_DOUBLE_EQ(dm.dbbolh.asDouble("HTotalWeight"), 70);
        }
        window.reset();
    }
}

// Typing into a bill another workstation holds: the message names the bill as the clerk sees it,
// with the table layer's words after it, and the field shows the stored value again at once, so
// nothing typed seems kept that is not.
TEST_F(MainWindow, TypingIntoAHeldBillNamesTheBillAndTheFieldShowsWhatIsStored) {
    // The hold lasts the whole test, including the closing at its end.
    BillHolder holder;
    ASSERT_TRUE(holder.hold(dir.path(), 1003));
    ladex::Tfmmain& w = open();
    ASSERT_EQ(text("eshipper"), "1003");
    const struct {
        const char* control;
        const char* stored;
    } cases[] = {{"eShipperName", "LAST CARRIER"},
                 {"ebolmessage", ""},
                 {"eaddress1", "12 HARBOUR ROAD"},
                 {"ePrepaid", "PREPAID"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const std::size_t before = messages.shown().size();
        QWidget* control = w.control(c.control);
        auto* combo = qobject_cast<QComboBox*>(control);
        // For a combo the keystrokes go into its line edit.
        QWidget* typedInto = combo ? static_cast<QWidget*>(combo->lineEdit()) : control;
        typedInto->setFocus();
        // End followed by "x" appends one character to whatever the control already shows.
        QTest::keyClick(typedInto, Qt::Key_End);
        QTest::keyClicks(typedInto, "x");
        QApplication::processEvents();
        ASSERT_EQ(messages.shown().size(), before + 1) << messages.texts().join('\n').toStdString();
        const QString shown = messages.shown().back().text;
        // The message starts with the bill number as the clerk sees it. The table layer's text,
        // naming BOLH, follows.
        EXPECT_TRUE(shown.startsWith("Bill of Lading 1003 is being edited by another user.")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("table BOLH")) << "the layer's words follow, for support";
        // The control shows the stored value again, and the dataset is back in Browse.
        EXPECT_EQ(text(c.control), c.stored);
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    }
    // Leaving the window has nothing to store and says nothing.
    const std::size_t before = messages.shown().size();
    w.close();
    EXPECT_EQ(messages.shown().size(), before);
}

// A post refused because another workstation changed the bill since it was read: every move is
// refused (nothing stored there is overwritten) until the clerk gives the edit up with Esc or the
// navigator's Cancel; the bill then shows the other workstation's values.
TEST_F(MainWindow, ARefusedPostIsGivenUpWithEscOrCancelAndTheOtherWorkstationsValuesShow) {
    // The scenario runs once with Esc and once with the navigator's Cancel, each time with a new
    // window.
    for (const char* way : {"Esc", "Cancel"}) {
        SCOPED_TRACE(way);
        ladex::Tfmmain& w = open();
        ASSERT_EQ(text("eshipper"), "1003");
        const QString before = text("eShipperName");
        // Their value always differs from the carrier now shown, so the check after giving up can
        // tell their value from the shown one.
        const QString theirs = before == "OTHER CARRIER" ? "THIRD CARRIER" : "OTHER CARRIER";
        changeElsewhere(dir.path(), 1003, "HCarrierName", theirs.toLatin1().constData());

        // eShipperName is a combo, and typing goes into its line edit.
        QLineEdit* carrier = static_cast<QComboBox*>(w.control("eShipperName"))->lineEdit();
        carrier->setFocus();
        // selectAll makes "mine" replace the shown text rather than add to it.
        carrier->selectAll();
        QTest::keyClicks(carrier, "mine");
        ASSERT_EQ(dm.dbbolh.state(), Dataset::State::Edit);
        // Two moves are tried, and each one is refused with exactly one new message, leaving the
        // window on 1003 with the edit still pending.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::size_t shownBefore = messages.shown().size();
            w.navigator()->run(ui::DbNavigator::Button::Prior);
            ASSERT_EQ(messages.shown().size(), shownBefore + 1);
            const QString shown = messages.shown().back().text;
            EXPECT_TRUE(
                shown.startsWith("Bill of Lading 1003 was changed by another user since you began editing "
                                 "it, so your changes were not saved. Press Esc"))
                << shown.toStdString();
            EXPECT_EQ(text("eshipper"), "1003");
            EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Edit);
        }
        // Cancel is visible while the refused edit is pending.
        EXPECT_TRUE(w.navigator()->button(ui::DbNavigator::Button::Cancel)->isVisible());
        if (QLatin1String(way) == QLatin1String("Esc"))
            QTest::keyClick(carrier, Qt::Key_Escape);
        else
            w.navigator()->button(ui::DbNavigator::Button::Cancel)->click();
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        EXPECT_EQ(text("eShipperName"), theirs);
        // The stored record holds their value, so nothing from this window overwrote it.
        dm.dbbolhLookup.open();
        ASSERT_TRUE(dm.dbbolhLookup.locate({"HBOLNO"}, {1003}));
        EXPECT_EQ(dm.dbbolhLookup.asString("HCarrierName"), theirs);
        // The lookup is closed so the next pass opens it fresh.
        dm.dbbolhLookup.close();
        // The way on is open again.
        const std::size_t shownBefore = messages.shown().size();
        // After giving the edit up, Prior reaches 1002 without any message.
        w.navigator()->run(ui::DbNavigator::Button::Prior);
        EXPECT_EQ(text("eshipper"), "1002");
        EXPECT_EQ(messages.shown().size(), shownBefore);
        window.reset();
    }
}

}  // namespace mainwindow_test
