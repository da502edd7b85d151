// The main window's Search menu: "Search BOL's" posts what is typed on the bill's header and opens
// the bill look-up; "Search BOL Detail" (Ctrl+F) opens the detail search. Both screens are modal
// and go when closed.
#pragma once

#include "ladex/masterdata/masterscreen.h"
#include "platform/ui/menu.h"

#include <functional>

class QWidget;

namespace ladex {

struct SearchCommands {
    // What the screens work with, read when a command runs (its data module may come later).
    std::function<MasterContext()> context;
    QWidget* parent = nullptr;
    std::function<void(const QString&)> showError;

    // "Search BOL's" (SearchforBOL1) and "Search BOL Detail" (TBItem9).
    ui::Menu menuItems() const;

    void SearchforBOL1Click() const;
    void TBItem9Click() const;
};

}  // namespace ladex
