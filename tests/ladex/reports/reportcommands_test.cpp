// The report commands of the main window: the report form per command and its arrangement, the
// main window's bills after a run (also a cancelled one), the listings' orders, and the custom
// report program started with the shipper number.
#include "tests/support/mainwindow.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/reports/listings.h"
#include "ladex/reports/tfmseldate.h"
#include "platform/ui/dbdateedit.h"
#include "platform/report/pdfoutput.h"
#include "platform/ui/lookupcombo.h"
#include "tests/ladex/reports/reportfixture.h"
#include "tests/support/pdfwords.h"
#include "tests/support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace {

namespace code = ladex::reports::code;
using ladex::reports::Output;

// Runs the main window over the seeded report folder of reportfixture::Folder; window holds the
// window opened by open().
class ReportCommands : public reportfixture::Folder {
protected:
    // The main window is destroyed before the base fixture's teardown runs.
    void TearDown() override {
        window.reset();
        reportfixture::Folder::TearDown();
    }

    // The custom report folder is set in beforeInit, before the window initializes, so the window
    // already looks in dir/bin when it starts; the last two tests show customReportsShown
    // following whether a program lies there.
    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages, {.beforeInit = [this](ladex::Tfmmain& w) {
                                                 w.reportCommands().setCustomReportFolder(dir.filePath("bin"));
                                             }});
        return *window;
    }

    // Lists every bill of the bill dataset as "shipper/bill number", walking from the first; the
    // bookmark then puts the current bill back, so the caller's position is unchanged.
    QStringList shownBills() {
        QStringList out;
        const qint64 here = dm.dbbolh.bookmark();
        // The loop also stops at eof, so an empty dataset gives an empty list.
        for (bool more = dm.dbbolh.first(); more && !dm.dbbolh.eof(); more = dm.dbbolh.next())
            out << dm.dbbolh.asString("HShipperNo") + "/" + dm.dbbolh.asString("HBOLNO");
        dm.dbbolh.gotoBookmark(here);
        return out;
    }

    std::unique_ptr<ladex::Tfmmain> window;
};

TEST(ReportFormArrangement, EachCodeShowsItsInputs) {
    const QSet<QString> period{"btnexcel", "eDateFrom", "eDateTo", "lblFrom", "lblTo", "lblPeriod"};
    const QSet<QString> box{"chkselectedshipperonly"};
    // Each case gives a report code, whether it prints, whether product ids are used, and the
    // controls, run caption, form caption and focused control that arrange must give. The lot
    // report (10) shows a lot number in place of the period. Code 11 shows the product code with
    // ids and the product description without.
    const struct {
        QString code;
        bool print;
        bool ids;
        QSet<QString> shown;
        const char* run;
        const char* caption;
        const char* focus;
    } cases[] = {
        {"1", true, false, period + box, "Print", "Select a Valid Date Range", "eDateFrom"},
        {"4A", false, false, period + box, "Preview", "Select a Valid Date Range", "eDateFrom"},
        {"5", true, false, period + QSet<QString>{"eShipperName", "lblFor"}, "Print", "Select a Valid Date Range",
         "eDateFrom"},
        {"8", true, false, period + box, "Export", "Select a Valid Date Range", "eDateFrom"},
        {"9", false, false, period, "Preview", "Select a Valid Date Range", "eDateFrom"},
        {"10", true, false, {"btnexcel", "lblLot", "elotno"}, "Print", "Select a Valid Lot#", "elotno"},
        {"11", true, true, period + box + QSet<QString>{"eproductcode", "lblProductID", "eConsignedto", "lblConsignee"},
         "Print", "Select a Valid Date Range", "eDateFrom"},
        {"11", true, false,
         period + box + QSet<QString>{"eproductdesc", "lblProductID", "eConsignedto", "lblConsignee"}, "Print",
         "Select a Valid Date Range", "eDateFrom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto a = ladex::reports::arrange(c.code, c.print, c.ids);
        EXPECT_EQ(a.shown, c.shown);
        EXPECT_EQ(a.runCaption, c.run);
        EXPECT_EQ(a.caption, c.caption);
        EXPECT_EQ(a.focus, c.focus);
        // Every shown name must be among arrangedNames, since the menu test checks the visibility
        // of exactly those controls.
        for (const QString& n : a.shown) EXPECT_TRUE(ladex::reports::arrangedNames().contains(n)) << n.toStdString();
    }
    // The product label follows the ids flag.
    EXPECT_EQ(ladex::reports::arrange("11", true, true).productLabel, "Product ID:");
    EXPECT_EQ(ladex::reports::arrange("11", true, false).productLabel, "Product Description:");
}

// A .xls name in any letter case gets an x appended, keeping its case; a name with no extension
// gets .xlsx; an .xlsx name stays as it is, and an empty name stays empty.
TEST(WorkbookNames, ATypedXlsBecomesXlsx) {
    EXPECT_EQ(ladex::reports::workbookName("/tmp/a.xls"), "/tmp/a.xlsx");
    EXPECT_EQ(ladex::reports::workbookName("/tmp/a.XLS"), "/tmp/a.XLSx");
    EXPECT_EQ(ladex::reports::workbookName("/tmp/a.xlsx"), "/tmp/a.xlsx");
    EXPECT_EQ(ladex::reports::workbookName("/tmp/a"), "/tmp/a.xlsx");
    EXPECT_EQ(ladex::reports::workbookName(""), "");
}

// checkPeriod returns the message to show and the field at fault, or an empty message and None
// when the period may run. A same-day period passes, and a two-digit year as in 1/2/26 is read. A
// reversed, unreadable or missing date names its field, and code 10, the lot report, is not
// checked at all.
TEST(ReportPeriod, APeriodRunsOnlyWithTwoDatesFromNotAfterTo) {
    using Field = ladex::reports::PeriodCheck::Field;
    const struct {
        const char* code;
        const char* from;
        const char* to;
        const char* message;
        Field field;
    } cases[] = {
        {"1", "11/30/2026", "11/30/2026", "", Field::None},
        {"6", "1/2/26", "01/15/2026", "", Field::None},
        {"2", "01/15/2026", "01/14/2026", "The From date is after the To date.", Field::From},
        {"11", "12/31/2026", "01/01/2026", "The From date is after the To date.", Field::From},
        {"3", "13/45/2026", "01/01/2026", "The From date \"13/45/2026\" is not a valid date.", Field::From},
        {"4", "01/01/2026", "02/30/2026", "The To date \"02/30/2026\" is not a valid date.", Field::To},
        {"5", "", "01/01/2026", "Please enter the From date.", Field::From},
        {"10", "01/15/2026", "01/14/2026", "", Field::None},  // the lot report has no period
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.from + " " + c.to);
        const ladex::reports::PeriodCheck check = ladex::reports::checkPeriod(c.code, c.from, c.to);
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
        EXPECT_EQ(check.field, c.field);
    }
}

TEST_F(ReportCommands, EachMenuItemOpensItsFormWithCodeOutputAndTitle) {
    ladex::Tfmmain& w = open();
    // Each menu item with the code, output and title its form must show; TBItem19 and TBItem20
    // both open code 9, one printing and one previewing, with titles that differ in one letter's
    // case.
    const struct {
        const char* item;
        const char* code;
        const char* print;
        const char* title;
    } cases[] = {{"DailyManifest1", "1", "print", "Daily Manifest Report"},
                 {"ConsingeeManifestPreview", "2", "preview", "Consignee Manifest Report"},
                 {"PrintBOLReport1", "3", "print", "BOL Report"},
                 {"TBItem6", "4", "print", "Shipping Report"},
                 {"mnuPreviewShippingReport2", "4A", "preview", "Shipping Report 2"},
                 {"TBItem7", "5", "print", "Carrier Daily Manifest Report"},
                 {"TBItem22", "6", "preview", "Daily Shipping Log"},
                 {"TBItem14", "8", "print", "Create BOL Export Excel Report"},
                 {"TBItem19", "9", "print", "Shipper per Productivity Report"},
                 {"TBItem20", "9", "preview", "Shipper Per Productivity Report"},
                 {"TBLOTPreview", "10", "preview", "Lot Shipment Report"},
                 {"TBProductShipmentReportPrint", "11", "print", "Product Shipment Report"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* a = w.menuItem(c.item);
        ASSERT_NE(a, nullptr);
        ladex::Tfmseldate* opened = nullptr;
        // The hook is set anew on each pass so opened points to this pass's form.
        w.reportCommands().setReportFormHook([&opened](ladex::Tfmseldate& f) { opened = &f; });
        a->trigger();
        ASSERT_NE(opened, nullptr);
        // A QPointer turns null when the form is deleted, which the end of the pass checks.
        QPointer<ladex::Tfmseldate> form(opened);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isModal());
        EXPECT_EQ(form->code(), c.code);
        EXPECT_EQ(form->preview(), QLatin1String(c.print) == "preview");
        EXPECT_EQ(form->lblReport()->text(), c.title);
        // The form's controls must be shown exactly as arrange gives them for this code and
        // output, without product ids.
        const auto arrangement = ladex::reports::arrange(c.code, QLatin1String(c.print) == "print", false);
        for (const QString& n : ladex::reports::arrangedNames())
            EXPECT_EQ(form->control(n)->isVisible(), arrangement.shown.contains(n)) << n.toStdString();
        EXPECT_EQ(form->btnPrint()->text(), arrangement.runCaption);
        // The lot report has no period, so only the other codes start the From date at today.
        if (QLatin1String(c.code) != "10") {
            EXPECT_EQ(form->eDateFrom()->date(), QDate::currentDate());
        }
        // Closing posts the form's deletion; processing events and then deferred deletes carries
        // it out within the test.
        form->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the form frees itself when closed";
    }
    EXPECT_EQ(w.menuItem("TBLOTReport")->text(), "Lot Shipment Report");
    // "&&" is how a literal ampersand is written in a QAction text, and the trailing space is part
    // of the expected text.
    EXPECT_EQ(w.menuItem("BOLTermsConditions1")->text(), "BOL Terms && Conditions ");
}

TEST_F(ReportCommands, TwoCommandsOpenTwoFormsAndAPendingEditIsPostedFirst) {
    ladex::Tfmmain& w = open();
    // An unposted change to the current bill is pending when the command is triggered.
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HConsignedto", "CHANGED");
    QList<QPointer<ladex::Tfmseldate>> forms;
    w.reportCommands().setReportFormHook([&forms](ladex::Tfmseldate& f) { forms << &f; });
    w.menuItem("DailyManifest1")->trigger();
    // Triggering the command posted the edit before opening the form.
    EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Browse);
    // A separate dataset on the same connection reads the record as written; shipper 1, bill 1004
    // is the current bill after open.
    tables::Dataset check(dm.AdsConnection1, "BOLH");
    check.open();
    ASSERT_TRUE(check.locate({"HShipperNo", "HBOLNO"}, {"1", 1004}));
    EXPECT_EQ(check.asString("HConsignedto"), "CHANGED");
    // A second trigger opens a new form instead of reusing the first.
    w.menuItem("DailyManifest1")->trigger();
    ASSERT_EQ(forms.size(), 2);
    EXPECT_NE(forms[0].data(), forms[1].data());
    EXPECT_TRUE(forms[0]->isVisible() && forms[1]->isVisible());
    for (auto& f : forms) f->close();
}

TEST_F(ReportCommands, AfterTheMainBillReportsTheWindowShowsTheShippersBillsOnTheLast) {
    ladex::Tfmmain& w = open();
    const QStringList own = shownBills();
    ASSERT_EQ(own.size(), 4);
    dm.dbbolh.first();
    // Each of the three bill reports runs three ways, and each pass starts from the first bill.
    for (const char* item : {"PrintBOLReport1", "TBItem6", "mnushippingreport2"})
        for (int way = 0; way < 3; ++way) {  // printed, print dialog cancelled, workbook cancelled
            SCOPED_TRACE(QStringLiteral("%1 way %2").arg(item).arg(way).toStdString());
            int printedPages = -1;
            bool cancelled = false;
            // The hook sets up each new form. Unchecking the selected-shipper box makes the report
            // cover every shipper, and an empty workbook name cancels the Excel run. deliver
            // records the page count and, in way 1, prints through a dialog that is cancelled.
            w.reportCommands().setReportFormHook([&](ladex::Tfmseldate& f) {
                f.chkselectedshipperonly()->setChecked(false);
                f.runner().askWorkbookName = [] { return QString(); };
                f.runner().deliver = [&](report::Report& r, Output) {
                    printedPages = r.layout().pageCount();
                    if (way == 1) {
                        r.setPrintDialogRunner([](QPrintDialog&) { return false; });
                        cancelled = r.print().cancelled;
                    }
                };
            });
            w.menuItem(item)->trigger();
            // The newest form is a child of the window.
            QList<ladex::Tfmseldate*> forms = w.findChildren<ladex::Tfmseldate*>();
            ASSERT_FALSE(forms.isEmpty());
            ladex::Tfmseldate* f = forms.last();
            // The period from 2024-12-30 to 2025-01-15.
            f->eDateFrom()->chooseDate(QDate(2024, 12, 30));
            f->eDateTo()->chooseDate(QDate(2025, 1, 15));
            if (way == 2)
                f->btnexcelClick();
            else
                f->btnPrintClick();
            // Carries out the deferred deletion of the form once it has run.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only the two printing ways check the page count.
            if (way < 2) {
                EXPECT_GE(printedPages, 1);
            }
            if (way == 1) {
                EXPECT_TRUE(cancelled);
            }
            // Whatever the report read, the window is back on the same four bills and on bill 1004
            // of shipper 1, although the pass moved to the first bill before running.
            EXPECT_EQ(shownBills(), own);
            EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1004);
            EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "1");
            dm.dbbolh.first();
        }
    // No run, cancelled or not, showed a message.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(ReportCommands, ListingsPutBackTheOrdersBillEntryUses) {
    ladex::Tfmmain& w = open();
    QStringList delivered;
    // Listings are handed to this output instead of a printer; it records each report's name and
    // output and checks the company name label.
    w.reportCommands().setListingOutput([&delivered](report::Report& r, bool preview) {
        delivered << r.name() + (preview ? "/preview" : "/print");
        // The company label (its name ends in "CoName") prints the current shipper's name.
        const report::PageList pages = r.layout();
        int labels = 0;
        for (const report::PageItem& i : pages.items())
            if (i.name.endsWith("CoName")) {
                EXPECT_EQ(i.text, "FIRST SHIPPER");
                ++labels;
            }
        EXPECT_GE(labels, 1);
    });
    // Edits and posts one flag field of the shipper's control record.
    auto setShipper = [this](const char* field, const char* value) {
        dm.dbctrl.edit();
        dm.dbctrl.setValue(field, value);
        dm.dbctrl.post();
    };
    // Edits and posts qflag34 of the system record, the setting the cases pass as ids.
    auto setIds = [this](bool on) {
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag34", on);
        dm.dbsys.post();
    };
    // Each case sets the flags, triggers the listing and checks the index order the dataset is
    // left in. CFlag04 Y leaves consignees in BCONSID order and N in BCONSIGNED. Descriptions go
    // by DPRODID when ids is on or CFlag02 is Y, and by DDESC otherwise.
    const struct {
        const char* item;
        const char* flagField;
        const char* flag;
        bool ids;
        tables::Dataset* ds;
        const char* after;
    } cases[] = {
        {"ConsigneesCustomersListingbyConsID1", "CFlag04", "N", false, &dm.dbConsigned, "BCONSIGNED"},
        {"TBItem13", "CFlag04", "Y", false, &dm.dbConsigned, "BCONSID"},
        {"DescriptionofArticlesList1", "CFlag02", "N", true, &dm.dbDesc, "DPRODID"},
        {"TBItem16", "CFlag02", "N", false, &dm.dbDesc, "DDESC"},
        {"DescriptionofArticlesList1", "CFlag02", "Y", false, &dm.dbDesc, "DPRODID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        setShipper(c.flagField, c.flag);
        setIds(c.ids);
        w.menuItem(c.item)->trigger();
        EXPECT_EQ(c.ds->indexName(), c.after);
    }
    // The carrier and deliver-to listings run too, and no message is shown.
    w.menuItem("CarrierReport1")->trigger();
    w.menuItem("TBItem11")->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    // A printing that fails still leaves the order bill entry uses.
    setShipper("CFlag04", "N");
    // From here the listing output throws, so the listing run fails.
    w.reportCommands().setListingOutput(
        [](report::Report&, bool) { throw std::runtime_error("the printer went away"); });
    w.menuItem("ConsigneesCustomersListingbyConsID1")->trigger();
    // The order is still put back, and the exception's text is the only message shown.
    EXPECT_EQ(dm.dbConsigned.indexName(), "BCONSIGNED");
    EXPECT_EQ(messages.texts(), QStringList{"the printer went away"});
    // The failed run recorded nothing. The seven entries are the earlier runs in order: TBItem13,
    // TBItem16 and TBItem11 preview and the rest print.
    EXPECT_EQ(delivered, (QStringList{"ppConsigneeReport/print", "ppConsigneeReport/preview", "ppDescReport/print",
                                      "ppDescReport/preview", "ppDescReport/print", "ppCarrierReport/print",
                                      "rptDelivertoReport/preview"}));
}

// The report form's dates take what is typed, as the bill's date field does, and a period whose
// From lies after its To is named and does not run.
TEST_F(ReportCommands, TheReportFormTakesTypedDatesAndRefusesAReversedPeriod) {
    ladex::Tfmmain& w = open();
    QPointer<ladex::Tfmseldate> form;
    w.reportCommands().setReportFormHook([&form](ladex::Tfmseldate& f) { form = &f; });
    w.menuItem("TBItem21")->trigger();  // the daily shipping log
    ASSERT_FALSE(form.isNull());
    int runs = 0;
    // Counts runs instead of printing.
    form->runner().deliver = [&](report::Report&, Output) { ++runs; };
    // Each typed form with the date it must give: in full, with a two-digit year, and as eight
    // digits with no separators.
    const struct {
        const char* typed;
        QDate date;
    } typed[] = {{"11/30/2026", QDate(2026, 11, 30)},
                 {"1/2/26", QDate(2026, 1, 2)},
                 {"02282025", QDate(2025, 2, 28)},
                 {"12/01/2024", QDate(2024, 12, 1)}};
    for (ui::DbDateEdit* edit : {form->eDateFrom(), form->eDateTo()})
        for (const auto& t : typed) {
            SCOPED_TRACE(std::string(t.typed) + (edit == form->eDateFrom() ? " from" : " to"));
            // Selecting all makes the typing replace the previous date.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(t.typed));
            // The date is already taken while typing, before focus leaves.
            EXPECT_EQ(edit->date(), t.date);
            // A focus-out event with a tab reason is what leaving the field by Tab sends.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &leave);
            EXPECT_EQ(edit->date(), t.date);
            EXPECT_EQ(edit->text(), t.date.toString("MM/dd/yyyy")) << "written in full once left";
        }
    // Reversed: a message, no run, and the form stays open on its From date.
    form->eDateFrom()->chooseDate(QDate(2025, 1, 15));
    form->eDateTo()->chooseDate(QDate(2024, 12, 30));
    form->btnPrintClick();
    // A single message, the same text checkPeriod gives for a reversed period.
    EXPECT_EQ(messages.texts(), QStringList{"The From date is after the To date."});
    EXPECT_EQ(runs, 0);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    form->btnexcelClick();
    EXPECT_EQ(messages.texts().size(), 2) << "Excel refuses it too";
    EXPECT_EQ(runs, 0);
    // Put right, it runs once and the form closes.
    form->eDateTo()->chooseDate(QDate(2025, 1, 15));
    form->btnPrintClick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messages.texts().size(), 2);
    // The form's deletion after the run is deferred; carrying it out nulls the pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// The four listings as printed, with every field of their records filled, read back with
// pdftotext: no two words of a page overlap.
TEST_F(ReportCommands, NoWordsOfTheListingsOverlap) {
    // The words are read back with pdftotext, so the test is skipped where it is not installed.
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    // Appends and posts one record with the given fields, opening the dataset first if needed.
    auto add = [](tables::Dataset& ds, const QVector<std::pair<const char*, QVariant>>& values) {
        if (!ds.isOpen()) ds.open();
        ds.append();
        for (const auto& [field, value] : values) ds.setValue(field, value);
        ds.post();
    };
    // Three records per table; record 0 gets the longest consignee name and description, the texts
    // most likely to run into a neighbouring column.
    for (int n = 0; n < 3; ++n) {
        add(dm.dbCarrier, {{"ACarrier", QStringLiteral("FAST FREIGHT LINES %1").arg(n)},
                           {"ASCAC", "FFLX"},
                           {"ACarrierNo", "C-1002"},
                           {"APhone", "(217) 555-0100"},
                           {"AFax", "(217) 555-0199"},
                           {"AAddress1", "1200 INDUSTRIAL PKWY"},
                           {"AAddress2", "SUITE 4"},
                           {"AAddress3", "SPRINGFIELD IL 62701"}});
        add(dm.dbConsigned, {{"BConsID", QStringLiteral("BETA%1").arg(n)},
                             {"BConsigned", n ? QStringLiteral("BETA STORES WAREHOUSE %1").arg(n)
                                              : QStringLiteral("BETA STORES REGIONAL DISTRIBUTION CENTER")},
                             {"BConsAdd1", "200 MAIN STREET BLDG C"},
                             {"BConsAdd2", "DAYTON OH 45402-0001"},
                             {"BConsAdd3", "ATTN RECEIVING"},
                             {"BSpecInst", "CALL BEFORE DELIVERY"},
                             {"BRoute", "ROUTE 12 NORTH"},
                             {"BDftCarrier", "FAST FREIGHT LINES"},
                             {"BDftPrepaid", "PREPAID"}});
        add(dm.dbDesc, {{"DProdId", QStringLiteral("BRK-100%1").arg(n)},
                        {"DDesc", n ? "STEEL BRACKETS, BOXED"
                                    : "STEEL BRACKETS, GALVANIZED, BOXED IN CARTONS OF 24 ON SKIDS, STRAPPED"},
                        {"DUM", "CTN"},
                        {"DHM", "X"},
                        {"DClass", "92.5"},
                        {"Dweight", 1250.5},
                        {"DCode", "116030"},
                        {"DSub", "02"}});
        add(dm.dbdelto1, {{"mconsignedto", QStringLiteral("BETA STORES WAREHOUSE %1").arg(n)},
                          {"mdelname", "BETA STORES DOCK 7"},
                          {"mdeladd1", "210 MAIN STREET"},
                          {"mdeladd2", "DAYTON OH 45402"},
                          {"mdeladd3", "GATE B"}});
    }
    using ladex::reports::Listing;
    int checked = 0;
    // Carriers, consignees by name, deliver-to and descriptions by description, each written to
    // its own numbered PDF.
    for (Listing l : {Listing::Carriers, Listing::ConsigneesByName, Listing::DeliverTo, Listing::DescriptionsByDesc}) {
        const QString pdf = dir.filePath(QStringLiteral("listing%1.pdf").arg(++checked));
        // The listing runs without preview and with no parent, and the output writes the PDF
        // instead of printing.
        ladex::reports::runListing(l, false, dm, nullptr, [&pdf](report::Report& r, bool) { r.toPdf(pdf); });
        SCOPED_TRACE(pdf.toStdString());
        QString error;
        const QVector<testsupport::PdfPage> pages = testsupport::pdfWords(pdf, &error);
        ASSERT_FALSE(pages.isEmpty()) << error.toStdString();
        EXPECT_GT(pages[0].words.size(), 30) << "the records printed";
        // describeOverlaps gives an empty text for a page where no two words overlap.
        for (const testsupport::PdfPage& page : pages) EXPECT_EQ(testsupport::describeOverlaps(page), QString());
    }
}

TEST_F(ReportCommands, CustomReportsCreatesTheTablesPassesTheShipperAndEnds) {
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString record = dir.filePath("started.txt");
    {
        // A shell script named Quillset.exe in bin writes its arguments into started.txt; the
        // executable bit lets the command start it.
        QFile stand(QDir(bin).filePath("Quillset.exe"));
        ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
        stand.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(record).toUtf8());
        stand.close();
        stand.setPermissions(stand.permissions() | QFileDevice::ExeOwner);
    }
    // Removing rbTable's file means the command must create it.
    QFile::remove(dm.AdsConnection1.tableFile("rbTable"));
    ASSERT_FALSE(dm.AdsConnection1.tableExists("rbTable"));
    ladex::Tfmmain& w = open();
    EXPECT_TRUE(w.customReportsShown()) << "the program lies beside ladex";
    ASSERT_TRUE(w.menuItem("mnuCustomReports")->isVisible());
    w.menuItem("mnuCustomReports")->trigger();
    // The command created rbTable and RPTS before starting the program.
    EXPECT_TRUE(dm.AdsConnection1.tableExists("rbTable"));
    EXPECT_TRUE(dm.AdsConnection1.tableExists("RPTS"));
    EXPECT_FALSE(w.isVisible()) << "the program ends";
    // The script may still be running, so the test polls for its record for up to 100 × 50 ms = 5
    // s.
    for (int i = 0; i < 100 && !QFile::exists(record); ++i) QThread::msleep(50);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The one argument it got is the shipper number, 1.
    EXPECT_EQ(f.readAll().trimmed(), "1");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ReportCommands, CustomReportsSaysWhenItsProgramCannotStart) {
    ladex::Tfmmain& w = open();
    // Without the program in bin the menu entry is not offered, yet calling customReports directly
    // still tries and shows one message naming the program.
    EXPECT_FALSE(w.customReportsShown());
    w.reportCommands().customReports();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains("Quillset.exe")) << messages.texts().first().toStdString();
    EXPECT_TRUE(w.isVisible()) << "the tables were there: the program goes on";
}

}  // namespace
