/*
 * Carries a sequence of print jobs to one destination chosen by the first of them. job() is the
 * shared path. It sends the first job through firstJob(), which may show the print dialog and
 * picks a file, the test file or a printer. Later jobs go through laterJob(), which reuses that
 * choice without a dialog. Any one of cancelled_, failed_ and finished_ stops all further jobs.
 * Before each job after the first, betweenJobs() shows the progress window so the user can cancel.
 * File output collects every job in one PdfOutput, which finish() closes.
 */
#include "printrun.h"

#include "pdfoutput.h"
#include "report.h"
#include "reporterror.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <algorithm>

namespace report {

PrintRun::PrintRun() = default;

PrintRun::~PrintRun() {
    try {
        finish();
    } catch (const ReportError&) {
        // Reported by finish() when the owner calls it; a destructor stays quiet.
    }
    // The QPointer yields null if the window was already destroyed, and deleting null does
    // nothing.
    delete progress_.data();
}

QProgressDialog* PrintRun::progressWindow() const {
    return progress_.data();
}

void PrintRun::cancel() {
    cancelled_ = true;
}

void PrintRun::finish() {
    // Setting the flag first makes finish() run once, even when closing the PDF throws.
    if (finished_) return;
    finished_ = true;
    if (progress_) progress_->hide();
    if (pdf_) {
        // Moved into a local so the PdfOutput is destroyed and pdf_ left empty whether or not its
        // finish() throws.
        std::unique_ptr<PdfOutput> pdf = std::move(pdf_);
        pdf->finish();
    }
}

PrintResult PrintRun::print(Report& report, QWidget* parent) {
    return print(report, report.printOptions(), parent);
}

PrintResult PrintRun::print(Report& report, const PrintOptions& options, QWidget* parent) {
    if (cancelled_ || failed_ || finished_) {
        PrintResult none;
        none.cancelled = true;
        return none;
    }
    // The user may stop the run before the report is laid out for the next job.
    PrintResult none;
    none.cancelled = true;
    // Asked here rather than in job(), so a cancel before a later job skips the report's layout.
    if (started_ && !betweenJobs(parent, report.pageSetup().documentName)) return none;
    const PageList pages = report.layout();
    const PrintResult result = job(pages, report.jobOptions(options), report.name(), parent,
                                   report.onPrintDialogCreate(), report.printDialogRunner(), false);
    // The report's cancel event runs only when the run has printed no job yet.
    if (result.cancelled && jobs_ == 0 && report.onCancel()) report.onCancel()(report);
    return result;
}

PrintResult PrintRun::print(const PageList& pages, const PrintOptions& options, const QString& reportName,
                            QWidget* parent) {
    return job(pages, options, reportName, parent, {}, {}, true);
}

PrintResult PrintRun::job(const PageList& pages, const PrintOptions& options, const QString& reportName,
                          QWidget* parent, const std::function<void(QPrintDialog&)>& reportOnDialog,
                          const std::function<bool(QPrintDialog&)>& reportRunner, bool askFirst) {
    PrintResult none;
    none.cancelled = true;
    if (cancelled_ || failed_ || finished_) return none;
    // askFirst is false for report jobs, which already passed betweenJobs() in print().
    if (askFirst && started_ && !betweenJobs(parent, pages.documentName)) return none;
    try {
        PrintResult result = started_ ? laterJob(pages, options, reportName)
                                      : firstJob(pages, options, reportName, parent, reportOnDialog, reportRunner);
        if (!result.cancelled) {
            ++jobs_;
            pages_ += result.pages;
        }
        return result;
    } catch (const ReportError&) {
        // Marks the run failed so no later job is tried, then rethrows to the caller.
        failed_ = true;
        if (progress_) progress_->hide();
        throw;
    }
}

// Shows the progress window and gives the user the chance to cancel before the next job.
bool PrintRun::betweenJobs(QWidget* parent, const QString& documentName) {
    if (!progress_) {
        auto* window = new QProgressDialog(parent);
        window->setWindowTitle(progressCaption_.isEmpty() ? documentName : progressCaption_);
        window->setCancelButtonText(QStringLiteral("Cancel"));
        // Range 0..0 shows a busy indicator. Without auto close and reset, wasCanceled() keeps its
        // state after the window is hidden.
        window->setRange(0, 0);
        window->setMinimumDuration(0);
        window->setAutoClose(false);
        window->setAutoReset(false);
        QObject::connect(window, &QProgressDialog::canceled, window, [this] { cancelled_ = true; });
        progress_ = window;
    }
    progress_->setLabelText(QStringLiteral("Printing %1 (%2)...").arg(documentName).arg(jobs_ + 1));
    progress_->show();
    // Lets the window paint and a pending Cancel click arrive before the beforeJob handler, and
    // once more after it.
    QCoreApplication::processEvents();
    if (beforeJob_) beforeJob_(jobs_ + 1);
    QCoreApplication::processEvents();
    // progress_ is checked again because the window may have been deleted during event processing.
    if (progress_ && progress_->wasCanceled()) cancelled_ = true;
    return !cancelled_;
}

PrintResult PrintRun::firstJob(const PageList& pages, const PrintOptions& options, const QString& reportName,
                               QWidget* parent, const std::function<void(QPrintDialog&)>& reportOnDialog,
                               const std::function<bool(QPrintDialog&)>& reportRunner) {
    PrintResult result;
    QPrinter printer(QPrinter::HighResolution);
    PrinterOutput::preparePrinter(printer, pages, options, reportName);
    if (options.showDialog) {
        auto onCreate = [&](QPrintDialog& dialog) {
            if (reportOnDialog) reportOnDialog(dialog);
            if (onDialog_) onDialog_(dialog);
        };
        // The run's own runner takes precedence over the report's.
        const std::function<bool(QPrintDialog&)>& runner = runner_ ? runner_ : reportRunner;
        if (!PrinterOutput::runDialog(printer, options, parent, onCreate, runner)) {
            // A cancelled dialog cancels the whole run, not just this job.
            cancelled_ = true;
            result.cancelled = true;
            return result;
        }
        // The dialog sets the chosen queue's default paper; the report is laid out for its own.
        PrinterOutput::applyPaper(printer, pages);
    }
    const int copies = std::max(1, printer.copyCount());
    if (!printer.outputFileName().isEmpty()) {
        // A file: this job and every later one into one PDF document.
        fileName_ = printer.outputFileName();
        pdf_ = std::make_unique<PdfOutput>(fileName_, pages.documentName);
        // A file gets each copy as a full pass over the pages, so 3 pages with 2 copies count as 6
        // pages.
        for (int c = 0; c < copies; ++c) pdf_->add(pages);
        started_ = true;
        result.printerName = fileName_;
        result.copies = copies;
        result.pages = pages.pageCount() * copies;
        return result;
    }
    if (!testFile_.isEmpty()) {
        // The test printer: a printer job whose pages land in the test file.
        printerName_ = testName_;
        pdf_ = std::make_unique<PdfOutput>(testFile_, pages.documentName);
        for (int c = 0; c < copies; ++c) pdf_->add(pages);
        started_ = true;
        result.printerName = printerName_;
        result.copies = copies;
        result.pages = pages.pageCount() * copies;
        return result;
    }
    if (printer.printerName().isEmpty())
        throw ReportError(ReportError::Kind::Output, QStringLiteral("No printer is installed"));
    printerName_ = printer.printerName();
    // Records the bin chosen for this job so later jobs can reuse it.
    bin_ = PrinterOutput::binName(int(printer.paperSource()));
    PrinterOutput::remember(reportName, printerName_, bin_);
    PrinterOutput::printPages(printer, pages);
    started_ = true;
    result.printerName = printerName_;
    result.copies = copies;
    // The printer path counts the pages once; printPages() makes the copies.
    result.pages = pages.pageCount();
    return result;
}

PrintResult PrintRun::laterJob(const PageList& pages, const PrintOptions& options, const QString& reportName) {
    PrintResult result;
    const int copies = std::max(1, options.copies);
    if (pdf_) {
        for (int c = 0; c < copies; ++c) pdf_->add(pages);
        // Reports the file path for a file run, else the printer name recorded by the first job.
        result.printerName = toFile() ? fileName_ : printerName_;
        result.copies = copies;
        result.pages = pages.pageCount() * copies;
        return result;
    }
    // The printer chosen for the first job, with this job's copies and paper.
    PrintOptions same = options;
    same.outputFile.clear();
    same.printerName = printerName_;
    // This job's bin, if given, overrides the first job's.
    if (same.bin.isEmpty()) same.bin = bin_;
    QPrinter printer(QPrinter::HighResolution);
    PrinterOutput::preparePrinter(printer, pages, same, reportName);
    // preparePrinter() drops a printer that is no longer installed, which shows up here as a
    // different name.
    if (printer.printerName() != printerName_)
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The printer %1 cannot be used").arg(printerName_));
    PrinterOutput::printPages(printer, pages);
    result.printerName = printerName_;
    result.copies = copies;
    result.pages = pages.pageCount();
    return result;
}

}  // namespace report
