// The master-file listings of the main window (carriers, consignees by name or ID, descriptions
// by description or product ID, deliver-to addresses), the terms page command and the custom
// report program. A listing prints at once (or previews) with the current shipper's name; the
// consignee and description listings give their dataset back the order bill entry uses, also
// when the printing fails or its dialog is cancelled.
#pragma once

#include "platform/report/report.h"
#include "platform/system/launcher.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ladex {

struct ProgramState;
class TDM;

namespace reports {

enum class Listing { Carriers, ConsigneesByName, ConsigneesById, DeliverTo, DescriptionsByDesc, DescriptionsByProdId };

// The layout of a listing: ppCarrierReport, ppConsigneeReport, ppDescReport or rptDelivertoReport.
std::unique_ptr<report::Report> buildListing(Listing listing, TDM& dm);
// The name of its company label.
QString listingCompanyLabel(Listing listing);

// The index tags bill entry uses for consignees and descriptions, from the shipper's and the
// system's switches ("" leaves the order as it is).
QString consigneeEntryOrder(const QString& consigneeIdSearch);
QString descriptionEntryOrder(const QString& productIdSearch, bool productIds);

// Runs a listing: the order set, the company label filled, printed (print dialog) or previewed,
// the order put back. `deliver` replaces printing and previewing (tests).
void runListing(Listing listing, bool preview, TDM& dm, QWidget* parent = nullptr,
                const std::function<void(report::Report&, bool preview)>& deliver = {});

// The custom report program. Without the report-designer tables in the data folder they are
// created (with RPTS) and true is returned: the program ends after the command. The program is
// started by absolute path from the running program's folder with the shipper number; a failed
// start is reported through `error`.
struct CustomReportsResult {
    bool tablesCreated = false;
    bool started = false;
    QString error;
};
CustomReportsResult runCustomReports(TDM& dm, const ProgramState& state, sys::Launcher& launcher);
inline constexpr char kCustomReportProgram[] = "Quillset.exe";

}  // namespace reports
}  // namespace ladex
