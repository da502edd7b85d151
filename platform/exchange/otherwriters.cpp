/*
 * Exports to the clipboard by running the tab-delimited text writer into a memory buffer. Exports
 * to PDF by collecting every row as text and building a report at finish(). PdfWriter is called as
 * begin, then row for each record, then finish; only finish touches the file, and report errors
 * come out as ExchangeError.
 */
#include "platform/exchange/otherwriters.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"
#include "platform/exchange/textwriters.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/rowlistpipeline.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace exchange {

ExportResult exportToClipboard(tables::Dataset& dataset, const ExchangeOptions& options,
                               const std::function<void(qint64)>& progress) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw ExchangeError(QStringLiteral("The clipboard cannot be reached."));
    // The options are copied so the caller's delimiter is kept; the title row choice passes
    // through unchanged.
    ExchangeOptions tabs = options;
    tabs.delimiter = '\t';
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DelimitedWriter writer(buffer, tabs);
    const ExportResult result = exportRows(dataset, writer, progress);
    // The writer produced Windows-1252 bytes; they are turned back into text only once every row
    // is in the buffer.
    clipboard->setText(decodeWindows1252(buffer.data()));
    return result;
}

namespace {

constexpr double kPageWidth = 10.5;  // landscape Letter less the margins, inches
constexpr double kRowHeight = 0.18;
const QString kPipeline = QStringLiteral("rows");

// How many characters a column is given on the page.
int characters(const tables::FieldDef& f) {
    // Text and numbers follow the field width within bounds: a 60-wide Char gets 40, a 2-wide one
    // gets 4, and a Numeric of width 10 gets 12.
    switch (f.type) {
        case tables::FieldType::Char:
            return std::clamp(f.width, 4, 40);
        case tables::FieldType::Memo:
        case tables::FieldType::Blob:
            return 40;
        case tables::FieldType::Logical:
            return 5;
        case tables::FieldType::Date:
        case tables::FieldType::Time:
            return 10;
        case tables::FieldType::Numeric:
            return std::clamp(f.width + 2, 6, 24);
        default:
            return 12;
    }
}

}  // namespace

void PdfWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
}

void PdfWriter::row(const QVariantList& values) {
    QVariantList texts;
    // Cells are formatted now, one per column. A value missing from a short row is passed to
    // fieldText as an invalid QVariant.
    for (qsizetype i = 0; i < columns_.size(); ++i) texts << fieldText(columns_[i], values.value(i));
    rows_ << texts;
}

void PdfWriter::finish() {
    QStringList names;
    int total = 0;
    for (const tables::FieldDef& f : columns_) {
        names << f.name;
        total += characters(f);
    }
    try {
        report::Report r(QStringLiteral("Export"));
        report::PageSetup& page = r.pageSetup();
        page.setPaper(report::Paper::Letter);
        page.orientation = report::Orientation::Landscape;
        page.documentName = QStringLiteral("Export");
        if (options_.titleRow) r.addBand(report::BandKind::PageHeader, QStringLiteral("header"), kRowHeight + 0.05);
        r.addBand(report::BandKind::Detail, QStringLiteral("detail"), kRowHeight);
        r.addPipeline(std::make_unique<report::RowListPipeline>(kPipeline, names, rows_));
        r.setDataPipeline(kPipeline);
        double x = 0;
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            // Each column gets its share of the page width by characters. A Char 20 and a Date
            // total 30, giving 7 and 3.5 inches. total is zero only when there are no columns.
            const double w = total ? kPageWidth * characters(columns_[i]) / total : 0;
            report::ElementDef cell;
            cell.name = QStringLiteral("cell%1").arg(i);
            cell.band = QStringLiteral("detail");
            cell.x = x;
            cell.w = w;
            cell.h = kRowHeight;
            cell.font.size = 8;
            cell.shrinkToFit = true;
            cell.pipeline = kPipeline;
            cell.field = names[i];
            r.addElement(cell);
            if (options_.titleRow) {
                // The title copies the cell's place and size. It shows the name as fixed bold text
                // in the header band, with no pipeline field.
                report::ElementDef title = cell;
                title.name = QStringLiteral("title%1").arg(i);
                title.band = QStringLiteral("header");
                title.pipeline.clear();
                title.field.clear();
                title.text = names[i];
                title.font.bold = true;
                r.addElement(title);
            }
            x += w;
        }
        r.toPdf(path_);
    } catch (const report::ReportError& e) {
        throw ExchangeError(QStringLiteral("The PDF file cannot be written: %1").arg(e.message()));
    }
}

}  // namespace exchange
