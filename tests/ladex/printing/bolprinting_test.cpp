// Printing the current bill through the print dialog over a seeded data folder: the copies with
// their captions and numbers into one file chosen in the first dialog, the terms page after them,
// the status, the cancel rules, pre-printed forms, the PDF file names, the blank form, and the
// dialog's modes.
#include "tests/support/pdftext.h"
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/printing/bolprinting.h"
#include "ladex/printing/ppbol.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/previewwindow.h"
#include "platform/report/printeroutput.h"
#include "platform/system/settings.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ladex::BolPrinting;
using tables::Dataset;

// Each test gets a fresh temporary folder holding the settings and a seeded data set, the first
// shipper record set to three copies, and bill 4711 selected; the print dialog is built last, over
// those datasets.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings go into the temporary folder so remembered printers and options stay inside
        // this test; TearDown resets the folder with an empty path.
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dblegl, &dm.dbCarrier})
            ds->open();
        // The first shipper record stays selected, and its number is what bill 4711 carries in
        // HShipperNo.
        ASSERT_TRUE(dm.dbctrl.first());
        shipperNo = dm.dbctrl.asString("Cshpno");
        setShipper({{"CoName", "NORTHWIND GOODS INC"},
                    {"CNoCopies", 3},
                    {"Copy1Name", "SHIPPER COPY"},
                    {"Copy2Name", "CARRIER COPY"},
                    {"Copy3Name", "CONSIGNEE COPY"},
                    {"CFlag01", "Y"},
                    {"CShowBOLNo", "1"}});
        // Plain paper and no blank form, so the three copies and the terms page print.
        setSystem({{"qprtondot", "N"}, {"qflag1", "N"}});
        Dataset& h = dm.dbbolh;
        // Bill 4711 is appended with the new-bill status, and findKey leaves the dataset on it as
        // the current bill.
        h.append();
        h.setValue("HBOLNO", 4711);
        h.setValue("HShipperNo", shipperNo);
        h.setValue("HConsignedto", "HARBOR SUPPLY CO");
        h.setValue("HCarrierName", "ACE MOTOR FREIGHT");
        h.setValue("HOurOrderNo", "OO-2718");
        h.setValue(QString(common::field::kBillStatus), QString(common::status::kNew));
        h.post();
        ASSERT_TRUE(h.findKey({4711}));
        dialog = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
        // PDFs go to Documents under the temporary folder; WithoutADocumentsFolderNothingIsDrawn
        // replaces this with an empty path.
        dialog->printing().setDocumentsFolder([this] { return dir.filePath(QStringLiteral("Documents")); });
    }
    void TearDown() override {
        dialog.reset();
        sys::Settings::useFolder(QString());
    }

    // setShipper, setSystem and setBill edit and post the current record of their dataset, so they
    // change whichever record is selected, such as shipper 2 after a locate.
    void setShipper(std::initializer_list<std::pair<const char*, QVariant>> values) { write(dm.dbctrl, values); }
    void setSystem(std::initializer_list<std::pair<const char*, QVariant>> values) { write(dm.dbsys, values); }
    void setBill(std::initializer_list<std::pair<const char*, QVariant>> values) {
        dm.dbbolh.edit();
        for (const auto& [f, v] : values) dm.dbbolh.setValue(QString::fromLatin1(f), v);
        dm.dbbolh.post();
    }
    static void write(Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
        ds.edit();
        for (const auto& [f, v] : values) ds.setValue(QString::fromLatin1(f), v);
        ds.post();
    }
    // The tests expect "P" after a print reaches the printer, and "A" when nothing printed or the
    // output was a PDF.
    QString status() { return dm.dbbolh.asString(QString(common::field::kBillStatus)); }

    // Every printer dialog answered, accepted or cancelled; what goes to the printer lands in this
    // file (the report layer's test printer).
    void answerDialogs(const QString& file, bool accept = true) {
        // Printer output lands in this file; an empty name means no test printer, as in the
        // printer-failure test.
        dialog->printing().setTestPrinter(file);
        // The runner takes the place of the modal dialog: it counts calls, keeps each title, notes
        // whether printing to a file was offered, and returns the given answer.
        dialog->printing().setDialogRunner([this, accept](QPrintDialog& d) {
            ++dialogs;
            captions << d.windowTitle();
            fileOffered = d.testOption(QAbstractPrintDialog::PrintToFile);
            return accept;
        });
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    QString shipperNo;
    std::unique_ptr<ladex::Tfmprintsetup> dialog;
    // dialogs and captions are never reset, so their counts run over the whole test.
    int dialogs = 0;
    QStringList captions;
    bool fileOffered = false;
};

TEST_F(Printing, ThreeCopiesWithTheirCaptionsThenTheTermsPageAndThePrintedStatus) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    answerDialogs(file);
    dialog->FormShow();
    // CNoCopies 3 fills the spin box, which is enabled because this is plain paper without a blank
    // form.
    EXPECT_EQ(dialog->SpinEdit1()->value(), 3);
    EXPECT_TRUE(dialog->SpinEdit1()->isEnabled());
    EXPECT_EQ(dialog->printing().print(dialog->SpinEdit1()->value()), BolPrinting::Outcome::Done);
    // A single printer dialog covers all three copies and the terms page.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(captions.value(0), "Bill of Lading Printer Dialog - Select Printer to Print BOL's to");
    EXPECT_EQ(status(), "P");
    const QStringList pages = testsupport::pdfPageTexts(file);
    // Three copies plus the terms page make four pages in one file.
    ASSERT_EQ(pages.size(), 4);
    const char* names[] = {"SHIPPER COPY", "CARRIER COPY", "CONSIGNEE COPY"};
    // Each page names only its own copy and carries its copy number as a separate word, for
    // example "2" on the CARRIER COPY page.
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(pages[n].contains(QLatin1String(names[n]))) << pages[n].toStdString();
        for (int other = 0; other < 3; ++other)
            if (other != n) {
                EXPECT_FALSE(pages[n].contains(QLatin1String(names[other])));
            }
        EXPECT_TRUE(pages[n].contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(n + 1))));
    }
    EXPECT_TRUE(pages[3].contains(QLatin1String("UNIFORM STRAIGHT BILL OF LADING")));
    EXPECT_TRUE(pages[3].contains(QLatin1String("Terms & Conditions")));
}

TEST_F(Printing, CancellingTheFirstDialogLeavesTheStatus) {
    answerDialogs(dir.filePath(QStringLiteral("never.pdf")), false);
    dialog->FormShow();
    dialog->show();
    // Cancelling the only printer dialog sets PrintCancelled, keeps the status at "A", writes no
    // file and leaves the dialog open.
    dialog->BitBtn1Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(state.PrintCancelled);
    EXPECT_EQ(status(), "A");
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("never.pdf"))));
    dialog->close();
}

TEST_F(Printing, CancellingCopyTwoKeepsThePrintedStatusAndPrintsNoTermsPage) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("part.pdf"));
    answerDialogs(file);
    // The visible progress dialog is cancelled before job 2 starts, so copy 1 is the only page and
    // the terms page never prints.
    dialog->printing().setBeforeJob([](int job) {
        if (job == 2)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible())
                    progress->cancel();
    });
    dialog->FormShow();
    dialog->show();
    dialog->BitBtn1Click();
    EXPECT_TRUE(state.PrintCancelled);
    // One printed copy is enough for the "P" status.
    EXPECT_EQ(status(), "P");
    EXPECT_TRUE(dialog->isVisible());
    const QStringList pages = testsupport::pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("SHIPPER COPY")));
    dialog->close();
}

TEST_F(Printing, PrePrintedAndBlankFormsPrintOneCopy) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    // Pre-printed paper and a blank form each force one copy with the spin box disabled; only the
    // blank form adds the terms page, giving two pages instead of one.
    for (const auto& [dot, blank] : {std::pair{"Y", "N"}, std::pair{"N", "Y"}}) {
        SCOPED_TRACE(std::string(dot) + blank);
        setSystem({{"qprtondot", dot}, {"qflag1", blank}});
        setBill({{"HFlag01", "A"}});
        const QString file = dir.filePath(QStringLiteral("one%1.pdf").arg(dot));
        answerDialogs(file);
        dialog->FormShow();
        EXPECT_EQ(dialog->SpinEdit1()->value(), 1);
        EXPECT_FALSE(dialog->SpinEdit1()->isEnabled());
        EXPECT_EQ(dialog->printing().print(dialog->SpinEdit1()->value()), BolPrinting::Outcome::Done);
        EXPECT_EQ(status(), "P");
        EXPECT_EQ(testsupport::pdfPageTexts(file).size(), common::isYes(QString::fromLatin1(blank)) ? 2 : 1)
            << "a blank form prints the terms page after its one copy";
    }
}

TEST_F(Printing, APdfAfterAPrePrintedPrintShowsTheWholeForm) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    setSystem({{"qprtondot", "Y"}});
    answerDialogs(dir.filePath(QStringLiteral("dot.pdf")));
    dialog->FormShow();
    ASSERT_EQ(dialog->printing().print(1), BolPrinting::Outcome::Done);
    // On pre-printed forms the form's own captions are not drawn.
    EXPECT_FALSE(
        testsupport::pdfPageTexts(dir.filePath(QStringLiteral("dot.pdf"))).value(0).contains("STRAIGHT BILL OF LADING"))
        << "the pre-printed form carries its own captions";
    setBill({{"HFlag01", "A"}});
    ASSERT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Done);
    // After a pre-printed print, printToPdf still draws the full set of captions and names the
    // file after HBOLNO, bol4711.pdf.
    const QString file = dir.filePath(QStringLiteral("Documents/bol4711.pdf"));
    const QString text = testsupport::pdfPageTexts(file).value(0);
    for (const char* caption : {"STRAIGHT BILL OF LADING", "SHIPPER (FROM)", "CONSIGNEE", "TOTALS"})
        EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;
    EXPECT_EQ(status(), "A") << "a PDF leaves the status";
}

// Two Print 2 PDF runs in a row: a shipper printing another reference as the bill number, then a
// shipper printing the bill number; each file carries its own number after "BOL#:" (and the second
// its carrier number).
TEST_F(Printing, TwoPdfsInARowEachCarryTheirOwnShippersNumber) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    setBill({{"HCustOrderNo", "CO-31337"}, {"HCarrierNo", "CN5521"}});
    // Adds a second shipper record, 2, with its own bill 5002; the next setShipper writes to
    // whichever shipper record is current.
    testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CDftShipper", ""}});
    setShipper({{"CoName", "SOUTHWIND TRADING LLC"}, {"CShowBOLNo", "1"}});
    Dataset& h = dm.dbbolh;
    h.append();
    h.setValue("HBOLNO", 5002);
    h.setValue("HShipperNo", "2");
    h.setValue("HConsignedto", "DOCKSIDE LTD");
    h.setValue("HCarrierNo", "CN5002");
    h.setValue(QString(common::field::kBillStatus), QString(common::status::kNew));
    h.post();
    struct Case {
        const char* show;
        const char* file;     // the first PDF
        const char* printed;  // its number as printed
    };
    // File names follow the printed reference for "2" and "3" but the bill number for "4", while
    // the page itself prints the carrier number CN5521.
    for (const Case& c : {Case{"2", "bolOO-2718.pdf", "OO-2718"}, Case{"3", "bolCO-31337.pdf", "CO-31337"},
                          Case{"4", "bol4711.pdf", "CN5521"}}) {
        SCOPED_TRACE(c.show);
        // Both datasets are positioned again each round because the previous round left them on
        // shipper 2 and bill 5002.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {shipperNo}));
        setShipper({{"CShowBOLNo", c.show}});
        ASSERT_TRUE(h.locate({"HBOLNO"}, {4711}));
        // No test printer is set; printToPdf writes its file to the Documents folder.
        answerDialogs(QString());
        dialog->FormShow();
        ASSERT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Done);
        const QString first = testsupport::pdfPageTexts(dir.filePath(QStringLiteral("Documents/") + c.file)).value(0);
        EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("BOL#:\\s+") + c.printed))) << first.toStdString();

        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"2"}));
        ASSERT_TRUE(h.locate({"HBOLNO"}, {5002}));
        // Shown again for shipper 2 before its PDF, as happens between two runs of the dialog.
        dialog->FormShow();
        ASSERT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Done);
        const QString second =
            testsupport::pdfPageTexts(dir.filePath(QStringLiteral("Documents/bol5002.pdf"))).value(0);
        EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("BOL#:\\s+5002")))) << second.toStdString();
        EXPECT_TRUE(second.contains(QLatin1String("CN5002"))) << "the carrier number prints too";
    }
}

TEST(PdfNames, KeyByThePrintedNumberCleanedToAPlainName) {
    struct Case {
        const char* show;
        const char* ourOrder;
        const char* custOrder;
        const char* file;
    };
    // The name is "bol" plus the printed reference. "1" and "4" use HBOLNO, "2" uses HOurOrderNo,
    // and "3" uses HCustOrderNo, or HBOLNO when that is empty. "A/B" becomes bolA_B.pdf,
    // "../..\\x" gives bol____x.pdf with no path part left, and a space stays.
    for (const Case& c : {Case{"1", "OO-1", "CO-1", "bol4711.pdf"}, Case{"2", "A/B", "CO-1", "bolA_B.pdf"},
                          Case{"3", "OO-1", "", "bol4711.pdf"}, Case{"4", "OO-1", "CO-1", "bol4711.pdf"},
                          Case{"2", "../..\\x", "", "bol____x.pdf"}, Case{"3", "OO", "PO 7", "bolPO 7.pdf"}}) {
        const QVariantMap bill{{"HBOLNO", 4711}, {"HOurOrderNo", c.ourOrder}, {"HCustOrderNo", c.custOrder}};
        const QString name =
            BolPrinting::pdfFileName(QStringLiteral("/home/u/Documents"), bill, {{"CShowBOLNo", c.show}});
        EXPECT_EQ(name, QStringLiteral("/home/u/Documents/") + QLatin1String(c.file)) << c.show << " " << c.ourOrder;
    }
}

TEST_F(Printing, APdfDrawsTheCarriersProNumberAndKeepsTheStatus) {
    // A carrier that uses pro numbers, with range 1000 to 2000 and last pro 1000; the bill's HPRO
    // is empty.
    Dataset& carr = dm.dbCarrier;
    carr.append();
    carr.setValue("ACarrier", "PRO HAULERS");
    carr.setValue("AUsePro", true);
    carr.setValue("AProRangeLow", 1000);
    carr.setValue("AProRangeHigh", 2000);
    carr.setValue("ALastPro", 1000);
    carr.post();
    setBill({{"HCarrierName", "PRO HAULERS"}, {"HPRO", ""}});
    answerDialogs(QString());
    ASSERT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Done);
    // Re-read so HPRO shows what printToPdf stored: the PDF fills it but keeps the status at "A".
    dm.dbbolh.refresh();
    EXPECT_FALSE(dm.dbbolh.asString("HPRO").trimmed().isEmpty());
    EXPECT_EQ(status(), "A");
}

TEST_F(Printing, WithoutADocumentsFolderNothingIsDrawn) {
    // An empty documents folder fails before any printer dialog, with a single message.
    dialog->printing().setDocumentsFolder([] { return QString(); });
    answerDialogs(QString());
    EXPECT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Failed);
    EXPECT_EQ(messages.texts(), QStringList{"Could not find MyDocuments folder location."});
    EXPECT_EQ(dialogs, 0);
}

TEST_F(Printing, APrinterFailureShowsAMessageAndLeavesTheStatus) {
    // Runs only where no printer is installed, because the accepted dialog must find none.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    answerDialogs(QString());  // accepted, no printer to print on
    EXPECT_EQ(dialog->printing().print(3), BolPrinting::Outcome::Failed);
    EXPECT_EQ(messages.texts(), QStringList{"No printer is installed"});
    EXPECT_EQ(status(), "A");
}

TEST_F(Printing, TheBlankFormPrintsTheDefaultsAndPutsEverythingBack) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    setShipper({{"cdftCarrier", "DEFAULT HAULERS"}});
    report::Report& r = dialog->ppbol();
    // Taken before the blank form so the loop below can check that printBlankForm puts every
    // element back.
    const report::Report::Snapshot before = r.snapshot();
    const QString file = dir.filePath(QStringLiteral("blank.pdf"));
    answerDialogs(file);
    // Yes answers the question whether to print the defaults, kBlankDefaultsQuestion.
    messages.answer(ui::Button::Yes);
    report::PageList printed;
    r.setOnPreviewCreate({});
    EXPECT_EQ(dialog->printing().printBlankForm(), BolPrinting::Outcome::Done);
    EXPECT_EQ(messages.texts().value(0), QString::fromLatin1(BolPrinting::kBlankDefaultsQuestion));
    const QString text = testsupport::pdfPageTexts(file).value(0);
    EXPECT_TRUE(text.contains(QLatin1String("DEFAULT HAULERS")));
    EXPECT_FALSE(text.contains(QLatin1String("HARBOR SUPPLY CO"))) << "no bill data on a blank form";
    const report::Report::Snapshot after = r.snapshot();
    ASSERT_EQ(after.elements.size(), before.elements.size());
    for (int i = 0; i < before.elements.size(); ++i) {
        const report::ElementDef& a = before.elements[i].def;
        const report::ElementDef& b = after.elements[i].def;
        // Compared by index; width and colour are not part of this check.
        EXPECT_TRUE(a.visible == b.visible && a.x == b.x && a.y == b.y && a.text == b.text && a.font == b.font)
            << a.name.toStdString();
    }
}

TEST_F(Printing, TheDefaultCarrierStandsAtTheCarriersPlace) {
    setShipper({{"cdftCarrier", "DEFAULT HAULERS"}});
    ladex::BolInputs in = dialog->printing().inputs();
    const ladex::BolChanges c = ladex::bolconfig::blankForm(in, true);
    const report::Element& carrier = dialog->ppbol().element(QStringLiteral("ppcarrier"));
    // With true, ppdftcarrier takes ppcarrier's left and top exactly; with false it gets no
    // change.
    EXPECT_DOUBLE_EQ(*c.find(QStringLiteral("ppdftcarrier"))->left, carrier.left());
    EXPECT_DOUBLE_EQ(*c.find(QStringLiteral("ppdftcarrier"))->top, carrier.top());
    EXPECT_EQ(ladex::bolconfig::blankForm(in, false).find(QStringLiteral("ppdftcarrier")), nullptr);
}

// ---- the dialog's modes ----

struct ModeCase {
    // After FormShow in the given mode, the controls listed in shown must be visible and those in
    // hidden must not be.
    const char* name;
    bool batch;
    const char* qflag4;
    const char* showPdf;
    QStringList shown;
    QStringList hidden;
};

TEST_F(Printing, TheDialogsModes) {
    const ModeCase cases[] = {
        {"single",
         false,
         "Y",
         "Y",
         {"btnPrintBOL", "btnemail1", "btnPrint2File", "btnCancel"},
         {"btnBatchPrint", "btnemail2", "eemailaddress", "lblemail", "lblprintmsg", "lblBlindShipment"}},
        {"no e-mail, no PDF", false, "N", "N", {"btnPrintBOL", "btnCancel"}, {"btnemail1", "btnPrint2File"}},
        {"batch",
         true,
         "Y",
         "Y",
         {"btnBatchPrint", "btnCancel"},
         {"btnPrintBOL", "btnemail1", "btnPrint2File", "btnemail2"}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // qflag4 and CShowPDF are written before FormShow runs for each case.
        setSystem({{"qflag4", c.qflag4}});
        setShipper({{"CShowPDF", c.showPdf}});
        dialog->FormShow(c.batch ? ladex::PrintSetupMode::Batch : ladex::PrintSetupMode::Single);
        dialog->show();
        for (const QString& n : c.shown) EXPECT_TRUE(dialog->control(n)->isVisible()) << n.toStdString();
        for (const QString& n : c.hidden) EXPECT_FALSE(dialog->control(n)->isVisible()) << n.toStdString();
        // The title and the menu text are the same in every mode; "&&" is how a literal ampersand
        // shows in a Qt menu text.
        EXPECT_EQ(dialog->windowTitle(), "Bill of Lading Program");
        EXPECT_EQ(dialog->menuItem(QStringLiteral("PrintTermsConditions1"))->text(),
                  "Print Terms && Conditions Document");
        dialog->close();
    }
}

TEST_F(Printing, TheBlindShipmentTickShowsTheWarningAndStartsClearOnEveryShow) {
    dialog->FormShow();
    dialog->show();
    QAction* blind = dialog->menuItem(QStringLiteral("SelectBlindShipmentBOL1"));
    // Ticking the menu item shows the warning and sets blind shipment; the next FormShow clears
    // the tick, the warning and the flag.
    blind->trigger();
    EXPECT_TRUE(dialog->control(QStringLiteral("lblBlindShipment"))->isVisible());
    EXPECT_TRUE(dialog->printing().blindShipment());
    dialog->FormShow();
    EXPECT_FALSE(blind->isChecked());
    EXPECT_FALSE(dialog->control(QStringLiteral("lblBlindShipment"))->isVisible());
    EXPECT_FALSE(dialog->printing().blindShipment());
    dialog->close();
}

TEST_F(Printing, CopiesOutsideOneToSixShowAsTheNearestBound) {
    // Stored copy counts are held within 1 to 6: 0 shows 1, 9 shows 6, and 4 stays 4.
    for (const auto& [stored, shown] : {std::pair{0, 1}, std::pair{9, 6}, std::pair{4, 4}}) {
        setShipper({{"CNoCopies", stored}});
        dialog->FormShow();
        EXPECT_EQ(dialog->SpinEdit1()->value(), shown) << stored;
    }
}

}  // namespace

// ---- where Print and Print 2 PDF go ----

TEST_F(Printing, PrintOffersPrintersOnlyAndAFileIsNotPaper) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    const QString printed = dir.filePath(QStringLiteral("printer.pdf"));
    answerDialogs(printed);
    dialog->FormShow();
    ASSERT_EQ(dialog->printing().print(1), BolPrinting::Outcome::Done);
    // The printer dialog does not offer printing to a file.
    EXPECT_FALSE(fileOffered) << "printing to a file not allowed";
    EXPECT_EQ(status(), "P");
    EXPECT_EQ(testsupport::pdfPageTexts(printed).size(), 2) << "the copy and the terms page on the printer";

    // A dialog that still hands back a file: the bill went nowhere on paper.
    setBill({{"HFlag01", "A"}});
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    dialog->printing().setTestPrinter(QString());
    // Without a test printer, the runner points the printer at a file itself; the print completes,
    // but the status stays "A".
    dialog->printing().setDialogRunner([file](QPrintDialog& d) {
        d.printer()->setOutputFileName(file);
        return true;
    });
    ASSERT_EQ(dialog->printing().print(1), BolPrinting::Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(status(), "A");
}

TEST_F(Printing, Print2PdfWritesTheFileWhateverPrinterIsRememberedOrDefault) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // Three remembered printers: none, an installed one (or a made-up name when none is
    // installed), and one that does not exist.
    const QString remembered[] = {QString(), installed.value(0, QStringLiteral("Office Laser")),
                                  QStringLiteral("Gone Since")};
    int round = 0;
    for (const QString& printer : remembered) {
        SCOPED_TRACE(printer.toStdString());
        if (!printer.isEmpty())
            report::PrinterOutput::remember(QString::fromLatin1(ladex::BolReport::kReportName), printer,
                                            QStringLiteral("Default"));
        // A new order number each round gives each PDF its own name; for example, round 2 writes
        // bolOO-2.pdf.
        setBill({{"HOurOrderNo", QStringLiteral("OO-%1").arg(++round)}});
        setShipper({{"CShowBOLNo", "2"}});
        answerDialogs(QString());
        ASSERT_EQ(dialog->printing().printToPdf(), BolPrinting::Outcome::Done);
        const QString file = dir.filePath(QStringLiteral("Documents/bolOO-%1.pdf").arg(round));
        EXPECT_EQ(dialog->printing().lastPdf(), file);
        // dialogs is never reset, so zero holds across all three rounds.
        EXPECT_EQ(dialogs, 0) << "no printer dialog to send it elsewhere";
        EXPECT_TRUE(testsupport::pdfPageTexts(file).value(0).contains(QStringLiteral("OO-%1").arg(round)));
        EXPECT_EQ(status(), "A");
    }
}
