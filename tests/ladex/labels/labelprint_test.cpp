// Labels as they print: the print-time rules on the page list, the bar codes a scanner reads from
// the rendered PDF, and a run of jobs through one print dialog.
#include "ladex/labels/labelrun.h"
#include "ladex/labels/labelsheet.h"
#include "platform/report/pdfoutput.h"
#include "platform/system/settings.h"
#include "tests/support/pdfwords.h"
#include "tests/support/qtprinters.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ladex::labels;

namespace {

// Unlike the plan test's bill, all four To lines are filled, and no own-order number or caption is
// set.
LabelInputs labelBill(const QString& stock, int n) {
    LabelInputs in;
    in.stock = stock;
    in.count = n;
    in.showPieces = true;
    in.showCarrier = true;
    in.from = {"ACME SHIPPING", "1 DOCK ROAD", "SPRINGFIELD IL 62701", "USA"};
    in.to = {"BETA STORES", "200 MAIN ST", "DAYTON OH 45402", "ATTN RECEIVING"};
    in.custOrderNo = "CUST-77";
    in.proNo = "PRO123456";
    in.carrierName = "FAST FREIGHT";
    in.bolNo = "1001";
    in.custOrderCaption = "CUST. ORDER#:";
    return in;
}

// A bill with every field the labels print filled in, at lengths a clerk keys in.
LabelInputs fullBill(const QString& stock) {
    // Starts from a two-label run and replaces every printed field with a longer value, and adds
    // carton and skid counts, so the overlap test sees text at realistic widths.
    LabelInputs in = labelBill(stock, 2);
    in.from = {"ACME SHIPPING & SUPPLY", "1200 INDUSTRIAL PKWY STE 4", "SPRINGFIELD IL 62701", "217-555-0100"};
    in.to = {"BETA STORES WAREHOUSE 12", "200 MAIN STREET BLDG C", "DAYTON OH 45402-0001", "ATTN RECEIVING DOCK 7"};
    in.custOrderNo = "PO-2026-118834";
    in.ourOrderNo = "SO-55120";
    in.proNo = "PRO1234567";
    in.carrierName = "FAST FREIGHT LINES INC";
    in.bolNo = "100245";
    in.ourOrderCaption = "OUR ORDER#:";
    in.cartons = 12;
    in.skidA = 2;
    in.skidB = 5;
    return in;
}

// The page lists of a run, job by job, as the sheet lays them out.
QVector<report::PageList> pagesOf(const LabelInputs& in) {
    // Follows the print path: one sheet is reused for every job, filled and laid out in turn; the
    // from-address switch is applied to the sheet here, not by the plan. The stock must have a
    // layout, since the pointer is dereferenced.
    const LabelLayout& layout = *layoutForStock(in.stock);
    LabelSheet sheet(layout);
    sheet.setFromAddresses(in.fromAddresses);
    QVector<report::PageList> out;
    for (const LabelJob& job : planLabels(in)) {
        sheet.fill(job);
        out << sheet.layoutPage();
    }
    return out;
}

bool have(const char* tool) {
    // True when the tool can be found on the executable search path.
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds, then returns whatever reached standard output; standard error is
    // dropped, and a program that fails to start yields an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& file) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {file}));
    // Returns -1 when pdfinfo's output has no "Pages:" line, for example when the file is missing.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class LabelPrinting : public ::testing::Test {
protected:
    // Each test gets settings in a fresh temporary folder, and TearDown resets the folder with an
    // empty string, so no stored setting carries between tests.
    void SetUp() override { sys::Settings::useFolder(settings.path()); }
    void TearDown() override { sys::Settings::useFolder(QString()); }
    QTemporaryDir settings;
    // Holds the PDF and image files a test writes.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(LabelPrinting, WithoutTheFromSwitchNoSlotOfAnyLayoutShowsTheFromBlock) {
    for (const LabelLayout& layout : labelLayouts()) {
        SCOPED_TRACE(layout.report.toStdString());
        for (bool shown : {true, false}) {
            // Asking for as many labels as the layout has slots fills every slot of the first
            // sheet.
            LabelInputs in = labelBill(layout.stock, layout.slotCount());
            in.fromAddresses = shown;
            const report::PageList page = pagesOf(in).front();
            int fromItems = 0;
            for (const report::PageItem& it : page.items()) {
                // Any line item counts as part of the From block, so the separators must vanish
                // along with the heading and address lines when the switch is off.
                const bool fromElement =
                    it.text == QLatin1String("From:") || in.from.contains(it.text) || it.kind == report::ItemKind::Line;
                if (fromElement) ++fromItems;
            }
            // Four lines, a heading and (but for the 4x6 and 4x3) a line per slot.
            const int perSlot = layout.has(Role::Separator) ? 6 : 5;
            EXPECT_EQ(fromItems, shown ? perSlot * layout.slotCount() : 0);
            // The other elements keep their places.
            const report::PageItem* to = page.first(layout.slotTable[0].names[*layout.indexOf(Role::To1)]);
            ASSERT_NE(to, nullptr);
            EXPECT_EQ(to->text, "BETA STORES");
        }
    }
}

// On "B", one To line longer than 30 characters drops all four To fonts from 16 to 14; exactly 30
// keeps 16, and the long line is tried in each of the four positions.
TEST_F(LabelPrinting, TheFourBySixToLinesShrinkWhenALineExceedsThirtyCharacters) {
    struct Case {
        QString longest;
        double size;
    } cases[] = {{QString(30, QLatin1Char('A')), 16}, {QString(31, QLatin1Char('A')), 14}, {"SHORT", 16}};
    for (const Case& c : cases)
        for (int line = 0; line < 4; ++line) {
            SCOPED_TRACE(c.longest.size() * 10 + line);
            LabelInputs in = labelBill("B", 1);
            in.to[line] = c.longest;
            const report::PageList page = pagesOf(in).front();
            for (const char* name : {"ppBTo01", "ppBTo02", "ppBTo03", "ppBTo04"}) {
                const report::PageItem* it = page.first(QString::fromLatin1(name));
                ASSERT_NE(it, nullptr);
                EXPECT_EQ(it->font.size, c.size);
            }
        }
    // A long line on another layout leaves its fonts alone.
    LabelInputs in = labelBill("4", 1);
    in.to[0] = QString(40, QLatin1Char('A'));
    // On "4" even a 40-character line keeps the To font at 12.
    EXPECT_EQ(pagesOf(in).front().first(QStringLiteral("pp4x3to1"))->font.size, 12);
}

// Every label as printed, read back with pdftotext: no two words of a page overlap, whichever
// switches choose what prints (carrier, PRO number as text or bar code, skid counts).
TEST_F(LabelPrinting, NoPrintedWordsOverlapOnAnyLabel) {
    // The word positions come from pdftotext, so the test is skipped without it.
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    enum class Pro { Off, Text, BarCode };
    int checked = 0;
    for (const LabelLayout& layout : labelLayouts())
        for (bool carrier : {true, false})
            for (Pro pro : {Pro::Off, Pro::Text, Pro::BarCode})
                for (bool skids : {false, true}) {
                    // Skid counts only change what stock "1" prints, so other stocks skip those
                    // runs.
                    if (skids && layout.stock != QLatin1String("1")) continue;
                    LabelInputs in = fullBill(layout.stock);
                    in.showCarrier = carrier;
                    in.pro = pro != Pro::Off;
                    in.proBarCode = pro == Pro::BarCode;
                    in.skidCounts = skids;
                    const QString run = QStringLiteral("%1 carrier %2 pro %3 skids %4")
                                            .arg(layout.report)
                                            .arg(carrier)
                                            .arg(int(pro))
                                            .arg(skids);
                    SCOPED_TRACE(run.toStdString());
                    int job = 0;
                    for (const report::PageList& page : pagesOf(in)) {
                        ++job;
                        // The counter gives each PDF its own name and also counts the pages
                        // checked.
                        const QString pdf = dir.filePath(QStringLiteral("words%1.pdf").arg(++checked));
                        report::PdfOutput::write(page, pdf);
                        QString error;
                        const QVector<testsupport::PdfPage> pages = testsupport::pdfWords(pdf, &error);
                        ASSERT_EQ(pages.size(), 1) << error.toStdString();
                        // Requiring more than ten words keeps an empty or failed page from passing
                        // the overlap check trivially.
                        EXPECT_GT(pages[0].words.size(), 10) << "job " << job;
                        EXPECT_EQ(testsupport::describeOverlaps(pages[0]), QString()) << "job " << job;
                    }
                }
    // A lower bound on pages checked, so a shrunken layout list or plan fails here instead of
    // passing with few checks.
    EXPECT_GE(checked, 9 * 6);

    // The check sees words that run into each other: the 4x3 order number one row lower, on the
    // carrier's row, overlaps it.
    LabelInputs in = fullBill("4");
    LabelJob job = planLabels(in).front();
    // Forcing the order value to 2.0 in puts it on the carrier's row, a known overlap that shows
    // the checker really reports one.
    job.fills[0].tops[Role::OrderValue] = 2.0 * 25.4;
    LabelSheet sheet(*layoutForStock("4"));
    sheet.fill(job);
    const QString pdf = dir.filePath(QStringLiteral("overlapping.pdf"));
    report::PdfOutput::write(sheet.layoutPage(), pdf);
    const QVector<testsupport::PdfPage> pages = testsupport::pdfWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    const auto pairs = testsupport::overlappingWords(pages[0]);
    ASSERT_FALSE(pairs.isEmpty());
    QStringList words;
    for (const auto& [a, b] : pairs) words << a.text << b.text;
    // The reported pairs must include both the order number and the carrier heading it was moved
    // onto.
    EXPECT_TRUE(words.contains("PO-2026-118834") && words.contains("Carrier:")) << words.join(' ').toStdString();
}

TEST_F(LabelPrinting, SlotsWithoutALabelCarryNoItems) {
    struct Case {
        const char* stock;
        int n;
        int job;
        int slotsWithItems;
    } cases[] = {{"L", 5, 1, 1}, {"2", 3, 1, 1}, {"6", 14, 1, 2}, {"0", 3, 0, 3}, {"C", 12, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        const LabelLayout& layout = *layoutForStock(QString::fromLatin1(c.stock));
        const report::PageList page = pagesOf(labelBill(c.stock, c.n))[c.job];
        int slotsWithItems = 0;
        for (const LabelSlot& slot : layout.slotTable) {
            int items = 0;
            // A slot counts as used if any of its item names appear on the page, so blank slots
            // must emit no items at all rather than empty text.
            for (const QString& name : slot.names) items += int(page.find(name).size());
            if (items) ++slotsWithItems;
        }
        EXPECT_EQ(slotsWithItems, c.slotsWithItems);
    }
    // The "L" run of five: the second sheet holds piece 5 in the lower left only.
    const QVector<report::PageList> sheets = pagesOf(labelBill("L", 5));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].first(QStringLiteral("pplabelnos1"))->text, "Piece 5 of 5");
    EXPECT_EQ(sheets[1].find(QStringLiteral("ppFrom01")).size(), 0);
    EXPECT_EQ(sheets[1].find(QStringLiteral("ppLine2")).size(), 0);
    EXPECT_EQ(sheets[1].find(QStringLiteral("ppOrderLabel4")).size(), 0);
}

TEST_F(LabelPrinting, TheFourByThreeOrderRowsMoveIntoTheCarrierRow) {
    // With the carrier the order label and number sit at 45.2 and 48.7 mm; without it they move to
    // 50.8 and 54.102 mm, which are the 2.0 in and 2.13 in tops the plan sets.
    for (bool carrier : {true, false}) {
        LabelInputs in = labelBill("4", 1);
        in.showCarrier = carrier;
        const report::PageList page = pagesOf(in).front();
        // Above the carrier's row (52.7 mm) as drawn, or in it when no carrier prints.
        EXPECT_NEAR(page.first(QStringLiteral("pp4x3orderlabel"))->rectIn(report::Unit::Millimetre).top(),
                    carrier ? 45.2 : 50.8, 1e-6);
        EXPECT_NEAR(page.first(QStringLiteral("pp4x3orderno"))->rectIn(report::Unit::Millimetre).top(),
                    carrier ? 48.7 : 54.102, 1e-6);
        EXPECT_EQ(page.first(QStringLiteral("pp4x3orderlabel"))->text, "CUST. ORDER#:");
    }
}

// The PRO bar code as printed: PDF, rendered with pdftoppm, read with zbarimg.
TEST_F(LabelPrinting, AScannerReadsThePROBarCodeFromThePrintedLabels) {
    if (!have("pdftoppm") || !have("zbarimg")) GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    for (const char* stock : {"B", "C", "L", "4"}) {
        SCOPED_TRACE(stock);
        LabelInputs in = labelBill(QString::fromLatin1(stock), 1);
        in.pro = true;
        in.proBarCode = true;
        const QString pdf = dir.filePath(QStringLiteral("label%1.pdf").arg(stock));
        report::PdfOutput::write(pagesOf(in).front(), pdf);
        const QString png = dir.filePath(QStringLiteral("label%1").arg(stock));
        // Renders the page at 300 dpi into a single image; pdftoppm appends ".png" to the name
        // given.
        run(QStringLiteral("pdftoppm"), {"-r", "300", "-png", "-singlefile", pdf, png});
        ASSERT_TRUE(QFileInfo::exists(png + ".png"));
        // zbarimg is told to enable Code 39, and the expected output shows the bar code encodes
        // the PRO number as Code 39.
        const QString read = run(QStringLiteral("zbarimg"), {"--quiet", "-Scode39.enable", png + ".png"});
        EXPECT_TRUE(read.contains(QStringLiteral("CODE-39:PRO123456"))) << read.toStdString();
    }
}

TEST_F(LabelPrinting, ARunSendsEveryJobWhereTheFirstDialogSentIt) {
    if (!have("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("labels.pdf"));
    QStringList captions;
    LabelRun labels;
    // The runner stands in for showing the dialog: it records the caption, sends output to a PDF
    // file and returns true to accept.
    labels.setDialogRunner([&](QPrintDialog& dialog) {
        captions << dialog.windowTitle();
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    const LabelRunResult r = labels.print(labelBill("L", 5));
    EXPECT_TRUE(r.knownStock);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.jobs, 2);
    EXPECT_EQ(captions.size(), 1) << "one dialog for the run";
    EXPECT_EQ(pdfPages(file), 2) << "both sheets in the one file";

    // The next run asks again; the 4x3 dialog carries the label printer's caption.
    const QString second = dir.filePath(QStringLiteral("thermal.pdf"));
    // A second run calls the runner again, so each run asks once even though the dialog was
    // accepted before.
    labels.setDialogRunner([&](QPrintDialog& dialog) {
        captions << dialog.windowTitle();
        dialog.printer()->setOutputFileName(second);
        return true;
    });
    EXPECT_EQ(labels.print(labelBill("4", 3)).jobs, 3);
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[1], "Shipping Labels Printer Dialog  - Select Label Printer");
    EXPECT_NE(captions[0], captions[1]) << "the 5168 sheet keeps the dialog's own caption";
    EXPECT_EQ(pdfPages(second), 3);
}

TEST_F(LabelPrinting, CancellingTheFirstDialogPrintsNothing) {
    const QString file = dir.filePath(QStringLiteral("never.pdf"));
    int dialogs = 0;
    LabelRun labels;
    // Returning false declines the dialog, which must end the run before any job prints or the
    // file is created.
    labels.setDialogRunner([&](QPrintDialog& dialog) {
        ++dialogs;
        dialog.printer()->setOutputFileName(file);
        return false;
    });
    const LabelRunResult r = labels.print(labelBill("B", 4));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.jobs, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    // An unknown stock is reported through knownStock.
    EXPECT_FALSE(labels.print(labelBill("Q", 4)).knownStock);
}
