// The detail search "Search/Sort Detail Records": every line of every bill, joined to its header,
// in a read-only grid with a filter row, sorting and grouping, read through a streaming query (a
// window of rows, never the whole result). The View menu switches columns on and off; hiding or
// showing columns in the grid itself ticks the menu. A double click brings the row's bill into the
// main window, when it is a bill of the current shipper, and closes the screen. The grid's layout
// is kept for the user between openings.
#pragma once

#include "ladex/search/billfinder.h"
#include "ladex/search/searchdetailrules.h"

#include <QDialog>
#include <QHash>

class QAction;
class QPushButton;

namespace ui {
class MessageService;
class QueryGrid;
class QueryNavigator;
}  // namespace ui

namespace ladex {

class TDM;

class TfmSearchDetail : public QDialog {
    Q_OBJECT
public:
    TfmSearchDetail(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);
    ~TfmSearchDetail() override;

    ui::QueryGrid* grid() const { return grid_; }
    ui::QueryNavigator* navigator() const { return navigator_; }
    SearchDetailRules& rules() { return rules_; }
    QWidget* control(const QString& name) const { return controls_.value(name); }
    // A menu item by its object name: "Close1", "RefreshData1", "ClearFilter1", the View items
    // ("ShipperNumber1" ... "NMFCSub1"), "Help1", "About1".
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // ---- commands ----
    void FormShow();
    void setinitgridfields();
    void setgridfields();
    void grdSearchLayoutChanged();
    void grdSearchDBTableView1DblClick();
    void RefreshData1Click();
    void ClearFilter1Click();
    // A View item chosen: its tick turns over and the columns follow.
    void viewItemClick(const QString& item);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool run(const std::function<void()>& command);

    TDM& dm_;
    ui::MessageService& messages_;
    BillFinder finder_;
    SearchDetailRules rules_;
    ui::QueryGrid* grid_ = nullptr;
    ui::QueryNavigator* navigator_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    bool shown_ = false;
    bool closing_ = false;
    bool applying_ = false;
};

}  // namespace ladex
