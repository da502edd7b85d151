// The rules of the shipper change screen, apart from any widget: whether the displayed bill may be
// moved at all, the shipper it belongs to when the screen opens, and what Close and the window's
// close box do. Close moves the bill to the shipper picked in the grid (BillMove) and makes that
// shipper the main window's; the close box moves nothing and puts the shipper table back on the
// bill's shipper.
#pragma once

#include "ladex/billentry/billmove.h"

#include <QString>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;

// What the shipper change drives on the main window after a move.
class ShipperChangeView {
public:
    virtual ~ShipperChangeView() = default;
    virtual void setShipperCaption(const QString& caption) = 0;  // the window's caption
    virtual void prcSetDisplay() = 0;
    virtual void focusDate() = 0;  // eDate
};

class ShipperChange {
public:
    ShipperChange(TDM& dm, ProgramState& state, ui::MessageService& messages);

    void setView(ShipperChangeView* view) { view_ = view; }
    BillMove& mover() { return move_; }

    // The command of the main window: refused, with its message, when the current shipper keys
    // its bill numbers by hand; otherwise CurrentShipperNo becomes the current shipper's number
    // and the screen may open.
    bool begin();

    // Close (button or menu). Pending edits of the bill and its line are posted; when the
    // shipper picked differs from CurrentShipperNo the current bill moves to it and the main
    // window follows. Returns the moved bill's new number, 0 when nothing moved. A failure is
    // shown as an error, and the shipper table goes back to CurrentShipperNo.
    qint64 close();

    // The window's close box: nothing moves, and the shipper table stands on CurrentShipperNo
    // again.
    void cancel();

    static const QString kKeyedNumbers;
    static const QString kCaptionPrefix;  // the main window's caption before the shipper's name

private:
    void restoreShipper();
    void followMovedBill(const QString& shipperNo, const QString& coName);

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    ShipperChangeView* view_ = nullptr;
    BillMove move_;
};

}  // namespace ladex
