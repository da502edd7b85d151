/*
 * ReportCommands builds the Reports menu and runs its commands against the data module in dm_;
 * with none set, each command does nothing. Report entries open a non-modal Tfmseldate window for
 * a report code, listings go through reports::runListing, the terms page calls a handler held by
 * the object, and custom reports start an outside program through a ProcessLauncher. Table and
 * listing failures are shown through showError_ instead of leaving the command.
 */
#include "ladex/reports/reportcommands.h"

#include "ladex/reports/reportselection.h"
#include "ladex/reports/tfmseldate.h"
#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace ladex {

ReportCommands::ReportCommands(QWidget& window, ProgramState& state, ui::MessageService& messages,
                               std::function<void(const QString&)> showError)
    : window_(window), state_(state), messages_(messages), showError_(std::move(showError)) {}

// Each report gets a print command in the menu and a preview command with the same caption in a
// submenu. The lambdas capture `this`, so the object must outlive the menu.
ui::Menu ReportCommands::menuItems() {
    namespace code = reports::code;
    struct ReportItem {
        const char* print;
        const char* preview;
        const char* caption;
        QLatin1StringView code;
    };
    static const ReportItem items[] = {
        {"DailyManifest1", "DailyManifestPreview", "Daily Manifest Report", code::kDailyManifest},
        {"ConsigneeManifest1", "ConsingeeManifestPreview", "Consignee Manifest", code::kConsigneeManifest},
        {"PrintBOLReport1", "BOLReportPreview", "BOL Report", code::kBolReport},
        {"TBItem6", "ShippingReportPreview", "Shipping Report", code::kShipping},
        {"mnushippingreport2", "mnuPreviewShippingReport2", "Shipping Report 2", code::kShipping2},
        {"TBItem7", "DailyCarrierManifestPreview", "Daily Carrier Manifest", code::kCarrierDaily},
        {"TBItem21", "TBItem22", "Daily Shipping Log", code::kDailyLog},
        {"TBItem19", "TBItem20", "Shipper Per Productivity", code::kProductivity},
        {"TBLOTReport", "TBLOTPreview", "Lot Shipment Report", code::kLots},
        {"TBProductShipmentReportPrint", "TBProductShipmentReportPreview", "Product Shipment Report", code::kProducts},
    };
    // The preview submenu stands after the print items.
    ui::Menu menu, previews;
    for (const ReportItem& item : items) {
        // The code is copied into a QString so that each lambda owns its own copy.
        const QString c = item.code;
        menu.push_back(ui::command(QString::fromLatin1(item.print), QString::fromLatin1(item.caption),
                                   [this, c] { openReportForm(c, false); }));
        previews.push_back(ui::command(QString::fromLatin1(item.preview), QString::fromLatin1(item.caption),
                                       [this, c] { openReportForm(c, true); }));
    }
    menu.push_back(ui::submenu(QStringLiteral("PreviewReports1"), QStringLiteral("Preview Reports"), previews));
    menu.push_back(ui::separator(QStringLiteral("CarrierReport1")));
    struct ListingItem {
        const char* print;
        const char* preview;
        const char* caption;
        const char* previewCaption;
        reports::Listing listing;
    };
    // Listings keep a separate preview caption because a few preview entries are worded slightly
    // differently.
    static const ListingItem listings[] = {
        {"CarrierReport1", "TBItem12", "Carriers Listing", "Carrier Listing", reports::Listing::Carriers},
        {"ConsigneeReport1", "TBItem13", "Consignee's/Customers Listing by Name",
         "Consignee's/Customers Listing by Name", reports::Listing::ConsigneesByName},
        {"ConsigneesCustomersListingbyConsID1", "TBConsbyConsidPreview", "Consignee's/Customer Listing by Cons ID",
         "Consignee's/Customer Listing by Cons ID", reports::Listing::ConsigneesById},
        {"TBItem10", "TBItem11", "Deliver-to Listing", "Deliver-to Listing", reports::Listing::DeliverTo},
        {"DescriptionofArticlesList1", "TBItem15", "Descriptions/Items Listing by Desc.",
         "Descriptions/Items Listing by Desc", reports::Listing::DescriptionsByDesc},
        {"DescriptionsItemsListingbyProdId1", "TBItem16", "Descriptions/Items Listing by Prod Id.",
         "Descriptions/Items Listing by Prod Id.", reports::Listing::DescriptionsByProdId},
    };
    ui::Menu filePreviews;
    for (const ListingItem& item : listings) {
        const reports::Listing l = item.listing;
        menu.push_back(ui::command(QString::fromLatin1(item.print), QString::fromLatin1(item.caption),
                                   [this, l] { listing(l, false); }));
        filePreviews.push_back(ui::command(QString::fromLatin1(item.preview), QString::fromLatin1(item.previewCaption),
                                           [this, l] { listing(l, true); }));
    }
    menu.push_back(
        ui::submenu(QStringLiteral("PreviewFileListings1"), QStringLiteral("Preview File Listings"), filePreviews));
    menu.push_back(ui::separator(QStringLiteral("BOLTermsConditions1")));
    menu.push_back(ui::command(QStringLiteral("BOLTermsConditions1"), QStringLiteral("BOL Terms && Conditions "),
                               [this] { termsPage(); }));
    // The custom report separator and command are added hidden.
    menu.push_back(ui::separator(QStringLiteral("mnuCustomReports")).hidden());
    menu.push_back(ui::command(QStringLiteral("mnuCustomReports"), QStringLiteral("Custom Reports"), [this] {
                       customReports();
                   }).hidden());
    return menu;
}

// Runs the same path as the report entries, with the bill export code and no preview.
ui::MenuItem ReportCommands::exportItem() {
    return ui::command(QStringLiteral("TBItem14"), QStringLiteral("Create BOL Export Excel file"),
                       [this] { openReportForm(reports::code::kBillExport, false); });
}

// Returns the shown form, or nullptr when there is no data module or the pending bill edit fails
// to post.
Tfmseldate* ReportCommands::openReportForm(const QString& code, bool preview) {
    if (!dm_) return nullptr;
    // A pending edit of the bill is stored before the report reads the bills.
    try {
        dm_->dbbolh.postPending();
    } catch (const tables::TableError& e) {
        showError_(e.message());
        return nullptr;
    }
    // The bill export writes its workbook only: it never previews.
    auto* form = new Tfmseldate(*dm_, state_, code, preview && code != reports::code::kBillExport, &window_);
    // The window is its Qt parent, yet it opens as a top-level window of its own and is shown
    // without blocking.
    form->setWindowFlag(Qt::Window);
    form->setMessageService(&messages_);
    // Lets the owner adjust the form before it is shown.
    if (reportFormHook_) reportFormHook_(*form);
    form->show();
    return form;
}

void ReportCommands::listing(reports::Listing which, bool preview) {
    if (!dm_) return;
    try {
        // listingOutput_, when set, takes the report instead of printing or previewing.
        reports::runListing(which, preview, *dm_, &window_, listingOutput_);
    } catch (const std::exception& e) {
        showError_(QString::fromUtf8(e.what()));
    }
}

void ReportCommands::termsPage() {
    if (printTerms_) printTerms_();
}

QString ReportCommands::customReportFolder() const {
    // With no folder set, the program is looked for next to the running program.
    return customLauncherFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : customLauncherFolder_;
}

void ReportCommands::customReports() {
    if (!dm_) return;
    reports::CustomReportsResult result;
    try {
        // The launcher is built inside the try, so a failure to construct it is also shown as an
        // error.
        sys::ProcessLauncher launcher(customReportFolder());
        result = reports::runCustomReports(*dm_, state_, launcher);
    } catch (const std::exception& e) {
        showError_(QString::fromUtf8(e.what()));
        return;
    }
    // A failed start shows the launcher's error text, and the window still closes below when the
    // tables were just created.
    if (!result.started) showError_(result.error);
    // New report-designer tables are opened by the next start of the program.
    if (result.tablesCreated) window_.close();
}

}  // namespace ladex
