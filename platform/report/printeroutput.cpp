/*
 * Sends a page list to a QPrinter. preparePrinter() sets the destination, copies, bin and paper;
 * runDialog() can let the user change them; printPages() draws each page through PageRenderer at
 * the printer's resolution. print() runs these in that order and applies the paper again after the
 * dialog. For jobs sent to a printer, the printer name and bin are stored under the report's name
 * in sys::Settings and read back next time. Bins are stored by name and mapped to QPrinter paper
 * sources through kBins.
 */
#include "printeroutput.h"

#include "fontmap.h"
#include "pagerenderer.h"
#include "reporterror.h"

#include "platform/system/settings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace report {

namespace {

struct BinName {
    QPrinter::PaperSource source;
    const char* name;
};
// The names are what the settings store; lookups walk this table in both directions.
constexpr BinName kBins[] = {
    {QPrinter::Auto, "Default"},
    {QPrinter::Upper, "Upper"},
    {QPrinter::Lower, "Lower"},
    {QPrinter::Middle, "Middle"},
    {QPrinter::Manual, "Manual"},
    {QPrinter::Envelope, "Envelope"},
    {QPrinter::EnvelopeManual, "Envelope Manual"},
    {QPrinter::Tractor, "Tractor"},
    {QPrinter::SmallFormat, "Small Format"},
    {QPrinter::LargeFormat, "Large Format"},
    {QPrinter::LargeCapacity, "Large Capacity"},
    {QPrinter::Cassette, "Cassette"},
    {QPrinter::FormSource, "Form Source"},
};

}  // namespace

QString printerNameKey(const QString& reportName) {
    return QStringLiteral("System/%1_PrinterSetup.PrinterName").arg(reportName);
}
QString binNameKey(const QString& reportName) {
    return QStringLiteral("System/%1_PrinterSetup.BinName").arg(reportName);
}
QString savePrinterSetupKey(const QString& reportName) {
    return QStringLiteral("System/%1_SavePrinterSetup").arg(reportName);
}

PrinterOutput::PrinterOutput(const QString& reportName) : reportName_(reportName) {}

QString PrinterOutput::rememberedPrinter(const QString& reportName) {
    return sys::Settings().string(printerNameKey(reportName));
}

QString PrinterOutput::rememberedBin(const QString& reportName) {
    return sys::Settings().string(binNameKey(reportName));
}

void PrinterOutput::remember(const QString& reportName, const QString& printer, const QString& bin) {
    sys::Settings settings;
    settings.setValue(printerNameKey(reportName), printer);
    settings.setValue(binNameKey(reportName), bin);
    settings.setValue(savePrinterSetupKey(reportName), true);
}

QString PrinterOutput::binName(int paperSource) {
    for (const BinName& b : kBins)
        if (int(b.source) == paperSource) return QString::fromLatin1(b.name);
    return QStringLiteral("Default");
}

int PrinterOutput::paperSource(const QString& name) {
    for (const BinName& b : kBins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return int(b.source);
    return int(QPrinter::Auto);
}

void PrinterOutput::printPages(QPrinter& printer, const PageList& pages) {
    FontMap::ensureLoaded();
    // Copies the printer cannot make itself are printed here, collated or not.
    const bool selfCopies = !printer.supportsMultipleCopies() && printer.copyCount() > 1;
    const int copies = selfCopies ? printer.copyCount() : 1;
    const bool collate = printer.collateCopies();
    if (selfCopies) printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(ReportError::Kind::Output,
                          QStringLiteral("The printer %1 cannot be used").arg(printer.printerName()));
    const double dpi = printer.resolution();
    bool firstPage = true;
    // Starts a new sheet before every page except the first, so no blank leading page is emitted.
    auto emitPage = [&](int page) {
        if (!firstPage) printer.newPage();
        firstPage = false;
        PageRenderer::render(painter, pages, page, dpi);
    };
    // With 2 pages and 3 copies: collated gives 1,2,1,2,1,2 and uncollated gives 1,1,1,2,2,2.
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = 1; p <= pages.pageCount(); ++p) emitPage(p);
    } else {
        for (int p = 1; p <= pages.pageCount(); ++p)
            for (int c = 0; c < copies; ++c) emitPage(p);
    }
    painter.end();
}

void PrinterOutput::preparePrinter(QPrinter& printer, const PageList& pages, const PrintOptions& options,
                                   const QString& reportName) {
    if (!options.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.outputFile);
    } else {
        QString name = options.printerName.isEmpty() ? rememberedPrinter(reportName) : options.printerName;
        // A remembered printer that QPrinterInfo no longer knows is dropped, so the system's
        // default stays selected.
        if (!name.isEmpty() && QPrinterInfo::printerInfo(name).isNull()) name.clear();  // gone since
        if (!name.isEmpty()) printer.setPrinterName(name);
    }
    printer.setDocName(pages.documentName);
    // With full page on, drawing coordinates start at the paper's corner, matching the zero
    // margins set by applyPaper().
    printer.setFullPage(true);
    // A copy count of zero or below becomes 1.
    printer.setCopyCount(std::max(1, options.copies));
    printer.setCollateCopies(options.collate);
    const QString bin = options.bin.isEmpty() ? rememberedBin(reportName) : options.bin;
    if (!bin.isEmpty()) printer.setPaperSource(QPrinter::PaperSource(paperSource(bin)));
    applyPaper(printer, pages);
}

void PrinterOutput::applyPaper(QPrinter& printer, const PageList& pages) {
    // The paper: the laid-out size, in the printer's portrait sense with the orientation.
    if (pages.pageCount() == 0) return;
    QSizeF size = pages.pageSize(1);
    // Landscape is used only when the page is also wider than tall. A landscape page of 842×595 pt
    // is passed as 595×842 with landscape orientation, since QPageSize expects the portrait size.
    const bool landscape = pages.orientation(1) == Orientation::Landscape && size.width() > size.height();
    if (landscape) size.transpose();
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Point));
}

bool PrinterOutput::runDialog(QPrinter& printer, const PrintOptions& options, QWidget* parent,
                              const std::function<void(QPrintDialog&)>& onCreate,
                              const std::function<bool(QPrintDialog&)>& runner) {
    QPrintDialog dialog(&printer, parent);
    if (!options.dialogCaption.isEmpty()) dialog.setWindowTitle(options.dialogCaption);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, options.printToFileAllowed);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (onCreate) onCreate(dialog);
    // The runner, when set, replaces exec() and decides acceptance itself.
    return runner ? runner(dialog) : dialog.exec() == QDialog::Accepted;
}

PrintResult PrinterOutput::print(const PageList& pages, const PrintOptions& options, QWidget* parent) {
    PrintResult result;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, pages, options, reportName_);
    if (options.showDialog && !runDialog(printer, options, parent, onDialog_, runner_)) {
        result.cancelled = true;
        return result;
    }
    // The dialog sets the chosen queue's default paper; the report is laid out for its own.
    applyPaper(printer, pages);
    // Neither a file nor a printer name is left when no printer is installed and none was chosen.
    if (printer.outputFileName().isEmpty() && printer.printerName().isEmpty())
        throw ReportError(ReportError::Kind::Output, QStringLiteral("No printer is installed"));
    // Only printer jobs are remembered; a file choice leaves the stored setup as it was.
    if (printer.outputFileName().isEmpty())
        remember(reportName_, printer.printerName(), binName(int(printer.paperSource())));
    result.printerName = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    // Read before printPages(), which may reset the printer's count to 1 when it makes the copies
    // itself.
    result.copies = printer.copyCount();
    printPages(printer, pages);
    result.pages = pages.pageCount();
    return result;
}

}  // namespace report
