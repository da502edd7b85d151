// The bill of a search screen's chosen row brought into the main window.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace ui {
class MessageService;
}

namespace ladex {

// Runs a command of a search screen; an error of the table layer is shown, and false returned.
bool runShowingError(ui::MessageService& messages, const std::function<void()>& command);

class TDM;

class BillFinder {
public:
    explicit BillFinder(TDM& dm) : dm_(dm) {}

    // The main window's bill of that number and shipper made current, after the pending edits of
    // the bill on the window are posted. False, with the window on the bill it showed, when the
    // number is no whole number or the main window holds no such bill (its `dbbolh` holds the
    // current shipper's bills only).
    bool bringIntoMain(const QVariant& number, const QString& shipperNo);
    // Posts what is typed on the main window's bill (its lines, then its header).
    void postPending();

private:
    TDM& dm_;
};

}  // namespace ladex
