// The nine label layouts against their design: the page of each report (as pdfinfo reads the
// PDF), the place and font of slot 1's elements, and every slot's shift and element names.
#include "ladex/labels/labellayouts.h"
#include "ladex/labels/labelsheet.h"
#include "platform/report/pdfoutput.h"
#include "tests/support/qtprinters.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ladex::labels;

namespace {

// Every role of every slot printed with a sample text: the whole sheet as designed.
LabelJob everything(const LabelLayout& layout) {
    // One fill per slot of the layout. Every element's role gets the element's fixed text, or
    // "SAMPLE 123" when it has none, so every element of every slot has something to lay out.
    LabelJob job;
    job.fills.resize(layout.slotCount());
    for (SlotFill& s : job.fills)
        for (const LabelElement& e : layout.elements)
            s.shown.insert(e.role, e.fixedText.isEmpty() ? QStringLiteral("SAMPLE 123") : e.fixedText);
    return job;
}

// The first item of that name on the pages, or null when no item has that name.
const report::PageItem* item(const report::PageList& pages, const QString& name) {
    return pages.first(name);
}

// Points per millimetre: 72 pt per inch over 25.4 mm per inch, about 2.835. Dividing a coordinate
// in points by it gives millimetres; for example, 24.66 pt is 8.7 mm.
constexpr double kPt = 72.0 / 25.4;

}  // namespace

// Page size in points; for example, 792 x 612 is 11 x 8.5 in landscape and 288 x 216 is 4 x 3 in.
// slotCount is the number of labels on one sheet.
struct PageCase {
    const char* report;
    const char* stock;
    double widthPt, heightPt;
    const char* documentName;
    bool collate;
    bool toFile;
    int slotCount;
};

// Each stock code is looked up, its report name, slot count and print settings are checked, and a
// full sheet is laid out. The page size is checked in memory to within 0.5 pt and, when pdfinfo is
// on the path, checked again as pdfinfo reads it from the written PDF.
TEST(LabelLayouts, EachReportHasItsPageAndPrintSettings) {
    const PageCase cases[] = {
        {"ppShipLabel", "L", 792, 612, "Labels", true, true, 4}, {"pp5526", "2", 612, 792, "Labels", true, true, 2},
        {"ppShiplbl2", "6", 612, 792, "Labels", true, true, 6},  {"pp5163", "0", 612, 792, "Report", true, true, 10},
        {"ppcustomc", "C", 612, 792, "Report", true, true, 10},  {"ppShiplbl3", "1", 792, 612, "Report", true, true, 1},
        {"ppShiplbl1", "B", 432, 288, "Report", false, true, 1}, {"pp4x3", "4", 288, 216, "Report", false, true, 1},
        {"pp3x5", "D", 360, 216, "Report", false, false, 1},
    };
    // Nine layouts, and the table has one row for each stock code.
    ASSERT_EQ(labelLayouts().size(), 9);
    const bool havePdfinfo = !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    QTemporaryDir dir;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.report);
        const LabelLayout* layout = layoutForStock(QString::fromLatin1(c.stock));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->report, QLatin1String(c.report));
        EXPECT_EQ(layout->slotCount(), c.slotCount);
        LabelSheet sheet(*layout);
        EXPECT_EQ(sheet.report().pageSetup().documentName, QLatin1String(c.documentName));
        EXPECT_EQ(sheet.report().printOptions().collate, c.collate);
        EXPECT_EQ(sheet.report().printOptions().printToFileAllowed, c.toFile);
        sheet.fill(everything(*layout));
        const report::PageList pages = sheet.layoutPage();
        // A sheet with every slot filled must fit on exactly one page.
        ASSERT_EQ(pages.pageCount(), 1) << "one job, one page";
        EXPECT_NEAR(pages.pageSize().width(), c.widthPt, 0.5);
        EXPECT_NEAR(pages.pageSize().height(), c.heightPt, 0.5);
        // Without pdfinfo only the in-memory size is checked.
        if (!havePdfinfo) continue;
        const QString file = dir.filePath(QStringLiteral("%1.pdf").arg(c.report));
        report::PdfOutput::write(pages, file);
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        ASSERT_TRUE(p.waitForFinished());
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), c.widthPt, 0.5);
        EXPECT_NEAR(m.captured(2).toDouble(), c.heightPt, 0.5);
    }
}

// Slot 1 of each layout: place (mm from the band's corner), font and style.
struct ElementCase {
    const char* stock;
    const char* name;
    double left, top;
    double fontPt;  // 0: not a text
    const char* family;
    bool bold;
};

// Each named element is found on a full sheet, and its rectangle is turned from points into
// millimetres and made relative to the layout's margins. For example, ppFrom01 at 8.7 mm means
// rect.left is about (8.7 + marginLeft) × 2.835 pt. Font family, size and bold must match exactly.
TEST(LabelLayouts, SlotOneElementsStandWhereTheyWereDrawn) {
    const ElementCase cases[] = {
        {"L", "ppFrom01", 8.7, 8.7, 10, "Arial", false},
        {"L", "ppShipFrom04", 24.1, 24.3, 12, "Arial", false},
        {"L", "ppLabel1", 18.3, 38.4, 16, "Arial", false},
        {"L", "pporderlabel1", 8.5, 80.2, 10, "Arial", false},
        {"L", "ppCarrierName2", 24.9, 86.0, 12, "Arial", false},
        {"L", "pp5168ProBarCode1", 24.9, 69.3, 8, "Courier New", false},
        {"L", "pplabelnos2", 94.2, 90.8, 12, "Arial", false},
        {"2", "pp5526lblTo01", 14.8, 62.4, 18, "Arial", false},
        {"2", "pp5526lblOrder01", 24.3, 111.7, 14, "Arial", false},
        {"6", "ppLabel38", 15.1, 13.5, 10, "Arial", false},
        {"6", "ppLabel17", 14.8, 47.6, 11, "Arial", false},
        {"6", "pp5164ProBarCode1", 18.8, 73.6, 8, "Courier New", false},
        {"0", "pp5163lbl01order", 0.8, 43.7, 8, "Arial", false},
        {"0", "pp5163lbl01T4", 11.4, 34.9, 8, "Arial", false},
        {"C", "lbl01PRONO", 38.4, 40.0, 8, "Courier New", false},
        {"C", "lbl01BOLNO", 11.4, 39.4, 8, "Arial", false},
        {"1", "pp5165lblTo1", 23.3, 68.8, 36, "Arial", false},
        {"1", "pp5165lblProNo", 29.1, 161.7, 24, "Arial", false},
        {"B", "ppBTo01", 17.7, 36.0, 16, "Arial", false},
        {"B", "ppBProBarCode1", 22.0, 83.6, 8, "Courier New", true},
        {"B", "pplabelnos", 98.2, 72.5, 14, "Arial", false},
        {"4", "pp4x3carriername", 21.7, 52.7, 10, "Arial", false},
        {"4", "pp4x3ProBarCode1", 20.4, 57.4, 8, "Courier New", true},
        {"D", "pp3x5To4", 16.7, 57.9, 16, "Arial", false},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " " + c.name);
        const LabelLayout& layout = *layoutForStock(QString::fromLatin1(c.stock));
        LabelSheet sheet(layout);
        sheet.fill(everything(layout));
        const report::PageList pages = sheet.layoutPage();
        const report::PageItem* it = item(pages, QString::fromLatin1(c.name));
        ASSERT_NE(it, nullptr);
        // The tolerance of 0.01 mm lets only rounding through the point conversion pass.
        EXPECT_NEAR(it->rect.left() / kPt - layout.marginLeft, c.left, 0.01);
        EXPECT_NEAR(it->rect.top() / kPt - layout.marginTop, c.top, 0.01);
        EXPECT_EQ(it->font.family, QLatin1String(c.family));
        EXPECT_EQ(it->font.size, c.fontPt);
        EXPECT_EQ(it->font.bold, c.bold);
    }
}

// Line lengths are rectangle widths converted to millimetres, and every checked line has a pen
// width of exactly 0.75.
TEST(LabelLayouts, LinesBarCodesAndRightEdges) {
    struct LineCase {
        const char* stock;
        const char* name;
        double length;
        report::LineStyle style;
    } lines[] = {
        {"L", "ppLine1", 117.5, report::LineStyle::Double},  {"2", "pp5526line2", 185.7, report::LineStyle::Double},
        {"6", "ppLine10", 89.2, report::LineStyle::Double},  {"0", "pp5163lbl10line", 96.6, report::LineStyle::Single},
        {"C", "lbl03Line", 96.6, report::LineStyle::Single}, {"1", "pp5165line", 249.8, report::LineStyle::Double},
        {"D", "pp3x5Line", 114.6, report::LineStyle::Double}};
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.name);
        const LabelLayout& layout = *layoutForStock(QString::fromLatin1(c.stock));
        LabelSheet sheet(layout);
        sheet.fill(everything(layout));
        const report::PageList pages = sheet.layoutPage();
        const report::PageItem* it = pages.first(QString::fromLatin1(c.name));
        ASSERT_NE(it, nullptr);
        EXPECT_NEAR(it->rect.width() / kPt, c.length, 0.01);
        EXPECT_EQ(it->lineStyle, c.style);
        EXPECT_EQ(it->penWidth, 0.75);
    }
    // Bar codes: narrow bar 0.01 in, ratio 3, but 2 on the custom sheet.
    for (const LabelLayout& layout : labelLayouts()) {
        LabelSheet sheet(layout);
        sheet.fill(everything(layout));
        const report::PageList pages = sheet.layoutPage();
        for (const report::PageItem& it : pages.items())
            if (it.kind == report::ItemKind::Barcode39) {
                SCOPED_TRACE(it.name.toStdString());
                // 0.01 in at 72 pt per inch is 0.72 pt.
                EXPECT_NEAR(it.narrowBar, 0.72, 1e-6);
                // Stock "C" is the ppcustomc report, the only one expected with a ratio of 2.
                EXPECT_EQ(it.ratio, layout.stock == QLatin1String("C") ? 2.0 : 3.0);
            }
    }
    // Right-aligned texts keep their right edge whatever their length; the 4x6 piece text has a
    // fixed width.
    struct EdgeCase {
        const char* stock;
        const char* name;
        double right;
    } edges[] = {{"2", "pp5526lblPieces01", 192.6}, {"2", "pp5526lblPieces02", 192.6}, {"1", "pp5165lblPieces", 260.1},
                 {"1", "pp5165lblSkids", 260.1},    {"4", "pp4x3pieces", 98.4},        {"D", "pp3x5lblpieces", 121.4},
                 {"B", "pplabelnos", 98.2 + 34.9}};
    // The right edge is measured with a short and a long sample text. Equal edges for both show
    // the text grows leftward. For the 4 x 6 sheet "B", the edge 98.2 + 34.9 = 133.1 mm is the
    // left 98.2 from the slot-one table plus the fixed width.
    for (const EdgeCase& c : edges) {
        SCOPED_TRACE(c.name);
        const LabelLayout& layout = *layoutForStock(QString::fromLatin1(c.stock));
        const QStringList samples{QStringLiteral("Piece 1 of 9"), QStringLiteral("Piece 10 of 99 PIECES")};
        for (const QString& sample : samples) {
            LabelSheet sheet(layout);
            LabelJob job = everything(layout);
            for (SlotFill& s : job.fills) {
                // Both roles get the sample, so an element of either role carries it.
                s.shown[Role::Pieces] = sample;
                s.shown[Role::Skids] = sample;
            }
            sheet.fill(job);
            const report::PageList pages = sheet.layoutPage();
            const report::PageItem* it = pages.first(QString::fromLatin1(c.name));
            ASSERT_NE(it, nullptr);
            EXPECT_NEAR(it->rect.right() / kPt - layout.marginLeft, c.right, 0.01);
        }
    }
}

// The slot table: fill order, shift from slot 1 and the names, irregular ones included.
TEST(LabelLayouts, EverySlotHasItsShiftFillOrderAndNames) {
    // dx and dy are in millimetres from slot 1. Fill order can differ from slot number: on "L",
    // slot 3, the lower left at dy 101.3, has fill order 1 and slot 1 has order 2.
    struct SlotCase {
        const char* stock;
        int slot;  // 1-based
        int fillOrder;
        double dx, dy;
        QStringList someNames;  // (role index, name) checked as a set of names the slot holds
    } cases[] = {
        {"L",
         1,
         2,
         0.0,
         0.0,
         {"ppFrom01", "ppShipFrom01", "ppLine1", "pporderlabel1", "ppCarrierHeading2", "pplabelnos2"}},
        {"L",
         2,
         4,
         128.6,
         0.0,
         {"ppFrom02", "ppShipFrom08", "ppLabel8", "ppOrderLabel2", "ppCarrierName4", "pplabelnos4"}},
        {"L",
         3,
         1,
         1.1,
         101.3,
         {"ppShipFrom09", "ppLabel12", "ppOrder03", "ppCarrierHeading1", "pp5168ProBarCode3", "pplabelnos1"}},
        {"L", 4, 3, 128.6, 101.3, {"ppShipFrom16", "ppLabel16", "ppOrderLabel4", "ppCarrierName3", "pplabelnos3"}},
        {"2",
         2,
         2,
         0.0,
         139.2,
         {"pp5526lblFrom2", "pp5526lblFrom08", "pp5526lblTo05", "pp5526lblOrder02", "pp5526lblPieces02"}},
        {"6", 2, 2, 105.0, -0.4, {"ppLabel42", "ppLine6", "ppLabel35", "ppLabel24", "ppLabel62", "pp5164ProBarCode2"}},
        {"6", 3, 3, 0.0, 85.9, {"ppLabel50", "ppLabel52", "ppLabel53", "ppLine7", "ppLabel34", "ppLabel64"}},
        {"6", 5, 5, 0.3, 170.3, {"ppLabel70", "ppLabel72", "ppLabel73", "ppLabel77", "ppLabel78", "ppLabel79"}},
        {"6",
         6,
         6,
         105.3,
         170.1,
         {"ppLabel91", "ppLabel87", "ppLine10", "ppLabel86", "ppLabel82", "ppLabel80", "ppLabel81"}},
        {"0", 9, 9, 1.6, 204.8, {"pp5163lbl09From", "pp5163lbl09line", "pp5163lbl09orderno"}},
        {"0", 10, 10, 104.8, 204.8, {"pp5163lbl10From", "pp5163lbl10F1", "pp5163lbl10line", "pp5163lbl10T4"}},
        {"C", 1, 1, 0.0, 0.0, {"lbl01from", "lbl01line", "lbl01PRONO", "lbl01BOL"}},
        {"C", 2, 2, 104.8, 0.0, {"lbl02from", "lbl02line"}},
        {"C", 3, 3, 0.0, 51.9, {"lbl03From", "lbl03Line", "lbl03BOLNO"}},
        {"C", 5, 5, -0.3, 103.2, {"lbl05From", "lbl05PRO"}},
        {"C", 10, 10, 104.8, 204.8, {"lbl10From", "lbl10F1", "lbl10line", "lbl10BOLNO", "lbl10PRONO"}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " slot " + std::to_string(c.slot));
        const LabelLayout& layout = *layoutForStock(QString::fromLatin1(c.stock));
        // Slots are numbered from 1 in the table and indexed from 0 here.
        const LabelSlot& slot = layout.slotTable[c.slot - 1];
        EXPECT_EQ(slot.fillOrder, c.fillOrder);
        // One name per layout element in every slot, so names[i] is element i's name in any slot.
        EXPECT_EQ(slot.names.size(), layout.elements.size());
        for (const QString& name : c.someNames) EXPECT_TRUE(slot.names.contains(name)) << name.toStdString();
        // Each slot's elements lie shifted from slot 1's by the slot's offset.
        LabelSheet sheet(layout);
        sheet.fill(everything(layout));
        const report::PageList pages = sheet.layoutPage();
        // The shift is measured on each slot's second element. For example, "L" slot 2 lies 128.6
        // mm right of slot 1 at the same top.
        const report::PageItem* first = pages.first(layout.slotTable[0].names[1]);
        const report::PageItem* here = pages.first(slot.names[1]);
        ASSERT_TRUE(first && here);
        EXPECT_NEAR((here->rect.left() - first->rect.left()) / kPt, c.dx, 0.01);
        EXPECT_NEAR((here->rect.top() - first->rect.top()) / kPt, c.dy, 0.01);
    }
    // No name twice in a report.
    for (const LabelLayout& layout : labelLayouts()) {
        QStringList all;
        for (const LabelSlot& s : layout.slotTable) all << s.names;
        // removeDuplicates returns how many names it removed, so 0 means no name appears in two
        // slots of the same report.
        EXPECT_EQ(all.removeDuplicates(), 0) << layout.report.toStdString();
    }
}
