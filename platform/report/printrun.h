// A print run: the print jobs of one command (the copies of a bill, the terms page after them, the
// bills of a batch, a run of labels) going to one destination. The first job shows the print
// dialog as its options say; every later job goes without a dialog where the first one went: to
// the printer chosen there (each job a spool job of its own), or, when a file was chosen, into
// that one PDF file, the jobs' pages appended in order. Between jobs a progress window with a
// Cancel button lets the user stop the run; a cancelled run prints no further job.
//
//     report::PrintRun run;
//     for (int copy = 1; copy <= copies; ++copy) {
//         const report::PrintResult r = run.print(ppbol, this);
//         if (r.cancelled) break;
//     }
//     run.finish();  // closes the PDF file; also done when the run is destroyed
//
// A printer failure (no printer installed, a printer that refuses the job) throws
// ReportError(Output) from print(); the run counts as failed and prints nothing more.
#pragma once

#include "pagelist.h"
#include "printeroutput.h"
#include "printoptions.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPrintDialog;
class QProgressDialog;
class QWidget;

namespace report {

class PdfOutput;
class Report;

class PrintRun {
public:
    PrintRun();
    // Finishes the run (closes the PDF file); a failure there is not reported (call finish()).
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // Replaces showing the print dialog (tests): returns whether the user accepted; the runner may
    // choose the printer or a file (dialog.printer()->setOutputFileName(...)). Without one, the
    // report's own runner (Report::setPrintDialogRunner) is used, then the real dialog.
    void setDialogRunner(std::function<bool(QPrintDialog&)> runner) { runner_ = std::move(runner); }
    // Called with the print dialog before it is shown (after the report's own handler).
    void setOnDialogCreate(std::function<void(QPrintDialog&)> handler) { onDialog_ = std::move(handler); }
    // Called before every job after the first, once the progress window shows (the job's number,
    // from 2); tests press the window's Cancel here.
    void setBeforeJob(std::function<void(int job)> handler) { beforeJob_ = std::move(handler); }
    // A stand-in printer for tests: a job that the dialog sends to a printer goes into this PDF
    // file instead (the run's jobs appended in order) and counts as printed on the printer `name`;
    // a job sent to a file still goes to that file.
    void setTestPrinter(const QString& pdfFile, const QString& name = QStringLiteral("Test Printer")) {
        testFile_ = pdfFile;
        testName_ = name;
    }
    // The progress window's caption (the document name of the first job unless set).
    void setProgressCaption(const QString& caption) { progressCaption_ = caption; }

    // One job: lays the report out and prints it with its print options (dialog only for the
    // first job of the run). A cancelled dialog runs the report's cancel event.
    PrintResult print(Report& report, QWidget* parent = nullptr);
    // One job of the report with the options of this run (dialog, copies, file) in place of the
    // report's standing ones; the report itself is left as it was.
    PrintResult print(Report& report, const PrintOptions& options, QWidget* parent = nullptr);
    // One job of ready pages; `reportName` keys the remembered printer and bin.
    PrintResult print(const PageList& pages, const PrintOptions& options, const QString& reportName,
                      QWidget* parent = nullptr);

    // Closes the run: the PDF file is put in place; throws ReportError(Output) when it cannot be.
    void finish();

    // Stops the run: later jobs print nothing and report cancelled.
    void cancel();
    bool cancelled() const { return cancelled_; }
    bool failed() const { return failed_; }
    // Whether the destination was chosen (a job went out).
    bool started() const { return started_; }
    // Where the jobs go: a PDF file (its path) or a printer (its name).
    bool toFile() const { return !fileName_.isEmpty(); }
    const QString& fileName() const { return fileName_; }
    const QString& printerName() const { return printerName_; }
    int jobs() const { return jobs_; }
    int pagesPrinted() const { return pages_; }
    // The progress window while it shows (from the second job on), else nullptr.
    QProgressDialog* progressWindow() const;

private:
    bool betweenJobs(QWidget* parent, const QString& documentName);
    PrintResult firstJob(const PageList& pages, const PrintOptions& options, const QString& reportName, QWidget* parent,
                         const std::function<void(QPrintDialog&)>& reportOnDialog,
                         const std::function<bool(QPrintDialog&)>& reportRunner);
    PrintResult laterJob(const PageList& pages, const PrintOptions& options, const QString& reportName);
    PrintResult job(const PageList& pages, const PrintOptions& options, const QString& reportName, QWidget* parent,
                    const std::function<void(QPrintDialog&)>& reportOnDialog,
                    const std::function<bool(QPrintDialog&)>& reportRunner, bool askFirst);

    std::function<bool(QPrintDialog&)> runner_;
    std::function<void(QPrintDialog&)> onDialog_;
    std::function<void(int)> beforeJob_;
    QString progressCaption_;
    QString testFile_;
    QString testName_;
    QPointer<QProgressDialog> progress_;
    std::unique_ptr<PdfOutput> pdf_;
    QString fileName_;
    QString printerName_;
    QString bin_;
    bool started_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
    bool finished_ = false;
    int jobs_ = 0;
    int pages_ = 0;
};

}  // namespace report
