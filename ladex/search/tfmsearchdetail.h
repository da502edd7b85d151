// The detail search "Search/Sort Detail Records": every line of every bill, joined to its header,
// in a read-only grid with a filter row, sorting and grouping, read through a streaming query (a
// window of rows, never the whole result). The View menu switches columns on and off; hiding or
// showing columns in the grid itself ticks the menu. A double click brings the row's bill into the
// main window, when it is a bill of the current shipper, and closes the screen. The grid's layout
// is kept for the user between openings.
#pragma once

#include "ladex/search/searchdetailrules.h"
#include "ladex/search/searchscreen.h"

namespace ladex {

class TfmSearchDetail : public SearchScreen {
    Q_OBJECT
public:
    // Besides the menu items of every search screen, the View items ("ShipperNumber1" ...
    // "NMFCSub1") and "Help1".
    TfmSearchDetail(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);

    SearchDetailRules& rules() { return rules_; }

    // ---- commands ----
    void FormShow() override;
    void setinitgridfields();
    void setgridfields();
    void grdSearchLayoutChanged();
    // A View item chosen: its tick turns over and the columns follow.
    void viewItemClick(const QString& item);

private:
    SearchDetailRules rules_;
    bool applying_ = false;
};

}  // namespace ladex
