// Every item of the main window's menu tree, walked in order: its object name, caption, keys and
// the levels that see it, and what choosing it does with the launcher, the browser and the
// messages scripted: the screen it opens (its class, caption and whether it holds the window), the
// program it starts with its argument, the address it opens or the message it gives.
#include "tests/support/seededfolder.h"
#include "ladex/billentry/companionlaunches.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/billentry/webcommands.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/ui/browser.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the real launcher: each start call is recorded as the program and its arguments
// joined by spaces, and it always reports success. For example, program "vaultkeep" with arguments
// {"B"} is recorded as "vaultkeep B", which choose turns into "starts vaultkeep B". The third
// parameter is never written.
class ScriptedLauncher : public sys::Launcher {
public:
    bool start(const QString& program, const QStringList& arguments, QString*) override {
        started << (QStringList{program} + arguments).join(' ');
        return true;
    }
    // Cleared by choose before every trigger, so it only ever holds the programs started by the
    // one item being chosen.
    QStringList started;
};

// One item as the menus show it and what it did.
struct Walked {
    QString path;  // "File > Backup/Restore Data > ..."
    QString name;
    QString keys;
    // Letters are appended in the order the levels are opened (A, U, L, V), so a value is always a
    // subsequence of "AULV", such as "AUL" or "AU".
    QString levels;  // of "AULV", the levels that see the item
    QString did;
};

// Each test gets its own temporary folder holding the data tables and the settings. It uses one
// data module shared by every window the test opens, and one main window at a time, rebuilt by
// open. The message service, browser and launcher are scripted recorders that choose reads back
// after each item is triggered.
class MenuTree : public ::testing::Test {
protected:
    // The pages are set before any window exists, so the Help rows can expect fixed addresses.
    // Four bills, 1001 to 1004, are seeded with flag "A", so the first New BOL in the table shows
    // 1005 and the Copy/New after it creates 1006.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
        // Pointing settings into the temporary folder keeps the window's saved layout from leaking
        // between runs.
        sys::Settings::useFolder(dir.filePath("settings"));
        ladex::kHomePage.set(QStringLiteral("https://halvex.example/"));
        ladex::kContactPage.set(QStringLiteral("https://halvex.example/contact"));
        ladex::kUpdateCheckAddress.set(QStringLiteral("http://127.0.0.1:9/version.txt"));
        ladex::kUpdateDownloadAddress.set(QStringLiteral("https://halvex.example/download"));
        // Has to run before the bills are appended, because the records go into dm.dbbolh, which
        // connect opens.
        connect();
        for (int number : {1001, 1002, 1003, 1004})
            testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"},
                                                  {"HBOLNO", number},
                                                  {"HDate", QDate(2024, 3, 1)},
                                                  {"HCarrierName", "FIRST CARRIER"},
                                                  {"HConsignedto", "A CONSIGNEE"},
                                                  {"HFlag01", "A"}});
    }
    // Writes are resumed before the window is destroyed. The data module disconnects last, after
    // every screen that used it is gone.
    void TearDown() override {
        sys::Settings::resumeWrites();
        closeWindow();
        dm.disconnect();
    }
    // Seeds the data folder only when there is no connection yet. It then opens the bill entry
    // datasets, plus any of the six listed tables that is still closed, so it can be called again
    // after a reconnect without reopening anything.
    void connect() {
        if (!dm.connected()) {
            testsupport::seedFolder(dm, dir.filePath("data"));
        }
        testsupport::openBillEntryDatasets(dm);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbThirdParty, &dm.dbplac, &dm.dbDft, &dm.dbman, &dm.dbflpw})
            if (!ds->isOpen()) ds->open();
    }
    // The print setup is released before the window; both are rebuilt by open.
    void closeWindow() {
        printSetup.reset();
        window.reset();
    }

    // Builds a fresh main window for the given user level. Everything the window calls out to is
    // wired in before initmain runs: the data module, messages, launcher, browser, print setup and
    // the two setup screens. If an earlier item left the database disconnected or the bill table
    // closed (the backup, restore and purge rows), it reconnects to the same data folder first.
    ladex::Tfmmain& open(const QString& level) {
        closeWindow();
        if (!dm.connected() || !dm.dbbolh.isOpen()) {
            dm.disconnect();
            dm.connectTo(dir.filePath("data"));
            dm.dbsys.open();
            connect();
        }
        // The level is stored in the shared state and also passed to applyUserLevel after initmain
        // and prcSetDisplay, so the menus are filtered last.
        state.UserLevel = level;
        window = std::make_unique<ladex::Tfmmain>(state);
        window->setDataModule(&dm);
        window->setMessageService(&messages);
        window->companionLaunches().setLauncher(&launcher);
        window->webCommands().setBrowser(&browser);
        printSetup = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
        window->setPrintSetup(printSetup.get());
        // Instead of opening, the shipper setup and the options screen add a line to outside. That
        // is why their rows read "the shipper setup, modeless" and "the options screen, modal"
        // with no class name.
        window->setSetupScreens([this] { outside << "the shipper setup, modeless"; },
                                [this] { outside << "the options screen, modal"; });
        // The About item is connected here, before initmain. Choosing it therefore records "the
        // about box" through outside as well as doing whatever the window connects to it.
        QObject::connect(window->menuItem("About2"), &QAction::triggered, [this] { outside << "the about box"; });
        window->initmain();
        window->prcSetDisplay();
        window->applyUserLevel(level);
        window->show();
        // Lets events queued during start-up run before the test starts choosing. Clearing
        // messages afterwards drops anything said during start-up.
        QApplication::processEvents();
        messages = {};
        return *window;
    }

    // Every command of the bar in menu order, with the path of captions to it.
    static void collect(const QList<QAction*>& actions, const QString& path, QList<QPair<QString, QAction*>>& out) {
        // Separators and actions without an object name are skipped. A submenu adds only its
        // caption to the path and is descended into, so only leaf commands are collected, in menu
        // order.
        for (QAction* a : actions) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            // Every '&' is dropped, including one meant to show as text, which leaves the spaces
            // that stood around it. For example, "E&xit" becomes "Exit".
            const QString caption = a->text().remove('&');
            const QString here = path.isEmpty() ? caption : path + " > " + caption;
            if (a->menu())
                collect(a->menu()->actions(), here, out);
            else
                out << qMakePair(here, a);
        }
    }
    // Whether the item shows: it and every menu above it.
    static bool reachable(QAction* item, const QMenuBar* bar) {
        // QAction visibility is only the item's own flag, so a visible item under a hidden submenu
        // still has to be ruled out. The walk therefore starts at the bar and descends only
        // through visible submenus.
        if (!item->isVisible()) return false;
        for (QAction* a : bar->actions()) {
            if (a == item) return true;
            if (a->menu() && a->isVisible() && within(a->menu(), item)) return true;
        }
        return false;
    }
    // Searches one menu and its visible submenus, depth first. The item's own visibility was
    // already checked by reachable.
    static bool within(const QMenu* menu, QAction* item) {
        for (QAction* a : menu->actions()) {
            if (a == item) return true;
            if (a->menu() && a->isVisible() && within(a->menu(), item)) return true;
        }
        return false;
    }

    // Chooses the item; whatever screen it opens is noted and closed.
    QString choose(QAction* item) {
        // Visible top-level widgets are noted first, so that afterwards only windows this item
        // opened are reported.
        QStringList did;
        QWidgetList before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before << w;
        launcher.started.clear();
        browser.opened.clear();
        outside.clear();
        // Only messages beyond this count belong to the chosen item.
        const std::size_t said = messages.shown().size();
        // Formats the current bill as number and flag, for example: BOL# 1005 "A". It gives an
        // empty string when the bill table is closed, so no bill line is reported after a
        // disconnect.
        auto bill = [this] {
            return dm.dbbolh.isOpen() ? QStringLiteral("BOL# %1 \"%2\"")
                                            .arg(dm.dbbolh.asInt("HBOLNO"))
                                            .arg(dm.dbbolh.asString("HFlag01"))
                                      : QString();
        };
        const QString billBefore = bill();
        // A modal screen runs its own event loop inside trigger, and trigger would not return
        // until that screen closed. The timer fires inside that nested loop every 20 ms, records
        // the active modal widget and closes it. Nested modals are caught one after another, which
        // is how the BOL Import row lists the import wizard and then the creation step.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                did << describe(modal, true);
                modal->close();
            }
        });
        closer.start();
        // The item is triggered even when hidden, since QAction::trigger does not check
        // visibility. Rows with empty levels, such as Email Bill, still show what they do as
        // administrator.
        item->trigger();
        closer.stop();
        // Windows still open after trigger returns are the modeless ones. The main window is
        // excluded because it may have been hidden and reshown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w != window.get()) {
                did << describe(w, w->isModal());
                w->close();
            }
        // The order of the parts is fixed, and each row's text depends on it: modal screens as
        // they appeared, then new windows, callbacks, started programs, opened addresses,
        // messages, a changed bill, and finally a closed window.
        did << outside;
        for (const QString& p : launcher.started) did << "starts " + p;
        for (const QUrl& u : browser.opened) did << "opens " + u.toString();
        for (std::size_t i = said; i < messages.shown().size(); ++i) did << "says \"" + messages.shown()[i].text + "\"";
        // Reported only when the bill changed. For example, Delete Record after Copy/New moves
        // from 1006 "N" back to 1005 "A", so it shows 1005.
        if (const QString billAfter = bill(); !billAfter.isEmpty() && billAfter != billBefore)
            did << "shows " + billAfter;
        // A hidden main window (Exit, backup, restore, purge, reset) ends the row. The test loop
        // then builds a new window before the next row.
        if (window && !window->isVisible()) did << "the window closes";
        QApplication::processEvents();
        // A path into the program's folder reads the same wherever the tests are built.
        return did.join("; ").replace(QCoreApplication::applicationDirPath(), QStringLiteral("<program folder>"));
    }
    // A "className" dynamic property, when set on the widget, takes precedence over the Qt
    // meta-object class name. The result reads as: class "title", modal or modeless.
    static QString describe(QWidget* w, bool modal) {
        const QString cls = w->property("className").isValid() ? w->property("className").toString()
                                                               : QString::fromLatin1(w->metaObject()->className());
        return cls + " \"" + w->windowTitle() + "\"" + (modal ? ", modal" : ", modeless");
    }

    // The temporary folder and everything seeded into it are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ui::ScriptedBrowser browser;
    ScriptedLauncher launcher;
    // Filled by the setup-screen and About callbacks, and cleared by choose before each trigger.
    QStringList outside;
    // Declared after state and messages, so both are already constructed when the data module
    // receives them.
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmprintsetup> printSetup;
    // Declared last, so it is destroyed first, before the print setup and the data module it
    // points to.
    std::unique_ptr<ladex::Tfmmain> window;
};

// Each item in menu order: its path of captions, object name, keys, the levels that reach it (with
// the switches of a new data folder) and what choosing it as the administrator does.
const struct Row {
    // Each field is compared as text. name is the object name used to find the item, and keys is
    // the shortcut in QKeySequence text form such as "Ctrl+Alt+R". An empty levels string means no
    // level can reach the item. An empty did means choosing the item produced nothing observable.
    const char* path;
    const char* name;
    const char* keys;
    const char* levels;
    const char* did;
} kTree[] = {
    {"File > Import/Export > Export > Carriers", "ExportCarriers1", "", "A",
     "exchange::ExportWizard \"Export - Maintain Carriers\", modal"},
    {"File > Import/Export > Export > Consignees", "ExportConsignees1", "", "A",
     "exchange::ExportWizard \"Export - Maintain the Consignment file.\", modal"},
    {"File > Import/Export > Export > Consignee Ship To's", "ExportShipTos1", "", "A",
     "exchange::ExportWizard \"Export - Maintain the Deliver To file.\", modal"},
    {"File > Import/Export > Export > Descriptions/Items", "ExportDescriptions1", "", "A",
     "exchange::ExportWizard \"Export - Maintain the Descriptions File\", modal"},
    {"File > Import/Export > Export > Create BOL Export Excel file", "TBItem14", "", "A",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"File > Import/Export > Import > Carriers", "ImportCarriers1", "", "A",
     "exchange::ImportWizard \"Import - Maintain Carriers\", modal"},
    {"File > Import/Export > Import > Consignees", "ImportConsignees1", "", "A",
     "exchange::ImportWizard \"Import - Maintain the Consignment file.\", modal"},
    {"File > Import/Export > Import > Consignee Ship To's", "ImportShipTos1", "", "A",
     "exchange::ImportWizard \"Import - Maintain the Deliver To file.\", modal"},
    {"File > Import/Export > Import > Descriptions/Items", "ImportDescriptions1", "", "A",
     "exchange::ImportWizard \"Import - Maintain the Descriptions File\", modal"},
    {"File > Import/Export > Import > BOL Import file load", "BOLImport1", "", "A",
     "exchange::ImportWizard \"Import - Sales Orders\", modal; ladex::Tfmimpbolcreation \"Varnel Bill of Lading - "
     "BOL Creation Step\", modal"},
    {"File > Backup/Restore Data > Backup/Save Data Files to Archives", "BackupSaveDataFilestoArchives1", "", "AUL",
     "starts vaultkeep B; the window closes"},
    {"File > Backup/Restore Data > Restore Previously Saved Data from Archives", "Restore1", "", "A",
     "starts vaultkeep R; the window closes"},
    {"File > Backup/Restore Data > Purge/Restore Old BOL's from/to System", "Purge1", "", "A",
     "starts sweeper; the window closes"},
    {"File > Preview", "Preview1", "", "AUL", "report::PreviewWindow \"BOL Printout\", modal"},
    {"File > Email Bill", "mnuEmailBill", "", "", "ladex::Tfmprintsetup \"Bill of Lading Program\", modal"},
    {"File > Batch Processing > BOL Batch Selections", "BOLBatchSelections1", "", "AUL",
     "ladex::Tfmbatchselect \"Varnel Bill of Lading - Batch Print Selection Screen\", modal"},
    {"File > Batch Processing > Print Batched BOL's", "PrintBatchedBOLs1", "", "AUL",
     "ladex::Tfmprintsetup \"Bill of Lading Program\", modal"},
    {"File > Print", "Print1", "Ctrl+P", "AUL", "ladex::Tfmprintsetup \"Bill of Lading Program\", modal"},
    {"File > Exit", "Exit1", "", "AULV", "the window closes"},
    {"Edit > New BOL", "NewBOL1", "Ctrl+N", "AUL", "shows BOL# 1005 \"A\""},
    {"Edit > Copy/New", "CopyNew1", "", "AUL",
     "says \"Copied BOL# 1005 to create New BOL# 1006\"; shows BOL# 1006 \"N\""},
    {"Edit > Delete Record", "DeleteRecord1", "", "AUL",
     "says \"Are you sure you want to Delete this record?\"; shows BOL# 1005 \"A\""},
    {"Edit > Modify BOL Declared Values", "ModifyBOLDeclaredValues1", "", "AUL",
     "ladex::TfmDeclaredValues \"Declared Value Per\", modal"},
    {"Edit > 3rd Party Billing Info", "ThirdPartyBilling1", "F12", "AUL",
     "ladex::Tfm3rdParty \"Send Freight Bill to:\", modal"},
    {"Edit > Select Shipper ", "ChangeShipper1", "F4", "A", "the shipper setup, modeless"},
    {"Edit > Change Shipper Assignment for Displayed Bill", "ChangeShipperAssignment1", "", "AUL",
     "ladex::Tfmshpchg \"Varnel Bill of Lading - Change Shipper Assignment\", modal"},
    {"Edit > Load Sales Orders", "TBEditLoad", "F6", "",
     "ladex::Tfmloadsales \"Load Order Information\", modal"},
    {"Edit > Send to Batch Printing", "btnbatchmenuop", "", "AUL", "shows BOL# 1005 \"B\""},
    {"Edit > Change/Reset BOL Status", "mnuPrintStatusReset", "", "AUL", "shows BOL# 1005 \"A\""},
    {"Search > Search BOL's", "SearchforBOL1", "", "AULV", "ladex::TfmLookup \"Look Up BOL\", modal"},
    {"Search > Search BOL Detail", "TBItem9", "Ctrl+F", "AULV",
     "ladex::TfmSearchDetail \"Search/Sort Detail Records\", modal"},
    {"Maintenance > Carriers", "Carriers1", "", "AU", "TfmMntShipper \"Maintain Carriers\", modal"},
    {"Maintenance > Consignee's/Customers", "Consignees1", "", "AU",
     "Tfmmntconsignment \"Maintain the Consignment file.\", modal"},
    {"Maintenance > Deliver To's", "mnuDelivertosMaint", "", "AU",
     "TfmDeliverTo \"Maintain the Deliver To file.\", modal"},
    {"Maintenance > Descriptions/Items", "EditDescriptionFile1", "", "AU",
     "TfmMntDesc \"Maintain the Descriptions File\", modal"},
    {"Maintenance > 3rd Party Billing", "Edit3rdPartyBillingFile1", "", "AU",
     "Tfm3rdP \"Maintain 3rd Party Billing File\", modal"},
    {"Maintenance > Item Classes", "EditClassFile1", "", "AU", "TfmClass \"Maintain Classes File\", modal"},
    {"Maintenance > Unit of Measure Codes", "EditUnitofMeasureCodeFile1", "", "AU",
     "TfmUM \"Maintain UM Codes File\", modal"},
    {"Maintenance > Placards", "EditPlacardsFile1", "", "AU", "TfmPlacards \"Maintain Placards File\", modal"},
    {"Maintenance > Special Instructions", "TBItem17", "", "AU",
     "TfmSIcodes \"Special Instruction Codes Maintenance\", modal"},
    {"Maintenance > Shippers", "TBItem3", "", "A", "the shipper setup, modeless"},
    {"Maintenance > Maintain Users", "mntUsers", "", "A", "ladex::Tfmusers \"Maintain Users \", modal"},
    {"Maintenance > Customer Order#:", "TBmntuser01", "", "", "Tfmmntuser01 \"Maintain Customer Order#: File\", modal"},
    {"Maintenance > Our Order#:", "TBmntuser02", "", "", "Tfmmntuser02 \"Maintain Our Order#: File\", modal"},
    {"Maintenance > Shipper Per:", "TBmntuser03", "", "", "Tfmmntuser03 \"Maintain Shipper Per: File\", modal"},
    {"Maintenance > Carrier #:", "TBmntuser04", "", "", "Tfmmntuser04 \"Maintain Carrier #: File\", modal"},
    {"Maintenance > Trailer#:", "TBmntuser05", "", "", "Tfmmntuser05 \"Maintain Trailer#: File\", modal"},
    {"Maintenance > Seal#:", "TBmntuser06", "", "", "Tfmmntuser06 \"Maintain Seal#: File\", modal"},
    {"Maintenance > Dept:", "TBmntuser07", "", "", "Tfmmntuser07 \"Maintain Dept: File\", modal"},
    {"Maintenance > Registered Company:", "TBmntuser08", "", "",
     "Tfmmntuser08 \"Maintain Registered Company: File\", modal"},
    {"Maintenance > Route:", "TBmntuser09", "", "", "Tfmmntuser09 \"Maintain Route: File\", modal"},
    {"Maintenance > Total Qty", "TBmntuser11", "", "", "Tfmmntuser11 \"Maintain Total Qty File\", modal"},
    {"Reports > Print Shipping Labels", "PrintLabels1", "F9", "AUL",
     "ladex::labels::TfmNoLabels \"Number of Shipping Labels\", modeless"},
    {"Reports > Daily Manifest Report", "DailyManifest1", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Consignee Manifest", "ConsigneeManifest1", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > BOL Report", "PrintBOLReport1", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Shipping Report", "TBItem6", "", "AULV", "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Shipping Report 2", "mnushippingreport2", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Daily Carrier Manifest", "TBItem7", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Daily Shipping Log", "TBItem21", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Shipper Per Productivity", "TBItem19", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Lot Shipment Report", "TBLOTReport", "", "", "ladex::Tfmseldate \"Select a Valid Lot#\", modeless"},
    {"Reports > Product Shipment Report", "TBProductShipmentReportPrint", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Daily Manifest Report", "DailyManifestPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Consignee Manifest", "ConsingeeManifestPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > BOL Report", "BOLReportPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Shipping Report", "ShippingReportPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Shipping Report 2", "mnuPreviewShippingReport2", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Daily Carrier Manifest", "DailyCarrierManifestPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Daily Shipping Log", "TBItem22", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Shipper Per Productivity", "TBItem20", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Preview Reports > Lot Shipment Report", "TBLOTPreview", "", "",
     "ladex::Tfmseldate \"Select a Valid Lot#\", modeless"},
    {"Reports > Preview Reports > Product Shipment Report", "TBProductShipmentReportPreview", "", "AULV",
     "ladex::Tfmseldate \"Select a Valid Date Range\", modeless"},
    {"Reports > Carriers Listing", "CarrierReport1", "", "AULV", "QPrintDialog \"Print\", modal"},
    {"Reports > Consignee's/Customers Listing by Name", "ConsigneeReport1", "", "AULV",
     "QPrintDialog \"Print\", modal"},
    {"Reports > Consignee's/Customer Listing by Cons ID", "ConsigneesCustomersListingbyConsID1", "", "AULV",
     "QPrintDialog \"Print\", modal"},
    {"Reports > Deliver-to Listing", "TBItem10", "", "AULV", "QPrintDialog \"Print\", modal"},
    {"Reports > Descriptions/Items Listing by Desc.", "DescriptionofArticlesList1", "", "AULV",
     "QPrintDialog \"Print\", modal"},
    {"Reports > Descriptions/Items Listing by Prod Id.", "DescriptionsItemsListingbyProdId1", "", "AULV",
     "QPrintDialog \"Print\", modal"},
    {"Reports > Preview File Listings > Carrier Listing", "TBItem12", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > Preview File Listings > Consignee's/Customers Listing by Name", "TBItem13", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > Preview File Listings > Consignee's/Customer Listing by Cons ID", "TBConsbyConsidPreview", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > Preview File Listings > Deliver-to Listing", "TBItem11", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > Preview File Listings > Descriptions/Items Listing by Desc", "TBItem15", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > Preview File Listings > Descriptions/Items Listing by Prod Id.", "TBItem16", "", "AULV",
     "report::PreviewWindow \"Report\", modal"},
    {"Reports > BOL Terms  Conditions ", "BOLTermsConditions1", "", "AULV", "QPrintDialog \"Print\", modal"},
    {"Reports > Custom Reports", "mnuCustomReports", "", "",
     "says \"<program folder>/Quillset.exe does not exist\""},
    {"Reports > Print a Blank BOL form", "PrintBlankBOL1", "", "AUL",
     "QPrintDialog \"Bill of Lading Printer Dialog - Select Printer to Print BOL's to\", modal"},
    {"Setup > System/Shipper Setup Properties", "Setup1", "F4", "A", "the shipper setup, modeless"},
    {"Setup > Displayed/Options Fields", "DisplayedFields1", "", "A", "the options screen, modal"},
    {"Setup > Email System Setup", "TBItem8", "", "A", "ladex::Tfmemailconfig \"Email Configuration Setup\", modal"},
    {"Setup > Reset All Internal Screen Settings.", "TBItem2", "Ctrl+Alt+R", "A",
     "starts prefwipe B; the window closes"},
    {"Help > Help", "Help4", "F1", "", ""},
    {"Help > Halvex Home Page", "BrenwickHomePage1", "", "AULV", "opens https://halvex.example/"},
    {"Help > Check for Updates", "CheckforUpdates1", "", "A", "opens https://halvex.example/download"},
    {"Help > Send Feedback/Contact Support", "SendFeedback1", "", "AULV", "opens https://halvex.example/contact"},
    {"Help > About...", "About2", "", "AULV", "the about box"},
    {"New Version", "mnuupdateavailable", "", "", "opens https://halvex.example/download"},
};

// A first pass opens a window for each level and records, by object name, which items that level
// can reach. A second pass, as administrator, checks the tree against the table and then chooses
// every item in order.
TEST_F(MenuTree, EveryItemDoesWhatItsRowSays) {
    QHash<QString, QString> levels;
    // Opened in this order, so the letters collected for an item always read in "AULV" order.
    for (const char* level : {"A", "U", "L", "V"}) {
        ladex::Tfmmain& w = open(level);
        QList<QPair<QString, QAction*>> items;
        collect(w.menuBar()->actions(), {}, items);
        for (const auto& [path, a] : items)
            if (reachable(a, w.menuBar())) levels[a->objectName()] += QLatin1String(level);
    }
    // Reopened as administrator, so the chosen items run at the highest level.
    ladex::Tfmmain* w = &open("A");
    QList<QPair<QString, QAction*>> items;
    collect(w->menuBar()->actions(), {}, items);
    QStringList walked, listed;
    for (const auto& [path, a] : items) walked << path + " (" + a->objectName() + ")";
    for (const Row& row : kTree) listed << QString::fromUtf8(row.path) + " (" + row.name + ")";
    // The tree holds exactly the items of the table, in its order.
    ASSERT_EQ(walked, listed);
    // The rows run one after another on the same data, so each row's expected text depends on the
    // rows before it. New BOL creates 1005, Copy/New turns it into 1006, and Delete returns to
    // 1005. Reordering or removing rows changes the later results.
    for (const Row& row : kTree) {
        SCOPED_TRACE(row.path);
        // Rebuilds the window when the previous item closed it, for example Exit or the backup
        // commands. The data module keeps its records across the rebuild.
        if (!window || !window->isVisible()) w = &open("A");
        QAction* a = w->menuItem(QString::fromLatin1(row.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(row.keys));
        // value gives an empty string for an item no level could reach, matching the table's empty
        // levels.
        EXPECT_EQ(levels.value(a->objectName()), QString::fromLatin1(row.levels));
        EXPECT_EQ(choose(a), QString::fromUtf8(row.did));
    }
}

}  // namespace
