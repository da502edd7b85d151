// The report layouts as laid out over the two-shipper folder (read from the page list, never from
// pixels) and the workbooks read back from their .xlsx files.
#include "ladex/reports/reportlayouts.h"
#include "ladex/reports/reportrun.h"
#include "tests/ladex/reports/reportfixture.h"
#include "platform/report/pdfoutput.h"
#include "platform/tables/query.h"
#include "tests/support/pdfwords.h"
#include "tests/support/qtprinters.h"

#include <QSet>

namespace {

using ladex::reports::Output;
using ladex::reports::ReportRequest;
using reportfixture::Bill;
using reportfixture::bills;
namespace code = ladex::reports::code;

// The four dates the fixture's bills fall on, two on each side of the year end.
const QDate kDec30(2024, 12, 30), kDec31(2024, 12, 31), kJan2(2025, 1, 2), kJan15(2025, 1, 15);

class Layouts : public reportfixture::Folder {
protected:
    // Runs a code to the page list.
    report::PageList pages(const QString& c, QDate from, QDate to, bool box = true,
                           const std::function<void(ReportRequest&)>& more = {}) {
        ladex::reports::ReportRunner runner(dm, state);
        report::PageList out;
        // The laid-out page list of the run lands in out; the Output argument is not used.
        runner.deliver = [&out](report::Report& r, Output) { out = r.layout(); };
        ReportRequest r;
        r.code = c;
        r.from = from;
        r.to = to;
        r.selectedShipperOnly = box;
        // more lets a test set further request fields, such as carrier, lotNo or productIds,
        // before the run.
        if (more) more(r);
        // EXPECT rather than ASSERT, so a failed run still returns whatever out holds, which is
        // empty if deliver never ran.
        EXPECT_TRUE(runner.run(r, Output::Print));
        return out;
    }

    // Runs a code into a workbook and reads its rows back.
    QVector<QStringList> workbook(const QString& c, QDate from, QDate to, bool box = true) {
        ladex::reports::ReportRunner runner(dm, state);
        // exports_ numbers the files, so several workbooks in one test each get their own name.
        const QString file = dir.filePath(QStringLiteral("report%1.xls").arg(++exports_));
        // The save dialog is answered with the prepared name.
        runner.askWorkbookName = [file] { return file; };
        QString chosen;
        runner.workbookChosen = [&chosen](const QString& f) { chosen = f; };
        ReportRequest r;
        r.code = c;
        r.from = from;
        r.to = to;
        r.selectedShipperOnly = box;
        EXPECT_TRUE(runner.run(r, Output::Excel));
        // The runner reports the name it actually wrote, which for report1.xls must be
        // report1.xlsx.
        EXPECT_EQ(chosen, file + "x") << "a typed .xls is written as .xlsx";
        return reportfixture::readRows(chosen);
    }

    // A page of 0 collects the item's texts from every page; any other value collects them from
    // that page only, counting pages from 1.
    static QStringList texts(const report::PageList& p, const QString& name, int page = 0) {
        QStringList out;
        for (const report::PageItem* i : p.find(name))
            if (page == 0 || i->page == page) out << i->text;
        return out;
    }

    int exports_ = 0;
};

TEST_F(Layouts, TheDailyManifestPrintsOneDatePerPageWithPageNOfM) {
    // With the box cleared and the whole span, all six bills fall on four distinct dates, one page
    // each: Dec 30, Dec 31, Jan 2 and Jan 15.
    const report::PageList p = pages(QString(code::kDailyManifest), kDec30, kJan15, false);
    QSet<QDate> dates;
    for (const Bill& b : bills()) dates << b.date;
    ASSERT_EQ(p.pageCount(), dates.size());
    QSet<QString> seen;
    for (int page = 1; page <= p.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const QStringList onPage = texts(p, "rpt1Field2", page);
        ASSERT_FALSE(onPage.isEmpty());
        // Every date field on a page shows the same date, and no date appears on two pages.
        EXPECT_EQ(QSet<QString>(onPage.begin(), onPage.end()).size(), 1) << onPage.join(",").toStdString();
        EXPECT_FALSE(seen.contains(onPage.first()));
        seen << onPage.first();
        EXPECT_EQ(texts(p, "rpt1Page", page),
                  QStringList{QStringLiteral("Page %1 of %2").arg(page).arg(p.pageCount())});
        // The cleared box prints All Shippers instead of a company name.
        EXPECT_EQ(texts(p, "rpt1CoName", page), QStringList{"All Shippers"});
        EXPECT_EQ(texts(p, "rpt1from", page), QStringList{"12/30/2024"});
    }
    // The page footer's totals are the sums of the bills printed so far.
    double pcs = 0;
    // 5+3+7+2+4+1 = 22 pieces, read from the footer of the last page.
    for (const Bill& b : bills()) pcs += b.pcs;
    EXPECT_DOUBLE_EQ(p.first("rpt1SumHTotalPcs", p.pageCount())->value.toDouble(), pcs);
}

TEST_F(Layouts, TheCarrierManifestNumbersItsBillsAcrossDates) {
    // The two carriers get distinct phones so that the header can be checked against the right
    // carrier record.
    for (const auto& [name, phone] : {std::pair{"FAST LINES", "555-0101"}, {"SLOW CO", "555-0202"}}) {
        dm.dbCarrier.append();
        dm.dbCarrier.setValue("ACarrier", name);
        dm.dbCarrier.setValue("APhone", phone);
        dm.dbCarrier.post();
    }
    // With the box ticked and FAST LINES chosen, shipper 1's bills 1001 on Dec 30 and 1003 on Jan
    // 2 qualify, while shipper 2's FAST LINES bill 1003 does not.
    const report::PageList p =
        pages(QString(code::kCarrierDaily), kDec30, kJan15, true, [](ReportRequest& r) { r.carrier = "FAST LINES"; });
    EXPECT_EQ(p.pageCount(), 2) << "two dates";
    // The running numbers continue across the date break and do not restart at 1 on page 2.
    EXPECT_EQ(texts(p, "pp5BillNo"), (QStringList{"1", "2"}));
    EXPECT_EQ(texts(p, "pp5for", 1), QStringList{"For FAST LINES"});
    EXPECT_EQ(texts(p, "pp5shipname", 1), QStringList{"FIRST SHIPPER"});
    EXPECT_EQ(texts(p, "pp5carrname", 2), QStringList{"FAST LINES"});
    EXPECT_EQ(texts(p, "pp5carrphone", 2), QStringList{"555-0101"}) << "the carrier's own phone";
}

TEST_F(Layouts, TheDailyLogPrintsCaptionsOnceAndTotalsEachBillOnce) {
    // Enough bills of several lines to fill more than one page.
    tables::Dataset h(dm.AdsConnection1, "BOLH"), d(dm.AdsConnection1, "BOLD");
    h.open();
    d.open();
    // Twelve bills numbered 2000 to 2011 on Jan 15 with four lines each. Together with fixture
    // bill 1004 on the same day, that makes 13 bills.
    for (int n = 0; n < 12; ++n) {
        h.append();
        h.setValue("HShipperNo", "1");
        h.setValue("HBOLNO", 2000 + n);
        h.setValue("HDate", kJan15);
        h.setValue("HTotalPcs", 10);
        h.setValue("HTotalWeight", 5);
        h.post();
        for (int l = 0; l < 4; ++l) {
            d.append();
            d.setValue("DShipperNo", "1");
            d.setValue("DBolNo", 2000 + n);
            d.setValue("DQty", 1);
            d.setValue("DDesc", QStringLiteral("PART %1").arg(l));
            d.post();
        }
    }
    h.close();
    d.close();
    // The control dataset still stands on shipper 1 from SetUp, so this flag applies to the
    // shipper being reported.
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowTrailer", "N");
    dm.dbctrl.post();
    const report::PageList p = pages(QString(code::kDailyLog), kJan15, kJan15, true);
    ASSERT_GT(p.pageCount(), 1);
    // Each caption appears exactly once, on page 1, and never again on later pages.
    for (const char* caption : {"ppProHeading", "ppDailyShipperName", "ppDailyCaption1"}) {
        SCOPED_TRACE(caption);
        ASSERT_EQ(p.find(caption).size(), 1);
        EXPECT_EQ(p.find(caption).first()->page, 1);
    }
    EXPECT_TRUE(p.find("ppDBTrailerHeading").isEmpty()) << "the PRO column shows when the shipper hides trailers";
    EXPECT_EQ(texts(p, "ppDailyDate"), QStringList{"01/15/2025"}) << "the date of the first bill";
    // Each bill's lines stand on one page.
    QHash<QString, QSet<int>> pagesOfBill;
    for (const report::PageItem* i : p.find("ppDailyField11")) pagesOfBill[i->text] << i->page;
    // The twelve new bills plus 1004.
    EXPECT_EQ(pagesOfBill.size(), 13);
    for (auto it = pagesOfBill.cbegin(); it != pagesOfBill.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();
    // The totals count each bill once, however many lines it has.
    const double pcs = 12 * 10 + reportfixture::billOf("1", 1004)->pcs;
    EXPECT_DOUBLE_EQ(p.first("ppDailySumPcs", p.pageCount())->value.toDouble(), pcs);
}

// Bills without lines print and count like every other bill: the totals are the sums over the
// period's bills as the bill table holds them, and every bill number stands on the log.
TEST_F(Layouts, TheDailyLogPrintsAndTotalsEveryBillWithOrWithoutLines) {
    // Three bills with no lines: two for shipper 1 on Jan 2 and Jan 15, and one for shipper 2 on
    // Dec 31.
    const struct {
        const char* shipper;
        int no;
        QDate date;
        double pcs, weight;
    } withoutLines[] = {{"1", 1006, kJan2, 9, 311}, {"1", 1007, kJan15, 1, 0}, {"2", 2001, kDec31, 4, 250}};
    tables::Dataset h(dm.AdsConnection1, "BOLH");
    h.open();
    for (const auto& b : withoutLines) {
        h.append();
        h.setValue("HShipperNo", b.shipper);
        h.setValue("HBOLNO", b.no);
        h.setValue("HDate", b.date);
        h.setValue("HConsignedto", "NO LINES CO");
        h.setValue("HTotalPcs", b.pcs);
        h.setValue("HTotalWeight", b.weight);
        h.post();
    }
    h.close();
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "the shipper's bills" : "every shipper's bills");
        // The expected sums come from the bill table itself. With the box ticked they are
        // 5+3+7+2+9+1 = 27 pieces and 100+60+140+20+311+0 = 631 weight. Clearing the box adds
        // 4+1+4 and 80+10+250, giving 36 and 971.
        tables::Query sums(dm.AdsConnection1,
                           box ? "SELECT SUM(HTotalPcs) AS pcs, SUM(HTotalWeight) AS weight FROM bolh "
                                 "WHERE HDate >= :f AND HDate <= :t AND HShipperNo = :s"
                               : "SELECT SUM(HTotalPcs) AS pcs, SUM(HTotalWeight) AS weight FROM bolh "
                                 "WHERE HDate >= :f AND HDate <= :t");
        sums.setParam("f", kDec30);
        sums.setParam("t", kJan15);
        if (box) sums.setParam("s", "1");
        sums.open();
        ASSERT_TRUE(sums.first());
        tables::Query numbers(dm.AdsConnection1,
                              box ? "SELECT HBOLNO FROM bolh WHERE HDate >= :f AND HDate <= :t AND HShipperNo = :s"
                                  : "SELECT HBOLNO FROM bolh WHERE HDate >= :f AND HDate <= :t");
        numbers.setParam("f", kDec30);
        numbers.setParam("t", kJan15);
        if (box) numbers.setParam("s", "1");
        numbers.open();
        QStringList expected;
        for (bool more = numbers.first(); more; more = numbers.next()) expected << numbers.asString("HBOLNO");
        // With the box ticked: shipper 1's four fixture bills plus 1006 and 1007. With it cleared:
        // those, plus shipper 2's 1003, 1005 and 2001, so 1003 appears twice in the list.
        ASSERT_EQ(expected.size(), box ? 6 : 9);

        const report::PageList p = pages(QString(code::kDailyLog), kDec30, kJan15, box);
        EXPECT_DOUBLE_EQ(p.first("ppDailySumPcs", p.pageCount())->value.toDouble(), sums.asDouble("pcs"));
        EXPECT_DOUBLE_EQ(p.first("ppDailySumWeight", p.pageCount())->value.toDouble(), sums.asDouble("weight"));
        // Numbers are compared as text, so one printed entry matches a bill with several line rows
        // and also both shippers' 1003.
        QStringList printed = texts(p, "ppDailyField11");
        printed.removeDuplicates();
        QStringList missing;
        for (const QString& no : expected)
            if (!printed.contains(no)) missing << no;
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
        // A bill without lines prints on one row, its line columns empty.
        EXPECT_EQ(texts(p, "ppDailyField11").count("1006"), 1);
    }
}

// The log's pages as printed, read back with pdftotext: no two words overlap.
TEST_F(Layouts, NoWordsOfTheDailyLogOverlap) {
    // Skips unless pdftotext is available to read the words back.
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    tables::Dataset h(dm.AdsConnection1, "BOLH"), d(dm.AdsConnection1, "BOLD");
    h.open();
    d.open();
    // Thirty bills numbered 3000 to 3029 on Jan 15, enough to span several pages.
    for (int n = 0; n < 30; ++n) {
        h.append();
        h.setValue("HShipperNo", "1");
        h.setValue("HBOLNO", 3000 + n);
        h.setValue("HDate", kJan15);
        // Every fourth bill with its fields at their full width.
        h.setValue("HConsignedto", n % 4 ? "BETA STORES WAREHOUSE 12" : "BETA STORES REGIONAL DISTRIBUTION CENTER");
        h.setValue("HCustOrderNo", n % 4 ? "PO-2026-118834" : "PO-2026-118834-0001-AB-77-X");
        h.setValue("HOurOrderNo", n % 4 ? "SO-55120" : "SO-55120-0001-0002-0003-AB");
        h.setValue("HCarrierName", n % 4 ? "FAST FREIGHT LINES" : "FAST FREIGHT LINES INCORPORATED OF OHIO");
        h.setValue("HPRO", QStringLiteral("PRO%1").arg(1234567 + n));
        h.setValue("HTotalPcs", 12);
        h.setValue("HTotalWeight", 1250.5);
        h.post();
        // Each bill gets n % 3 lines: 3000 has none, 3001 one, 3002 two, and so on, so rows with
        // and without lines alternate.
        for (int l = 0; l < n % 3; ++l) {
            d.append();
            d.setValue("DShipperNo", "1");
            d.setValue("DBolNo", 3000 + n);
            d.setValue("DQty", 120);
            d.setValue("DWeight", 400.0 / 3);  // a weight shared out over three lines
            d.setValue("DDesc",
                       n % 4 ? "STEEL BRACKETS BOXED" : "STEEL BRACKETS, GALVANIZED, BOXED IN CARTONS OF 24 ON SKIDS");
            d.post();
        }
    }
    h.close();
    d.close();
    const report::PageList p = pages(QString(code::kDailyLog), kDec30, kJan15, true);
    ASSERT_GT(p.pageCount(), 1);
    const QString pdf = dir.filePath("dailylog.pdf");
    // The page list is written out as a PDF, and its words are read back with their positions, one
    // entry per page.
    report::PdfOutput::write(p, pdf);
    QString error;
    const QVector<testsupport::PdfPage> printed = testsupport::pdfWords(pdf, &error);
    ASSERT_EQ(printed.size(), p.pageCount()) << error.toStdString();
    // describeOverlaps returns an empty string when no two words on the page overlap.
    for (const testsupport::PdfPage& page : printed) EXPECT_EQ(testsupport::describeOverlaps(page), QString());
}

// Every date-range layout as printed, with a bill whose fields are filled to their width: a long
// value prints smaller and is cut at its column, never over the next one.
TEST_F(Layouts, NoWordsOfAnyReportOverlap) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    tables::Dataset h(dm.AdsConnection1, "BOLH");
    h.open();
    h.append();
    // Bill 4000 on Jan 2, with long texts and large numbers.
    const std::pair<const char*, QVariant> values[] = {{"HShipperNo", "1"},
                                                       {"HBOLNO", 4000},
                                                       {"HDate", kJan2},
                                                       {"HConsignedto", "BETA STORES REGIONAL DISTRIBUTION CENTER"},
                                                       {"HConsAddress1", "200 MAIN STREET BUILDING C SUITE 1200 REAR"},
                                                       {"HConsAddress2", "DAYTON OH 45402-0001"},
                                                       {"HCarrierName", "FAST FREIGHT LINES INCORPORATED OF OHIO"},
                                                       {"HCustOrderNo", "PO-2026-118834-0001-AB-77-X"},
                                                       {"HOurOrderNo", "SO-55120-0001-0002-0003-AB"},
                                                       {"HPRO", "PRO1234567890123"},
                                                       {"HSCAC", "FFLX"},
                                                       {"HConsPhone", "(937) 555-0100"},
                                                       {"HDept", "SHIPPING DEPT"},
                                                       {"Hprepaid", "PREPAID"},
                                                       {"HChargesAdv", 1234.56},
                                                       {"HTotalPcs", 1200},
                                                       {"HTotalWeight", 123456.75},
                                                       {"HShipperPer", "ALEXANDRA M."},
                                                       {"HCODAmt", 1250.5},
                                                       {"HCODName", "COLLECT ON DELIVERY FROM CONSIGNEE"},
                                                       {"HSpecIns", "CALL BEFORE DELIVERY"}};
    for (const auto& [field, value] : values) h.setValue(field, value);
    h.post();
    h.close();
    // Every report code is printed over the whole span with the box cleared. The long carrier name
    // and lot L100 give the carrier and lot reports rows to lay out.
    for (const QString& c : ladex::reports::allCodes()) {
        if (c == code::kBillExport) continue;  // a workbook, never printed
        SCOPED_TRACE(c.toStdString());
        const report::PageList p = pages(c, kDec30, kJan15, false, [](ReportRequest& r) {
            r.carrier = "FAST FREIGHT LINES INCORPORATED OF OHIO";
            r.lotNo = "L100";
        });
        // Each code writes its own PDF file.
        const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(c));
        report::PdfOutput::write(p, pdf);
        QString error;
        const QVector<testsupport::PdfPage> printed = testsupport::pdfWords(pdf, &error);
        ASSERT_EQ(printed.size(), p.pageCount()) << error.toStdString();
        for (const testsupport::PdfPage& page : printed) EXPECT_EQ(testsupport::describeOverlaps(page), QString());
    }
}

TEST_F(Layouts, TheDailyLogShowsTheTrailerColumnWhenTheShipperAsks) {
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowTrailer", "Y");
    dm.dbctrl.post();
    // Jan 2 with the box ticked leaves only shipper 1's bill 1003, whose trailer SetUp stored as
    // TR1003.
    const report::PageList p = pages(QString(code::kDailyLog), kJan2, kJan2, true);
    // With trailers shown, neither the PRO heading nor the PRO field prints.
    EXPECT_TRUE(p.find("ppProHeading").isEmpty());
    EXPECT_TRUE(p.find("ppDBProno").isEmpty());
    EXPECT_EQ(texts(p, "ppdbtrailerno"), QStringList{"TR1003"});
}

TEST_F(Layouts, TheShippingReportsPrintTheCurrentShipperOnEveryRow) {
    // Both shipping layouts are run, each with the box ticked (shipper 1's four bills) and cleared
    // (all six bills).
    for (const auto& [c, field] :
         {std::pair{code::kShipping, "rpt4ShipperName"}, {code::kShipping2, "rpt4aShipperName"}})
        for (bool box : {true, false}) {
            SCOPED_TRACE(QString(c).toStdString());
            const report::PageList p = pages(QString(c), kDec30, kJan15, box);
            const QStringList names = texts(p, field);
            EXPECT_EQ(names.size(), box ? 4 : 6);
            // The name is the current shipper's on every row, including rows of shipper 2's bills.
            for (const QString& n : names) EXPECT_EQ(n, "FIRST SHIPPER");
        }
}

TEST_F(Layouts, TheProductReportTotalsEachGroup) {
    // Grouped by product ID over all shippers and the whole span.
    const report::PageList p =
        pages(QString(code::kProducts), kDec30, kJan15, false, [](ReportRequest& r) { r.productIds = true; });
    QStringList totals;
    for (const report::PageItem* i : p.find("pp11GroupSumQty")) totals << i->text;
    double widgets = 0, gadgets = 0;
    for (const auto& l : reportfixture::lines())
        (QLatin1String(l.prodId) == QLatin1String("W1") ? widgets : gadgets) += l.qty;
    // G1's group prints before W1's: 7, then 15.
    EXPECT_EQ(totals, (QStringList{QString::number(gadgets), QString::number(widgets)}));
}

TEST_F(Layouts, AnEmptyPeriodPrintsItsHeadingsOnly) {
    // A from date after the to date makes the period empty.
    const report::PageList p = pages(QString(code::kConsigneeManifest), kJan15, kDec30, true);
    EXPECT_EQ(p.pageCount(), 1);
    EXPECT_EQ(texts(p, "rpt2CoName"), QStringList{"FIRST SHIPPER"});
    // No detail row prints.
    EXPECT_TRUE(p.find("rpt2Field1").isEmpty());
}

// ---- workbooks ----

TEST_F(Layouts, TheConsigneeManifestWorkbookHoldsOnlyTheShippersBillsOfThePeriod) {
    if (!reportfixture::haveUnzip()) GTEST_SKIP() << "unzip missing";
    // Box ticked, Dec 31 to Jan 2: shipper 1's bills 1002 and 1003.
    const QVector<QStringList> rows = workbook(QString(code::kConsigneeManifest), kDec31, kJan2, true);
    // The rows after the captions up to the totals are the bills.
    QStringList bolNos;
    // Stays -1 until the caption row is found, so rows above it, such as headings, are not
    // collected.
    int captions = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].value(0) == "BOL#") captions = i;
        if (captions >= 0 && i > captions && rows[i].value(0) != "Totals:") bolNos << rows[i].value(0);
    }
    ASSERT_GE(captions, 0);
    EXPECT_EQ(rows[captions].value(2), "Consignee");
    // The caption takes its text from the label table rather than from a fixed word.
    EXPECT_EQ(rows[captions].value(5), dm.dblbls.asString("ypCustOrderLabel")) << "the renamed caption";
    // Sorted because the manifest's own row order need not match.
    bolNos.sort();
    EXPECT_EQ(bolNos, (QStringList{"1002", "1003"}));
}

TEST_F(Layouts, TheShippingReport2WorkbookHoldsNoPageHeaderItems) {
    if (!reportfixture::haveUnzip()) GTEST_SKIP() << "unzip missing";
    // Box ticked: a caption row, starting on the first row, followed by shipper 1's four bills.
    const QVector<QStringList> rows = workbook(QString(code::kShipping2), kDec30, kJan15, true);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().value(0), "Report Date");
    EXPECT_EQ(rows.first().value(1), "Carrier");
    EXPECT_EQ(rows.size(), 1 + 4);
    for (const QStringList& row : rows) {
        // Neither the report title nor the page numbering lands in any cell.
        EXPECT_FALSE(row.join("|").contains("Shipping report")) << row.join("|").toStdString();
        EXPECT_FALSE(row.join("|").contains("Page ")) << row.join("|").toStdString();
    }
}

TEST_F(Layouts, TheBillExportHasOneRowPerLineWithTheHeaderRepeated) {
    if (!reportfixture::haveUnzip()) GTEST_SKIP() << "unzip missing";
    // Box cleared, so each of the seven fixture lines gives a row.
    const QVector<QStringList> rows = workbook(QString(code::kBillExport), kDec30, kJan15, false);
    ASSERT_FALSE(rows.isEmpty());
    const QStringList captions = rows.first();
    EXPECT_EQ(captions.value(0), "Date");
    EXPECT_EQ(captions.value(1), "BOL#");
    EXPECT_EQ(captions.value(12), "Pkg Desc");
    EXPECT_EQ(rows.size(), 1 + reportfixture::lines().size());
    for (int i = 1; i < rows.size(); ++i) {
        // The header fields stand on every line's row: the bill number and the consignee.
        const Bill* b = nullptr;
        for (const Bill& x : bills())
            if (QString::number(x.no) == rows[i].value(1) && QLatin1String(x.consignee) == rows[i].value(3)) b = &x;
        EXPECT_NE(b, nullptr) << rows[i].join("|").toStdString();
        // Column 12, the package description, is filled from the line.
        EXPECT_FALSE(rows[i].value(12).isEmpty());
    }
}

TEST_F(Layouts, AnEmptyPeriodWorkbookHoldsTheCaptionsOnly) {
    if (!reportfixture::haveUnzip()) GTEST_SKIP() << "unzip missing";
    // Both codes are run with the from date after the to date.
    for (QLatin1StringView c : {code::kBillExport, code::kShipping2}) {
        SCOPED_TRACE(QString(c).toStdString());
        const QVector<QStringList> rows = workbook(QString(c), kJan15, kDec30, true);
        ASSERT_EQ(rows.size(), 1);
        // The caption row spans more than ten columns.
        EXPECT_GT(rows.first().size(), 10) << "each caption in its own column";
        EXPECT_FALSE(rows.first().value(1).isEmpty());
    }
}

TEST_F(Layouts, ACancelledSaveDialogWritesNothingAndPutsTheBillsBack) {
    ladex::reports::ReportRunner runner(dm, state);
    // The dialog answers with an empty name, as it does when it is cancelled.
    runner.askWorkbookName = [] { return QString(); };
    ReportRequest r;
    r.code = code::kShipping2;
    r.from = kDec30;
    r.to = kJan15;
    r.selectedShipperOnly = false;
    EXPECT_FALSE(runner.run(r, Output::Excel));
    // The main bills are back as SetUp left them: filtered to shipper 1 and on bill 1004.
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1004);
    int count = 0;
    // The loop also stops on eof, and it counts shipper 1's four bills only.
    for (bool more = dm.dbbolh.first(); more && !dm.dbbolh.eof(); more = dm.dbbolh.next()) {
        EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "1");
        ++count;
    }
    EXPECT_EQ(count, 4);
}

}  // namespace
