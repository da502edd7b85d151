// The bill commands as the main window runs them over a seeded folder: New from the button and the
// menu, the first bill of a shipper without bills, the "Enter BOL #" form, Copy/New, Delete with
// its confirmation, Batch and the status reset, the status lock and the line grid's footer.
#include "tests/support/mainwindow.h"
#include "platform/system/settings.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/billnumbering.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/tfmebolno.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One line of a bill: first quantity, its unit, second quantity and weight.
struct Line {
    double qty;
    const char* um;
    double qty2;
    double weight;
};
// With qflag40 on, the "PLT" line's pieces are left out of the quantity total, so all three lines
// give 10 + 2 = 12 pieces, 1 + 2 + 3 = 6 second quantity and 1200 + 350 + 400 = 1950 weight.
const Line kThreeLines[] = {{4, "PLT", 1, 1200}, {10, "CTN", 2, 350}, {2, "DRM", 3, 400}};

class BillEntryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings are kept under the temporary folder, so each run starts with none.
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        // The seeded counter is 1000, so automatic numbers here start at 1001.
        ASSERT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1000);
    }

    void TearDown() override {
        // The window goes before the data module disconnects, since the window works on its
        // datasets.
        window.reset();
        dm.disconnect();
    }

    // A bill of the seeded shipper, written past the counter's back.
    void addBill(int number, const char* status = "A", std::initializer_list<Line> lines = {}) {
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"},
                                              {"HBOLNO", number},
                                              {"HDate", QDate(2024, 3, 1)},
                                              {"HCarrierName", "FIRST CARRIER"},
                                              {"HFlag01", status}});
        for (const Line& l : lines) {
            testsupport::appendRecord(dm.dbbold, {{"DBolNo", number},
                                                  {"DShipperNo", "1"},
                                                  {"DQty", l.qty},
                                                  {"DUM", l.um},
                                                  {"DQty2", l.qty2},
                                                  {"DWeight", l.weight}});
        }
    }

    void setSwitch(tables::Dataset& ds, const char* field, const QVariant& value) {
        ds.edit();
        ds.setValue(field, value);
        ds.post();
    }

    // Assigning the pointer destroys any window opened before.
    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        return *window;
    }

    // Empty for controls that are neither a line edit nor a combo box.
    QString text(const char* control) const {
        QWidget* w = window->control(control);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return {};
    }

    bool focusInDate() const {
        QWidget* date = window->control("eDate");
        QWidget* focus = window->focusWidget();
        // The date control may hold child widgets, so focus on any of its descendants counts as
        // focus in the date.
        return focus && (focus == date || date->isAncestorOf(focus));
    }

    // The lookup dataset is opened on each call; the result is 1 when the bill of shipper 1
    // exists, otherwise 0.
    qint64 billsOf(qint64 number) {
        dm.dbbolhLookup.open();
        return dm.dbbolhLookup.locate({"HBOLNO", "HShipperNo"}, {number, "1"}) ? 1 : 0;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---------------------------------------------------------------- New

TEST_F(BillEntryWindow, NewFromTheButtonAndTheMenuTakesTheNextNumbersAndShowsTheBill) {
    // Bill 500 starts above the counter, so the two new bills still get 1001 and 1002.
    addBill(500);
    ladex::Tfmmain& w = open();
    ASSERT_EQ(text("eshipper"), "500");
    // A header value typed but not posted belongs to the bill it was typed on.
    auto* message = static_cast<QLineEdit*>(w.control("ebolmessage"));
    message->setFocus();
    // The text is typed into bill 500's message and not posted; creating the new bill must write
    // it to 500, where it reads back in capitals.
    QTest::keyClicks(message, "typed before new");

    const struct {
        std::function<void()> run;
        const char* shown;
    } runs[] = {{[&] { QTest::mouseClick(static_cast<QPushButton*>(w.control("btnNew")), Qt::LeftButton); }, "1001"},
                {[&] { w.menuItem("NewBOL1")->trigger(); }, "1002"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.shown);
        r.run();
        EXPECT_EQ(text("eshipper"), r.shown);
        EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "A");
        EXPECT_EQ(dm.dbbolh.value("HDate").toDate(), QDate::currentDate());
        EXPECT_TRUE(focusInDate());
    }
    // The control record is refreshed to read the counter as the commands left it.
    dm.dbctrl.refresh();
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1002);
    dm.dbbolhLookup.open();
    ASSERT_TRUE(dm.dbbolhLookup.locate({"HBOLNO"}, {500}));
    EXPECT_EQ(dm.dbbolhLookup.asString("HBOLMessage"), "TYPED BEFORE NEW");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Opening on a shipper without bills shows one message and creates 1001, taking the counter to
// 1001.
TEST_F(BillEntryWindow, AShipperWithoutBillsGetsItsFirstBillAfterTheMessage) {
    open();
    EXPECT_EQ(messages.texts(), QStringList{ladex::DisplayModel::kNoBillsMessage});
    EXPECT_EQ(text("eshipper"), "1001");
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1001);
    EXPECT_FALSE(state.SkipDateFocus);
    EXPECT_FALSE(focusInDate());  // the first bill leaves the focus where the window puts it
    dm.dbctrl.refresh();
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1001);
}

// ---------------------------------------------------------------- keyed numbers

TEST_F(BillEntryWindow, KeyedNumbersGoThroughTheEnterBolForm) {
    // With keyed numbers, no bill is created on opening; the non-modal form asks for one with "0"
    // in its box and the header has no number yet.
    setSwitch(dm.dbctrl, "CModBOLno", "Y");
    ladex::Tfmmain& w = open();
    // The shipper has no bill: after the message, the form asks for the number.
    // (The window's show configures the display once more and asks again.)
    ASSERT_FALSE(messages.texts().isEmpty());
    for (const QString& t : messages.texts()) EXPECT_EQ(t, ladex::DisplayModel::kNoBillsMessage);
    ladex::TfmeBOLNo* form = w.fmeBOLNo();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), "Enter BOL #");
    EXPECT_EQ(form->eBOLno()->text(), "0");
    EXPECT_TRUE(dm.dbbolh.isNull("HBOLNO"));

    const struct {
        const char* keyed;
        qint64 bill;      // 0: refused
        QString message;  // of the refusal
    } cases[] = {{"0", 0, ladex::BillNumbering::kBlankOrZeros},
                 {"", 0, ladex::BillNumbering::kBlankOrZeros},
                 {"1005", 1005, {}},
                 {"01005", 0, ladex::BillNumbering::kAlreadyExists}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyed);
        // After an accepted number the form is closed, so the next case opens it again through a
        // new bill.
        if (!form->isVisible()) w.newBill();
        form->eBOLno()->setText(c.keyed);
        const int before = int(messages.shown().size());
        QTest::mouseClick(form->btnOK(), Qt::LeftButton);
        if (c.bill) {
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(text("eshipper"), QString::number(c.bill));
            EXPECT_EQ(int(messages.shown().size()), before);
        } else {
            EXPECT_TRUE(form->isVisible());
            ASSERT_EQ(int(messages.shown().size()), before + 1);
            EXPECT_EQ(messages.shown().back().text, c.message);
        }
    }
    // The refused duplicate shows the bill that carries the number.
    EXPECT_EQ(text("eshipper"), "1005");
    // Cancel only closes the form.
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    dm.dbctrl.refresh();
    // Accepting a keyed 1005 moves the counter to 1005.
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1005);
}

// Return on the focused OK button accepts the number like a click and writes bill 1007.
TEST_F(BillEntryWindow, EnterOnTheFocusedOkOfTheEnterBolFormCreatesTheBill) {
    setSwitch(dm.dbctrl, "CModBOLno", "Y");
    ladex::Tfmmain& w = open();
    ladex::TfmeBOLNo* form = w.fmeBOLNo();
    ASSERT_TRUE(form && form->isVisible());
    form->eBOLno()->setText("1007");
    form->btnOK()->setFocus();
    QTest::keyClick(form->btnOK(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(text("eshipper"), "1007");
    EXPECT_EQ(billsOf(1007), 1);
}

// ---------------------------------------------------------------- status lock

TEST_F(BillEntryWindow, TheLockGroupIsTheBillCommandsList) {
    ladex::Tfmmain& w = open();
    const QStringList& names = ladex::BillCommands::lockedControls();
    EXPECT_EQ(w.statusLockGroup().size(), names.size());
    for (const QString& name : names) {
        // Each listed name is found either as a control or as a menu item of the window.
        QObject* member = w.control(name) ? static_cast<QObject*>(w.control(name)) : w.menuItem(name);
        ASSERT_NE(member, nullptr) << name.toStdString();
        EXPECT_TRUE(w.statusLockGroup().contains(member)) << name.toStdString();
    }
    for (const QString& name : ladex::BillCommands::controlsLeftEnabled())
        EXPECT_FALSE(w.statusLockGroup().contains(w.control(name))) << name.toStdString();
}

TEST_F(BillEntryWindow, TheStatusLocksTheListAndLeavesTheExceptionsEnabled) {
    // "A" and "N" are never locked; "P" is locked unless qflag26 is on, and "B" is locked unless
    // an import is in progress.
    const struct {
        const char* status;
        bool qflag26;
        bool importing;
        bool locked;
    } cases[] = {{"A", false, false, false}, {"N", false, false, false}, {"P", false, false, true},
                 {"P", true, false, false},  {"B", false, false, true},  {"B", false, true, false}};
    // The other rules that disable some of these controls are off: the DOT number shows, and the
    // bills carry a placard, so the placard boxes are in use.
    setSwitch(dm.dbctrl, "CShowDOTReg", "Y");
    int number = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.qflag26 ? " qflag26" : "") + (c.importing ? " importing" : ""));
        setSwitch(dm.dbsys, "qflag26", c.qflag26);
        state.ImportInProgress = c.importing;
        addBill(++number, c.status);
        // A placard on the bill keeps the placard boxes in use, so their enabled state depends
        // only on the status lock.
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HPlacardsReg1", "FLAMMABLE");
        dm.dbbolh.post();
        ladex::Tfmmain& w = open();
        ASSERT_EQ(text("eshipper"), QString::number(number));
        for (const QString& name : ladex::BillCommands::lockedControls()) {
            const bool enabled = w.control(name) ? w.control(name)->isEnabled() : w.menuItem(name)->isEnabled();
            // A printed bill is never batched again, locked or not.
            const bool expected = !c.locked && !(name == "btnBatch" && QLatin1String(c.status) == QLatin1String("P"));
            EXPECT_EQ(enabled, expected) << name.toStdString();
        }
        for (const QString& name : ladex::BillCommands::controlsLeftEnabled())
            EXPECT_TRUE(w.control(name)->isEnabled()) << name.toStdString();
        // Each case opens a fresh window on its own bill, from 601 onwards.
        window.reset();
    }
}

// Batch writes "B", locks the header and the batch button, and first updates the totals, giving 10
// pieces from the single "CTN" line; the status reset turns it back to "A" and enables both.
TEST_F(BillEntryWindow, BatchLocksTheBillAndTheStatusResetOpensIt) {
    addBill(700, "A", {kThreeLines[1]});
    ladex::Tfmmain& w = open();
    w.menuItem("btnbatchmenuop")->trigger();
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "B");
    EXPECT_FALSE(w.control("eDate")->isEnabled());
    EXPECT_FALSE(w.control("btnBatch")->isEnabled());
    EXPECT_EQ(dm.dbbolh.asDouble("HTotalPcs"), 10);
    w.menuItem("mnuPrintStatusReset")->trigger();
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "A");
    EXPECT_TRUE(w.control("eDate")->isEnabled());
    EXPECT_TRUE(w.control("btnBatch")->isEnabled());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ---------------------------------------------------------------- footer

TEST_F(BillEntryWindow, TheFooterShowsTheSumsOfTheLinesAndFollowsThem) {
    addBill(800, "A", {kThreeLines[0], kThreeLines[1], kThreeLines[2]});
    // 801 is added last and the window opens on it; having no lines, its footer is empty.
    addBill(801);
    ladex::Tfmmain& w = open();
    ASSERT_EQ(text("eshipper"), "801");
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "");  // no lines
    w.navigator()->run(ui::DbNavigator::Button::Prior);
    ASSERT_EQ(text("eshipper"), "800");
    // A new folder has qflag40 on: the pieces of the "PLT" line are left out.
    ASSERT_TRUE(dm.dbsys.asBool("qflag40"));
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "12");
    EXPECT_EQ(w.grdDetail()->footerText("DQty2"), "6");
    EXPECT_EQ(w.grdDetail()->footerText("DWeight"), "1950");
    EXPECT_EQ(dm.dbbolh.asDouble("HTotalPcs"), 12);
    EXPECT_EQ(dm.dbbolh.asDouble("HTotalWeight"), 1950);

    // A line posted on the bill moves the footer and the header totals.
    testsupport::appendRecord(dm.dbbold, {{"DBolNo", 800}, {"DShipperNo", "1"}, {"DQty", 5}, {"DWeight", 50.5}});
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "17");
    EXPECT_EQ(w.grdDetail()->footerText("DWeight"), "2000.5");
    EXPECT_EQ(dm.dbbolh.asDouble("HTotalWeight"), 2000.5);
}

// ---------------------------------------------------------------- Copy/New and Delete

TEST_F(BillEntryWindow, CopyNewGivesTheNextNumberWithStatusN) {
    // The printed 1000 is copied to 1001 with status "N", so its controls are enabled and the
    // footer shows the source's 12 pieces.
    addBill(1000, "P", {kThreeLines[0], kThreeLines[1], kThreeLines[2]});
    ladex::Tfmmain& w = open();
    ASSERT_EQ(text("eshipper"), "1000");
    w.menuItem("CopyNew1")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Copied BOL# 1000 to create New BOL# 1001"});
    EXPECT_EQ(text("eshipper"), "1001");
    EXPECT_EQ(dm.dbbolh.asString("HFlag01"), "N");
    EXPECT_TRUE(w.control("eDate")->isEnabled());  // the copy of a printed bill is open
    EXPECT_EQ(dm.dbbold.recordCount(), 3);
    EXPECT_EQ(w.grdDetail()->footerText("DQty"), "12");
    EXPECT_TRUE(focusInDate());
}

TEST_F(BillEntryWindow, DeleteAsksFirst) {
    const struct {
        ui::Button answer;
        bool deleted;
    } cases[] = {{ui::Button::No, false}, {ui::Button::Yes, true}};
    addBill(900, "P", {kThreeLines[0]});
    ladex::Tfmmain& w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        messages.answer(c.answer);
        w.menuItem("DeleteRecord1")->trigger();
        EXPECT_EQ(messages.shown().back().text, ladex::BillCommands::kConfirmDelete);
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
        EXPECT_EQ(billsOf(900), c.deleted ? 0 : 1);
    }
}

}  // namespace

// ---------------------------------------------------------------- leaving with a cell open

namespace {

// Opens the weight cell of the first line and types into it, without Enter.
QLineEdit* typeIntoWeight(ladex::Tfmmain& w, const char* text) {
    ui::DbGrid* grid = w.grdDetail();
    grid->setFocus();
    grid->setCurrentField(QStringLiteral("DWeight"));
    // The weight cell of the current line is opened for editing.
    grid->view()->edit(grid->view()->currentIndex());
    QWidget* open = grid->findChild<ui::DbGridDelegate*>()->openEditor();
    auto* editor = qobject_cast<QLineEdit*>(open);
    // The open editor may be a line edit itself or a widget holding one; without either the helper
    // returns nullptr.
    if (!editor && open) editor = open->findChild<QLineEdit*>();
    if (!editor) return nullptr;
    // The cell's old value is selected, so the typed text replaces it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

TEST_F(BillEntryWindow, ClosingTheWindowKeepsTheTextOfAnOpenCell) {
    addBill(1001, "A", {kThreeLines[0]});
    ladex::Tfmmain& w = open();
    ASSERT_NE(typeIntoWeight(w, "777"), nullptr);
    // Closing stores the open cell's text, so the line reads back with weight 777.
    w.close();  // the close box, Alt+F4 and File > Exit all end here
    // A dataset of its own on the connection, so the weight is read from the table and not from
    // the window's buffers.
    tables::Dataset lines(dm.AdsConnection1, "BOLD");
    lines.open();
    ASSERT_TRUE(lines.locate({"DBolNo"}, {1001}));
    EXPECT_EQ(lines.asDouble("DWeight"), 777.0);
}

TEST_F(BillEntryWindow, TheWindowGoesWhileACellIsOpenWithoutStoringOrFailing) {
    addBill(1001, "A", {kThreeLines[0]});
    ladex::Tfmmain& w = open();
    ASSERT_NE(typeIntoWeight(w, "555"), nullptr);
    // Destroying the window while the cell is open stores nothing, so the weight stays at the
    // seeded 1200.
    window.reset();  // destroyed with the editor open: nothing of the window is reached afterwards
    // Pending events, such as deferred deletes, are run before the table is read.
    QApplication::processEvents();
    tables::Dataset lines(dm.AdsConnection1, "BOLD");
    lines.open();
    ASSERT_TRUE(lines.locate({"DBolNo"}, {1001}));
    EXPECT_EQ(lines.asDouble("DWeight"), 1200.0);
}

}  // namespace
