// The shipper setup, the default bill-to form and the legal statement screen as windows over a
// seeded folder.
#include "common/codes.h"
#include "ladex/printing/ppbol.h"
#include "ladex/setup/reporthooks.h"
#include "ladex/setup/tfmctrlsetup.h"
#include "ladex/setup/tfmdft3rd.h"
#include "ladex/setup/tfmlegal.h"
#include "ladex/startup/contracttext.h"
#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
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

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    int displayRuns = 0;
    QString deleteCaption;
    bool deleteEnabled = true;
    bool proBarCodesApplied = false;
};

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
    auto* stock = qobject_cast<QComboBox*>(w.control("eLabelType"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->currentText(), "4x3 Thermal Label");
    stock->setCurrentIndex(stock->findText("BarCode"));
    emit stock->activated(stock->currentIndex());
    dm.dbctrl.post();
    EXPECT_EQ(dm.dbctrl.asString("CShipLabelType"), "B");
    auto* name = qobject_cast<QLineEdit*>(w.control("eshipname"));
    EXPECT_EQ(name->text(), dm.dbctrl.asString("CoName"));
    EXPECT_EQ(w.grid()->columns().size(), 3);
    EXPECT_EQ(w.label("eEmergencyContact")->text(), "Emer. Contact:");
}

TEST_F(SetupScreens, CloseRefusesABlankOrDuplicateNumberAndStaysOpen) {
    dm.dbctrl.append();
    dm.dbctrl.setValue("Cshpno", "2");
    dm.dbctrl.setValue("CoName", "SECOND");
    dm.dbctrl.post();
    ladex::Tfmctrlsetup w(context());
    w.show();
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
    EXPECT_EQ(displayRuns, 0) << "the main window never shows a shipper whose number is refused";
    setCtrl("Cshpno", "2");
    w.CloseCommand();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(displayRuns, 1);
    EXPECT_TRUE(w.control("eShipperNo")->styleSheet().isEmpty()) << "the window colour again";
}

TEST_F(SetupScreens, TypingInTheGridFindsAShipperByNameAndADoubleClickCloses) {
    dm.dbctrl.append();
    dm.dbctrl.setValue("Cshpno", "2");
    dm.dbctrl.setValue("CoName", "SECOND SHIPPER");
    dm.dbctrl.post();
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

TEST_F(SetupScreens, BarCodeSwitchesHideTheLogoAndSetTheReport) {
    setCtrl(QString(common::shipflag::kScacAndBolBarCodes), "Y");
    setCtrl(QString(common::shipflag::kProBarCodes), "Y");
    ladex::Tfmctrlsetup w(context());
    w.show();
    EXPECT_FALSE(w.control("eShipLogo")->isVisible());
    EXPECT_FALSE(w.label("lblLogo")->isVisible());
    EXPECT_TRUE(proBarCodesApplied);
}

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

    const int before = w.grid()->height();
    w.menuItem("ExpandShrinkGrid1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->height(), 600);
    w.menuItem("ExpandShrinkGrid1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->height(), before);
    EXPECT_NE(before, 600);
}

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
    EXPECT_EQ(sys::Settings().contains("System/ppMemo1_Font"), true);

    // A cancelled dialog hands back the font it was given: the font stays.
    c.chooseFont = [](const QFont& current) { return current; };
    ladex::Tfmlegal again(c);
    again.show();
    again.menuItem("FonttoPrint1")->trigger();
    EXPECT_EQ(ladex::statementFont().family(), "Courier New");
    EXPECT_EQ(ladex::statementFont().pointSizeF(), 9);

    dm.dbbolh.append();
    dm.dbbolh.setValue("HBOLNO", 5001);
    dm.dbbolh.setValue("HShipperNo", dm.dbctrl.asString("Cshpno"));
    dm.dbbolh.post();
    const report::PageList pages = report.layout();
    const report::PageItem* statement = pages.first("ppMemo1");
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->font.family, "Courier New");
    EXPECT_EQ(statement->font.size, 9);
    EXPECT_TRUE(statement->font.bold);
}

}  // namespace
