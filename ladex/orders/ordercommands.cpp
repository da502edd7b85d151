/*
 * Turns the two menu entries of the order import into work. Both entry points first require a data
 * module and numbers, build a Tfmloadsales over the main window and report any std::exception as
 * an error. LoadImportDataFile is the shared path the forms call: a fresh OrderImport, the wizard
 * run over the staging rows, the upper-case pass, then the creation step. The three test hooks
 * change how the wizard and the forms run, and what each new import gets before it works.
 */
#include "ladex/orders/ordercommands.h"

#include "ladex/orders/tfmimpbolcreation.h"
#include "ladex/orders/tfmloadsales.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/exchange/importwizard.h"
#include "platform/ui/messageservice.h"
#include "platform/tables/dataset.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace ladex {

// The wizard's preset file, looked up in the program's DataFolder.
const QString OrderCommands::kPresetName = QStringLiteral("SMImport.SMI");
const QString OrderCommands::kWizardCaption = QStringLiteral("Import - Sales Orders");

OrderCommands::OrderCommands(QWidget& window, ProgramState& state, ui::MessageService& messages)
    : window_(window), state_(state), messages_(messages) {}

// Built once on the first call and then shared; the wizard gets the formats in this order.
const QStringList& OrderCommands::importFormats() {
    static const QStringList formats{QStringLiteral("paradox"), QStringLiteral("dbase"), QStringLiteral("text"),
                                     QStringLiteral("fixed"),   QStringLiteral("excel"), QStringLiteral("lotus"),
                                     QStringLiteral("quattro"), QStringLiteral("xml"),   QStringLiteral("access"),
                                     QStringLiteral("table")};
    return formats;
}

// The command captures this, so the OrderCommands object must outlive the menu item.
ui::MenuItem OrderCommands::bolImportItem() {
    return ui::command(QStringLiteral("BOLImport1"), QStringLiteral("BOL Import file load"),
                       [this] { importFromMainWindow(); });
}

ui::MenuItem OrderCommands::loadSalesOrdersItem() {
    return ui::command(QStringLiteral("TBEditLoad"), QStringLiteral("Load Sales Orders"), QKeySequence(Qt::Key_F6),
                       [this] { openLoader(); })
        .hidden();
}

// Dereferences dm_ and numbers_, so both must be set before any form calls it; the hook sees the
// import before it is returned.
std::unique_ptr<OrderImport> OrderCommands::makeImport() {
    auto import = std::make_unique<OrderImport>(*dm_, state_, messages_, *numbers_);
    if (importHook_) importHook_(*import);
    return import;
}

// A test's execForm_ replaces the dialog's own exec when it is set.
int OrderCommands::exec(QDialog& form) {
    return execForm_ ? execForm_(form) : form.exec();
}

void OrderCommands::billsMade() {
    if (billsMade_) billsMade_();
}

void OrderCommands::openLoader() {
    // Without a data module or numbers the command does nothing and shows no message.
    if (!dm_ || !numbers_) return;
    try {
        // The loader is created with new and parented to the main window.
        auto* loader = new Tfmloadsales(*this, &window_);
        exec(*loader);
    } catch (const std::exception& e) {
        messages_.error(QString::fromUtf8(e.what()));
    }
}

void OrderCommands::importFromMainWindow() {
    if (!dm_ || !numbers_) return;
    try {
        // The loader is only the holder of the import here: made unseen, freed afterwards.
        Tfmloadsales holder(*this, &window_);
        // The holder is destroyed when the try block ends, also when the call throws.
        holder.LoadImportDataFile();
    } catch (const std::exception& e) {
        messages_.error(QString::fromUtf8(e.what()));
    }
}

void OrderCommands::LoadImportDataFile(QWidget* owner) {
    std::unique_ptr<OrderImport> import = makeImport();
    // Posts any pending edit in the screens' IMPBOL dataset before the file's rows are added to
    // that table.
    dm_->dbimpbol.postPending();
    import->importFile([&](tables::Dataset& rows) -> std::optional<exchange::ImportResult> {
        exchange::ImportWizardSetup setup;
    setup.caption = kWizardCaption;
    setup.dataset = &rows;
    setup.formats = importFormats();
    setup.presetFolder = state_.DataFolder;
    setup.presetName = kPresetName;
    setup.messages = &messages_;
    // The wizard lives only inside this callback; its result goes back to importFile, which
    // decides whether any rows are added.
    exchange::ImportWizard wizard(setup, owner);
    if (execWizard_)
        execWizard_(wizard);
    else
        wizard.exec();
    return wizard.result();
});
// The pass runs over every row, as after every run of the wizard.
import->upperCasePass();
// The creation step is created with new over the given owner.
auto* step = new Tfmimpbolcreation(*this, owner);
exec(*step);
}  // namespace ladex

}  // namespace ladex
