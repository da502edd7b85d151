// The batch selection and shipper change screens as the main window opens them, over a seeded
// folder of two shippers: the batch screen's list, marks, Select All, Clear and Close; the shipper
// change by its Close button and by its close box; the refusal under keyed numbering.
#include "tests/support/mainwindow.h"
#include "platform/system/settings.h"
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/tfmbatchselect.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/tfmshpchg.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using tables::Dataset;

// The company name of the second shipper, which the main window's title must show after a shipper
// change.
const QString kSecondShipper = QStringLiteral("SECOND SHIPPER INC");

class BatchScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        // After seeding, a control record for shipper "2" is added so the shipper change screen
        // lists two shippers.
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        testsupport::appendRecord(
            dm.dbctrl, {{"Cshpno", "2"}, {"CoName", kSecondShipper}, {"CDftShipper", ""}, {"CNxtBolNo", 2002}});
        const struct {
            const char* shipper;
            int bill;
            const char* status;
        } bills[] = {{"1", 1001, "A"}, {"1", 1002, "B"}, {"1", 1003, "N"}, {"1", 1004, "P"},
                     {"1", 1005, "A"}, {"2", 2001, "A"}, {"2", 2002, "B"}};
        for (const auto& b : bills) {
            testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", b.shipper},
                                                  {"HBOLNO", b.bill},
                                                  {"HDate", QDate(2026, 2, 1)},
                                                  {"HConsignedto", QStringLiteral("CONSIGNEE %1").arg(b.bill)},
                                                  {"HCarrierName", "ROADWAY"},
                                                  {"HCustOrderNo", QStringLiteral("ORD-%1").arg(b.bill)},
                                                  {"HFlag01", b.status}});
        }
    }

    // The window is destroyed before the data module disconnects, since it was opened over that
    // module's datasets.
    void TearDown() override {
        window.reset();
        dm.disconnect();
    }

    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        return *window;
    }

    // Chooses a menu item of the main window; `inside` runs on the modal screen it opens (which
    // it must close). Returns whether a modal screen was seen.
    bool choose(const char* item, const std::function<void(QWidget*)>& inside) {
        bool seen = false;
        // The zero-delay timer runs inside the modal screen's event loop while trigger() is still
        // blocked, so `inside` sees the open screen and `seen` is set before trigger() returns; a
        // screen left open is closed so trigger() can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = true;
                inside(modal);
                if (modal->isVisible()) modal->close();
            }
        });
        window->menuItem(item)->trigger();
        return seen;
    }

    // Reads BOLH again from disk to see what was posted, keyed as bill * 10 + shipper: bill 1001
    // of shipper 1 is 10011 and bill 2002 of shipper 2 is 20022; the value is the HFlag01 status.
    QMap<qint64, QString> stored() const {
        tables::Database db(dir.path());
        Dataset h(db, "BOLH");
        h.open();
        QMap<qint64, QString> out;
        for (bool more = h.first(); more; more = h.next())
            out.insert(h.asInt("HBOLNO") * 10 + h.asInt("HShipperNo"), h.asString("HFlag01"));
        return out;
    }
    // The bill number the main window shows is read from its "eshipper" control.
    QString billShown() const { return static_cast<QLineEdit*>(window->control("eshipper"))->text(); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

TEST_F(BatchScreens, TheBatchScreenMarksTheListedBillsAndCloseShowsTheLastBill) {
    open();
    ASSERT_EQ(billShown(), "1005");
    QStringList rows, titles;
    QStringList steps;
    const bool seen = choose("BOLBatchSelections1", [&](QWidget* modal) {
        auto* screen = qobject_cast<ladex::Tfmbatchselect*>(modal);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->windowTitle(), "Varnel Bill of Lading - Batch Print Selection Screen");
        EXPECT_EQ(screen->closeButton()->toolTip(), "Close this screen.");
        EXPECT_EQ(screen->menuItem("SelectAll1")->shortcut(), QKeySequence("Ctrl+A"));
        EXPECT_EQ(screen->menuItem("ClearSelections1")->statusTip(), "Clear the Selections to print");
        QAbstractItemModel* model = screen->grid()->view()->model();
        for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
        // The grid is synced before rows are read so the model reflects the dataset; column 1
        // holds the bill number and column 0 the check state.
        screen->grid()->sync();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << QStringLiteral("%1 %2")
                        .arg(model->index(r, 1).data().toString())
                        .arg(model->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x" : "-");

        // Space on the first row's box ticks it; a click on the third row's box ticks that one.
        QTableView* view = screen->grid()->view();
        view->setFocus();
        // Moving the list to its first record makes Space act on bill 1001.
        screen->rules().list().first();
        QTest::keyClick(view, Qt::Key_Space);
        steps << QStringLiteral("space %1").arg(stored().value(10011));
        // Row index 2 is bill 1005, the third listed bill, since 1003 (N) and 1004 (P) are not
        // listed.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(2, 0)).center());
        steps
            << QStringLiteral("click %1 on %2").arg(stored().value(10051)).arg(screen->rules().list().asInt("HBOLNO"));
        screen->menuItem("SelectAll1")->trigger();
        steps << QStringLiteral("all %1%2%3").arg(stored().value(10011), stored().value(10021), stored().value(10051));
        screen->menuItem("ClearSelections1")->trigger();
        steps
            << QStringLiteral("clear %1%2%3").arg(stored().value(10011), stored().value(10021), stored().value(10051));
        QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(titles, (QStringList{"CD", "BOL#", "Date", "Consignee", "Carrier", "Order#"}));
    // Only bill 1002, whose status is B, starts ticked.
    EXPECT_EQ(rows, (QStringList{"1001 -", "1002 x", "1005 -"}));
    // Each tick turns A into B; Select All marks every listed bill B, and Clear sets them back to
    // A, so after the Clear the three are A.
    EXPECT_EQ(steps, (QStringList{"space B", "click B on 1005", "all BBB", "clear AAA"}));
    // Bills outside the list, 1003, 1004 and shipper 2's 2002, keep their statuses through all the
    // marking.
    EXPECT_EQ(stored().value(10031), "N");
    EXPECT_EQ(stored().value(10041), "P");
    EXPECT_EQ(stored().value(20022), "B");
    // The window on its last bill, unlocked.
    EXPECT_EQ(billShown(), "1005");
    EXPECT_TRUE(window->statusDisplay().entryEnabled);
    EXPECT_TRUE(window->statusDisplay().batchEnabled);
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join("|").toStdString();
}

TEST_F(BatchScreens, AMarkedLastBillIsShownLockedAfterSelectAll) {
    open();
    choose("BOLBatchSelections1", [](QWidget* modal) {
        auto* screen = qobject_cast<ladex::Tfmbatchselect*>(modal);
        ASSERT_NE(screen, nullptr);
        screen->selectAll();
        screen->close();  // the close box closes as Close does
    });
    EXPECT_EQ(billShown(), "1005");
    // After Select All the current bill 1005 has status B, so the window shows it with entry
    // disabled and the status text "Batched".
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "B");
    EXPECT_FALSE(window->statusDisplay().entryEnabled);
    EXPECT_EQ(window->statusDisplay().printedText, "Batched");
}

TEST_F(BatchScreens, TheShipperChangeMovesTheBillAndTheWindowFollows) {
    open();
    ASSERT_EQ(billShown(), "1005");
    const QString before = window->windowTitle();
    const bool seen = choose("ChangeShipperAssignment1", [&](QWidget* modal) {
        auto* screen = qobject_cast<ladex::Tfmshpchg*>(modal);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->windowTitle(), "Varnel Bill of Lading - Change Shipper Assignment");
        EXPECT_EQ(screen->label()->text(), "Select the Shipper to be Assigned to the Bill.");
        EXPECT_EQ(screen->grid()->toolTip(), "Click to Select Shipper");
        EXPECT_EQ(state.CurrentShipperNo, "1");
        // The row of the second shipper, picked with the mouse.
        QTableView* view = screen->grid()->view();
        screen->grid()->sync();
        int row = -1;
        // The row is found by column 2 holding the shipper number "2" rather than by its position
        // in the grid.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 2).data().toString() == "2") row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "2");
        QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(seen);
    EXPECT_NE(window->windowTitle(), before);
    EXPECT_EQ(window->windowTitle(), "Bill of Lading Program - Shipper: " + kSecondShipper);
    EXPECT_EQ(state.CurrentShipperNo, "2");
    // After the change the window shows 2003 with status N; bill 1005 no longer appears under
    // shipper 1, and 2003 is stored under shipper 2 as key 20032.
    EXPECT_EQ(billShown(), "2003");
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "N");
    EXPECT_TRUE(window->statusDisplay().entryEnabled);
    EXPECT_FALSE(stored().contains(10051));
    EXPECT_EQ(stored().value(20032), "N");
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join("|").toStdString();
}

TEST_F(BatchScreens, TheCloseBoxOfTheShipperChangeLeavesTheCurrentShipper) {
    open();
    const QString title = window->windowTitle();
    const auto before = stored();
    const bool seen = choose("ChangeShipperAssignment1", [&](QWidget* modal) {
        auto* screen = qobject_cast<ladex::Tfmshpchg*>(modal);
        ASSERT_NE(screen, nullptr);
        // Locating shipper 2 moves the control record before the close box is used; closing must
        // return it to shipper 1.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
        screen->close();
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "1");
    EXPECT_EQ(state.CurrentShipperNo, "1");
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(billShown(), "1005");
    // The close box leaves the title, the shown bill and every stored status unchanged.
    EXPECT_EQ(stored(), before);
}

TEST_F(BatchScreens, KeyedNumbersRefuseTheShipperChangeWithoutAScreen) {
    open();
    // Setting CModBolNo to "Y" turns on keyed bill numbering, under which the menu item shows one
    // error and opens no screen.
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CModBolNo", "Y");
    dm.dbctrl.post();
    const auto before = stored();
    const bool seen = choose("ChangeShipperAssignment1", [](QWidget*) {});
    EXPECT_FALSE(seen);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown()[0].text,
              "Sorry this system cannot Change the record using \nthe modifiable BOL # option enabled.");
    EXPECT_EQ(stored(), before);
}

}  // namespace
