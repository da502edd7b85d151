/*
 * Builds the main window's menu tree from the parts the window and its areas supply. mainMenu
 * first assembles the Maintenance and Help lists, then returns the top-level list in bar order.
 * Each area's single items and item lists are spliced into fixed places among the window's own
 * commands. Lists are concatenated with joined, and every name and caption passes through s. The
 * result is a plain value, and nothing is kept between calls.
 */
#include "ladex/billentry/mainmenu.h"

#include "ladex/billentry/userlevels.h"

#include <QAction>
#include <QWidget>

#include <stdexcept>

namespace ladex {

namespace {

using ui::command;
using ui::separator;
using ui::submenu;

// Turns a literal name or caption into a QString, read as Latin-1; the literals passed here are
// plain ASCII.
QString s(const char* text) {
    return QString::fromLatin1(text);
}

// Appends b's items after a's and returns the result; a is taken by value, so the caller's list is
// left alone. For example, a of 2 items and b of 3 give 5 items, with a's first.
ui::Menu joined(ui::Menu a, const ui::Menu& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Maintenance order: the master files, shippers, a named separator, users, an unnamed separator,
// and then the pick lists joined on last.
ui::Menu mainMenu(const MainMenuParts& p) {
    ui::Menu maintenance = p.masterFiles;
    maintenance.push_back(p.shippers);
    maintenance.push_back(separator(s("mntUsers")));
    maintenance.push_back(p.users);
    maintenance.push_back(separator());
    maintenance = joined(maintenance, p.pickLists);

    // Help opens with the F1 Help command and closes with About, with the area's web-page items
    // between them; hidden items are replaced in place, so the remaining items keep their order.
    ui::Menu help{command(s("Help4"), s("&Help"), QKeySequence(Qt::Key_F1)), p.homePage, p.checkForUpdates,
                  p.contactSupport, command(s("About2"), s("&About..."))};
    // No help viewer exists: the items that open the help are hidden, and their key with them.
    for (ui::MenuItem& item : help)
        if (UserLevels::hiddenHelpItems().contains(item.name)) item = item.hiddenAndDisabled();

    // Top-level bar order: File, Edit, Search, Maintenance, Reports, Setup, Help. The last two
    // entries are not submenus: a hidden named separator and the new-version item sit on the bar
    // itself. In Edit, the hidden TBEditLoad separator stands right before loadSalesOrders.
    return {
        submenu(
            s("File1"), s("&File"),
            {submenu(s("ImportExport1"), s("Import/Export"),
                     {submenu(s("Export1"), s("Export"), joined(p.masterExports, {p.billExport})),
                      submenu(s("Import1"), s("Import"), joined(p.masterImports, {p.bolImport}))}),
             submenu(s("Backup1"), s("Backup/Restore Data"), {p.backup, p.restore, separator(s("Purge1")), p.purge}),
             p.preview, separator(s("mnuEmailBill")), p.emailBill,
             submenu(s("BatchProcessing1"), s("Batch Processing"),
                     {command(s("BOLBatchSelections1"), s("BOL Batch Selections"), p.batchSelections)
                          .withHint(s("Select the Unprinted BOL Records for Batch Processing")),
                      p.printBatched}),
             p.print, separator(), command(s("Exit1"), s("E&xit"), p.exit)}),
        submenu(
            s("Edit1"), s("&Edit"),
            {command(s("NewBOL1"), s("&New BOL"), QKeySequence(Qt::CTRL | Qt::Key_N), p.newBill),
             command(s("CopyNew1"), s("Copy/New"), p.copyNew).withHint(s("Copy this one and Create a New BOL")),
             command(s("DeleteRecord1"), s("&Delete BOL Record"), p.deleteBill),
             command(s("ModifyBOLDeclaredValues1"), s("Modify BOL Declared Values"), p.declaredValues),
             command(s("ThirdPartyBilling1"), s("3rd Party Billing Info"), QKeySequence(Qt::Key_F12)), p.selectShipper,
             command(s("ChangeShipperAssignment1"), s("Change Shipper Assignment for Displayed Bill"), p.changeShipper),
             separator(s("TBEditLoad")).hidden(), p.loadSalesOrders,
             command(s("btnbatchmenuop"), s("Send to Batch Printing"), p.batchBill),
             command(s("mnuPrintStatusReset"), s("Change/Reset BOL Status"), p.statusReset)
                 .withHint(s("Reset Status from Printed/Batched - to allow for editing."))}),
        submenu(s("Search1"), s("&Search"), p.search),
        submenu(s("Maintenance1"), s("&Maintenance"), maintenance),
        submenu(s("Reports1"), s("&Reports"),
                joined(joined({p.printLabels, separator(s("PrintLabels1"))}, p.reports),
                       {separator(s("PrintBlankBOL1")), p.blankForm})),
        submenu(s("Setup2"), s("Set&up"), joined(p.setup, {p.resetScreenSettings})),
        submenu(s("Help1"), s("&Help"), help),
        // Shown only when the update check finds a newer version.
        separator(s("mnuupdateavailable")).hidden(),
        p.newVersion,
    };
}

}  // namespace ladex
