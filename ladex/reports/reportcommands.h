// The report commands of the main window: the report catalogue of the Reports menu (the date-range
// reports, their previews, the master-file listings, the terms page and the custom reports) and the
// bill export of File > Import/Export > Export. Each date-range report opens a new report form,
// shown without blocking the window; it frees itself after one run.
#pragma once

#include "ladex/reports/listings.h"
#include "platform/ui/menu.h"

#include <QString>
#include <functional>

class QWidget;

namespace report {
class Report;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
class Tfmseldate;
struct ProgramState;

class ReportCommands {
public:
    // `window` is the report forms' parent and is closed when new report tables need a restart;
    // `showError` shows a failure as the window shows its errors.
    ReportCommands(QWidget& window, ProgramState& state, ui::MessageService& messages,
                   std::function<void(const QString&)> showError);

    void setDataModule(TDM* dm) { dm_ = dm; }
    // Prints the terms page through the print dialog; false while there is none.
    void setTermsPrinter(std::function<bool()> print) { printTerms_ = std::move(print); }

    // The Reports menu's items between the labels and the blank form.
    ui::Menu menuItems();
    // File > Import/Export > Export > "Create BOL Export Excel file": the bill export, code "8".
    ui::MenuItem exportItem();

    // A new report form for a code, shown without blocking the window; it frees itself after one
    // run. A pending edit of the bill is posted first.
    Tfmseldate* openReportForm(const QString& code, bool preview);
    // A master-file listing, printed or previewed.
    void listing(reports::Listing which, bool preview);
    void termsPage();
    void customReports();

    // Tests: the folder the custom report program is looked for in (default: the running
    // program's), what each new report form gets before it shows, and the listings' output.
    void setCustomReportFolder(const QString& folder) { customLauncherFolder_ = folder; }
    QString customReportFolder() const;
    void setReportFormHook(std::function<void(Tfmseldate&)> hook) { reportFormHook_ = std::move(hook); }
    void setListingOutput(std::function<void(report::Report&, bool)> deliver) { listingOutput_ = std::move(deliver); }

private:
    QWidget& window_;
    ProgramState& state_;
    ui::MessageService& messages_;
    std::function<void(const QString&)> showError_;
    TDM* dm_ = nullptr;
    std::function<bool()> printTerms_;
    QString customLauncherFolder_;
    std::function<void(Tfmseldate&)> reportFormHook_;
    std::function<void(report::Report&, bool)> listingOutput_;
};

}  // namespace ladex
