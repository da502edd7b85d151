// The bill search screens as the main window's Search menu opens them, over a seeded folder of two
// shippers whose bills share a number: the look-up's list of the current shipper, its search
// dialog, the detail search's columns, View menu, filters and kept layout, and the double click
// that brings a bill into the main window.
#include "tests/support/mainwindow.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/search/searchdetailrules.h"
#include "ladex/search/tfmlookup.h"
#include "ladex/search/tfmsearchdetail.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/tables/database.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/querynavigator.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Seeds each test's own temporary folder with shipper 1 (bills 1001 to 1003) and a second shipper
// (bills 1002 and 2001), each bill with two detail lines, and points the program's settings into
// that folder so the layouts the screens keep stay with the test. Each test builds the main window
// with open(), then drives a screen through choose(), which queues a zero-delay callback before
// triggering the menu item so that the callback runs inside the modal screen's own event loop. The
// helpers turn grid rows into "bill/shipper" texts for comparison, and the last two tests check
// SearchDetailRules with no window at all.
const QString kSecondShipper = QStringLiteral("SECOND SHIPPER INC");

// Fixture owning the folder, program state, data module, scripted messages and main window; each
// test starts from the same five bills and ten detail lines.
class SearchScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Redirecting settings here keeps kept grid layouts out of the user's settings and out of
        // other tests; TearDown sets the folder back with an empty value.
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        // The look-up's own cursor is opened here; tests later check that it still holds all 5
        // headers after a look-up has been shown and closed.
        dm.dbbolhLookup.open();
        // Shipper "2" is added after seeding, so the control table holds both shippers before any
        // bill is written.
        testsupport::appendRecord(
            dm.dbctrl, {{"Cshpno", "2"}, {"CoName", kSecondShipper}, {"CDftShipper", ""}, {"CNxtBolNo", 2002}});
        // Leaves the control cursor on shipper 1; the tests expect the window to open on that
        // shipper, whose last bill is 1003.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        // Bill 1002 exists for both shippers; 2001 only for the second.
        const struct {
            const char* shipper;
            int bill;
            const char* consignee;
            QDate date;
        } bills[] = {{"1", 1001, "ACME 100% COTTON", QDate(2026, 2, 1)},
                     {"1", 1002, "ACME 100X COTTON", QDate(2026, 2, 1)},
                     {"1", 1003, "BAKER_SUPPLY", QDate(2026, 2, 3)},
                     {"2", 1002, "SECOND'S OWN 1002", QDate(2026, 2, 5)},
                     {"2", 2001, "SECOND'S 2001", QDate(2026, 2, 5)}};
        // Five headers and two detail lines apiece give the 10 detail rows that the detail search
        // counts unfiltered.
        for (const auto& b : bills) {
            testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", b.shipper},
                                                  {"HBOLNO", b.bill},
                                                  {"HDate", b.date},
                                                  {"HConsignedto", b.consignee},
                                                  {"HCarrierName", "ROADWAY"},
                                                  {"HFlag01", "A"}});
            for (int line = 1; line <= 2; ++line)
                testsupport::appendRecord(dm.dbbold, {{"DBolNo", b.bill},
                                                      {"DShipperNo", b.shipper},
                                                      {"DQty", line},
                                                      {"DDesc", QStringLiteral("ITEM %1-%2").arg(b.bill).arg(line)},
                                                      {"DWeight", b.bill % 1000 * 10 + line}});
        }
    }

    void TearDown() override {
        // The window is built over dm, so it is destroyed before dm disconnects.
        window.reset();
        dm.disconnect();
        sys::Settings::useFolder({});
    }

    // Tests that change data the window reads at start, such as customer order numbers, do so
    // before calling this.
    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        return *window;
    }

    // Chooses a Search item of the main window; `inside` runs on the modal screen it opens (and
    // closes it when it has not). Returns whether a screen of type T was seen.
    template <typename T>
    bool choose(const char* item, const std::function<void(T&)>& inside) {
        bool seen = false;
        // The timer is queued before the trigger; the modal screen's event loop runs it, so
        // activeModalWidget is the screen the item opened.
        QTimer::singleShot(0, [&] {
            if (auto* screen = qobject_cast<T*>(QApplication::activeModalWidget())) {
                seen = true;
                inside(*screen);
                // A screen that `inside` already closed, e.g. through a double click, is not
                // closed twice.
                if (screen->isVisible()) screen->close();
            }
        });
        window->menuItem(QString::fromLatin1(item))->trigger();
        // trigger() returns only after the modal screen has closed, so seen is final here.
        return seen;
    }

    // The look-up's current row as "bill/shipper".
    static QString lookupRow(ladex::TfmLookup& screen) {
        // Reads the grid's current row by field name, so column order and hidden columns do not
        // matter.
        return screen.grid()->currentValue("HBOLNO").toString() + "/" +
               screen.grid()->currentValue("HShipperNo").toString();
    }

    // The main window's bill: the bill header cursor of the data module, not the look-up's cursor.
    QString billShown() const { return dm.dbbolh.asString("HBOLNO") + "/" + dm.dbbolh.asString("HShipperNo"); }

    // The detail search's rows as "bill/shipper" texts, group rows as "[text]".
    static QStringList rowsOf(ladex::TfmSearchDetail& screen) {
        QStringList rows;
        ui::QueryGridModel* m = screen.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->isGroupRow(r)) {
                // A group row's text sits in whatever column is shown first, so the visual
                // position 0 is mapped back to its logical column.
                const int lead = screen.grid()->view()->horizontalHeader()->logicalIndex(0);
                rows << "[" + m->index(r, lead).data().toString() + "]";
            } else {
                // Data rows are read by field name from the model, so a hidden or moved column
                // still gives its value.
                rows << m->value(r, "DBolNo").toString() + "/" + m->value(r, "DShipperNo").toString();
            }
        }
        return rows;
    }

    // Declared first, so it is destroyed last, after everything that wrote into the folder.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ladex::TDM dm{state, messages};
    ui::ScriptedMessageService messages;
    // Held in a pointer so TearDown can destroy the window before dm disconnects.
    std::unique_ptr<ladex::Tfmmain> window;
};

TEST_F(SearchScreens, TheSearchCommandsAreBuilt) {
    open();
    // The detail search item carries Ctrl+F; the look-up item is checked by its caption.
    EXPECT_EQ(window->menuItem("TBItem9")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(window->menuItem("SearchforBOL1")->text(), "Search BOL's");
}

TEST_F(SearchScreens, TheLookUpListsTheCurrentShippersBillsAndOpensOnTheLastAlsoAfterAShipperChange) {
    open();
    struct Case {
        const char* shipperName;  // empty: the shipper the window opened on
        qint64 bills;
        const char* last;
    };
    // Shipper 1 has 1001 to 1003, last 1003; the second shipper has 1002 and 2001, last 2001, so a
    // shipper's own copy of 1002 is never counted twice.
    const Case cases[] = {{"", 3, "1003/1"}, {"SECOND SHIPPER INC", 2, "2001/2"}};
    for (const Case& c : cases) {
        // An empty name is an empty C string, so its first character ends the test and no shipper
        // is chosen.
        if (*c.shipperName) {
            ASSERT_TRUE(window->chooseShipper(QString::fromLatin1(c.shipperName)));
        }
        const bool seen = choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
            EXPECT_EQ(screen.windowTitle(), "Look Up BOL");
            EXPECT_EQ(screen.grid()->model()->dataRowCount(), c.bills) << c.shipperName;
            EXPECT_EQ(lookupRow(screen), QString::fromLatin1(c.last));
            // Either test is accepted, as the view may be the focus widget without holding focus
            // when the window is not active.
            EXPECT_TRUE(screen.grid()->view()->hasFocus() || screen.focusWidget() == screen.grid()->view());
        });
        EXPECT_TRUE(seen);
    }
    // The look-up's cursor serves the rest of the program untouched.
    EXPECT_EQ(dm.dbbolhLookup.recordCount(), 5);
}

// Bills another workstation saves show in the look-up: after Refresh, and at the next openings,
// counted too when they are more than a screen (the statements and connections kept from the
// earlier openings read the file as it is now).
TEST_F(SearchScreens, BillsAnotherWorkstationSavesShowInTheLookUpAfterRefreshAndAtTheNextOpenings) {
    open();
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
    // Shipper 1's next bill number is raised to 5000 before another process saves bills into the
    // same folder.
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CNxtBolNo", 5000);
    dm.dbctrl.post();
    // The numbers of the bills the other program saved for shipper "1".
    auto save = [&](int bills) {
        QProcess probe;
        // TABLES_PROBE is a separate program writing into the folder, so the rows come from
        // another connection, not this process's datasets.
        probe.start(QStringLiteral(TABLES_PROBE), {"bills", dir.path(), QString::number(bills)});
        EXPECT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        // SkipEmptyParts drops the empty piece after the final newline; the "begin" line is
        // removed so only bill numbers remain.
        QStringList numbers = QString::fromLatin1(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        numbers.removeAll(QStringLiteral("begin"));
        return numbers;
    };
    // Shipper 1's three seeded bills; each save adds its count, giving 4, then 34, then 74.
    qint64 bills = 3;
    bool seen = choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        EXPECT_EQ(screen.grid()->model()->dataRowCount(), bills);
        // Saved while the look-up is open, so only Refresh can make the new bill appear.
        const QStringList saved = save(1);
        ASSERT_EQ(saved.size(), 1);
        bills += 1;
        screen.menuItem("RefreshData1")->trigger();
        // Waits until the model's count is in before dataRowCount is read.
        screen.grid()->model()->waitForCount();
        EXPECT_EQ(screen.grid()->model()->dataRowCount(), bills);
        ASSERT_TRUE(screen.grid()->last());
        EXPECT_EQ(lookupRow(screen), saved.last() + "/1");
    });
    EXPECT_TRUE(seen);
    for (const int more : {30, 40}) {
        const QStringList saved = save(more);
        ASSERT_EQ(saved.size(), more);
        bills += more;
        seen = choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
            // The current row is checked before and after the count finishes: the look-up opens on
            // the newest bill either way.
            EXPECT_EQ(lookupRow(screen), saved.last() + "/1") << more;
            screen.grid()->model()->waitForCount();
            EXPECT_EQ(screen.grid()->model()->dataRowCount(), bills) << more;
            EXPECT_EQ(lookupRow(screen), saved.last() + "/1") << more;
        });
        EXPECT_TRUE(seen);
    }
}

// How SQLite runs a statement on a table file: the details of its query plan, one per step.
QStringList queryPlan(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    QStringList steps;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + file};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        steps << QString::fromUtf8(sqlite3_errmsg(db));
    while (st && sqlite3_step(st) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return steps;
}

TEST_F(SearchScreens, TheLookUpCountsAndReadsTheShippersBillsThroughAnIndexLeadingWithTheShipperWithoutASort) {
    open();
    QString rowsSql, countSql;
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        // Both the row query and the count query are taken from the open look-up, then checked
        // against the table files after it closes.
        rowsSql = screen.grid()->model()->sql();
        countSql = screen.grid()->model()->countSql();
    });
    // The bill headers as the table creators make them, before any program has read them, and as
    // the main window left them here.
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    // A fresh set of tables in a second folder shows the plan on a file no program has read yet.
    common::TableCreators().CreateAllTables(made.path(), true);
    const struct {
        const char* folder;
        QString file;
        const char* index;
    } cases[] = {{"as made", tables::Database(made.path()).tableFile("BOLH"), "INDEX tag$SHIPPERBOL (HShipperNo=?)"},
                 {"in use", dm.AdsConnection1.tableFile("BOLH"), "(HShipperNo=?)"}};
    for (const auto& c : cases)
        for (const QString& sql : {rowsSql, countSql}) {
            SCOPED_TRACE(c.folder + (" " + sql).toStdString());
            const QStringList plan = queryPlan(c.file, sql);
            // A single step means no "USE TEMP B-TREE" step, so the rows come out in index order
            // with no sort.
            ASSERT_EQ(plan.size(), 1) << plan.join(" | ").toStdString();
            EXPECT_TRUE(plan[0].startsWith("SEARCH BOLH USING ")) << plan[0].toStdString();
            EXPECT_TRUE(plan[0].endsWith(c.index)) << plan[0].toStdString();
        }
}

TEST_F(SearchScreens, TheLookUpSortsBothWaysGroupsByDateAndKeepsBothInItsLayout) {
    // Order codes run against the bill numbers, so sorting by customer order reverses the bill
    // order.
    for (const auto& [bill, order] : {std::pair{1001, "C"}, {1002, "B"}, {1003, "A"}}) {
        ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO", "HShipperNo"}, {bill, "1"}));
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HCustOrderNo", order);
        dm.dbbolh.post();
    }
    open();
    // The look-up's rows, group rows as "[text]".
    auto rows = [](ladex::TfmLookup& screen) {
        QStringList texts;
        ui::QueryGridModel* m = screen.grid()->model();
        const int lead = screen.grid()->view()->horizontalHeader()->logicalIndex(0);
        for (int r = 0; r < m->rowCount(); ++r)
            texts << (m->isGroupRow(r) ? "[" + m->index(r, lead).data().toString() + "]"
                                       : m->value(r, "HBOLNO").toString());
        return texts;
    };
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        EXPECT_EQ(rows(screen), QStringList({"1001", "1002", "1003"}));
        QHeaderView* header = screen.grid()->view()->horizontalHeader();
        struct Click {
            const char* field;
            QStringList rows;
        };
        // A first click sorts a column ascending and a second click descending: A,B,C gives
        // 1003,1002,1001, and HBOLNO ends descending.
        const Click clicks[] = {{"HCustOrderNo", {"1003", "1002", "1001"}},
                                {"HCustOrderNo", {"1001", "1002", "1003"}},
                                {"HBOLNO", {"1001", "1002", "1003"}},
                                {"HBOLNO", {"1003", "1002", "1001"}}};
        for (const Click& c : clicks) {
            // The click is emitted with the model's column as the section, as a real click on that
            // title would report it.
            emit header->sectionClicked(screen.grid()->model()->columnOf(c.field));
            EXPECT_EQ(rows(screen), c.rows) << c.field;
        }
        EXPECT_EQ(screen.grid()->sortOrder(), Qt::DescendingOrder);
        screen.grid()->groupBy("HDate");
        // Both 2/1 bills share one group, kept in descending bill order; each title counts its
        // rows.
        EXPECT_EQ(rows(screen),
                  QStringList({"[Date : 02/01/2026 (2)]", "1002", "1001", "[Date : 02/03/2026 (1)]", "1003"}));
    });
    EXPECT_EQ(dm.dbbolhLookup.recordCount(), 5);
    // The second opening must read the sort and grouping back from the layout kept in settings.
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        EXPECT_EQ(screen.grid()->sortField(), "HBOLNO");
        EXPECT_EQ(screen.grid()->sortOrder(), Qt::DescendingOrder);
        EXPECT_EQ(screen.grid()->groupField(), "HDate");
        EXPECT_EQ(rows(screen),
                  QStringList({"[Date : 02/01/2026 (2)]", "1002", "1001", "[Date : 02/03/2026 (1)]", "1003"}));
        // Opened on the last row, a data row.
        EXPECT_EQ(lookupRow(screen), "1003/1");
        // The filter row narrows the shipper's bills; Esc clears it.
        screen.grid()->setFilterText("HCustOrderNo", "b");
        EXPECT_EQ(screen.grid()->model()->dataRowCount(), 1);
        EXPECT_EQ(screen.menuItem("ClearFilter1")->shortcut(), QKeySequence(Qt::Key_Escape));
        screen.menuItem("ClearFilter1")->trigger();
        EXPECT_EQ(screen.grid()->model()->dataRowCount(), 3);
        EXPECT_TRUE(screen.grid()->filterEditor("HCustOrderNo")->text().isEmpty());
    });
}

TEST_F(SearchScreens, BothScreensHaveANavigatorWithoutEditingButtons) {
    open();
    using B = ui::QueryNavigator::Button;
    auto check = [](ui::QueryNavigator* navigator, ui::QueryGrid* grid) {
        ASSERT_NE(navigator, nullptr);
        EXPECT_TRUE(navigator->isVisible());
        EXPECT_EQ(navigator->grid(), grid);
        // Moving buttons and Refresh must exist and be visible.
        for (const B b : {B::First, B::Prior, B::Next, B::Last, B::Refresh})
            EXPECT_TRUE(navigator->button(b) && navigator->button(b)->isVisible()) << int(b);
        // Editing and ten-row jump buttons must not be built at all: button() returns null for
        // them.
        for (const B b : {B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Back10, B::Forward10})
            EXPECT_EQ(navigator->button(b), nullptr) << int(b);
    };
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        check(screen.navigator(), screen.grid());
        // On the last bill: only the backward moves.
        EXPECT_TRUE(screen.navigator()->button(B::First)->isEnabled());
        EXPECT_FALSE(screen.navigator()->button(B::Last)->isEnabled());
        screen.navigator()->button(B::First)->click();
        EXPECT_EQ(lookupRow(screen), "1001/1");
    });
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        check(screen.navigator(), screen.grid());
        // The detail search's last row is the second shipper's bill 2001.
        screen.navigator()->button(B::Last)->click();
        EXPECT_EQ(screen.grid()->currentValue("DBolNo").toString() + "/" +
                      screen.grid()->currentValue("DShipperNo").toString(),
                  "2001/2");
    });
}

TEST_F(SearchScreens, BothScreensHideHelpAndShowTheProgramsAboutBox) {
    open();
    int abouts = 0;
    // The hook counts the About box calls; one per screen gives 2.
    ui::setProgramAbout([&abouts] { ++abouts; });
    auto check = [&](ladex::SearchScreen& screen) {
        for (const char* help : {"Help1", "Help2", "Help4"}) {
            // A help item the screen does not have is allowed; one it has must be hidden.
            if (QAction* a = screen.menuItem(help)) {
                EXPECT_FALSE(a->isVisible()) << help;
            }
        }
        QAction* about = screen.menuItem("About1");
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(about->isVisible());
        about->trigger();
    };
    choose<ladex::TfmLookup>("SearchforBOL1", check);
    choose<ladex::TfmSearchDetail>("TBItem9", check);
    // The hook is cleared because it refers to a local of this test.
    ui::setProgramAbout({});
    EXPECT_EQ(abouts, 2);
}

TEST_F(SearchScreens, TheLookUpsSearchMakesTheChosenBillCurrentAndACancelLeavesTheBill) {
    open();
    ASSERT_EQ(billShown(), "1003/1");
    for (const bool chosen : {false, true}) {
        const bool seen = choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
            // The hook receives the search dialog and stands in for the user's answer: true
            // chooses, false cancels.
            screen.setSearchDialogHook([&](QDialog& dialog) {
                auto& list = static_cast<ui::LookupDialog&>(dialog);
                EXPECT_EQ(list.windowTitle(), "Search");
                QTest::keyClicks(list.searchEdit(), "1001");
                // Typing moves the main bill cursor while the dialog is still open, so a cancel
                // has to bring it back to 1003.
                EXPECT_EQ(dm.dbbolh.asString("HBOLNO"), "1001");
                return chosen;
            });
            screen.btnSearchClick();
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(billShown(), chosen ? "1001/1" : "1003/1");
    }
}

TEST_F(SearchScreens, ADoubleClickBringsTheBillOfTheRowOrLeavesTheWindowOnItsBill) {
    open();
    struct Case {
        const char* name;
        const char* bill;
        const char* shipper;
        const char* shown;  // the window's bill afterwards
    };
    // Only the first case changes the window's bill; a number the current shipper lacks, or
    // another shipper's copy of 1002, leaves it on 1003 while the screen still closes.
    const Case cases[] = {
        {"a bill of the current shipper", "1001", "1", "1001/1"},
        {"a number with no bill of the current shipper", "2001", "2", "1003/1"},
        {"another shipper's bill whose number the current shipper also has", "1002", "2", "1003/1"},
    };
    for (const Case& c : cases) {
        // 1003 exists only for shipper 1, so this puts the window back on 1003/1 before each case.
        ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO"}, {1003}));
        bool closed = false;
        const bool seen = choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
            screen.grid()->setFilterText("DBolNo", QString::fromLatin1(c.bill));
            screen.grid()->setFilterText("DShipperNo", QString::fromLatin1(c.shipper));
            // Two rows: the bill's two detail lines.
            ASSERT_EQ(screen.grid()->model()->dataRowCount(), 2) << c.name;
            // Return in the grid acts as the double click on the current row.
            QTest::keyClick(screen.grid()->view(), Qt::Key_Return);
            // Read inside the callback, as choose() then skips closing a screen that is no longer
            // visible.
            closed = !screen.isVisible();
        });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(billShown(), QString::fromLatin1(c.shown)) << c.name;
    }
    // The look-up: the row's bill of the current shipper.
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup& screen) {
        // The look-up lists only shipper 1's bills, so this filter leaves 1002/1 alone.
        screen.grid()->setFilterText("HBOLNO", "1002");
        ASSERT_EQ(lookupRow(screen), "1002/1");
        QTest::keyClick(screen.grid()->view(), Qt::Key_Return);
        EXPECT_FALSE(screen.isVisible());
    });
    EXPECT_EQ(billShown(), "1002/1");
}

TEST_F(SearchScreens, APendingEditOfTheBillIsPostedBeforeTheLookUpOpens) {
    open();
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HBOLMessage", "TYPED BEFORE THE SEARCH");
    choose<ladex::TfmLookup>("SearchforBOL1", [&](ladex::TfmLookup&) { EXPECT_FALSE(dm.dbbolh.isEditing()); });
    // A separate connection on the folder shows the edit reached the file, not only the window's
    // cursor.
    tables::Database db(dir.path());
    tables::Dataset h(db, "BOLH");
    h.open();
    ASSERT_TRUE(h.locate({"HBOLNO", "HShipperNo"}, {1003, "1"}));
    EXPECT_EQ(h.asString("HBOLMessage"), "TYPED BEFORE THE SEARCH");
}

TEST_F(SearchScreens, HidingAColumnUntickesItsItemAndTheLayoutSortAndGroupingSurviveReopening) {
    open();
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        EXPECT_EQ(screen.windowTitle(), "Search/Sort Detail Records");
        ASSERT_TRUE(screen.menuItem("Carrier1")->isChecked());
        // The column chooser of the titles' context menu.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->menu() && a->text() == "Columns")
                    for (QAction* column : a->menu()->actions())
                        if (column->text() == "Carrier") column->trigger();
            menu->close();
        });
        QHeaderView* header = screen.grid()->view()->horizontalHeader();
        // Emitted at a point inside the header, as a right click on the titles would.
        emit header->customContextMenuRequested(QPoint(5, 5));
        EXPECT_FALSE(screen.grid()->isColumnShown("HCarrierName"));
        EXPECT_FALSE(screen.menuItem("Carrier1")->isChecked());
        // Sort and grouping are set here so the next opening can show they were kept with the
        // hidden column.
        screen.grid()->sortBy("DWeight", Qt::DescendingOrder);
        screen.grid()->groupBy("HDate");
    });
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        EXPECT_FALSE(screen.grid()->isColumnShown("HCarrierName"));
        EXPECT_FALSE(screen.menuItem("Carrier1")->isChecked());
        EXPECT_EQ(screen.grid()->sortField(), "DWeight");
        EXPECT_EQ(screen.grid()->sortOrder(), Qt::DescendingOrder);
        EXPECT_EQ(screen.grid()->groupField(), "HDate");
        const QStringList rows = rowsOf(screen);
        // Grouped by date, each group by weight descending: 1002 before 1001 on 2/1.
        ASSERT_EQ(rows.size(), 10 + 3);
        EXPECT_EQ(rows[0], "[Date : 02/01/2026 (4)]");
        // Weights 22 and 21 for 1002 come before 12 and 11 for 1001.
        EXPECT_EQ(rows.mid(1, 4), QStringList({"1002/1", "1002/1", "1001/1", "1001/1"}));
        EXPECT_EQ(rows[5], "[Date : 02/03/2026 (2)]");
        EXPECT_EQ(rows[8], "[Date : 02/05/2026 (4)]");
        // A View item shows its column again, and the choice is kept like the grid's own.
        screen.menuItem("Carrier1")->trigger();
        EXPECT_TRUE(screen.grid()->isColumnShown("HCarrierName"));
        EXPECT_TRUE(screen.menuItem("Carrier1")->isChecked());
    });
    choose<ladex::TfmSearchDetail>(
        "TBItem9", [&](ladex::TfmSearchDetail& screen) { EXPECT_TRUE(screen.grid()->isColumnShown("HCarrierName")); });
}

TEST_F(SearchScreens, ALayoutThatDoesNotFitTheColumnsIsIgnored) {
    open();
    for (const QByteArray& stored : {QByteArray("not a layout"), QByteArray()}) {
        // Both a garbage value and an empty value must leave every column at its default shown
        // state.
        sys::Settings().setValue("Search Detail/Search Detail Layout", stored);
        choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
            for (const ladex::SearchColumn& c : ladex::SearchDetailRules::columns())
                EXPECT_EQ(screen.grid()->isColumnShown(c.field), c.shown) << c.field.toStdString();
            EXPECT_EQ(screen.grid()->model()->dataRowCount(), 10);
        });
    }
}

TEST_F(SearchScreens, TheLotNumberSwitchTitlesTheNmfcColumnAndTakesTheSubColumnAway) {
    open();
    struct Case {
        const char* flag;
        const char* title;
        bool sub;
    };
    const Case cases[] = {{"Y", "Lots", false}, {"N", "NMFC", true}};
    for (const Case& c : cases) {
        // Each opening as the first: a kept layout would carry the Sub column's last state.
        sys::Settings().remove("Search Detail/Search Detail Layout");
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        dm.dbctrl.edit();
        // CFlag09 "Y" makes the column "Lots" and hides both the Sub column and its View item; "N"
        // keeps "NMFC" with Sub shown and ticked.
        dm.dbctrl.setValue("CFlag09", c.flag);
        dm.dbctrl.post();
        choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
            EXPECT_EQ(screen.grid()->columnTitle("DMCFC"), c.title) << c.flag;
            EXPECT_EQ(screen.menuItem("NMFC1")->text(), c.title) << c.flag;
            EXPECT_EQ(screen.grid()->isColumnShown("DNMFCSub"), c.sub) << c.flag;
            EXPECT_EQ(screen.menuItem("NMFCSub1")->isVisible(), c.sub) << c.flag;
            EXPECT_EQ(screen.menuItem("NMFCSub1")->isChecked(), c.sub) << c.flag;
        });
    }
}

TEST_F(SearchScreens, ARenamedCustomerOrderCaptionShowsAtTheNextOpening) {
    open();
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        // Only checks that the caption starts as something else, so the later match comes from the
        // edit.
        EXPECT_NE(screen.grid()->columnTitle("HCustOrderNo"), "PO NUMBER");
    });
    dm.dblbls.first();
    dm.dblbls.edit();
    // Captions come from the labels record, read when the screen opens; the department caption
    // also renames its View item.
    dm.dblbls.setValue("ycustorderlabel", "PO NUMBER");
    dm.dblbls.setValue("ydept", "DIV");
    dm.dblbls.post();
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        EXPECT_EQ(screen.grid()->columnTitle("HCustOrderNo"), "PO NUMBER");
        EXPECT_EQ(screen.grid()->columnTitle("HDept"), "DIV");
        EXPECT_EQ(screen.menuItem("Dept1")->text(), "DIV");
    });
}

TEST_F(SearchScreens, FiltersIgnoreCaseTakeTheStarAsAnyRunAndPercentAndUnderscoreLiterally) {
    open();
    struct Case {
        const char* field;
        const char* pattern;
        QStringList bills;
    };
    // Filters ignore case and need a whole-value match unless a star stands for the rest, and "%"
    // and "_" match only themselves: "baker%*" finds nothing, while "acme*cotton" finds both ACME
    // bills.
    const Case cases[] = {
        {"HConsignedto", "acme 100% cotton", {"1001/1"}},
        {"HConsignedto", "acme 100%*", {"1001/1"}},
        {"HConsignedto", "acme*cotton", {"1001/1", "1002/1"}},
        {"HConsignedto", "baker_*", {"1003/1"}},
        {"HConsignedto", "baker%*", {}},
        {"HConsignedto", "%", {}},
        {"DDesc", "item 2001-*", {"2001/2"}},
    };
    choose<ladex::TfmSearchDetail>("TBItem9", [&](ladex::TfmSearchDetail& screen) {
        for (const Case& c : cases) {
            QLineEdit* edit = screen.grid()->filterEditor(c.field);
            ASSERT_NE(edit, nullptr);
            // Each case types its pattern into an empty editor.
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(c.pattern));
            QStringList bills = rowsOf(screen);
            // Each bill has two detail lines, so duplicates are removed to get one text per bill.
            bills.removeDuplicates();
            EXPECT_EQ(bills, c.bills) << c.pattern;
            // The filter stays shown, also over an empty grid, until Esc clears it.
            EXPECT_EQ(screen.grid()->filterEditor(c.field)->text(), QString::fromLatin1(c.pattern));
            screen.menuItem("ClearFilter1")->trigger();
            EXPECT_EQ(screen.grid()->filterEditor(c.field)->text(), "");
            EXPECT_EQ(screen.grid()->model()->dataRowCount(), 10);
        }
    });
}

// ---------------------------------------------------------------- the rules alone

TEST(SearchDetailRules, TheViewMenuHasItsItemsAndTicksAndEveryItemNamesColumns) {
    const auto& items = ladex::SearchDetailRules::viewItems();
    // The View menu has 23 items.
    ASSERT_EQ(items.size(), 23);
    QStringList fields;
    for (const ladex::SearchColumn& c : ladex::SearchDetailRules::columns()) fields << c.field;
    for (const ladex::SearchViewItem& i : items) {
        // Each field an item names must be a column of the search detail.
        for (const QString& f : i.fields) EXPECT_TRUE(fields.contains(f)) << i.name.toStdString();
        // An item starts ticked exactly when its columns show at first.
        for (const QString& f : i.fields)
            for (const ladex::SearchColumn& c : ladex::SearchDetailRules::columns())
                if (c.field == f) {
                    EXPECT_EQ(c.shown, i.ticked) << i.name.toStdString();
                }
    }
}

TEST(SearchDetailRules, AGroupFollowsItsFirstColumnAndAnItemSwitchesItsWholeGroup) {
    ladex::SearchDetailRules rules;
    // setgridfields takes a function of a field name; this one answers every field with a null
    // QString.
    auto none = [](const QString&) { return QString(); };
    struct Case {
        const char* item;
        QStringList shownColumns;  // what the grid shows after the user's change
        bool ticked;
    };
    const Case cases[] = {
        {"ConsigneeAddress1", {"HConsAddress1"}, true},
        {"ConsigneeAddress1", {"HConsAddress2", "HConsAddress3"}, false},
        {"DeliverToAddress1", {"HDeliveryAddress"}, true},
        {"Carrier1", {}, false},
    };
    for (const Case& c : cases) {
        // The layout change tells the rules which columns the grid shows; an item's tick follows
        // the first column of its group, so HConsAddress1 alone ticks ConsigneeAddress1, while
        // HConsAddress2 and 3 without it leave it off.
        rules.grdSearchLayoutChanged([&](const QString& f) { return c.shownColumns.contains(f); });
        EXPECT_EQ(rules.ticked(c.item), c.ticked) << c.item;
        // Rebuilding the grid fields then shows or hides the item's whole group to match its tick.
        const ladex::SearchGridFields f = rules.setgridfields(none, "N");
        for (const QString& field : ladex::SearchDetailRules::findItem(c.item)->fields)
            EXPECT_EQ(f.shown.value(field), c.ticked) << c.item << " " << field.toStdString();
    }
    // Every item unticked now: choosing one shows its whole group.
    rules.toggle("DeliverToAddress1");
    const ladex::SearchGridFields f = rules.setgridfields(none, "?");
    for (const char* field : {"HDeliveryAddress", "HDelAddress1", "HDelAddress2", "HDelAddress3"})
        EXPECT_TRUE(f.shown.value(field)) << field;
    EXPECT_FALSE(f.shown.value("HCarrierName"));
}

}  // namespace
