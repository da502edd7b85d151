// Printer output of a page list through QPrinter and QPrintDialog. The printer and the paper
// bin the user chose are remembered per report for the user (sys::Settings, keys
// "System/<report>_PrinterSetup.PrinterName" and "System/<report>_PrinterSetup.BinName", with
// "System/<report>_SavePrinterSetup" saying that they were saved) and chosen again next time.
#pragma once

#include "pagelist.h"
#include "printoptions.h"

#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace report {

// The settings keys of a report's remembered printer setup.
QString printerNameKey(const QString& reportName);       // "System/<report>_PrinterSetup.PrinterName"
QString binNameKey(const QString& reportName);           // "System/<report>_PrinterSetup.BinName"
QString savePrinterSetupKey(const QString& reportName);  // "System/<report>_SavePrinterSetup"

class PrinterOutput {
public:
    // `reportName` keys the remembered printer and bin.
    explicit PrinterOutput(const QString& reportName);

    // Called with the dialog before it is shown (to set its caption or options).
    void setOnDialogCreate(std::function<void(QPrintDialog&)> handler) { onDialog_ = std::move(handler); }
    // Replaces showing the dialog (tests): returns whether the user accepted.
    void setDialogRunner(std::function<bool(QPrintDialog&)> runner) { runner_ = std::move(runner); }

    PrintResult print(const PageList& pages, const PrintOptions& options, QWidget* parent = nullptr);

    // The remembered printer and bin of a report ("" when none).
    static QString rememberedPrinter(const QString& reportName);
    static QString rememberedBin(const QString& reportName);
    static void remember(const QString& reportName, const QString& printer, const QString& bin);

    // The bin names QPrinter offers ("Default", "Upper", "Lower", "Manual", ...).
    static QString binName(int paperSource);
    static int paperSource(const QString& binName);

    // Sets the printer's paper to the laid-out size and orientation of the first page.
    static void applyPaper(QPrinter& printer, const PageList& pages);
    // Draws the pages on a ready printer: copies and collation as the printer is set. Throws
    // ReportError(Output) when the printer refuses the job.
    static void printPages(QPrinter& printer, const PageList& pages);

    // Sets a printer up for a job of `pages`: the output file or the printer (the one of the
    // options, else the remembered one when still installed), the document name, copies,
    // collation, bin and the paper of the first page.
    static void preparePrinter(QPrinter& printer, const PageList& pages, const PrintOptions& options,
                               const QString& reportName);
    // Shows the print dialog for a prepared printer (through the runner when one is given);
    // returns whether the user accepted.
    static bool runDialog(QPrinter& printer, const PrintOptions& options, QWidget* parent,
                          const std::function<void(QPrintDialog&)>& onCreate,
                          const std::function<bool(QPrintDialog&)>& runner);

private:
    QString reportName_;
    std::function<void(QPrintDialog&)> onDialog_;
    std::function<bool(QPrintDialog&)> runner_;
};

}  // namespace report
