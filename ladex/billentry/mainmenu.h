// The main window's menu bar ("Varnel Bill of Lading Menu"): the tree of File, Edit, Search,
// Maintenance, Reports, Setup and Help and the bar item "New Version". The window gives its own
// commands; each area gives the items it owns (printing, labels, reports, master files, setup).
#pragma once

#include "platform/ui/menu.h"

#include <QHash>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;

namespace ladex {

struct MainMenuParts {
    // The window's own commands.
    std::function<void()> exit;
    std::function<void()> newBill;
    std::function<void()> copyNew;
    std::function<void()> deleteBill;
    std::function<void()> batchBill;
    std::function<void()> statusReset;
    std::function<void()> batchSelections;  // File > Batch Processing
    std::function<void()> changeShipper;    // Edit: the displayed bill's shipper
    std::function<void()> declaredValues;   // Edit: the bill's declared value
    // The areas' items.
    ui::MenuItem preview;        // File: the print commands
    ui::MenuItem emailBill;      // File, after its separator
    ui::MenuItem printBatched;   // File > Batch Processing
    ui::MenuItem print;          // File
    ui::MenuItem printLabels;    // Reports, first
    ui::MenuItem blankForm;      // Reports, last
    ui::Menu reports;            // the report catalogue, between the labels and the blank form
    ui::MenuItem billExport;     // File > Import/Export > Export
    ui::MenuItem bolImport;      // File > Import/Export > Import, after the master files
    ui::MenuItem loadSalesOrders;  // Edit, hidden unless the sales-order switch shows it
    ui::Menu masterExports;      // File > Import/Export > Export: Carriers to Descriptions/Items
    ui::Menu masterImports;      // File > Import/Export > Import: Carriers to Descriptions/Items
    ui::Menu masterFiles;        // Maintenance: Carriers to Special Instructions
    ui::Menu pickLists;          // Maintenance: the pick lists
    ui::MenuItem selectShipper;  // Edit
    ui::MenuItem shippers;       // Maintenance
    ui::MenuItem users;          // Maintenance
    ui::Menu setup;              // the Setup menu
    ui::Menu search;             // the Search menu
    // The companion programs: File > Backup/Restore Data, and Setup, last.
    ui::MenuItem backup;
    ui::MenuItem restore;
    ui::MenuItem purge;
    ui::MenuItem resetScreenSettings;
    // The web pages: Help, and the bar item "New Version".
    ui::MenuItem homePage;
    ui::MenuItem checkForUpdates;
    ui::MenuItem contactSupport;
    ui::MenuItem newVersion;
};

ui::Menu mainMenu(const MainMenuParts& parts);

}  // namespace ladex
