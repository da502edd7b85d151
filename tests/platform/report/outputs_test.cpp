// The outputs of a page list: PDF files read back with poppler-utils, workbooks read back from
// their XML, the printer path (print to file, cancelled dialog, caption) and the preview window.
#include "reportfixture.h"

#include "platform/report/pdfoutput.h"
#include "platform/report/previewwindow.h"
#include "platform/report/printeroutput.h"
#include "platform/report/reporterror.h"
#include "platform/report/xlsxexport.h"
#include "platform/system/settings.h"
#include "tests/support/pdfwords.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <QXmlStreamReader>
#include <stdexcept>

using namespace report_testing;

namespace {

// findExecutable searches PATH and returns an empty string when the program is absent, so tests
// that need poppler-utils or unzip skip rather than fail on machines without them.
bool haveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// A small bill-like report of `lines` rows on Letter or Legal paper.
std::unique_ptr<Report> billLike(Paper paper, int lines) {
    auto r = listReport(lines, 1.5, 1.0);
    r->pageSetup().setPaper(paper);
    r->pageSetup().documentName = QStringLiteral("BOL Printout");
    // With at most 30 detail rows per page, 31 lines spill onto a second page and 61 onto a third
    // (30 + 30 + 1). The Legal PDF case, the batch file and the preview test count pages on that
    // basis.
    r->band(QStringLiteral("detail")).setMaxRowsPerPage(30);
    r->addElement(text(QStringLiteral("ppLabel1"), QStringLiteral("header"), 0, 0, 2, 0.2,
                       QStringLiteral("STRAIGHT BILL OF LADING")));
    // The PageNofM variable is what makes "Page N of M" appear in the text that pdftotext
    // extracts.
    ElementDef page = variable(QStringLiteral("ppPage"), QStringLiteral("header"), 6, 0, VariableKind::PageNofM);
    r->addElement(page);
    // The grey rectangle carries no text, so it adds nothing to the pdftotext or word checks.
    ElementDef box = text(QStringLiteral("ppShape7"), QStringLiteral("header"), 0, 0.5, 7.9688, 0.1667);
    box.kind = ElementKind::Rectangle;
    box.background = Qt::lightGray;
    r->addElement(box);
    ElementDef code =
        text(QStringLiteral("ppbolbarcode"), QStringLiteral("header"), 4, 0.8, 2, 0.5, QStringLiteral("B1001"));
    // The barcode is set in Courier New, which is why pdffonts is expected to list Liberation Mono
    // alongside Liberation Sans.
    code.kind = ElementKind::Barcode39;
    code.font = Font{QStringLiteral("Courier New"), 8};
    r->addElement(code);
    r->addElement(field(QStringLiteral("ppdesc"), QStringLiteral("detail"), 1, 0, QStringLiteral("rows"),
                        QStringLiteral("Name")));
    r->addElement(text(QStringLiteral("ppLabel40"), QStringLiteral("footer"), 0, 0.5, 3, 0.2,
                       QStringLiteral("Receiving & Carrier Signatures")));
    return r;
}

// Each case pairs a paper and a row count with the page size and page count the PDF must show.
struct PdfCase {
    Paper paper;
    int lines;
    QString pageSize;  // as pdfinfo reports it
    int pages;
};

// googletest calls PrintTo to name a parameter in failure output; without it a PdfCase would print
// as raw bytes.
void PrintTo(const PdfCase& c, std::ostream* os) {
    *os << c.pageSize.toStdString() << ", " << c.lines << " lines";
}

class Pdf : public ::testing::TestWithParam<PdfCase> {};

TEST_P(Pdf, PdftotextFindsTheTextAndPdfinfoThePaper) {
    if (!haveTool("pdfinfo") || !haveTool("pdftotext") || !haveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils missing";
    const PdfCase c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bol1001.pdf"));
    // The report writes straight to the file; every check below reads that file back through the
    // external tools.
    billLike(c.paper, c.lines)->toPdf(file);

    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    // Paper sizes are in points at 72 per inch. Letter (8.5 x 11 in) gives 612 x 792, and Legal
    // (8.5 x 14 in) gives 612 x 1008.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1 pts").arg(c.pageSize))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(c.pages))))
        << info.toStdString();
    // The title comes from the documentName set in billLike.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+BOL Printout")))) << info.toStdString();
    EXPECT_FALSE(info.contains(QRegularExpression(QStringLiteral("Encrypted:\\s+yes"))));

    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("STRAIGHT BILL OF LADING")));
    EXPECT_TRUE(text.contains(QStringLiteral("Receiving & Carrier Signatures")));
    // "LINE n" with n equal to the row count is the last detail row, so its presence shows that no
    // rows were dropped across the page break.
    EXPECT_TRUE(text.contains(QStringLiteral("LINE %1").arg(c.lines)));
    // Both placeholders take the page count, so this matches the last page's footer, for example
    // "Page 2 of 2" for 31 Legal lines.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(c.pages)));

    // Arial prints as Liberation Sans, Courier New as Liberation Mono, both embedded (column "emb").
    const QString fonts = runTool(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono"))) << fonts.toStdString();
    // mid(2) skips the heading row and the dashed rule of pdffonts. Every remaining font row must
    // show Identity-H encoding followed by "yes" in the embedded column.
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\b"))))
                << line.toStdString();
        }
    }
}

// Three lines fit on one Letter page. Thirty-one lines exceed the 30-row cap and take two Legal
// pages. The name generator gives each case a unique alphanumeric test name.
INSTANTIATE_TEST_SUITE_P(LetterAndLegal, Pdf,
                         ::testing::Values(PdfCase{Paper::Letter, 3, QStringLiteral("612 x 792"), 1},
                                           PdfCase{Paper::Legal, 31, QStringLiteral("612 x 1008"), 2}),
                         [](const ::testing::TestParamInfo<PdfCase>& info) {
                             return std::string(info.param.paper == Paper::Letter ? "Letter" : "Legal");
                         });

// The 31-line Letter bill fills two pages and the label fills one, so the shared file must hold 3
// pages, each keeping its own size.
TEST(PdfFiles, ManyReportsIntoOneFileKeepEachPageSize) {
    if (!haveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("batch.pdf"));
    Report label(QStringLiteral("pp4x3"));
    label.pageSetup().unit = Unit::Millimetre;
    // 101.6 x 76.2 mm is 4 x 3 inches, which is 288 x 216 points; page 3 is checked against those
    // figures.
    label.pageSetup().setCustomSize(101.6, 76.2);
    label.pageSetup().setMargins(0, 0, 0, 0);
    // The detail band is as tall as the page, and the margins are zero, so each label row fills
    // one page.
    label.addBand(BandKind::Detail, QStringLiteral("detail"), 76.2);
    label.addElement(
        text(QStringLiteral("pp4x3from"), QStringLiteral("detail"), 2.4, 1.3, 10, 4, QStringLiteral("From:")));
    {
        // The block ends the PdfOutput's lifetime before pdfinfo opens the file.
        PdfOutput out(file);
        out.add(billLike(Paper::Letter, 31)->layout());
        out.add(label.layout());
        out.finish();
        EXPECT_EQ(out.pagesWritten(), 3);
    }
    // With -f and -l, pdfinfo prints a size line for each page in the range, rather than one size
    // for the whole document.
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("3"), file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792 pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+288 x 216 pts"))))
        << info.toStdString();
}

// A text too wide for its box, even at the smallest size, is cut at the box's sides in the file
// too: the PDF holds whole characters inside the box only, left-, right- or centre-aligned.
TEST(PdfFiles, ATextCutAtItsBoxHoldsNoCharactersOutsideIt) {
    if (!testsupport::havePdftotext()) GTEST_SKIP() << "poppler-utils missing";
    // The run of wide capitals cannot fit a 1.83-wide box at any font size.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    for (Align align : {Align::Left, Align::Right, Align::Center}) {
        SCOPED_TRACE(int(align));
        auto r = listReport(0);
        // The box spans 1 to 2.83, and "NEXT" starts at 2.9, so any character drawn past the right
        // edge would run into it.
        ElementDef d = text(QStringLiteral("ppCut"), QStringLiteral("header"), 1, 0, 1.83, 0.2, wide);
        d.font = Font{QStringLiteral("Arial"), 12, true};
        // shrinkToFit is on, but even the smallest size overflows, so cutting is the only way to
        // keep the text inside.
        d.shrinkToFit = true;
        d.align = align;
        r->addElement(d);
        r->addElement(
            text(QStringLiteral("ppBeside"), QStringLiteral("header"), 2.9, 0, 1, 0.2, QStringLiteral("NEXT")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cut.pdf"));
        r->toPdf(file);
        const QVector<testsupport::PdfPage> pages = testsupport::pdfWords(file);
        ASSERT_EQ(pages.size(), 1);
        const QRectF box = r->layout().first(QStringLiteral("ppCut"))->rect;
        // Exactly two words are expected: the cut run and "NEXT". The first one is taken to be the
        // cut text at the left.
        ASSERT_EQ(pages[0].words.size(), 2);
        const testsupport::PdfWord& cut = pages[0].words[0];
        EXPECT_TRUE(cut.text.startsWith(QStringLiteral("WWWWW")) && cut.text.size() < wide.size())
            << cut.text.toStdString();
        // The small tolerance allows for rounding between the laid-out rect and the positions
        // pdftotext reports.
        EXPECT_GE(cut.box.left(), box.left() - 0.1);
        EXPECT_LE(cut.box.right(), box.right() + 0.1);
        // An empty description means no two words on the page overlap, so the cut text stays clear
        // of "NEXT" whatever the alignment.
        EXPECT_EQ(testsupport::describeOverlaps(pages[0]), QString());
    }
}

// The parent folders do not exist, so the file cannot be opened; the failure must surface as a
// ReportError.
TEST(PdfFiles, AFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    EXPECT_THROW(billLike(Paper::Letter, 1)->toPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf"))), ReportError);
}

// A document cut short by an error leaves the file the user chose as it was (or absent), never a
// truncated one, and no temporary file beside it.
TEST(PdfFiles, AWriteCutShortLeavesTheOldFileOrNone) {
    // The same run is made once over an existing file and once with no file at all.
    for (const bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bill.pdf"));
        if (oldFile) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The known bytes make any overwrite or truncation detectable afterwards.
            f.write("%PDF-1.4 the old, complete bill");
        }
        // The exception is thrown after add but before finish, so the PdfOutput is destroyed
        // unfinished while the stack unwinds.
        try {
            PdfOutput out(file);
            out.add(billLike(Paper::Letter, 31)->layout());
            throw std::runtime_error("the printer dialog was cancelled half way");
        } catch (const std::runtime_error&) {}
        QFile f(file);
        if (oldFile) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 the old, complete bill"));
        } else {
            EXPECT_FALSE(f.exists());
        }
        // QDir::Hidden also lists dot-files, so a leftover hidden temporary file would make the
        // listing differ.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  oldFile ? QStringList{QStringLiteral("bill.pdf")} : QStringList{});
    }
    // Finished, the new document takes the old one's place.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bill.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A completed write over an existing file must replace it, leaving only the new PDF and no
    // extra files.
    billLike(Paper::Letter, 1)->toPdf(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bill.pdf")});
}

// A workbook with a cell that cannot be written is not written at all: the old file stays.
TEST(Workbooks, AWorkbookThatFailsHalfWayLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old workbook");
    }
    // Sheets hold at most 32,767 characters in a cell.
    const QVector<QVariantList> rows{{QStringLiteral("ACME"), 2}, {QString(40000, QLatin1Char('x')), 3}};
    EXPECT_THROW(XlsxExport::write(file, {QStringLiteral("Name"), QStringLiteral("Qty")}, rows), ReportError);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the old workbook"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xlsx")});
}

// ---- workbooks ----

// The cells of the first sheet of an .xlsx, by reference ("A1"), shared strings resolved.
QHash<QString, QString> readCells(const QString& file) {
    // unzip -p prints one archive member to stdout. sharedStrings.xml holds the strings that cells
    // refer to by index.
    const QString strings =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    QStringList shared;
    QXmlStreamReader s(strings);
    // Each <t> element is appended in order, so a string's position in the list is its
    // shared-string index.
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    const QString sheet =
        runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    QHash<QString, QString> cells;
    QXmlStreamReader x(sheet);
    // ref and type are remembered from the latest <c> so that the <v> inside it is stored under
    // that reference.
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // t="s" marks the value as an index into the shared strings; any other value is kept
            // as written, for example a number. A cell without <v> never enters the hash.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

TEST(Workbooks, CellsReadBackAsWritten) {
    if (!haveTool("unzip")) GTEST_SKIP() << "unzip missing";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    // The headers are plain string literals that become the first row.
    XlsxExport::write(file, {"BOL#", "Date", "Consignee", "Total Weight"},
                      {{1001, QDate(2024, 1, 2), QStringLiteral("ACME & SONS <EAST>"), 1250.5},
                       {1002, QDate(2024, 1, 3), QStringLiteral("Zoë Ltd"), QVariant()}});
    const QHash<QString, QString> cells = readCells(file);
    EXPECT_EQ(cells.value("A1"), "BOL#");
    EXPECT_EQ(cells.value("D1"), "Total Weight");
    EXPECT_EQ(cells.value("A2"), "1001");
    EXPECT_EQ(cells.value("B2"), "45293") << "a date is a date serial (2024-01-02)";
    // The & and < characters must be escaped in the XML and come back unescaped.
    EXPECT_EQ(cells.value("C2"), "ACME & SONS <EAST>");
    EXPECT_EQ(cells.value("D2"), "1250.5");
    // The non-ASCII ë must round-trip through the workbook intact.
    EXPECT_EQ(cells.value("C3"), "Zoë Ltd");
    EXPECT_FALSE(cells.contains("D3")) << "an empty value writes no cell";
}

TEST(Workbooks, AReportExportsItsCaptionsAndRowsInColumns) {
    if (!haveTool("unzip")) GTEST_SKIP() << "unzip missing";
    // Three detail rows make up rows 2 to 4 under the caption row, and the footer becomes row 5.
    // Qty runs 1, 2, 3, so the sum is 6.
    auto r = listReport(3, 0.5, 0.3);
    r->addElement(text(QStringLiteral("capNo"), QStringLiteral("header"), 0, 0, 1, 0.2, QStringLiteral("BOL#")));
    r->addElement(text(QStringLiteral("capName"), QStringLiteral("header"), 2, 0, 1, 0.2, QStringLiteral("Consignee")));
    r->addElement(text(QStringLiteral("capQty"), QStringLiteral("header"), 4, 0, 1, 0.2, QStringLiteral("Total Pcs")));
    r->addElement(
        field(QStringLiteral("no"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("No")));
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 2, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    r->addElement(
        field(QStringLiteral("qty"), QStringLiteral("detail"), 4, 0, QStringLiteral("rows"), QStringLiteral("Qty")));
    r->addElement(text(QStringLiteral("totals"), QStringLiteral("footer"), 2, 0, 1, 0.2, QStringLiteral("Totals:")));
    r->addElement(variable(QStringLiteral("sum"), QStringLiteral("footer"), 4, 0, VariableKind::Sum,
                           QStringLiteral("rows"), QStringLiteral("Qty")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.xlsx"));
    // With the Excel device, run() writes a workbook to the chosen file name instead of printing.
    r->setDevice(Device::ExcelFile);
    r->setFileName(file);
    r->run();
    const QHash<QString, QString> cells = readCells(file);
    // The elements sit at 0, 2 and 4, yet land in columns A, B and C: columns follow the
    // left-to-right order of the elements, not their positions.
    EXPECT_EQ(cells.value("A1"), "BOL#");
    EXPECT_EQ(cells.value("B1"), "Consignee");
    EXPECT_EQ(cells.value("C1"), "Total Pcs");
    EXPECT_EQ(cells.value("A2"), "1");
    EXPECT_EQ(cells.value("B4"), "LINE 3");
    EXPECT_EQ(cells.value("C4"), "3");
    EXPECT_EQ(cells.value("B5"), "Totals:");
    EXPECT_EQ(cells.value("C5"), "6");

    // Hidden heading items stay out of the workbook.
    for (const char* name : {"capNo", "capName", "capQty"}) r->element(QString::fromLatin1(name)).hide();
    r->run();
    // With the captions hidden, the first detail row moves up to row 1.
    EXPECT_EQ(readCells(file).value("A1"), "1");
}

// ---- printer ----

class Printing : public ::testing::Test {
protected:
    // Settings are pointed at a temporary folder so that remembered printers do not touch real
    // settings. TearDown passes an empty path back.
    void SetUp() override { sys::Settings::useFolder(settingsDir.path()); }
    void TearDown() override { sys::Settings::useFolder(QString()); }
    QTemporaryDir settingsDir;
};

TEST_F(Printing, ACancelledDialogPrintsNothingAndRunsTheCancelEvent) {
    auto r = billLike(Paper::Letter, 3);
    QTemporaryDir dir;
    // The print job goes to this file, so whether anything was printed can be checked on disk.
    r->printOptions().outputFile = dir.filePath(QStringLiteral("printed.pdf"));
    r->printOptions().dialogCaption = QStringLiteral("Shipping Labels Printer Dialog  - Select Label Printer");
    QString caption;
    int cancels = 0;
    r->setOnCancel([&](Report&) { ++cancels; });
    // The runner is called in place of showing the dialog; returning false means the user
    // cancelled.
    r->setPrintDialogRunner([&](QPrintDialog& dialog) {
        caption = dialog.windowTitle();
        return false;
    });
    const PrintResult result = r->print();
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(caption, "Shipping Labels Printer Dialog  - Select Label Printer");
    // A cancelled dialog must leave no output file and must run the cancel handler exactly once.
    EXPECT_FALSE(QFileInfo::exists(r->printOptions().outputFile));
}

TEST_F(Printing, AnAcceptedDialogPrintsEveryPage) {
    if (!haveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    auto r = billLike(Paper::Legal, 31);
    QTemporaryDir dir;
    r->printOptions().outputFile = dir.filePath(QStringLiteral("printed.pdf"));
    int dialogs = 0;
    // The create hook sets the title, and the runner counts only when it sees that title. This
    // shows the hook runs before the dialog is shown.
    r->setOnPrintDialogCreate([&](QPrintDialog& dialog) { dialog.setWindowTitle(QStringLiteral("ppbol")); });
    r->setPrintDialogRunner([&](QPrintDialog& dialog) {
        dialogs += dialog.windowTitle() == QLatin1String("ppbol");
        return true;
    });
    const PrintResult result = r->print();
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(result.pages, 2);
    const QString info = runTool(QStringLiteral("pdfinfo"), {r->printOptions().outputFile});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();

    // Without the dialog the job goes straight out.
    dialogs = 0;
    // With showDialog off, the runner must not be called at all.
    r->printOptions().showDialog = false;
    // The first output is removed, so the file existing afterwards proves the second print wrote
    // it.
    QFile::remove(r->printOptions().outputFile);
    EXPECT_FALSE(r->print().cancelled);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(QFileInfo::exists(r->printOptions().outputFile));
}

TEST_F(Printing, PrinterAndBinAreRememberedPerReport) {
    // Two reports are stored so that the test shows each keeps its own printer and bin.
    PrinterOutput::remember(QStringLiteral("ppbol"), QStringLiteral("Office Laser"), QStringLiteral("Lower"));
    PrinterOutput::remember(QStringLiteral("pp4x3"), QStringLiteral("Zebra"), QStringLiteral("Default"));
    EXPECT_EQ(PrinterOutput::rememberedPrinter(QStringLiteral("ppbol")), "Office Laser");
    EXPECT_EQ(PrinterOutput::rememberedBin(QStringLiteral("ppbol")), "Lower");
    EXPECT_EQ(PrinterOutput::rememberedPrinter(QStringLiteral("pp4x3")), "Zebra");
    // The values land under System/<report>_PrinterSetup.PrinterName and .BinName, with a
    // SavePrinterSetup flag set to true.
    EXPECT_EQ(sys::Settings().string(QStringLiteral("System/ppbol_PrinterSetup.PrinterName")), "Office Laser");
    EXPECT_EQ(sys::Settings().string(QStringLiteral("System/ppbol_PrinterSetup.BinName")), "Lower");
    EXPECT_EQ(sys::Settings().string(QStringLiteral("System/ppbol_SavePrinterSetup")), "true");
    // Converting each bin name to a paper source and back must give the same name.
    for (const char* bin : {"Default", "Upper", "Lower", "Manual", "Tractor"})
        EXPECT_EQ(PrinterOutput::binName(PrinterOutput::paperSource(QString::fromLatin1(bin))), bin);
}

// ---- preview ----

TEST(Preview, PagesAreNavigatedAndThePrintButtonCanBeHidden) {
    auto r = billLike(Paper::Letter, 61);  // three pages
    r->setPreviewPrintButton(false);
    bool created = false;
    // The hook already sees all three pages, so the layout exists before the creation handlers
    // run.
    r->setOnPreviewCreate([&](PreviewWindow& w) { created = w.pageCount() == 3; });
    PreviewWindow* window = r->preview(nullptr, false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(created);
    EXPECT_FALSE(window->printButtonVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->currentPage(), 1);
    window->nextPage();
    window->nextPage();
    window->nextPage();
    // Three calls from page 1 would reach page 4, but nextPage stops at the last page.
    EXPECT_EQ(window->currentPage(), 3) << "stops at the last page";
    window->firstPage();
    // priorPage on the first page stays on page 1.
    window->priorPage();
    EXPECT_EQ(window->currentPage(), 1);
    window->lastPage();
    EXPECT_EQ(window->currentPage(), 3);
    window->setZoom(100);
    // From 100, one zoomIn step gives 125.
    window->zoomIn();
    EXPECT_NEAR(window->zoom(), 125, 1e-9);
    window->close();
}

TEST(Preview, ItsPrintButtonPrintsThroughTheReport) {
    auto r = billLike(Paper::Letter, 2);
    int dialogs = 0;
    r->setPrintDialogRunner([&](QPrintDialog&) {
        ++dialogs;
        return false;
    });
    PreviewWindow* window = r->preview(nullptr, false);
    ASSERT_NE(window, nullptr);
    // The print button is visible unless setPreviewPrintButton(false) is called.
    EXPECT_TRUE(window->printButtonVisible());
    // Clicking goes through the report's own print path, so the report's dialog runner is called
    // once. It returns false, so nothing is printed.
    window->printButton()->click();
    EXPECT_EQ(dialogs, 1);
    window->close();
}

}  // namespace
