// The print dialog `fmprintsetup` ("Bill of Lading Program"): prints the current bill in one to
// six copies, writes it as a PDF file, prints the bills marked for batch printing or sends the bill
// by e-mail. Created once at start-up; shown modally by the main window's Print, Print Batched
// BOL's and Email Bill, each in its mode for that showing. It owns the bill report and the terms
// page; the decisions live in PrintSetupRules (what shows), BolPrinting and bolconfig, this widget
// draws the rules' view and forwards the commands.
#pragma once

#include "ladex/printing/bolprinting.h"
#include "ladex/printing/ppbol.h"
#include "ladex/printing/printsetuprules.h"
#include "ladex/printing/termsreport.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;

namespace ladex {

class Tfmprintsetup : public QDialog {
    Q_OBJECT
public:
    static constexpr char kCaption[] = "Bill of Lading Program";
    static constexpr char kEmailNotSetUp[] =
        "You have not setup the Email System Settings - Please Cancel \r\nprint - then click on the Main menu, Setup, "
        "Email Setup. ";

    Tfmprintsetup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent = nullptr);
    ~Tfmprintsetup() override;

    BolReport& bolReport() { return *bol_; }
    report::Report& ppbol() { return bol_->report(); }
    report::Report& ppTermsReport() { return terms_.report(); }
    BolPrinting& printing() { return *printing_; }

    // Controls and menu items by name; nullptr when the dialog has none.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    QSpinBox* SpinEdit1() const { return spin_; }

    // What the dialog shows, and its mode for the showing.
    PrintSetupRules& rules() { return rules_; }
    PrintSetupMode mode() const { return rules_.mode(); }

    // The mode set-up of every showing (FormShow); showModal() runs it, tests call it directly.
    void FormShow(PrintSetupMode mode = PrintSetupMode::Single);
    // Shows the dialog modally in a mode (the main window's Print, Print Batched BOL's and Email
    // Bill); the mode lasts for this showing.
    int showModal(PrintSetupMode mode = PrintSetupMode::Single);

    // ---- handlers ----
    void BitBtn1Click();        // Print
    void btnPrint2FileClick();  // Print 2 PDF
    void BitBtn2Click();        // Cancel
    void Close1Click();
    void SelectBlindShipmentBOL1Click();
    void PrintTermsConditions1Click();
    // Batch printing and e-mail: what these buttons run is handed in by their owners.
    void btnBatchPrintClick();
    void btnemail1Click();
    void btnemail2Click();
    void setBatchPrintHandler(std::function<void(Tfmprintsetup&)> handler) { batchPrint_ = std::move(handler); }
    void setEmailHandlers(std::function<void(Tfmprintsetup&)> email1, std::function<void(Tfmprintsetup&)> email2) {
        email1_ = std::move(email1);
        email2_ = std::move(email2);
    }
    // The show's part in e-mail mode (the address proposal and the send mode).
    void setEmailModeSetup(std::function<void(Tfmprintsetup&)> handler) { emailSetup_ = std::move(handler); }
    // The about box of the Help menu.
    void setAboutHandler(std::function<void()> handler) { about_ = std::move(handler); }

    // Every way out (Esc, Cancel, the close box, Close, a finished command) ends the e-mail mode.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Draws the rules' view on the controls.
    void draw(PrintSetupView view);

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    std::unique_ptr<BolReport> bol_;
    TermsReport terms_;
    std::unique_ptr<BolPrinting> printing_;
    PrintSetupRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    QSpinBox* spin_ = nullptr;
    QComboBox* address_ = nullptr;
    std::function<void(Tfmprintsetup&)> batchPrint_;
    std::function<void(Tfmprintsetup&)> email1_;
    std::function<void(Tfmprintsetup&)> email2_;
    std::function<void(Tfmprintsetup&)> emailSetup_;
    std::function<void()> about_;
};

}  // namespace ladex
