/*
 * Builds the Maintenance menu: one item per master-file screen from a fixed table, each opening
 * its screen modally, plus the pick-list maintenance items. Every item asks context() when
 * triggered, does nothing without a data module, and reports any std::exception through showError.
 */
#include "ladex/masterdata/maintenancecommands.h"

#include "ladex/masterdata/picklistscreens.h"
#include "ladex/startup/tdm.h"

#include <exception>

namespace ladex {

namespace {

// The Maintenance menu's items and the master-file screens they open; some move their table to
// its first record before.
struct MaintenanceCommand {
    const char* item;
    const char* caption;
    const char* screen;
    // Null for screens whose table is left where it stands.
    tables::Dataset TDM::*first = nullptr;
};
const MaintenanceCommand kMaintenanceCommands[] = {
    {"Carriers1", "Carriers", "TfmMntShipper", &TDM::dbCarrier},
    {"Consignees1", "Consignee's/Customers", "Tfmmntconsignment", &TDM::dbConsigned},
    {"mnuDelivertosMaint", "Deliver To's", "TfmDeliverTo"},
    {"EditDescriptionFile1", "Descriptions/Items", "TfmMntDesc", &TDM::dbDesc},
    {"Edit3rdPartyBillingFile1", "3rd Party Billing", "Tfm3rdP", &TDM::dbThirdParty},
    {"EditClassFile1", "Item Classes", "TfmClass"},
    {"EditUnitofMeasureCodeFile1", "Unit of Measure Codes", "TfmUM"},
    {"EditPlacardsFile1", "Placards", "TfmPlacards", &TDM::dbplac},
    {"TBItem17", "Special Instructions", "TfmSIcodes"},
};

}  // namespace

ui::Menu MaintenanceCommands::masterFileItems() const {
    ui::Menu items;
    for (const MaintenanceCommand& c : kMaintenanceCommands) {
        // The deliver-to item stands apart: the display switches show it.
        if (QLatin1String(c.item) == QLatin1String("mnuDelivertosMaint"))
            items.push_back(ui::separator(QStringLiteral("mnuDelivertosMaint")));
        items.push_back(ui::command(QString::fromLatin1(c.item), QString::fromLatin1(c.caption), [*this, c] {
            const MasterContext ctx = context();
            TDM* dm = ctx.dm;
            if (!dm) return;
            try {
                // A closed table is not moved; the screen still opens.
                if (c.first && (dm->*c.first).isOpen()) (dm->*c.first).first();
                MasterScreen::showModal(QString::fromLatin1(c.screen), ctx, parent);
            } catch (const std::exception& e) {
                showError(QString::fromUtf8(e.what()));
            }
        }));
    }
    return items;
}

ui::Menu MaintenanceCommands::pickListItems() const {
    ui::Menu items;
    // The numbers run 1 to 9 and then 11; 10 has no item.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
        // Two digits with a leading zero: 3 gives "TBmntuser03" and "Maintain USER03", 11 gives
        // "TBmntuser11".
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        items.push_back(
            ui::command(QStringLiteral("TBmntuser") + number, QStringLiteral("Maintain USER") + number, [*this, n] {
                const MasterContext ctx = context();
                if (!ctx.dm) return;
                try {
                    // The number is passed through unchanged, so screen 11 is maintained as 11,
                    // not as the tenth item.
                    PickListScreens::maintain(n, ctx, parent);
                } catch (const std::exception& e) {
                    showError(QString::fromUtf8(e.what()));
                }
            }));
    }
    return items;
}

}  // namespace ladex
