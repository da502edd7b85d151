// What the print dialog shows, decided without a window: which buttons show at each showing (by
// the switches and the dialog's mode), the copies, the e-mail address box, the status line and
// the blind-shipment warning. The dialog draws the view and hands the user's copies and typed
// address back; the e-mail of the bill changes the view through these rules, never through the
// dialog's widgets.
//
//     PrintSetupRules rules;
//     rules.setListener([&](const PrintSetupView& v) { draw(v); });
//     rules.show(switches, PrintSetupMode::Batch);  // only Batch Print and Cancel
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ladex {

// The dialog's modes: one showing each. Single prints the current bill; Batch prints the bills
// marked for batch printing; Email sends the current bill.
enum class PrintSetupMode { Single, Batch, Email };

// The control that takes the focus.
enum class PrintSetupFocus { None, Print, Address, Send, Cancel };

struct PrintSetupView {
    bool print = true;  // btnPrintBOL
    bool printEnabled = true;
    bool email = true;  // btnemail1
    bool emailEnabled = true;
    bool pdf = true;  // btnPrint2File
    bool pdfEnabled = true;
    bool batch = false;  // btnBatchPrint
    bool send = false;   // btnemail2
    bool sendEnabled = true;
    QString cancelCaption = QStringLiteral("Cancel");  // btnCancel
    int copies = 4;                                    // SpinEdit1
    int copiesMax = 6;
    bool copiesEnabled = true;
    bool address = false;       // eemailaddress
    bool addressLabel = false;  // lblemail
    QStringList addresses = {};
    QString addressText = {};
    bool addressError = false;  // the box turns red
    bool status = false;        // lblprintmsg
    QString statusText = QStringLiteral("Sending Email - Please wait....");
    bool blind = false;  // the blind-shipment tick and its warning lblBlindShipment
    PrintSetupFocus focus = PrintSetupFocus::None;
};

// The switches a showing reads.
struct PrintSetupSwitches {
    QString preprinted = {};   // qprtondot of sys
    QString blankForms = {};   // qflag1 of sys
    QString emailButton = {};  // qflag4 of sys
    QString showPdf = {};      // CShowPDF of the shipper
    int copies = 1;            // CNoCopies of the shipper
};

class PrintSetupRules {
public:
    // Called with the view after each change (once per showing).
    void setListener(std::function<void(const PrintSetupView&)> listener) { listener_ = std::move(listener); }

    const PrintSetupView& view() const { return view_; }
    PrintSetupMode mode() const { return mode_; }

    // A showing in a mode. `emailSetup` is the e-mail mode's own part (the address proposal and
    // the send mode), run in e-mail mode after the buttons are set and before the blind-shipment
    // tick is cleared. What a showing does not set stays as the last showing left it.
    void show(const PrintSetupSwitches& switches, PrintSetupMode mode, const std::function<void()>& emailSetup = {});
    // The showing ended (Cancel, Close, Esc, the close box, a finished command): single mode.
    void end() { mode_ = PrintSetupMode::Single; }

    // Send mode: Send Email shown; E-Mail Bill, Print and Print 2 PDF hidden; one copy.
    void sendMode();
    // Back from the send: the address, Send Email, its label and the status line hidden; E-Mail
    // Bill and Print shown; Print 2 PDF as the shipper's switch says; Cancel captioned "Cancel".
    void printMode(bool pdf);
    // The address box: its list and text.
    void proposeAddresses(const QStringList& list, const QString& text);
    void showAddress(bool withLabel);
    void setAddressError(bool on);
    void setCancelCaption(const QString& caption);
    void setStatus(const QString& text);
    void setSending(bool sending);
    void setFocus(PrintSetupFocus focus);
    void setBlind(bool on);

    // What the user typed or chose; the view follows without being drawn again.
    void typeAddress(const QString& text) { view_.addressText = text; }
    void typeCopies(int copies) { view_.copies = copies; }

private:
    void changed();

    PrintSetupView view_;
    PrintSetupMode mode_ = PrintSetupMode::Single;
    std::function<void(const PrintSetupView&)> listener_;
    bool showing_ = false;
};

}  // namespace ladex
