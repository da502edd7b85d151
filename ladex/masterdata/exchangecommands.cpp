/*
 * Runs a master file's import or export wizard over the TDM dataset its screen declares, and
 * builds the main window's File > "Import/Export" items from a fixed table of four screens. Every
 * run asks context() anew and does nothing without a data module. Pending edits are posted before
 * a wizard opens, and any std::exception raised inside the try blocks is passed to showError. An
 * import reports wizard errors and then still runs the upper-casing pass, which reports its own
 * errors separately.
 */
#include "ladex/masterdata/exchangecommands.h"

#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/exchange/exportwizard.h"
#include "platform/exchange/importwizard.h"
#include "platform/system/userfolders.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <exception>
#include <memory>

namespace ladex {

namespace {

// The main window's entries: item name, caption, screen.
struct MainWindowEntry {
    const char* exportItem;
    const char* importItem;
    const char* caption;
    const char* screen;
};
// Each row yields one export item and one import item, and both open the same screen.
const MainWindowEntry kMainWindowEntries[] = {
    {"ExportCarriers1", "ImportCarriers1", "Carriers", "TfmMntShipper"},
    {"ExportConsignees1", "ImportConsignees1", "Consignees", "Tfmmntconsignment"},
    {"ExportShipTos1", "ImportShipTos1", "Consignee Ship To's", "TfmDeliverTo"},
    {"ExportDescriptions1", "ImportDescriptions1", "Descriptions/Items", "TfmMntDesc"},
};

// This throws before the try blocks of runImport and runExport, so the error reaches their caller;
// holdAndRun reports it through showError.
const MasterExchangeDecl& declOf(const QString& screenClass) {
    const MasterExchangeDecl* d = findMasterExchange(screenClass);
    if (!d) throw std::logic_error("no import or export for the screen " + screenClass.toStdString());
    return *d;
}

// A screen with no declaration gives its class name as the caption, e.g. "Import - TfmX".
QString captionOf(const QString& screenClass) {
    const MasterScreenDecl* s = findMasterScreen(screenClass);
    return s ? QString::fromLatin1(s->caption) : screenClass;
}

}  // namespace

void ExchangeCommands::runImport(const QString& screenClass, ImportCaller caller) const {
    const MasterContext ctx = context();
    if (!ctx.dm) return;
    const MasterExchangeDecl& decl = declOf(screenClass);
    // The declaration names a TDM member, so this reaches the screen's own dataset on the data
    // module.
    tables::Dataset& ds = ctx.dm->*decl.dataset;
    try {
        // Posting first means the wizard only sees saved records.
        ds.postPending();
        // Deliver-to addresses keep the consignee their file names, also one the link does not
        // show (or one in lower case, which the pass then corrects); without one they take the
        // consignee the link shows.
        std::unique_ptr<tables::Dataset> addresses;
        if (decl.dataset == &TDM::dbDelto) {
            // Only the deliver-to import works on a copy covering every record, not just the
            // linked consignee's addresses.
            addresses = everyRecordOf(ds);
            TDM* dm = ctx.dm;
            QObject::connect(addresses.get(), &tables::Dataset::newRecord, addresses.get(), [dm](tables::Dataset* d) {
                tables::Dataset& cons = dm->dbConsigned;
                // bof and eof both true means the consignee table is empty; then no consignee is
                // filled in.
                if (cons.isOpen() && !(cons.bof() && cons.eof()))
                    d->setValue(QStringLiteral("mconsignedto"), cons.asString(QStringLiteral("BConsigned")));
            });
        }
        exchange::ImportWizardSetup setup;
        setup.caption = QStringLiteral("Import - %1").arg(captionOf(screenClass));
        // When the copy was made, the wizard imports into the copy rather than into the screen's
        // dataset.
        setup.dataset = addresses ? addresses.get() : &ds;
        setup.formats = decl.importFormats;
        setup.presetFolder = ctx.state->DataFolder;
        setup.presetName = QString::fromLatin1(decl.presetName);
        setup.messages = ctx.messages;
        exchange::ImportWizard wizard(setup, parent);
        // Tests supply execWizard to answer the wizard; otherwise it runs modally.
        if (execWizard)
            execWizard(wizard);
        else
            wizard.exec();
    } catch (const std::exception& e) {
        // The error is shown, and control still falls through to the pass below.
        showError(QString::fromUtf8(e.what()));
    }
    // The pass runs after every import, a cancelled or stopped one too.
    try {
        // This has its own try, so a failing pass is reported even after a good import.
        runUpperCaseAfterImport(*ctx.dm, decl, caller);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ExchangeCommands::runExport(const QString& screenClass, bool everyRecord) const {
    const MasterContext ctx = context();
    if (!ctx.dm) return;
    const MasterExchangeDecl& decl = declOf(screenClass);
    tables::Dataset& screen = ctx.dm->*decl.dataset;
    try {
        screen.postPending();
        std::unique_ptr<tables::Dataset> all;
        // Only the main window's deliver-to export sets everyRecord.
        if (everyRecord) all = everyRecordOf(screen);
        exchange::ExportWizardSetup setup;
        setup.caption = QStringLiteral("Export - %1").arg(captionOf(screenClass));
        setup.dataset = all ? all.get() : &screen;
        setup.presetFolder = ctx.state->DataFolder;
        // Unlike the import, the export wizard is also given the user's documents folder.
        setup.documentsFolder = sys::documentsFolder();
        setup.messages = ctx.messages;
        exchange::ExportWizard wizard(setup, parent);
        if (execWizard)
            execWizard(wizard);
        else
            wizard.exec();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

ui::Menu ExchangeCommands::exportItems() const {
    ui::Menu items;
    for (const MainWindowEntry& e : kMainWindowEntries) {
        const QString screen = QString::fromLatin1(e.screen);
        // The main window's deliver-to export writes every address, not those of the one
        // consignee the link happens to show.
        const bool every = screen == QLatin1String("TfmDeliverTo");
        // The lambda copies this object, so the item keeps the context, parent and showError it
        // had when the menu was built.
        items.push_back(ui::command(QString::fromLatin1(e.exportItem), QString::fromLatin1(e.caption),
                                    [*this, screen, every] { holdAndRun(screen, [&] { runExport(screen, every); }); }));
    }
    return items;
}

ui::Menu ExchangeCommands::importItems() const {
    ui::Menu items;
    for (const MainWindowEntry& e : kMainWindowEntries) {
        const QString screen = QString::fromLatin1(e.screen);
        // Imports started here always pass MainWindow as the caller to the upper-casing pass.
        items.push_back(ui::command(QString::fromLatin1(e.importItem), QString::fromLatin1(e.caption), [*this, screen] {
            holdAndRun(screen, [&] { runImport(screen, ImportCaller::MainWindow); });
        }));
    }
    return items;
}

// The holder is freed when the try block ends, after run returns or throws.
void ExchangeCommands::holdAndRun(const QString& screenClass, const std::function<void()>& run) const {
    const MasterContext ctx = context();
    if (!ctx.dm) return;
    try {
        // The screen is created unseen as the holder of its wizards.
        std::unique_ptr<MasterScreen> holder = MasterScreen::create(screenClass, ctx, parent);
        run();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

}  // namespace ladex
