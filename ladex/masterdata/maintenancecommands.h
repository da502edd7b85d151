// The main window's Maintenance menu items of the master files and the pick lists: each opens its
// maintenance screen modally on the data module's datasets.
#pragma once

#include "ladex/masterdata/masterscreen.h"
#include "platform/ui/menu.h"

#include <functional>

class QWidget;

namespace ladex {

struct MaintenanceCommands {
    // What the screens work with, read when a command runs (its data module may come later).
    std::function<MasterContext()> context;
    QWidget* parent = nullptr;
    std::function<void(const QString&)> showError;

    // Carriers to Special Instructions; some move their table to its first record before.
    ui::Menu masterFileItems() const;
    // "Maintain USER01" to "Maintain USER09" and "Maintain USER11" (captioned by the display).
    ui::Menu pickListItems() const;
};

}  // namespace ladex
