// The main window over a seeded folder of two shippers with bills: which bills it shows, how the
// toolbar's shipper choice switches them, the status lock of a printed bill, the view-only level,
// entry posted on moving, and the lines of the bill.
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/userlevels.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kSecondShipper = QStringLiteral("SECOND SHIPPER INC");

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);

        // A second shipper, not the default.
        dm.dbctrl.append();
        dm.dbctrl.setValue("Cshpno", "2");
        dm.dbctrl.setValue("CoName", kSecondShipper);
        dm.dbctrl.setValue("CDftShipper", "");
        dm.dbctrl.post();

        // Bills: 1001 to 1003 of shipper 1, 2001 and 2002 of shipper 2; 1002 has three lines.
        addBill("1", 1001, "FIRST CARRIER");
        addBill("2", 2001, "SECOND CARRIER A");
        addBill("1", 1002, "MIDDLE CARRIER");
        addBill("2", 2002, "SECOND CARRIER B");
        addBill("1", 1003, "LAST CARRIER");
        dm.dbbolh.clearFilter();
        ASSERT_TRUE(dm.dbbolh.findKey({1002}) || dm.dbbolh.locate({"HBOLNO"}, {1002}));
        const struct {
            int qty;
            const char* um;
            const char* desc;
            double weight;
        } lines[] = {{4, "PLT", "MACHINE PARTS", 1200},
                     {10, "CTN", "BOLTS AND FASTENERS", 350},
                     {2, "DRM", "LUBRICATING OIL", 400}};
        for (const auto& l : lines) {
            dm.dbbold.append();
            dm.dbbold.setValue("DBolNo", 1002);
            dm.dbbold.setValue("DShipperNo", "1");
            dm.dbbold.setValue("DQty", l.qty);
            dm.dbbold.setValue("DUM", l.um);
            dm.dbbold.setValue("DDesc", l.desc);
            dm.dbbold.setValue("DWeight", l.weight);
            dm.dbbold.setValue("DClass", "70");
            dm.dbbold.post();
        }
    }

    void TearDown() override {
        window.reset();
        dm.disconnect();
    }

    void addBill(const char* shipper, int number, const char* carrier, const char* status = "A") {
        dm.dbbolh.append();
        dm.dbbolh.setValue("HShipperNo", shipper);
        dm.dbbolh.setValue("HBOLNO", number);
        dm.dbbolh.setValue("HDate", QDate(2024, 3, 1).addDays(number % 100));
        dm.dbbolh.setValue("HCarrierName", carrier);
        dm.dbbolh.setValue("HConsignedto", QStringLiteral("CONSIGNEE OF %1").arg(number));
        dm.dbbolh.setValue("HConsAddress1", "12 HARBOUR ROAD");
        dm.dbbolh.setValue("HFlag01", status);
        dm.dbbolh.post();
    }

    void setStatus(int bill, const char* status) {
        dm.dbbolh.clearFilter();
        ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO"}, {bill}));
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HFlag01", status);
        dm.dbbolh.post();
    }

    // The window as start-up makes it: created, bound, initialised, configured, shown.
    ladex::Tfmmain& open(const QString& level = "A") {
        state.UserLevel = level;
        window = std::make_unique<ladex::Tfmmain>(state);
        window->setDataModule(&dm);
        window->setMessageService(&messages);
        window->initmain();
        window->prcSetDisplay();
        window->applyUserLevel(level);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    QString text(const char* control) const {
        QWidget* w = window->control(control);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return {};
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---------------------------------------------------------------- the window's parts

TEST_F(MainWindow, HasEveryControlAndMenuItemTheDisplayConfigurationAndTheLevelsName) {
    ladex::Tfmmain& w = open();
    const ladex::DisplayState s = w.displayState();
    const QStringList gridEditors{"wwDesc", "wwItem", "eTotalQty"};
    for (auto it = s.controls.cbegin(); it != s.controls.cend(); ++it)
        if (!gridEditors.contains(it.key())) {
            EXPECT_NE(w.control(it.key()), nullptr) << it.key().toStdString();
        }
    for (auto it = s.menuItems.cbegin(); it != s.menuItems.cend(); ++it)
        EXPECT_NE(w.menuItem(it.key()), nullptr) << it.key().toStdString();
    for (const char* level : {"U", "L", "V"}) {
        const ladex::LevelRestrictions r = ladex::UserLevels::forLevel(level, true);
        for (auto it = r.controls.cbegin(); it != r.controls.cend(); ++it)
            if (!gridEditors.contains(it.key())) {
                EXPECT_NE(w.control(it.key()), nullptr) << it.key().toStdString();
            }
        for (auto it = r.menuItems.cbegin(); it != r.menuItems.cend(); ++it)
            EXPECT_NE(w.menuItem(it.key()), nullptr) << it.key().toStdString();
    }
    EXPECT_EQ(w.statusLockGroup().size(), 40);
    for (const QString& help : ladex::UserLevels::hiddenHelpItems()) EXPECT_FALSE(w.menuItem(help)->isVisible());
}

// ---------------------------------------------------------------- bills of the current shipper

TEST_F(MainWindow, ShowsTheDefaultShippersLastBill) {
    ladex::Tfmmain& w = open();
    EXPECT_EQ(text("eshipper"), "1003");
    EXPECT_EQ(text("eShipperName"), "LAST CARRIER");
    EXPECT_EQ(w.carrierName(), "LAST CARRIER");
    EXPECT_EQ(w.shipperLookup()->currentText(), "CHANGE THIS INFORMATION IN THE SETUP");
    EXPECT_EQ(w.windowTitle(), "Bill of Lading Program - Shipper: CHANGE THIS INFORMATION IN THE SETUP");
    EXPECT_TRUE(messages.texts().isEmpty());
}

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
        EXPECT_EQ(text("eshipper"), m.bill) << int(m.button);
    }
}

TEST_F(MainWindow, ChoosingAShipperInTheToolbarSwitchesTheBills) {
    ladex::Tfmmain& w = open();
    int changes = 0;
    QObject::connect(&w, &ladex::Tfmmain::shipperChanged, [&] { ++changes; });
    ASSERT_TRUE(w.chooseShipper(kSecondShipper));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state.CurrentShipperNo, "2");
    EXPECT_EQ(text("eshipper"), "2002");
    EXPECT_EQ(w.shipperLookup()->currentText(), kSecondShipper);
    EXPECT_EQ(w.windowTitle(), "Bill of Lading Program - Shipper: " + kSecondShipper);
    w.navigator()->run(ui::DbNavigator::Button::First);
    EXPECT_EQ(text("eshipper"), "2001");
    EXPECT_FALSE(w.chooseShipper("NO SUCH SHIPPER"));
    EXPECT_EQ(state.CurrentShipperNo, "2");
}

TEST_F(MainWindow, AShipperWithoutBillsIsToldSo) {
    dm.dbctrl.append();
    dm.dbctrl.setValue("Cshpno", "3");
    dm.dbctrl.setValue("CoName", "THIRD SHIPPER");
    dm.dbctrl.post();
    ladex::Tfmmain& w = open();
    ASSERT_TRUE(w.chooseShipper("THIRD SHIPPER"));
    EXPECT_EQ(messages.texts(), QStringList{ladex::DisplayModel::kNoBillsMessage});
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Information);
    EXPECT_FALSE(state.SkipDateFocus) << "the first bill is created without the date focus, which clears it";
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "0");
    EXPECT_EQ(w.grdDetail()->footerText("DWeight"), "0");
}

// ---------------------------------------------------------------- status lock

TEST_F(MainWindow, APrintedBillIsLockedUnlessTheSystemAllowsIt) {
    const struct {
        bool qflag26;
        bool locked;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qflag26);
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag26", c.qflag26);
        dm.dbsys.post();
        setStatus(1003, "P");
        ladex::Tfmmain& w = open();
        QWidget* printed = w.control("lblprintedbol");
        EXPECT_TRUE(printed->isVisibleTo(&w));
        EXPECT_EQ(static_cast<QLabel*>(printed)->text(), "Printed");
        EXPECT_EQ(w.control("eShipperName")->isEnabled(), !c.locked);
        EXPECT_EQ(w.control("grdDetail")->isEnabled(), !c.locked);
        EXPECT_EQ(w.menuItem("Print1")->isEnabled(), !c.locked);
        EXPECT_TRUE(w.control("eProNo")->isEnabled());  // the PRO number stays open
        EXPECT_FALSE(w.control("btnBatch")->isEnabled());
        EXPECT_FALSE(w.menuItem("btnbatchmenuop")->isEnabled());
        // Another bill that is not printed opens again.
        w.navigator()->run(ui::DbNavigator::Button::Prior);
        EXPECT_FALSE(printed->isVisibleTo(&w));
        EXPECT_TRUE(w.control("eShipperName")->isEnabled());
        EXPECT_TRUE(w.control("btnBatch")->isEnabled());
        window.reset();
    }
}

// ---------------------------------------------------------------- user levels

TEST_F(MainWindow, AViewOnlyUserCanChangeNothing) {
    ladex::Tfmmain& w = open("V");
    for (const char* name : {"eDate", "eShipperName", "eConsignedto", "ePrepaid", "eCODPP", "ebolmessage", "btnNew",
                             "btnPrint", "btnBatch", "btnSelPlacards"})
        EXPECT_FALSE(w.control(name)->isEnabled()) << name;
    for (const char* name : {"equotedamount", "ehandlingcharge"})
        EXPECT_TRUE(static_cast<QLineEdit*>(w.control(name))->isReadOnly()) << name;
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

TEST_F(MainWindow, TheStatusResetFollowsQflag36ForUsers) {
    const struct {
        const char* level;
        bool qflag36;
        bool shown;
    } cases[] = {{"A", false, true}, {"U", false, false}, {"U", true, true}, {"L", true, true}, {"V", true, false}};
    for (const auto& c : cases) {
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
    ladex::Tfmmain& w = open();
    auto* message = static_cast<QLineEdit*>(w.control("ebolmessage"));
    message->setFocus();
    QTest::keyClicks(message, "handle with care");
    EXPECT_EQ(message->text(), "HANDLE WITH CARE");
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    EXPECT_EQ(text("eshipper"), "1002");
    EXPECT_EQ(text("ebolmessage"), "");
    dm.dbbolhLookup.open();
    ASSERT_TRUE(dm.dbbolhLookup.locate({"HBOLNO"}, {1003}));
    EXPECT_EQ(dm.dbbolhLookup.asString("HBOLMessage"), "HANDLE WITH CARE");
}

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

TEST_F(MainWindow, TheGridShowsTheBillsLines) {
    ladex::Tfmmain& w = open();
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    ASSERT_EQ(text("eshipper"), "1002");
    w.grdDetail()->sync();
    EXPECT_EQ(dm.dbbold.recordCount(), 3);
    QAbstractItemModel* model = w.grdDetail()->view()->model();
    int descColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (w.grdDetail()->columns()[c].field == "DDesc") descColumn = c;
    ASSERT_GE(descColumn, 0);
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r) shown << model->index(r, descColumn).data().toString();
    EXPECT_TRUE(shown.contains("MACHINE PARTS"));
    EXPECT_TRUE(shown.contains("BOLTS AND FASTENERS"));
    EXPECT_TRUE(shown.contains("LUBRICATING OIL"));
    EXPECT_TRUE(w.grdDetail()->isColumnShown("DDesc"));
    EXPECT_FALSE(w.grdDetail()->isColumnShown("DQty2"));  // one quantity column on a new folder
}

// A picture of the window for a person to look at: MAINWINDOW_SHOT=1 writes /tmp/mainwindow.png.
TEST_F(MainWindow, Screenshot) {
    if (qEnvironmentVariable("MAINWINDOW_SHOT") != QLatin1String("1")) GTEST_SKIP() << "MAINWINDOW_SHOT=1 takes it";
    ladex::Tfmmain& w = open();
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    w.resize(1100, 760);
    QApplication::processEvents();
    w.grdDetail()->sync();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save("/tmp/mainwindow.png"));
}

}  // namespace

namespace {

TEST_F(MainWindow, AfterShowingTheBillWithoutCodOrPlacardsShowsNeither) {
    ladex::Tfmmain& w = open();  // the last bill has no C.O.D. name and no placard
    EXPECT_FALSE(w.control("lblCOD")->isVisible());
    EXPECT_FALSE(w.control("eDriverSuppliedPlacards")->isVisible());
    EXPECT_FALSE(w.control("eShipperSuppliedPlacards")->isVisible());
}

}  // namespace
