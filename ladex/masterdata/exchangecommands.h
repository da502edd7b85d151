// The commands that run the import and export wizards of the master files: on each screen
// ("Import/Export Data" > Import, Export) and in the main window's File > "Import/Export"
// (which creates the screen unseen as their holder). Every import, also a cancelled one, is
// followed by the upper-casing pass of its table; presets live in the data folder.
#pragma once

#include "ladex/masterdata/masterexchange.h"
#include "ladex/masterdata/masterscreen.h"
#include "platform/ui/menu.h"

#include <functional>

class QWizard;
class QWidget;

namespace ladex {

struct ExchangeCommands {
    std::function<MasterContext()> context;
    QWidget* parent = nullptr;
    std::function<void(const QString&)> showError;
    // Runs a wizard modally and returns its result; empty: QDialog::exec. Tests answer here.
    std::function<int(QWizard&)> execWizard = {};

    // The import wizard of the screen's table, then the pass.
    void runImport(const QString& screenClass, ImportCaller caller) const;
    // The export wizard of the screen's table. `everyRecord`: every record of the table, not only
    // those the screen's dataset shows (the deliver-to addresses of every consignee).
    void runExport(const QString& screenClass, bool everyRecord) const;

    // File > "Import/Export" > "Export" > Carriers ... Descriptions/Items.
    ui::Menu exportItems() const;
    // File > "Import/Export" > "Import" > Carriers ... Descriptions/Items.
    ui::Menu importItems() const;

private:
    // Creates the screen unseen, runs, and frees the screen.
    void holdAndRun(const QString& screenClass, const std::function<void()>& run) const;
};

}  // namespace ladex
