/*
 * Menu commands that gate each print action on the print dialog being present and, for bill
 * actions, on the window posting and totalling the bill, then open that dialog in a mode or
 * preview through it. setPrintSetup attaches a BillEmail to the dialog only when the data module
 * was set first, and installs the batch print handler, which reads the data module only when it
 * runs.
 */
#include "ladex/printing/printcommands.h"

#include "ladex/printing/batchprint.h"
#include "ladex/printing/billemail.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/tdm.h"

#include <QKeySequence>

namespace ladex {

namespace {

// Converts the Latin-1 literals used for item names and captions into QString.
QString s(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

PrintCommands::PrintCommands(QWidget& window, ProgramState& state, ui::MessageService& messages, Window hooks)
    : window_(window), state_(state), messages_(messages), hooks_(std::move(hooks)) {}

PrintCommands::~PrintCommands() = default;

ui::MenuItem PrintCommands::previewItem() {
    return ui::command(s("Preview1"), s("Preview"), [this] { Preview1Click(); });
}
ui::MenuItem PrintCommands::emailBillItem() {
    return ui::command(s("mnuEmailBill"), s("Email Bill"), [this] { mnuEmailBillClick(); });
}
ui::MenuItem PrintCommands::printBatchedItem() {
    return ui::command(s("PrintBatchedBOLs1"), s("Print Batched BOL's"), [this] { mnuBatchPrintClick(); });
}
ui::MenuItem PrintCommands::printItem() {
    return ui::command(s("Print1"), s("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintButtonClick(); });
}
ui::MenuItem PrintCommands::blankFormItem() {
    return ui::command(s("PrintBlankBOL1"), s("Print a Blank BOL form"), [this] { PrintBlankBOL1Click(); });
}

void PrintCommands::setPrintSetup(Tfmprintsetup* dialog) {
    printSetup_ = dialog;
    // A later call reuses the existing BillEmail and attaches it to the new dialog.
    if (dialog && dm_) {
        if (!billEmail_) billEmail_ = std::make_unique<BillEmail>(*dm_, state_, messages_);
        billEmail_->attach(*dialog);
    }
    // Batch Print of the dialog: the marked bills, then the window back on its shipper.
    if (dialog)
        dialog->setBatchPrintHandler([this](Tfmprintsetup& d) {
            // The data module is checked only when Batch Print runs, so one set after the dialog
            // still works.
            if (!dm_) return;
            BatchPrint batch(*dm_, state_, messages_, d.printing(), d.bolReport(), d.ppTermsReport());
            batch.setCaption(hooks_.setCaption);
            batch.setRedisplay(hooks_.redisplay);
            batch.runIn(d);
        });
}

// Each gated command posts and totals the bill here, but only when a dialog is set.
bool PrintCommands::ready() const {
    return printSetup_ && hooks_.postAndTotal();
}

void PrintCommands::PrintButtonClick() {
    // Validation runs only after posting and totalling succeeded.
    if (!ready() || !hooks_.validate()) return;
    printSetup_->showModal(PrintSetupMode::Single);
}

void PrintCommands::mnuBatchPrintClick() {
    if (!ready()) return;
    printSetup_->showModal(PrintSetupMode::Batch);
}

void PrintCommands::mnuEmailBillClick() {
    if (!ready()) return;
    printSetup_->showModal(PrintSetupMode::Email);
}

void PrintCommands::Preview1Click() {
    if (!ready() || !hooks_.validate()) return;
    printSetup_->printing().preview(&window_, true);
}

void PrintCommands::PrintBlankBOL1Click() {
    // The blank form needs no bill, so it skips ready() and never posts.
    if (!printSetup_) return;
    printSetup_->printing().printBlankForm(&window_);
}

}  // namespace ladex
