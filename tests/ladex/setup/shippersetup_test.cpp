// The shipper setup, the default bill-to form and the legal statement screen as windows over a
// seeded folder.
#include "common/codes.h"
#include "ladex/printing/ppbol.h"
#include "ladex/printing/reporthooks.h"
#include "ladex/setup/legalrules.h"
#include "ladex/setup/shipperrules.h"
#include "ladex/setup/tfmctrlsetup.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/setup/tfmlegal.h"
#include "ladex/startup/contracttext.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/lookupcombo.h"
#include "platform/tables/query.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"
#include "tests/ladex/setup/otherworkstation.h"
#include "tests/support/listopening.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets a temporary folder with settings and seeded tables. The bill-entry datasets are
// open, plus dbDft, dbman, the legal statement and third parties, with the first shipper, defaults
// and statement records current.
class SetupScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        QDir().mkpath(dir.filePath("data"));
        testsupport::seedFolder(dm, dir.filePath("data"));
        testsupport::openBillEntryDatasets(dm);
        for (tables::Dataset* ds : {&dm.dbDft, &dm.dbman, &dm.dblegl, &dm.dbThirdParty}) ds->open();
        dm.dbctrl.first();
        dm.dbDft.first();
        dm.dblegl.first();
    }
    void TearDown() override { sys::Settings::useFolder({}); }

    // The window's callbacks write into the fixture: displayRuns counts display refreshes, the
    // delete caption and enabled flag keep their last values, and proBarCodesApplied keeps the
    // last bar-code setting.
    ladex::ShipperSetupContext context() {
        ladex::ShipperSetupContext c;
        c.dm = &dm;
        c.state = &state;
        c.messages = &messages;
        c.prcSetDisplay = [this] { ++displayRuns; };
        c.setDeleteCommand = [this](const QString& caption, bool enabled) {
            deleteCaption = caption;
            deleteEnabled = enabled;
        };
        c.applyReportBarCodes = [this](bool on) { proBarCodesApplied = on; };
        return c;
    }
    // Posted at once, so a window built afterwards reads the stored switch.
    void setSys(QLatin1StringView field, const QVariant& value) {
        dm.dbsys.edit();
        dm.dbsys.setValue(field, value);
        dm.dbsys.post();
    }
    void setCtrl(const QString& field, const QVariant& value) {
        dm.dbctrl.edit();
        dm.dbctrl.setValue(field, value);
        dm.dbctrl.post();
    }
    // A field of the first record of a table as the file holds it.
    QVariant storedValue(const char* table, const char* field) {
        // A separate cursor on the same connection, so a pending edit in dm's datasets does not
        // show in what it reads.
        tables::Dataset reader(dm.AdsConnection1, QString::fromLatin1(table));
        reader.open();
        reader.first();
        return reader.value(QString::fromLatin1(field));
    }
    QString folder() { return dir.filePath("data"); }
    // A second shipper, number "2", stored.
    void addShipper(const char* name) { testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", name}}); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    int displayRuns = 0;
    QString deleteCaption;
    // Starts true, so the "Y" row of the delete-caption test shows closing actually setting it
    // false.
    bool deleteEnabled = true;
    bool proBarCodesApplied = false;
};

// The mode is read when the window is built, so each row builds a fresh one, and isVisible needs
// the window shown. "Y" shows only the system-wide counter and its check box; "N" shows only the
// shipper's.
TEST_F(SetupScreens, NumberingModeShowsOnlyItsCounter) {
    struct Row {
        const char* mode;
        bool systemShown;
    };
    for (const Row& r : {Row{"Y", true}, Row{"N", false}}) {
        setSys(common::sysflag::kSystemWideNumbers, QString::fromLatin1(r.mode));
        ladex::Tfmctrlsetup w(context());
        w.show();
        for (const char* n : {"esyslastbol", "echecksysModBOLNo"})
            EXPECT_EQ(w.control(n)->isVisible(), r.systemShown) << n << " " << r.mode;
        for (const char* n : {"eshiplastbol", "echeckModBOLNo"})
            EXPECT_EQ(w.control(n)->isVisible(), !r.systemShown) << n << " " << r.mode;
        w.hide();
    }
}

TEST_F(SetupScreens, ControlsShowTheShipperAndTheLabelStockByName) {
    setCtrl("CShipLabelType", "4");
    ladex::Tfmctrlsetup w(context());
    w.show();
    // The stored code "4" shows as the stock's name.
    auto* stock = qobject_cast<QComboBox*>(w.control("eLabelType"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->currentText(), "4x3 Thermal Label");
    // setCurrentIndex alone does not emit activated, which a user's pick would. The emit makes the
    // box write the code, stored as "B" after post.
    stock->setCurrentIndex(stock->findText("BarCode"));
    emit stock->activated(stock->currentIndex());
    dm.dbctrl.post();
    EXPECT_EQ(dm.dbctrl.asString("CShipLabelType"), "B");
    auto* name = qobject_cast<QLineEdit*>(w.control("eshipname"));
    EXPECT_EQ(name->text(), dm.dbctrl.asString("CoName"));
    EXPECT_EQ(w.grid()->columns().size(), 3);
    EXPECT_EQ(w.label("eEmergencyContact")->text(), "Emer. Contact:");
}

// A blank number and "1" are each refused with one error. The window stays open, and the number
// field turns red and takes focus.
TEST_F(SetupScreens, CloseRefusesABlankOrDuplicateNumberAndStaysOpen) {
    addShipper("SECOND");
    ladex::Tfmctrlsetup w(context());
    w.show();
    // The window is made active so focusWidget can report the refused field.
    QApplication::setActiveWindow(&w);
    for (const char* number : {"", "1"}) {
        dm.dbctrl.edit();
        dm.dbctrl.setValue("Cshpno", number);
        const std::size_t before = messages.shown().size();
        w.CloseCommand();
        EXPECT_TRUE(w.isVisible()) << number;
        ASSERT_EQ(messages.shown().size(), before + 1) << number;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
        QWidget* field = w.control("eShipperNo");
        EXPECT_TRUE(field->styleSheet().contains("background: red")) << number;
        EXPECT_EQ(QApplication::focusWidget(), field) << number;
    }
    // The display callback is not called for either refused number.
    EXPECT_EQ(displayRuns, 0) << "the main window never shows a shipper whose number is refused";
    // Storing a free number lets Close hide the window, refresh the display once and clear the
    // red.
    setCtrl("Cshpno", "2");
    w.CloseCommand();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(displayRuns, 1);
    EXPECT_TRUE(w.control("eShipperNo")->styleSheet().isEmpty()) << "the window colour again";
}

// "sec" typed in the grid moves to the shipper whose name begins with it. A failed searchName
// leaves the current shipper, and activating the grid closes the window.
TEST_F(SetupScreens, TypingInTheGridFindsAShipperByNameAndADoubleClickCloses) {
    addShipper("SECOND SHIPPER");
    dm.dbctrl.first();
    ladex::Tfmctrlsetup w(context());
    w.show();
    QTest::keyClicks(w.grid()->view(), "sec");
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "2");
    EXPECT_FALSE(w.searchName("NOBODY"));
    EXPECT_EQ(dm.dbctrl.asString("Cshpno"), "2") << "nothing found: the shipper stays";
    emit w.grid()->activated();
    EXPECT_FALSE(w.isVisible());
}

// The delete caption is handed over when the window closes and follows the shipper's
// delete-disabled switch.
TEST_F(SetupScreens, ClosingGivesTheDeleteCommandItsCaption) {
    struct Row {
        const char* flag;
        const char* caption;
        bool enabled;
    };
    for (const Row& r : {Row{"Y", "&Delete Record - Disabled", false}, Row{"N", "&Delete Record", true}}) {
        setCtrl(QString(common::shipflag::kDeleteDisabled), QString::fromLatin1(r.flag));
        ladex::Tfmctrlsetup w(context());
        w.show();
        w.close();
        EXPECT_EQ(deleteCaption, r.caption);
        EXPECT_EQ(deleteEnabled, r.enabled);
    }
}

// With both bar-code switches on, the logo and its label are hidden and the report callback gets
// true.
TEST_F(SetupScreens, BarCodeSwitchesHideTheLogoAndSetTheReport) {
    setCtrl(QString(common::shipflag::kScacAndBolBarCodes), "Y");
    setCtrl(QString(common::shipflag::kProBarCodes), "Y");
    ladex::Tfmctrlsetup w(context());
    w.show();
    EXPECT_FALSE(w.control("eShipLogo")->isVisible());
    EXPECT_FALSE(w.label("lblLogo")->isVisible());
    EXPECT_TRUE(proBarCodesApplied);
}

// chosen is captured by reference, so setting it before each LoadLogo picks that call's file. The
// picture is stored; the text file shows kLogoNotReadable and the stored bytes stay; DeleteLogo
// empties them.
TEST_F(SetupScreens, ALogoThatIsNoPictureIsRefusedAndTheOldOneStays) {
    const QString good = dir.filePath("logo.bmp"), bad = dir.filePath("notes.bmp");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(good, "BMP"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a bitmap");
    f.close();
    QString chosen;
    ladex::ShipperSetupContext c = context();
    c.chooseLogoFile = [&] { return chosen; };
    ladex::Tfmctrlsetup w(c);
    w.show();
    chosen = good;
    w.LoadLogo();
    const QByteArray stored = dm.dbctrl.value("CoLogo").toByteArray();
    ASSERT_FALSE(stored.isEmpty());
    chosen = bad;
    w.LoadLogo();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, ladex::ShipperRules::kLogoNotReadable);
    EXPECT_EQ(dm.dbctrl.value("CoLogo").toByteArray(), stored);
    w.DeleteLogo();
    EXPECT_TRUE(dm.dbctrl.value("CoLogo").toByteArray().isEmpty());
}

// Turning the key field off warns, empties it and hides its own item. ClearFilter1 appears only
// with the filter row, whose state is saved as "true".
TEST_F(SetupScreens, KeysOfTheMenu) {
    ladex::Tfmctrlsetup w(context());
    w.show();
    w.menuItem("TurnoffKeyFieldtoFix1")->trigger();
    EXPECT_TRUE(w.gridKeyField().isEmpty());
    EXPECT_EQ(messages.shown().back().text, "Grid key field turned off.");
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
    EXPECT_FALSE(w.menuItem("TurnoffKeyFieldtoFix1")->isVisible());

    EXPECT_FALSE(w.menuItem("ClearFilter1")->isVisible());
    w.menuItem("TurnonFilterRowonGrid1")->trigger();
    EXPECT_TRUE(w.grid()->isFilterRowVisible());
    EXPECT_TRUE(w.menuItem("ClearFilter1")->isVisible());
    EXPECT_EQ(sys::Settings().value("System/TurnonFilterRowonGrid1_Checked").toString(), "true");

    // ExpandShrinkGrid1 toggles between height 600 and the old height. processEvents lets the new
    // geometry apply, and the old height differs from 600, so both moves are visible.
    const int before = w.grid()->height();
    w.menuItem("ExpandShrinkGrid1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->height(), 600);
    w.menuItem("ExpandShrinkGrid1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->height(), before);
    EXPECT_NE(before, 600);
}

// Ctrl+K works from the grid and from an entry box even after its item is hidden. The second pass,
// with the key field already off, still shows a warning.
TEST_F(SetupScreens, CtrlKTurnsTheKeyFieldOffWhileItsItemStaysHidden) {
    ladex::Tfmctrlsetup w(context());
    w.show();
    QApplication::setActiveWindow(&w);
    // The key must reach the focused widget, which needs the window active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // From the grid and from an entry box alike.
    for (QWidget* at : {static_cast<QWidget*>(w.grid()->view()), w.control("eshipname")}) {
        SCOPED_TRACE(at->objectName().toStdString());
        at->setFocus();
        QApplication::processEvents();
        const auto before = messages.shown().size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, "Grid key field turned off.");
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
        EXPECT_TRUE(w.gridKeyField().isEmpty());
        EXPECT_FALSE(w.menuItem("TurnoffKeyFieldtoFix1")->isVisible());
    }
}

// F2 opens each list on its first record even though the list was left on its last; closing the
// list keeps the stored default.
TEST_F(SetupScreens, F2OpensTheDefaultInstructionAndCarrierListsOnTheFirstRecord) {
    testsupport::addInstructions(dm);
    for (const char* name : {"ZEPHYR LINES", "ACME FREIGHT"}) {
        dm.dbCarrier.append();
        dm.dbCarrier.setValue("ACarrier", name);
        dm.dbCarrier.post();
    }
    ladex::Tfmctrlsetup w(context());
    w.show();
    QApplication::setActiveWindow(&w);
    const std::vector<testsupport::BoxOnList> cases = {
        {"edftspecinst", &dm.dbSI, "CdftSpecInst", "ZEBRA DOCK ONLY"},
        {"edftCarrierName", &dm.dbCarrier, "CdftCarrier", "ZEPHYR LINES"},
    };
    for (const testsupport::BoxOnList& c : cases) {
        SCOPED_TRACE(c.box);
        setCtrl(c.field, c.holds);
        ASSERT_EQ(static_cast<ui::LookupCombo*>(w.control(c.box))->currentText(), c.holds);
        ASSERT_TRUE(c.list->first());
        // The first record's bookmark is what the F2 list must show after the list is moved to its
        // last record.
        const qint64 first = c.list->bookmark();
        ASSERT_TRUE(c.list->last());
        EXPECT_EQ(testsupport::recordShownOnF2(w.control(c.box), *c.list), first);
        EXPECT_EQ(dm.dbctrl.asString(c.field), c.holds) << "closing the list chooses nothing";
    }
}

// The id box's exit handler copies a party typed in lower case and ignores an unknown id; accept
// leaves the shipper in browse.
TEST_F(SetupScreens, DefaultBillToFormCopiesThePartyOrNothing) {
    for (const char* id : {"ACME", "BOLT"}) {
        dm.dbThirdParty.append();
        dm.dbThirdParty.setValue("j3id", id);
        dm.dbThirdParty.setValue("j3name", QString(id) + " PAYABLES");
        dm.dbThirdParty.post();
    }
    ladex::Tfmdft3rd form({.dm = &dm, .state = &state, .messages = &messages});
    form.show();
    auto* id = form.idLookup();
    id->lineEdit()->setText("bolt");
    form.e3rdIDExit();
    EXPECT_EQ(dm.dbctrl.asString("cdftBillToCD"), "BOLT");
    EXPECT_EQ(dm.dbctrl.asString("cdftBillToName"), "BOLT PAYABLES");
    id->lineEdit()->setText("nobody");
    form.e3rdIDExit();
    EXPECT_EQ(dm.dbctrl.asString("cdftBillToName"), "BOLT PAYABLES");
    form.accept();
    EXPECT_EQ(dm.dbctrl.state(), tables::Dataset::State::Browse);
}

// Another workstation holds the first shipper record in edit. Both logo commands show one error,
// store nothing, return to browse and keep the window open; after release, loading works.
TEST_F(SetupScreens, LogoCommandsOnAShipperHeldElsewhereShowTheErrorAndKeepTheStoredLogo) {
    const QString picture = dir.filePath("logo.bmp");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "BMP"));
    ladex::ShipperSetupContext c = context();
    c.chooseLogoFile = [&] { return picture; };
    ladex::Tfmctrlsetup w(c);
    w.show();
    testsupport::OtherWorkstation other(folder());
    other.hold("CTRL");
    for (const char* item : {"LoadLogo1", "DeleteLogo1"}) {
        const std::size_t before = messages.shown().size();
        w.menuItem(item)->trigger();
        ASSERT_EQ(messages.shown().size(), before + 1) << item;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error) << item;
        // The seeded shipper has no logo, so an empty stored value means nothing was written.
        EXPECT_TRUE(storedValue("ctrl", "CoLogo").toByteArray().isEmpty()) << item;
        EXPECT_EQ(dm.dbctrl.state(), tables::Dataset::State::Browse) << item;
        EXPECT_TRUE(w.isVisible()) << item;
    }
    other.release();
    w.menuItem("LoadLogo1")->trigger();
    EXPECT_FALSE(storedValue("ctrl", "CoLogo").toByteArray().isEmpty()) << "the shipper is free again";
}

TEST_F(SetupScreens, CloseAfterAnotherWorkstationTookANumberKeepsThatNumberAndTheScreenOpen) {
    ladex::Tfmctrlsetup w(context());
    w.show();
    QApplication::setActiveWindow(&w);
    const qint64 last = storedValue("ctrl", "CNxtBolNo").toLongLong();
    auto* typed = qobject_cast<QLineEdit*>(w.control("eshiplastbol"));
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, "5000");
    ASSERT_EQ(dm.dbctrl.state(), tables::Dataset::State::Edit);
    testsupport::OtherWorkstation other(folder());
    // While the typed 5000 keeps the shipper in edit, another workstation takes a number, moving
    // the stored counter to last + 1.
    other.takeNumber();
    ASSERT_EQ(storedValue("ctrl", "CNxtBolNo").toLongLong(), last + 1);

    // Close refuses with one error and keeps the other's number. It rereads the shipper, so the
    // box shows last + 1, and the shipper number is not marked red.
    w.CloseCommand();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(displayRuns, 0);
    EXPECT_EQ(storedValue("ctrl", "CNxtBolNo").toLongLong(), last + 1) << "the number taken is not overwritten";
    EXPECT_EQ(typed->text(), QString::number(last + 1)) << "the shipper is read again";
    EXPECT_TRUE(w.control("eShipperNo")->styleSheet().isEmpty()) << "the shipper number is not at fault";
    // After the reread nothing is left to refuse, so Close shuts the window with no new message.
    w.CloseCommand();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.shown().size(), 1u);
}

// Before each way, shipper 2 is given shipper 1's number. Every way shows one error, stores no
// second "1" and keeps the window open; cancel clears the edit for the next way.
TEST_F(SetupScreens, NoWayOfPostingOnTheScreenStoresAnotherShippersNumber) {
    addShipper("SECOND SHIPPER");
    ladex::Tfmctrlsetup w(context());
    w.show();
    // Close and navigator Post post directly. Typing in the grid and navigator Insert leave the
    // edited record, which also posts it.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Close", [&] { w.CloseCommand(); }},
        {"navigator Post", [&] { w.navigator()->run(ui::DbNavigator::Button::Post); }},
        {"typing a name in the grid", [&] { QTest::keyClick(w.grid()->view(), Qt::Key_S); }},
        {"navigator Insert", [&] { w.navigator()->run(ui::DbNavigator::Button::Insert); }},
    };
    for (const auto& [way, post] : ways) {
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
        dm.dbctrl.edit();
        dm.dbctrl.setValue("Cshpno", "1");
        const std::size_t before = messages.shown().size();
        post();
        EXPECT_EQ(messages.shown().size(), before + 1) << way;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error) << way;
        tables::Query ones(dm.AdsConnection1, QStringLiteral("SELECT COUNT(*) FROM ctrl WHERE \"Cshpno\" = '1'"));
        ones.open();
        EXPECT_EQ(ones.value(0).toLongLong(), 1) << way;
        EXPECT_TRUE(w.isVisible()) << way;
        dm.dbctrl.cancel();
    }
}

// Edits to sys, ctrl and dft are pending at once, and the 200 ms busy wait lets the blocked write
// of the defaults fail quickly. Close must then store none of the three and keep all of them
// typed; once the read is released, all three are stored.
TEST_F(SetupScreens, CloseStoresTheSystemShipperAndDefaultsTogetherOrNoneAndKeepsWhatWasTyped) {
    // The defaults record, posted last, cannot be written while another workstation reads it.
    dm.AdsConnection1.setBusyTimeout(200);
    ladex::ShipperRules rules(dm, state, messages);
    const QVariant mail = storedValue("sys", "qflag4"), name = storedValue("ctrl", "CoName"),
                   weight = storedValue("dft", "vweightdesc");
    // Flips the switch ("Y" becomes "N", anything else "Y"), so a stored change is visible.
    const QString newMail = mail.toString() == "Y" ? "N" : "Y";
    dm.dbsys.edit();
    dm.dbsys.setValue("qflag4", newMail);
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CoName", "TYPED SHIPPER");
    dm.dbDft.edit();
    dm.dbDft.setValue("vweightdesc", "KGS");
    {
        // Scoped so the workstation's destructor runs at the block's end; release() has already
        // run, so that call returns at once.
        testsupport::OtherWorkstation other(folder());
        other.holdRead("dft");
        // The defaults record is held, so Close fails.
        EXPECT_FALSE(rules.close());
        other.release();
    }
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    // sys and ctrl come before the defaults, yet neither is stored, so the three are posted
    // together or not at all.
    EXPECT_EQ(storedValue("sys", "qflag4"), mail) << "nothing of the records posted before is stored";
    EXPECT_EQ(storedValue("ctrl", "CoName"), name);
    EXPECT_EQ(storedValue("dft", "vweightdesc"), weight);
    // Each dataset is still in edit with the values typed.
    for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbDft})
        EXPECT_TRUE(ds->isEditing()) << ds->tableName().toStdString() << ": still typed";
    EXPECT_EQ(dm.dbsys.asString("qflag4"), newMail);
    EXPECT_EQ(dm.dbctrl.asString("CoName"), "TYPED SHIPPER");

    // With the read released, one Close stores all three.
    EXPECT_TRUE(rules.close());
    EXPECT_EQ(storedValue("sys", "qflag4").toString(), newMail);
    EXPECT_EQ(storedValue("ctrl", "CoName").toString(), "TYPED SHIPPER");
    EXPECT_EQ(storedValue("dft", "vweightdesc").toString(), "KGS");
}

// Reuses the setup fixture; stored() reads the statement memo through a separate cursor.
class LegalScreen : public SetupScreens {
protected:
    ladex::LegalContext legalContext() { return {.dm = &dm, .messages = &messages}; }
    QString stored() {
        tables::Dataset reader(dm.AdsConnection1, "legl");
        reader.open();
        reader.first();
        return reader.asString("lrecmemo");
    }
};

// Reset puts the default text in the memo and in the file, both from the window method and from
// the menu, without asking a question.
TEST_F(LegalScreen, ResetRestoresTheSeededStatement) {
    ladex::Tfmlegal w(legalContext());
    w.show();
    EXPECT_EQ(w.memo()->toPlainText(), ladex::defaultContractText());
    w.memo()->setPlainText("A CHANGED STATEMENT");
    w.ResetStatement();
    EXPECT_EQ(w.memo()->toPlainText(), ladex::defaultContractText());
    EXPECT_EQ(stored(), ladex::defaultContractText());
    w.memo()->setPlainText("CHANGED AGAIN");
    w.menuItem("ResetLegal1")->trigger();
    EXPECT_EQ(stored(), ladex::defaultContractText());
    EXPECT_TRUE(messages.shown().empty()) << "no question";
}

// A fresh window for each way: the button, the menu item and closing the window each store the
// typed text.
TEST_F(LegalScreen, AnEditIsStoredByEachWayOfClosing) {
    const std::vector<std::pair<const char*, std::function<void(ladex::Tfmlegal&)>>> ways{
        {"button", [](ladex::Tfmlegal& w) { w.findChild<QPushButton*>("btnClose")->click(); }},
        {"menu", [](ladex::Tfmlegal& w) { w.menuItem("Close1")->trigger(); }},
        {"window", [](ladex::Tfmlegal& w) { w.close(); }},
    };
    for (const auto& [way, close] : ways) {
        ladex::Tfmlegal w(legalContext());
        w.show();
        const QString text = QStringLiteral("STATEMENT CLOSED BY ") + way;
        w.memo()->setPlainText(text);
        close(w);
        EXPECT_FALSE(w.isVisible()) << way;
        EXPECT_EQ(stored(), text) << way;
    }
}

// Each trigger stores the flipped switch at once and checks the item to match, so two triggers end
// where they began.
TEST_F(LegalScreen, WatermarkToggledTwiceIsBackAndEachChangeIsStored) {
    auto storedMark = [&] {
        tables::Dataset reader(dm.AdsConnection1, "sys");
        reader.open();
        reader.first();
        return reader.asBool("qflag45");
    };
    const bool before = storedMark();
    ladex::Tfmlegal w(legalContext());
    w.show();
    QAction* mark = w.menuItem("Watermark1");
    EXPECT_EQ(mark->isChecked(), before);
    mark->trigger();
    EXPECT_EQ(storedMark(), !before);
    EXPECT_EQ(mark->isChecked(), !before);
    mark->trigger();
    EXPECT_EQ(storedMark(), before);
    EXPECT_EQ(mark->isChecked(), before);
}

// Without a window, toggleWatermark returns the new stored value. postStatement stores a pending
// edit and returns true when nothing is pending, and resetStatement stores the default.
TEST_F(LegalScreen, TheRulesAloneStoreTheWatermarkTheResetAndAnEditOrShowWhyNot) {
    ladex::LegalRules rules(dm, messages);
    const bool mark = storedValue("sys", "qflag45").toBool();
    EXPECT_EQ(rules.watermark(), mark);
    EXPECT_EQ(rules.toggleWatermark(), !mark);
    EXPECT_EQ(storedValue("sys", "qflag45").toBool(), !mark);
    EXPECT_EQ(rules.toggleWatermark(), mark);
    EXPECT_EQ(storedValue("sys", "qflag45").toBool(), mark);

    dm.dblegl.edit();
    dm.dblegl.setValue("lrecmemo", "TYPED STATEMENT");
    EXPECT_TRUE(rules.postStatement());
    EXPECT_EQ(stored(), "TYPED STATEMENT");
    EXPECT_TRUE(rules.postStatement()) << "nothing pending is nothing to refuse";
    EXPECT_TRUE(rules.resetStatement());
    EXPECT_EQ(stored(), ladex::defaultContractText());
    EXPECT_TRUE(messages.shown().empty());

    // Held by another workstation: refused, shown once, nothing stored, the records in browse.
    testsupport::OtherWorkstation other(folder());
    other.hold("sys");
    // With sys held, the toggle returns the unchanged stored value.
    EXPECT_EQ(rules.toggleWatermark(), mark) << "the stored value, not the wanted one";
    other.release();
    // The statement is changed and posted first, so a refused reset is visible.
    dm.dblegl.edit();
    dm.dblegl.setValue("lrecmemo", "CHANGED AGAIN");
    dm.dblegl.post();
    other.hold("legl");
    EXPECT_FALSE(rules.resetStatement());
    other.release();
    // One error per refusal, nothing stored, and neither dataset left editing.
    ASSERT_EQ(messages.shown().size(), 2u);
    for (const auto& shown : messages.shown()) EXPECT_EQ(shown.type, ui::MessageType::Error);
    EXPECT_EQ(storedValue("sys", "qflag45").toBool(), mark);
    EXPECT_EQ(stored(), "CHANGED AGAIN");
    EXPECT_FALSE(dm.dbsys.isEditing());
    EXPECT_FALSE(dm.dblegl.isEditing());
}

// The dialog callback records the font it is offered and returns Courier New 9 bold;
// applyStatementFont hands that font to the report.
TEST_F(LegalScreen, AChosenFontReachesTheStatementOfThePrintedBill) {
    ladex::BolReport report(dm, state);
    QFont wanted(QStringLiteral("Courier New"));
    wanted.setPointSizeF(9);
    wanted.setBold(true);
    ladex::LegalContext c = legalContext();
    QFont offered;
    c.chooseFont = [&](const QFont& current) {
        offered = current;
        return wanted;
    };
    c.applyStatementFont = [&](const QFont& f) { ladex::applyStatementFont(report, f); };
    ladex::Tfmlegal w(c);
    w.show();
    w.menuItem("FonttoPrint1")->trigger();
    EXPECT_EQ(offered.family(), "Arial") << "the design font is offered first";
    EXPECT_EQ(ladex::statementFont().family(), "Courier New");
    // The chosen font is saved under "System/ppMemo1_Font".
    EXPECT_EQ(sys::Settings().contains("System/ppMemo1_Font"), true);

    // A cancelled dialog hands back the font it was given: the font stays.
    c.chooseFont = [](const QFont& current) { return current; };
    // This dialog returns the font it was given, so the font stays Courier New at 9 points.
    ladex::Tfmlegal again(c);
    again.show();
    again.menuItem("FonttoPrint1")->trigger();
    EXPECT_EQ(ladex::statementFont().family(), "Courier New");
    EXPECT_EQ(ladex::statementFont().pointSizeF(), 9);

    // A bill for the current shipper is stored before layout, whose ppMemo1 item must carry the
    // chosen family, size and weight.
    testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", 5001}, {"HShipperNo", dm.dbctrl.asString("Cshpno")}});
    const report::PageList pages = report.layout();
    const report::PageItem* statement = pages.first("ppMemo1");
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->font.family, "Courier New");
    EXPECT_EQ(statement->font.size, 9);
    EXPECT_TRUE(statement->font.bold);
}

// The statement is changed first so a reset makes a visible difference. With each table held
// elsewhere, a command shows one non-empty error, stores nothing, keeps the check mark on the
// stored switch, leaves both datasets in browse and the window open. After release it works with
// no further message.
TEST_F(LegalScreen, WatermarkAndResetOnARecordHeldElsewhereShowTheErrorAndTheScreenGoesOn) {
    dm.dblegl.edit();
    dm.dblegl.setValue("lrecmemo", "A CHANGED STATEMENT");
    dm.dblegl.post();
    ladex::Tfmlegal w(legalContext());
    w.show();
    testsupport::OtherWorkstation other(folder());
    struct Row {
        const char* item;
        const char* table;
        const char* field;
    };
    for (const Row& r : {Row{"Watermark1", "sys", "qflag45"}, Row{"ResetLegal1", "legl", "lrecmemo"}}) {
        const QVariant before = storedValue(r.table, r.field);
        other.hold(QString::fromLatin1(r.table));
        const std::size_t shown = messages.shown().size();
        w.menuItem(r.item)->trigger();
        ASSERT_EQ(messages.shown().size(), shown + 1) << r.item;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error) << r.item;
        EXPECT_FALSE(messages.shown().back().text.isEmpty()) << r.item;
        EXPECT_EQ(storedValue(r.table, r.field), before) << r.item;
        EXPECT_EQ(w.menuItem("Watermark1")->isChecked(), storedValue("sys", "qflag45").toBool()) << r.item;
        EXPECT_EQ(dm.dbsys.state(), tables::Dataset::State::Browse) << r.item;
        EXPECT_EQ(dm.dblegl.state(), tables::Dataset::State::Browse) << r.item;
        EXPECT_TRUE(w.isVisible()) << r.item;
        other.release();
        w.menuItem(r.item)->trigger();
        EXPECT_EQ(messages.shown().size(), shown + 1) << r.item << ": free again, the command works";
        EXPECT_NE(storedValue(r.table, r.field), before) << r.item;
    }
    // The final successful reset leaves the default text in the memo.
    EXPECT_EQ(w.memo()->toPlainText(), ladex::defaultContractText());
}

// A held read blocks writing the statement, and the 200 ms wait makes the close button show one
// error quickly. The window stays open with the typed text kept and nothing stored; after release,
// the same click stores the text and closes.
TEST_F(LegalScreen, AStatementTheTableCannotTakeNowStaysTypedAndTheScreenOpen) {
    dm.AdsConnection1.setBusyTimeout(200);
    ladex::Tfmlegal w(legalContext());
    w.show();
    testsupport::OtherWorkstation other(folder());
    other.holdRead("legl");
    w.memo()->setPlainText("TYPED HERE");
    w.findChild<QPushButton*>("btnClose")->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.memo()->toPlainText(), "TYPED HERE");
    EXPECT_EQ(storedValue("legl", "lrecmemo"), ladex::defaultContractText());
    other.release();
    w.findChild<QPushButton*>("btnClose")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(storedValue("legl", "lrecmemo"), "TYPED HERE");
}

}  // namespace
