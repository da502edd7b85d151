// The order import's screens over a seeded folder: the main window's entries with and without the
// sales-order switch, File > Import > "BOL Import file load" through the wizard to the creation
// step (YES makes the bills and the window stands on the last, NO keeps every row), the loader
// found by typing, and the view of the import file emptied while another workstation holds it.
#include "tests/ladex/orders/ordersfixture.h"
#include "tests/support/mainwindow.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/orders/ordercommands.h"
#include "ladex/orders/tfmimpbolcreation.h"
#include "ladex/orders/tfmloadsales.h"
#include "ladex/orders/tfmviewimportbols.h"
#include "platform/exchange/importwizard.h"
#include "platform/system/settings.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::OrdersFixture;

class OrderScreens : public OrdersFixture {
protected:
    // Settings are pointed at a folder under the fixture's directory, and the bill-entry datasets
    // are opened. The ctrl table is placed on shipper 1, which is the current shipper for every
    // screen in these tests.
    void SetUp() override {
        OrdersFixture::SetUp();
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::openBillEntryDatasets(dm);
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
    }
    // The window is destroyed before the datasets are disconnected, so it goes away while its data
    // is still connected. useFolder with an empty string undoes the redirect made in SetUp.
    void TearDown() override {
        window.reset();
        dm.disconnect();
        sys::Settings::useFolder(QString());
    }

    // The window opens on the shipper's one bill, 900 (a shipper without bills would get one).
    ladex::Tfmmain& open(bool salesOrders) {
        // qflag28 in the sys table is the sales-order switch that shows or hides the F6 entry, its
        // separator and the launch label.
        setSwitch(dm.dbsys, "qflag28", salesOrders);
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"}, {"HBOLNO", 900}, {"HDate", QDate(2026, 1, 5)}});
        window = testsupport::openMainWindow(state, dm, messages);
        return *window;
    }

    // Answers the import wizard: the file as delimited text with a title row, mapped by name, run.
    static std::function<int(QWizard&)> importFile(const QString& path) {
        return [path](QWizard& w) {
            auto& wizard = static_cast<exchange::ImportWizard&>(w);
            EXPECT_EQ(wizard.windowTitle(), ladex::OrderCommands::kWizardCaption);
            EXPECT_EQ(wizard.presetBox()->currentText(), ladex::OrderCommands::kPresetName);
            wizard.formatBox()->setCurrentIndex(wizard.formatBox()->findData("text"));
            wizard.fileEdit()->setText(path);
            wizard.titleRowBox()->setChecked(true);
            wizard.restart();
            wizard.next();  // mapping
            wizard.next();  // preview
            wizard.next();  // run and result
            wizard.accept();
            return int(QDialog::Accepted);
        };
    }

    // The rows are in lower case for the upper-case pass. The two SO-5003 rows have quantities 1.5
    // and 2.5 and weights 10.5 and 20.5, which round to 2 + 2 = 4 pieces and 10 + 20 = 30 weight.
    // The header names match the import fields, so they are mapped by name.
    QString ordersFile() {
        return writeFile("orders.csv", {"Sono,Name,Address1,City,State,Zip,Country,Pono,Qty,Um,ItemDesc,Weight",
                                        "so-5002,dock works,9 quay st,akron,oh,44301,usa,po-78,4,plt,steel plate,400",
                                        "so-5003,harbor supply,1 pier rd,,,,,po-79,1.5,ctn,nuts,10.5",
                                        "so-5003,harbor supply,1 pier rd,,,,,po-79,2.5,ctn,bolts,20.5"});
    }

    std::unique_ptr<ladex::Tfmmain> window;
};

class MainWindowEntries : public OrderScreens, public ::testing::WithParamInterface<bool> {};

// With the switch off, the loader's action, its separator and its label are hidden, while the BOL
// import entry is always visible.
TEST_P(MainWindowEntries, FollowTheSalesOrderSwitch) {
    const bool on = GetParam();
    ladex::Tfmmain& w = open(on);
    QAction* load = w.menuItem("TBEditLoad");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), "Load Sales Orders");
    EXPECT_EQ(load->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(load->isVisible(), on);
    EXPECT_EQ(w.menuItem("TBEditLoadSep")->isVisible(), on);
    QWidget* label = w.control("lblLaunchLoadBill");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->isVisible(), on);
    EXPECT_EQ(static_cast<QLabel*>(label)->text(), "F6 - Load Bill");
    EXPECT_EQ(label->toolTip(), "Press F6 to Load a Bill from the Import file.");
    QAction* import = w.menuItem("BOLImport1");
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), "BOL Import file load");
    EXPECT_TRUE(import->isVisible());

    // F6 and the label open the loader only where they are shown.
    QStringList opened;
    // Forms are not run modally. The hook records each form's class name, closes it and reports
    // Rejected, so nothing blocks the test.
    w.orderCommands().setExecForm([&](QDialog& form) {
        opened << form.metaObject()->className();
        form.close();
        return int(QDialog::Rejected);
    });
    // A hidden action does not fire on F6. The label is clicked only when it is shown, so two
    // loaders are expected with the switch on and none with it off.
    QTest::keyClick(&w, Qt::Key_F6);
    if (on) QTest::mouseClick(label, Qt::LeftButton);
    const QStringList expected = on ? QStringList{"ladex::Tfmloadsales", "ladex::Tfmloadsales"} : QStringList{};
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(messages.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(SalesOrderSwitch, MainWindowEntries, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(OrderScreens, BolImportFileLoadThenYesMakesTheBillsAndShowsTheLast) {
    ladex::Tfmmain& w = open(false);
    ladex::OrderCommands& orders = w.orderCommands();
    orders.setExecWizard(importFile(ordersFile()));
    QStringList asked;
    orders.setExecForm([&](QDialog& form) {
        // qobject_cast gives null when the form is not the creation step; the hook then rejects
        // without touching it.
        auto* step = qobject_cast<ladex::Tfmimpbolcreation*>(&form);
        EXPECT_NE(step, nullptr);
        if (!step) return int(QDialog::Rejected);
        EXPECT_EQ(step->windowTitle(), "Varnel Bill of Lading - BOL Creation Step");
        for (QLabel* l : step->findChildren<QLabel*>()) asked << l->text();
        // The rows are in, upper case, before the question is answered.
        EXPECT_EQ(importRows(), 3);
        EXPECT_EQ(count("SELECT count(*) FROM impbol WHERE \"Sono\" = 'SO-5003' AND \"Name\" = 'HARBOR SUPPLY'"), 2);
        step->btnYes()->click();
        // Yes is clicked, then the form's own result is returned, so the caller sees what the
        // button set.
        return step->result();
    });
    w.menuItem("BOLImport1")->trigger();
    EXPECT_TRUE(asked.contains("Would you like to create BOL's for all imported Orders?"));
    for (const QString& line : ladex::Tfmimpbolcreation::explanation()) EXPECT_TRUE(asked.contains(line));
    // The 3 bills are the seeded bill 900 plus one each for SO-5002 and SO-5003. The import file
    // is emptied afterwards.
    EXPECT_EQ(bills(), 3);
    EXPECT_EQ(importRows(), 0);
    const qint64 last = count("SELECT max(\"HBOLNO\") FROM bolh");
    // The main window's bill dataset ends on the highest bill number, which is the last bill made.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), last);
    const QVariantMap h = bill(billOf("SO-5003"));
    EXPECT_EQ(h.value("HTotalPcs").toDouble(), 4);  // 1.5 -> 2, 2.5 -> 2
    EXPECT_EQ(h.value("HTotalWeight").toDouble(), 30);
    EXPECT_FALSE(state.ImportInProgress);
}

// Answering No makes no bill, so only bill 900 exists, and all three imported rows remain for the
// loader.
TEST_F(OrderScreens, NoLeavesEveryRowForTheLoader) {
    ladex::Tfmmain& w = open(true);
    ladex::OrderCommands& orders = w.orderCommands();
    orders.setExecWizard(importFile(ordersFile()));
    orders.setExecForm([](QDialog& form) {
        auto* step = qobject_cast<ladex::Tfmimpbolcreation*>(&form);
        EXPECT_NE(step, nullptr);
        if (step) step->btnNo()->click();
        return int(QDialog::Rejected);
    });
    w.menuItem("BOLImport1")->trigger();
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(importRows(), 3);
}

TEST_F(OrderScreens, TheLoaderFindsALowerCaseOrderAsItIsTypedAndLoadsIt) {
    // Imported in lower case: the pass turns the number into capitals, the box what is typed.
    addOrder("so-5001", 3, {{"Qty", 2.0}});
    makeImport()->upperCasePass();
    ladex::Tfmmain& w = open(true);
    ladex::OrderCommands& orders = w.orderCommands();
    QStringList steps;
    orders.setExecForm([&](QDialog& form) {
        auto* loader = qobject_cast<ladex::Tfmloadsales*>(&form);
        EXPECT_NE(loader, nullptr);
        if (!loader) return int(QDialog::Rejected);
        EXPECT_EQ(loader->windowTitle(), "Load Order Information");
        // The form is shown and its events are processed, so focus has settled before hasFocus is
        // checked.
        loader->show();
        QApplication::processEvents();
        QLineEdit* box = loader->eSearchOrders();
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->toolTip(), "Key in an imported Sales Order number to create bill from.");
        EXPECT_TRUE(loader->btnLoad()->isHidden());
        QTest::keyClicks(box, "so-500");
        steps << box->text() << (loader->btnLoad()->isVisible() ? "shown" : "hidden");
        QTest::keyClicks(box, "1");
        steps << box->text() << (loader->btnLoad()->isVisible() && loader->btnLoad()->isEnabled() ? "shown" : "hidden");
        EXPECT_TRUE(loader->btnLoad()->hasFocus());
        loader->btnLoad()->click();
        QApplication::processEvents();
        return int(QDialog::Accepted);
    });
    w.menuItem("TBEditLoad")->trigger();
    EXPECT_EQ(steps, (QStringList{"SO-500", "hidden", "SO-5001", "shown"}));
    // Loading makes bill 1001 with the order's 3 lines and leaves the rows in the import file.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1001);
    EXPECT_EQ(lines(1001).size(), 3);
    EXPECT_EQ(importRows(), 3);
}

TEST_F(OrderScreens, TheViewListsTheFileAndEmptiesItOnlyWhenNoOtherWorkstationHoldsIt) {
    addOrder("SO-1", 2);
    ladex::Tfmmain& w = open(true);
    ladex::OrderCommands& orders = w.orderCommands();
    QProcess other;
    orders.setExecForm([&](QDialog& form) {
        auto* view = qobject_cast<ladex::Tfmviewimportbols*>(&form);
        // The first form through the hook is the loader. Its View menu item opens the view through
        // the same hook, nested inside this call, and the loader is closed after that returns.
        if (!view) {
            // The loader: its View menu opens the import file's records.
            static_cast<ladex::Tfmloadsales&>(form).menuItem("ShowImportRecords1")->trigger();
            form.close();
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(view->windowTitle(), "View Import Records");
        const QVector<ui::GridColumn>& columns = view->grid()->columns();
        EXPECT_EQ(columns.size(), 48);
        // The titles are read only when the count is right, so a wrong count does not index past
        // the end.
        if (columns.size() == 48) {
            EXPECT_EQ(columns[1].title, "Shipper#");
            EXPECT_EQ(columns[23].title, "Sales Order#");
            EXPECT_EQ(columns[47].title, "Batch");
        }
        EXPECT_EQ(view->grid()->dataset(), &dm.dbimpbol);

        // The probe process opens the data folder and holds the import file. It prints "ready"
        // once it holds the file and waits for "done" on its input before it exits. The loop reads
        // until "ready" appears, the process stops, or a read times out.
        other.start(QStringLiteral(IMPBOLHOLD_PROBE), {folder});
        EXPECT_TRUE(other.waitForStarted(30000));
        QByteArray said;
        while (!said.contains("ready") && other.state() == QProcess::Running && other.waitForReadyRead(30000))
            said += other.readAllStandardOutput();
        EXPECT_TRUE(said.contains("ready"));
        view->menuItem("CleartheImportFile1")->trigger();
        // While the file is held, clearing shows only kCannotEmpty. Both rows stay, and the table
        // stays open.
        EXPECT_EQ(messages.texts(), QStringList{ladex::OrderImport::kCannotEmpty});
        EXPECT_EQ(importRows(), 2);
        EXPECT_TRUE(dm.dbimpbol.isOpen());
        other.write("done\n");
        EXPECT_TRUE(other.waitForFinished(30000));
        // After the probe exits, the same menu item empties the file, and the grid is still bound
        // to the same dataset.
        view->menuItem("CleartheImportFile1")->trigger();
        EXPECT_EQ(importRows(), 0);
        EXPECT_TRUE(dm.dbimpbol.isOpen());
        EXPECT_EQ(view->grid()->dataset(), &dm.dbimpbol);
        view->btnClose()->click();
        return int(QDialog::Rejected);
    });
    w.menuItem("TBEditLoad")->trigger();
    EXPECT_EQ(other.state(), QProcess::NotRunning);
}

}  // namespace
