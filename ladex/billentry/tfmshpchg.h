// The shipper change screen: the shippers in a read-only grid whose row is the current shipper.
// Close moves the displayed bill to the shipper picked (ShipperChange); the window's close box
// moves nothing and leaves the shipper table on the bill's shipper.
#pragma once

#include "ladex/billentry/shipperchange.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QPushButton;

namespace ui {
class DbGrid;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;
struct ProgramState;

class Tfmshpchg : public QDialog {
    Q_OBJECT
public:
    // `rules` has begun (CurrentShipperNo is the bill's shipper).
    Tfmshpchg(TDM& dm, ShipperChange& rules, ui::MessageService& messages, QWidget* parent = nullptr);
    ~Tfmshpchg() override;

    ui::DbGrid* grid() const { return grid_; }
    QLabel* label() const { return label_; }
    QPushButton* closeButton() const { return closeButton_; }
    // A menu item by its object name: "Close1", "Help1", "About1".
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // Close (button or menu): the move, then the screen closes. Returns the moved bill's new
    // number, 0 when nothing moved.
    qint64 closeClick();

    // The window's close box and Escape: nothing moves.
    void reject() override;

signals:
    void aboutRequested();

private:
    ShipperChange& rules_;
    ui::DbGrid* grid_ = nullptr;
    QLabel* label_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QHash<QString, QAction*> actions_;
};

}  // namespace ladex
