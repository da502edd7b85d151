/*
 * Runs each output of the current bill through the one shared bill report. Every output builds a
 * BolInputs from the data module's current records, takes its change list from bolconfig and
 * applies it by element name, then prints through a report::PrintRun that setUp fills with
 * whichever test services were set. Print applies the per-bill rules once and the per-copy rules
 * before each copy, marking the bill printed after each paper copy. The PDF paths name the file
 * from the bill, and the blank form restores the report's snapshot on the way out. A
 * report::ReportError from a run becomes an error message and Failed, except in producePdf, which
 * lets it through.
 */
#include "ladex/printing/bolprinting.h"

#include "common/codes.h"
#include "ladex/printing/ppbol.h"
#include "ladex/printing/pronumbers.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/previewwindow.h"
#include "platform/report/printrun.h"
#include "platform/report/reporterror.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ladex {

namespace {

// Finds a field by name whatever its case by walking the whole map, so callers can name fields
// without knowing the record's case. Returns the first match in the map's key order, or an empty
// string when no key matches, which reads the same as an empty field.
QString fieldText(const QVariantMap& m, const QString& name) {
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

// A key as a plain file name: no folder separators, no "..", no characters a file name cannot
// hold, no control characters.
QString plainFileName(QString key) {
    // Trimmed first so surrounding blanks never become underscores; each separator, reserved
    // character or control character then becomes "_", and any ".." run is folded to "_", e.g.
    // "PO/12..A" gives "PO_12_A".
    key = key.trimmed();
    key.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]")), QStringLiteral("_"));
    while (key.contains(QLatin1String(".."))) key.replace(QLatin1String(".."), QLatin1String("_"));
    while (key.startsWith(QLatin1Char('.'))) key.remove(0, 1);
    // Removing leading dots can expose blanks they covered, so the key is trimmed again: " . x"
    // trims to ". x", loses the dot to " x" and ends as "x".
    return key.trimmed();
}

}  // namespace

// Starts from a copy of the report's standing options, so turning the dialog off here never
// changes what the report keeps for later outputs.
report::PrintOptions withoutDialog(const report::Report& r) {
    report::PrintOptions options = r.printOptions();
    options.showDialog = false;
    return options;
}

BolPrinting::BolPrinting(TDM& dm, ProgramState& state, ui::MessageService& messages, BolReport& bol,
                         report::Report& terms)
    : dm_(dm), state_(state), messages_(messages), bol_(bol), terms_(terms) {
    // Wires the shared report once: a cancelled dialog raises PrintCancelled for the callers, and
    // every printer dialog gets the bill caption. The before-print hook below calls inputs() at
    // each output, so its rules see the records and entry texts as they stand at that moment, not
    // at construction.
    report::Report& r = bol_.report();
    r.setOnCancel([this](report::Report&) { state_.PrintCancelled = true; });
    r.setOnPrintDialogCreate(
        [](QPrintDialog& dialog) { dialog.setWindowTitle(QString::fromLatin1(kPrinterDialogCaption)); });
    r.setPreviewPrintButton(false);
    // ppbolBeforePrint: before every output of the report.
    r.setBeforePrint([this](report::Report& rep) { applyChanges(rep, bolconfig::beforePrint(inputs())); });
}

report::Report& BolPrinting::report() {
    return bol_.report();
}

// Reads the records anew on every call. The entry-text service's list is read by position (0
// route, 1 special instructions, 2 bill message); QStringList::value gives an empty string for a
// position the list lacks, so a short list blanks the rest instead of failing.
BolInputs BolPrinting::inputs() const {
    BolInputs in;
    in.ctrl = recordOf(dm_.dbctrl);
    in.sys = recordOf(dm_.dbsys);
    in.lbls = recordOf(dm_.dblbls);
    in.bill = recordOf(dm_.dbbolh);
    in.blindShipment = blind_;
    if (entryTexts_) {
        const QStringList t = entryTexts_();
        in.route = t.value(0);
        in.specialInstructions = t.value(1);
        in.bolMessage = t.value(2);
    } else {
        // Without the service the rules measure the bill's stored fields, looked up whatever their
        // case.
        in.route = fieldText(in.bill, QStringLiteral("HRoute"));
        in.specialInstructions = fieldText(in.bill, QStringLiteral("HSpecIns"));
        in.bolMessage = fieldText(in.bill, QStringLiteral("HBOLMessage"));
    }
    return in;
}

// Applies the display rules, then writes the version caption: "v" followed by the system's
// qversion, e.g. qversion "10.2" gives "v10.2", and an empty qversion leaves just "v".
void BolPrinting::printsetup() {
    const BolInputs in = inputs();
    applyChanges(report(), bolconfig::printsetup(in));
    report()
        .element(QStringLiteral("ppversionnumber"))
        .setText(QStringLiteral("v") + fieldText(in.sys, QStringLiteral("qversion")));
}

// Passes the run only the services that were set; an unset one is left as the run has it.
void BolPrinting::setUp(report::PrintRun& run) const {
    if (runner_) run.setDialogRunner(runner_);
    if (beforeJob_) run.setBeforeJob(beforeJob_);
    if (!testPrinter_.isEmpty()) run.setTestPrinter(testPrinter_);
}

void BolPrinting::drawProNumber() {
    ProNumbers(dm_, messages_).proloadForCurrentBill();
}

// Posts any pending edit of the bill first, so it is saved on its own before the status edit; then
// sets the status field to the printed code and posts again. Called once per paper copy, so three
// copies post the bill at least three times.
void BolPrinting::markPrinted() {
    tables::Dataset& bill = dm_.dbbolh;
    if (bill.modified()) bill.post();
    bill.edit();
    bill.setValue(QString(common::field::kBillStatus), QString(common::status::kPrinted));
    bill.post();
}

// Clears the cancel flag so a cancel from an earlier output cannot end this one. The PRO number is
// drawn before inputs() is read, so the rules see the bill with its new PRO.
BolPrinting::Outcome BolPrinting::print(int copies, QWidget* parent) {
    state_.PrintCancelled = false;
    drawProNumber();
    report::Report& r = report();
    report::PrintOptions options = r.printOptions();
    options.printToFileAllowed = false;  // printers only
    const BolInputs in = inputs();
    applyChanges(r, bolconfig::printRules(in));
    // Pre-printed forms are a system switch; when on, their configuration is laid over the
    // plain-paper rules and the per-copy rules are skipped.
    const bool preprinted = common::isYes(fieldText(in.sys, QString(common::sysflag::kPreprintedForms)));
    if (preprinted) applyChanges(r, bolconfig::prePrinted(in));
    // One copy on pre-printed forms; otherwise the request is kept within 1 to 6, e.g. 0 prints 1
    // and 9 prints 6.
    const int count = preprinted ? 1 : std::clamp(copies, 1, 6);

    report::PrintRun run;
    setUp(run);
    try {
        // Each pass sets the copy's caption and number through perCopy(in, n) before printing it.
        // A cancel stops at once: later copies and the terms page are not printed and the outcome
        // is Cancelled.
        for (int n = 1; n <= count; ++n) {
            if (!preprinted) applyChanges(r, bolconfig::perCopy(in, n));
            const report::PrintResult result = run.print(r, options, parent);
            if (result.cancelled) {
                state_.PrintCancelled = true;
                return Outcome::Cancelled;
            }
            // Only paper counts as printed.
            if (!run.toFile()) markPrinted();
        }
        // The terms page follows only on plain paper and only when the shipper's auto-terms flag
        // is yes, without a dialog and in the same run. A cancel there raises PrintCancelled but
        // the outcome stays Done.
        if (!preprinted && common::isYes(fieldText(in.ctrl, QString(common::shipflag::kAutoTerms)))) {
            const report::PrintResult result = run.print(terms_, withoutDialog(terms_), parent);
            if (result.cancelled) state_.PrintCancelled = true;
        }
        run.finish();
    } catch (const report::ReportError& e) {
        messages_.error(e.message());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// The key follows the shipper's printed-number switch: "2" takes our order number, "3" the
// customer order number, any other value none. A key that is empty, or empty after cleaning, falls
// back to HBOLNO: switch "2" with HOurOrderNo "A/7" gives folder/bolA_7.pdf, and with it blank
// gives "bol" plus the bill number.
QString BolPrinting::pdfFileName(const QString& folder, const QVariantMap& bill, const QVariantMap& ctrl) {
    const QString show = fieldText(ctrl, QString(common::shipflag::kPrintedBillNo)).trimmed();
    QString key;
    if (show == QLatin1String("2"))
        key = fieldText(bill, QStringLiteral("HOurOrderNo"));
    else if (show == QLatin1String("3"))
        key = fieldText(bill, QStringLiteral("HCustOrderNo"));
    key = plainFileName(key);
    if (key.isEmpty()) key = plainFileName(fieldText(bill, QStringLiteral("HBOLNO")));
    return QDir(folder).filePath(QStringLiteral("bol") + key + QStringLiteral(".pdf"));
}

// Undoes the pre-printed configuration with the inputs as they stand, then draws the PRO number
// and reads the inputs again so the output rules see the new PRO. The Email use takes emailRules;
// File takes pdfRules.
QString BolPrinting::producePdf(const QString& folder, PdfUse use, QWidget* parent) {
    report::Report& r = report();
    applyChanges(r, bolconfig::resetprintform(inputs()));
    drawProNumber();
    const BolInputs in = inputs();
    applyChanges(r, use == PdfUse::Email ? bolconfig::emailRules(in) : bolconfig::pdfRules(in));
    // Straight into the file: a printer dialog would offer the installed queues and send the
    // bill to paper instead.
    report::PrintOptions options = withoutDialog(r);
    options.outputFile = pdfFileName(folder, in.bill, in.ctrl);
    report::PrintRun run;
    const report::PrintResult result = run.print(r, options, parent);
    run.finish();
    // A cancelled run gives an empty string, which printToPdf reads as Cancelled; otherwise the
    // run reports the file it wrote.
    return result.cancelled ? QString() : run.fileName();
}

// The folder comes from the documents service when set, else the platform's documents location. An
// empty answer, or a folder mkpath cannot create, is reported before anything is printed; lastPdf_
// changes only when a file was written.
BolPrinting::Outcome BolPrinting::printToPdf(QWidget* parent) {
    const QString folder =
        documents_ ? documents_() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        messages_.error(QString::fromLatin1(kNoDocumentsFolder));
        return Outcome::Failed;
    }
    try {
        const QString file = producePdf(folder, PdfUse::File, parent);
        if (file.isEmpty()) return Outcome::Cancelled;
        lastPdf_ = file;
    } catch (const report::ReportError& e) {
        messages_.error(e.message());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Prints the terms page alone, with the run's test services; no bolconfig rule is applied to it.
BolPrinting::Outcome BolPrinting::printTerms(QWidget* parent) {
    report::PrintRun run;
    setUp(run);
    try {
        const report::PrintResult result = run.print(terms_, parent);
        run.finish();
        return result.cancelled ? Outcome::Cancelled : Outcome::Done;
    } catch (const report::ReportError& e) {
        messages_.error(e.message());
        return Outcome::Failed;
    }
}

// Applies the preview rules, turns the preview's print button off again and opens the window; with
// modal true the call returns only when the preview closes.
report::PreviewWindow* BolPrinting::preview(QWidget* parent, bool modal) {
    report::Report& r = report();
    applyChanges(r, bolconfig::previewRules(inputs()));
    r.setPreviewPrintButton(false);
    return r.preview(parent, modal);
}

BolPrinting::Outcome BolPrinting::printBlankForm(QWidget* parent) {
    report::Report& r = report();
    // The snapshot is taken before any change. PutBack's destructor restores it on every way out,
    // normal return or exception, so the blank form's configuration never outlives this call.
    const report::Report::Snapshot before = r.snapshot();
    struct PutBack {
        report::Report& r;
        const report::Report::Snapshot& s;
        ~PutBack() { r.restore(s); }
    } putBack{r, before};
    const BolInputs in = inputs();
    // The question is asked only when the shipper has a default to print, since && stops at a
    // false first operand; answering no prints the form without defaults.
    const bool defaults =
        bolconfig::hasBlankDefaults(in.ctrl) && messages_.confirm(QString::fromLatin1(kBlankDefaultsQuestion));
    applyChanges(r, bolconfig::blankForm(in, defaults));
    report::PrintRun run;
    setUp(run);
    try {
        const report::PrintResult result = run.print(r, parent);
        run.finish();
        return result.cancelled ? Outcome::Cancelled : Outcome::Done;
    } catch (const report::ReportError& e) {
        messages_.error(e.message());
        return Outcome::Failed;
    }
}

}  // namespace ladex
