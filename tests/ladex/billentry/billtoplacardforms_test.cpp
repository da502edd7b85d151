// The bill-to and placard forms over a seeded folder, offscreen: an ID typed into the bill-to form
// and left fills the block, a placard picked from the list takes the UN code of the row chosen,
// the clear button empties its row, and both forms keep their placement and free themselves.
#include "platform/system/settings.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/tfm3rdparty.h"
#include "ladex/billentry/tfmselplacards.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every test gets its own seeded folder with the third-party and placard datasets open, third
// party P1, two FLAMMABLE placards with different UN codes, bill 3001, and a context that points
// the forms at these members.
class BillToPlacardForms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        dm.dbThirdParty.open();
        dm.dbplac.open();
        while (dm.dbplac.first()) dm.dbplac.deleteRecord();
        add(dm.dbThirdParty, {{"j3id", "P1"}, {"j3name", "PAYER ONE"}, {"j3add1", "1 PAY RD"}, {"j3add3", "TULSA OK"}});
        add(dm.dbplac, {{"pPlacard", "FLAMMABLE"}, {"pPlacardUM", "UN1203"}});
        add(dm.dbplac, {{"pPlacard", "FLAMMABLE"}, {"pPlacardUM", "UN1993"}});
        add(dm.dbbolh, {{"HBOLNO", 3001}, {"HShipperNo", "1"}});
        // The context holds plain pointers to fixture members, so every form a test opens must be
        // gone before the fixture is.
        context.dm = &dm;
        context.state = &state;
        context.messages = &messages;
    }
    // Appends a record, sets each value and posts it.
    void add(tables::Dataset& ds, const QList<QPair<QString, QVariant>>& values) {
        ds.append();
        for (const auto& v : values) ds.setValue(v.first, v.second);
        ds.post();
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    ladex::MasterContext context;
};

// Typing P1 and pressing Return moves focus out of the ID box, which fills the bill-to name and
// address on the bill; closing the form must post the bill, delete the form and store its
// placement in the settings.
TEST_F(BillToPlacardForms, AnIdTypedIntoTheBillToFormAndLeftFillsTheBlock) {
    // The QPointer becomes null once the form is deleted, which the check after closing relies on.
    QPointer<ladex::Tfm3rdParty> form = new ladex::Tfm3rdParty(context, false);
    form->show();
    // The form is made the active window so the typed keys reach the focused box offscreen.
    QApplication::setActiveWindow(form);
    QWidget* id = form->control("e3rdID");
    id->setFocus();
    // Pending events are processed so the focus change is in place before typing into
    // focusWidget().
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), "P1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter moves on, leaving the box
    QApplication::processEvents();
    EXPECT_EQ(dm.dbbolh.asString("H3rdPartyName"), "PAYER ONE");
    EXPECT_EQ(dm.dbbolh.asString("H3rdPartyAdd3"), "TULSA OK");
    EXPECT_EQ(static_cast<ui::LookupCombo*>(form->control("eThirdName"))->currentText(), "PAYER ONE");
    EXPECT_EQ(static_cast<QAbstractButton*>(form->control("LMDButton1"))->toolTip(), "Close this screen.");
    form->move(40, 50);
    form->close();
    QApplication::processEvents();
    // The form's deletion after close is deferred, so the posted delete is run here to make the
    // QPointer check meaningful.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    EXPECT_TRUE(sys::Settings().contains("System/(3rdParty)_Left"));
}

// F2 on each lookup box opens the search list, where upper case text reaches PAYER ONE and lower
// case does not; the table starts on Z9 every time, so standing on PAYER ONE can only come from
// the search.
TEST_F(BillToPlacardForms, TheBillToListsSearchWithLetterCase) {
    add(dm.dbThirdParty, {{"j3id", "Z9"}, {"j3name", "ZETA FREIGHT AUDIT"}});
    QPointer<ladex::Tfm3rdParty> billTo = new ladex::Tfm3rdParty(context, false);
    billTo->show();
    ladex::Tfmdft3rd shipperDefault({.dm = &dm, .state = &state, .messages = &messages});
    shipperDefault.show();
    struct Case {
        const char* list;
        ui::LookupCombo* box;
        const char* typed;  // into the list's search box
        bool onPayer;       // the list then stands on PAYER ONE
    };
    auto* id = static_cast<ui::LookupCombo*>(billTo->control("e3rdID"));
    auto* name = static_cast<ui::LookupCombo*>(billTo->control("eThirdName"));
    const std::vector<Case> cases = {
        {"bill's ID", id, "P1", true},
        {"bill's ID", id, "p1", false},
        {"bill's name", name, "PAYER", true},
        {"bill's name", name, "payer", false},
        {"shipper's default ID", shipperDefault.idLookup(), "P", true},
        {"shipper's default ID", shipperDefault.idLookup(), "p", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.typed);
        ASSERT_TRUE(dm.dbThirdParty.locate({"j3id"}, {"Z9"}));
        QString standsOn = "no list";
        // The zero-delay timer fires inside the modal list's event loop while the F2 key click is
        // still waiting, so it can type into the list and close it. If no list opens, standsOn
        // stays "no list". In the "p1" case the table stays on Z9, standsOn is "ZETA FREIGHT
        // AUDIT", and the comparison gives false as expected.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ui::LookupDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            EXPECT_EQ(dialog->windowTitle(), "Lookup 3rd Party Billing records");
            QTest::keyClicks(dialog->searchEdit(), c.typed);
            standsOn = dm.dbThirdParty.asString("j3name");
            dialog->reject();
        });
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_F2);
        EXPECT_EQ(standsOn == "PAYER ONE", c.onPayer) << standsOn.toStdString();
    }
    billTo->close();
    // None of the six searches may show a message.
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('\n').toStdString();
}

// Both rows must take UN1993, the code of the record the table stands on when the list closes, and
// not UN1203 from the first FLAMMABLE record; row 1's clear button then empties row 1 alone.
TEST_F(BillToPlacardForms, APlacardPickedFromTheListTakesTheUnCodeOfTheRowChosen) {
    QPointer<ladex::TfmSelPlacards> form = new ladex::TfmSelPlacards(context);
    form->show();
    EXPECT_EQ(form->windowTitle(), "Select up to 3 Placards");
    EXPECT_TRUE(static_cast<QLineEdit*>(form->control("eUN01"))->isReadOnly());
    EXPECT_FALSE(static_cast<QLineEdit*>(form->control("eUN02"))->isReadOnly());
    // The list closes on the second record of the name, as a choice in the dialog leaves it.
    for (int row : {1, 2}) {
        // The table is moved back to UN1993 for each row, since the first choice may have moved
        // it.
        ASSERT_TRUE(dm.dbplac.locate({"pPlacardUM"}, {"UN1993"}));
        ui::LookupCombo* box = form->placardBox(row);
        box->chooseText("FLAMMABLE");
        // Emitting closeUp(true) stands in for the list being closed on a choice.
        emit box->closeUp(true);
    }
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsReg1UM"), "UN1993");
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsReg2UM"), "UN1993");
    EXPECT_EQ(static_cast<QLineEdit*>(form->control("eUN01"))->text(), "UN1993");
    static_cast<QAbstractButton*>(form->control("btnClearPlacards1"))->click();
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsReg1"), "");
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsReg1UM"), "");
    EXPECT_EQ(dm.dbbolh.asString("HPlacardsReg2"), "FLAMMABLE");
    EXPECT_EQ(static_cast<QAbstractButton*>(form->control("btnClearPlacards2"))->toolTip(),
              "Click to erase the Placard selection");
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(messages.shown().empty());
}

// The six boxes of the placard form, the read-only first UN box among them, turn silver while
// focused and back to the window colour when left; Tab from the first placard lands on that box.
TEST_F(BillToPlacardForms, EveryBoxOfThePlacardFormTurnsSilverWhileFocused) {
    QPointer<ladex::TfmSelPlacards> form = new ladex::TfmSelPlacards(context);
    form->show();
    QApplication::setActiveWindow(form);
    // The test waits until the window is active, since focus and palette changes would not apply
    // before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Focus is set and events are processed so the form's focus handlers have run before the
    // colour is read.
    auto focus = [](QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    };
    const QColor silver = ui::FormBehaviour::focusColour();
    QWidget* elsewhere = form->control("btnClose");
    for (const char* name : {"ePlac01", "eUN01", "ePlac02", "eUN02", "ePlac03", "eUN03"}) {
        SCOPED_TRACE(name);
        QWidget* box = form->control(name);
        ASSERT_NE(box, nullptr);
        // The unfocused colour comes from the application palette for this box, and must differ
        // from silver for the check to tell anything.
        const QColor window = QApplication::palette(box).color(QPalette::Active, QPalette::Base);
        ASSERT_NE(window, silver);
        focus(box);
        // Focus may land on a child editor inside the box rather than on the box itself, so either
        // case is accepted.
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), silver);
        focus(elsewhere);
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Base), window);
    }
    // Tab from the first placard must stop on the read-only UN box and colour it, even though the
    // box cannot be edited.
    focus(form->control("ePlac01"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->control("eUN01"));
    EXPECT_EQ(form->control("eUN01")->palette().color(QPalette::Active, QPalette::Base), silver);
    form->close();
}

}  // namespace
