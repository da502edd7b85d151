// The main window's own commands over a seeded folder: "Modify BOL Declared Values" (the bill's
// edits stored first, OK stores the view, Cancel leaves the bill), the navigator leaving the focus
// in the date of a bill that may be typed on, and Exit storing what was being typed.
#include "tests/support/mainwindow.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/navigatorfocus.h"
#include "ladex/billentry/tfmdeclaredvalues.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/tables/database.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a fresh temporary folder with the seeded data and the bill-entry datasets opened
// on `dm`; the main window is made only when a test calls open.
class WindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test here if the temporary directory could not be made,
        // before anything is seeded into it.
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
    }
    void TearDown() override {
        // The window is released before the data module disconnects, the reverse of the order in
        // which they were made.
        window.reset();
        dm.disconnect();
    }

    // Puts in one header row in dbbolh and one detail row in dbbold that share the bill number.
    // The status goes in HFlag01 and defaults to "A". The declared value 2.5 per "LBS" is what the
    // Cancel and bad-number tests expect to find unchanged.
    void addBill(int number, const char* status = "A") {
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"},
                                              {"HBOLNO", number},
                                              {"HDate", QDate(2024, 3, 1)},
                                              {"HCarrierName", "FIRST CARRIER"},
                                              {"HDeclaredValue", 2.5},
                                              {"HDeclaredValuePer", "LBS"},
                                              {"HFlag01", status}});
        // The detail row is keyed by DBolNo. Its DWeight of 1200 is the value the Exit test types
        // over.
        testsupport::appendRecord(
            dm.dbbold, {{"DBolNo", number}, {"DShipperNo", "1"}, {"DQty", 4}, {"DUM", "PLT"}, {"DWeight", 1200}});
    }

    ladex::Tfmmain& open(const QString& level = QStringLiteral("A")) {
        // Assigning to the unique_ptr destroys any window made earlier in the same test, so a loop
        // can call open once per case and get a fresh window at that case's level.
        window = testsupport::openMainWindow(state, dm, messages, {.level = level, .applyLevel = true});
        return *window;
    }

    // A field of the bill as stored, read through a connection of its own.
    QVariant stored(const char* table, const char* key, int bill, const char* field) const {
        tables::Database other;
        other.connect(dir.path());
        tables::Dataset ds(other, QString::fromLatin1(table));
        ds.open();
        if (!ds.locate({QString::fromLatin1(key)}, {bill})) return {};
        return ds.value(QString::fromLatin1(field));
    }

    // Chooses the item while `inView` runs on the view it opens; what the bill held as the view showed.
    void withDeclaredValues(const std::function<void(ladex::TfmDeclaredValues&)>& inView) {
        bool shown = false;
        // The single-shot lambda runs only once the event loop turns, which happens while the
        // modal view opened by the item is running. Its checks therefore see the view open, and it
        // must close the view itself by accepting or rejecting it.
        QTimer::singleShot(0, [&] {
            auto* view = qobject_cast<ladex::TfmDeclaredValues*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda returns only from the lambda. inView is then skipped,
            // `shown` stays false, and the EXPECT after the trigger reports it.
            ASSERT_NE(view, nullptr);
            shown = true;
            inView(*view);
        });
        window->menuItem("ModifyBOLDeclaredValues1")->trigger();
        // This stays false if the item opened no modal view, because then the queued lambda never
        // got to run while the view was up.
        EXPECT_TRUE(shown);
    }
    static void type(QWidget* edit, const char* text) {
        auto* e = qobject_cast<QLineEdit*>(edit);
        ASSERT_NE(e, nullptr);
        // Focus plus selectAll make the key clicks replace the control's text instead of appending
        // to it. For example, "pallet" typed over "LBS" gives "pallet", not "LBSpallet".
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    // Members are constructed in the order they are declared. state and messages therefore exist
    // before dm is built from them, and the window, declared last, is destroyed first.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---------------------------------------------------------------- declared values

TEST_F(WindowCommands, TheDeclaredValuesViewStoresWhatOkConfirms) {
    addBill(1001);
    ladex::Tfmmain& w = open();
    // Typed on the bill and not yet stored: stored before the view opens.
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HCarrierName", "TYPED CARRIER");
    withDeclaredValues([&](ladex::TfmDeclaredValues& view) {
        EXPECT_EQ(view.windowTitle(), "Declared Value Per");
        EXPECT_EQ(view.objectName(), "wwDeclaredValues");
        EXPECT_EQ(stored("BOLH", "HBOLNO", 1001, "HCarrierName").toString(), "TYPED CARRIER");
        EXPECT_EQ(qobject_cast<QLineEdit*>(view.control("eHDeclaredValuePer"))->text(), "LBS");
        type(view.control("eHDeclaredValue"), "1250.75");
        // It is typed in lower case. After OK the stored value is expected as "PALLET", so the
        // value is upper-cased somewhere between the view and the table.
        type(view.control("eHDeclaredValuePer"), "pallet");
        view.accept();
    });
    EXPECT_DOUBLE_EQ(stored("BOLH", "HBOLNO", 1001, "HDeclaredValue").toDouble(), 1250.75);
    EXPECT_EQ(stored("BOLH", "HBOLNO", 1001, "HDeclaredValuePer").toString(), "PALLET");
    // After OK no edit is left pending on the header, and no message was shown on the way.
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages.shown().empty());
}

// Checks both the dataset's current row and the stored copy. Reject must drop what was typed in
// the view and also leave dbbolh in Browse.
TEST_F(WindowCommands, CancelLeavesTheBillAsItWasStored) {
    addBill(1001);
    open();
    withDeclaredValues([&](ladex::TfmDeclaredValues& view) {
        type(view.control("eHDeclaredValue"), "99");
        type(view.control("eHDeclaredValuePer"), "TON");
        view.reject();
    });
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    EXPECT_DOUBLE_EQ(dm.dbbolh.asDouble("HDeclaredValue"), 2.5);
    EXPECT_EQ(dm.dbbolh.asString("HDeclaredValuePer"), "LBS");
    EXPECT_DOUBLE_EQ(stored("BOLH", "HBOLNO", 1001, "HDeclaredValue").toDouble(), 2.5);
}

TEST_F(WindowCommands, ADeclaredValueThatIsNoNumberKeepsTheViewOpen) {
    addBill(1001);
    open();
    withDeclaredValues([&](ladex::TfmDeclaredValues& view) {
        // "12x" is not a number. After accept the view is expected to stay open and show a
        // message.
        type(view.control("eHDeclaredValue"), "12x");
        view.accept();
        EXPECT_TRUE(view.isVisible());
        EXPECT_FALSE(messages.shown().empty());
        // The view stayed open after the failed accept, so the lambda closes it itself; otherwise
        // the modal view would never end.
        view.reject();
    });
    EXPECT_DOUBLE_EQ(stored("BOLH", "HBOLNO", 1001, "HDeclaredValue").toDouble(), 2.5);
}

// ---------------------------------------------------------------- the navigator and the focus

TEST(NavigatorFocus, TheDateTakesTheFocusOnlyOnABillThatMayBeTypedOn) {
    // The table, read row by row: a disabled date never takes the focus. With the date enabled,
    // status "P" or "B" and level "V" refuse the focus. Statuses "A", "N", "X" and the empty
    // status, with levels "A", "U" and "L", take it.
    const struct {
        const char* status;
        const char* level;
        bool dateEnabled;
        bool focus;
    } cases[] = {
        {"A", "A", true, true},  {"N", "A", true, true},   {"", "A", true, true},    {"A", "U", true, true},
        {"A", "L", true, true},  {"P", "A", true, false},  {"B", "A", true, false},  {"X", "A", true, true},
        {"A", "V", true, false}, {"A", "A", false, false}, {"P", "U", false, false}, {"N", "V", false, false},
    };
    for (const auto& c : cases) {
        // Labels a failing row, for example "P/A/enabled".
        SCOPED_TRACE(std::string(c.status) + "/" + c.level + "/" + (c.dateEnabled ? "enabled" : "disabled"));
        EXPECT_EQ(
            ladex::navigatorFocusesDate(QString::fromLatin1(c.status), QString::fromLatin1(c.level), c.dateEnabled),
            c.focus);
    }
}

// Bills 1001 "A", 1002 "P" and 1003 "A". Back10 from 1003 and Forward10 from 1001 land on the
// first and last bills, since there are only three. Landing on 1002, or opening at level "V", must
// leave the focus off the date.
TEST_F(WindowCommands, EachMovingButtonOfTheNavigatorFollowsTheRule) {
    addBill(1001, "A");
    addBill(1002, "P");
    addBill(1003, "A");
    const struct {
        const char* button;
        const char* level;
        int from;   // the bill shown before
        int lands;  // the bill the window then shows
        bool focus;
    } cases[] = {
        {"First", "A", 1003, 1001, true}, {"Prior", "A", 1003, 1002, false}, {"Next", "A", 1002, 1003, true},
        {"Last", "U", 1001, 1003, true},  {"Back10", "L", 1003, 1001, true}, {"Forward10", "A", 1001, 1003, true},
        {"Next", "A", 1001, 1002, false}, {"First", "V", 1003, 1001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.button);
        ladex::Tfmmain& w = open(c.level);
        ASSERT_TRUE(dm.dbbolh.locate({"HBOLNO"}, {c.from}));
        // Pending events are handled before the focus is set, so the window has settled on the
        // starting bill first.
        QApplication::processEvents();
        // The focus starts on btnClose, so a focus on the date afterwards can only have come from
        // the button click.
        w.control("btnClose")->setFocus();
        auto* button = w.navigator()->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), c.lands);
        QWidget* date = w.control("eDate");
        QWidget* focus = w.focusWidget();
        // A focused child of the date control also counts as the date. A null focus widget counts
        // as not focused.
        EXPECT_EQ(focus && (focus == date || date->isAncestorOf(focus)), c.focus);
    }
}

// ---------------------------------------------------------------- Exit

TEST_F(WindowCommands, ExitAndTheExitButtonStoreTheBillAndItsLineBeingTyped) {
    // Both passes share the fixture and its folder, so the second pass works on the data the first
    // one stored.
    for (const char* way : {"Exit1", "btnClose"}) {
        SCOPED_TRACE(way);
        dm.dbbolh.first();
        // Bill 1001 is added only on the first pass; on the second pass the row stored by the
        // first pass is still there.
        if (dm.dbbolh.isEmpty()) addBill(1001);
        ladex::Tfmmain& w = open();
        QStringList posted;
        // The afterPost signals are recorded in the order they fire, so the order of the stores
        // can be checked.
        auto a = QObject::connect(&dm.dbbolh, &tables::Dataset::afterPost, [&] { posted << "header"; });
        auto b = QObject::connect(&dm.dbbold, &tables::Dataset::afterPost, [&] { posted << "line"; });
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HCarrierName", QStringLiteral("CARRIER BY %1").arg(way));
        dm.dbbold.edit();
        // The weight comes from the length of the name: "Exit1" gives 500 and "btnClose" gives
        // 800. Each pass thus stores its own value and cannot pass on what the first pass left.
        dm.dbbold.setValue("DWeight", QString::fromLatin1(way).size() * 100);
        // When no menu item has that name, the same name is taken as a control and clicked as a
        // button.
        if (QAction* item = w.menuItem(way))
            item->trigger();
        else
            static_cast<QAbstractButton*>(w.control(way))->click();
        // The lambdas capture `posted` by reference, and `posted` ends with this pass.
        // Disconnecting keeps later posts from writing into it.
        QObject::disconnect(a);
        QObject::disconnect(b);
        EXPECT_FALSE(w.isVisible());
        // The header first, then the line (whose totals go into the header once more).
        ASSERT_GE(posted.size(), 2);
        EXPECT_EQ(posted.front(), "header");
        EXPECT_TRUE(posted.mid(1).contains("line"));
        EXPECT_EQ(stored("BOLH", "HBOLNO", 1001, "HCarrierName").toString(), QStringLiteral("CARRIER BY %1").arg(way));
        EXPECT_DOUBLE_EQ(stored("BOLD", "DBolNo", 1001, "DWeight").toDouble(), QString::fromLatin1(way).size() * 100);
    }
}

}  // namespace
