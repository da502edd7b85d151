// The print commands of the main window: File > Preview, Email Bill, Batch Processing > Print
// Batched BOL's and Print (with the window's Print button), and Reports > "Print a Blank BOL form".
// This area declares their menu items; the window places them and lends what the commands need
// of the bill on it. Print, Print Batched BOL's and Email Bill post and total the bill, then show
// the print dialog in their mode (Print validates first); Preview validates and previews; the blank
// form prints without a bill.
#pragma once

#include "platform/ui/menu.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ui {
class MessageService;
}

namespace ladex {

class BillEmail;
class TDM;
class Tfmprintsetup;
struct ProgramState;

class PrintCommands {
public:
    // What the commands ask of the window that shows the bill.
    struct Window {
        // Posts the pending edits of the bill and totals it; false when that failed (the window
        // has shown why).
        std::function<bool()> postAndTotal;
        // The bill's entry check; false when it refused the bill.
        std::function<bool()> validate;
        // The batch print puts each shipper's caption on the window, then shows the window's
        // shipper again.
        std::function<void(const QString&)> setCaption;
        std::function<void()> redisplay;
    };

    // `window` is the parent of the previews and printouts.
    PrintCommands(QWidget& window, ProgramState& state, ui::MessageService& messages, Window hooks);
    ~PrintCommands();

    void setDataModule(TDM* dm) { dm_ = dm; }
    // The print dialog (created at start-up after the data module); its e-mail of the bill and
    // its batch print are made here.
    void setPrintSetup(Tfmprintsetup* dialog);
    Tfmprintsetup* printSetup() const { return printSetup_; }
    BillEmail* billEmail() const { return billEmail_.get(); }

    // The menu items, in the places the main menu gives them.
    ui::MenuItem previewItem();
    ui::MenuItem emailBillItem();
    ui::MenuItem printBatchedItem();
    ui::MenuItem printItem();
    ui::MenuItem blankFormItem();

    void PrintButtonClick();
    void mnuBatchPrintClick();
    void mnuEmailBillClick();
    void Preview1Click();
    void PrintBlankBOL1Click();

private:
    bool ready() const;

    QWidget& window_;
    ProgramState& state_;
    ui::MessageService& messages_;
    Window hooks_;
    TDM* dm_ = nullptr;
    Tfmprintsetup* printSetup_ = nullptr;
    std::unique_ptr<BillEmail> billEmail_;
};

}  // namespace ladex
