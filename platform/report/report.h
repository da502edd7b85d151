// A banded report: page setup, bands, groups, named elements, data pipelines and events, laid out
// in two passes into a page list (so that "Page n of m" knows m) and sent from that list to a PDF
// file, the printer, the preview window or an Excel workbook.
//
// Building one:
//     report::Report r("ppbol");
//     r.pageSetup().setPaper(report::Paper::Letter);           // unit inches unless changed
//     r.addBand(report::BandKind::PageHeader, "ppHeaderBand1", 5.3646);
//     r.addBand(report::BandKind::Detail, "ppDetailBand1", 0.2).setMaxRowsPerPage(30);
//     r.addPipeline(std::make_unique<report::DatasetPipeline>("dbbold2", dm.dsbold));
//     r.setDataPipeline("dbbold2");
//     r.addElements(table);                                     // QVector<ElementDef>
//     r.element("ppdesc").setOnGetText(...);
//     r.toPdf(path);
//
// Elements and bands keep every change made to them (their standing settings) until changed
// again; Element::restore() returns one element to its design values.
#pragma once

#include "band.h"
#include "element.h"
#include "group.h"
#include "pagelist.h"
#include "pagesetup.h"
#include "pipeline.h"
#include "printoptions.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QPrintDialog;
class QWidget;

namespace report {

class PreviewWindow;
class LayoutEngine;

// Where run() sends the report.
enum class Device { Printer, Screen, PdfFile, ExcelFile };

class Report {
public:
    explicit Report(const QString& name = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }

    PageSetup& pageSetup() { return page_; }
    const PageSetup& pageSetup() const { return page_; }
    // Whether the layout runs twice (the first pass counts the pages); on unless switched off.
    // Events run in each pass; pass() tells which one is running.
    void setTwoPass(bool on) { twoPass_ = on; }
    bool twoPass() const { return twoPass_; }

    // ---- bands and groups ----
    // At most one band of each kind but group header and footer; adding a second of a kind
    // throws ReportError(BadLayout).
    Band& addBand(BandKind kind, const QString& name, double height);
    Group& addGroup(const GroupDef& def);
    Band& band(const QString& name);            // throws ReportError(UnknownName)
    Band* findBand(const QString& name) const;  // nullptr when absent
    Band* bandOf(BandKind kind) const;          // the title, page header, detail, ... band
    Group& group(const QString& name);          // throws ReportError(UnknownName)
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // ---- elements ----
    // Adds an element to the band its definition names (the band must exist; throws
    // ReportError(BadLayout) otherwise, or for a name already used). Elements print in the
    // order they were added, later ones over earlier ones.
    Element& addElement(const ElementDef& def);
    void addElements(const QVector<ElementDef>& defs);
    Element& element(const QString& name);            // throws ReportError(UnknownName)
    Element* findElement(const QString& name) const;  // nullptr when absent
    QVector<Element*> elements() const;
    QVector<Element*> elementsOf(const QString& bandName) const;
    // Every element back to its design values.
    void restoreElements();

    // The report's standing settings (every element, the bands' heights, visibility and
    // stretch, the page setup), taken to be put back after a one-off output.
    struct Snapshot {
        QVector<Element::State> elements;
        struct BandState {
            double height;
            bool visible;
            bool stretch;
        };
        QVector<BandState> bands;
        PageSetup page;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot);

    // ---- pipelines ----
    Pipeline& addPipeline(std::unique_ptr<Pipeline> pipeline);
    Pipeline& pipeline(const QString& name);  // throws ReportError(UnknownName)
    Pipeline* findPipeline(const QString& name) const;
    // The pipeline whose records drive the detail band (with a master: the master's records
    // and, inside each, the detail's). Empty: the detail band prints once.
    void setDataPipeline(const QString& name);
    const QString& dataPipeline() const { return dataPipeline_; }
    // The current value of a pipeline's field (what a bound element would print, unformatted).
    QVariant fieldValue(const QString& pipeline, const QString& field) const;

    // ---- events ----
    // Before each layout (each output), before the first pass.
    void setBeforePrint(std::function<void(Report&)> handler) { beforePrint_ = std::move(handler); }
    // The user cancelled the print dialog (or the printing).
    void setOnCancel(std::function<void(Report&)> handler) { onCancel_ = std::move(handler); }
    // The print dialog was created (set its caption here, or use PrintOptions::dialogCaption).
    void setOnPrintDialogCreate(std::function<void(QPrintDialog&)> handler) { onPrintDialog_ = std::move(handler); }
    // The preview window was created, before it is shown.
    void setOnPreviewCreate(std::function<void(PreviewWindow&)> handler) { onPreview_ = std::move(handler); }
    // Tests: replaces showing the print dialog; returns whether the user accepted.
    void setPrintDialogRunner(std::function<bool(QPrintDialog&)> runner) { dialogRunner_ = std::move(runner); }
    const std::function<void(Report&)>& onCancel() const { return onCancel_; }
    const std::function<void(QPrintDialog&)>& onPrintDialogCreate() const { return onPrintDialog_; }
    const std::function<bool(QPrintDialog&)>& printDialogRunner() const { return dialogRunner_; }

    // While laying out (for the events): the pass (1 or 2), the page being filled, the page
    // count (0 in the first pass of a two-pass layout), the current value of a Variable element.
    int pass() const { return pass_; }
    int pageNumber() const { return pageNumber_; }
    int pageCount() const { return pageCount_; }
    QVariant variableValue(const QString& elementName) const;

    // ---- layout and outputs ----
    // Lays the report out (two passes unless switched off) and returns the page list.
    PageList layout();

    // PDF file; throws ReportError(Output) when the file cannot be written.
    void toPdf(const QString& path);
    // Printer, with the options of printOptions() (dialog, caption, copies, collation, printer
    // and bin); the chosen printer and bin are remembered for the report. A cancelled dialog
    // prints nothing, calls the cancel event and gives cancelled = true. A print run of its own;
    // jobs that share a destination go through one report::PrintRun.
    PrintResult print(QWidget* parent = nullptr);
    // The report's standing print options (its design settings). A command that prints with
    // options of its own passes them to PrintRun::print for its run instead of changing these.
    PrintOptions& printOptions() { return printOptions_; }
    const PrintOptions& printOptions() const { return printOptions_; }
    // The options a job of this report prints with: printOptions(), or the options of one run,
    // with the page setup's bin when no bin is given.
    PrintOptions jobOptions() const;
    PrintOptions jobOptions(PrintOptions options) const;
    // The preview window, maximised; modal: returns when it closes (nullptr); else shows it and
    // returns it (it deletes itself when closed). Its print button prints the pages it shows
    // (with the report's print options and dialog).
    PreviewWindow* preview(QWidget* parent = nullptr, bool modal = true);
    void setPreviewPrintButton(bool visible) { previewPrintButton_ = visible; }
    bool previewPrintButton() const { return previewPrintButton_; }
    // Excel workbook of the report's rows: each printing of a band gives a row (two rows when
    // its texts stand on two levels), its visible texts in columns set by the detail band's text
    // elements (left to right); bound numbers and dates keep their type. Page headers and
    // footers are taken from the first and the last page only. `columns`: the columns' left edges
    // in points from the page's left edge; none: the left edges of the detail band's printed texts.
    void exportXlsx(const QString& path, QVector<double> columns = {});

    // The device and file name run() uses (as the report's design settings).
    void setDevice(Device device) { device_ = device; }
    Device device() const { return device_; }
    void setFileName(const QString& path) { fileName_ = path; }
    const QString& fileName() const { return fileName_; }
    // Sends the report to its device; for the printer, returns the print result.
    PrintResult run(QWidget* parent = nullptr);

private:
    friend class LayoutEngine;

    QString name_;
    PageSetup page_;
    bool twoPass_ = true;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Element>> elements_;
    std::vector<std::unique_ptr<Pipeline>> pipelines_;
    QString dataPipeline_;
    std::function<void(Report&)> beforePrint_;
    std::function<void(Report&)> onCancel_;
    std::function<void(QPrintDialog&)> onPrintDialog_;
    std::function<void(PreviewWindow&)> onPreview_;
    std::function<bool(QPrintDialog&)> dialogRunner_;
    PrintOptions printOptions_;
    bool previewPrintButton_ = true;
    Device device_ = Device::Printer;
    QString fileName_;

    // State of the layout in progress.
    int pass_ = 0;
    int pageNumber_ = 0;
    int pageCount_ = 0;
    LayoutEngine* engine_ = nullptr;
};

}  // namespace report
