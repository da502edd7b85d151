// Figures of the report layer, each next to the same pages drawn straight onto QPdfWriter with
// QPainter calls (no bands, no pipelines, no page list) in the same run:
//
//   OnePdf        1,000 bills of 5 lines each, laid out (two passes) and written into one PDF file
//   SeparatePdfs  the same 1,000 bills, one PDF file each (as print to PDF and e-mail do)
//   Layout        the layout alone (two passes into a page list), no file; no plain figure
//
// The bill is a cut-down bill of lading of 40 elements: captions, header fields, grey bars and
// boxes, lines, a Code 39 bar code, page n of m, a detail band of five bound columns with a rule,
// and footer totals. Environment: BOL_BENCH_REPORT_BILLS (default 1000).
//
// After the benchmarks a table of layer/plain ratios of real time is printed; the goal is a ratio
// of at most 1.5.

#include "platform/report/code39.h"
#include "platform/report/fontmap.h"
#include "platform/report/pdfoutput.h"
#include "platform/report/report.h"
#include "platform/report/rowlistpipeline.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace report;

namespace {

// The five lines per bill also fit within the detail band's 30 rows per page, so every bill lays
// out on one page.
constexpr int kLinesPerBill = 5;
// Set from BOL_BENCH_REPORT_BILLS in main, before bills() first runs.
int gBills = 1000;
// Points at main's temporary directory for the whole run.
QTemporaryDir* gDir = nullptr;

// ------------------------------------------------------------------ the bills

struct Bill {
    QVariantList header;  // HBOLNO, HDate, HCarrierName, HSCAC, HConsignedto, HConsAddress1..3, HTotalPcs, HTotalWeight
    QVector<QVariantList> lines;  // DQty, DUM, DHM, DDesc, DWeight
};

// Names the Bill::header values in the same order. PlainBill reads them by index: 0 number, 1
// date, 2 carrier, 3 SCAC, 4 to 7 consignee, 8 pieces, 9 weight.
const QStringList kHeaderFields = {"HBOLNO",        "HDate",         "HCarrierName",  "HSCAC",     "HConsignedto",
                                   "HConsAddress1", "HConsAddress2", "HConsAddress3", "HTotalPcs", "HTotalWeight"};
const QStringList kLineFields = {"DQty", "DUM", "DHM", "DDesc", "DWeight"};

std::vector<Bill> makeBills(int n) {
    std::vector<Bill> bills;
    bills.reserve(n);
    for (int i = 0; i < n; ++i) {
        Bill b;
        double weight = 0;
        for (int l = 1; l <= kLinesPerBill; ++l) {
            const double w = 100.0 * l + i % 7;
            weight += w;
            b.lines.push_back({l * 2, QStringLiteral("PLT"), l == 3 ? QStringLiteral("X") : QString(),
                               QStringLiteral("PALLETS OF MACHINE PARTS, CRATED, ITEM %1-%2").arg(i).arg(l), w});
        }
        // Bill numbers start at 100000, and dates cycle through 300 consecutive days. The pieces
        // total kLinesPerBill × 6 equals the sum of the quantities 2 + 4 + … + 10 = 30 only while
        // there are five lines.
        b.header = {100000 + i,
                    QDate(2024, 1, 1).addDays(i % 300),
                    QStringLiteral("ROADRUNNER FREIGHT LINES"),
                    QStringLiteral("RRFL"),
                    QStringLiteral("CONSIGNEE NUMBER %1 INC").arg(i),
                    QStringLiteral("%1 INDUSTRIAL PARKWAY").arg(100 + i),
                    QStringLiteral("SUITE 200"),
                    QStringLiteral("SPRINGFIELD, IL 62701"),
                    kLinesPerBill * 6,
                    weight};
        bills.push_back(b);
    }
    return bills;
}

// Built once on first call and fixed afterwards. main calls it before registering benchmarks, so
// generation is never timed and gBills must already be final.
const std::vector<Bill>& bills() {
    static const std::vector<Bill> b = makeBills(gBills);
    return b;
}

// ------------------------------------------------------------------ the layout as data

ElementDef def(const char* name, ElementKind kind, const char* band, double x, double y, double w, double h,
               const char* text = "", double size = 10, bool bold = false) {
    // Coordinates are inches from the band's top-left corner; PlainBill multiplies the same
    // numbers by kDpi after adding the page margin.
    ElementDef d;
    d.name = QString::fromLatin1(name);
    d.kind = kind;
    d.band = QString::fromLatin1(band);
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.text = QString::fromLatin1(text);
    d.font.size = size;
    d.font.bold = bold;
    return d;
}

// Ties an element to a pipeline field whose value replaces the fixed text at layout time.
ElementDef bound(ElementDef d, const char* pipeline, const char* field, Align align = Align::Left) {
    d.pipeline = QString::fromLatin1(pipeline);
    d.field = QString::fromLatin1(field);
    d.align = align;
    return d;
}

QVector<ElementDef> billElements() {
    using K = ElementKind;
    QVector<ElementDef> e;
    const char* H = "header";
    const char* D = "detail";
    const char* F = "footer";
    // Detail elements sit at y = 0 because the detail band repeats once per line row.
    e << def("ppLabel1", K::Text, H, 0.0104, 0, 1.8333, 0.1979, "STRAIGHT BILL OF LADING", 12, true)
      << def("ppLabel2", K::Text, H, 1.8542, 0, 1.125, 0.1979, "- SHORT FORM - ", 12)
      << def("ppcopymessage", K::Text, H, 2.9896, 0, 1.5104, 0.1979, "Original - Not-Negotiable", 12)
      << def("pplblBOLNo", K::Text, H, 6.6979, 0.0104, 0.4167, 0.1667, "BOL#:", 10, true)
      << bound(def("ppBOLNo", K::Text, H, 7.177, 0.0104, 0.46, 0.1583), "DBboldh", "HBOLNO")
      << def("pplblDate", K::Text, H, 6.6979, 0.1667, 0.3437, 0.1667, "Date:", 10, true)
      << bound(def("ppDate", K::Text, H, 7.177, 0.1771, 0.7292, 0.1563), "DBboldh", "HDate")
      << def("ppLabel6", K::Text, H, 0, 0.1979, 5.4375, 0.125,
             "RECEIVED, subject to the classifications and tariffs in effect on the date of issue of this Original "
             "Bill of Lading.",
             8)
      << bound(def("ppcarrier", K::Text, H, 0, 0.3542, 1.3067, 0.1833, "", 11, true), "DBboldh", "HCarrierName")
      << def("pplblSCAC", K::Text, H, 4.7604, 0.3646, 0.3437, 0.1667, "SCAC:")
      << bound(def("ppSCAC", K::Text, H, 5.125, 0.3646, 0.4896, 0.1667), "DBboldh", "HSCAC")
      << def("pplblPage", K::Text, H, 6.6979, 0.3333, 0.375, 0.1667, "Page:", 10, true)
      << def("ppPage", K::Variable, H, 7.177, 0.3437, 0.3467, 0.1583)
      << def("ppLine1", K::Line, H, 0, 0.5208, 8.0, 0.0625) << def("ppShape7", K::Rectangle, H, 0, 0.6, 7.9688, 0.1667)
      << def("ppconslabel", K::Text, H, 0, 0.62, 1.3667, 0.15, "CONSIGNEE (SHIP TO)", 9, true)
      << bound(def("ppDBCons1", K::Text, H, 0.0313, 0.8, 3.7917, 0.1771, "", 11), "DBboldh", "HConsignedto")
      << bound(def("ppDBCons2", K::Text, H, 0.0313, 0.98, 3.7917, 0.1767, "", 11), "DBboldh", "HConsAddress1")
      << bound(def("ppDBCons3", K::Text, H, 0.0313, 1.16, 3.7917, 0.1767, "", 11), "DBboldh", "HConsAddress2")
      << bound(def("ppDBCons4", K::Text, H, 0.0313, 1.34, 3.7917, 0.1767, "", 11), "DBboldh", "HConsAddress3")
      << bound(def("ppbolbarcode", K::Barcode39, H, 5.6042, 0.8, 1.0208, 0.5729, "", 8), "DBboldh", "HBOLNO",
               Align::Center)
      << def("ppShape2", K::Rectangle, H, 0.0104, 1.6, 7.9688, 0.3125)
      << def("ppLabel15", K::Text, H, 0.125, 1.7, 0.2617, 0.1283, "PKGS", 8, true)
      << def("ppLabel16", K::Text, H, 1.0729, 1.7, 3.8433, 0.1283,
             "DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS AND EXCEPTIONS", 8, true)
      << def("ppLabel17", K::Text, H, 6.2083, 1.7, 0.5208, 0.2396, "*WEIGHT", 8, true)
      << def("ppLabel43", K::Text, H, 0.8333, 1.7, 0.1433, 0.1283, "HM", 8, true)
      << def("pplblUM", K::Text, H, 0.5625, 1.7, 0.1433, 0.1283, "UM", 8, true)
      << bound(def("pppkg", K::Text, D, 0.0417, 0, 0.3958, 0.1667), "dbbold2", "DQty", Align::Right)
      << bound(def("ppUM", K::Text, D, 0.4583, 0, 0.3542, 0.1667), "dbbold2", "DUM", Align::Center)
      << bound(def("pphm", K::Text, D, 0.8229, 0, 0.1771, 0.1667), "dbbold2", "DHM", Align::Center)
      << bound(def("ppdesc", K::Text, D, 1.0521, 0, 4.9271, 0.1667), "dbbold2", "DDesc")
      << bound(def("ppweight", K::Text, D, 5.9896, 0, 0.7292, 0.1667), "dbbold2", "DWeight", Align::Right)
      << def("ppdetLine", K::Line, D, 0, 0.1667, 7.9792, 0.0417)
      << def("ppShape1", K::Rectangle, F, 0.0208, 0.0104, 7.9583, 0.1979)
      << bound(def("pptotpcs", K::Text, F, 0.0521, 0.0313, 0.4063, 0.16), "DBboldh", "HTotalPcs", Align::Right)
      << bound(def("pptotweight", K::Text, F, 6.0521, 0.0313, 0.6771, 0.1667), "DBboldh", "HTotalWeight", Align::Right)
      << def("ppLabel3", K::Text, F, 7.4479, 0.0313, 0.5, 0.1633, "TOTALS", 10)
      << def("ppLabel40", K::Text, F, 5.3333, 0.8646, 2.3646, 0.125,
             "Receiving & Carrier Signatures                   Date", 8)
      << def("ppLine4", K::Line, F, 4.4479, 0.8437, 3.4375, 0.0417)
      << def("ppLabel41", K::Text, F, 5.6563, 1.0, 2.3033, 0.13, "Varnel Bill of Lading Software - ", 8);
    // Colours, font family, italics and alignment have no def() parameters, so they are patched in
    // by name afterwards.
    for (ElementDef& d : e) {
        if (d.name == "ppShape7" || d.name == "ppShape2") d.background = QColor(192, 192, 192);
        if (d.name == "ppconslabel" || d.name == "ppLabel15" || d.name == "ppLabel16" || d.name == "ppLabel17" ||
            d.name == "ppLabel43" || d.name == "pplblUM")
            d.color = Qt::white;
        if (d.name == "ppbolbarcode") d.font.family = QStringLiteral("Courier New");
        if (d.name == "ppLabel41") {
            d.font.italic = true;
            d.align = Align::Right;
        }
    }
    return e;
}

// One Report is built and reused for every bill. The report owns the two pipelines, and the raw
// pointers only give access to their rows.
struct BillReport {
    Report report{QStringLiteral("ppbol")};
    RowListPipeline* header = nullptr;
    RowListPipeline* lines = nullptr;

    BillReport() {
        report.pageSetup().setMargins(0.25, 0.25, 0.15, 0.15);
        report.pageSetup().documentName = QStringLiteral("BOL Printout");
        // Band heights of 2.0, 0.2 and 1.2 inches reappear in PlainBill as the first detail row's
        // y, the row step and the footer offset.
        report.addBand(BandKind::PageHeader, QStringLiteral("header"), 2.0);
        report.addBand(BandKind::Detail, QStringLiteral("detail"), 0.2).setMaxRowsPerPage(30);
        report.addBand(BandKind::PageFooter, QStringLiteral("footer"), 1.2);
        // The cast gives back the concrete RowListPipeline so layout() can call setRows. The
        // header pipeline starts empty and is filled per bill.
        header = static_cast<RowListPipeline*>(&report.addPipeline(std::make_unique<RowListPipeline>(
            QStringLiteral("DBboldh"), kHeaderFields, QVector<QVariantList>{}, Pipeline::Records::CurrentOnly)));
        lines = static_cast<RowListPipeline*>(
            &report.addPipeline(std::make_unique<RowListPipeline>(QStringLiteral("dbbold2"), kLineFields)));
        // The line pipeline drives the detail band, giving one detail row per bill line.
        report.setDataPipeline(QStringLiteral("dbbold2"));
        report.addElements(billElements());
        // Runs as ppdesc's text is produced and bolds the description when the current line's DHM
        // is "X", the same hazardous rule PlainBill applies.
        report.element(QStringLiteral("ppdesc")).setOnGetText([this](Element& e, QString&) {
            e.setBold(lines->value(QStringLiteral("DHM")).toString() == QLatin1String("X"));
        });
    }

    // Swaps in one bill's rows, then lays out the whole report. Every bill goes through the same
    // Report object in turn.
    PageList layout(const Bill& bill) {
        header->setRows({bill.header});
        lines->setRows(bill.lines);
        return report.layout();
    }
};

// ------------------------------------------------------------------ the same pages by hand

class PlainBill {
public:
    // Every inch value is multiplied by this, and setUpPlainWriter sets the same resolution, so
    // one device unit is 1/1200 inch.
    static constexpr double kDpi = 1200;

    void draw(QPainter& p, const Bill& b) {
        p.setRenderHint(QPainter::Antialiasing, false);
        const double left = 0.25, top = 0.25;
        // Converts inches to device units with the 0.25-inch margin added, for example x = 1 gives
        // (0.25 + 1) × 1200 = 1500.
        auto at = [&](double x, double y, double w, double h) {
            return QRectF((left + x) * kDpi, (top + y) * kDpi, w * kDpi, h * kDpi);
        };
        auto text = [&](double x, double y, double w, double h, const QString& s, double size, bool bold = false,
                        Qt::Alignment align = Qt::AlignLeft, const QColor& color = Qt::black, bool italic = false) {
            p.setFont(font(size, bold, italic, false));
            p.setPen(color);
            // Text is top-aligned and not clipped, so it may overflow its box just as the layer's
            // text may.
            p.drawText(at(x, y, w, h), int(align | Qt::AlignTop) | Qt::TextDontClip, s);
        };
        auto line = [&](double x, double y, double w) {
            // A 0.75-point pen is 0.75 / 72 × 1200 = 12.5 device units wide.
            p.setPen(QPen(Qt::black, 0.75 / 72 * kDpi));
            p.drawLine(QPointF((left + x) * kDpi, (top + y) * kDpi), QPointF((left + x + w) * kDpi, (top + y) * kDpi));
        };
        auto box = [&](double x, double y, double w, double h, bool grey) {
            // The grey fill is painted before the outline so the black border stays on top.
            if (grey) p.fillRect(at(x, y, w, h), QColor(192, 192, 192));
            p.setPen(QPen(Qt::black, 0.75 / 72 * kDpi));
            p.setBrush(Qt::NoBrush);
            p.drawRect(at(x, y, w, h));
        };
        const QString number = b.header[0].toString();
        text(0.0104, 0, 1.8333, 0.1979, "STRAIGHT BILL OF LADING", 12, true);
        text(1.8542, 0, 1.125, 0.1979, "- SHORT FORM - ", 12);
        text(2.9896, 0, 1.5104, 0.1979, "Original - Not-Negotiable", 12);
        text(6.6979, 0.0104, 0.4167, 0.1667, "BOL#:", 10, true);
        text(7.177, 0.0104, 0.46, 0.1583, number, 10);
        text(6.6979, 0.1667, 0.3437, 0.1667, "Date:", 10, true);
        text(7.177, 0.1771, 0.7292, 0.1563, b.header[1].toDate().toString("MM/dd/yyyy"), 10);
        text(0, 0.1979, 5.4375, 0.125,
             "RECEIVED, subject to the classifications and tariffs in effect on the date of issue of this Original "
             "Bill of Lading.",
             8);
        text(0, 0.3542, 1.3067, 0.1833, b.header[2].toString(), 11, true);
        text(4.7604, 0.3646, 0.3437, 0.1667, "SCAC:", 10);
        text(5.125, 0.3646, 0.4896, 0.1667, b.header[3].toString(), 10);
        text(6.6979, 0.3333, 0.375, 0.1667, "Page:", 10, true);
        // Always page 1 of a one-page bill, since five lines never overflow the detail band.
        text(7.177, 0.3437, 0.3467, 0.1583, "1", 10);
        line(0, 0.5208, 8.0);
        box(0, 0.6, 7.9688, 0.1667, true);
        text(0, 0.62, 1.3667, 0.15, "CONSIGNEE (SHIP TO)", 9, true, Qt::AlignLeft, Qt::white);
        // Consignee rows fall at 0.8, 0.98, 1.16 and 1.34, the y values of ppDBCons1 to 4.
        for (int i = 0; i < 4; ++i) text(0.0313, 0.8 + 0.18 * i, 3.7917, 0.1771, b.header[4 + i].toString(), 11);
        // Code 39 of the bill number, centred in its box, readable text below.
        const double narrow = 0.01;
        // Centres the symbol by halving the box width left over after the symbol's width in device
        // units. The bars stop 0.13 inch above the box bottom to leave room for the readable
        // number.
        const double symbol = Code39::symbolWidth(number, narrow, 3.0);
        const QRectF codeBox = at(5.6042, 0.8, 1.0208, 0.5729);
        const double textHeight = 0.13;
        const double x0 = codeBox.left() + (codeBox.width() - symbol * kDpi) / 2;
        for (const Code39::Bar& bar : Code39::bars(number, narrow, 3.0))
            p.fillRect(QRectF(x0 + bar.x * kDpi, codeBox.top(), bar.width * kDpi, codeBox.height() - textHeight * kDpi),
                       Qt::black);
        p.setFont(font(8, false, false, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(codeBox.left(), codeBox.bottom() - textHeight * kDpi, codeBox.width(), textHeight * kDpi),
                   Qt::AlignHCenter | Qt::AlignTop, number);
        box(0.0104, 1.6, 7.9688, 0.3125, true);
        text(0.125, 1.7, 0.2617, 0.1283, "PKGS", 8, true, Qt::AlignLeft, Qt::white);
        text(1.0729, 1.7, 3.8433, 0.1283, "DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS AND EXCEPTIONS", 8,
             true, Qt::AlignLeft, Qt::white);
        text(6.2083, 1.7, 0.5208, 0.2396, "*WEIGHT", 8, true, Qt::AlignLeft, Qt::white);
        text(0.8333, 1.7, 0.1433, 0.1283, "HM", 8, true, Qt::AlignLeft, Qt::white);
        text(0.5625, 1.7, 0.1433, 0.1283, "UM", 8, true, Qt::AlignLeft, Qt::white);
        // Detail rows start right below the 2.0-inch header band and advance 0.2 inch, the detail
        // band height.
        double y = 2.0;
        for (const QVariantList& l : b.lines) {
            const bool hazardous = l[2].toString() == QLatin1String("X");
            text(0.0417, y, 0.3958, 0.1667, l[0].toString(), 10, false, Qt::AlignRight);
            text(0.4583, y, 0.3542, 0.1667, l[1].toString(), 10, false, Qt::AlignHCenter);
            text(0.8229, y, 0.1771, 0.1667, l[2].toString(), 10, false, Qt::AlignHCenter);
            text(1.0521, y, 4.9271, 0.1667, l[3].toString(), 10, hazardous);
            // QString::number prints weights in its default format, so 1505 becomes "1505".
            text(5.9896, y, 0.7292, 0.1667, QString::number(l[4].toDouble()), 10, false, Qt::AlignRight);
            line(0, y + 0.1667, 7.9792);
            y += 0.2;
        }
        // The footer top is page height 11 minus 0.15 minus the 1.2-inch footer band, minus 0.25
        // because at() adds the top margin again. That gives 9.4 here and 9.65 inches from the
        // page top once drawn.
        const double f = 11 - 0.15 - 1.2 - 0.25;
        box(0.0208, f + 0.0104, 7.9583, 0.1979, false);
        text(0.0521, f + 0.0313, 0.4063, 0.16, b.header[8].toString(), 10, false, Qt::AlignRight);
        text(6.0521, f + 0.0313, 0.6771, 0.1667, QString::number(b.header[9].toDouble()), 10, false, Qt::AlignRight);
        text(7.4479, f + 0.0313, 0.5, 0.1633, "TOTALS", 10);
        text(5.3333, f + 0.8646, 2.3646, 0.125, "Receiving & Carrier Signatures                   Date", 8);
        line(4.4479, f + 0.8437, 3.4375);
        text(5.6563, f + 1.0, 2.3033, 0.13, "Varnel Bill of Lading Software - ", 8, false, Qt::AlignRight, Qt::black,
             true);
    }

private:
    // Liberation Sans, or Liberation Mono for the bar code caption, at the given point size.
    QFont font(double size, bool bold, bool italic, bool mono) {
        QFont f(mono ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }
};

// Letter portrait with zero margins, because the drawing adds its own 0.25-inch offsets. The
// resolution must match kDpi or every coordinate scales wrongly.
void setUpPlainWriter(QPdfWriter& writer) {
    writer.setResolution(int(PlainBill::kDpi));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// ------------------------------------------------------------------ benchmarks

void BM_OnePdf_Layer(benchmark::State& state) {
    // Building the report is not part of any iteration; only laying out and writing are timed.
    BillReport bill;
    const QString file = gDir->filePath(QStringLiteral("layer-all.pdf"));
    for (auto _ : state) {
        // One PDF per iteration, overwritten each time. Every bill's page list is added to it, and
        // finish() completes the file.
        PdfOutput out(file, QStringLiteral("BOL Printout"));
        for (const Bill& b : bills()) out.add(bill.layout(b));
        out.finish();
    }
    state.SetItemsProcessed(state.iterations() * gBills);
}

void BM_OnePdf_Plain(benchmark::State& state) {
    PlainBill plain;
    const QString file = gDir->filePath(QStringLiteral("plain-all.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        setUpPlainWriter(writer);
        QPainter painter(&writer);
        bool first = true;
        for (const Bill& b : bills()) {
            // A new page is started before every bill except the first, so the file has exactly
            // one page per bill.
            if (!first) writer.newPage();
            first = false;
            plain.draw(painter, b);
        }
        // Ending the painter completes the PDF inside the timed loop, as finish() does for the
        // layer.
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * gBills);
}

void BM_SeparatePdfs_Layer(benchmark::State& state) {
    BillReport bill;
    for (auto _ : state) {
        for (const Bill& b : bills())
            PdfOutput::write(bill.layout(b), gDir->filePath(QStringLiteral("bol%1.pdf").arg(b.header[0].toInt())));
    }
    state.SetItemsProcessed(state.iterations() * gBills);
}

void BM_SeparatePdfs_Plain(benchmark::State& state) {
    PlainBill plain;
    for (auto _ : state) {
        for (const Bill& b : bills()) {
            // A new writer and painter per bill, the plain counterpart of one PdfOutput::write per
            // file.
            QPdfWriter writer(gDir->filePath(QStringLiteral("plain%1.pdf").arg(b.header[0].toInt())));
            setUpPlainWriter(writer);
            QPainter painter(&writer);
            plain.draw(painter, b);
            painter.end();
        }
    }
    state.SetItemsProcessed(state.iterations() * gBills);
}

void BM_Layout_Layer(benchmark::State& state) {
    BillReport bill;
    for (auto _ : state)
        for (const Bill& b : bills()) benchmark::DoNotOptimize(bill.layout(b));
    // Items are bills, so the console shows bills per second next to the time.
    state.SetItemsProcessed(state.iterations() * gBills);
}

// ------------------------------------------------------------------ ratios

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions opts) : ConsoleReporter(opts) {}
    // Benchmark names in the order they first finished, which keeps the ratio table in
    // registration order.
    std::vector<std::string> order;
    std::map<std::string, double> seconds;  // real time per iteration

    // Prints the usual console line first, then records each plain run, skipping errored runs and
    // aggregates. A later run of the same name overwrites the earlier figure.
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
            const std::string name = r.run_name.str();
            if (!seconds.count(name)) order.push_back(name);
            // Converts from the run's time unit to seconds, for example 2500 ms / 1000 = 2.5 s.
            seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
};

// Pairs each _Layer run with the _Plain run of the same figure. Layout has no plain twin and
// prints dashes, and a ratio above 1.5 is marked "over".
void printRatios(const CollectingReporter& rep) {
    constexpr double kGoal = 1.5;
    std::printf("\nReport layer against plain QPdfWriter drawing, %d bills of %d lines (goal: ratio <= %.1f)\n", gBills,
                kLinesPerBill, kGoal);
    std::printf("%-16s %12s %12s %8s\n", "figure", "layer", "plain", "ratio");
    for (const std::string& name : rep.order) {
        const size_t at = name.find("_Layer");
        if (at == std::string::npos) continue;
        std::string plain = name;
        // 6 is the length of both "_Layer" and "_Plain", so "BM_OnePdf_Layer" becomes
        // "BM_OnePdf_Plain".
        plain.replace(at, 6, "_Plain");
        // Drops the "BM_" prefix and the suffix, giving for example "OnePdf".
        std::string figure = name.substr(3, at - 3);
        const double l = rep.seconds.at(name);
        const auto p = rep.seconds.find(plain);
        if (p == rep.seconds.end()) {
            std::printf("%-16s %10.3f s %12s %8s\n", figure.c_str(), l, "-", "-");
            continue;
        }
        const double ratio = l / p->second;
        std::printf("%-16s %10.3f s %10.3f s %8.2f%s\n", figure.c_str(), l, p->second, ratio,
                    ratio > kGoal ? "  over" : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The offscreen platform lets the program run without a display unless the caller chose a
    // platform. The application object must exist before any font or painter use.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Missing, zero, negative or unparsable values leave the default of 1000.
    if (const int n = qEnvironmentVariableIntValue("BOL_BENCH_REPORT_BILLS"); n > 0) gBills = n;
    QTemporaryDir dir;
    gDir = &dir;
    // Loads fonts before any benchmark, so the loading cost is not timed.
    FontMap::ensureLoaded();
    bills();
    using benchmark::RegisterBenchmark;
    // Real time is used because the ratios compare wall-clock figures; each figure runs exactly
    // three iterations.
    RegisterBenchmark("BM_OnePdf_Layer", BM_OnePdf_Layer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    RegisterBenchmark("BM_OnePdf_Plain", BM_OnePdf_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    RegisterBenchmark("BM_SeparatePdfs_Layer", BM_SeparatePdfs_Layer)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    RegisterBenchmark("BM_SeparatePdfs_Plain", BM_SeparatePdfs_Plain)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    RegisterBenchmark("BM_Layout_Layer", BM_Layout_Layer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    // Colour output only when stdout is a terminal.
    CollectingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Flushes the benchmark output so the ratio table prints after it.
    std::fflush(stdout);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
