// The bill look-up "Look Up BOL": the current shipper's bills in a read-only grid with a filter
// row, sorting and grouping, opened on the last of them. A double click (or Enter) brings the bill into the main window
// and closes the screen; "Search" looks a bill up in the main window's list and makes it current at
// once. The grid's layout is kept for the user between openings.
#pragma once

#include "ladex/search/searchscreen.h"
#include "platform/tables/query.h"

#include <functional>

class QLabel;

namespace ladex {

struct ProgramState;

class TfmLookup : public SearchScreen {
    Q_OBJECT
public:
    TfmLookup(TDM& dm, ProgramState& state, ui::MessageService& messages, QWidget* parent = nullptr);
    ~TfmLookup() override;

    // ---- commands ----
    void FormShow() override;
    // The search dialog on the main window's bills; the hook stands in for the user in tests
    // (true: the record the dialog stands on is chosen).
    void btnSearchClick();
    void setSearchDialogHook(std::function<bool(QDialog&)> hook) { searchHook_ = std::move(hook); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramState& state_;
    tables::Query query_;  // the current shipper's bills
    QLabel* refreshLabel_ = nullptr;
    std::function<bool(QDialog&)> searchHook_;
};

}  // namespace ladex
