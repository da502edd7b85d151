#include "ladex/printing/printsetuprules.h"

#include "common/codes.h"

#include <algorithm>

namespace ladex {

void PrintSetupRules::show(const PrintSetupSwitches& switches, PrintSetupMode mode,
                           const std::function<void()>& emailSetup) {
    mode_ = mode;
    showing_ = true;
    PrintSetupView& v = view_;
    // The status line and the address box with its label hidden, the address cleared.
    v.status = false;
    v.address = false;
    v.addressText.clear();
    v.addressLabel = false;
    // The shipper's copies; Print, E-Mail Bill and Print 2 PDF shown, Send Email hidden.
    const int copies = std::clamp(switches.copies, 1, 6);
    v.copiesMax = 6;
    v.copies = copies;
    v.copiesEnabled = true;
    v.print = v.printEnabled = true;
    v.email = v.emailEnabled = true;
    v.pdf = v.pdfEnabled = true;
    v.send = false;
    v.cancelCaption = QStringLiteral("Cancel");
    // Pre-printed and blank forms print one copy.
    if (common::isNo(switches.preprinted)) v.copies = copies;
    if (common::isYes(switches.preprinted) || common::isYes(switches.blankForms)) {
        v.copiesMax = 1;
        v.copies = 1;
        v.copiesEnabled = false;
    }
    // The e-mail button by its switch (any other value leaves it shown); no PDF when the shipper
    // says "N".
    if (common::isNo(switches.emailButton) || common::isYes(switches.emailButton))
        v.email = v.emailEnabled = common::isYes(switches.emailButton);
    if (common::isNo(switches.showPdf)) v.pdf = v.pdfEnabled = false;
    if (mode == PrintSetupMode::Batch) {
        v.email = v.addressLabel = v.pdf = v.send = v.print = false;
        v.batch = true;
    }
    if (mode == PrintSetupMode::Email && emailSetup) emailSetup();
    v.blind = false;
    // In e-mail mode Batch Print keeps what the last showing left.
    if (mode == PrintSetupMode::Single) {
        v.batch = false;
        v.focus = PrintSetupFocus::Print;
    }
    showing_ = false;
    changed();
}

void PrintSetupRules::sendMode() {
    view_.send = true;
    view_.email = view_.print = view_.pdf = false;
    view_.copies = 1;
    changed();
}

void PrintSetupRules::printMode(bool pdf) {
    view_.address = view_.send = view_.addressLabel = view_.status = false;
    view_.email = view_.print = true;
    view_.pdf = pdf;
    view_.cancelCaption = QStringLiteral("Cancel");
    changed();
}

void PrintSetupRules::proposeAddresses(const QStringList& list, const QString& text) {
    view_.addresses = list;
    view_.addressText = text;
    changed();
}

void PrintSetupRules::showAddress(bool withLabel) {
    view_.address = true;
    view_.addressLabel = withLabel;
    changed();
}

void PrintSetupRules::setAddressError(bool on) {
    view_.addressError = on;
    changed();
}

void PrintSetupRules::setCancelCaption(const QString& caption) {
    view_.cancelCaption = caption;
    changed();
}

void PrintSetupRules::setStatus(const QString& text) {
    view_.statusText = text;
    view_.status = true;
    changed();
}

void PrintSetupRules::setSending(bool sending) {
    view_.sendEnabled = !sending;
    changed();
}

void PrintSetupRules::setFocus(PrintSetupFocus focus) {
    view_.focus = focus;
    changed();
}

void PrintSetupRules::setBlind(bool on) {
    view_.blind = on;
    changed();
}

void PrintSetupRules::changed() {
    if (showing_) return;
    if (listener_) listener_(view_);
    // The focus moves once.
    view_.focus = PrintSetupFocus::None;
}

}  // namespace ladex
