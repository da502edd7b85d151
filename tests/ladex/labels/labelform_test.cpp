// The label form over a seeded folder: F9 and its caption show it beside the main window, it
// shows the shipper's stock and default count, Print runs the labels of the current bill
// (addressed as the main window's address controls stand) and closes the form.
#include "tests/support/mainwindow.h"
#include "tests/support/pdftext.h"
#include "ladex/billentry/mainmenu.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/labels/labelcommands.h"
#include "ladex/labels/tfmnolabels.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using ladex::labels::TfmNoLabels;

namespace {

// Same seeding as the bill-entry tests. Shipper "1" is also made current in dbctrl. Bill 1001
// carries the consignee, order and PRO values that the print test looks for in the PDF.
class LabelForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        // shipper() edits whatever row of dbctrl is current, so shipper "1" must be located before
        // any test calls it.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"},
                                              {"HBOLNO", 1001},
                                              {"HDate", QDate(2024, 3, 1)},
                                              {"HCarrierName", "FAST FREIGHT"},
                                              {"HConsignedto", "BETA STORES"},
                                              {"HConsAddress1", "200 MAIN ST"},
                                              {"HConsAddress2", "DAYTON OH 45402"},
                                              {"HCustOrderNo", "CUST-77"},
                                              {"HPRO", "PRO123456"},
                                              {"HFlag01", "A"}});
    }
    void TearDown() override {
        window.reset();
        dm.disconnect();
        // Unlike the bill-entry fixture, this one also calls useFolder again once the window and
        // data are gone.
        sys::Settings::useFolder(QString());
    }

    void shipper(const char* field, const QVariant& value) {
        // Each call edits, sets and posts at once, so the value is stored before the form is next
        // shown and reads it.
        dm.dbctrl.edit();
        dm.dbctrl.setValue(field, value);
        dm.dbctrl.post();
    }

    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        return *window;
    }

    void setText(const char* control, const QString& text) {
        QWidget* w = window->control(control);
        // An address control may be a combo box or a line edit; each gets the text through its own
        // setter.
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setEditText(text);
            return;
        }
        auto* e = qobject_cast<QLineEdit*>(w);
        // The ASSERT returns only from this helper, and its message names the control that was
        // neither kind.
        ASSERT_NE(e, nullptr) << control;
        e->setText(text);
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

}  // namespace

// The form exists, hidden, as soon as the window does. F9 shows it without making it modal. A
// second F9 keeps the count already set. Close hides it, a click on the caption shows it again,
// and the form's own Exit item hides it.
TEST_F(LabelForm, F9AndItsCaptionShowTheFormBesideTheWindow) {
    ladex::Tfmmain& w = open();
    TfmNoLabels* form = w.labelCommands().fmNoLabels();
    ASSERT_NE(form, nullptr) << "made with the window's data module";
    EXPECT_FALSE(form->isVisible());
    QAction* f9 = w.menuItem("PrintLabels1");
    ASSERT_NE(f9, nullptr);
    EXPECT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    f9->trigger();
    EXPECT_TRUE(form->isVisible());
    // Not modal, so the main window can still be used while the form is shown.
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), "Number of Shipping Labels");
    form->eNoLabels()->setValue(7);
    f9->trigger();  // already shown: brought to the front, values kept
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->eNoLabels()->value(), 7);
    form->btnClose()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.shown().empty());

    auto* caption = qobject_cast<QLabel*>(w.control("lblPrintLabels"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "F9 - Print labels");
    // Nothing covers the caption: a click there reaches it.
    QWidget* under = w.childAt(w.mapFromGlobal(caption->mapToGlobal(caption->rect().center())));
    EXPECT_EQ(under, caption) << (under ? under->objectName().toStdString() : "nothing");
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    form->menuItem("Exit1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

// For each stock the count is first set to 50, which is no stock's default. A count left at 50
// would show that the show did not prepare the form. The carton row appears only for stock "1"
// with both flags "Y"; "1"/"Y"/"N" gets no row.
TEST_F(LabelForm, EachShowPreparesTheFormForTheShippersStock) {
    struct Case {
        const char* stock;
        const char* skids;
        const char* pieces;
        const char* text;
        int count;
        bool cartonRow;
    } cases[] = {
        {"L", "Y", "Y", "Laser 5168 type - 4 to a page", 4, false},
        {"6", "N", "Y", "Laser 5164 type - 6 to a page", 6, false},
        {"0", "N", "Y", "Laser 5163 type - 10 to a page", 10, false},
        {"1", "N", "Y", "Laser 5165 type - 1 to a page", 1, false},
        {"1", "Y", "N", "Laser 5165 type - 1 to a page", 1, false},
        {"1", "Y", "Y", "Laser 5165 type - 1 to a page", 1, true},
        {"4", "Y", "Y", "4x3 Thermal Label - 1 to a page", 1, false},
        {"D", "N", "N", "3x5 Dot Matrix Feed Style", 1, false},
    };
    ladex::Tfmmain& w = open();
    TfmNoLabels* form = w.labelCommands().fmNoLabels();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + c.skids + c.pieces);
        shipper("CShipLabelType", c.stock);
        shipper("CFlag07", c.skids);
        shipper("cShowLblPieces", c.pieces);
        form->eNoLabels()->setValue(50);
        w.labelCommands().PrintLabels1Click();
        EXPECT_EQ(form->lblPrinterType()->text(), c.text);
        EXPECT_EQ(form->eNoLabels()->value(), c.count);
        EXPECT_EQ(form->cartonRowShown(), c.cartonRow);
        if (c.cartonRow) {
            // When the carton row appears, all three of its spin boxes start at 1.
            EXPECT_EQ(form->e5165totalctns()->value(), 1);
            EXPECT_EQ(form->e5165skid1()->value(), 1);
            EXPECT_EQ(form->e5165skid2()->value(), 1);
        }
        // The form is closed between cases, so each PrintLabels1Click shows it afresh.
        form->btnClose()->click();
    }
    // The spin boxes' ranges.
    EXPECT_EQ(form->eNoLabels()->minimum(), 1);
    EXPECT_EQ(form->eNoLabels()->maximum(), 99);
    for (QSpinBox* s : {form->e5165totalctns(), form->e5165skid1(), form->e5165skid2()}) {
        EXPECT_EQ(s->minimum(), 0);
        EXPECT_EQ(s->maximum(), 999);
    }
    // A stock that is none of the nine leaves the previous count and text.
    shipper("CShipLabelType", "X");
    form->eNoLabels()->setValue(12);
    w.labelCommands().PrintLabels1Click();
    EXPECT_EQ(form->eNoLabels()->value(), 12);
    // This text is the one the last table row, stock "D", left behind.
    EXPECT_EQ(form->lblPrinterType()->text(), "3x5 Dot Matrix Feed Style");
    form->btnClose()->click();
}

TEST_F(LabelForm, PrintRunsTheLabelsOfTheCurrentBillAndClosesTheForm) {
    // The PDF's text is read back through pdfText, and the test is skipped when pdftotext is not
    // on the path.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    shipper("CShipLabelType", "L");
    shipper("cShowLblPieces", "Y");
    shipper("cShowLblCarrier", "Y");
    ladex::Tfmmain& w = open();
    TfmNoLabels* form = w.labelCommands().fmNoLabels();
    const QString file = dir.filePath("labels.pdf");
    int dialogs = 0;
    // The print dialog is replaced: each run is counted, output goes to a file in the temporary
    // folder, and true is returned as if the dialog had been accepted.
    form->labelRun().setDialogRunner([&](QPrintDialog& dialog) {
        ++dialogs;
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    // The deliver-to address as typed in the window wins over the consignee's.
    setText("edaddress", "BETA WAREHOUSE");
    setText("eDaddress2", "9 DOCK LANE");
    w.labelCommands().PrintLabels1Click();
    // The count is set after PrintLabels1Click, because showing the form sets stock "L"'s default
    // of 4 over whatever was there.
    form->eNoLabels()->setValue(5);
    form->btnPrint()->click();
    EXPECT_FALSE(form->isVisible()) << "the run ends by closing the form";
    EXPECT_EQ(dialogs, 1);
    const QString text = testsupport::pdfText(file);
    // Each of the five labels carries the typed address once, so the whole PDF holds it five
    // times. "Piece 5 of 5" shows the pieces are numbered up to the count.
    EXPECT_EQ(text.count("BETA WAREHOUSE"), 5);
    EXPECT_EQ(text.count("9 DOCK LANE"), 5);
    EXPECT_FALSE(text.contains("BETA STORES"));
    EXPECT_TRUE(text.contains("Piece 5 of 5"));
    EXPECT_TRUE(text.contains("FAST FREIGHT"));
    EXPECT_TRUE(text.contains("CUST-77"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(LabelForm, AnUnknownStockSaysSoAndPrintsNothing) {
    shipper("CShipLabelType", "Z");
    ladex::Tfmmain& w = open();
    TfmNoLabels* form = w.labelCommands().fmNoLabels();
    int dialogs = 0;
    // The comma operator counts the call and then returns true.
    form->labelRun().setDialogRunner([&](QPrintDialog&) { return ++dialogs, true; });
    w.labelCommands().PrintLabels1Click();
    // btnPrintClick is called directly, rather than through a button click, so that its false
    // result can be checked.
    EXPECT_FALSE(form->btnPrintClick());
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(messages.shown().size(), 1);
    // Exactly one message, worded for the unknown code "Z" and pointing to the shipper setup.
    EXPECT_EQ(messages.shown()[0].text, TfmNoLabels::unknownStockMessage("Z"));
    EXPECT_TRUE(messages.shown()[0].text.contains("shipper setup"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LabelForm, ThePlacementIsKeptUnderItsTag) {
    ladex::Tfmmain& w = open();
    TfmNoLabels* form = w.labelCommands().fmNoLabels();
    w.labelCommands().PrintLabels1Click();
    form->btnClose()->click();
    // Work the close has queued is run before the settings are read.
    QApplication::processEvents();
    // Made after SetUp's useFolder, so it reads the settings of this test's folder.
    sys::Settings settings;
    for (const char* key : {"System/(NoLabels)_Left", "System/(NoLabels)_Top", "System/(NoLabels)_Width",
                            "System/(NoLabels)_Height", "System/(NoLabels)_WindowState"})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(key))) << key;
}
