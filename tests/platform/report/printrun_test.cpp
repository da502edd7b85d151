// Print runs: the jobs of one command share the destination chosen in the first job's dialog; a
// file gathers every job in order; the progress window's Cancel stops the run between jobs; a
// printer failure stops it; the preview prints the pages it shows.
#include "reportfixture.h"

#include "platform/report/previewwindow.h"
#include "platform/report/printrun.h"
#include "platform/report/reporterror.h"
#include "platform/system/settings.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>

using namespace report_testing;

namespace {

// Both poppler tools are needed to read the pages back out of a PDF. Every test that checks file
// contents skips when either tool is missing.
bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// A one-page report whose caption says which job it is.
std::unique_ptr<Report> captioned(const QString& caption) {
    // listReport(2) gives a report that fits on one page. The caption is a text element in its
    // page header.
    auto r = listReport(2);
    r->pageSetup().documentName = QStringLiteral("BOL Printout");
    r->addElement(text(QStringLiteral("ppCopy"), QStringLiteral("header"), 0, 0, 4, 0.3, caption));
    return r;
}

// The text of each page of a PDF file.
QStringList pageTexts(const QString& file) {
    // The page count comes from the "Pages: N" line of pdfinfo. If that line does not match, the
    // count reads as 0 and the list is empty. Each page is then extracted alone (-f p -l p) to
    // standard output, and simplified() collapses its whitespace.
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QStringList out;
    for (int p = 1; p <= m.captured(1).toInt(); ++p)
        out << runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                                     QString::number(p), file, QStringLiteral("-")})
                   .simplified();
    return out;
}

// Each test points the settings store at its own temporary folder, so no remembered printer setup
// carries over between tests. TearDown resets the folder to an empty path. `dir` holds the output
// files.
class PrintRuns : public ::testing::Test {
protected:
    void SetUp() override { sys::Settings::useFolder(settingsDir.path()); }
    void TearDown() override { sys::Settings::useFolder(QString()); }
    QTemporaryDir settingsDir;
    QTemporaryDir dir;
};

// The dialog runner stands in for the user: it picks the output file and accepts. Four jobs go
// through one run, but only the first job shows a dialog. The file appears only after finish(),
// and once the run is finished print returns no pages.
TEST_F(PrintRuns, AFileChosenInTheFirstDialogGathersEveryJobInOrder) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("run.pdf"));
    PrintRun run;
    int dialogs = 0;
    run.setDialogRunner([&](QPrintDialog& dialog) {
        ++dialogs;
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    const QStringList captions{QStringLiteral("FIRST COPY"), QStringLiteral("SECOND COPY"),
                               QStringLiteral("THIRD COPY"), QStringLiteral("TERMS AND CONDITIONS")};
    // One report is reused for every job, with its caption changed before each print.
    auto report = captioned({});
    for (const QString& caption : captions) {
        report->element(QStringLiteral("ppCopy")).setText(caption);
        const PrintResult result = run.print(*report);
        ASSERT_FALSE(result.cancelled) << caption.toStdString();
        EXPECT_EQ(result.pages, 1);
    }
    EXPECT_EQ(dialogs, 1) << "later jobs go without a dialog";
    EXPECT_TRUE(run.toFile());
    EXPECT_EQ(run.fileName(), file);
    EXPECT_EQ(run.jobs(), 4);
    EXPECT_FALSE(QFileInfo::exists(file)) << "the file is put in place when the run finishes";
    run.finish();
    const QStringList pages = pageTexts(file);
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pages[i].contains(captions[i])) << pages[i].toStdString();
    EXPECT_FALSE(run.print(*report).pages) << "a finished run prints nothing";
}

// These options are a copy passed to this one print call: no dialog, a fixed output file. The
// report keeps its own options, so its showDialog stays on and printToFileAllowed stays off.
TEST_F(PrintRuns, OptionsOfOneRunLeaveTheReportsOwn) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    auto report = captioned(QStringLiteral("STRAIGHT TO FILE"));
    report->printOptions().printToFileAllowed = false;
    int dialogs = 0;
    report->setPrintDialogRunner([&](QPrintDialog&) {
        ++dialogs;
        return false;
    });
    const QString file = dir.filePath(QStringLiteral("bol1001.pdf"));
    PrintOptions options = report->printOptions();
    options.showDialog = false;
    options.outputFile = file;
    {
        PrintRun run;
        ASSERT_FALSE(run.print(*report, options).cancelled);
        run.finish();
        EXPECT_EQ(run.fileName(), file);
    }
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(pageTexts(file).size(), 1);
    EXPECT_TRUE(pageTexts(file)[0].contains(QStringLiteral("STRAIGHT TO FILE")));
    // The report's own options are as they were: the next run asks, with no file.
    EXPECT_TRUE(report->printOptions().showDialog);
    EXPECT_TRUE(report->printOptions().outputFile.isEmpty());
    EXPECT_FALSE(report->printOptions().printToFileAllowed);
    PrintRun next;
    // A new run falls back to the report's options and shows the dialog. The report's runner
    // declines it, so the job is cancelled and the dialog count reaches 1.
    EXPECT_TRUE(next.print(*report).cancelled);
    EXPECT_EQ(dialogs, 1);
}

// The test printer stands in for a real printer named "Bench Laser" that writes to `stand`.
// Without a file choice, both jobs go to it and report its name. When the dialog picks a file,
// both jobs go to that file instead and report its path as the printer name.
TEST_F(PrintRuns, TheTestPrinterTakesPrinterJobsAndLeavesAFileChoiceToItsFile) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString stand = dir.filePath(QStringLiteral("printer.pdf"));
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile);
        PrintRun run;
        run.setTestPrinter(stand, QStringLiteral("Bench Laser"));
        run.setDialogRunner([&](QPrintDialog& dialog) {
            if (toFile) dialog.printer()->setOutputFileName(chosen);
            return true;
        });
        auto report = captioned(QStringLiteral("FIRST"));
        const PrintResult first = run.print(*report);
        report->element(QStringLiteral("ppCopy")).setText(QStringLiteral("SECOND"));
        const PrintResult second = run.print(*report);
        run.finish();
        EXPECT_EQ(run.toFile(), toFile);
        EXPECT_EQ(first.printerName, toFile ? chosen : QStringLiteral("Bench Laser"));
        EXPECT_EQ(second.printerName, first.printerName);
        const QStringList pages = pageTexts(toFile ? chosen : stand);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains(QLatin1String("FIRST")));
        EXPECT_TRUE(pages[1].contains(QLatin1String("SECOND")));
    }
}

// A report printed with 2 copies gives 2 pages. Ready pages from layout() with 3 copies and the
// name "ppShipLabel" give 3 pages. All 5 pages land in one file, in that order.
TEST_F(PrintRuns, ReadyPagesAndReportsMixInOneRunWithTheirOwnCopies) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("mixed.pdf"));
    PrintRun run;
    run.setDialogRunner([&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    auto first = captioned(QStringLiteral("LABEL ONE"));
    first->printOptions().copies = 2;
    EXPECT_EQ(run.print(*first).pages, 2);
    auto second = captioned(QStringLiteral("LABEL TWO"));
    PrintOptions options;
    options.copies = 3;
    EXPECT_EQ(run.print(second->layout(), options, QStringLiteral("ppShipLabel")).pages, 3);
    run.finish();
    const QStringList pages = pageTexts(file);
    ASSERT_EQ(pages.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].contains(i < 2 ? QStringLiteral("LABEL ONE") : QStringLiteral("LABEL TWO")))
            << i << pages[i].toStdString();
}

// The dialog is declined. That cancels the whole run and fires the report's onCancel once. The
// second print is cancelled without another dialog, no job is counted and no file is written.
TEST_F(PrintRuns, ACancelledFirstDialogCancelsTheRun) {
    const QString file = dir.filePath(QStringLiteral("never.pdf"));
    PrintRun run;
    int dialogs = 0;
    run.setDialogRunner([&](QPrintDialog& dialog) {
        ++dialogs;
        dialog.printer()->setOutputFileName(file);
        return false;
    });
    auto report = captioned(QStringLiteral("COPY"));
    int cancelEvents = 0;
    report->setOnCancel([&](Report&) { ++cancelEvents; });
    EXPECT_TRUE(run.print(*report).cancelled);
    EXPECT_TRUE(run.cancelled());
    EXPECT_TRUE(run.print(*report).cancelled) << "nothing after a cancelled dialog";
    run.finish();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(cancelEvents, 1);
    EXPECT_EQ(run.jobs(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// beforeJob is asked only before the second and later jobs: here jobs 2 and 3. Cancelling the
// progress window during job 3 stops that job before its layout. Job 4 is refused without being
// asked, so only 2 layouts run and the file keeps 2 pages.
TEST_F(PrintRuns, CancelInTheProgressWindowStopsTheRunBetweenJobs) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("part.pdf"));
    PrintRun run;
    run.setDialogRunner([&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    QVector<int> asked;
    run.setBeforeJob([&](int job) {
        asked << job;
        // An ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_NE(run.progressWindow(), nullptr);
        EXPECT_TRUE(run.progressWindow()->isVisible());
        if (job == 3) run.progressWindow()->cancel();  // what its Cancel button does
    });
    auto report = captioned(QStringLiteral("COPY"));
    int layouts = 0;
    report->setBeforePrint([&](Report&) { ++layouts; });
    EXPECT_FALSE(run.print(*report).cancelled);
    EXPECT_FALSE(run.print(*report).cancelled);
    EXPECT_TRUE(run.print(*report).cancelled);
    EXPECT_TRUE(run.print(*report).cancelled);
    EXPECT_EQ(asked, (QVector<int>{2, 3})) << "asked before each later job until cancelled";
    EXPECT_EQ(layouts, 2) << "a cancelled job is not laid out";
    EXPECT_TRUE(run.cancelled());
    run.finish();
    EXPECT_EQ(pageTexts(file).size(), 2) << "the jobs printed before the cancel stay";
}

// This test runs only where no printer is installed. With no dialog, the job goes straight to the
// printer and throws ReportError. The run is then marked failed, and any later print is cancelled
// without counting a job.
TEST_F(PrintRuns, WithoutAPrinterTheRunFailsAndPrintsNothingMore) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    PrintRun run;
    auto report = captioned(QStringLiteral("COPY"));
    report->printOptions().showDialog = false;
    EXPECT_THROW(run.print(*report), ReportError);
    EXPECT_TRUE(run.failed());
    EXPECT_TRUE(run.print(*report).cancelled);
    EXPECT_EQ(run.jobs(), 0);
}

// Remembered printer setup is stored under System/ with the report's name followed by
// _PrinterSetup.PrinterName, _PrinterSetup.BinName or _SavePrinterSetup.
TEST_F(PrintRuns, KeysOfTheRememberedPrinterSetup) {
    EXPECT_EQ(printerNameKey(QStringLiteral("ppbol")), "System/ppbol_PrinterSetup.PrinterName");
    EXPECT_EQ(binNameKey(QStringLiteral("ppShipLabel")), "System/ppShipLabel_PrinterSetup.BinName");
    EXPECT_EQ(savePrinterSetupKey(QStringLiteral("ppbol")), "System/ppbol_SavePrinterSetup");
}

// preview() lays the report out once and opens the window. The caption changed afterwards must not
// show up: the print button prints the pages already in the window, and the layout count stays at
// 1.
TEST_F(PrintRuns, ThePreviewPrintsThePagesItShows) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    const QString file = dir.filePath(QStringLiteral("preview.pdf"));
    auto report = captioned(QStringLiteral("AS SHOWN"));
    int layouts = 0;
    report->setBeforePrint([&](Report&) { ++layouts; });
    report->setPrintDialogRunner([&](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(file);
        return true;
    });
    PreviewWindow* window = report->preview(nullptr, false);
    ASSERT_NE(window, nullptr);
    // Changed after the preview opened: the print button still prints what the window shows.
    report->element(QStringLiteral("ppCopy")).setText(QStringLiteral("CHANGED SINCE"));
    window->printButton()->click();
    window->close();
    EXPECT_EQ(layouts, 1) << "not laid out again";
    const QStringList pages = pageTexts(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("AS SHOWN"))) << pages[0].toStdString();
}

}  // namespace
