// The bill look-up "Look Up BOL": the current shipper's bills in a read-only grid with a filter
// row, sorting and grouping, opened on the last of them. A double click (or Enter) brings the bill into the main window
// and closes the screen; "Search" looks a bill up in the main window's list and makes it current at
// once. The grid's layout is kept for the user between openings.
#pragma once

#include "ladex/search/billfinder.h"
#include "platform/tables/query.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QPushButton;

namespace ui {
class MessageService;
class QueryGrid;
class QueryNavigator;
}  // namespace ui

namespace ladex {

struct ProgramState;
class TDM;

class TfmLookup : public QDialog {
    Q_OBJECT
public:
    TfmLookup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent = nullptr);
    ~TfmLookup() override;

    ui::QueryGrid* grid() const { return grid_; }
    ui::QueryNavigator* navigator() const { return navigator_; }
    QWidget* control(const QString& name) const;
    // A menu item by its object name: "Close1", "RefreshData1", "ClearFilter1", "Help2", "About1".
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // ---- commands ----
    void FormShow();
    void grdSearchDBTableView1DblClick();
    // The search dialog on the main window's bills; `choose` stands in for the user in tests
    // (true: the record the dialog stands on is chosen).
    void btnSearchClick();
    void setSearchDialogHook(std::function<bool(QDialog&)> hook) { searchHook_ = std::move(hook); }
    void RefreshData1Click();
    void ClearFilter1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(const std::function<void()>& command);

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    BillFinder finder_;
    tables::Query query_;  // the current shipper's bills
    ui::QueryGrid* grid_ = nullptr;
    ui::QueryNavigator* navigator_ = nullptr;
    QLabel* refreshLabel_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    std::function<bool(QDialog&)> searchHook_;
    bool shown_ = false;
    bool closing_ = false;
};

}  // namespace ladex
