// The outputs of the current bill: Print (the shipper's copies with their captions and numbers,
// then the terms page when the shipper asks for it; the bill marked printed), Print to PDF, the
// preview and the blank form. Each output applies the configuration of its path (bolconfig) to the
// bill report and goes out through one print run, so that every job of a command lands where the
// first job's dialog sent it. The print dialog and the main window forward their commands here.
#pragma once

#include "ladex/printing/bolconfig.h"
#include "platform/report/printoptions.h"

#include <QString>
#include <functional>

class QPrintDialog;
class QWidget;

namespace report {
class PrintRun;
class Report;
class PreviewWindow;
}  // namespace report

namespace ui {
class MessageService;
}

namespace ladex {

// A report's standing print options with the print dialog off: the jobs of a run after the first,
// the terms page after the copies, a file written without asking.
report::PrintOptions withoutDialog(const report::Report& r);

class BolReport;
class TDM;
struct ProgramState;

class BolPrinting {
public:
    static constexpr char kPrinterDialogCaption[] = "Bill of Lading Printer Dialog - Select Printer to Print BOL's to";
    static constexpr char kNoDocumentsFolder[] = "Could not find MyDocuments folder location.";
    static constexpr char kBlankDefaultsQuestion[] =
        "There are Default values assigned to this Shipper.  Do you want to print these values on the Blank BOL?";

    // `terms` is the terms page printed after the copies.
    BolPrinting(TDM& dm, ProgramState& state, ui::MessageService& messages, BolReport& bol, report::Report& terms);

    // ---- services (tests replace them) ----
    // Answers every printer dialog instead of showing it.
    void setDialogRunner(std::function<bool(QPrintDialog&)> runner) { runner_ = std::move(runner); }
    // The report layer's stand-in printer for every run of these outputs (tests).
    void setTestPrinter(const QString& pdfFile) { testPrinter_ = pdfFile; }
    // Called before each job after the first of a run (the progress window shows).
    void setBeforeJob(std::function<void(int job)> handler) { beforeJob_ = std::move(handler); }
    // The user's documents folder ("" when there is none); the standard location unless set.
    void setDocumentsFolder(std::function<QString()> folder) { documents_ = std::move(folder); }
    // The main window's entry texts the before-print rules measure (route, special instructions,
    // bill message); the bill's own fields unless set.
    void setEntryTexts(std::function<QStringList()> texts) { entryTexts_ = std::move(texts); }

    // What the rules read, from the data module's current records.
    BolInputs inputs() const;

    // The blind-shipment tick of the print dialog.
    void setBlindShipment(bool on) { blind_ = on; }
    bool blindShipment() const { return blind_; }

    // The display rules of the dialog's show, and the version caption "v" + qversion.
    void printsetup();

    enum class Outcome { Done, Cancelled, Failed };
    // Print: PRO number, per-bill configuration, the copies (one on pre-printed and blank forms),
    // "P" after each copy handed to a printer, then the terms page. Printers only: the dialog
    // offers no file, and a run that still ended in a file leaves the status. Done: the dialog
    // closes.
    Outcome print(int copies, QWidget* parent = nullptr);
    // Print to PDF: the file "bol<key>.pdf" in the documents folder, written straight into the file
    // whatever printer is installed, remembered or default (no printer dialog). Done: the dialog
    // closes.
    Outcome printToPdf(QWidget* parent = nullptr);
    // The bill as the PDF file "bol<key>.pdf" in `folder` (Print to PDF and the e-mail's
    // attachment): the pre-printed configuration undone, the PRO number drawn, the rules of the
    // use applied, then written straight into the file. Returns the file; empty when the run was
    // cancelled. Throws report::ReportError when the file cannot be written.
    enum class PdfUse { File, Email };
    QString producePdf(const QString& folder, PdfUse use, QWidget* parent = nullptr);
    // The terms page, with its own printer dialog.
    Outcome printTerms(QWidget* parent = nullptr);
    // The preview (validation is the caller's): modal returns when it closes (nullptr), else the
    // window is returned.
    report::PreviewWindow* preview(QWidget* parent = nullptr, bool modal = true);
    // The blank form; every element back as before afterwards.
    Outcome printBlankForm(QWidget* parent = nullptr);

    // The PDF's file name in a folder: "bol" + the key (HOurOrderNo for CShowBOLNo "2",
    // HCustOrderNo for "3", else HBOLNO) + ".pdf"; the key is cleaned to a plain file name and an
    // empty one replaced by HBOLNO.
    static QString pdfFileName(const QString& folder, const QVariantMap& bill, const QVariantMap& ctrl);
    // The file the last Print to PDF wrote.
    const QString& lastPdf() const { return lastPdf_; }

private:
    void drawProNumber();
    void setUp(report::PrintRun& run) const;
    void markPrinted();
    report::Report& report();

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    BolReport& bol_;
    report::Report& terms_;
    std::function<bool(QPrintDialog&)> runner_;
    std::function<void(int)> beforeJob_;
    QString testPrinter_;
    std::function<QString()> documents_;
    std::function<QStringList()> entryTexts_;
    bool blind_ = false;
    QString lastPdf_;
};

}  // namespace ladex
